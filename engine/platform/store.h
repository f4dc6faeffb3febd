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
// from the value. A file whose header, trailer, count or checksum does not
// match, or that has anything after the trailer, is corrupt: open() logs an
// error and reads it as empty (the next change overwrites it).
//
// Every change is written at once and atomically: the whole store goes to
// "<file>.tmp" in the same folder, which is fsync'ed and renamed over the file,
// and then the folder is fsync'ed. A crash leaves either the old or the new
// complete file. Write failures are logged; the in-memory value stays set.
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

  // Loads filePath and makes it the file every change is written to. A missing
  // file reads as empty; a corrupt or truncated one is logged and reads as empty.
  void open(const std::string& filePath);
  const std::string& filePath() const { return path_; }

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

 private:
  void save();

  std::string path_;
  std::map<std::string, int> values_;
  bool warnedUnopened_ = false;
};

}  // namespace eng
