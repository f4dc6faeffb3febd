// Screenshot checks for the browser test:
//   png_diff A.png B.png [THRESHOLD]
//     how far apart two screenshots are: prints "<share of pixels where a channel differs by
//     more than THRESHOLD (default 32)> <mean absolute difference per channel, 0..255>";
//     pictures of different sizes print "1 255".
//   png_diff --frame SHOT.png X Y W H
//     where a page shows the game: prints "<share of not-black pixels outside the rectangle>
//     <share of not-black pixels inside it>" (the bars of a letterbox are black). A band of
//     3 pixels along its edge counts as neither: a scaled picture blurs into the bars there.
// Exit code 2 when a picture cannot be read.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

SDL_Surface* load(const char* path) {
  SDL_Surface* raw = IMG_Load(path);
  SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  SDL_FreeSurface(raw);
  if (!s) std::fprintf(stderr, "png_diff: cannot read %s: %s\n", path, IMG_GetError());
  return s;
}

const Uint8* pixel(SDL_Surface* s, int x, int y) { return static_cast<const Uint8*>(s->pixels) + y * s->pitch + 4 * x; }

int difference(SDL_Surface* a, SDL_Surface* b, int threshold) {
  if (a->w != b->w || a->h != b->h) {
    std::printf("1 255\n");
    return 0;
  }
  long long far = 0, total = 0;
  for (int y = 0; y < a->h; ++y)
    for (int x = 0; x < a->w; ++x) {
      const Uint8 *pa = pixel(a, x, y), *pb = pixel(b, x, y);
      int worst = 0;
      for (int c = 0; c < 3; ++c) {
        int d = std::abs(int(pa[c]) - int(pb[c]));
        total += d;
        if (d > worst) worst = d;
      }
      if (worst > threshold) ++far;
    }
  double n = double(a->w) * a->h;
  std::printf("%.6f %.3f\n", double(far) / n, double(total) / (3 * n));
  return 0;
}

int frame(SDL_Surface* s, int rx, int ry, int rw, int rh) {
  constexpr int kEdge = 3;
  auto within = [&](int x, int y, int margin) {
    return x >= rx - margin && x < rx + rw + margin && y >= ry - margin && y < ry + rh + margin;
  };
  long long outside = 0, outsideLit = 0, inside = 0, insideLit = 0;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      bool in = within(x, y, -kEdge), out = !within(x, y, kEdge);
      if (!in && !out) continue;
      const Uint8* p = pixel(s, x, y);
      bool lit = p[0] > 16 || p[1] > 16 || p[2] > 16;
      (in ? inside : outside) += 1;
      if (lit) (in ? insideLit : outsideLit) += 1;
    }
  std::printf("%.6f %.6f\n", outside ? double(outsideLit) / outside : 0.0, inside ? double(insideLit) / inside : 0.0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 7 && std::strcmp(argv[1], "--frame") == 0) {
    SDL_Surface* s = load(argv[2]);
    if (!s) return 2;
    int r = frame(s, std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
    SDL_FreeSurface(s);
    return r;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: png_diff A.png B.png [THRESHOLD] | png_diff --frame SHOT.png X Y W H\n");
    return 2;
  }
  SDL_Surface* a = load(argv[1]);
  SDL_Surface* b = a ? load(argv[2]) : nullptr;
  if (!a || !b) return 2;
  int r = difference(a, b, argc > 3 ? std::atoi(argv[3]) : 32);
  SDL_FreeSurface(a);
  SDL_FreeSurface(b);
  return r;
}
