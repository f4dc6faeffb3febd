// Shows a picture as a player with red-green colour blindness sees it, to check that
// no clue rests on colour alone:
//   cvd_sim IN.png OUTPREFIX   writes OUTPREFIX-protan.png and OUTPREFIX-deutan.png
// The matrices are Machado, Oliveira and Fernandes (2009) at full severity, applied to
// linear RGB.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

struct Matrix { float m[3][3]; const char* suffix; };

constexpr Matrix kProtan{{{0.152286f, 1.052583f, -0.204868f},
                          {0.114503f, 0.786281f, 0.099216f},
                          {-0.003882f, -0.048116f, 1.051998f}}, "protan"};
constexpr Matrix kDeutan{{{0.367322f, 0.860646f, -0.227968f},
                          {0.280085f, 0.672501f, 0.047413f},
                          {-0.011820f, 0.042940f, 0.968881f}}, "deutan"};

float to_linear(Uint8 v) {
  float c = v / 255.0f;
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

Uint8 to_srgb(float c) {
  c = c < 0 ? 0 : (c > 1 ? 1 : c);
  float v = c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
  return static_cast<Uint8>(std::lround(v * 255.0f));
}

bool simulate(SDL_Surface* src, const Matrix& mx, const std::string& out) {
  SDL_Surface* s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
  if (!s) return false;
  for (int y = 0; y < s->h; ++y) {
    Uint8* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < s->w; ++x) {
      Uint8* p = row + x * 4;
      float rgb[3] = {to_linear(p[0]), to_linear(p[1]), to_linear(p[2])};
      for (int i = 0; i < 3; ++i)
        p[i] = to_srgb(mx.m[i][0] * rgb[0] + mx.m[i][1] * rgb[1] + mx.m[i][2] * rgb[2]);
    }
  }
  bool ok = IMG_SavePNG(s, out.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: cvd_sim IN.png OUTPREFIX\n");
    return 2;
  }
  SDL_Surface* src = IMG_Load(argv[1]);
  if (!src) {
    std::fprintf(stderr, "cvd_sim: %s: %s\n", argv[1], SDL_GetError());
    return 1;
  }
  int rc = 0;
  for (const Matrix* mx : {&kProtan, &kDeutan}) {
    std::string out = std::string(argv[2]) + "-" + mx->suffix + ".png";
    if (!simulate(src, *mx, out)) {
      std::fprintf(stderr, "cvd_sim: %s: %s\n", out.c_str(), SDL_GetError());
      rc = 1;
    }
  }
  SDL_FreeSurface(src);
  return rc;
}
