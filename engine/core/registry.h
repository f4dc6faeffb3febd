// A small reflection registry: component types by name, their fields (bound
// from template JSON and read back by automation) and their handler methods
// (no argument, an int or a string).
#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace eng {

using json = nlohmann::json;
// Only declared here: a shared_ptr can name an incomplete type, so the binding code needs no
// sprite definition.
struct Sprite;
using SpritePtr = std::shared_ptr<Sprite>;

// Where a value is being bound, for error messages naming the file and path.
struct BindContext {
  GameObject* root = nullptr;  // paths in the template resolve from here
  std::string file;            // the template's resource path
  std::string where;           // object path inside the template, and field
  std::vector<std::string>* problems = nullptr;
  // Set when the template cannot work: a reference (an object or component by
  // path) does not resolve, or a field the script needs is missing or of the
  // wrong type. The template is then refused as a whole, so no script ever
  // runs on it; `refusal` keeps the first reason ("<where>: <what>").
  bool* unresolved = nullptr;
  std::string* refusal = nullptr;
  // Problems go to `problems` only, not to the log (a caller that reports them its own way).
  bool quiet = false;
  void error(const std::string& msg) const;
  void refuse(const std::string& msg) const {
    if (unresolved) *unresolved = true;
    if (refusal && refusal->empty()) *refusal = where + ": " + msg;
    error(msg);
  }
  void unresolvedReference(const std::string& msg) const { refuse(msg); }
};

// Writing a value back out as the JSON a template would give for it, so that
// binding the result restores the value. References are written as paths
// relative to `root`; one outside it cannot be written and clears `ok`.
struct SaveContext {
  const GameObject* root = nullptr;
  bool ok = true;
};
// The path of g relative to root ("." for root itself), or empty when g is not under root.
std::string relativePath(const GameObject* g, const GameObject* root);

// kind tells which member carries the value. The call wrappers built by TypeBuilder read i or s
// without looking at kind, so it has to match MethodInfo::arg beforehand; a mismatched argument
// would arrive as 0 or an empty string.
struct MethodArg {
  enum Kind { None, Int, String } kind = None;
  int i = 0;
  std::string s;
  std::string text() const { return kind == Int ? std::to_string(i) : kind == String ? s : std::string(); }
};

struct FieldInfo {
  std::string name;
  // A template must set it (present, not null, of the right type), or the
  // template is refused: the script cannot work without it.
  bool required = false;
  std::function<bool(Component*, const json&, const BindContext&)> bind;
  std::function<std::string(Component*, int index)> text;    // index -1: the whole value
  std::function<Object*(Component*, int index)> ref;         // referenced object, when a reference
  std::function<int(Component*)> count;                      // element count, -1 when not an array
  std::function<json(Component*, SaveContext&)> save;        // the value as bindable JSON; empty for read-only values
};

struct MethodInfo {
  std::string name;
  MethodArg::Kind arg = MethodArg::None;
  std::function<void(Component*, const MethodArg&)> call;
};

// Builders keep references to entries and derived types point at them through base, so an entry
// must keep its address once added.
struct TypeInfo {
  std::string name;
  // Not set by the builder, which records only baseType; null also stands for a type without a
  // registered base.
  const TypeInfo* base = nullptr;
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
  std::function<bool(const Component*)> isA;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  int depth = 0;  // inheritance depth among registered types
  // typeid(void) marks a type that declared no base.
  std::type_index baseType = std::type_index(typeid(void));
  const FieldInfo* field(std::string_view n) const;
  const MethodInfo* method(std::string_view n) const;
  bool derivesFrom(const TypeInfo* t) const;
};

class Registry {
 public:
  static TypeInfo* find(std::string_view name);
  static const TypeInfo* findFor(const Component* c);  // most derived registered type of c
  static TypeInfo& add(const std::string& name);
  static void bindType(std::type_index t, TypeInfo* info);
  static TypeInfo* byType(std::type_index t);
  // Resolves base links; called after static registration, before use.
  static void finalize();
  // The map owns each entry through a unique_ptr, so adding further types never moves a TypeInfo.
  // The transparent comparator allows lookup by string_view without building a string.
  static const std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>>& all();
  // The first live component (active and enabled object) of the named type, in
  // scene order; with includeInactive, any component of that type.
  static Component* firstOfType(std::string_view typeName, bool includeInactive = false);
};

// ------------------------------------------------------------ value traits

// Function-local statics: registration runs from static initialisers in any order.
template <class E> struct EnumNames {
  // Each enum type has its own list. Until registerEnum fills it, no name binds and values print
  // as numbers.
  static std::vector<std::pair<std::string, int>>& names() {
    static std::vector<std::pair<std::string, int>> n;
    return n;
  }
  static std::string& typeName() {
    static std::string t;
    return t;
  }
};
// Replaces the whole list instead of appending, so registering the same enum twice leaves no
// duplicates.
template <class E> void registerEnum(const std::string& name, std::vector<std::pair<std::string, int>> values) {
  EnumNames<E>::typeName() = name;
  EnumNames<E>::names() = std::move(values);
}
// The first entry with the value wins, so a later alias can be bound but is not printed. With {A,
// 0} and {B, 1}, value 1 gives "B" and value 5, which has no entry, gives "5".
template <class E> std::string enumName(E v) {
  for (auto& [n, i] : EnumNames<E>::names())
    if (i == int(v)) return n;
  return std::to_string(int(v));
}
// The match is exact and case-sensitive. When nothing matches, out keeps its previous value.
template <class E> bool enumFromName(std::string_view n, E& out) {
  for (auto& [k, i] : EnumNames<E>::names())
    if (k == n) { out = E(i); return true; }
  return false;
}

template <class R> struct RecordInfo {
  using Binder = std::function<bool(R&, const json&, const BindContext&)>;
  static std::vector<std::pair<std::string, Binder>>& fields() {
    static std::vector<std::pair<std::string, Binder>> f;
    return f;
  }
  static std::vector<std::pair<std::string, std::function<std::string(const R&)>>>& texts() {
    static std::vector<std::pair<std::string, std::function<std::string(const R&)>>> t;
    return t;
  }
  static std::vector<std::pair<std::string, std::function<json(const R&, SaveContext&)>>>& savers() {
    static std::vector<std::pair<std::string, std::function<json(const R&, SaveContext&)>>> v;
    return v;
  }
  static std::string& typeName() {
    static std::string n;
    return n;
  }
};

// Resolvers the asset layer provides.
SpritePtr bindSprite(const std::string& path, const BindContext& ctx);
std::string spritePath(const SpritePtr& s);
// The traits below treat a null result as a failed bind and add no message of their own for it.
GameObject* bindObjectPath(const std::string& path, const BindContext& ctx);

// The contract for bindable types: from() converts JSON, returns false on failure and reports
// through the context, while text() and ref() are optional and detected at compile time. This
// primary template turns an unsupported field type into a static_assert in the builders.
template <class T, class Enable = void> struct FieldTraits {
  static constexpr bool supported = false;
};

template <> struct FieldTraits<bool> {
  static constexpr bool supported = true;
  static bool from(const json& j, bool& v, const BindContext& c) {
    if (!j.is_boolean()) { c.error("expected true or false"); return false; }
    v = j.get<bool>(); return true;
  }
  static std::string text(const bool& v) { return v ? "true" : "false"; }
  static json save(const bool& v, SaveContext&) { return v; }
};
template <> struct FieldTraits<int> {
  static constexpr bool supported = true;
  static bool from(const json& j, int& v, const BindContext& c) {
    if (!j.is_number_integer()) { c.error("expected an integer"); return false; }
    v = j.get<int>(); return true;
  }
  static std::string text(const int& v) { return std::to_string(v); }
  static json save(const int& v, SaveContext&) { return v; }
};
template <> struct FieldTraits<float> {
  static constexpr bool supported = true;
  static bool from(const json& j, float& v, const BindContext& c) {
    if (!j.is_number()) { c.error("expected a number"); return false; }
    v = j.get<float>(); return true;
  }
  static std::string text(const float& v);
  static json save(const float& v, SaveContext&) { return v; }
};
template <> struct FieldTraits<std::string> {
  static constexpr bool supported = true;
  static bool from(const json& j, std::string& v, const BindContext& c) {
    if (!j.is_string()) { c.error("expected a string"); return false; }
    v = j.get<std::string>(); return true;
  }
  static std::string text(const std::string& v) { return v; }
  static json save(const std::string& v, SaveContext&) { return v; }
};
template <> struct FieldTraits<Vec2> {
  static constexpr bool supported = true;
  static bool from(const json& j, Vec2& v, const BindContext& c);
  static std::string text(const Vec2& v);
  static json save(const Vec2& v, SaveContext&) { return json::array({v.x, v.y}); }
};
template <> struct FieldTraits<Color> {
  static constexpr bool supported = true;
  static bool from(const json& j, Color& v, const BindContext& c);
  static std::string text(const Color& v);
  static json save(const Color& v, SaveContext&) { return json::array({v.r, v.g, v.b, v.a}); }
};
template <> struct FieldTraits<SpritePtr> {
  static constexpr bool supported = true;
  static bool from(const json& j, SpritePtr& v, const BindContext& c) {
    if (j.is_null()) { v = nullptr; return true; }
    if (!j.is_string()) { c.error("expected a sprite path"); return false; }
    v = bindSprite(j.get<std::string>(), c);
    return v != nullptr;
  }
  static std::string text(const SpritePtr& v) { return spritePath(v); }
  static json save(const SpritePtr& v, SaveContext&) { return v ? json(spritePath(v)) : json(nullptr); }
};
template <class E> struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr bool supported = true;
  static bool from(const json& j, E& v, const BindContext& c) {
    if (j.is_number_integer()) { v = E(j.get<int>()); return true; }
    if (j.is_string() && enumFromName(j.get<std::string>(), v)) return true;
    c.error("unknown " + EnumNames<E>::typeName() + " value " + j.dump());
    return false;
  }
  static std::string text(const E& v) { return enumName(v); }
  static json save(const E& v, SaveContext&) { return enumName(v); }
};
template <> struct FieldTraits<GameObject*> {
  static constexpr bool supported = true;
  static bool from(const json& j, GameObject*& v, const BindContext& c) {
    if (j.is_null()) { v = nullptr; return true; }
    if (!j.is_string()) { c.error("expected an object path"); return false; }
    v = bindObjectPath(j.get<std::string>(), c);
    return v != nullptr;
  }
  static std::string text(GameObject* const& v) { return v ? v->path() : "none"; }
  static Object* ref(GameObject* const& v) { return v; }
  static json save(GameObject* const& v, SaveContext& c) { return savePath(v, c); }
  static json savePath(const GameObject* g, SaveContext& c) {
    if (!g) return nullptr;
    std::string p = relativePath(g, c.root);
    if (p.empty()) c.ok = false;
    return p;
  }
};
template <class T> struct FieldTraits<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static constexpr bool supported = true;
  static bool from(const json& j, T*& v, const BindContext& c) {
    if (j.is_null()) { v = nullptr; return true; }
    if (!j.is_string()) { c.error("expected an object path"); return false; }
    GameObject* g = bindObjectPath(j.get<std::string>(), c);
    if (!g) return false;
    if constexpr (std::is_same_v<T, RectTransform>) v = g->rect();
    else v = g->getComponent<T>();
    if (!v) { c.unresolvedReference("object '" + j.get<std::string>() + "' has no component of the field's type"); return false; }
    return true;
  }
  static std::string text(T* const& v) { return v && v->gameObject() ? v->gameObject()->path() : "none"; }
  static Object* ref(T* const& v) { return v; }
  static json save(T* const& v, SaveContext& c) { return FieldTraits<GameObject*>::savePath(v ? v->gameObject() : nullptr, c); }
};
template <class R> struct FieldTraits<R, std::enable_if_t<std::is_class_v<R> && std::is_default_constructible_v<typename R::IsRecord>>> {
  static constexpr bool supported = true;
  static bool from(const json& j, R& v, const BindContext& c) {
    if (!j.is_object()) { c.error("expected an object for " + RecordInfo<R>::typeName()); return false; }
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool found = false;
      for (auto& [n, fn] : RecordInfo<R>::fields())
        if (n == it.key()) {
          BindContext sub = c;
          sub.where = c.where + "." + n;
          ok = fn(v, it.value(), sub) && ok;
          found = true;
        }
      if (!found) { c.error("unknown field '" + it.key() + "' of " + RecordInfo<R>::typeName()); ok = false; }
    }
    return ok;
  }
  static std::string text(const R&) { return "{" + RecordInfo<R>::typeName() + "}"; }
  static json save(const R& v, SaveContext& c) {
    json j = json::object();
    for (auto& [n, fn] : RecordInfo<R>::savers()) j[n] = fn(v, c);
    return j;
  }
};
// A shared record: the template creates it, and whoever is handed the pointer
// holds the same record (not a copy).
template <class R> struct FieldTraits<std::shared_ptr<R>, std::enable_if_t<FieldTraits<R>::supported>> {
  static constexpr bool supported = true;
  static bool from(const json& j, std::shared_ptr<R>& v, const BindContext& c) {
    if (j.is_null()) { v = nullptr; return true; }
    if (!v) v = std::make_shared<R>();
    return FieldTraits<R>::from(j, *v, c);
  }
  static std::string text(const std::shared_ptr<R>& v) { return v ? detail_text(*v) : "none"; }
  static json save(const std::shared_ptr<R>& v, SaveContext& c) { return v ? FieldTraits<R>::save(*v, c) : json(nullptr); }
  static std::string detail_text(const R& r) {
    if constexpr (requires { FieldTraits<R>::text(r); }) return FieldTraits<R>::text(r);
    else return "";
  }
};
template <class X> struct FieldTraits<std::vector<X>, std::enable_if_t<FieldTraits<X>::supported>> {
  static constexpr bool supported = true;
  static bool from(const json& j, std::vector<X>& v, const BindContext& c) {
    if (!j.is_array()) { c.error("expected an array"); return false; }
    v.clear();
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
      X x{};
      BindContext sub = c;
      sub.where = c.where + "[" + std::to_string(i) + "]";
      ok = FieldTraits<X>::from(j[i], x, sub) && ok;
      v.push_back(std::move(x));
    }
    return ok;
  }
  static json save(const std::vector<X>& v, SaveContext& c) {
    json j = json::array();
    for (auto& x : v) j.push_back(FieldTraits<X>::save(x, c));
    return j;
  }
};
template <class X, size_t N> struct FieldTraits<std::array<X, N>, std::enable_if_t<FieldTraits<X>::supported>> {
  static constexpr bool supported = true;
  static bool from(const json& j, std::array<X, N>& v, const BindContext& c) {
    if (!j.is_array() || j.size() != N) { c.error("expected an array of " + std::to_string(N)); return false; }
    bool ok = true;
    for (size_t i = 0; i < N; ++i) ok = FieldTraits<X>::from(j[i], v[i], c) && ok;
    return ok;
  }
  static json save(const std::array<X, N>& v, SaveContext& c) {
    json j = json::array();
    for (auto& x : v) j.push_back(FieldTraits<X>::save(x, c));
    return j;
  }
};

namespace detail {
// Gives an empty string for types without text(), so builders can register such fields without
// special cases.
template <class X> std::string textOf(const X& x) {
  if constexpr (requires { FieldTraits<X>::text(x); }) return FieldTraits<X>::text(x);
  else return "";
}
// Gives null for types without ref(); only object and component pointers provide one.
template <class X> Object* refOf(const X& x) {
  if constexpr (requires { FieldTraits<X>::ref(x); }) return FieldTraits<X>::ref(x);
  else return nullptr;
}
// void means "not an array", which the closures in TypeBuilder test to choose between element
// access and the whole value. Strings fall under void and are shown whole.
template <class X> struct ElemOf { using type = void; };
template <class X> struct ElemOf<std::vector<X>> { using type = X; };
template <class X, size_t N> struct ElemOf<std::array<X, N>> { using type = X; };
}  // namespace detail

// Registers component type T (with its registered base B, or void).
template <class T, class B = void> class TypeBuilder {
 public:
  explicit TypeBuilder(const std::string& name) : info_(Registry::add(name)) {
    if constexpr (!std::is_abstract_v<T>) info_.create = [] { return std::make_unique<T>(); };
    info_.isA = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    Registry::bindType(typeid(T), &info_);
    // Bases may register later (static initialisation order): resolved lazily.
    if constexpr (!std::is_void_v<B>) {
      static_assert(std::is_base_of_v<B, T>);
      info_.baseType = std::type_index(typeid(B));
    }
  }
  template <class F> TypeBuilder& field(const std::string& name, F T::*m) {
    static_assert(FieldTraits<F>::supported, "field type not supported by the registry");
    FieldInfo f;
    f.name = name;
    f.bind = [m](Component* c, const json& j, const BindContext& ctx) {
      return FieldTraits<F>::from(j, static_cast<T*>(c)->*m, ctx);
    };
    f.text = [m](Component* c, int index) -> std::string {
      const F& v = static_cast<T*>(c)->*m;
      using E = typename detail::ElemOf<F>::type;
      if constexpr (!std::is_void_v<E>) {
        if (index < 0) return "[" + std::to_string(v.size()) + " items]";
        if (size_t(index) >= v.size()) return "<out of range>";
        return detail::textOf<E>(v[index]);
      } else {
        return detail::textOf<F>(v);
      }
    };
    f.ref = [m](Component* c, int index) -> Object* {
      const F& v = static_cast<T*>(c)->*m;
      using E = typename detail::ElemOf<F>::type;
      if constexpr (!std::is_void_v<E>) {
        if (index < 0 || size_t(index) >= v.size()) return nullptr;
        return detail::refOf<E>(v[index]);
      } else {
        return detail::refOf<F>(v);
      }
    };
    f.count = [m](Component* c) -> int {
      using E = typename detail::ElemOf<F>::type;
      if constexpr (!std::is_void_v<E>) return int((static_cast<T*>(c)->*m).size());
      else return -1;
    };
    f.save = [m](Component* c, SaveContext& ctx) -> json { return FieldTraits<F>::save(static_cast<T*>(c)->*m, ctx); };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  // Marks the field registered last as one every template must set.
  TypeBuilder& required() {
    info_.fields.back().required = true;
    return *this;
  }
  // Read-only value exposed to automation (no template binding).
  template <class G> TypeBuilder& readonly(const std::string& name, G getter) {
    FieldInfo f;
    f.name = name;
    f.text = [getter](Component* c, int) { return detail::textOf(getter(static_cast<T*>(c))); };
    f.ref = [getter](Component* c, int) -> Object* { return detail::refOf(getter(static_cast<T*>(c))); };
    f.count = [](Component*) { return -1; };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  template <class R> TypeBuilder& method(const std::string& name, R (T::*fn)()) {
    info_.methods.push_back({name, MethodArg::None, [fn](Component* c, const MethodArg&) { (static_cast<T*>(c)->*fn)(); }});
    return *this;
  }
  template <class R> TypeBuilder& method(const std::string& name, R (T::*fn)(int)) {
    info_.methods.push_back({name, MethodArg::Int, [fn](Component* c, const MethodArg& a) { (static_cast<T*>(c)->*fn)(a.i); }});
    return *this;
  }
  template <class R> TypeBuilder& method(const std::string& name, R (T::*fn)(std::string)) {
    info_.methods.push_back({name, MethodArg::String, [fn](Component* c, const MethodArg& a) { (static_cast<T*>(c)->*fn)(a.s); }});
    return *this;
  }
  template <class R> TypeBuilder& method(const std::string& name, R (T::*fn)(const std::string&)) {
    info_.methods.push_back({name, MethodArg::String, [fn](Component* c, const MethodArg& a) { (static_cast<T*>(c)->*fn)(a.s); }});
    return *this;
  }

 private:
  // Refers to the entry owned by the registry, so nothing has to be committed when the builder
  // goes away.
  TypeInfo& info_;
};

// Registers a plain record type R (R must declare `using IsRecord = int;`).
template <class R> class RecordBuilder {
 public:
  explicit RecordBuilder(const std::string& name) {
    RecordInfo<R>::typeName() = name;
  }
  template <class F> RecordBuilder& field(const std::string& name, F R::*m) {
    static_assert(FieldTraits<F>::supported, "record field type not supported");
    RecordInfo<R>::fields().push_back({name, [m](R& r, const json& j, const BindContext& c) { return FieldTraits<F>::from(j, r.*m, c); }});
    RecordInfo<R>::texts().push_back({name, [m](const R& r) { return detail::textOf<F>(r.*m); }});
    RecordInfo<R>::savers().push_back({name, [m](const R& r, SaveContext& c) { return FieldTraits<F>::save(r.*m, c); }});
    return *this;
  }
};

// Engine component types (Image, Text, ...). Idempotent; the app and tests call it.
void registerEngineTypes();

}  // namespace eng
