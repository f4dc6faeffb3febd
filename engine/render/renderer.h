// Draws the scene through SDL_Renderer: into a window, or (headless) through
// SDL's software renderer into a surface. Both paths run the same drawing.
#pragma once
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/math.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_FRect;
struct SDL_Color;

namespace eng {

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

// The part of a picture a texture holds: the box (x, y, w, h) of a picture
// of fullW x fullH pixels. Sprites are trimmed to the pixels they draw, so a
// full-canvas overlay costs its drawing, not its canvas; tex is null when the
// picture draws nothing at all (a hotspot).
struct TexturePart {
  SDL_Texture* tex = nullptr;
  int x = 0, y = 0, w = 0, h = 0;
  int fullW = 0, fullH = 0;
};

// A box of target pixels (x, y from the top-left).
struct PixelBox {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
};
// Merges boxes into at most `most`: overlapping ones, those whose union costs
// little more than the two, then the pair that wastes least, until few enough.
std::vector<PixelBox> mergeBoxes(std::vector<PixelBox> boxes, size_t most);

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
  // Lists the frame's draws and draws them: all of them, or in a window only
  // what changed since the last frame (see below).
  void drawScene();
  // drawScene() in two steps, for a frame with something drawn over the scene
  // (the GUI): listScene() lists the draws, drawListed() draws them once it is
  // known whether the overlay draws too (`overlay`).
  void listScene();
  void drawListed(bool overlay);
  // Shows the frame: nothing when nothing was drawn; on the software path in a
  // window only the changed boxes of the window; otherwise the whole frame.
  void present();
  bool savePng(const std::string& file);
  uint64_t frame() const { return frame_; }

  // Quads in world space (canvas reference units), corners lower-left, upper-left, upper-right, lower-right.
  void fillQuad(const Vec2 world[4], Color c);
  void drawTexture(SDL_Texture* t, const Vec2 world[4], Color c);
  // A part of a picture; `world` is the quad of the whole picture.
  void drawTexture(const TexturePart& part, const Vec2 world[4], Color c);
  // The sprite rasterised for a draw of pxW x pxH pixels, trimmed to the pixels
  // it draws (its size and layout are the sprite's own, whatever it holds).
  TexturePart spriteTexture(Sprite& s, int pxW, int pxH);
  // The pixel format textures are made in: the target's own, with alpha, so
  // that blends onto it take SDL's direct paths instead of converting channels.
  uint32_t textureFormat() const { return texFormat_; }
  float pixelsPerUnit() const;

  void pushClip(const Rect& world);
  void popClip();
  size_t drawCalls() const { return draws_; }

  // Keeping what did not change. drawScene() first lists the frame's draws; the
  // longest run of them from the bottom up that is the same as in the last
  // frame is composited once into a cached texture. In a window a frame then
  // compares its draws with the last frame's: where none differs, nothing is
  // drawn, and where some do, only the boxes they touched are put back from the
  // cache and drawn again, with every later draw that reaches into them (a frame
  // with one pulsing button costs about that button). On by default in a
  // software-drawn window, off headless and on the accelerated path, where
  // every frame that is drawn is drawn whole. Either way the pixels are the
  // same: the cache holds exactly the state the target had after those draws,
  // in the target's own pixel format.
  void setKeepStatic(bool on);
  bool keepStatic() const { return keepStatic_; }
  // In a window (on by default there): a frame whose draws are all the same
  // as the last drawn one's is neither drawn nor presented.
  void setSkipUnchanged(bool on) { skipUnchanged_ = on; }
  // The target no longer shows the last frame (the window was exposed,
  // resized, shown again): the next frame is drawn and presented whole.
  void invalidate() { targetValid_ = false; }
  // Draws of the last scene that were replayed, and how many of them came from the cache.
  size_t cachedDraws() const { return cachedUsed_; }
  // The last drawScene()/drawListed() drew something, and the boxes of the
  // target it changed (the whole target when it drew the whole frame).
  bool drewFrame() const { return drew_; }
  const std::vector<PixelBox>& changedBoxes() const { return present_; }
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
  void emitTexture(SDL_Texture* t, const SDL_FRect& dst, double angle, int flip, Color c);  // records or draws
  Sprite::Raster makeRaster(SDL_Surface* src, int w, int h);  // the drawn box of src as a texture
  void copyTexture(SDL_Texture* t, const SDL_FRect& dst, double angle, int flip, SDL_Color col);
  // Software path: `src` with its alpha scaled by alpha/255, in a scratch texture of
  // its size (null when src cannot be read or is too large). SDL blends a faded
  // texture in a scalar loop about eight times slower than a plain one; a plain
  // blend of the scaled copy gives the same picture.
  SDL_Texture* fadedCopy(SDL_Texture* src, uint8_t alpha);
  void dropFadedCopies(bool all);
  struct Faded {
    SDL_Texture* tex = nullptr;
    uint64_t lastUse = 0;
  };
  std::vector<std::pair<std::pair<int, int>, Faded>> faded_;  // by size: few at any time
  // Draws cmds_[from, to), or of them those whose flag in `only` (indexed from `from`) is set.
  void replay(size_t from, size_t to, const std::vector<char>* only = nullptr);
  void drawWhole(size_t cover);
  bool buildCache(size_t k);
  void dropCache();
  bool isTouched(SDL_Texture* t) const;
  SDL_Renderer* r_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Window* window_ = nullptr;
  bool software_ = false;
  bool keepStatic_ = false;
  bool skipUnchanged_ = false;
  bool recording_ = false;
  bool listed_ = false;     // listScene() ran, drawListed() did not yet
  uint32_t texFormat_ = 0;
  std::vector<Cmd> cmds_, last_;  // this frame's draws, the last drawn frame's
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
  // The target shows exactly the last drawn scene (nothing over it, nothing
  // lost): a frame then needs to draw only where it differs.
  bool targetValid_ = false;
  bool overlayLast_ = false;  // the last frame had something drawn over the scene
  bool drew_ = false;
  bool presentAll_ = false;
  std::vector<PixelBox> present_;  // what the last drawn frame changed
  PixelBox bounds(const Cmd& c) const;  // target pixels a draw may touch
  bool curClipValid_ = false;  // replay: the renderer's clip is curClip_
  Cmd curClip_;
  int w_ = 0, h_ = 0;
  uint64_t frame_ = 0;
  size_t draws_ = 0;
  std::vector<Rect> clips_;  // screen pixels, y down
};

}  // namespace eng
