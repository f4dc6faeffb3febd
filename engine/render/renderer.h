// Draws the scene through SDL_Renderer: into a window, or (headless) through
// SDL's software renderer into a surface. Both paths run the same drawing.
#pragma once
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/math.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Texture;

namespace eng {

struct Sprite;

// Which SDL renderer draws into a window. Auto takes the accelerated one unless
// its GL driver is a software rasteriser: shading every pixel on the CPU through
// GL costs several times what SDL's own software renderer does.
enum class RenderPath { Auto, Software, Accelerated };

// Whether a GL renderer string names a software rasteriser (llvmpipe, softpipe, swrast,
// or a browser's SwiftShader).
bool isSoftwareGl(const std::string& glRenderer);
// The path to take: forced, or for Auto from the GL renderer string of the accelerated
// renderer (empty when it does not run on GL, which counts as hardware).
RenderPath choosePath(RenderPath wanted, const std::string& glRenderer);

class Renderer {
 public:
  ~Renderer();
  bool initWindow(SDL_Window* win, bool vsync, RenderPath path = RenderPath::Auto);
  // True when a window is drawn by SDL's software renderer (always true headless).
  bool softwarePath() const { return software_; }
  bool initHeadless(int w, int h);
  static Renderer* current();

  SDL_Renderer* sdl() const { return r_; }
  SDL_Surface* targetSurface() const { return surface_; }
  // Drawable size in pixels.
  int width() const { return w_; }
  int height() const { return h_; }
  void refreshSize();

  void beginFrame();
  void drawScene();
  void present();
  bool savePng(const std::string& file);
  uint64_t frame() const { return frame_; }

  // Quads in world space (canvas reference units), corners lower-left, upper-left, upper-right, lower-right.
  void fillQuad(const Vec2 world[4], Color c);
  void drawTexture(SDL_Texture* t, const Vec2 world[4], Color c);
  SDL_Texture* spriteTexture(Sprite& s, int pxW, int pxH);
  float pixelsPerUnit() const;

  void pushClip(const Rect& world);
  void popClip();
  size_t drawCalls() const { return draws_; }

  // Keeping what did not change. drawScene() first lists the frame's draws; the
  // longest run of them from the bottom up that is the same as in the last
  // frame is composited once into a cached texture, and later frames start from
  // a copy of it and draw only the rest (a frame with one pulsing button costs
  // about that button and one copy). On by default in a software-drawn window,
  // off headless and on the accelerated path, where every frame is drawn whole.
  // Either way the pixels are the same: the cache holds exactly the state the
  // target had after those draws, in the target's own pixel format.
  void setKeepStatic(bool on);
  bool keepStatic() const { return keepStatic_; }
  // Draws of the last scene that were replayed, and how many of them came from the cache.
  size_t cachedDraws() const { return cachedUsed_; }
  // Something else drew over the scene (the GUI): the next scene restores the
  // whole target from the cache, not only where its moving parts were.
  void overlayDrawn() { screenFromCache_ = false; }
  // A texture was made or its pixels changed: draws of it are not "the same" as
  // before. `opaque`: every pixel has full alpha (a draw of it covering the
  // target hides all below, which is then not drawn).
  void touched(SDL_Texture* t, bool opaque = false);

 private:
  struct Cmd {
    SDL_Texture* tex = nullptr;  // null: a filled quad
    float x = 0, y = 0, w = 0, h = 0;  // texture: destination; quad: unused
    float vx[4] = {}, vy[4] = {};       // quad corners
    double angle = 0;
    int flip = 0;
    uint32_t rgba = 0;
    bool clipped = false;
    int cx = 0, cy = 0, cw = 0, ch = 0;
    bool operator==(const Cmd& o) const;
  };
  void applyClip();
  void record(const Cmd& c);
  void replay(size_t from, size_t to);
  void flushScene();
  void dropCache();
  SDL_Renderer* r_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Window* window_ = nullptr;
  bool software_ = false;
  bool keepStatic_ = false;
  bool recording_ = false;
  std::vector<Cmd> cmds_, last_;
  std::vector<SDL_Texture*> touched_;  // since the last drawn scene
  // Textures known to be opaque. Every texture a scene draws is made through
  // touched(), which sets or clears its entry, so a stale entry of a freed
  // texture is replaced before a new texture at that address is ever drawn.
  std::unordered_set<SDL_Texture*> opaque_;
  size_t lastCover(size_t from, size_t to) const;  // last draw in [from, to) hiding all below, or `to`
  SDL_Texture* cache_ = nullptr;
  size_t cached_ = 0;       // draws the cache holds (0: none)
  size_t lastPrefix_ = 0;   // same-as-before run of the previous scene
  int stableScenes_ = 0;    // scenes in a row with that same run
  size_t cachedUsed_ = 0;
  // The target holds the cache plus the draws after it of the last scene, whose
  // bounds are lastDyn_: the next scene restores only those and its own.
  bool screenFromCache_ = false;
  struct Box { int x, y, w, h; };
  std::vector<Box> lastDyn_, dyn_;
  Box bounds(const Cmd& c) const;  // target pixels a draw may touch
  bool curClipValid_ = false;  // replay: the renderer's clip is curClip_
  Cmd curClip_;
  int w_ = 0, h_ = 0;
  uint64_t frame_ = 0;
  size_t draws_ = 0;
  std::vector<Rect> clips_;  // screen pixels, y down
};

}  // namespace eng
