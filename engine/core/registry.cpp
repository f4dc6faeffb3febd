/*
 * Holds the process-wide table of component types, answers lookups by name, C++ type or live
 * component, and converts vectors and colours between JSON and text. Registration fills two maps,
 * one owning each entry by name and one pointing into it by C++ type. Base links and depths are
 * worked out later, on the first lookup by name or component after a registration, because a base
 * may register after its derived type. Field, method and ancestry queries then walk those links.
 */
#include "engine/core/registry.h"

#include <cstdio>

#include "engine/platform/log.h"

namespace eng {

void BindContext::error(const std::string& msg) const {
  std::string full = file + ": " + where + ": " + msg;
  if (problems) problems->push_back(full);
  // Quiet takes effect only when there is a list to collect the message; otherwise it is logged,
  // so no problem is lost.
  if (!quiet || !problems) log::error(full);
}

namespace {
auto& types() {
  static std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> t;
  return t;
}
auto& typeIndex() {
  static std::map<std::type_index, TypeInfo*> t;
  return t;
}
bool finalized = false;
}  // namespace

// Searches the type itself before its bases, so a derived entry hides a base entry of the same
// name. The pointer refers into a vector, and registering more fields on that type can invalidate
// it.
const FieldInfo* TypeInfo::field(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (auto& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}
const MethodInfo* TypeInfo::method(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (auto& m : t->methods)
      if (m.name == n) return &m;
  return nullptr;
}
// A type counts as deriving from itself.
bool TypeInfo::derivesFrom(const TypeInfo* o) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == o) return true;
  return false;
}

// A name already present returns its existing entry, contents kept. Clearing the flag makes the
// next lookup resolve links again.
TypeInfo& Registry::add(const std::string& name) {
  auto& slot = types()[name];
  if (!slot) {
    slot = std::make_unique<TypeInfo>();
    slot->name = name;
  }
  finalized = false;
  return *slot;
}
void Registry::bindType(std::type_index t, TypeInfo* info) { typeIndex()[t] = info; }
// Must not call finalize(): finalize() calls this while its flag is still false, so the two would
// recurse without end.
TypeInfo* Registry::byType(std::type_index t) {
  auto it = typeIndex().find(t);
  return it == typeIndex().end() ? nullptr : it->second;
}

void Registry::finalize() {
  if (finalized) return;
  // void marks a type without a base. A base that was never registered leaves the link null.
  for (auto& [n, t] : types())
    if (t->baseType != std::type_index(typeid(void))) t->base = byType(t->baseType);
  for (auto& [n, t] : types()) {
    int d = 0;
    for (const TypeInfo* b = t->base; b && d < 64; b = b->base) ++d;
    t->depth = d;
  }
  finalized = true;
}

TypeInfo* Registry::find(std::string_view name) {
  finalize();
  auto it = types().find(name);
  return it == types().end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::findFor(const Component* c) {
  finalize();
  const TypeInfo* best = nullptr;
  // Several types can match one component, since a base's test accepts derived objects too. With
  // matches at depths 0, 1 and 2, the one at 2 wins; on equal depth the first by name stays.
  for (auto& [n, t] : types())
    if (t->isA && t->isA(c) && (!best || t->depth > best->depth)) best = t.get();
  return best;
}

const std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>>& Registry::all() {
  finalize();
  return types();
}

Component* Registry::firstOfType(std::string_view typeName, bool includeInactive) {
  const TypeInfo* t = find(typeName);
  if (!t) return nullptr;
  Component* found = nullptr;
  for (auto* r : GameObject::roots()) {
    forEachInOrder(r, [&](GameObject* g) {
      // Returning leaves just this callback, not the walk, so later objects are skipped by testing
      // found.
      if (found || g->isDestroyed()) return;
      for (auto& c : g->components())
        if (c->typeInfo() && c->typeInfo()->derivesFrom(t) && (includeInactive || c->isActiveAndEnabled())) {
          found = c.get();
          return;
        }
    });
    if (found) break;
  }
  return found;
}

std::string relativePath(const GameObject* g, const GameObject* root) {
  if (!g || !root) return {};
  if (g == root) return ".";
  std::string p;
  for (const GameObject* o = g; o; o = o->parent()) {
    if (o == root) return p;
    // Builds the path from the leaf upwards: for b under a under root, p becomes "b", then "a/b",
    // and root's own name is left out.
    p = p.empty() ? o->name() : o->name() + "/" + p;
  }
  return {};
}

std::string FieldTraits<float>::text(const float& v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", double(v));
  return buf;
}

bool FieldTraits<Vec2>::from(const json& j, Vec2& v, const BindContext& c) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
    c.error("expected [x, y]");
    return false;
  }
  v = {j[0].get<float>(), j[1].get<float>()};
  return true;
}
std::string FieldTraits<Vec2>::text(const Vec2& v) {
  return FieldTraits<float>::text(v.x) + "," + FieldTraits<float>::text(v.y);
}

static int hexv(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

bool parseColor(std::string_view s, Color& out) {
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  // Alpha starts at 255, so "#ff8000" gives 255, 128, 0, 255 and comes out opaque.
  int v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
    int hi = hexv(s[1 + i * 2]), lo = hexv(s[2 + i * 2]);
    if (hi < 0 || lo < 0) return false;
    v[i] = hi * 16 + lo;
  }
  out = {v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f};
  return true;
}

bool FieldTraits<Color>::from(const json& j, Color& v, const BindContext& c) {
  if (j.is_string() && parseColor(j.get<std::string>(), v)) return true;
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    bool ok = true;
    for (auto& e : j) ok = ok && e.is_number();
    if (ok) {
      v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.f};
      return true;
    }
  }
  c.error("expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]");
  return false;
}
std::string FieldTraits<Color>::text(const Color& v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g,%g,%g,%g", double(v.r), double(v.g), double(v.b), double(v.a));
  return buf;
}

}  // namespace eng
