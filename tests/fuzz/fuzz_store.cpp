// The store reader: strict parse, salvage, and the round trip of what they read.
#include <cstdint>
#include <map>
#include <string>

#include "engine/platform/store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::map<std::string, int> a, b;
  std::string why;
  if (eng::KeyValueStore::parse(text, a, &why)) {
    // What was read is written back identically.
    if (!eng::KeyValueStore::parse(eng::KeyValueStore::serialize(a), b, &why) || a != b) __builtin_trap();
  }
  eng::KeyValueStore::salvage(text, a);
  // Salvaged entries survive a write and a read.
  if (!eng::KeyValueStore::parse(eng::KeyValueStore::serialize(a), b, &why) || a != b) __builtin_trap();
  return 0;
}
