/*
 * Checks an address, hands it to the system and reports the outcome through a callback that runs
 * only inside pollOpenUrls(). openUrl() queues a Pending that holds either an answer already known
 * or the id of a running opener, which later polls check without blocking. In record mode an
 * accepted address is stored and the system is not reached. Without regular polls no callback runs
 * and finished openers stay unreaped.
 */
#include "engine/platform/open_url.h"

#include <SDL.h>

#include <cctype>
#include <cstring>

#include "engine/platform/log.h"

#if defined(__linux__) && !defined(__ANDROID__)
#define ESCAPE_SPAWN_OPENER 1
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace eng {
namespace {

// An opener that is still running this long after it started is showing the page
// (some only return when the browser they started closes).
constexpr Uint32 kBusyMeansOpenedMs = 4000;

// Either an answer waiting for delivery or a child process waiting to be reaped; for a child,
// `done` may be empty.
struct Pending {
  long pid = -1;  // the opener process, or -1 for an answer known at once
  Uint32 started = 0;
  bool opened = false;  // the answer, when pid is -1
  std::function<void(bool)> done;
};

struct State {
  bool record = false;
  bool recordedOpen = true;
  std::vector<std::string> opened;
  std::vector<Pending> pending;
};
State& st() {
  static State s;
  return s;
}

void answerLater(std::function<void(bool)> done, bool opened) {
  st().pending.push_back({-1, 0, opened, std::move(done)});
}

#ifdef ESCAPE_SPAWN_OPENER
// Starts xdg-open with the address as its only argument, its output to /dev/null.
// Returns the process id, or -1 (logged) when it cannot be started.
long spawnOpener(const std::string& url) {
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  posix_spawn_file_actions_addopen(&io, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
  std::string prog = "xdg-open";
  // argv wants writable, null-terminated strings, so the address is copied into a buffer of its
  // own.
  std::vector<char> arg(url.begin(), url.end());
  arg.push_back('\0');
  char* argv[] = {prog.data(), arg.data(), nullptr};
  pid_t pid = -1;
  // posix_spawnp returns the error number itself instead of setting errno, hence strerror(err)
  // below.
  int err = posix_spawnp(&pid, "xdg-open", &io, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&io);
  if (err != 0) {
    log::error("openUrl: cannot start xdg-open for " + url + ": " + std::strerror(err));
    return -1;
  }
  return long(pid);
}
#endif

}  // namespace

bool isOpenableUrl(const std::string& url) {
  // unsigned char matters: as signed values, UTF-8 bytes from 0x80 up would be negative and fail
  // the test below.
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

void openUrl(const std::string& url) { openUrl(url, nullptr); }

void openUrl(const std::string& url, std::function<void(bool)> done) {
  if (!isOpenableUrl(url)) {
    log::error("openUrl: refused '" + url + "' (only http, https and mailto addresses are opened)");
    if (done) answerLater(std::move(done), false);
    return;
  }
  State& s = st();
  if (s.record) {
    log::info("openUrl: recorded " + url);
    s.opened.push_back(url);
    if (done) answerLater(std::move(done), s.recordedOpen);
    return;
  }
#ifdef ESCAPE_SPAWN_OPENER
  long pid = spawnOpener(url);
  if (pid < 0) {
    if (done) answerLater(std::move(done), false);
    return;
  }
  // Queued even without a callback, because the child still has to be reaped.
  s.pending.push_back({pid, SDL_GetTicks(), false, std::move(done)});
#else
  bool ok = SDL_OpenURL(url.c_str()) == 0;
  if (!ok) log::error("openUrl: cannot open " + url + ": " + SDL_GetError());
  if (done) answerLater(std::move(done), ok);
#endif
}

void pollOpenUrls() {
  State& s = st();
  if (s.pending.empty()) return;
  // Answers may open more addresses: they wait for the next poll.
  std::vector<Pending> now;
  now.swap(s.pending);
  std::vector<std::pair<std::function<void(bool)>, bool>> answers;
  for (Pending& p : now) {
    if (p.pid < 0) {
      answers.emplace_back(std::move(p.done), p.opened);
      continue;
    }
#ifdef ESCAPE_SPAWN_OPENER
    int status = 0;
    pid_t r = waitpid(pid_t(p.pid), &status, WNOHANG);
    // waitpid gives 0 while the child runs, which falls through to the time check. A negative
    // result leaves no usable status, so it counts as not opened.
    if (r == pid_t(p.pid) || r < 0) {
      bool ok = r > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
      if (!ok) log::warning("openUrl: the system's opener could not open the address");
      if (p.done) answers.emplace_back(std::move(p.done), ok);
      continue;
    }
    // The unsigned subtraction survives a wrap of the tick counter: from 0xFFFFFF00 to 0x00001000
    // is 0x1100, or 4352 ms, which is past the limit.
    if (p.done && SDL_GetTicks() - p.started >= kBusyMeansOpenedMs) {
      answers.emplace_back(std::move(p.done), true);
      // Emptied so that the answer is given once; the entry stays queued only to reap the process.
      p.done = nullptr;
    }
    s.pending.push_back(std::move(p));  // still running: reaped when it ends
#endif
  }
  for (auto& [fn, ok] : answers)
    if (fn) fn(ok);
}

void setRecordUrls(bool record) { st().record = record; }
void setRecordedUrlsOpen(bool opened) { st().recordedOpen = opened; }
const std::vector<std::string>& openedUrls() { return st().opened; }
void clearOpenedUrls() { st().opened.clear(); }

}  // namespace eng
