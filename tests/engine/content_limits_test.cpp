// What a hostile or broken content folder cannot do: reach files outside its
// root, make the image loader allocate gigabytes, or overflow the stack.
#include <SDL.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/ui/graphic.h"
#include "engine_fixture.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Gives each test a temporary tree with a content root and, beside it, a folder the resource code
// must not reach. Error messages are collected in errors_, so a test can check why something was
// refused as well as that it was.
class ContentLimitsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    log::setQuiet(true);
    std::string tmpl = ::testing::TempDir() + "limits_XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs the string's own writable buffer.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = fs::canonical(tmpl);
    root_ = dir_ / "content";
    fs::create_directories(root_ / "Sprites");
    fs::create_directories(root_ / "Prefabs");
    fs::create_directories(dir_ / "outside");
    res::setRoot(root_.string());
    // The callback captures this, so TearDown has to remove it before the fixture is destroyed.
    logId_ = log::addListener([this](const std::string& m, const std::string&, LogType t) {
      if (t == LogType::Error) errors_.push_back(m);
    });
  }
  // The caches are emptied so that sprites and templates from this tree don't reach the next test,
  // and the objects built from them are destroyed by the base class before the folder is deleted.
  void TearDown() override {
    log::removeListener(logId_);
    log::setQuiet(false);
    res::setRoot("content");
    prefab::clearCache();
    res::clearCache();
    EngineTest::TearDown();
    fs::remove_all(dir_);
  }
  static void write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  // The comment ahead of the root element holds a decoy 1 x 1 <svg> tag. A size reader that took
  // the first match in the text would report 1 x 1 and fail the size cases.
  static std::string svg(const std::string& attrs) {
    return "<?xml version=\"1.0\"?>\n<!-- <svg width=\"1\" height=\"1\"> in a comment -->\n<svg xmlns=\"http://www.w3.org/2000/svg\" " + attrs +
           "><rect width=\"10\" height=\"10\" fill=\"#f00\"/></svg>\n";
  }
  // A PNG header (signature and IHDR) claiming w x h; the pixel data is not there.
  static std::string pngHeader(uint32_t w, uint32_t h) {
    // The explicit length keeps the zero bytes: 8 of signature, 4 of chunk length (13) and 4 of
    // chunk type.
    std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // PNG stores numbers with the high byte first: 60000 becomes 00 00 EA 60.
    for (uint32_t v : {w, h})
      for (int s = 24; s >= 0; s -= 8) b += char((v >> s) & 0xFF);
    b += std::string("\x08\x06\0\0\0", 5);
    return b;
  }
  // Both fragments must occur in the same message; two errors that hold one each don't count.
  bool errorMentions(const std::string& a, const std::string& b = "") const {
    for (auto& e : errors_)
      if (e.find(a) != std::string::npos && e.find(b) != std::string::npos) return true;
    return false;
  }
  fs::path dir_, root_;
  int logId_ = 0;
  std::vector<std::string> errors_;
};

TEST_F(ContentLimitsTest, EveryResourcePathStaysInsideTheContentRoot) {
  write(dir_ / "outside/secret.svg", svg("width=\"8\" height=\"8\""));
  write(dir_ / "outside/secret.json", R"({"name": "Secret"})");
  write(root_ / "Sprites/inside.svg", svg("width=\"8\" height=\"8\""));
  // These links have harmless-looking paths inside the root, so checking the text of a path is not
  // enough to refuse them; where they lead on disk matters.
  fs::create_symlink(dir_ / "outside/secret.svg", root_ / "Sprites/link.svg");
  fs::create_directory_symlink(dir_ / "outside", root_ / "Sprites/out");
  // The path has no extension, as resource names here don't. Both secret.svg and secret.json
  // exist, so a missing file can't explain a null result.
  const std::string abs = (dir_ / "outside/secret").string();
  const std::vector<std::pair<const char*, std::string>> forms = {
      {"absolute", abs},
      {"double slash", "/" + abs},
      {"parent folders", "../outside/secret"},
      {"parent folders inside a path", "Sprites/../../outside/secret"},
      {"backslashes", "Sprites\\..\\..\\outside\\secret"},
      {"drive letter", "C:" + abs},
      {"a link to a file outside", "Sprites/link"},
      {"a folder link leading outside", "Sprites/out/secret"},
      {"empty", ""},
  };
  for (auto& [what, path] : forms) {
    SCOPED_TRACE(what);
    // Without this, a refusal logged for an earlier form would satisfy the check for this one.
    errors_.clear();
    EXPECT_EQ(res::sprite(path), nullptr) << path;
    EXPECT_FALSE(res::loadText(path).has_value()) << path;
    EXPECT_TRUE(errorMentions("refused")) << path;
  }
  EXPECT_NE(res::sprite("Sprites/inside"), nullptr) << "an ordinary path still resolves";
  EXPECT_NE(res::sprite("./Sprites/inside"), nullptr);
  EXPECT_TRUE(res::listFolder("/" + (dir_ / "outside").string(), {".svg"}).empty());

  // Through a template: the sprite is refused and named; the rest is built.
  write(root_ / "Prefabs/Esc.json", R"({"name": "Esc", "components": [{"type": "Image", "sprite": ")" + abs + R"("}]})");
  std::vector<std::string> problems;
  GameObject* g = prefab::instantiate("Prefabs/Esc", nullptr, &problems);
  ASSERT_NE(g, nullptr);
  EXPECT_FALSE(g->getComponent<Image>()->sprite());
  ASSERT_FALSE(problems.empty());
  EXPECT_NE(problems[0].find("Prefabs/Esc"), std::string::npos) << problems[0];
  EXPECT_FALSE(prefab::instantiate(abs));
}

TEST_F(ContentLimitsTest, ImageSizesComeFromTheHeaderWithinTheLimits) {
  // A zero width marks a refused case, and only then is the reason read; accepted rows leave it
  // null.
  struct Case {
    const char* name;
    std::string bytes;
    int w, h;  // 0: refused
    const char* why;
  };
  // At 96 pixels to the inch, 1in and 72pt both give 96. Fractions round up, 10.2 to 11, and
  // percentages fall back to the viewBox. The 100000 x 1 image has fewer pixels than the accepted
  // 1280 x 720, so a limit on the pixel count alone would let it through.
  const std::vector<Case> cases = {
      {"plain.svg", svg("width=\"1280\" height=\"720\""), 1280, 720, nullptr},
      {"units.svg", svg("width=\"1in\" height=\"72pt\""), 96, 96, nullptr},
      {"fraction.svg", svg("width=\"10.2\" height=\"4.5px\""), 11, 5, nullptr},
      {"viewbox.svg", svg("viewBox=\"0 0 128 64\""), 128, 64, nullptr},
      {"percent.svg", svg("width=\"100%\" height=\"100%\" viewBox=\"0,0,30,40\""), 30, 40, nullptr},
      {"huge.svg", svg("width=\"24000\" height=\"24000\""), 0, 0, "beyond the limit"},
      {"too_many_pixels.svg", svg("width=\"8000\" height=\"8000\""), 0, 0, "beyond the limit"},
      {"huge_viewbox.svg", svg("viewBox=\"0 0 1e9 1e9\""), 0, 0, "beyond the limit"},
      {"no_size.svg", svg(""), 0, 0, "gives no size"},
      {"not_svg.svg", "hello", 0, 0, "no <svg> element"},
      {"huge.png", pngHeader(60000, 60000), 0, 0, "beyond the limit"},
      {"wide.png", pngHeader(100000, 1), 0, 0, "beyond the limit"},
      {"zero.png", pngHeader(0, 10), 0, 0, "beyond the limit"},
      {"short.png", pngHeader(10, 10).substr(0, 20), 0, 0, "not a PNG"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    write(root_ / "Sprites" / c.name, c.bytes);
    std::string head = c.bytes;
    int w = 0, h = 0;
    std::string why;
    bool svgFile = fs::path(c.name).extension() == ".svg";
    bool ok = res::imageSize(head, svgFile, w, h, why);
    if (c.w) {
      EXPECT_TRUE(ok) << why;
      EXPECT_EQ(w, c.w);
      EXPECT_EQ(h, c.h);
      if (svgFile) {  // the rasteriser reads the same size
        // Passing 0 x 0 yields the file's own size. If the rasteriser worked out another size than
        // imageSize, the limits would have been checked against the wrong one.
        SDL_Surface* native = res::rasterSvg(c.bytes, 0, 0);
        ASSERT_NE(native, nullptr);
        EXPECT_EQ(native->w, c.w);
        EXPECT_EQ(native->h, c.h);
        SDL_FreeSurface(native);
      }
    } else {
      EXPECT_FALSE(ok);
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
  }
  // Through the sprite cache: a refused image is logged with its path and never
  // decoded; an accepted SVG keeps its declared size, and rasterising it at the
  // drawn size gives that size.
  errors_.clear();
  // huge.svg and huge.png share the resource name "Sprites/huge". Removing the SVG leaves the PNG
  // to be found, whose 60000 x 60000 the message must quote.
  fs::remove(root_ / "Sprites/huge.svg");
  EXPECT_EQ(res::sprite("Sprites/huge"), nullptr);
  EXPECT_TRUE(errorMentions("Sprites/huge", "60000 x 60000"));
  auto plain = res::sprite("Sprites/plain");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->width, 1280);
  EXPECT_EQ(plain->height, 720);
  SDL_Surface* drawn = res::rasterSvg(plain->bytes, 320, 180);
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->w, 320);
  EXPECT_EQ(drawn->h, 180);
  SDL_FreeSurface(drawn);
}

TEST_F(ContentLimitsTest, DeepNestingIsRefusedWithoutRecursion) {
  // 15,000 levels: the check walks it without recursion and refuses it.
  auto nested = [](int depth) {
    std::string s;
    // Each pass opens one object around the leaf, so nested(n) is n + 1 levels deep: 15000 gives
    // the 15001 expected in the message, and kMaxObjectDepth - 1 lands exactly on the limit.
    for (int i = 0; i < depth; ++i) s += R"({"name": "n", "children": [)";
    s += R"({"name": "leaf"})";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s;
  };
  write(root_ / "Prefabs/Deep.json", nested(15000));
  write(root_ / "Prefabs/Limit.json", nested(int(prefab::kMaxObjectDepth) - 1));
  write(root_ / "Scenes/DeepScene.json", R"({"objects": [)" + nested(200) + "]}");
  std::vector<std::string> problems;
  EXPECT_EQ(prefab::instantiate("Prefabs/Deep", nullptr, &problems), nullptr);
  // One problem for the whole template, not one for each level that is too deep.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("Prefabs/Deep: objects are nested 15001 deep"), std::string::npos) << problems[0];
  EXPECT_FALSE(prefab::loadScene("Scenes/DeepScene"));
  GameObject* ok = prefab::instantiate("Prefabs/Limit");
  ASSERT_NE(ok, nullptr) << "a template at the limit is built";
  // checkAll has to report the deep template by name too; other entries in its result are ignored
  // here.
  auto all = prefab::checkAll();
  bool named = false;
  for (auto& p : all) named = named || p.find("Prefabs/Deep:") != std::string::npos;
  EXPECT_TRUE(named);
}

}  // namespace
