#include "engine/assets/resources.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/registry.h"
#include "engine/platform/log.h"
#include "engine/ui/graphic.h"

namespace fs = std::filesystem;

namespace eng {

Sprite::~Sprite() {
  for (auto& r : rasters)
    if (r.tex) SDL_DestroyTexture(r.tex);
  if (surface) SDL_FreeSurface(surface);
}

namespace res {
namespace {
std::string root_ = "content";
std::vector<std::string> extraRoots_;  // searched after root_, in order
std::map<std::string, SpritePtr> sprites_;

std::string readFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

void setRoot(const std::string& dir) {
  root_ = dir;
  extraRoots_.clear();
}
void addRoot(const std::string& dir) { extraRoots_.push_back(dir); }
std::vector<std::string> roots() {
  std::vector<std::string> r{root_};
  r.insert(r.end(), extraRoots_.begin(), extraRoots_.end());
  return r;
}
const std::string& root() { return root_; }

std::string resolve(const std::string& path, const std::vector<std::string>& exts) {
  // Refuse paths that climb out of the resources root.
  if (path.find("..") != std::string::npos) return {};
  for (auto& r : roots())
    for (auto& e : exts) {
      fs::path p = fs::path(r) / (path + e);
      std::error_code ec;
      if (fs::is_regular_file(p, ec)) return p.string();
    }
  return {};
}

std::optional<std::string> loadText(const std::string& path) {
  std::string f = resolve(path, {".json", ".txt"});
  if (f.empty()) return std::nullopt;
  return readFile(f);
}

SDL_Surface* rasterSvg(const std::string& bytes, int w, int h) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!rw) return nullptr;
  SDL_Surface* s = (w > 0 && h > 0) ? IMG_LoadSizedSVG_RW(rw, w, h) : IMG_LoadSVG_RW(rw);
  SDL_RWclose(rw);
  return s;
}

SpritePtr sprite(const std::string& path) {
  auto it = sprites_.find(path);
  if (it != sprites_.end()) return it->second;
  std::string f = resolve(path, {".svg", ".png"});
  if (f.empty()) return nullptr;
  auto s = std::make_shared<Sprite>();
  s->path = path;
  s->file = f;
  s->svg = f.size() > 4 && f.compare(f.size() - 4, 4, ".svg") == 0;
  if (s->svg) {
    s->bytes = readFile(f);
    SDL_Surface* native = rasterSvg(s->bytes, 0, 0);
    if (!native) {
      log::error("Sprite " + path + " could not be read: " + IMG_GetError());
      return nullptr;
    }
    s->width = native->w;
    s->height = native->h;
    SDL_FreeSurface(native);
  } else {
    SDL_Surface* img = IMG_Load(f.c_str());
    if (!img) {
      log::error("Sprite " + path + " could not be read: " + IMG_GetError());
      return nullptr;
    }
    s->surface = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(img);
    if (!s->surface) return nullptr;
    s->width = s->surface->w;
    s->height = s->surface->h;
  }
  sprites_[path] = s;
  return s;
}

TexturePtr readableTexture(const std::string& path) {
  SpritePtr s = sprite(path);
  if (!s) return nullptr;
  SDL_Surface* src = s->svg ? rasterSvg(s->bytes, s->width, s->height) : s->surface;
  if (!src) return nullptr;
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ABGR8888, 0);
  if (src != s->surface) SDL_FreeSurface(src);
  if (!conv) return nullptr;
  auto t = std::make_shared<Texture>(conv->w, conv->h);
  t->name = path;
  SDL_LockSurface(conv);
  for (int y = 0; y < conv->h; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(conv->pixels) + size_t(y) * conv->pitch);
    // Texture rows run bottom-up.
    std::copy(row, row + conv->w, t->data() + size_t(conv->h - 1 - y) * conv->w);
  }
  SDL_UnlockSurface(conv);
  SDL_FreeSurface(conv);
  t->upload();
  return t;
}

std::vector<std::string> listFolder(const std::string& folder, const std::vector<std::string>& exts) {
  std::vector<std::string> out;
  if (folder.find("..") != std::string::npos) return out;
  fs::path dir;
  std::error_code ec;
  for (auto& r : roots())
    if (fs::is_directory(fs::path(r) / folder, ec)) { dir = fs::path(r) / folder; break; }
  if (dir.empty()) return out;
  for (auto& e : fs::directory_iterator(dir, ec)) {
    if (!e.is_regular_file()) continue;
    std::string ext = e.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (std::find(exts.begin(), exts.end(), ext) != exts.end()) out.push_back(e.path().string());
  }
  std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
    return fs::path(a).filename().string() < fs::path(b).filename().string();
  });
  return out;
}

size_t unloadUnused() {
  size_t n = 0;
  for (auto it = sprites_.begin(); it != sprites_.end();) {
    if (it->second.use_count() == 1) {
      it = sprites_.erase(it);
      ++n;
    } else {
      ++it;
    }
  }
  return n;
}
size_t cachedSprites() { return sprites_.size(); }
void clearCache() { sprites_.clear(); }

}  // namespace res

SpritePtr bindSprite(const std::string& path, const BindContext& ctx) {
  SpritePtr s = res::sprite(path);
  if (!s) ctx.error("sprite '" + path + "' not found");
  return s;
}
std::string spritePath(const SpritePtr& s) { return s ? s->path : "none"; }

}  // namespace eng
