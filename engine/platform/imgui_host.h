// The immediate-mode GUI host: Dear ImGui (1.86) on SDL2 with the
// SDL_Renderer backend. Works headless too (SDL's dummy video driver, a hidden
// window and a software renderer drawing into a surface).
//
// Per frame: processEvent() for every SDL event, newFrame(), ImGui calls (the
// GUI pass), render() — which draws into the renderer's current target.
//
// Font: Noto Sans CJK (Simplified Chinese face) with Latin, Cyrillic, general
// punctuation, arrows and shapes, plus every other character handed to
// addGlyphs(): GUI text in Chinese, Japanese or Korean registers its characters
// there first (the video card's texts, the console's lines). Only those are
// rasterised: the full CJK ranges would cost megabytes of atlas for glyphs no
// screen shows. Until needFont() is called the atlas holds ImGui's small
// built-in font only; the text font is read and its glyphs rasterised at the
// first newFrame() after it (again when addGlyphs() brings new characters), and
// the 19 MB font file is released from memory once that atlas is uploaded.
// Whatever draws GUI text calls needFont() before the frame it first draws in
// (a frame that draws before asking gets the font from the next frame on). If
// the font file is missing, ImGui's built-in Latin font is used (logged).
// Main thread only.
#pragma once
#include <string>

struct SDL_Window;
struct SDL_Renderer;
typedef union SDL_Event SDL_Event;

namespace eng::imgui {

// Font used by the next init(): file (a .ttf, or a .ttc with a face index) and
// pixel size. An empty path selects ImGui's built-in font (cheapest).
void setFont(const std::string& path, int faceIndex = 2, float sizePx = 18.0f);
// The default: Noto Sans CJK Regular (face 2 = SC), 18 px.
const char* defaultFontPath();

// Creates the ImGui context and the SDL2 / SDL_Renderer backends. Returns
// false (logged) if a backend cannot start. Calling it again while initialised
// does nothing and returns true.
bool init(SDL_Window* window, SDL_Renderer* renderer);
bool initialized();

// GUI text is about to be drawn: build the text font at the next newFrame().
void needFont();
// Characters that GUI text will need beyond Latin and Cyrillic (a Chinese title): the
// font gets them too (rebuilt at the next newFrame() if it is already built and
// one of them is new; characters it already has cost nothing).
void addGlyphs(const std::string& utf8);
// The atlas holds the text font (or the built-in one was chosen with setFont("")).
bool fontBuilt();

// Feeds an SDL event to ImGui.
void processEvent(const SDL_Event& event);

// Starts a GUI frame (ImGui calls may follow until render()).
void newFrame();

// Ends the frame without drawing it yet; true when it will draw anything.
// Lets the caller know before it draws what lies under the GUI.
bool prepare();
// Ends the frame (unless prepare() did) and draws it into the current
// SDL_Renderer target; true when anything was drawn.
bool render();

// ImGui wants the pointer (hovering or dragging a GUI window): the engine
// then keeps pointer events from the scene.
bool wantsMouse();
// ImGui wants the keyboard (a text field is active).
bool wantsKeyboard();

// Automation: a pointer that replaces SDL's from the next newFrame() on, in
// window coordinates, with the left button held if `down`. A click is a frame
// with down=true followed by one with down=false. (ImGui 1.86's SDL backend
// polls SDL's pointer state of the window having mouse focus rather than
// reading events: events pushed with SDL_PushEvent do not move it, and on the
// dummy video driver no window ever gets mouse focus, so headless runs see no
// pointer at all unless simulated.)
void simulatePointer(float x, float y, bool down);
void clearSimulatedPointer();

// Destroys the backends and the context. init() may be called again after.
void shutdown();

}  // namespace eng::imgui
