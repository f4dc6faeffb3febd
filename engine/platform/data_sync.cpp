/*
 * Callbacks run inside the call itself, empty ones are skipped, and nothing is copied.
 */
#include "engine/platform/data_sync.h"

namespace eng::datasync {

void open(const std::string&, std::function<void()> ready) {
  if (ready) ready();
}

void written() {}

void flush(std::function<void()> done) {
  if (done) done();
}

}  // namespace eng::datasync
