/*
 * Looks for signs that GL cannot reach a GPU in the environment, the SDL video driver and
 * /dev/dri, and reads the GL name from an existing renderer.
 */
#include "engine/platform/gpu_info.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace eng {

std::string noGpuReason() {
  const char* sw = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  // Unset, empty and "0" all count as off; "1" gives the reason.
  if (sw && *sw && std::strcmp(sw, "0") != 0) return "LIBGL_ALWAYS_SOFTWARE is set";
#ifdef __linux__
  const char* video = SDL_GetCurrentVideoDriver();
  if (video && (std::strcmp(video, "x11") == 0 || std::strcmp(video, "wayland") == 0)) {
    std::error_code ec;
    // With ec, a missing /dev/dri makes an empty loop instead of an exception, which leads to the
    // reason below.
    for (auto& e : std::filesystem::directory_iterator("/dev/dri", ec)) {
      std::string n = e.path().filename().string();
      if (n.rfind("card", 0) == 0 || n.rfind("renderD", 0) == 0) return {};
    }
    return "no GPU device under /dev/dri";
  }
#endif
  return {};
}

std::string probeGlRenderer() { return {}; }

std::string glRendererName(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  // Comparing six characters accepts "opengl" as well as "opengles2".
  if (SDL_GetRendererInfo(r, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0) return {};
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned kGlRenderer = 0x1F01;
  const unsigned char* s = getString ? getString(kGlRenderer) : nullptr;
  return s ? reinterpret_cast<const char*>(s) : "";
}

bool softwareFramebufferFillsHighDpi() { return true; }

}  // namespace eng
