/*
 * Tests fixed file names in one folder and keeps the paths that exist.
 */
#include "engine/platform/font_files.h"

#include <filesystem>

namespace eng {

namespace {
std::string fileIn(const std::string& dir, const char* name) {
  std::string p = dir + "/" + name;
  std::error_code ec;
  // With ec, a failed lookup gives false instead of throwing.
  return std::filesystem::is_regular_file(p, ec) ? p : std::string();
}
}  // namespace

FontFiles fontFilesIn(const std::string& dir) {
  // Filled by position: keep FontFiles' member order.
  return {fileIn(dir, "NotoSansCJK-Regular.ttc"), fileIn(dir, "NotoSansCJK-Bold.ttc"), fileIn(dir, "NotoSans-Regular.ttf"),
          fileIn(dir, "NotoSans-Bold.ttf"),       fileIn(dir, "DejaVuSans.ttf"),       fileIn(dir, "DejaVuSans-Bold.ttf")};
}

}  // namespace eng
