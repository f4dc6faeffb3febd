// Base64 (RFC 4648, standard alphabet "A-Z a-z 0-9 + /", '=' padding).
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// Always padded, no line breaks.
std::string base64Encode(std::string_view data);

// Strict decoding. ASCII whitespace (space, \t, \n, \r, \f, \v) anywhere is
// skipped, as servers wrap long answers. Everything else must be exact:
//  - only alphabet characters and '=';
//  - the text (without whitespace) is a multiple of 4 characters long;
//  - '=' only as the last one or two characters of the last group;
//  - the unused bits before the padding are zero (canonical encoding).
// Returns nullopt on any violation, with a message in *error (if given) that is
// also logged as an error. Empty text decodes to an empty string.
std::optional<std::string> base64Decode(std::string_view text, std::string* error = nullptr);

}  // namespace eng
