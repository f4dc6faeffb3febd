// Resources by path under one root folder (content/ by default). Paths have no
// extension: "Sprites/Mission1/room" finds room.svg or room.png.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Texture;
struct SDL_Surface;

namespace eng {

class Texture;
using TexturePtr = std::shared_ptr<Texture>;

struct Sprite {
  std::string path;  // resource path without extension
  std::string file;  // file on disk
  bool svg = false;
  int width = 0, height = 0;     // native pixel size (from the file's header)
  // The pixels are read when the sprite is first drawn (res::loadPixels), not
  // when a template names it: most sprites of a level wait in views not open yet.
  bool loaded = false;           // loadPixels ran (whether or not it succeeded)
  std::string bytes;             // SVG source, kept for rasterising at any size
  SDL_Surface* surface = nullptr;  // PNG pixels
  // A rasterisation for a draw of w x h pixels. The picture it made may be
  // smaller on one side (the rasteriser keeps the aspect): picW x picH. Its
  // texture holds only the box of the picture that draws anything (x, y,
  // bw x bh), and there is none when nothing draws (a hotspot). -1: as large
  // as what it lies in.
  struct Raster {
    int w, h;
    SDL_Texture* tex;
    uint64_t lastUse;
    int picW = -1, picH = -1;
    int x = 0, y = 0, bw = -1, bh = -1;
    int pictureW() const { return picW < 0 ? w : picW; }
    int pictureH() const { return picH < 0 ? h : picH; }
    int boxW() const { return bw < 0 ? pictureW() : bw; }
    int boxH() const { return bh < 0 ? pictureH() : bh; }
  };
  std::vector<Raster> rasters;   // device textures by size (owned, freed with the sprite)
  void addRaster(const Raster& r);  // counted against res::kRasterBudget
  void dropRaster(size_t i);        // frees rasters[i]
  ~Sprite();
};
using SpritePtr = std::shared_ptr<Sprite>;

namespace res {
void setRoot(const std::string& dir);     // the main root (clears extra roots)
void addRoot(const std::string& dir);     // a further root searched after the earlier ones
std::vector<std::string> roots();
const std::string& root();
// Full file path of a resource with one of the extensions, or empty. A
// resource path is relative to a content root and must stay inside it,
// whatever its form: absolute paths ("/x", "//x", "C:/x"), "..", backslashes
// and symbolic links that lead out of the root are refused (logged).
std::string resolve(const std::string& path, const std::vector<std::string>& exts);
bool isSafeResourcePath(const std::string& path);
// Whether the file, once symbolic links are followed, lies inside the folder.
bool insideRoot(const std::string& file, const std::string& rootDir);
std::optional<std::string> loadText(const std::string& path);  // .json or .txt
SpritePtr sprite(const std::string& path);                     // cached; null when missing (logged by callers)
// Reads the sprite's pixels (SVG source or decoded PNG) if not done yet; false
// (logged once) when the file cannot be read or decoded.
bool loadPixels(Sprite& s);
TexturePtr readableTexture(const std::string& path);           // a fresh per-texel texture from a sprite
// Files of a folder with one of the extensions, sorted by file name.
std::vector<std::string> listFolder(const std::string& folder, const std::vector<std::string>& exts);
// Frees cached assets that nothing references; returns how many went.
size_t unloadUnused();
size_t cachedSprites();
void clearCache();
// The device textures of all sprites (4 bytes a pixel of their drawn boxes), and their budget: past
// it, trimRasters() frees the least recently drawn ones (they are made again
// when drawn again). A view drawn again after the budget went to others is
// rasterised again, as on its first visit; 16 MB takes about 15 MB off the whole
// game's peak in a window for about 2 % more work over a headless playthrough.
constexpr size_t kRasterBudget = size_t(16) << 20;
size_t rasterBytes();
// Frees least recently drawn sprite textures until rasterBytes() <= budget;
// textures drawn in frame `now` stay (the frame may still draw them). Returns
// how many went.
size_t trimRasters(size_t budget, uint64_t now);
// Rasterises an SVG to fit w x h (or its native size when w = h = 0).
SDL_Surface* rasterSvg(const std::string& bytes, int w, int h);

// The largest image the game accepts, per side and in pixels.
constexpr int kMaxImageSide = 8192;
constexpr long long kMaxImagePixels = 4096LL * 4096LL;
// An image's native pixel size, read from the PNG header or from the SVG root
// element's width/height (or viewBox) without decoding or rasterising it.
// Returns false with a reason when the size cannot be read or is beyond the
// limits above. `head` is the file's bytes (for a PNG the first 24 suffice).
bool imageSize(const std::string& head, bool svg, int& w, int& h, std::string& error);
}  // namespace res

}  // namespace eng
