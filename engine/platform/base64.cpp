/*
 * Converts bytes to padded Base64 and back. Encoding takes three bytes at a time and pads the
 * remainder. Decoding classifies each character through a table built at compile time, collects
 * groups of four, and stops at the first violation with a logged message.
 */
#include "engine/platform/base64.h"

#include <array>
#include <cstdint>
#include <cstdio>

#include "engine/platform/log.h"

namespace eng {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// -1: invalid, -2: whitespace, -3: padding, else the 6-bit value.
constexpr std::array<int8_t, 256> makeTable() {
  std::array<int8_t, 256> t{};
  for (auto& v : t) v = -1;
  for (int i = 0; i < 64; ++i) t[uint8_t(kAlphabet[i])] = int8_t(i);
  for (char c : {' ', '\t', '\n', '\r', '\f', '\v'}) t[uint8_t(c)] = -2;
  t[uint8_t('=')] = -3;
  return t;
}
constexpr auto kTable = makeTable();

std::string describe(unsigned char c) {
  char buf[32];
  // Space and control characters are excluded, so they would appear as hex codes.
  if (c >= 0x21 && c < 0x7F)
    std::snprintf(buf, sizeof buf, "'%c'", c);
  else
    std::snprintf(buf, sizeof buf, "byte 0x%02x", c);
  return buf;
}

}  // namespace

std::string base64Encode(std::string_view data) {
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    // The uint8_t casts stop a signed char from spreading its sign bits over the other bytes.
    // "Man" gives 0x4D616E, whose first six bits are 19, or 'T', and the whole result is "TWFu".
    uint32_t v = uint32_t(uint8_t(data[i])) << 16 | uint32_t(uint8_t(data[i + 1])) << 8 | uint8_t(data[i + 2]);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  size_t rest = data.size() - i;
  if (rest > 0) {
    // The absent bytes count as zero bits: "M" alone gives 19 and 16, hence "TQ==".
    uint32_t v = uint32_t(uint8_t(data[i])) << 16;
    if (rest == 2) v |= uint32_t(uint8_t(data[i + 1])) << 8;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::string> base64Decode(std::string_view text, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<std::string> {
    if (error) *error = why;
    log::error("base64: " + why);
    return std::nullopt;
  };
  std::string out;
  out.reserve(text.size() / 4 * 3);
  uint32_t group[4];
  int n = 0;        // characters in the current group
  int padding = 0;  // '=' in the current group; 3 once a padded group has ended
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = uint8_t(text[i]);
    int v = kTable[c];
    if (v == -2) continue;
    if (v == -1) return fail("invalid character " + describe(c) + " at offset " + std::to_string(i));
    // Rejects "TQ=A" inside a group, and also anything following a completed padded group, since
    // padding then stays at 3.
    if (padding > 0 && v != -3)
      return fail("data after padding at offset " + std::to_string(i));
    if (v == -3) {
      // Padding may only fill positions 2 and 3 of a group.
      if (n < 2) return fail("misplaced padding at offset " + std::to_string(i));
      // Padding counts towards the four characters but stores nothing in group; data below keeps
      // those stale slots from being read.
      ++padding;
      ++n;
    } else {
      group[n++] = uint32_t(v);
    }
    if (n == 4) {
      int data = 4 - padding;
      uint32_t w = group[0] << 18 | group[1] << 12 | (data > 2 ? group[2] << 6 : 0) | (data > 3 ? group[3] : 0);
      // Two data characters carry 12 bits for one byte, so the last 4 must be zero. "TQ==" passes
      // with 16, while "TR==" has 17 and fails.
      if (data == 2 && (group[1] & 0x0F)) return fail("non-zero bits before padding (non-canonical encoding)");
      if (data == 3 && (group[2] & 0x03)) return fail("non-zero bits before padding (non-canonical encoding)");
      out += char(w >> 16);
      if (data > 2) out += char((w >> 8) & 0xFF);
      if (data > 3) out += char(w & 0xFF);
      n = 0;
      // Since n is 0 again, a further '=' is caught by the n < 2 check.
      if (padding > 0) padding = 3;  // any further character (not whitespace) is an error
    }
  }
  if (n != 0) {
    // "TQ=" ends here with n at 3 and one '='; a bare "TQ" gets the length message instead.
    if (padding > 0 && padding < 3) return fail("incomplete padding");
    return fail("length is not a multiple of 4 (missing padding or truncated)");
  }
  return out;
}

}  // namespace eng
