// Persistent key/value store: 32-bit integers under text keys (the game's
// "player preferences").
//
// File format (UTF-8 / bytes, '\n' line ends):
//
//   ESCAPE-KV 1                      header: magic and format version
//   <escaped key>\t<decimal int>     one line per entry, keys sorted
//   ...
//   END <entry count> <crc32 hex8>   trailer: count and CRC-32 of all entry lines
//
// Keys may hold any byte. In the file '\\' is written as "\\\\", newline as
// "\\n", carriage return as "\\r", tab as "\\t" and the other control bytes as
// "\\xHH", so an entry is always one line and the tab always separates the key
// from the value. Harmless variants are read as they are: CRLF line ends,
// blank lines after the trailer, an upper-case checksum.
//
// The player's progress is never lost to a bad file:
// - A file whose header, trailer, count or checksum does not match is corrupt.
//   open() salvages every well-formed entry line, copies the original to
//   "<file>.corrupt-<UTC timestamp>" beside it before anything is written, and
//   logs both. If that copy cannot be made the store stays in memory only.
//   The same damaged file met again is not copied again, and at most
//   kMaxSalvageCopies copies are kept.
// - A file that cannot be read (permissions, not a regular file, a FIFO, a
//   device, larger than kMaxFileBytes) is never replaced: the store runs in
//   memory only and warns.
// - A write that fails (a full disk, a folder that cannot be written) keeps
//   the store in memory; the next change writes the whole store again.
//   trouble() says why, for the game to tell the player.
//
// Every change is written at once and atomically through files::writeAtomic
// (a new exclusive temp file beside it, synced, renamed over the file, the
// folder synced): a crash leaves either the old or the new complete file, and
// a link or file planted at a temp name is never written through. open()
// removes the temp files a killed run left. Write failures are logged; the
// in-memory value stays set.
//
// Main thread only (no locking).
#pragma once
#include <map>
#include <string>
#include <vector>

namespace eng {

class KeyValueStore {
 public:
  // The game's store (opened by the engine on the data folder).
  static KeyValueStore& instance();

  KeyValueStore() = default;
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // A prefs file is a few hundred bytes; anything this large is not one.
  static constexpr size_t kMaxFileBytes = 1 << 20;

  enum class OpenResult { Read, Missing, Salvaged, Unreadable };

  // Loads filePath and makes it the file every change is written to (unless
  // the store had to go memory-only, see above).
  OpenResult open(const std::string& filePath);
  const std::string& filePath() const { return path_; }
  // Changes are kept in memory only (the file could not be read or backed up).
  bool memoryOnly() const { return memoryOnly_; }
  // Where the original of a salvaged file was kept (empty if none).
  const std::string& corruptCopy() const { return corruptCopy_; }
  // At most this many salvage copies are kept beside the file (the oldest go).
  static constexpr size_t kMaxSalvageCopies = 3;

  // Why changes are not reaching the file, while they are not: the file could
  // not be read (it is never replaced this run), or the last write failed (the
  // next change, or flush(), tries again with the whole store).
  enum class Trouble { None, Unreadable, DiskFull, CannotWrite };
  Trouble trouble() const { return trouble_; }
  const std::string& troubleWhy() const { return troubleWhy_; }  // as logged
  // Writes the store if a write failed since the last one that worked.
  void flush();

  int getInt(const std::string& key, int def = 0) const;
  void setInt(const std::string& key, int v);
  bool hasKey(const std::string& key) const;
  void deleteKey(const std::string& key);
  void deleteAll();
  // All keys, sorted.
  std::vector<std::string> keys() const;

  // The file text for the given entries, and its parser (exposed for tests and
  // tools). parse() returns false and sets *error for a corrupt text.
  static std::string serialize(const std::map<std::string, int>& entries);
  static bool parse(const std::string& text, std::map<std::string, int>& out, std::string* error);
  // Every well-formed entry line of a corrupt text, whatever else is wrong
  // with it (a line cut off at the end of the text is dropped; a repeated key
  // keeps its first value). Returns how many lines were dropped.
  static size_t salvage(const std::string& text, std::map<std::string, int>& out);

 private:
  void save();

  std::string path_;
  std::map<std::string, int> values_;
  bool warnedUnopened_ = false;
  bool memoryOnly_ = false;
  bool unsaved_ = false;  // the file is behind the memory: a write failed
  Trouble trouble_ = Trouble::None;
  std::string troubleWhy_;
  std::string corruptCopy_;
};

}  // namespace eng
