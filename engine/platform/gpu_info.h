// What the platform tells about its GPU, for telling a GPU from a rasteriser on the CPU
// (the renderer's Auto path).
#pragma once
#include <string>

struct SDL_Renderer;

namespace eng {

// Why GL can only be a rasteriser on the CPU here, found without making a GL context
// (which alone maps the driver and tens of megabytes with it); empty when a GPU may be
// there and GL has to be asked.
std::string noGpuReason();

// The GL renderer's name where it can be had before a context is made for the window
// (a web page asks a scratch canvas: its own canvas takes one kind of context for good);
// empty where the renderer itself has to be asked (glRendererName).
std::string probeGlRenderer();

// The GL_RENDERER string behind an SDL renderer that runs on GL ("" when it does not).
// A web page's WebGL hides it behind "WebKit WebGL"; there it is the unmasked name the
// browser gives ("ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device ...))").
std::string glRendererName(SDL_Renderer* r);

// Whether SDL's software framebuffer can fill a high-DPI window. A web page's cannot: SDL
// makes it one pixel per point of the page, which covers only the top-left corner of a
// high-DPI canvas.
bool softwareFramebufferFillsHighDpi();

}  // namespace eng
