/*
 * Turns resource paths into files under the content roots and serves images, text and folder
 * listings from them. A sprite request goes through the cache, then path resolution, then a
 * header-only size check; pixels are read later by loadPixels(), which readableTexture() calls for
 * itself. Device textures are attached to sprites through addRaster() and counted in one global
 * total, which trimRasters() brings down to a budget. The roots, the sprite cache and the raster
 * list are plain globals without locks, so calls must not overlap between threads.
 */
#include "engine/assets/resources.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/registry.h"
#include "engine/platform/log.h"
#include "engine/ui/graphic.h"

namespace fs = std::filesystem;

namespace eng {

namespace {
// Equals the sum of bytesOf() over the rasters of all sprites in the list below. The same amount
// is subtracted on removal, so a raster's box must not change once it has been added.
size_t rasterBytes_ = 0;
// Sprites that hold device textures. Never destroyed: a sprite held by a static
// elsewhere may die after this file's statics.
std::vector<Sprite*>& rasterSprites_ = *new std::vector<Sprite*>();
// Four bytes a pixel of the drawn box, not of the requested size: a 200 x 100 draw whose box is 50
// x 40 counts 8000 bytes. An empty box counts nothing.
size_t bytesOf(const Sprite::Raster& r) { return size_t(r.boxW()) * size_t(r.boxH()) * 4; }
}  // namespace

// The sprite enters the list with its first raster and leaves with its last. dropRaster() and the
// destructor rely on this: they erase what std::find returns without testing for the end.
void Sprite::addRaster(const Raster& r) {
  if (rasters.empty()) rasterSprites_.push_back(this);
  rasters.push_back(r);
  rasterBytes_ += bytesOf(r);
}

// i must be a valid index. Later rasters move down by one, so indexes taken before the call are
// stale. The bytes are subtracted before the erase, while the entry still exists.
void Sprite::dropRaster(size_t i) {
  if (rasters[i].tex) SDL_DestroyTexture(rasters[i].tex);
  rasterBytes_ -= bytesOf(rasters[i]);
  rasters.erase(rasters.begin() + std::ptrdiff_t(i));
  if (rasters.empty()) rasterSprites_.erase(std::find(rasterSprites_.begin(), rasterSprites_.end(), this));
}

// Does the accounting itself instead of calling dropRaster(), which would erase from the vector
// this loop walks.
Sprite::~Sprite() {
  for (auto& r : rasters) {
    if (r.tex) SDL_DestroyTexture(r.tex);
    rasterBytes_ -= bytesOf(r);
  }
  if (!rasters.empty()) rasterSprites_.erase(std::find(rasterSprites_.begin(), rasterSprites_.end(), this));
  if (surface) SDL_FreeSurface(surface);
}

namespace res {
namespace {
std::string root_ = "content";
std::vector<std::string> extraRoots_;  // searched after root_, in order
// Keyed by resource path as requested, without extension. Each entry holds one strong reference,
// which unloadUnused() counts on.
std::map<std::string, SpritePtr> sprites_;

// A file that cannot be opened gives an empty string, the same as an empty file; loadPixels()
// treats both as failure for an SVG.
std::string readFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The first n bytes of a file (fewer when it is shorter).
std::string readHead(const std::string& file, size_t n) {
  std::string head(n, '\0');
  std::ifstream in(file, std::ios::binary);
  in.read(head.data(), std::streamsize(n));
  // Cut to what was really read, so a caller can compare the length with n to learn whether the
  // file may go on.
  head.resize(size_t(std::max<std::streamsize>(in.gcount(), 0)));
  return head;
}
}  // namespace

// The sprite cache is left alone: paths already loaded keep giving their old sprite until
// clearCache() or unloadUnused() drops it.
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

// Judges the text alone and does not touch the disk; resolve() adds the check for links. The ".."
// test matches anywhere, so a name such as "a..b" is refused too.
bool isSafeResourcePath(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos || path.find('\\') != std::string::npos) return false;
  if (path.front() == '/') return false;                       // "/x", "//x"
  if (path.size() >= 2 && path[1] == ':') return false;        // "C:/x", "C:x"
  if (path.find("..") != std::string::npos) return false;      // climbing out
  return !fs::path(path).has_root_path();
}

// Both paths must exist, since canonical() fails otherwise and the answer is then false. The
// comparison goes by whole path components: "/data/content2/x" is not inside "/data/content",
// though a plain string prefix would say so.
bool insideRoot(const std::string& file, const std::string& rootDir) {
  std::error_code ec;
  fs::path f = fs::canonical(file, ec);
  if (ec) return false;
  fs::path r = fs::canonical(rootDir, ec);
  if (ec) return false;
  auto [ri, fi] = std::mismatch(r.begin(), r.end(), f.begin(), f.end());
  return ri == r.end();
}

// Roots are the outer loop, so an earlier root wins over an earlier extension: with {".svg",
// ".png"}, a room.png in the main root is taken before a room.svg in an extra root.
std::string resolve(const std::string& path, const std::vector<std::string>& exts) {
  if (!isSafeResourcePath(path)) {
    log::error("resource path '" + path + "' does not stay inside the content root; refused");
    return {};
  }
  for (auto& r : roots())
    for (auto& e : exts) {
      // The extension is appended, not replaced, so a dot in the resource name survives: "map.v2"
      // looks for "map.v2.svg".
      fs::path p = fs::path(r) / (path + e);
      std::error_code ec;
      if (!fs::is_regular_file(p, ec)) continue;
      // The text check cannot see symbolic links, so the file found is tested on disk. A refused
      // candidate does not end the search; later extensions and roots are still tried.
      if (!insideRoot(p.string(), r)) {
        log::error("resource '" + path + "' leads out of the content root " + r + "; refused");
        continue;
      }
      return p.string();
    }
  return {};
}

std::optional<std::string> loadText(const std::string& path) {
  std::string f = resolve(path, {".json", ".txt"});
  if (f.empty()) return std::nullopt;
  return readFile(f);
}

namespace {
// The caller must ensure that at + 3 is within b. Going through uint8_t keeps bytes of 0x80 and
// above from being sign-extended. Bytes 0, 0, 1, 44 give 300.
uint32_t bigEndian32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 | uint32_t(uint8_t(b[at + 3]));
}

// Value of attribute `name` in the tag text, or empty.
std::string attribute(std::string_view tag, std::string_view name) {
  size_t at = 0;
  while ((at = tag.find(name, at)) != std::string_view::npos) {
    // White space must come before the name, so a search for "width" passes over "stroke-width".
    bool startsWord = at > 0 && std::isspace((unsigned char)tag[at - 1]);
    size_t i = at + name.size();
    // Moved past this match before any of the continues below, otherwise the loop would find the
    // same place forever.
    at = i;
    if (!startsWord) continue;
    while (i < tag.size() && std::isspace((unsigned char)tag[i])) ++i;
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && std::isspace((unsigned char)tag[i])) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
    char q = tag[i];
    size_t end = tag.find(q, i + 1);
    if (end == std::string_view::npos) return {};
    return std::string(tag.substr(i + 1, end - i - 1));
  }
  return {};
}

// An SVG length in pixels at 96 dpi, as the rasteriser reads it; <0 when absent
// or given in a unit that depends on something else (%, em, ex).
double svgLength(const std::string& text) {
  if (text.empty()) return -1;
  const char* s = text.c_str();
  char* end = nullptr;
  // strtod leaves end at the unit: "72pt" gives 72 and "pt", so 96 pixels. "100%" leaves "%",
  // which ends in -1 and sends imageSize() to the viewBox.
  double v = std::strtod(s, &end);
  if (end == s || !std::isfinite(v)) return -1;
  std::string unit(end);
  while (!unit.empty() && std::isspace((unsigned char)unit.back())) unit.pop_back();
  if (unit.empty() || unit == "px") return v;
  if (unit == "pt") return v / 72.0 * 96.0;
  if (unit == "pc") return v / 6.0 * 96.0;
  if (unit == "mm") return v / 25.4 * 96.0;
  if (unit == "cm") return v / 2.54 * 96.0;
  if (unit == "in") return v * 96.0;
  return -1;
}
}  // namespace

// w and h are written only on success, error only on failure.
bool imageSize(const std::string& head, bool svg, int& w, int& h, std::string& error) {
  double fw = 0, fh = 0;
  if (!svg) {
    static const char kSig[] = "\x89PNG\r\n\x1a\n";
    // A PNG has an 8-byte signature, a 4-byte chunk length, then "IHDR" at 12, the width at 16 and
    // the height at 20. Testing for 24 bytes first keeps all these reads in range.
    if (head.size() < 24 || head.compare(0, 8, kSig, 8) != 0 || head.compare(12, 4, "IHDR") != 0) {
      error = "not a PNG file";
      return false;
    }
    fw = bigEndian32(head, 16);
    fh = bigEndian32(head, 20);
  } else {
    // The root element: the first "<svg" tag that is not inside a comment.
    size_t at = 0;
    while (true) {
      at = head.find('<', at);
      if (at == std::string::npos) { error = "no <svg> element"; return false; }
      if (head.compare(at, 4, "<!--") == 0) {
        at = head.find("-->", at);
        if (at == std::string::npos) { error = "no <svg> element"; return false; }
        continue;
      }
      // The character after "<svg" must be present and not alphanumeric, so a longer tag name
      // starting with the same letters does not count.
      if (head.compare(at, 4, "<svg") == 0 && at + 4 < head.size() && !std::isalnum((unsigned char)head[at + 4])) break;
      ++at;
    }
    size_t close = head.find('>', at);
    if (close == std::string::npos) { error = "the <svg> element is not closed"; return false; }
    std::string_view tag(head.data() + at, close - at);
    fw = svgLength(attribute(tag, "width"));
    fh = svgLength(attribute(tag, "height"));
    // Each side falls back on its own: width="50" with viewBox="0 0 100 200" gives 50 x 200.
    if (fw <= 0 || fh <= 0) {
      double x = 0, y = 0, vw = -1, vh = -1;
      std::string box = attribute(tag, "viewBox");
      for (char& c : box) if (c == ',') c = ' ';
      std::istringstream in(box);
      // Fewer than four numbers void the whole viewBox, so a partly read one cannot supply a size.
      if (!(in >> x >> y >> vw >> vh)) vw = vh = -1;
      if (fw <= 0) fw = vw;
      if (fh <= 0) fh = vh;
    }
    if (!(fw > 0) || !(fh > 0)) {
      error = "the <svg> element gives no size (width and height, or a viewBox)";
      return false;
    }
    fw = std::ceil(fw);
    fh = std::ceil(fh);
  }
  // Compared as doubles before the casts to int, because a PNG header can hold values beyond int.
  // Both limits matter: 8192 x 2048 just passes, while 8192 x 8192 has allowed sides but too many
  // pixels.
  if (fw < 1 || fh < 1 || fw > kMaxImageSide || fh > kMaxImageSide || fw * fh > double(kMaxImagePixels)) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%.0f x %.0f pixels is beyond the limit of %d x %d and %lld pixels", fw, fh, kMaxImageSide, kMaxImageSide,
                  kMaxImagePixels);
    error = buf;
    return false;
  }
  w = int(fw);
  h = int(fh);
  return true;
}

// The stream reads bytes in place, so they must stay alive during the call. The caller owns the
// surface, which is null on failure. If either side is not positive, the native size is used.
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
  // The length test comes first so that size() - 4 cannot wrap around.
  s->svg = f.size() > 4 && f.compare(f.size() - 4, 4, ".svg") == 0;
  // The size comes from the header; nothing is decoded or rasterised before
  // it is known to be within the limits, and nothing more is read until the
  // sprite is drawn.
  std::string why;
  if (s->svg) {
    // The root element normally opens the file: its head is enough for the
    // size. If the element is not closed within it, the whole file decides.
    std::string head = readHead(f, 4096);
    if (!imageSize(head, true, s->width, s->height, why)) {
      // A full 4096 bytes means the file may go on. A shorter head was already the whole file, and
      // the second attempt simply fails with the same reason.
      if (head.size() == 4096) head = readFile(f);
      if (!imageSize(head, true, s->width, s->height, why)) {
        log::error("Sprite " + path + " is refused: " + why);
        return nullptr;
      }
    }
  } else {
    std::string head = readHead(f, 24);
    if (!imageSize(head, false, s->width, s->height, why)) {
      log::error("Sprite " + path + " is refused: " + why);
      return nullptr;
    }
  }
  // Only accepted sprites are cached; a missing or refused one is looked up again at each request.
  sprites_[path] = s;
  return s;
}

bool loadPixels(Sprite& s) {
  if (s.loaded) return s.svg ? !s.bytes.empty() : s.surface != nullptr;
  // Set before reading, so a failure is final for this sprite object: later calls return false
  // from the line above without touching the file again.
  s.loaded = true;
  if (s.svg) {
    s.bytes = readFile(s.file);
    if (s.bytes.empty()) log::error("Sprite " + s.path + " could not be read from " + s.file);
    return !s.bytes.empty();
  }
  SDL_Surface* img = IMG_Load(s.file.c_str());
  if (!img) {
    log::error("Sprite " + s.path + " could not be read: " + IMG_GetError());
    return false;
  }
  s.surface = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(img);
  // Limits were checked against the header's size, and width and height come from it, so pixels of
  // another size are discarded.
  if (s.surface && (s.surface->w != s.width || s.surface->h != s.height)) {
    log::error("Sprite " + s.path + " decodes to another size than its header gives");
    SDL_FreeSurface(s.surface);
    s.surface = nullptr;
  }
  return s.surface != nullptr;
}

TexturePtr readableTexture(const std::string& path) {
  SpritePtr s = sprite(path);
  if (!s || !loadPixels(*s)) return nullptr;
  // An SVG gives a new surface that must be freed here; a PNG's surface belongs to the sprite and
  // must survive. The comparison after the conversion tells them apart.
  SDL_Surface* src = s->svg ? rasterSvg(s->bytes, s->width, s->height) : s->surface;
  if (!src) return nullptr;
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ABGR8888, 0);
  if (src != s->surface) SDL_FreeSurface(src);
  if (!conv) return nullptr;
  auto t = std::make_shared<Texture>(conv->w, conv->h);
  t->name = path;
  SDL_LockSurface(conv);
  for (int y = 0; y < conv->h; ++y) {
    // Rows are found by pitch, since a surface may pad them beyond w * 4 bytes. With a height of
    // 4, row 0 goes to texture row 3.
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
  if (!isSafeResourcePath(folder)) {
    log::error("resource folder '" + folder + "' does not stay inside the content root; refused");
    return out;
  }
  fs::path dir;
  std::error_code ec;
  // The first root that has the folder supplies the whole list; files in the same folder of later
  // roots are not merged in.
  for (auto& r : roots())
    if (fs::is_directory(fs::path(r) / folder, ec)) { dir = fs::path(r) / folder; break; }
  if (dir.empty()) return out;
  for (auto& e : fs::directory_iterator(dir, ec)) {
    if (!e.is_regular_file()) continue;
    std::string ext = e.path().extension().string();
    // Only the file's extension is lowered, so "A.PNG" matches ".png", but exts must be given in
    // lower case with the dot.
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (std::find(exts.begin(), exts.end(), ext) != exts.end()) out.push_back(e.path().string());
  }
  // Directory iteration has no defined order; sorting makes the result repeatable.
  std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
    return fs::path(a).filename().string() < fs::path(b).filename().string();
  });
  return out;
}

size_t unloadUnused() {
  size_t n = 0;
  for (auto it = sprites_.begin(); it != sprites_.end();) {
    // A count of one means only the cache holds the sprite. Erasing it runs the destructor, which
    // also frees its textures and lowers rasterBytes_.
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

size_t rasterBytes() { return rasterBytes_; }

size_t trimRasters(size_t budget, uint64_t now) {
  if (rasterBytes_ <= budget) return 0;
  struct Old { uint64_t lastUse; Sprite* s; SDL_Texture* tex; };
  // Candidates are gathered before anything is freed, because dropRaster() changes both containers
  // walked here.
  std::vector<Old> olds;
  for (Sprite* s : rasterSprites_)
    for (auto& r : s->rasters)
      if (r.lastUse < now) olds.push_back({r.lastUse, s, r.tex});
  std::sort(olds.begin(), olds.end(), [](const Old& a, const Old& b) { return a.lastUse < b.lastUse; });
  size_t n = 0;
  for (const Old& o : olds) {
    // Stops as soon as the total fits: with 20 MB held, a 16 MB budget and old textures of 3 MB
    // each, two go and 14 MB stay. If too few are old enough, the total remains over budget.
    if (rasterBytes_ <= budget) break;
    auto& rs = o.s->rasters;
    // Looked up afresh each time, since earlier drops may have shifted the indexes.
    auto it = std::find_if(rs.begin(), rs.end(), [&](const Sprite::Raster& r) { return r.tex == o.tex; });
    o.s->dropRaster(size_t(it - rs.begin()));
    ++n;
  }
  log::debug("sprites: freed " + std::to_string(n) + " textures not drawn lately, " + std::to_string(rasterBytes_ >> 20) + " MB kept");
  return n;
}
// Sprites still held elsewhere live on; the next request for such a path builds a second, separate
// Sprite.
void clearCache() { sprites_.clear(); }

}  // namespace res

// A missing sprite is reported through the binding context and comes back as null.
SpritePtr bindSprite(const std::string& path, const BindContext& ctx) {
  SpritePtr s = res::sprite(path);
  if (!s) ctx.error("sprite '" + path + "' not found");
  return s;
}
std::string spritePath(const SpritePtr& s) { return s ? s->path : "none"; }

}  // namespace eng
