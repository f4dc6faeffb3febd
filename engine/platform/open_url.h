// Opens web and mail addresses in the system's handler (SDL_OpenURL: the
// browser or mail program is started directly, no shell is involved).
//
// Only http://, https:// (with a host part) and mailto: addresses are opened
// (scheme case-insensitive); anything else, and any address holding control
// characters or spaces, is logged as an error and refused. Main thread only.
#pragma once
#include <string>
#include <vector>

namespace eng {

void openUrl(const std::string& url);

// True if openUrl would accept the address.
bool isOpenableUrl(const std::string& url);

// Automation runs: record accepted addresses instead of opening them.
void setRecordUrls(bool record);
// The accepted addresses recorded so far (refused ones are never recorded).
const std::vector<std::string>& openedUrls();
void clearOpenedUrls();

}  // namespace eng
