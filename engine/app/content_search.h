// Where the program looks for its content root when the command line names none.
#pragma once
#include <string>
#include <vector>

namespace eng::app {

// The folders tried, in order, without --content:
//   <folder of the binary>/content               (a build tree, an unpacked archive)
//   <folder of the binary>/<installedFromBin>    (an installed copy, relocatable)
//   <installedAbsolute>                          (the prefix compiled in)
//   ./content                                    (the working folder)
// Empty parts are skipped and a folder already listed is not listed twice.
std::vector<std::string> contentCandidates(const std::string& binaryDir, const std::string& installedFromBin,
                                           const std::string& installedAbsolute);

// The first candidate holding `marker` (a file path relative to a root, e.g.
// "Scenes/Main.json"); empty when none does.
std::string firstHolding(const std::vector<std::string>& candidates, const std::string& marker);

// The folder of the running binary (SDL_GetBasePath), empty when SDL cannot tell.
std::string binaryDir();

}  // namespace eng::app
