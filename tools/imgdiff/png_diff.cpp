// How far apart two screenshots are, for comparing the browser build's with the desktop's:
//   png_diff A.png B.png [THRESHOLD]
// prints "<share of pixels where a channel differs by more than THRESHOLD (default 32)>
// <mean absolute difference per channel, 0..255>"; pictures of different sizes print "1 255".
// Exit code 2 when a picture cannot be read.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: png_diff A.png B.png [THRESHOLD]\n");
    return 2;
  }
  int threshold = argc > 3 ? std::atoi(argv[3]) : 32;
  SDL_Surface* pics[2] = {};
  for (int i = 0; i < 2; ++i) {
    SDL_Surface* raw = IMG_Load(argv[1 + i]);
    if (raw) pics[i] = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!pics[i]) {
      std::fprintf(stderr, "png_diff: cannot read %s: %s\n", argv[1 + i], IMG_GetError());
      return 2;
    }
  }
  SDL_Surface *a = pics[0], *b = pics[1];
  if (a->w != b->w || a->h != b->h) {
    std::printf("1 255\n");
    return 0;
  }
  long long far = 0, total = 0;
  for (int y = 0; y < a->h; ++y) {
    const Uint8* ra = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
    const Uint8* rb = static_cast<const Uint8*>(b->pixels) + y * b->pitch;
    for (int x = 0; x < a->w; ++x) {
      int worst = 0;
      for (int c = 0; c < 3; ++c) {
        int d = std::abs(int(ra[4 * x + c]) - int(rb[4 * x + c]));
        total += d;
        if (d > worst) worst = d;
      }
      if (worst > threshold) ++far;
    }
  }
  double n = double(a->w) * a->h;
  std::printf("%.6f %.3f\n", double(far) / n, double(total) / (3 * n));
  SDL_FreeSurface(a);
  SDL_FreeSurface(b);
  return 0;
}
