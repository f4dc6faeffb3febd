// The GPU as a web page sees it: through WebGL, whose renderer name the browser gives
// unmasked (WEBGL_debug_renderer_info) where it lets a page have it.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <cstring>

#include "engine/platform/gpu_info.h"

namespace eng {
namespace {

// The renderer name of a WebGL context: the page's current one (for_window) or one made
// on a scratch canvas; an empty text when there is no WebGL.
EM_JS(char*, webgl_renderer_name, (int for_window), {
  var gl = null;
  if (for_window) gl = typeof GLctx !== 'undefined' ? GLctx : null;
  else {
    try { gl = document.createElement('canvas').getContext('webgl'); } catch (e) { gl = null; }
  }
  var name = '';
  if (gl) {
    name = gl.getParameter(gl.RENDERER) || '';
    var debug = gl.getExtension('WEBGL_debug_renderer_info');
    if (debug) name = gl.getParameter(debug.UNMASKED_RENDERER_WEBGL) || name;
    if (!for_window) {
      var lose = gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
    }
  }
  var size = lengthBytesUTF8(name) + 1;
  var out = _malloc(size);
  stringToUTF8(name, out, size);
  return out;
});

std::string take(char* s) {
  std::string out = s ? s : "";
  std::free(s);
  return out;
}

}  // namespace

// A page without WebGL fails to make the accelerated renderer and takes the software one.
std::string noGpuReason() { return {}; }

std::string probeGlRenderer() { return take(webgl_renderer_name(0)); }

std::string glRendererName(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(r, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0) return {};
  return take(webgl_renderer_name(1));
}

// SDL makes it a pixel per point of the page: enough only where a point is a pixel.
bool softwareFramebufferFillsHighDpi() { return emscripten_get_device_pixel_ratio() <= 1.0; }

}  // namespace eng
