/*
 * Checks an address against a short list of schemes, then either records it or passes it to SDL.
 * The record flag and the list share one State, and both outcomes sit behind the same check.
 */
#include "engine/platform/open_url.h"

#include <SDL.h>

#include <cctype>

#include "engine/platform/log.h"

namespace eng {
namespace {

struct State {
  bool record = false;
  std::vector<std::string> opened;
};
State& st() {
  static State s;
  return s;
}

}  // namespace

bool isOpenableUrl(const std::string& url) {
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return false;
  size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string scheme;
  for (size_t i = 0; i < colon; ++i) scheme += char(std::tolower(static_cast<unsigned char>(url[i])));
  std::string rest = url.substr(colon + 1);
  if (scheme == "http" || scheme == "https") return rest.size() > 2 && rest.compare(0, 2, "//") == 0 && rest[2] != '/';
  if (scheme == "mailto") return !rest.empty();
  return false;
}

void openUrl(const std::string& url) {
  if (!isOpenableUrl(url)) {
    log::error("openUrl: refused '" + url + "' (only http, https and mailto addresses are opened)");
    return;
  }
  State& s = st();
  if (s.record) {
    log::info("openUrl: recorded " + url);
    s.opened.push_back(url);
    return;
  }
  if (SDL_OpenURL(url.c_str()) != 0) log::error("openUrl: cannot open " + url + ": " + SDL_GetError());
}

void setRecordUrls(bool record) { st().record = record; }
const std::vector<std::string>& openedUrls() { return st().opened; }
void clearOpenedUrls() { st().opened.clear(); }

}  // namespace eng
