// The player's data folder as the platform keeps it. On a desktop a written file is on
// disk already and everything here is immediate. In a web page the folder lives in the
// page's memory and is copied to the browser's IndexedDB after each write and when the
// page is hidden, so progress survives reloads and closing the tab; a page where the
// browser keeps no storage plays on from memory, with a warning.
//
// Main thread only.
#pragma once
#include <functional>
#include <string>

namespace eng::datasync {

// Makes `dir` the kept folder and brings back what was kept there; `ready` runs when
// its files can be read (later, in a web page).
void open(const std::string& dir, std::function<void()> ready);

// A file in the folder was written: it is copied out soon (copies coalesce).
void written();

// Copies the folder out now; `done` runs once what is in it is stored.
void flush(std::function<void()> done);

}  // namespace eng::datasync
