// The localisation table: the content check and the game's own reading of it.
#include <cstdint>
#include <string>

#include "engine/platform/json_record.h"
#include "engine/platform/log.h"
#include "game/core/managers.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  eng::log::setQuiet(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  auto problems = LanguageTextProblems(text);
  LanguageInfos infos;
  std::string err;
  if (eng::readRecord(text, infos, &err)) {
    // What LanguageManager.Init keeps: a row with fewer than seven texts is skipped.
    std::map<std::string, std::string> dic;
    for (auto& row : infos.Infos)
      if (row.Texts.size() >= 7) dic.emplace(row.ID, row.Texts[6]);
    if (problems.empty() && dic.size() != infos.Infos.size()) __builtin_trap();  // a sound file keeps every row
  } else if (problems.empty()) {
    __builtin_trap();  // a file the game cannot read is a problem
  }
  return 0;
}
