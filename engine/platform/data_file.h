// The one way into the player's data folder. Every file the game keeps there
// (the store, the log, analytics, the ad settings) is opened through here, so
// none of them can be made to hang start-up, eat memory or write somewhere else:
//
// - Reads take regular files only, opened without blocking (a FIFO never waits
//   for a writer) and never more than a size cap.
// - Appends take regular files only and never follow a symbolic link: a link
//   at the log's name is refused, not written through.
// - Whole-file writes go to a new temp file beside the target, created
//   exclusively under a name no one could have prepared (a link or a file
//   waiting at the old fixed name is never opened), synced, renamed over the
//   target, then the folder is synced. A crash leaves the old or the new file.
//
// Temp files are "<file>.tmp-<random>"; removeStaleTemps() clears the ones a
// killed run left (and "<file>.tmp", the name older builds used).
//
// Failures come back with a reason in plain words; errno is left at the cause.
#pragma once
#include <cstddef>
#include <cstdio>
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
// Unreadable: anything else that stops a read (a folder, a FIFO, a device, a
// socket, over the cap, no permission, an I/O error), with the reason.
ReadResult readRegular(const std::string& path, size_t cap);

// Replaces `path` with `bytes` atomically (see above). On failure the target is
// as it was, no temp file is left, *why (if given) says what failed and errno
// holds the cause.
bool writeAtomic(const std::string& path, std::string_view bytes, std::string* why);

// Writes `bytes` to a file that must not exist yet (exclusive, no link
// followed), synced. For copies kept beside a file. Same failure contract.
bool writeNew(const std::string& path, std::string_view bytes, std::string* why);

// Removes the file (or link, never what it points to) at `path`, as the game lets one
// of its files go. A missing file is no failure; a folder is left alone (false, with
// *why). A web page copies the folder out after it, as after a write.
bool remove(const std::string& path, std::string* why);

// Opens `path` for appending, creating it when missing. Null (with *why) when
// it is not a regular file or is a symbolic link; never blocks on a FIFO.
FILE* openAppend(const std::string& path, std::string* why);

// Removes the temp files of `path` that a killed run left behind. Only files
// and links are removed, never a folder.
void removeStaleTemps(const std::string& path);

// Whether `name` (a file name, no folder) is a temp file of the file `base`.
bool isTempOf(std::string_view name, std::string_view base);

// The folder part of a path ("." for a bare name) and the file name part.
std::string folderOf(const std::string& path);
std::string nameOf(const std::string& path);

}  // namespace eng::files
