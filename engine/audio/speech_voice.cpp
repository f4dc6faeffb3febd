/*
 * Turns a language tag into the language the synthesiser is asked for.
 */
#include <cctype>

#include "engine/audio/speech.h"

namespace eng::speech {

std::string voiceFor(const std::string& tag) {
  // Without a separator the npos length keeps the whole tag.
  std::string lang = tag.substr(0, tag.find_first_of("-_"));
  for (auto& c : lang) c = char(std::tolower((unsigned char)c));
  if (lang == "zh") return "cmn";
  return lang;
}

}  // namespace eng::speech
