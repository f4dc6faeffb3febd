/*
 * Holds the event-to-method bindings of an object: it names event kinds, reports which pointer
 * events are bound, and calls the bound methods. fire() is the only part that runs handlers, and
 * those may change the bindings or destroy the object.
 */
#include "engine/ui/events.h"

namespace eng {

namespace {
// Indexed by EventKind's numeric value, so order and count must match the enum and the 7 in
// eventKindFromName().
const char* kNames[] = {"click", "down", "up", "beginDrag", "drag", "endDrag", "valueChanged"};
}

const char* eventKindName(EventKind k) { return kNames[int(k)]; }
bool eventKindFromName(std::string_view n, EventKind& k) {
  for (int i = 0; i < 7; ++i)
    if (n == kNames[i]) { k = EventKind(i); return true; }
  return false;
}

unsigned EventBindings::pointerHandlers() const {
  unsigned m = 0;
  for (auto& b : bindings) {
    switch (b.kind) {
      case EventKind::Click: m |= kHandlesClick; break;
      case EventKind::Down: m |= kHandlesDown; break;
      case EventKind::Up: m |= kHandlesUp; break;
      case EventKind::BeginDrag: m |= kHandlesBeginDrag; break;
      case EventKind::Drag: m |= kHandlesDrag; break;
      case EventKind::EndDrag: m |= kHandlesEndDrag; break;
      case EventKind::ValueChanged: break;
    }
  }
  return m;
}

void EventBindings::fire(EventKind kind, const std::string& value) {
  // Copy: a handler may rebuild or destroy this object.
  Weak<EventBindings> self(this);
  // Bindings added by a handler wait for the next fire().
  auto list = bindings;
  for (auto& b : list) {
    if (b.kind != kind) continue;
    Component* t = b.target.get();
    if (!t || !b.method) continue;
    MethodArg a = b.arg;
    // A binding's own argument wins; only without one does the handler receive the new value.
    if (kind == EventKind::ValueChanged && !b.hasArg) {
      a.kind = MethodArg::String;
      a.s = value;
    }
    b.method->call(t, a);
    // Once the object is gone, the remaining handlers are skipped.
    if (!self.get()) return;
  }
}

// Accepts "method" or "Type.method". A null arg matches any binding; otherwise the binding must
// store an argument with the same text.
bool EventBindings::bindsHandler(std::string_view method, const std::string* arg) const {
  for (auto& b : bindings) {
    if (b.methodName != method && (b.typeName + "." + b.methodName) != method) continue;
    if (arg && (!b.hasArg || b.arg.text() != *arg)) continue;
    return true;
  }
  return false;
}

}  // namespace eng
