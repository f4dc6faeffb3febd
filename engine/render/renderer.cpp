#include "engine/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/assets/resources.h"
#include "engine/render/text_raster.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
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
  if (r_) SDL_DestroyRenderer(r_);
  if (surface_) SDL_FreeSurface(surface_);
}

bool isSoftwareGl(const std::string& glRenderer) {
  std::string s;
  for (char c : glRenderer) s += char(std::tolower(static_cast<unsigned char>(c)));
  for (const char* name : {"llvmpipe", "softpipe", "swrast"})
    if (s.find(name) != std::string::npos) return true;
  return false;
}

RenderPath choosePath(RenderPath wanted, const std::string& glRenderer) {
  if (wanted != RenderPath::Auto) return wanted;
  return isSoftwareGl(glRenderer) ? RenderPath::Software : RenderPath::Accelerated;
}

namespace {
// The GL_RENDERER string of the current context, or "" when the renderer is not GL.
std::string glRendererOf(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(r, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0) return {};
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned kGlRenderer = 0x1F01;
  const unsigned char* s = getString ? getString(kGlRenderer) : nullptr;
  return s ? reinterpret_cast<const char*>(s) : "";
}

SDL_Renderer* createSoftware(SDL_Window* win) {
  // Without this SDL presents the window surface through a GL texture, which on a
  // software GL driver costs as much as drawing: blit straight to the window instead.
  // Read when the window's surface is first made, so it must be set before.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
}

// Why GL can only be a CPU rasteriser here, found without making a GL context
// (which alone maps the driver and tens of megabytes with it); empty when a GPU
// may be there and GL has to be asked.
std::string noGpuReason() {
  const char* sw = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  if (sw && *sw && std::strcmp(sw, "0") != 0) return "LIBGL_ALWAYS_SOFTWARE is set";
#ifdef __linux__
  const char* video = SDL_GetCurrentVideoDriver();
  if (video && (std::strcmp(video, "x11") == 0 || std::strcmp(video, "wayland") == 0)) {
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator("/dev/dri", ec)) {
      std::string n = e.path().filename().string();
      if (n.rfind("card", 0) == 0 || n.rfind("renderD", 0) == 0) return {};
    }
    return "no GPU device under /dev/dri";
  }
#endif
  return {};
}
}  // namespace

bool Renderer::initWindow(SDL_Window* win, bool vsync, RenderPath path) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  std::string why;
  if (path == RenderPath::Auto) why = noGpuReason();
  if (path == RenderPath::Software) {
    why = "forced";
  } else if (!why.empty()) {
    // Software for certain: GL is not asked.
  } else {
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    r_ = SDL_CreateRenderer(win, -1, flags);
    if (r_) {
      std::string gl = glRendererOf(r_);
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
  refreshSize();
  keepStatic_ = software_;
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
  refreshSize();
  return true;
}

void Renderer::refreshSize() {
  dropCache();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r_, &w, &h);
  w_ = w;
  h_ = h;
  view::setDrawableSize(w, h);
}

void Renderer::beginFrame() {
  ++frame_;
  draws_ = 0;
  clips_.clear();
  SDL_RenderSetClipRect(r_, nullptr);
  if (keepStatic_) return;  // the scene starts from the cache or clears itself
  SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
  SDL_RenderClear(r_);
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
  if (keepStatic_) touched_.push_back(t);
}

namespace {
bool opaqueSurface(SDL_Surface* s) {
  const Uint32 a = s->format->Amask;
  if (!a) return true;
  if (s->format->BytesPerPixel != 4 || SDL_LockSurface(s) != 0) return false;
  bool opaque = true;
  for (int y = 0; y < s->h && opaque; ++y) {
    const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + size_t(y) * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] & a) != a) { opaque = false; break; }
  }
  SDL_UnlockSurface(s);
  return opaque;
}
}  // namespace

size_t Renderer::lastCover(size_t from, size_t to) const {
  const float W = float(w_), H = float(h_);
  for (size_t i = to; i-- > from;) {
    const Cmd& c = cmds_[i];
    if (!c.tex || c.clipped || (c.rgba & 0xFF) != 0xFF || c.flip != SDL_FLIP_NONE || std::fabs(c.angle) >= 0.01) continue;
    if (!(c.x <= 0 && c.y <= 0)) continue;
    // Whole pixels cover as given; otherwise allow the renderer a pixel of rounding.
    bool whole = c.x == std::floor(c.x) && c.y == std::floor(c.y) && c.w == std::floor(c.w) && c.h == std::floor(c.h);
    float m = whole ? 0.f : 1.f;
    if (c.x + c.w < W + m || c.y + c.h < H + m) continue;
    if (opaque_.count(c.tex)) return i;
  }
  return to;
}

void Renderer::dropCache() {
  if (cache_) SDL_DestroyTexture(cache_);
  cache_ = nullptr;
  cached_ = 0;
  screenFromCache_ = false;
  last_.clear();
  lastPrefix_ = 0;
  stableScenes_ = 0;
}

void Renderer::record(const Cmd& c) {
  Cmd k = c;
  if (!clips_.empty()) {
    const Rect& cr = clips_.back();
    k.clipped = true;
    k.cx = int(std::floor(cr.x));
    k.cy = int(std::floor(cr.y));
    k.cw = std::max(0, int(std::ceil(cr.w)));
    k.ch = std::max(0, int(std::ceil(cr.h)));
    if (k.cw == 0 || k.ch == 0) k.cx = 0, k.cy = 0, k.cw = 1, k.ch = 1;  // as applyClip
  }
  cmds_.push_back(k);
}

void Renderer::replay(size_t from, size_t to) {
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  for (size_t i = from; i < to; ++i) {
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
      SDL_SetTextureColorMod(c.tex, col.r, col.g, col.b);
      SDL_SetTextureAlphaMod(c.tex, col.a);
      SDL_SetTextureBlendMode(c.tex, SDL_BLENDMODE_BLEND);
      SDL_FRect dst{c.x, c.y, c.w, c.h};
      if (std::fabs(c.angle) < 0.01 && c.flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(r_, c.tex, nullptr, &dst);
      else
        SDL_RenderCopyExF(r_, c.tex, nullptr, &dst, c.angle, nullptr, SDL_RendererFlip(c.flip));
    } else {
      SDL_Vertex v[4];
      for (int j = 0; j < 4; ++j) v[j] = {{c.vx[j], c.vy[j]}, col, {0, 0}};
      SDL_RenderGeometry(r_, nullptr, v, 4, idx, 6);
    }
  }
}

Renderer::Box Renderer::bounds(const Cmd& c) const {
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
  return {ix0, iy0, std::max(0, ix1 - ix0), std::max(0, iy1 - iy0)};
}

void Renderer::flushScene() {
  const size_t n = cmds_.size();
  curClipValid_ = false;
  // What lies under a draw that covers the whole target with opaque pixels is
  // not drawn at all.
  const size_t cover = lastCover(0, n);
  if (!keepStatic_) {
    replay(cover < n ? cover : 0, n);  // onto the target beginFrame() cleared
    SDL_RenderSetClipRect(r_, nullptr);
    cachedUsed_ = 0;
    cmds_.clear();
    return;
  }
  // The run from the bottom that is the same as in the last scene: same draws
  // of textures whose pixels did not change since.
  auto isTouched = [&](SDL_Texture* t) { return t && std::find(touched_.begin(), touched_.end(), t) != touched_.end(); };
  size_t k = 0;
  while (k < n && k < last_.size() && cmds_[k] == last_[k] && !isTouched(cmds_[k].tex)) ++k;
  if (k < cached_) cached_ = 0;  // something the cache holds changed
  stableScenes_ = k == lastPrefix_ ? stableScenes_ + 1 : 0;
  lastPrefix_ = k;
  // Cache a run once it held for a scene (not while everything moves), and take
  // a longer one only when it has held for a while.
  bool build = k > 0 && stableScenes_ >= 1 && (cached_ == 0 || (k > cached_ && stableScenes_ >= 10));
  if (build && !cache_) {
    Uint32 fmt = surface_ ? surface_->format->format : static_cast<Uint32>(SDL_PIXELFORMAT_UNKNOWN);
    if (!surface_ && window_)
      if (SDL_Surface* ws = SDL_GetWindowSurface(window_)) fmt = ws->format->format;
    cache_ = fmt != SDL_PIXELFORMAT_UNKNOWN ? SDL_CreateTexture(r_, fmt, SDL_TEXTUREACCESS_TARGET, w_, h_) : nullptr;
    Uint32 got = 0;
    if (cache_ && (SDL_QueryTexture(cache_, &got, nullptr, nullptr, nullptr) != 0 || got != fmt)) {
      SDL_DestroyTexture(cache_);  // another format would blend differently: draw whole frames
      cache_ = nullptr;
    }
    if (!cache_) {
      log::debug("renderer: no cache texture in the target's format; drawing whole frames");
      keepStatic_ = false;
      SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
      SDL_RenderClear(r_);
      replay(0, n);
      SDL_RenderSetClipRect(r_, nullptr);
      cmds_.clear();
      return;
    }
    SDL_SetTextureBlendMode(cache_, SDL_BLENDMODE_NONE);
  }
  if (build) {
    SDL_SetRenderTarget(r_, cache_);
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    SDL_RenderClear(r_);
    curClipValid_ = false;
    const size_t c = lastCover(0, k);
    replay(c < k ? c : 0, k);
    SDL_SetRenderTarget(r_, nullptr);
    cached_ = k;
  }
  SDL_RenderSetClipRect(r_, nullptr);
  curClipValid_ = false;
  size_t from = cached_;
  const bool useCache = cached_ > 0 && !(cover < n && cover >= cached_);
  if (useCache) {
    dyn_.clear();
    for (size_t i = cached_; i < n; ++i) dyn_.push_back(bounds(cmds_[i]));
    if (screenFromCache_ && !build) {
      // The target is the cache plus the last scene's later draws: putting the
      // cache back under those and under this scene's later draws is enough
      // (1:1 copies, exact), the rest of the target is the cache already.
      for (const auto* rects : {&lastDyn_, &dyn_})
        for (const Box& b : *rects) {
          SDL_Rect rc{b.x, b.y, b.w, b.h};
          if (rc.w > 0 && rc.h > 0) SDL_RenderCopy(r_, cache_, &rc, &rc);
        }
    } else {
      SDL_RenderCopy(r_, cache_, nullptr, nullptr);
    }
    lastDyn_.swap(dyn_);
  } else {
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    SDL_RenderClear(r_);
    from = cover < n ? cover : 0;
  }
  replay(from, n);
  SDL_RenderSetClipRect(r_, nullptr);
  screenFromCache_ = useCache;
  cachedUsed_ = useCache ? cached_ : 0;
  last_.swap(cmds_);
  cmds_.clear();
  touched_.clear();
}

void Renderer::present() { SDL_RenderPresent(r_); }

float Renderer::pixelsPerUnit() const { return view::camera().scale; }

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
  return {s.x, float(h) - s.y};
}
SDL_Color toColor(Color c) {
  auto u = [](float v) { return Uint8(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
  return {u(c.r), u(c.g), u(c.b), u(c.a)};
}
}  // namespace

void Renderer::fillQuad(const Vec2 world[4], Color c) {
  if (c.a <= 0.001f) return;
  SDL_Color col = toColor(c);
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = {toSdl(world[i], h_), col, {0, 0}};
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

void Renderer::drawTexture(SDL_Texture* t, const Vec2 world[4], Color c) {
  if (!t || c.a <= 0.001f) return;
  // Our quads are rectangles under rotation and scale: drawn with RenderCopyEx,
  // which both the window and the software renderer do exactly.
  SDL_FPoint p0 = toSdl(world[0], h_), p1 = toSdl(world[1], h_), p3 = toSdl(world[3], h_);
  float wx = p3.x - p0.x, wy = p3.y - p0.y;  // along the width (screen, y down)
  float hx = p0.x - p1.x, hy = p0.y - p1.y;  // along the height, top to bottom
  float w = std::sqrt(wx * wx + wy * wy), h = std::sqrt(hx * hx + hy * hy);
  if (w < 0.01f || h < 0.01f) return;
  SDL_FPoint centre{p1.x + (wx + hx) * 0.5f, p1.y + (wy + hy) * 0.5f};
  double angle = std::atan2(wy, wx) * 180.0 / 3.14159265358979;
  SDL_FRect dst{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
  SDL_Color col = toColor(c);
  // A negative scale mirrors the quad: the width axis then points the other way round.
  float cross = wx * hy - wy * hx;
  if (recording_) {
    Cmd k;
    k.tex = t;
    k.x = dst.x, k.y = dst.y, k.w = dst.w, k.h = dst.h;
    k.angle = angle;
    k.flip = cross < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    k.rgba = Uint32(col.r) << 24 | Uint32(col.g) << 16 | Uint32(col.b) << 8 | col.a;
    record(k);
    ++draws_;
    return;
  }
  SDL_SetTextureColorMod(t, col.r, col.g, col.b);
  SDL_SetTextureAlphaMod(t, col.a);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  if (cross < 0) flip = SDL_FLIP_VERTICAL;
  if (std::fabs(angle) < 0.01 && flip == SDL_FLIP_NONE)
    SDL_RenderCopyF(r_, t, nullptr, &dst);  // the common case, and the renderers' fast path
  else
    SDL_RenderCopyExF(r_, t, nullptr, &dst, angle, nullptr, flip);
  ++draws_;
}

SDL_Texture* Renderer::spriteTexture(Sprite& s, int pxW, int pxH) {
  pxW = std::clamp(pxW, 1, 4096);
  pxH = std::clamp(pxH, 1, 4096);
  if (!res::loadPixels(s)) return nullptr;
  if (!s.svg) {
    if (s.rasters.empty()) {
      SDL_Texture* t = SDL_CreateTextureFromSurface(r_, s.surface);
      if (!t) return nullptr;
      touched(t, opaqueSurface(s.surface));
      s.addRaster({s.width, s.height, t, frame_});
      res::trimRasters(res::kRasterBudget, frame_);
    }
    s.rasters[0].lastUse = frame_;
    return s.rasters[0].tex;
  }
  // An SVG is rasterised at the size it is drawn; a raster up to 1.5x larger is reused.
  for (auto& r : s.rasters)
    if (r.w >= pxW && r.h >= pxH && r.w <= pxW * 3 / 2 + 2 && r.h <= pxH * 3 / 2 + 2) {
      r.lastUse = frame_;
      return r.tex;
    }
  SDL_Surface* surf = res::rasterSvg(s.bytes, pxW, pxH);
  if (!surf) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(r_, surf);
  bool opaque = t && opaqueSurface(surf);
  SDL_FreeSurface(surf);
  if (!t) return nullptr;
  touched(t, opaque);
  if (s.rasters.size() >= kMaxRastersPerSprite) {
    // Of the sprite's own sizes the least recently drawn goes, unless it was drawn
    // this frame (a recorded draw still uses it): then the cap waits a frame.
    auto lru = std::min_element(s.rasters.begin(), s.rasters.end(), [](auto& a, auto& b) { return a.lastUse < b.lastUse; });
    if (lru->lastUse < frame_) s.dropRaster(size_t(lru - s.rasters.begin()));
  }
  s.addRaster({pxW, pxH, t, frame_});
  res::trimRasters(res::kRasterBudget, frame_);
  return t;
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

namespace {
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

void Renderer::drawScene() {
  for (auto* root : GameObject::roots()) runLayout(root);
  // The draws are listed first, then drawn: what did not change since the last
  // scene may come from the cache (setKeepStatic).
  cmds_.clear();
  recording_ = true;
  for (auto* root : GameObject::roots())
    if (root->getComponent<Canvas>()) drawObject(*this, root);
  recording_ = false;
  clips_.clear();
  flushScene();
  // Letterbox bars stay black: the canvas area is the only thing drawn.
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
  SDL_Texture* t = r.spriteTexture(*sp, int(std::ceil(pw)), int(std::ceil(ph)));
  r.drawTexture(t, q, color_);
}

void RawImage::draw(Renderer& r) {
  TexturePtr t = material_.texture("_RendTex");
  if (!t) t = texture_;
  Vec2 q[4];
  rectTransform()->worldCorners(q);
  if (!t) {
    r.fillQuad(q, color_);
    return;
  }
  r.drawTexture(t->gpu(r), q, color_);
}

struct Text::Cache {
  std::string key;
  SDL_Texture* tex = nullptr;
  int x = 0, y = 0, w = 0, h = 0;
  ~Cache() { if (tex) SDL_DestroyTexture(tex); }
};

Text::Text() { raycastTarget_ = false; }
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
    tex_ = SDL_CreateTexture(r.sdl(), SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, w_, h_);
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
      std::copy(px_.data() + size_t(ty) * w_ + x0, px_.data() + size_t(ty) * w_ + x1,
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + size_t(row) * pitch));
    }
    SDL_UnlockTexture(tex_);
    uploadedTexels += uint64_t(rc.w) * rc.h;
  }
  dirty_ = dirtyAll_ = false;
  return tex_;
}

}  // namespace eng
