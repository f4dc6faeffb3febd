// Opens web and mail addresses in the system's handler. No shell is involved: on
// Linux the desktop's opener (xdg-open) is started directly with the address as its
// one argument, elsewhere SDL_OpenURL hands it to the system.
//
// Only http://, https:// (with a host part) and mailto: addresses are opened
// (scheme case-insensitive); anything else, and any address holding control
// characters or spaces, is logged as an error and refused. Main thread only.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace eng {

void openUrl(const std::string& url);
// The same, and `done(opened)` runs once, on the main thread from a later
// pollOpenUrls(): false when the address was refused, the opener could not be
// started or it gave up (no browser, no handler); true when it succeeded or was
// still busy showing the page a few seconds later.
void openUrl(const std::string& url, std::function<void(bool opened)> done);
// Main loop, once a frame: delivers the answers and reaps finished openers.
void pollOpenUrls();

// True if openUrl would accept the address.
bool isOpenableUrl(const std::string& url);

// Automation runs: record accepted addresses instead of opening them.
void setRecordUrls(bool record);
// While recording: whether a recorded address counts as opened (default true), so
// that a script can play what the player sees when the system cannot open it.
void setRecordedUrlsOpen(bool opened);
// The accepted addresses recorded so far (refused ones are never recorded).
const std::vector<std::string>& openedUrls();
void clearOpenedUrls();

}  // namespace eng
