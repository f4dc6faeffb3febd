// Files in the player's data folder: reads that take regular files only, under
// a size cap, without blocking on a FIFO; whole-file writes that go to a new
// temp file beside the target (created exclusively, never through a link),
// synced, then renamed over it, so a crash leaves the old file or the new one.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace eng::files {

enum class Status { Ok, Missing, Unreadable };

struct ReadResult {
  Status status = Status::Missing;
  std::string bytes;  // the whole file when Ok
  std::string why;    // when Unreadable: "it is a FIFO", "it is 2000000 bytes, more than 1048576", ...
};

// Reads a regular file of at most `cap` bytes. Missing: it does not exist.
// Unreadable: anything else that stops a read, with the reason.
ReadResult readRegular(const std::string& path, size_t cap);

// Replaces `path` with `bytes` atomically. On failure the target is as it was,
// no temp file is left and *why (if given) says what failed.
bool writeAtomic(const std::string& path, std::string_view bytes, std::string* why);

}  // namespace eng::files
