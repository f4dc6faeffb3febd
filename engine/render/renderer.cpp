#include "engine/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/assets/resources.h"
#include "engine/render/text_raster.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/platform/gpu_info.h"
#include "engine/platform/log.h"

namespace eng {

namespace {
Renderer* current_ = nullptr;
constexpr size_t kMaxRastersPerSprite = 3;
}  // namespace

Renderer* Renderer::current() { return current_; }

Renderer::~Renderer() {
  if (current_ == this) current_ = nullptr;
  dropCache();
  dropFadedCopies(true);
  if (r_) SDL_DestroyRenderer(r_);
  if (surface_) SDL_FreeSurface(surface_);
}

bool isSoftwareGl(const std::string& glRenderer) {
  std::string s;
  for (char c : glRenderer) s += char(std::tolower(static_cast<unsigned char>(c)));
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "swiftshader"})
    if (s.find(name) != std::string::npos) return true;
  return false;
}

// A forced path wins. Otherwise only a known CPU driver name selects software, so an empty string,
// as from a renderer that is not GL, gives Accelerated.
RenderPath choosePath(RenderPath wanted, const std::string& glRenderer) {
  if (wanted != RenderPath::Auto) return wanted;
  return isSoftwareGl(glRenderer) ? RenderPath::Software : RenderPath::Accelerated;
}

namespace {
SDL_Renderer* createSoftware(SDL_Window* win) {
  // Without this SDL presents the window surface through a GL texture, which on a
  // software GL driver costs as much as drawing: blit straight to the window instead.
  // Read when the window's surface is first made, so it must be set before.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

namespace {
// The 32-bit format with alpha that has the channels where `target` has
// them; ARGB8888 when the target has no such layout (16-bit, say).
Uint32 withAlpha(Uint32 target) {
  int bpp = 0;
  Uint32 r = 0, g = 0, b = 0, a = 0;
  if (SDL_PixelFormatEnumToMasks(target, &bpp, &r, &g, &b, &a) && bpp == 32) {
    const Uint32 alpha = ~(r | g | b);
    if (alpha == 0xFF000000u || alpha == 0xFFu) {
      const Uint32 f = SDL_MasksToPixelFormatEnum(32, r, g, b, alpha);
      if (f != SDL_PIXELFORMAT_UNKNOWN) return f;
    }
  }
  return SDL_PIXELFORMAT_ARGB8888;
}
}  // namespace

bool Renderer::initWindow(SDL_Window* win, bool vsync, RenderPath path) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  std::string why;
  if (path == RenderPath::Auto) {
    why = noGpuReason();
    // Where the platform can name its GL renderer before one is made for the window
    // (a web page: a canvas takes one kind of context for good), decide now.
    std::string probed = why.empty() ? probeGlRenderer() : "";
    if (isSoftwareGl(probed)) why = "the GL driver \"" + probed + "\" rasterises on the CPU";
  }
  if (path == RenderPath::Software) {
    why = "forced";
  } else if (!why.empty()) {
    // Software for certain: GL is not asked.
  } else {
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    r_ = SDL_CreateRenderer(win, -1, flags);
    if (r_) {
      std::string gl = glRendererName(r_);
      if (choosePath(path, gl) == RenderPath::Software) {
        why = "the GL driver \"" + gl + "\" rasterises on the CPU";
        SDL_DestroyRenderer(r_);
        r_ = nullptr;
      } else {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(r_, &info);
        log::info(std::string("renderer: accelerated (") + (info.name ? info.name : "?") + (gl.empty() ? "" : ", " + gl) +
                  (path == RenderPath::Accelerated ? ", forced" : "") + ")");
      }
    } else {
      why = std::string("no accelerated renderer: ") + SDL_GetError();
    }
  }
  if (!r_) {
    r_ = createSoftware(win);
    if (r_) {
      software_ = true;
      log::info("renderer: software, framebuffer acceleration off (" + why + ")");
    }
  }
  if (!r_) {
    log::error(std::string("No renderer: ") + SDL_GetError());
    return false;
  }
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  current_ = this;
  window_ = win;
  if (software_) {
    SDL_Surface* ws = SDL_GetWindowSurface(win);
    texFormat_ = withAlpha(ws ? ws->format->format : Uint32(SDL_PIXELFORMAT_ARGB8888));
  } else {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r_, &info);
    texFormat_ = withAlpha(info.num_texture_formats > 0 ? info.texture_formats[0] : Uint32(SDL_PIXELFORMAT_ARGB8888));
  }
  refreshSize();
  keepStatic_ = software_;
  skipUnchanged_ = true;
  return true;
}

bool Renderer::initHeadless(int w, int h) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) return false;
  r_ = SDL_CreateSoftwareRenderer(surface_);
  software_ = true;
  if (!r_) {
    log::error(std::string("No software renderer: ") + SDL_GetError());
    return false;
  }
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  current_ = this;
  texFormat_ = withAlpha(surface_->format->format);
  refreshSize();
  return true;
}

void Renderer::refreshSize() {
  // The cache has the old target size and the recorded commands hold old pixel positions, so
  // neither can be used after a resize.
  dropCache();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r_, &w, &h);
  w_ = w;
  h_ = h;
  view::setDrawableSize(w, h);
}

namespace {
// Draws depth first: an object's own graphics, then its children over them, in list order. An
// inactive object ends the walk for its whole subtree, and a mask clips the object's own graphics
// as well as its children.
void drawObject(Renderer& r, GameObject* g) {
  if (!g->activeInHierarchy() || g->isDestroyed()) return;
  bool masked = g->getComponent<RectMask2D>() != nullptr;
  if (masked) r.pushClip(g->rect()->worldBounds());
  for (auto& c : g->components()) {
    if (!c->isActiveAndEnabled()) continue;
    if (auto* gr = dynamic_cast<Graphic*>(c.get())) gr->draw(r);
  }
  for (auto* ch : g->children()) drawObject(r, ch);
  if (masked) r.popClip();
}
}  // namespace

void Renderer::beginFrame() {
  ++frame_;
  if (!faded_.empty()) dropFadedCopies(false);
  draws_ = 0;
  clips_.clear();
  SDL_RenderSetClipRect(r_, nullptr);
  // Nothing is cleared here: drawListed() decides whether and where the frame draws.
}

// ---------------------------------------------------------------- keeping what did not change

bool Renderer::Cmd::operator==(const Cmd& o) const {
  if (tex != o.tex || rgba != o.rgba || clipped != o.clipped) return false;
  if (clipped && (cx != o.cx || cy != o.cy || cw != o.cw || ch != o.ch)) return false;
  if (tex) return x == o.x && y == o.y && w == o.w && h == o.h && angle == o.angle && flip == o.flip;
  for (int i = 0; i < 4; ++i)
    if (vx[i] != o.vx[i] || vy[i] != o.vy[i]) return false;
  return true;
}

void Renderer::setKeepStatic(bool on) {
  if (on == keepStatic_) return;
  keepStatic_ = on;
  dropCache();  // changes while off were not followed
  touched_.clear();
}

void Renderer::touched(SDL_Texture* t, bool opaque) {
  if (!t) return;
  if (opaque) opaque_.insert(t);
  else opaque_.erase(t);
  touched_.push_back(t);
}

bool Renderer::isTouched(SDL_Texture* t) const {
  return t && std::find(touched_.begin(), touched_.end(), t) != touched_.end();
}

namespace {
bool overlaps(const PixelBox& a, const PixelBox& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
PixelBox unite(const PixelBox& a, const PixelBox& b) {
  int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}
long long area(const PixelBox& b) { return (long long)b.w * b.h; }
}  // namespace

std::vector<PixelBox> mergeBoxes(std::vector<PixelBox> b, size_t most) {
  b.erase(std::remove_if(b.begin(), b.end(), [](const PixelBox& x) { return x.empty(); }), b.end());
  if (b.empty()) return b;
  most = std::max<size_t>(most, 1);
  if (b.size() > 64) {
    // A frame that changed this much changed most of the target: one box.
    PixelBox all = b[0];
    for (const PixelBox& x : b) all = unite(all, x);
    return {all};
  }
  // Each box is one copy to the window: a box that overlaps another, or lies so
  // near it that the union is hardly bigger, is not worth its own.
  constexpr long long kSlack = 64 * 64;
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < b.size() && !merged; ++i)
      for (size_t j = i + 1; j < b.size(); ++j) {
        PixelBox u = unite(b[i], b[j]);
        if (overlaps(b[i], b[j]) || area(u) <= area(b[i]) + area(b[j]) + kSlack) {
          b[i] = u;
          b.erase(b.begin() + std::ptrdiff_t(j));
          merged = true;
          break;
        }
      }
  }
  while (b.size() > most) {
    size_t bi = 0, bj = 1;
    long long best = -1;
    for (size_t i = 0; i < b.size(); ++i)
      for (size_t j = i + 1; j < b.size(); ++j) {
        long long waste = area(unite(b[i], b[j])) - area(b[i]) - area(b[j]);
        if (best < 0 || waste < best) best = waste, bi = i, bj = j;
      }
    b[bi] = unite(b[bi], b[bj]);
    b.erase(b.begin() + std::ptrdiff_t(bj));
  }
  return b;
}

// Searches from the top down for a draw that hides everything below it, and returns its index, or
// `to` if there is none. It must be textured, opaque, unclipped, unflipped and unrotated, with
// full alpha in the low byte of rgba.
size_t Renderer::lastCover(size_t from, size_t to) const {
  const float W = float(w_), H = float(h_);
  for (size_t i = to; i-- > from;) {
    const Cmd& c = cmds_[i];
    if (!c.tex || c.clipped || (c.rgba & 0xFF) != 0xFF || c.flip != SDL_FLIP_NONE || std::fabs(c.angle) >= 0.01) continue;
    if (!(c.x <= 0 && c.y <= 0)) continue;
    // Whole pixels cover as given; otherwise allow the renderer a pixel of rounding.
    bool whole = c.x == std::floor(c.x) && c.y == std::floor(c.y) && c.w == std::floor(c.w) && c.h == std::floor(c.h);
    float m = whole ? 0.f : 1.f;
    // On an 800 pixel wide target a draw at x 0 with width 800 covers it. One at x -0.5 with width
    // 801 ends at 800.5, short of the 801 wanted for fractional positions, so it does not count.
    if (c.x + c.w < W + m || c.y + c.h < H + m) continue;
    if (opaque_.count(c.tex)) return i;
  }
  return to;
}

void Renderer::dropCache() {
  if (cache_) SDL_DestroyTexture(cache_);
  cache_ = nullptr;
  cached_ = 0;
  targetValid_ = false;
  last_.clear();
  lastPrefix_ = 0;
  stableScenes_ = 0;
}

void Renderer::record(const Cmd& c) {
  Cmd k = c;
  if (!clips_.empty()) {
    const Rect& cr = clips_.back();
    k.clipped = true;
    // Rounded as in applyClip(), so a recorded draw is clipped like an immediate one.
    k.cx = int(std::floor(cr.x));
    k.cy = int(std::floor(cr.y));
    k.cw = std::max(0, int(std::ceil(cr.w)));
    k.ch = std::max(0, int(std::ceil(cr.h)));
    if (k.cw == 0 || k.ch == 0) k.cx = 0, k.cy = 0, k.cw = 1, k.ch = 1;  // as applyClip
  }
  cmds_.push_back(k);
}

void Renderer::copyTexture(SDL_Texture* t, const SDL_FRect& dst, double angle, int flip, SDL_Color col) {
  if (software_ && col.a > 0 && col.a < 255 && col.r == 255 && col.g == 255 && col.b == 255)
    if (SDL_Texture* f = fadedCopy(t, col.a)) {
      t = f;
      col.a = 255;
    }
  SDL_SetTextureColorMod(t, col.r, col.g, col.b);
  SDL_SetTextureAlphaMod(t, col.a);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  if (std::fabs(angle) < 0.01 && flip == SDL_FLIP_NONE)
    SDL_RenderCopyF(r_, t, nullptr, &dst);  // the common case, and the renderers' fast path
  else
    SDL_RenderCopyExF(r_, t, nullptr, &dst, angle, nullptr, SDL_RendererFlip(flip));
}

SDL_Texture* Renderer::fadedCopy(SDL_Texture* src, uint8_t alpha) {
  // Small pictures only (a glow, a button, a hint): a faded full-screen view would
  // hold megabytes of copies for the moment of its fade.
  constexpr size_t kMaxPixels = 128 * 1024;
  Uint32 fmt = 0;
  int access = 0, w = 0, h = 0;
  if (SDL_QueryTexture(src, &fmt, &access, &w, &h) != 0 || access != SDL_TEXTUREACCESS_STREAMING || fmt != texFormat_ ||
      size_t(w) * size_t(h) > kMaxPixels)
    return nullptr;
  int bpp = 0;
  Uint32 rm = 0, gm = 0, bm = 0, am = 0;
  if (!SDL_PixelFormatEnumToMasks(fmt, &bpp, &rm, &gm, &bm, &am) || bpp != 32 || !am) return nullptr;
  const int shift = __builtin_ctz(am);
  auto it = std::find_if(faded_.begin(), faded_.end(), [&](auto& e) { return e.first == std::make_pair(w, h); });
  if (it == faded_.end()) {
    SDL_Texture* t = SDL_CreateTexture(r_, fmt, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    faded_.push_back({{w, h}, {t, 0}});
    it = faded_.end() - 1;
  }
  it->second.lastUse = frame_;
  // The software renderer's streaming textures lock onto their own pixels, so the
  // source reads back as it was uploaded. Locking also draws any queued draw that
  // still uses the scratch texture before it is overwritten.
  void *from = nullptr, *to = nullptr;
  int fromPitch = 0, toPitch = 0;
  if (SDL_LockTexture(src, nullptr, &from, &fromPitch) != 0) return nullptr;
  if (SDL_LockTexture(it->second.tex, nullptr, &to, &toPitch) != 0) {
    SDL_UnlockTexture(src);
    return nullptr;
  }
  Uint32 scaled[256];  // a pixel's alpha, scaled as SDL scales it for a faded draw, in place
  for (Uint32 a = 0; a < 256; ++a) scaled[a] = (a * alpha / 255) << shift;
  const Uint32 keep = ~am;
  for (int y = 0; y < h; ++y) {
    const Uint32* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(from) + size_t(y) * fromPitch);
    Uint32* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(to) + size_t(y) * toPitch);
    for (int x = 0; x < w; ++x) out[x] = (in[x] & keep) | scaled[(in[x] & am) >> shift];
  }
  SDL_UnlockTexture(it->second.tex);
  SDL_UnlockTexture(src);
  return it->second.tex;
}

void Renderer::dropFadedCopies(bool all) {
  // Copies of sizes not drawn faded for two seconds go.
  for (auto it = faded_.begin(); it != faded_.end();) {
    if (all || it->second.lastUse + 120 < frame_) {
      SDL_DestroyTexture(it->second.tex);
      it = faded_.erase(it);
    } else {
      ++it;
    }
  }
}

void Renderer::replay(size_t from, size_t to, const std::vector<char>* only) {
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  for (size_t i = from; i < to; ++i) {
    if (only && !(*only)[i - from]) continue;
    const Cmd& c = cmds_[i];
    bool sameClip = curClipValid_ && c.clipped == curClip_.clipped &&
                    (!c.clipped || (c.cx == curClip_.cx && c.cy == curClip_.cy && c.cw == curClip_.cw && c.ch == curClip_.ch));
    if (!sameClip) {
      SDL_Rect rc{c.cx, c.cy, c.cw, c.ch};
      SDL_RenderSetClipRect(r_, c.clipped ? &rc : nullptr);
      curClip_ = c;
      curClipValid_ = true;
    }
    SDL_Color col{Uint8(c.rgba >> 24), Uint8(c.rgba >> 16), Uint8(c.rgba >> 8), Uint8(c.rgba)};
    if (c.tex) {
      copyTexture(c.tex, SDL_FRect{c.x, c.y, c.w, c.h}, c.angle, c.flip, col);
    } else {
      SDL_Vertex v[4];
      for (int j = 0; j < 4; ++j) v[j] = {{c.vx[j], c.vy[j]}, col, {0, 0}};
      SDL_RenderGeometry(r_, nullptr, v, 4, idx, 6);
    }
  }
}

PixelBox Renderer::bounds(const Cmd& c) const {
  float x0, y0, x1, y1;
  if (c.tex) {
    // The rotated rectangle's box (rotation about the centre).
    const double a = c.angle * 3.14159265358979 / 180.0;
    const float cs = float(std::fabs(std::cos(a))), sn = float(std::fabs(std::sin(a)));
    const float hw = (c.w * cs + c.h * sn) * 0.5f, hh = (c.w * sn + c.h * cs) * 0.5f;
    const float cx = c.x + c.w * 0.5f, cy = c.y + c.h * 0.5f;
    x0 = cx - hw, x1 = cx + hw, y0 = cy - hh, y1 = cy + hh;
  } else {
    x0 = x1 = c.vx[0], y0 = y1 = c.vy[0];
    for (int i = 1; i < 4; ++i) {
      x0 = std::min(x0, c.vx[i]), x1 = std::max(x1, c.vx[i]);
      y0 = std::min(y0, c.vy[i]), y1 = std::max(y1, c.vy[i]);
    }
  }
  // Two pixels to spare for the renderers' rounding and filtering.
  int ix0 = std::max(0, int(std::floor(x0)) - 2), iy0 = std::max(0, int(std::floor(y0)) - 2);
  int ix1 = std::min(w_, int(std::ceil(x1)) + 2), iy1 = std::min(h_, int(std::ceil(y1)) + 2);
  if (c.clipped) {  // nothing reaches past the clip
    ix0 = std::max(ix0, c.cx), iy0 = std::max(iy0, c.cy);
    ix1 = std::min(ix1, c.cx + c.cw), iy1 = std::min(iy1, c.cy + c.ch);
  }
  return {ix0, iy0, std::max(0, ix1 - ix0), std::max(0, iy1 - iy0)};
}

// The cache texture, in the target's own format (another would blend
// differently), filled with the first k draws. False when none can be made.
bool Renderer::buildCache(size_t k) {
  if (!cache_) {
    Uint32 fmt = surface_ ? surface_->format->format : static_cast<Uint32>(SDL_PIXELFORMAT_UNKNOWN);
    if (!surface_ && window_)
      if (SDL_Surface* ws = SDL_GetWindowSurface(window_)) fmt = ws->format->format;
    cache_ = fmt != SDL_PIXELFORMAT_UNKNOWN ? SDL_CreateTexture(r_, fmt, SDL_TEXTUREACCESS_TARGET, w_, h_) : nullptr;
    Uint32 got = 0;
    if (cache_ && (SDL_QueryTexture(cache_, &got, nullptr, nullptr, nullptr) != 0 || got != fmt)) {
      SDL_DestroyTexture(cache_);
      cache_ = nullptr;
    }
    if (!cache_) return false;
    SDL_SetTextureBlendMode(cache_, SDL_BLENDMODE_NONE);
  }
  SDL_SetRenderTarget(r_, cache_);
  SDL_RenderSetClipRect(r_, nullptr);
  SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
  SDL_RenderClear(r_);
  curClipValid_ = false;
  const size_t c = lastCover(0, k);
  replay(c < k ? c : 0, k);
  SDL_SetRenderTarget(r_, nullptr);
  curClipValid_ = false;
  cached_ = k;
  return true;
}

void Renderer::drawWhole(size_t cover) {
  SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
  SDL_RenderClear(r_);
  replay(cover < cmds_.size() ? cover : 0, cmds_.size());
}

void Renderer::listScene() {
  for (auto* root : GameObject::roots()) runLayout(root);
  cmds_.clear();
  recording_ = true;
  for (auto* root : GameObject::roots())
    if (root->getComponent<Canvas>()) drawObject(*this, root);
  recording_ = false;
  clips_.clear();
  listed_ = true;
  // Letterbox bars stay black: the canvas area is the only thing drawn.
}

void Renderer::drawScene() {
  listScene();
  drawListed(false);
}

void Renderer::drawListed(bool overlay) {
  if (!listed_) cmds_.clear();
  listed_ = false;
  const size_t n = cmds_.size(), m = last_.size();
  curClipValid_ = false;
  drew_ = false;
  presentAll_ = false;
  present_.clear();
  cachedUsed_ = 0;
  // The runs at the bottom and at the top that are the same as in the last
  // frame: same draws of textures whose pixels did not change since.
  size_t k = 0;
  while (k < n && k < m && cmds_[k] == last_[k] && !isTouched(cmds_[k].tex)) ++k;
  size_t top = 0;
  while (top < n - k && top < m - k && cmds_[n - 1 - top] == last_[m - 1 - top] && !isTouched(cmds_[n - 1 - top].tex)) ++top;
  // Something was drawn over the last frame, or the target lost it: all anew.
  const bool whole = !targetValid_ || overlay || overlayLast_;
  auto finish = [&] {
    SDL_RenderSetClipRect(r_, nullptr);
    curClipValid_ = false;
    if (presentAll_) present_.assign(1, PixelBox{0, 0, w_, h_});
    last_.swap(cmds_);
    cmds_.clear();
    touched_.clear();
    overlayLast_ = overlay;
    if (drew_) targetValid_ = !overlay;
  };
  if (skipUnchanged_ && !whole && k == n && n == m) {
    finish();  // no draw differs: the target shows this frame already
    return;
  }
  drew_ = true;
  const size_t cover = lastCover(0, n);
  if (!keepStatic_) {
    drawWhole(cover);
    presentAll_ = true;
    finish();
    return;
  }
  // What changed: the draws between the two runs, in this frame and in the last.
  std::vector<PixelBox> changed;
  for (size_t i = k; i < n - top; ++i) changed.push_back(bounds(cmds_[i]));
  for (size_t i = k; i < m - top; ++i) changed.push_back(bounds(last_[i]));
  if (k < cached_) cached_ = 0;  // something the cache holds changed
  stableScenes_ = k == lastPrefix_ ? stableScenes_ + 1 : 0;
  lastPrefix_ = k;
  // Cache a run once it held for a scene (not while everything moves), and take
  // a longer one only when it has held for a while.
  const bool build = k > 0 && stableScenes_ >= 1 && (cached_ == 0 || (k > cached_ && stableScenes_ >= 10));
  if (build && !buildCache(k)) {
    log::debug("renderer: no cache texture in the target's format; drawing whole frames");
    keepStatic_ = false;
    drawWhole(cover);
    presentAll_ = true;
    finish();
    return;
  }
  const bool useCache = cached_ > 0 && !(cover < n && cover >= cached_);
  if (!useCache) {
    drawWhole(cover);
  } else if (whole) {
    SDL_RenderCopy(r_, cache_, nullptr, nullptr);
    replay(cached_, n);
  } else {
    // Outside the changed boxes the target already shows this frame. Inside
    // them it is put back from the cache and every later draw reaching into
    // them is drawn again; a draw drawn again is drawn whole, so the region
    // grows by it until no further draw reaches in (1:1 copies and whole
    // draws: exact).
    std::vector<PixelBox> region;
    for (const PixelBox& b : changed)
      if (!b.empty()) region.push_back(b);
    std::vector<char> again(n - cached_, 0);
    for (bool grew = !region.empty(); grew;) {
      grew = false;
      for (size_t i = cached_; i < n; ++i) {
        if (again[i - cached_]) continue;
        PixelBox b = bounds(cmds_[i]);
        if (b.empty() || std::none_of(region.begin(), region.end(), [&](const PixelBox& r) { return overlaps(r, b); })) continue;
        again[i - cached_] = 1;
        region.push_back(b);
        grew = true;
      }
    }
    // A box inside another is put back with it (the region stays the same).
    auto inside = [](const PixelBox& a, const PixelBox& b) {
      return a.x >= b.x && a.y >= b.y && a.x + a.w <= b.x + b.w && a.y + a.h <= b.y + b.h;
    };
    for (size_t i = 0; i < region.size(); ++i) {
      const PixelBox& b = region[i];
      bool covered = false;
      for (size_t j = 0; j < region.size() && !covered; ++j)
        covered = j != i && inside(b, region[j]) && (!inside(region[j], b) || j < i);
      if (covered) continue;
      SDL_Rect rc{b.x, b.y, b.w, b.h};
      SDL_RenderCopy(r_, cache_, &rc, &rc);
    }
    replay(cached_, n, &again);
  }
  cachedUsed_ = useCache ? cached_ : 0;
  presentAll_ = whole;
  if (!whole) present_ = mergeBoxes(std::move(changed), 8);
  finish();
}

void Renderer::present() {
  if (!drew_) return;
  if (window_ && software_ && !presentAll_) {
    if (present_.empty()) return;  // drawn, but nothing on the target changed
    // The software renderer draws straight into the window's surface: hand
    // the window only what changed instead of copying all of it.
    SDL_RenderFlush(r_);
    std::vector<SDL_Rect> rects;
    for (const PixelBox& b : present_) rects.push_back({b.x, b.y, b.w, b.h});
    if (SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size())) == 0) return;
  }
  SDL_RenderPresent(r_);
}

float Renderer::pixelsPerUnit() const { return view::camera().scale; }

// Reads the renderer's current target, so call it after drawing and before present(), which may
// leave the back buffer undefined.
bool Renderer::savePng(const std::string& file) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return false;
  bool ok = SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0;
  if (ok) ok = IMG_SavePNG(s, file.c_str()) == 0;
  SDL_FreeSurface(s);
  if (!ok) log::error("Screenshot " + file + " failed: " + SDL_GetError());
  return ok;
}

namespace {
SDL_FPoint toSdl(Vec2 world, int h) {
  Vec2 s = view::camera().worldToScreen(world);
  // Camera screen coordinates have y up, SDL has y down: at height 600, y 100 becomes 500.
  return {s.x, float(h) - s.y};
}
SDL_Color toColor(Color c) {
  // Clamped, then rounded to nearest: 0.5 gives 127.5 + 0.5 = 128.
  auto u = [](float v) { return Uint8(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
  return {u(c.r), u(c.g), u(c.b), u(c.a)};
}
}  // namespace

void Renderer::fillQuad(const Vec2 world[4], Color c) {
  // So faint a colour would round to alpha 0 anyway, so it is not even recorded.
  if (c.a <= 0.001f) return;
  SDL_Color col = toColor(c);
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = {toSdl(world[i], h_), col, {0, 0}};
  // During drawScene() the quad is only listed; at other times it is drawn at once. Either way
  // draws_ goes up, also for a listed draw that a cover later hides.
  if (recording_) {
    Cmd k;
    for (int i = 0; i < 4; ++i) k.vx[i] = v[i].position.x, k.vy[i] = v[i].position.y;
    k.rgba = Uint32(col.r) << 24 | Uint32(col.g) << 16 | Uint32(col.b) << 8 | col.a;
    record(k);
    ++draws_;
    return;
  }
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(r_, nullptr, v, 4, idx, 6);
  ++draws_;
}

namespace {
// Where a quad lands on the target: SDL's destination rectangle before
// rotation, the angle about its centre (degrees, clockwise on screen) and
// whether it is mirrored. False when it is too small to draw.
bool placeQuad(const Vec2 world[4], int targetH, SDL_FRect& dst, double& angle, int& flip) {
  // Our quads are rectangles under rotation and scale: drawn with RenderCopyEx,
  // which both the window and the software renderer do exactly.
  SDL_FPoint p0 = toSdl(world[0], targetH), p1 = toSdl(world[1], targetH), p3 = toSdl(world[3], targetH);
  float wx = p3.x - p0.x, wy = p3.y - p0.y;  // along the width (screen, y down)
  float hx = p0.x - p1.x, hy = p0.y - p1.y;  // along the height, top to bottom
  float w = std::sqrt(wx * wx + wy * wy), h = std::sqrt(hx * hx + hy * hy);
  if (w < 0.01f || h < 0.01f) return false;
  SDL_FPoint centre{p1.x + (wx + hx) * 0.5f, p1.y + (wy + hy) * 0.5f};
  angle = std::atan2(wy, wx) * 180.0 / 3.14159265358979;
  dst = {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
  // A negative scale mirrors the quad: the width axis then points the other way round.
  flip = wx * hy - wy * hx < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
  return true;
}
}  // namespace

void Renderer::emitTexture(SDL_Texture* t, const SDL_FRect& dst, double angle, int flip, Color c) {
  SDL_Color col = toColor(c);
  if (recording_) {
    Cmd k;
    k.tex = t;
    k.x = dst.x, k.y = dst.y, k.w = dst.w, k.h = dst.h;
    k.angle = angle;
    k.flip = flip;
    k.rgba = Uint32(col.r) << 24 | Uint32(col.g) << 16 | Uint32(col.b) << 8 | col.a;
    record(k);
  } else {
    copyTexture(t, dst, angle, flip, col);
  }
  ++draws_;
}

void Renderer::drawTexture(SDL_Texture* t, const Vec2 world[4], Color c) {
  if (!t || c.a <= 0.001f) return;
  SDL_FRect dst;
  double angle = 0;
  int flip = 0;
  if (placeQuad(world, h_, dst, angle, flip)) emitTexture(t, dst, angle, flip, c);
}

void Renderer::drawTexture(const TexturePart& p, const Vec2 world[4], Color c) {
  if (!p.tex || c.a <= 0.001f || p.fullW <= 0 || p.fullH <= 0) return;
  if (p.x == 0 && p.y == 0 && p.w == p.fullW && p.h == p.fullH) {
    drawTexture(p.tex, world, c);
    return;
  }
  SDL_FRect dst;
  double angle = 0;
  int flip = 0;
  if (!placeQuad(world, h_, dst, angle, flip)) return;
  // The part's offset from the picture's top-left; mirrored, from its bottom.
  const float ox = float(p.x), oy = float(flip ? p.fullH - p.y - p.h : p.y);
  SDL_FRect sub;
  if (std::fabs(angle) < 0.01) {
    // The renderers take whole pixels of the destination (cut towards zero):
    // the part goes where those whole pixels put it in the whole picture, so
    // a picture drawn 1:1 lands on exactly the same pixels, and a scaled one
    // keeps its edges where they were.
    const int X = int(dst.x), Y = int(dst.y), W = int(dst.w), H = int(dst.h);
    auto at = [](float from, int size, int full) { return int(std::lround(double(from) * size / full)); };
    const int x0 = X + at(ox, W, p.fullW), x1 = X + at(ox + float(p.w), W, p.fullW);
    const int y0 = Y + at(oy, H, p.fullH), y1 = Y + at(oy + float(p.h), H, p.fullH);
    sub = {float(x0), float(y0), float(x1 - x0), float(y1 - y0)};
  } else {
    // Turned: the part's centre, turned with the picture about the picture's centre.
    const float sx = dst.w / float(p.fullW), sy = dst.h / float(p.fullH);
    const float dx = (ox + p.w * 0.5f) * sx - dst.w * 0.5f, dy = (oy + p.h * 0.5f) * sy - dst.h * 0.5f;
    const double a = angle * 3.14159265358979 / 180.0;
    const float cx = dst.x + dst.w * 0.5f + float(dx * std::cos(a) - dy * std::sin(a));
    const float cy = dst.y + dst.h * 0.5f + float(dx * std::sin(a) + dy * std::cos(a));
    sub = {cx - p.w * sx * 0.5f, cy - p.h * sy * 0.5f, p.w * sx, p.h * sy};
  }
  if (sub.w < 0.5f || sub.h < 0.5f) return;
  emitTexture(p.tex, sub, angle, flip, c);
}

namespace {
// The box of the pixels of a 32-bit surface that are not fully transparent;
// empty when there are none. A surface without alpha draws all of itself.
SDL_Rect drawnBox(SDL_Surface* s) {
  const Uint32 a = s->format->Amask;
  if (!a || s->format->BytesPerPixel != 4) return {0, 0, s->w, s->h};
  if (SDL_LockSurface(s) != 0) return {0, 0, s->w, s->h};
  int x0 = s->w, x1 = -1, y0 = -1, y1 = -1;
  for (int y = 0; y < s->h; ++y) {
    const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + size_t(y) * s->pitch);
    int first = 0;
    while (first < s->w && !(row[first] & a)) ++first;
    if (first == s->w) continue;
    int last = s->w - 1;
    while (!(row[last] & a)) --last;
    if (y0 < 0) y0 = y;
    y1 = y;
    x0 = std::min(x0, first);
    x1 = std::max(x1, last);
  }
  SDL_UnlockSurface(s);
  if (y0 < 0) return {0, 0, 0, 0};
  // A transparent pixel of margin kept on each side: a scaled draw filters
  // the edge against it as it did against the whole picture.
  x0 = std::max(x0 - 1, 0), y0 = std::max(y0 - 1, 0);
  x1 = std::min(x1 + 1, s->w - 1), y1 = std::min(y1 + 1, s->h - 1);
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}
}  // namespace

Sprite::Raster Renderer::makeRaster(SDL_Surface* src, int w, int h) {
  Sprite::Raster r{w, h, nullptr, frame_};
  r.picW = src->w, r.picH = src->h;
  const SDL_Rect box = drawnBox(src);
  r.x = box.x, r.y = box.y, r.bw = box.w, r.bh = box.h;
  if (box.w <= 0 || box.h <= 0) return r;  // draws nothing (a hotspot): no texture at all
  // On the software path a streaming texture costs nothing more and can be read
  // back for a faded draw (fadedCopy).
  SDL_Texture* t = SDL_CreateTexture(r_, texFormat_, software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, box.w, box.h);
  if (!t) return r;
  Uint32 amask = 0xFF000000u;
  int bpp = 0;
  Uint32 rm = 0, gm = 0, bm = 0;
  SDL_PixelFormatEnumToMasks(texFormat_, &bpp, &rm, &gm, &bm, &amask);
  // Converted and uploaded a band of rows at a time: a full-screen picture needs no
  // second full-size copy beside its raster and its texture while it is made.
  const int band = std::max(1, std::min(box.h, (256 << 10) / (box.w * 4)));
  std::vector<Uint32> px(size_t(box.w) * band);
  const bool locked = SDL_LockSurface(src) == 0;
  bool ok = locked, opaque = true;
  const Uint8* base = static_cast<const Uint8*>(src->pixels) + size_t(box.x) * src->format->BytesPerPixel;
  for (int y = 0; ok && y < box.h; y += band) {
    const int rows = std::min(band, box.h - y);
    const Uint8* from = base + size_t(box.y + y) * src->pitch;
    SDL_Rect part{0, y, box.w, rows};
    ok = SDL_ConvertPixels(box.w, rows, src->format->format, from, src->pitch, texFormat_, px.data(), box.w * 4) == 0 &&
         SDL_UpdateTexture(t, &part, px.data(), box.w * 4) == 0;
    if (ok && amask && opaque)
      opaque = std::all_of(px.begin(), px.begin() + size_t(box.w) * rows, [amask](Uint32 v) { return (v & amask) == amask; });
  }
  if (locked) SDL_UnlockSurface(src);
  if (!ok) {
    SDL_DestroyTexture(t);
    return r;
  }
  touched(t, opaque);
  r.tex = t;
  return r;
}

TexturePart Renderer::spriteTexture(Sprite& s, int pxW, int pxH) {
  pxW = std::clamp(pxW, 1, 4096);
  pxH = std::clamp(pxH, 1, 4096);
  auto part = [](const Sprite::Raster& r) { return TexturePart{r.tex, r.x, r.y, r.boxW(), r.boxH(), r.pictureW(), r.pictureH()}; };
  if (!res::loadPixels(s)) return {};
  if (!s.svg) {
    if (s.rasters.empty()) {
      Sprite::Raster r = makeRaster(s.surface, s.width, s.height);
      s.addRaster(r);
      res::trimRasters(res::kRasterBudget, frame_);
    }
    s.rasters[0].lastUse = frame_;
    return part(s.rasters[0]);
  }
  // An SVG is rasterised at the size it is drawn; a raster up to 1.5x larger is reused.
  for (auto& r : s.rasters)
    if (r.w >= pxW && r.h >= pxH && r.w <= pxW * 3 / 2 + 2 && r.h <= pxH * 3 / 2 + 2) {
      r.lastUse = frame_;
      return part(r);
    }
  SDL_Surface* surf = res::rasterSvg(s.bytes, pxW, pxH);
  if (!surf) return {};
  Sprite::Raster r = makeRaster(surf, pxW, pxH);
  SDL_FreeSurface(surf);
  if (s.rasters.size() >= kMaxRastersPerSprite) {
    // Of the sprite's own sizes the least recently drawn goes, unless it was drawn
    // this frame (a recorded draw still uses it): then the cap waits a frame.
    auto lru = std::min_element(s.rasters.begin(), s.rasters.end(), [](auto& a, auto& b) { return a.lastUse < b.lastUse; });
    if (lru->lastUse < frame_) s.dropRaster(size_t(lru - s.rasters.begin()));
  }
  s.addRaster(r);
  res::trimRasters(res::kRasterBudget, frame_);
  return part(r);
}

void Renderer::applyClip() {
  if (recording_) return;  // each recorded draw carries its clip
  if (clips_.empty()) {
    SDL_RenderSetClipRect(r_, nullptr);
    return;
  }
  const Rect& c = clips_.back();
  SDL_Rect rc{int(std::floor(c.x)), int(std::floor(c.y)), std::max(0, int(std::ceil(c.w))), std::max(0, int(std::ceil(c.h)))};
  if (rc.w == 0 || rc.h == 0) rc = {0, 0, 1, 1};  // nothing visible; SDL treats empty as "no clip"
  SDL_RenderSetClipRect(r_, &rc);
}

// Each call needs a matching popClip(). The stack holds rectangles already cut by their parents,
// so only the top one has to be applied: a parent spanning 0 to 100 and a child spanning 80 to 150
// leave 80 to 100.
void Renderer::pushClip(const Rect& world) {
  Vec2 a = view::camera().worldToScreen(world.min());
  Vec2 b = view::camera().worldToScreen(world.max());
  Rect s{a.x, float(h_) - b.y, b.x - a.x, b.y - a.y};
  if (!clips_.empty()) {
    const Rect& p = clips_.back();
    float x0 = std::max(s.x, p.x), y0 = std::max(s.y, p.y);
    float x1 = std::min(s.x + s.w, p.x + p.w), y1 = std::min(s.y + s.h, p.y + p.h);
    s = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
  }
  clips_.push_back(s);
  applyClip();
}

void Renderer::popClip() {
  if (!clips_.empty()) clips_.pop_back();
  applyClip();
}


// ---------------------------------------------------------------- graphics

void Image::draw(Renderer& r) {
  RectTransform* rt = rectTransform();
  Vec2 q[4];
  rt->worldCorners(q);
  const SpritePtr& sp = overrideSprite();
  if (!sp) {
    r.fillQuad(q, color_);
    return;
  }
  if (color_.a <= 0.001f) return;  // invisible: not worth rasterising
  if (preserveAspect_ && sp->width > 0 && sp->height > 0) {
    Rect lr = rt->rect();
    float ar = float(sp->width) / float(sp->height);
    float w = lr.w, h = lr.h;
    if (w / std::max(h, 1e-6f) > ar) w = h * ar;
    else h = w / ar;
    Vec2 c = lr.center();
    Affine m = rt->localToWorld();
    q[0] = m.apply({c.x - w / 2, c.y - h / 2});
    q[1] = m.apply({c.x - w / 2, c.y + h / 2});
    q[2] = m.apply({c.x + w / 2, c.y + h / 2});
    q[3] = m.apply({c.x + w / 2, c.y - h / 2});
  }
  float ppu = r.pixelsPerUnit();
  float pw = (q[3] - q[0]).length() * ppu, ph = (q[1] - q[0]).length() * ppu;
  if (pw < 0.5f || ph < 0.5f) return;
  r.drawTexture(r.spriteTexture(*sp, int(std::ceil(pw)), int(std::ceil(ph))), q, color_);
}

void RawImage::draw(Renderer& r) {
  // A texture set on the material takes precedence over the plain one.
  TexturePtr t = material_.texture("_RendTex");
  if (!t) t = texture_;
  Vec2 q[4];
  rectTransform()->worldCorners(q);
  if (!t) {
    r.fillQuad(q, color_);
    return;
  }
  // gpu() uploads pending pixel changes before the draw is recorded.
  r.drawTexture(t->gpu(r), q, color_);
}

// The last rendered text image, with the inputs it was made from as key and its offset and size in
// surface pixels. It owns the texture.
struct Text::Cache {
  std::string key;
  SDL_Texture* tex = nullptr;
  int x = 0, y = 0, w = 0, h = 0;
  ~Cache() { if (tex) SDL_DestroyTexture(tex); }
};

Text::Text() { raycastTarget_ = false; }
// Defined here because Cache has to be a complete type where cache_ is deleted.
Text::~Text() = default;

void Text::draw(Renderer& r) {
  if (text_.empty() || color_.a <= 0.001f) return;
  RectTransform* rt = rectTransform();
  Rect lr = rt->rect();
  float ppu = r.pixelsPerUnit();
  Vec2 ws = rt->localToWorld().apply({1, 0}) - rt->localToWorld().apply({0, 0});
  float scale = ppu * std::max(ws.length(), 1e-4f);
  textr::Params p;
  p.text = text_;
  p.rich = richText_;
  p.fontPx = float(fontSize_) * scale;
  p.scale = scale;
  p.boxW = lr.w * scale;
  p.boxH = lr.h * scale;
  p.align = textr::Align(int(alignment_));
  p.wrap = wrap_ && !keepEnd_;
  p.lineSpacing = lineSpacing_;
  p.color = {color_.r, color_.g, color_.b, 1};
  p.boldAll = bold_;
  p.visibleChars = visibleCharacters_;
  char kb[192];
  std::snprintf(kb, sizeof kb, "|%.2f|%.1f|%.1f|%d|%d|%d|%.2f|%.3f,%.3f,%.3f|%d|%d|%d", p.fontPx, p.boxW, p.boxH, int(alignment_), wrap_,
                richText_, lineSpacing_, color_.r, color_.g, color_.b, bold_, visibleCharacters_, keepEnd_);
  std::string key = text_ + kb;
  if (!cache_ || cache_->key != key) {
    if (!cache_) cache_ = std::make_unique<Cache>();
    if (cache_->tex) { SDL_DestroyTexture(cache_->tex); cache_->tex = nullptr; }
    cache_->key = key;
    textr::Raster ras = textr::render(p);
    if (ras.surface) {
      cache_->tex = SDL_CreateTextureFromSurface(r.sdl(), ras.surface);
      r.touched(cache_->tex);
      cache_->w = ras.surface->w;
      cache_->h = ras.surface->h;
      cache_->x = ras.x;
      cache_->y = ras.y;
      SDL_FreeSurface(ras.surface);
    }
  }
  if (!cache_->tex) return;
  // Surface pixels -> local units, measured from the box's top-left corner.
  int sx = cache_->x;
  // Wider than its box: the end of the line is what the player typed last.
  if (keepEnd_ && float(cache_->w) > p.boxW) sx = int(std::floor(p.boxW)) - cache_->w;
  float x0 = lr.x + sx / scale, y1 = lr.y + lr.h - cache_->y / scale;
  float x1 = x0 + cache_->w / scale, y0 = y1 - cache_->h / scale;
  Affine m = rt->localToWorld();
  Vec2 q[4] = {m.apply({x0, y0}), m.apply({x0, y1}), m.apply({x1, y1}), m.apply({x1, y0})};
  if (!keepEnd_) {
    r.drawTexture(cache_->tex, q, {1, 1, 1, color_.a});
    return;
  }
  // Cut at the box's left and right edges; glyphs taller than the box keep their tops and tails.
  Vec2 a = m.apply({lr.x, std::min(lr.y, y0)}), b = m.apply({lr.x + lr.w, std::max(lr.y + lr.h, y1)});
  r.pushClip({std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)});
  r.drawTexture(cache_->tex, q, {1, 1, 1, color_.a});
  r.popClip();
}

// ---------------------------------------------------------------- textures

Texture::Texture(int w, int h) : w_(std::max(1, w)), h_(std::max(1, h)), px_(size_t(w_) * h_, 0) {}
Texture::~Texture() {
  if (tex_) SDL_DestroyTexture(tex_);
}

void Texture::upload() {
  ++uploads;
  dirty_ = true;
  dirtyAll_ = true;
}

// Marks part of the pixels as changed; gpu() copies them at the next draw. The dirty area is one
// box around the rectangles so far: 2 x 2 at (0, 0) and 2 x 2 at (8, 8) make 0 to 10 both ways. If
// everything is dirty already there is nothing to widen. A rectangle wholly outside the texture is
// ignored.
void Texture::uploadRect(int x, int y, int w, int h) {
  int x0 = std::clamp(x, 0, w_), y0 = std::clamp(y, 0, h_);
  int x1 = std::clamp(x + w, 0, w_), y1 = std::clamp(y + h, 0, h_);
  if (x1 <= x0 || y1 <= y0) return;
  ++uploads;
  if (!dirty_) {
    dx0_ = x0; dy0_ = y0; dx1_ = x1; dy1_ = y1;
  } else if (!dirtyAll_) {
    dx0_ = std::min(dx0_, x0); dy0_ = std::min(dy0_, y0);
    dx1_ = std::max(dx1_, x1); dy1_ = std::max(dy1_, y1);
  }
  dirty_ = true;
}

SDL_Texture* Texture::gpu(Renderer& r) {
  if (!tex_) {
    // Our texels are RGBA in memory; a target of the other channel order gets them swapped on upload.
    swapRB_ = r.textureFormat() == SDL_PIXELFORMAT_ARGB8888;
    tex_ = SDL_CreateTexture(r.sdl(), swapRB_ ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, w_, h_);
    SDL_SetTextureBlendMode(tex_, SDL_BLENDMODE_BLEND);
    dirty_ = dirtyAll_ = true;
  }
  if (!tex_ || !dirty_) return tex_;
  r.touched(tex_);
  int x0 = 0, y0 = 0, x1 = w_, y1 = h_;
  if (!dirtyAll_) { x0 = dx0_; y0 = dy0_; x1 = dx1_; y1 = dy1_; }
  // Device rows run top-down, ours bottom-up.
  SDL_Rect rc{x0, h_ - y1, x1 - x0, y1 - y0};
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(tex_, &rc, &pixels, &pitch) == 0) {
    for (int row = 0; row < rc.h; ++row) {
      int ty = y1 - 1 - row;
      const uint32_t* from = px_.data() + size_t(ty) * w_;
      uint32_t* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + size_t(row) * pitch);
      if (swapRB_)
        for (int x = x0; x < x1; ++x) {
          const uint32_t v = from[x];
          to[x - x0] = (v & 0xFF00FF00u) | (v >> 16 & 0xFFu) | (v & 0xFFu) << 16;
        }
      else
        std::copy(from + x0, from + x1, to);
    }
    SDL_UnlockTexture(tex_);
    uploadedTexels += uint64_t(rc.w) * rc.h;
  }
  dirty_ = dirtyAll_ = false;
  return tex_;
}

}  // namespace eng
