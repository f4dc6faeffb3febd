/*
 * Lists the places where content may lie, as normalised absolute paths, and picks the first one
 * that holds a known file. Nothing is tested for existence while the list is built; firstHolding()
 * does that, so the order decides between two valid roots.
 */
#include "engine/app/content_search.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace eng::app {

std::vector<std::string> contentCandidates(const std::string& binaryDir, const std::string& installedFromBin,
                                           const std::string& installedAbsolute) {
  std::vector<std::string> out;
  auto add = [&](const fs::path& p) {
    if (p.empty()) return;
    std::error_code ec;
    fs::path abs = fs::absolute(p, ec);
    // Normalised first so that equal folders compare as equal text: "/a/bin/../content/" and
    // "/a/content" both end as "/a/content".
    std::string s = (ec ? p : abs).lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
  };
  if (!binaryDir.empty()) {
    add(fs::path(binaryDir) / "content");
    if (!installedFromBin.empty()) add(fs::path(binaryDir) / installedFromBin);
  }
  add(installedAbsolute);
  add("content");
  return out;
}

std::string firstHolding(const std::vector<std::string>& candidates, const std::string& marker) {
  for (const auto& dir : candidates) {
    std::error_code ec;
    if (fs::is_regular_file(fs::path(dir) / marker, ec)) return dir;
  }
  return {};
}

std::string binaryDir() {
  char* base = SDL_GetBasePath();  // works before SDL_Init; ends with a separator
  std::string dir = base ? base : "";
  SDL_free(base);
  return dir;
}

}  // namespace eng::app
