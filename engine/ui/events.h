// Event bindings from templates: a pointer event or value change on an object
// calls a named handler method of a component.
#pragma once
#include <string>
#include <vector>

#include "engine/core/registry.h"

namespace eng {

enum class EventKind { Click, Down, Up, BeginDrag, Drag, EndDrag, ValueChanged };
const char* eventKindName(EventKind k);
bool eventKindFromName(std::string_view n, EventKind& k);

struct EventBinding {
  EventKind kind = EventKind::Click;
  Weak<Component> target;
  const MethodInfo* method = nullptr;
  MethodArg arg;
  bool hasArg = false;
  std::string typeName, methodName;  // as the template wrote them
};

class EventBindings : public Component {
 public:
  std::vector<EventBinding> bindings;
  unsigned pointerHandlers() const override;
  void onPointerDown(const PointerEvent&) override { fire(EventKind::Down); }
  void onPointerUp(const PointerEvent&) override { fire(EventKind::Up); }
  void onPointerClick(const PointerEvent&) override { fire(EventKind::Click); }
  void onBeginDrag(const PointerEvent&) override { fire(EventKind::BeginDrag); }
  void onDrag(const PointerEvent&) override { fire(EventKind::Drag); }
  void onEndDrag(const PointerEvent&) override { fire(EventKind::EndDrag); }
  // Calls every binding of kind; value is passed to string handlers without a fixed argument.
  void fire(EventKind kind, const std::string& value = {});
  bool bindsHandler(std::string_view method, const std::string* arg) const;
};

}  // namespace eng
