#include "engine/platform/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace eng::files {
namespace {

std::string kindOf(mode_t m) {
  if (S_ISDIR(m)) return "it is a folder";
  if (S_ISFIFO(m)) return "it is a FIFO";
  if (S_ISCHR(m) || S_ISBLK(m)) return "it is a device";
  if (S_ISSOCK(m)) return "it is a socket";
  return "it is not a regular file";
}

std::string folderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(size_t(n));
  }
  return true;
}

}  // namespace

ReadResult readRegular(const std::string& path, size_t cap) {
  ReadResult r;
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return r;
    r.status = Status::Unreadable;
    r.why = std::strerror(errno);
    return r;
  }
  struct stat st {};
  r.status = Status::Unreadable;
  if (::fstat(fd, &st) != 0) {
    r.why = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    r.why = kindOf(st.st_mode);
  } else if (size_t(st.st_size) > cap) {
    r.why = "it is " + std::to_string(st.st_size) + " bytes, more than " + std::to_string(cap);
  } else {
    std::string bytes;
    char buf[16384];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) { r.why = std::strerror(errno); break; }
      if (n == 0) { r.status = Status::Ok; r.bytes = std::move(bytes); break; }
      bytes.append(buf, size_t(n));
      if (bytes.size() > cap) { r.why = "it grew past " + std::to_string(cap) + " bytes while being read"; break; }
    }
  }
  ::close(fd);
  return r;
}

bool writeAtomic(const std::string& path, std::string_view bytes, std::string* why) {
  auto failed = [&](const std::string& what) {
    if (why) *why = what + ": " + std::strerror(errno);
    return false;
  };
  std::random_device rd;
  std::string temp = path + ".tmp-" + std::to_string(rd()) + std::to_string(rd());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return failed("cannot create " + temp);
  if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
    int e = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    errno = e;
    return failed("cannot write " + temp);
  }
  ::close(fd);
  // rename() replaces a link at `path` itself; it never writes through it.
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    int e = errno;
    ::unlink(temp.c_str());
    errno = e;
    return failed("cannot rename " + temp + " to " + path);
  }
  int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace eng::files
