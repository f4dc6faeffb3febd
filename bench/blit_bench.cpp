// Which texture formats take SDL's fast blend paths on the software renderer.
//
// A 256 x 256 picture with soft edges (a third of its pixels opaque, a third
// partly transparent, a third clear) is copied 1:1 onto a target in the
// formats a window surface has (ARGB8888 headless, XRGB8888 on a 24-bit X
// display), from a texture in each 32-bit format, plain, faded (alpha
// modulation) and tinted (colour modulation). Items are pixels: compare the
// rates. The renderer makes sprite textures in the target's own layout with
// alpha (Renderer::textureFormat) because of what this shows.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kSide = 256;

struct Target {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* r = nullptr;
  explicit Target(Uint32 fmt) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, fmt);
    r = SDL_CreateSoftwareRenderer(surface);
    SDL_SetRenderDrawColor(r, 40, 90, 120, 255);
    SDL_RenderClear(r);
  }
  ~Target() {
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
  }
};

SDL_Texture* picture(SDL_Renderer* r, Uint32 fmt) {
  std::vector<Uint32> rgba(kSide * kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const int band = (x + y) % 3;
      const Uint32 a = band == 0 ? 255 : band == 1 ? Uint32(40 + (x * 7 + y * 3) % 200) : 0;
      rgba[size_t(y) * kSide + x] = Uint32(x) | Uint32(y) << 8 | Uint32((x ^ y) & 255) << 16 | a << 24;
    }
  std::vector<Uint32> px(rgba.size());
  SDL_ConvertPixels(kSide, kSide, SDL_PIXELFORMAT_ABGR8888, rgba.data(), kSide * 4, fmt, px.data(), kSide * 4);
  SDL_Texture* t = SDL_CreateTexture(r, fmt, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
  SDL_UpdateTexture(t, nullptr, px.data(), kSide * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

enum Mod { Plain, Faded, Tinted };

void BM_Blend(benchmark::State& state, Uint32 target, Uint32 source, Mod mod) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  Target t(target);
  SDL_Texture* tex = picture(t.r, source);
  SDL_SetTextureAlphaMod(tex, mod == Faded ? 128 : 255);
  if (mod == Tinted) SDL_SetTextureColorMod(tex, 200, 150, 100);
  const SDL_Rect dst{0, 0, kSide, kSide};
  for (auto _ : state) {
    SDL_RenderCopy(t.r, tex, nullptr, &dst);
    SDL_RenderFlush(t.r);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
  SDL_DestroyTexture(tex);
}

void registerAll() {
  struct F { const char* name; Uint32 fmt; };
  const F targets[] = {{"ARGB8888", SDL_PIXELFORMAT_ARGB8888}, {"XRGB8888", SDL_PIXELFORMAT_RGB888}};
  const F sources[] = {{"ARGB8888", SDL_PIXELFORMAT_ARGB8888}, {"ABGR8888", SDL_PIXELFORMAT_ABGR8888},
                       {"RGBA8888", SDL_PIXELFORMAT_RGBA8888}, {"BGRA8888", SDL_PIXELFORMAT_BGRA8888}};
  const std::pair<const char*, Mod> mods[] = {{"plain", Plain}, {"faded", Faded}, {"tinted", Tinted}};
  for (const F& to : targets)
    for (const F& from : sources)
      for (auto [mname, mod] : mods)
        benchmark::RegisterBenchmark((std::string("BM_Blend/onto_") + to.name + "/" + from.name + "/" + mname).c_str(),
                                     BM_Blend, to.fmt, from.fmt, mod);
}

const bool kRegistered = (registerAll(), true);

}  // namespace
