/*
 * Keeps int values under string keys in memory and rewrites the whole file when they change. The
 * file is text: a header, one line per entry (escaped key, tab, value) and an END line with the
 * entry count and a CRC-32. open() comes first: it parses strictly, falls back to salvaging line
 * by line, and puts a copy of a damaged file aside before save() replaces it. memoryOnly_ blocks
 * writing where the file on disk must stay as it is, while unsaved_ marks a failed write that
 * later calls try again.
 */
#include "engine/platform/store.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/platform/data_file.h"
#include "engine/platform/log.h"

namespace eng {
namespace fs = std::filesystem;
namespace {

// A file whose first line differs fails parse() and goes through salvage().
constexpr const char* kHeader = "ESCAPE-KV 1";

// The common reflected CRC-32, with its table built on the first call: the text "123456789" gives
// cbf43926, and empty input gives 0.
uint32_t crc32(const char* data, size_t n) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) c = table[(c ^ uint8_t(data[i])) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Appends to `out` without clearing it. No raw tab or line end is left in the result, which is
// what lets those two separate the fields and lines of the file. A byte of 1 becomes the four
// characters \x01; bytes from 0x80 up pass unchanged, so UTF-8 keys stay readable.
void escapeKey(const std::string& key, std::string& out) {
  static const char* hex = "0123456789abcdef";
  for (unsigned char ch : key) {
    switch (ch) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (ch < 0x20 || ch == 0x7F) {
          out += "\\x";
          out += hex[ch >> 4];
          out += hex[ch & 15];
        } else {
          out += char(ch);
        }
    }
  }
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Undoes escapeKey(). Returns false on a raw tab or carriage return, a backslash at the end or an
// unknown escape; `out` may then hold part of the key.
bool unescapeKey(std::string_view s, std::string& out) {
  out.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\t' || c == '\r') return false;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i >= s.size()) return false;
    switch (s[i]) {
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'x': {
        // i stands on the 'x' and both digits must follow: for the three characters \x4, i is 1
        // and 1 + 2 reaches the size, so the key is refused.
        if (i + 2 >= s.size()) return false;
        int h = hexDigit(s[i + 1]), l = hexDigit(s[i + 2]);
        if (h < 0 || l < 0) return false;
        out += char(h * 16 + l);
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return true;
}

// Strict decimal int32: optional '-', digits, nothing else.
bool parseInt(std::string_view s, long long lo, long long hi, long long& v) {
  if (s.empty() || s.front() == '+') return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars stops at the first character that is no digit, so p must have reached the end:
  // "12a" stops after 12 and fails. A number too big for long long shows up in ec.
  return ec == std::errc() && p == s.data() + s.size() && v >= lo && v <= hi;
}

}  // namespace

KeyValueStore& KeyValueStore::instance() {
  static KeyValueStore store;
  return store;
}

// The map iterates in key order, so equal contents give identical bytes. The checksum covers the
// entry lines only, not the header; an empty map ends in "END 0 00000000".
std::string KeyValueStore::serialize(const std::map<std::string, int>& entries) {
  std::string body;
  for (const auto& [k, v] : entries) {
    escapeKey(k, body);
    body += '\t';
    body += std::to_string(v);
    body += '\n';
  }
  char trailer[64];
  std::snprintf(trailer, sizeof trailer, "END %zu %08x\n", entries.size(), unsigned(crc32(body.data(), body.size())));
  return std::string(kHeader) + "\n" + body + trailer;
}

namespace {
// CRLF line ends and blank lines after the last line are what editors and
// file transfers do to a text file: read through them.
std::string normalized(const std::string& text) {
  std::string t;
  t.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a carriage return directly before a newline is dropped. This has to happen before the
    // checksum is compared, since serialize() computed it over plain newlines.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    t += text[i];
  }
  while (t.size() >= 2 && t[t.size() - 1] == '\n' && t[t.size() - 2] == '\n') t.pop_back();
  return t;
}

// On failure `value` is untouched, but `key` may hold a partial result.
bool parseEntry(std::string_view line, std::string& key, int& value) {
  size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return false;
  long long v = 0;
  if (!unescapeKey(line.substr(0, tab), key)) return false;
  if (!parseInt(line.substr(tab + 1), INT32_MIN, INT32_MAX, v)) return false;
  value = int(v);
  return true;
}

std::string utcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

}  // namespace

// All or nothing: entries collect in a local map and move to `out` only after the count and
// checksum match, so a failure leaves `out` empty.
bool KeyValueStore::parse(const std::string& raw, std::map<std::string, int>& out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  out.clear();
  const std::string text = normalized(raw);
  std::string_view t(text);
  size_t nl = t.find('\n');
  if (nl == std::string_view::npos || t.substr(0, nl) != kHeader) return fail("missing or unknown header");
  size_t bodyStart = nl + 1, pos = bodyStart;
  std::map<std::string, int> entries;
  std::string key;
  while (true) {
    size_t e = t.find('\n', pos);
    if (e == std::string_view::npos) return fail("truncated (no end line)");
    std::string_view line = t.substr(pos, e - pos);
    // Entry lines always hold a tab (a tab in a key is escaped); the trailer has none.
    size_t tab = line.find('\t');
    if (tab == std::string_view::npos) {
      if (line.substr(0, 4) != "END ") return fail("malformed entry line");
      // Trailer: count and checksum, and it must be the last line.
      if (e + 1 != t.size()) return fail("data after the end line");
      std::string_view rest = line.substr(4);
      size_t sp = rest.find(' ');
      if (sp == std::string_view::npos) return fail("malformed end line");
      long long count = 0, crc = 0;
      if (!parseInt(rest.substr(0, sp), 0, LLONG_MAX, count)) return fail("malformed entry count");
      std::string_view crcText = rest.substr(sp + 1);
      if (crcText.size() != 8) return fail("malformed checksum");
      auto [p, ec] = std::from_chars(crcText.data(), crcText.data() + 8, crc, 16);
      if (ec != std::errc() || p != crcText.data() + 8) return fail("malformed checksum");
      if (size_t(count) != entries.size()) return fail("entry count mismatch");
      // pos is still the start of the END line, so the range hashed is exactly the entry lines
      // with their newlines, as in serialize().
      if (uint32_t(crc) != crc32(t.data() + bodyStart, pos - bodyStart)) return fail("checksum mismatch");
      out = std::move(entries);
      return true;
    }
    long long v = 0;
    if (!unescapeKey(line.substr(0, tab), key)) return fail("malformed key");
    if (!parseInt(line.substr(tab + 1), INT32_MIN, INT32_MAX, v)) return fail("malformed value");
    // serialize() writes a key once, so a repeated one means the file was altered.
    if (!entries.emplace(key, int(v)).second) return fail("duplicate key");
    pos = e + 1;
  }
}

// Takes what can be read without looking at the count or checksum, and returns how many lines were
// lost. If a key appears twice the first value stays, because emplace does not overwrite.
size_t KeyValueStore::salvage(const std::string& raw, std::map<std::string, int>& out) {
  out.clear();
  const std::string text = normalized(raw);
  size_t dropped = 0, pos = 0;
  std::string key;
  while (pos < text.size()) {
    size_t e = text.find('\n', pos);
    if (e == std::string::npos) {  // cut off: its value may be cut short too
      ++dropped;
      break;
    }
    std::string_view line(text.data() + pos, e - pos);
    pos = e + 1;
    if (line.empty() || line == kHeader || line.substr(0, 4) == "END ") continue;
    int v = 0;
    if (parseEntry(line, key, v)) out.emplace(key, v);
    else ++dropped;
  }
  return dropped;
}

namespace {
// A salvage copy's place in time: "<stamp>", "<stamp>-1", "<stamp>-2", ... "<stamp>-10".
std::pair<std::string, long> copyOrder(const std::string& copyName, size_t prefixSize) {
  std::string rest = copyName.substr(prefixSize);
  size_t dash = rest.find('-');
  // The suffix is compared as a number, so "-10" sorts after "-2", which plain text order would
  // reverse. A name without a suffix counts as 0, and the stamp itself holds no dash.
  return {rest.substr(0, dash), dash == std::string::npos ? 0L : std::atol(rest.c_str() + dash + 1)};
}

// The salvage copies of `file` beside it, oldest first.
std::vector<std::string> salvageCopies(const std::string& file) {
  std::vector<std::string> out;
  const std::string prefix = files::nameOf(file) + ".corrupt-";
  std::error_code ec;
  // The error_code forms do not throw on a filesystem error; a folder that cannot be listed gives
  // an empty result.
  for (auto it = fs::directory_iterator(files::folderOf(file), ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    // Links and folders with a matching name are left out, so they are neither compared nor
    // counted against the cap.
    if (name.rfind(prefix, 0) == 0 && it->is_regular_file(ec) && !it->is_symlink(ec)) out.push_back(it->path().string());
  }
  std::sort(out.begin(), out.end(), [&](const std::string& a, const std::string& b) {
    return copyOrder(files::nameOf(a), prefix.size()) < copyOrder(files::nameOf(b), prefix.size());
  });
  return out;
}

KeyValueStore::Trouble troubleOf(int err) {
  return err == ENOSPC || err == EDQUOT || err == EFBIG ? KeyValueStore::Trouble::DiskFull : KeyValueStore::Trouble::CannotWrite;
}
}  // namespace

// Resets all state first, so the store can be pointed at another file. A missing file is no
// trouble: the store starts empty and stays writable.
KeyValueStore::OpenResult KeyValueStore::open(const std::string& filePath) {
  path_ = filePath;
  values_.clear();
  warnedUnopened_ = false;
  memoryOnly_ = false;
  unsaved_ = false;
  trouble_ = Trouble::None;
  troubleWhy_.clear();
  corruptCopy_.clear();
  // A temp file is only ever a write that did not finish: the file itself is whole.
  files::removeStaleTemps(filePath);
  files::ReadResult read = files::readRegular(filePath, kMaxFileBytes);
  std::string why;
  switch (read.status) {
    case files::Status::Missing: return OpenResult::Missing;
    case files::Status::Unreadable:
      // The contents were never seen, so save() must not replace them with this run's values.
      memoryOnly_ = true;
      trouble_ = Trouble::Unreadable;
      troubleWhy_ = "cannot read " + filePath + " (" + read.why + ")";
      log::warning("store: " + troubleWhy_ + "; it is left as it is and this run's changes are kept in memory only");
      return OpenResult::Unreadable;
    case files::Status::Ok: break;
  }
  const std::string& text = read.bytes;
  if (parse(text, values_, &why)) return OpenResult::Read;

  size_t dropped = salvage(text, values_);
  std::string summary = "store: " + filePath + " is corrupt (" + why + "); salvaged " + std::to_string(values_.size()) +
                        " entr" + (values_.size() == 1 ? "y" : "ies") + ", dropped " + std::to_string(dropped) + " line(s)";
  // Keep the original beside it before anything is written over it; the same
  // damaged file met again (its repair could not be written) is kept once.
  std::vector<std::string> copies = salvageCopies(filePath);
  for (auto& c : copies) {
    files::ReadResult old = files::readRegular(c, kMaxFileBytes);
    // Compares the raw bytes, not the normalised text, so the copy found is an exact one.
    if (old.status == files::Status::Ok && old.bytes == text) corruptCopy_ = c;
  }
  if (!corruptCopy_.empty()) {
    log::error(summary + "; the original is already kept as " + corruptCopy_);
    // Tries the repair again; no new copy is needed.
    save();
    return OpenResult::Salvaged;
  }
  const std::string stamp = utcStamp();
  std::string copy = filePath + ".corrupt-" + stamp;
  // The new copy sorts after every one kept, also within the same second.
  int first = 0;
  if (!copies.empty()) {
    auto [lastStamp, lastN] = copyOrder(files::nameOf(copies.back()), files::nameOf(copy).size() - stamp.size());
    if (lastStamp == stamp) first = int(lastN) + 1;
  }
  bool kept = false;
  int copyErrno = 0;
  // A taken name moves on to the next number, for up to 100 tries; another error ends the loop,
  // since a different name would not help.
  for (int n = first; n < first + 100 && !kept; ++n) {
    std::string candidate = n == 0 ? copy : copy + "-" + std::to_string(n);
    if (files::writeNew(candidate, text, nullptr)) {
      kept = true;
      copy = candidate;
    } else {
      copyErrno = errno;
      if (copyErrno != EEXIST) break;
    }
  }
  if (!kept) {
    // Without a copy aside, the damaged file is the only original, so writing is blocked until the
    // next open().
    memoryOnly_ = true;
    trouble_ = troubleOf(copyErrno);
    troubleWhy_ = "cannot copy the corrupt " + filePath + " aside (" + std::strerror(copyErrno) + ")";
    log::error(summary + "; the original could not be copied aside (" + std::strerror(copyErrno) + "), so it is left as it is and changes are kept in memory only");
    return OpenResult::Salvaged;
  }
  corruptCopy_ = copy;
  // The oldest copies go past the cap: a few damaged files are worth a look, a
  // heap of them is only clutter.
  copies.push_back(copy);
  // Adding the cap to i, rather than subtracting it from the size, avoids unsigned wraparound when
  // there are fewer copies than the cap. With a cap of 5, seven copies would lose the first two.
  for (size_t i = 0; i + kMaxSalvageCopies < copies.size(); ++i) ::unlink(copies[i].c_str());
  log::error(summary + "; the original is kept as " + copy);
  save();  // the salvaged entries replace the corrupt file at once
  return OpenResult::Salvaged;
}

int KeyValueStore::getInt(const std::string& key, int def) const {
  auto it = values_.find(key);
  return it == values_.end() ? def : it->second;
}

void KeyValueStore::setInt(const std::string& key, int v) {
  auto [it, inserted] = values_.emplace(key, v);
  if (!inserted) {
    // An unchanged value costs no write, unless an earlier write failed: then this call is used to
    // try again.
    if (it->second == v && !unsaved_) return;
    it->second = v;
  }
  save();
}

bool KeyValueStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void KeyValueStore::deleteKey(const std::string& key) {
  // erase() stands first so that it runs in either case; an absent key still leads to a write if
  // one is owed.
  if (values_.erase(key) || unsaved_) save();
}

void KeyValueStore::deleteAll() {
  if (values_.empty() && !unsaved_) return;
  values_.clear();
  save();
}

// Does nothing in memory-only mode, because save() returns there before it can set unsaved_.
void KeyValueStore::flush() {
  if (unsaved_) save();
}

std::vector<std::string> KeyValueStore::keys() const {
  std::vector<std::string> out;
  out.reserve(values_.size());
  for (const auto& kv : values_) out.push_back(kv.first);
  return out;
}

void KeyValueStore::save() {
  // This and the empty path below share one flag, so the log gets a single message per open()
  // rather than one per change.
  if (memoryOnly_) {
    if (!warnedUnopened_) log::warning("store: " + path_ + " is not replaced; changes are kept in memory only");
    warnedUnopened_ = true;
    return;
  }
  if (path_.empty()) {
    if (!warnedUnopened_) log::error("store: no file opened; changes are kept in memory only");
    warnedUnopened_ = true;
    return;
  }
  std::string why;
  // The whole map is written each time, so one success also covers the changes whose own writes
  // failed.
  if (files::writeAtomic(path_, serialize(values_), &why)) {
    if (unsaved_) log::info("store: " + path_ + " is written again; nothing was lost");
    unsaved_ = false;
    trouble_ = Trouble::None;
    troubleWhy_.clear();
    return;
  }
  // errno is read before anything is logged, because logging does I/O that may change it.
  Trouble t = troubleOf(errno);
  // One line when saving starts to fail (or fails differently), not one per change.
  if (!unsaved_ || t != trouble_) log::error("store: " + why + "; changes are kept in memory and written at the next change");
  unsaved_ = true;
  trouble_ = t;
  troubleWhy_ = why;
}

}  // namespace eng
