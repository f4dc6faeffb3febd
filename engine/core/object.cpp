#include "engine/core/object.h"

#include <cstdlib>
#include <new>

namespace eng {

namespace {
// Free slots, and the table's size. A slot's generation runs on by two per use
// (one when marked for destruction, one when freed; two at once when freed
// without the mark), so a handle from an earlier use never matches again.
struct SlotTable {
  std::vector<uint32_t> free;
  uint32_t size = 0, capacity = 0;
};
SlotTable& table() {
  static SlotTable* t = new SlotTable();  // never destroyed, like the generations
  return *t;
}
}  // namespace

uint32_t Object::takeSlot() {
  SlotTable& t = table();
  if (!t.free.empty()) {
    uint32_t s = t.free.back();
    t.free.pop_back();
    if (gens_[s] < 2) gens_[s] = 2;  // wrapped round: 0 means "none", 1 "gone"
    return s;
  }
  if (t.size == t.capacity) {
    uint32_t cap = t.capacity ? t.capacity * 2 : 4096;
    auto* g = static_cast<uint32_t*>(std::realloc(gens_, sizeof(uint32_t) * cap));
    if (!g) throw std::bad_alloc();
    gens_ = g;
    t.capacity = cap;
  }
  gens_[t.size] = 2;
  return t.size++;
}

void Object::releaseSlot(uint32_t slot, bool destroyed) {
  gens_[slot] += destroyed ? 1 : 2;
  table().free.push_back(slot);
}

LifeHandle::LifeHandle(const std::shared_ptr<Object*>& token) {
  if (!token) return;
  if (*token) *this = (*token)->lifeHandle();
  else gen_ = kGone;  // the object is gone already: tracked, never alive
}

}  // namespace eng
