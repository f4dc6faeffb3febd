// JSON records with Base64, as the web request decodes its answer: Base64 text,
// then UTF-8 JSON into a record of every field kind the reader supports.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/base64.h"
#include "engine/platform/json_record.h"
#include "engine/platform/log.h"

namespace {
struct Inner {
  int n = 1;
  std::string s = "x";
  template <class V> void fields(V& v) { v("n", n); v("s", s); }
};
struct Record {
  bool showInters = true;
  std::string chinaView;
  int64_t big = 0;
  unsigned small = 0;
  double ratio = 0.5;
  std::vector<Inner> list;
  std::optional<std::string> maybe;
  Inner inner;
  template <class V> void fields(V& v) {
    v("showInters", showInters); v("chinaView", chinaView); v("big", big); v("small", small); v("ratio", ratio);
    v("list", list); v("maybe", maybe); v("inner", inner);
  }
};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  eng::log::setQuiet(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string err;
  Record r;
  eng::readRecord(text, r, &err);  // the input as JSON itself
  if (auto decoded = eng::base64Decode(text, &err)) {
    Record d;
    eng::readRecord(*decoded, d, &err);
    // Encoding what was decoded gives it back.
    auto again = eng::base64Decode(eng::base64Encode(*decoded), &err);
    if (!again || *again != *decoded) __builtin_trap();
  }
  return 0;
}
