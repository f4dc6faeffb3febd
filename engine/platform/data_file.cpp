#include "engine/platform/data_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "engine/platform/data_sync.h"

namespace eng::files {
namespace {

std::string errnoText(int e) { return std::strerror(e); }

// Sets *why and errno together, so callers may use either.
bool fail(std::string* why, const std::string& text, int e) {
  if (why) *why = text;
  errno = e;
  return false;
}

const char* kindOf(mode_t m) {
  if (S_ISDIR(m)) return "it is a folder";
  if (S_ISFIFO(m)) return "it is a FIFO";
  if (S_ISCHR(m) || S_ISBLK(m)) return "it is a device";
  if (S_ISSOCK(m)) return "it is a socket";
  if (S_ISLNK(m)) return "it is a symbolic link";
  return "it is not a regular file";
}

bool writeAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += w;
    n -= size_t(w);
  }
  return true;
}

// A name part no one can guess ahead of the run: the process, the clock and a
// counter, mixed. O_EXCL makes a clash harmless (another name is tried); the
// point is that nothing can be waiting at the name.
std::string randomSuffix() {
  static std::atomic<uint64_t> counter{0};
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  uint64_t x = uint64_t(ts.tv_nsec) ^ (uint64_t(ts.tv_sec) << 30) ^ (uint64_t(::getpid()) << 17) ^
               (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
  // splitmix64 finaliser
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  x ^= x >> 31;
  static const char* digits = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string s;
  for (int i = 0; i < 10; ++i) {
    s += digits[x % 36];
    x /= 36;
  }
  return s;
}

// Creates a new file for writing: never an existing one, never through a link.
int createExclusive(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

// Writes, syncs and closes fd; on failure removes `path` and keeps errno.
bool fillAndClose(int fd, const std::string& path, std::string_view bytes, std::string* why) {
  std::string step;
  int e = 0;
  if (!writeAll(fd, bytes.data(), bytes.size())) {
    e = errno;
    step = "cannot write " + path + ": " + errnoText(e);
  } else if (::fsync(fd) != 0) {
    e = errno;
    step = "cannot sync " + path + ": " + errnoText(e);
  }
  if (::close(fd) != 0 && step.empty()) {
    e = errno;
    step = "cannot write " + path + ": " + errnoText(e);
  }
  if (step.empty()) return true;
  ::unlink(path.c_str());
  return fail(why, step, e);
}

void syncFolder(const std::string& dir) {
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return;
  ::fsync(dfd);  // some file systems answer EINVAL: the rename is as durable as they make it
  ::close(dfd);
}

}  // namespace

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

ReadResult readRegular(const std::string& path, size_t cap) {
  ReadResult r;
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    int e = errno;
    if (e == ENOENT) return r;
    r.status = Status::Unreadable;
    r.why = e == ENXIO ? "it is a socket" : errnoText(e);
    return r;
  }
  r.status = Status::Unreadable;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    r.why = errnoText(errno);
  } else if (!S_ISREG(st.st_mode)) {
    r.why = kindOf(st.st_mode);
  } else if (uint64_t(st.st_size) > cap) {
    r.why = "it is " + std::to_string(st.st_size) + " bytes, more than the " + std::to_string(cap) + " it may be";
  } else {
    r.bytes.reserve(size_t(st.st_size));
    char buf[16384];
    while (true) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0) {
        if (errno == EINTR) continue;
        r.why = errnoText(errno);
        break;
      }
      if (n == 0) {
        r.status = Status::Ok;
        break;
      }
      r.bytes.append(buf, size_t(n));
      if (r.bytes.size() > cap) {  // grew while it was read
        r.why = "it is more than the " + std::to_string(cap) + " bytes it may be";
        break;
      }
    }
  }
  ::close(fd);
  if (r.status != Status::Ok) r.bytes.clear();
  return r;
}

bool writeNew(const std::string& path, std::string_view bytes, std::string* why) {
  int fd = createExclusive(path);
  if (fd < 0) {
    int e = errno;
    return fail(why, "cannot create " + path + ": " + errnoText(e), e);
  }
  if (!fillAndClose(fd, path, bytes, why)) return false;
  datasync::written();
  return true;
}

bool writeAtomic(const std::string& path, std::string_view bytes, std::string* why) {
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    tmp = path + ".tmp-" + randomSuffix();
    fd = createExclusive(tmp);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    int e = errno;
    return fail(why, "cannot create a temp file beside " + path + ": " + errnoText(e), e);
  }
  if (!fillAndClose(fd, tmp, bytes, why)) return false;
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    int e = errno;
    ::unlink(tmp.c_str());
    return fail(why, "cannot replace " + path + ": " + errnoText(e), e);
  }
  syncFolder(folderOf(path));
  datasync::written();  // a web page copies the folder out to the browser's storage
  return true;
}

bool remove(const std::string& path, std::string* why) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    int e = errno;
    return e == ENOENT ? true : fail(why, "cannot look at " + path + ": " + errnoText(e), e);
  }
  if (S_ISDIR(st.st_mode)) return fail(why, "cannot remove " + path + ": it is a folder", EISDIR);
  if (::unlink(path.c_str()) != 0) {
    int e = errno;
    return fail(why, "cannot remove " + path + ": " + errnoText(e), e);
  }
  datasync::written();  // the copy in a web page's storage must lose it too
  return true;
}

FILE* openAppend(const std::string& path, std::string* why) {
  // O_NONBLOCK: a FIFO without a reader fails at once (ENXIO) instead of waiting.
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    int e = errno;
    struct stat st {};
    std::string reason = (e == ELOOP || e == ENXIO || e == EISDIR) && ::lstat(path.c_str(), &st) == 0
                             ? kindOf(st.st_mode)
                             : errnoText(e);
    fail(why, reason, e);
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    int e = errno;
    ::close(fd);
    fail(why, errnoText(e), e);
    return nullptr;
  }
  if (!S_ISREG(st.st_mode)) {  // a FIFO with a reader, a device
    ::close(fd);
    fail(why, kindOf(st.st_mode), EINVAL);
    return nullptr;
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  FILE* f = ::fdopen(fd, "ab");
  if (!f) {
    int e = errno;
    ::close(fd);
    fail(why, errnoText(e), e);
  }
  return f;
}

bool isTempOf(std::string_view name, std::string_view base) {
  if (name.size() <= base.size() || name.substr(0, base.size()) != base) return false;
  std::string_view rest = name.substr(base.size());
  return rest == ".tmp" || (rest.size() > 5 && rest.substr(0, 5) == ".tmp-");
}

void removeStaleTemps(const std::string& path) {
  const std::string dir = folderOf(path), base = nameOf(path);
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = ::readdir(d)) {
    if (!isTempOf(e->d_name, base)) continue;
    std::string full = dir + "/" + e->d_name;
    struct stat st {};
    if (::lstat(full.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(full.c_str());
  }
  ::closedir(d);
}

}  // namespace eng::files
