#include "engine/platform/imgui_host.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>
#include <sys/stat.h>

#include "engine/platform/font_files.h"
#include "engine/platform/log.h"
#include "engine/ui/rich_text.h"

namespace eng::imgui {
namespace {

struct State {
  bool initialized = false;
  bool inFrame = false;
  bool prepared = false;  // the frame ended (ImGui::Render) and waits to be drawn
  bool fontDataReleased = false;
  bool textFontWanted = false;  // needFont() was called
  bool textFontBuilt = false;   // the atlas holds the text font, not the placeholder
  std::string fontPath = defaultFontPath();
  int faceIndex = 2;
  float fontSize = 18.0f;
  ImVector<ImWchar> ranges;  // must outlive the atlas build
  ImFontGlyphRangesBuilder wanted;  // every character the font is built with
  bool wantedSeeded = false;
  bool simulated = false;
  ImVec2 simPos;
  bool simDown = false;
};

State& st() {
  static State s;
  return s;
}

// The scripts every GUI text may use, whatever it says: Latin, Cyrillic, general
// punctuation, arrows, circled digits and shapes (a few hundred glyphs). Chinese and
// Japanese come only as addGlyphs() hands them over: their full ranges are thousands
// of glyphs, an atlas of megabytes kept for the whole run.
void seedWanted(State& s) {
  if (s.wantedSeeded) return;
  s.wantedSeeded = true;
  ImFontAtlas ranges;  // only for its static range tables
  s.wanted.AddRanges(ranges.GetGlyphRangesDefault());  // Basic Latin + Latin-1
  s.wanted.AddRanges(ranges.GetGlyphRangesCyrillic());
  static const ImWchar extra[] = {0x2000, 0x206F, 0x2190, 0x21FF, 0x2460, 0x24FF, 0x25A0, 0x26FF, 0};
  s.wanted.AddRanges(extra);
}

void addFonts(State& s) {
  ImGuiIO& io = ImGui::GetIO();
  struct stat sb;
  if (s.fontPath.empty()) {
    io.Fonts->AddFontDefault();
    return;
  }
  if (::stat(s.fontPath.c_str(), &sb) != 0) {
    log::warning("imgui: font " + s.fontPath + " not found; using the built-in Latin font");
    io.Fonts->AddFontDefault();
    return;
  }
  seedWanted(s);
  s.ranges.clear();
  s.wanted.BuildRanges(&s.ranges);
  ImFontConfig cfg;
  cfg.FontNo = s.faceIndex;
  cfg.OversampleH = 1;  // CJK glyphs are dense: no horizontal oversampling keeps the atlas small
  cfg.OversampleV = 1;
  cfg.PixelSnapH = true;
  if (!io.Fonts->AddFontFromFileTTF(s.fontPath.c_str(), s.fontSize, &cfg, s.ranges.Data)) {
    log::warning("imgui: cannot load font " + s.fontPath + "; using the built-in Latin font");
    io.Fonts->AddFontDefault();
  }
}

}  // namespace

const char* defaultFontPath() {
  static const std::string path = locateFontFiles().cjk;  // the game's own CJK collection
  return path.c_str();
}

void setFont(const std::string& path, int faceIndex, float sizePx) {
  State& s = st();
  s.fontPath = path;
  s.faceIndex = faceIndex;
  s.fontSize = sizePx > 0 ? sizePx : 18.0f;
}

bool init(SDL_Window* window, SDL_Renderer* renderer) {
  State& s = st();
  if (s.initialized) return true;
  if (!window || !renderer) {
    log::error("imgui: init needs a window and a renderer");
    return false;
  }
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini next to the game
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  // Until something asks for text (needFont), a frame only needs some atlas:
  // the built-in one costs nothing, the text font's glyphs a tenth of a second
  // and its file tens of megabytes.
  io.Fonts->AddFontDefault();
  s.textFontBuilt = s.fontPath.empty();
  if (!ImGui_ImplSDL2_InitForSDLRenderer(window)) {
    log::error("imgui: the SDL2 backend failed to start");
    ImGui::DestroyContext();
    return false;
  }
  if (!ImGui_ImplSDLRenderer_Init(renderer)) {
    log::error("imgui: the SDL_Renderer backend failed to start");
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    return false;
  }
  s.initialized = true;
  s.inFrame = false;
  s.fontDataReleased = false;
  return true;
}

void needFont() { st().textFontWanted = true; }

void addGlyphs(const std::string& utf8) {
  State& s = st();
  if (utf8.empty()) return;
  seedWanted(s);
  bool added = false;
  for (char32_t c : rich::decodeUtf8(utf8)) {
    if (c == 0 || c > IM_UNICODE_CODEPOINT_MAX || s.wanted.GetBit(c)) continue;
    s.wanted.SetBit(c);
    added = true;
  }
  if (added && s.textFontBuilt && !s.fontPath.empty()) s.textFontBuilt = false;  // rebuilt when next wanted
}
bool fontBuilt() { return st().initialized && st().textFontBuilt; }

bool initialized() { return st().initialized; }

void processEvent(const SDL_Event& event) {
  if (st().initialized) ImGui_ImplSDL2_ProcessEvent(&event);
}

void newFrame() {
  State& s = st();
  if (!s.initialized) return;
  if (s.inFrame) ImGui::EndFrame();  // the previous frame was never rendered
  s.prepared = false;
  if (s.textFontWanted && !s.textFontBuilt) {
    // Swap the placeholder for the text font; the backend uploads the new atlas below.
    ImGui_ImplSDLRenderer_DestroyFontsTexture();
    ImGui::GetIO().Fonts->Clear();
    addFonts(s);
    s.textFontBuilt = true;
    s.fontDataReleased = false;
  }
  ImGui_ImplSDLRenderer_NewFrame();  // builds and uploads the font atlas when there is none
  ImGui_ImplSDL2_NewFrame();
  ImGuiIO& io = ImGui::GetIO();
  if (io.DeltaTime <= 0.0f) io.DeltaTime = 1e-4f;  // two frames within one timer tick
  if (s.simulated) {
    io.MousePos = s.simPos;
    io.MouseDown[0] = s.simDown;
  }
  if (!s.fontDataReleased && io.Fonts->IsBuilt() && io.Fonts->TexID) {
    // The texture is uploaded: the font file and the CPU-side pixels are no longer needed.
    io.Fonts->ClearInputData();
    io.Fonts->ClearTexData();
    s.fontDataReleased = true;
  }
  ImGui::NewFrame();
  s.inFrame = true;
}

bool prepare() {
  State& s = st();
  if (!s.initialized || !s.inFrame) return false;
  if (!s.prepared) {
    ImGui::Render();
    s.prepared = true;
  }
  return ImGui::GetDrawData()->TotalVtxCount > 0;
}

bool render() {
  State& s = st();
  if (!s.initialized || !s.inFrame) return false;
  const bool drew = prepare();
  s.prepared = false;
  if (!s.textFontBuilt && ImGui::GetDrawData()->TotalVtxCount > 0) {
    // Something drew without asking for the font first: it gets it from the next frame on.
    log::debug("imgui: drawn before needFont(); the text font follows next frame");
    s.textFontWanted = true;
  }
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
  s.inFrame = false;
  return drew;
}

void simulatePointer(float x, float y, bool down) {
  State& s = st();
  s.simulated = true;
  s.simPos = ImVec2(x, y);
  s.simDown = down;
}
void clearSimulatedPointer() { st().simulated = false; }

bool wantsMouse() { return st().initialized && ImGui::GetIO().WantCaptureMouse; }
bool wantsKeyboard() { return st().initialized && ImGui::GetIO().WantCaptureKeyboard; }

void shutdown() {
  State& s = st();
  if (!s.initialized) return;
  if (s.inFrame) ImGui::EndFrame();
  ImGui_ImplSDLRenderer_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  s.initialized = false;
  s.inFrame = false;
  s.prepared = false;
  s.textFontWanted = false;
  s.textFontBuilt = false;
}

}  // namespace eng::imgui
