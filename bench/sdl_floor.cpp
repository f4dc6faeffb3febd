// A bare SDL program: the floor the game's own figures are set against.
//
//   sdl_floor boot CONTENT_DIR SHOT.png
//       starts SDL (dummy video, software renderer on a surface), opens the
//       fonts the game uses, rasterises 20 of the start window's SVGs at their
//       native size, draws them and some text once and saves the frame as PNG.
//       What the game does before its first frame, without the game.
//   sdl_floor window SECONDS software|gpu
//       a 1280 x 720 window on the given renderer path that presents one
//       full-screen texture per frame at 60 frames a second.
//
// Measured from outside (scripts/bench): wall time, CPU time and peak RSS.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

int boot(const std::string& content, const std::string& shot) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return 1;
  IMG_Init(IMG_INIT_PNG);
  TTF_Init();
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
  if (!r) return 1;
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  std::vector<TTF_Font*> fonts;
  for (auto [file, index] : {std::pair{"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2},
                             std::pair{"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 2},
                             std::pair{"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 0},
                             std::pair{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0}})
    if (TTF_Font* f = TTF_OpenFontIndex(file, 32, index)) fonts.push_back(f);
  std::vector<std::string> svgs;
  for (auto& e : fs::directory_iterator(fs::path(content) / "Sprites/Window_Start"))
    if (e.path().extension() == ".svg") svgs.push_back(e.path().string());
  std::sort(svgs.begin(), svgs.end());
  if (svgs.size() > 20) svgs.resize(20);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  for (auto& file : svgs) {
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) continue;
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_Rect dst{0, 0, std::min(s->w, 1280), std::min(s->h, 720)};
    SDL_RenderCopy(r, t, nullptr, &dst);
    SDL_DestroyTexture(t);
    SDL_FreeSurface(s);
  }
  for (TTF_Font* f : fonts) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, "Lv.1 \xE5\x85\xB3\xE5\x8D\xA1", SDL_Color{255, 255, 255, 255});
    if (!s) continue;
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_Rect dst{600, 600, s->w, s->h};
    SDL_RenderCopy(r, t, nullptr, &dst);
    SDL_DestroyTexture(t);
    SDL_FreeSurface(s);
  }
  SDL_RenderFlush(r);
  IMG_SavePNG(target, shot.c_str());
  for (TTF_Font* f : fonts) TTF_CloseFont(f);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(target);
  TTF_Quit();
  SDL_Quit();
  return 0;
}

int window(double seconds, bool software) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return 1;
  SDL_Window* w = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720, 0);
  if (!w) return 1;
  if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Renderer* r = SDL_CreateRenderer(w, -1, software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!r) return 1;
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1280, 720);
  std::vector<Uint32> px(1280 * 720);
  for (int y = 0; y < 720; ++y)
    for (int x = 0; x < 1280; ++x) px[size_t(y) * 1280 + x] = 0xFF000000u | Uint32(x / 5) << 16 | Uint32(y / 3) << 8 | 0x40;
  SDL_UpdateTexture(t, nullptr, px.data(), 1280 * 4);
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  bool quit = false;
  while (!quit && std::chrono::steady_clock::now() < end) {
    auto start = std::chrono::steady_clock::now();
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) quit = true;
    SDL_RenderCopy(r, t, nullptr, nullptr);
    SDL_RenderPresent(r);
    auto spent = std::chrono::steady_clock::now() - start;
    auto budget = std::chrono::microseconds(16600);  // the game's frame cap
    if (spent < budget) std::this_thread::sleep_for(budget - spent);
  }
  SDL_DestroyTexture(t);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "boot") == 0) return boot(argv[2], argv[3]);
  if (argc == 4 && std::strcmp(argv[1], "window") == 0) return window(std::atof(argv[2]), std::strcmp(argv[3], "gpu") != 0);
  std::fprintf(stderr, "usage: sdl_floor boot CONTENT_DIR SHOT.png | sdl_floor window SECONDS software|gpu\n");
  return 2;
}
