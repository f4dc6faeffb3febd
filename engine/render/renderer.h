// Draws the scene through SDL_Renderer: into a window, or (headless) through
// SDL's software renderer into a surface. Both paths run the same drawing.
#pragma once
#include <string>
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

// Whether a GL renderer string names a software rasteriser (llvmpipe, softpipe, swrast).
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

 private:
  void applyClip();
  SDL_Renderer* r_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  bool software_ = false;
  int w_ = 0, h_ = 0;
  uint64_t frame_ = 0;
  size_t draws_ = 0;
  std::vector<Rect> clips_;  // screen pixels, y down
};

}  // namespace eng
