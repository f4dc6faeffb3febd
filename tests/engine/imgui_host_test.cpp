#include "engine/platform/imgui_host.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <stdlib.h>

#include "engine/platform/log.h"

namespace {

namespace gui = eng::imgui;

// Headless SDL: dummy video driver, hidden window, software renderer on a surface.
class ImGuiHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("imgui test", 0, 0, 1280, 720, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface_, nullptr) << SDL_GetError();
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(renderer_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    gui::shutdown();
    gui::setFont(gui::defaultFontPath());
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  void clear() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderFlush(renderer_);
  }
  Uint32 pixel(int x, int y) const {
    return static_cast<const Uint32*>(surface_->pixels)[y * (surface_->pitch / 4) + x];
  }
  int changedPixels(int x0, int y0, int w, int h) const {
    int n = 0;
    const Uint32 black = SDL_MapRGBA(surface_->format, 0, 0, 0, 255);
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) n += pixel(x, y) != black;
    return n;
  }
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

TEST_F(ImGuiHostTest, DrawsAWindowHeadless) {
  ASSERT_TRUE(gui::init(window_, renderer_));
  EXPECT_TRUE(gui::initialized());
  EXPECT_TRUE(gui::init(window_, renderer_));  // again: no-op
  gui::addGlyphs("\xe4\xbd\xa0\xe5\xa5\xbd\xe3\x81\x82");  // 你好あ: the window's and a kana
  for (int frame = 0; frame < 3; ++frame) {
    clear();
    gui::newFrame();
    EXPECT_EQ(ImGui::GetIO().DisplaySize.x, 1280.0f);
    EXPECT_EQ(ImGui::GetIO().DisplaySize.y, 720.0f);
    ImGui::SetNextWindowPos(ImVec2(100, 100));
    ImGui::SetNextWindowSize(ImVec2(400, 200));
    ImGui::Begin("Test window");
    ImGui::TextUnformatted("Hello \xe4\xbd\xa0\xe5\xa5\xbd \xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82");
    ImGui::Button("Press");
    ImGui::End();
    gui::render();
    SDL_RenderFlush(renderer_);
  }
  // The window's area changed, the rest of the surface did not.
  EXPECT_GT(changedPixels(100, 100, 400, 200), 400 * 200 / 2);
  EXPECT_EQ(changedPixels(700, 400, 400, 200), 0);
  EXPECT_EQ(changedPixels(0, 0, 90, 720), 0);
  // The CJK font is loaded with Cyrillic and the characters handed over, and
  // without the thousands of CJK glyphs no text asked for.
  ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
  EXPECT_NE(font->FindGlyphNoFallback(0x4F60), nullptr);  // 你
  EXPECT_NE(font->FindGlyphNoFallback(0x597D), nullptr);  // 好
  EXPECT_NE(font->FindGlyphNoFallback(0x041F), nullptr);  // П
  EXPECT_NE(font->FindGlyphNoFallback(0x3042), nullptr);  // あ
  EXPECT_EQ(font->FindGlyphNoFallback(0x4E0A), nullptr);  // 上: never asked for
  EXPECT_LT(ImGui::GetIO().Fonts->TexHeight, 1024);
}

// A character handed over after the atlas is built brings a rebuild at the next
// frame; characters the font already has do not.
TEST_F(ImGuiHostTest, NewCharactersRebuildTheFontOnce) {
  ASSERT_TRUE(gui::init(window_, renderer_));
  gui::needFont();
  gui::newFrame();
  gui::render();
  ASSERT_TRUE(gui::fontBuilt());
  gui::addGlyphs("Plain ASCII, \xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82");  // and Cyrillic: already there
  EXPECT_TRUE(gui::fontBuilt());
  gui::addGlyphs("\xe6\x97\xa5\xe6\x9c\xac");  // 日本
  EXPECT_FALSE(gui::fontBuilt());
  gui::newFrame();
  EXPECT_TRUE(gui::fontBuilt());
  EXPECT_NE(ImGui::GetFont()->FindGlyphNoFallback(0x65E5), nullptr);  // 日
  gui::render();
  gui::addGlyphs("\xe6\x97\xa5");  // 日 again
  EXPECT_TRUE(gui::fontBuilt());
  gui::shutdown();
}

TEST_F(ImGuiHostTest, WantsMouseOverAWindow) {
  gui::setFont("");  // built-in font: cheap
  ASSERT_TRUE(gui::init(window_, renderer_));
  auto frame = [&] {
    gui::newFrame();
    ImGui::SetNextWindowPos(ImVec2(100, 100));
    ImGui::SetNextWindowSize(ImVec2(200, 100));
    ImGui::Begin("Hover me");
    ImGui::End();
    gui::render();
  };
  frame();
  frame();
  EXPECT_FALSE(gui::wantsMouse());  // no pointer on the dummy driver
  // The automation pointer.
  gui::simulatePointer(120, 120, false);
  frame();
  frame();
  EXPECT_TRUE(gui::wantsMouse());
  gui::clearSimulatedPointer();
  frame();
  frame();
  EXPECT_FALSE(gui::wantsMouse());
}

TEST_F(ImGuiHostTest, SimulatedPointerClicksButtons) {
  gui::setFont("");
  ASSERT_TRUE(gui::init(window_, renderer_));
  int clicks = 0;
  auto frame = [&] {
    gui::newFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(300, 200));
    ImGui::Begin("Buttons", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::SetCursorPos(ImVec2(50, 50));
    if (ImGui::Button("Click", ImVec2(100, 40))) ++clicks;
    ImGui::End();
    gui::render();
  };
  frame();
  gui::simulatePointer(100, 70, false);
  frame();
  gui::simulatePointer(100, 70, true);
  frame();
  gui::simulatePointer(100, 70, false);
  frame();
  EXPECT_EQ(clicks, 1);
  gui::clearSimulatedPointer();
}

TEST_F(ImGuiHostTest, EventsAndFrameOrderAreForgiving) {
  gui::setFont("");
  // Before init: everything is a harmless no-op.
  SDL_Event ev{};
  ev.type = SDL_MOUSEMOTION;
  gui::processEvent(ev);
  gui::newFrame();
  gui::render();
  EXPECT_FALSE(gui::wantsMouse());
  ASSERT_TRUE(gui::init(window_, renderer_));
  gui::processEvent(ev);
  ev.type = SDL_TEXTINPUT;
  SDL_strlcpy(ev.text.text, "\xe4\xbd\xa0", sizeof ev.text.text);
  gui::processEvent(ev);
  gui::newFrame();
  gui::newFrame();  // a frame that was never rendered
  gui::render();
  gui::render();  // render without a frame
  // Re-init after shutdown.
  gui::shutdown();
  EXPECT_FALSE(gui::initialized());
  ASSERT_TRUE(gui::init(window_, renderer_));
  gui::newFrame();
  gui::render();
}

TEST_F(ImGuiHostTest, MissingFontFallsBackToBuiltIn) {
  eng::log::setQuiet(true);
  int warnings = 0;
  int id = eng::log::addListener([&](const std::string&, const std::string&, eng::LogType t) {
    if (t == eng::LogType::Warning) ++warnings;
  });
  gui::setFont("/no/such/font.ttf");
  ASSERT_TRUE(gui::init(window_, renderer_));
  gui::needFont();
  gui::newFrame();
  ImGui::Begin("x");
  ImGui::TextUnformatted("still draws");
  ImGui::End();
  gui::render();
  eng::log::removeListener(id);
  eng::log::setQuiet(false);
  EXPECT_EQ(warnings, 1);
}

// The text font (with its CJK glyphs) is built only once something asks for it,
// or on the frame after one drew without asking; frames before use the built-in font.
TEST_F(ImGuiHostTest, TextFontIsBuiltOnFirstUse) {
  for (bool ask : {true, false}) {
    SCOPED_TRACE(ask ? "asked with needFont" : "drew without asking");
    ASSERT_TRUE(gui::init(window_, renderer_));
    for (int i = 0; i < 3; ++i) {
      gui::newFrame();
      gui::render();
    }
    EXPECT_FALSE(gui::fontBuilt());
    EXPECT_EQ(ImGui::GetFont()->FindGlyphNoFallback(0x4E0B), nullptr);  // 下
    gui::addGlyphs("\xE4\xB8\x8B");  // characters alone do not build the font
    EXPECT_FALSE(gui::fontBuilt());
    if (ask) gui::needFont();
    // A new window shows from its second frame on; the frame after the first
    // that drew has the text font in every case.
    int frames = 0;
    for (; frames < 4 && !gui::fontBuilt(); ++frames) {
      gui::newFrame();
      ImGui::Begin("x");
      ImGui::TextUnformatted("\xE4\xB8\x8B");
      ImGui::End();
      gui::render();
    }
    EXPECT_EQ(frames, ask ? 1 : 3);
    gui::newFrame();
    EXPECT_TRUE(gui::fontBuilt());
    EXPECT_NE(ImGui::GetFont()->FindGlyphNoFallback(0x4E0B), nullptr);
    EXPECT_FLOAT_EQ(ImGui::GetFontSize(), 18.0f);
    gui::render();
    gui::shutdown();
  }
}

}  // namespace
