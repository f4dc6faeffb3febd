/*
 * Turns the JSON text of templates and scenes into live GameObjects in two passes. build() first
 * creates the objects and attaches their components, noting each in a Pending; bindAll() then
 * fills fields and events, so a path may name an object that stands later in the document.
 * instantiateNode() runs both under an inactive holder, then either moves the root to its real
 * parent or destroys it with the holder. Parsed files are shared through cache_ until
 * clearCache(). checkAll() sends the content files down the same path and gathers the problems.
 */
#include "engine/assets/prefab.h"

#include <filesystem>
#include <algorithm>
#include <map>

#include "engine/assets/resources.h"
#include "engine/core/registry.h"
#include "engine/platform/log.h"
#include "engine/ui/events.h"
#include "engine/ui/rect_transform.h"

namespace fs = std::filesystem;

namespace eng {

// "no object at path 'X'", with what the path is relative to and a likely fix.
std::string missingPathMessage(const std::string& path, const GameObject* root) {
  std::string msg = "no object at path '" + path + "'";
  if (!root) return msg;
  msg += " (paths are relative to the template's root object '" + root->name() + "'";
  // A path that repeats the root's own name gets a hint: under root "Menu", "Menu/Title" is
  // answered with "drop the leading 'Menu/'".
  const std::string prefix = root->name() + "/";
  if (path.rfind(prefix, 0) == 0) msg += "; drop the leading '" + prefix + "'";
  else if (path.size() > 1 && path[0] == '/') msg += "; drop the leading '/'";
  std::string kids;
  int n = 0;
  for (GameObject* c : root->children()) {
    // The ninth child ends the list with ", ...", so a message names at most eight.
    if (n++ == 8) { kids += ", ..."; break; }
    kids += (kids.empty() ? "" : ", ") + c->name();
  }
  if (!kids.empty()) msg += "; its children: " + kids;
  return msg + ")";
}

// Returns null on a miss, after reporting it through ctx; with no root to search, the message
// carries only the path.
GameObject* bindObjectPath(const std::string& path, const BindContext& ctx) {
  GameObject* g = ctx.root ? ctx.root->find(path) : nullptr;
  if (!g) ctx.unresolvedReference(missingPathMessage(path, ctx.root));
  return g;
}

namespace prefab {
namespace {

// Holds only documents that parsed and passed the depth limit. A failed load is not remembered, so
// the next request reads the file and reports again.
std::map<std::string, std::shared_ptr<json>> cache_;

// Added from static initialisers: a function-local static is there in time.
std::vector<std::function<void(std::vector<std::string>&)>>& contentChecks() {
  static std::vector<std::function<void(std::vector<std::string>&)>> checks;
  return checks;
}

// Deepest chain of "children" in a template or scene, walked without recursion
// so that a pathological file cannot overflow the stack here either.
size_t objectDepth(const json& doc) {
  // A document without an "objects" array counts as depth 1 itself, while a scene starts at 1 with
  // its entries. A root with a child that has a child gives 3.
  size_t best = 0;
  std::vector<std::pair<const json*, size_t>> todo;
  if (doc.contains("objects") && doc["objects"].is_array())
    for (auto& o : doc["objects"]) todo.push_back({&o, 1});
  else
    todo.push_back({&doc, 1});
  while (!todo.empty()) {
    auto [node, d] = todo.back();
    todo.pop_back();
    best = std::max(best, d);
    if (!node->is_object()) continue;
    auto kids = node->find("children");
    if (kids == node->end() || !kids->is_array()) continue;
    for (auto& k : *kids) todo.push_back({&k, d + 1});
  }
  return best;
}

// Like json::value, but a member of the wrong type reads as the default instead of throwing.
std::string getStr(const json& j, const char* key, const std::string& def) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : def;
}

// Parses a template or scene text; null (logged, and added to problems) when it
// is not a JSON object or nests its objects too deep.
std::shared_ptr<json> parseTemplate(const std::string& text, const std::string& path, std::vector<std::string>* problems,
                                    std::string* why) {
  // With exceptions turned off, bad JSON comes back as a discarded value, which the next test
  // catches.
  auto j = std::make_shared<json>(json::parse(text, nullptr, false));
  std::string msg;
  if (j->is_discarded() || !j->is_object()) {
    msg = "not a valid JSON object";
  } else if (size_t d = objectDepth(*j); d > kMaxObjectDepth) {
    // build() calls itself once per level, so this limit also bounds its recursion. A depth equal
    // to the limit still passes.
    msg = "objects are nested " + std::to_string(d) + " deep, more than the " + std::to_string(kMaxObjectDepth) +
          " a template may hold; the template is refused";
  } else {
    return j;
  }
  if (why) *why = msg;
  if (problems) problems->push_back(path + ": " + msg);
  log::error(path + ": " + msg);
  return nullptr;
}

// The two failures differ: a missing file only sets `why`, whereas a bad one has also been logged
// and added to problems by parseTemplate(). Callers that want a missing file reported must do it
// themselves.
std::shared_ptr<json> load(const std::string& path, std::vector<std::string>* problems, std::string* why = nullptr) {
  auto it = cache_.find(path);
  if (it != cache_.end()) return it->second;
  auto text = res::loadText(path);
  if (!text) {
    if (why) *why = "not found";
    return nullptr;
  }
  auto j = parseTemplate(*text, path, problems, why);
  if (j) cache_[path] = j;
  return j;
}

// What build() leaves for bindAll(). The pointers own nothing: `node` and the component nodes
// point into the parsed document, which must stay alive and unchanged until binding ends.
struct Pending {
  GameObject* obj;
  const json* node;
  std::vector<std::pair<Component*, const json*>> comps;
  std::string where;
};

void setRect(RectTransform* rt, const json& r, const BindContext& ctx) {
  Vec2 v;
  auto vec = [&](const char* k, auto setter) {
    // The setter runs only when the value converts, so a missing or malformed entry leaves the
    // transform as it was.
    if (r.contains(k) && FieldTraits<Vec2>::from(r[k], v, ctx)) (rt->*setter)(v);
  };
  vec("anchorMin", &RectTransform::setAnchorMin);
  vec("anchorMax", &RectTransform::setAnchorMax);
  vec("pivot", &RectTransform::setPivot);
  vec("pos", &RectTransform::setAnchoredPosition);
  vec("size", &RectTransform::setSizeDelta);
  vec("scale", &RectTransform::setLocalScale);
  if (r.contains("rot")) {
    if (r["rot"].is_number()) rt->setRotation(r["rot"].get<float>());
    else ctx.error("rot must be a number");
  }
  // Catches misspelt names, which the lookups above would pass over in silence.
  for (auto it = r.begin(); it != r.end(); ++it) {
    static const char* known[] = {"anchorMin", "anchorMax", "pivot", "pos", "size", "scale", "rot"};
    bool ok = false;
    for (auto* k : known) ok = ok || it.key() == k;
    if (!ok) ctx.error("unknown rect field '" + it.key() + "'");
  }
}

// Creates one object and, recursively, its children. Components are attached here but their fields
// are not touched; bad parts are reported and skipped while the rest is still built.
GameObject* build(const json& node, GameObject* parent, const std::string& where, BindContext& ctx, std::vector<Pending>& out) {
  std::string name = getStr(node, "name", "GameObject");
  GameObject* g = GameObject::create(name, parent);
  std::string here = where.empty() ? name : where + "/" + name;
  // A copy, so that this object's place in messages, such as "Menu/Panel/Title", does not carry
  // over to its siblings.
  BindContext c = ctx;
  c.where = here;
  if (node.contains("active") && node["active"].is_boolean() && !node["active"].get<bool>()) g->setActive(false);
  if (node.contains("rect")) {
    if (node["rect"].is_object()) setRect(g->rect(), node["rect"], c);
    else c.error("rect must be an object");
  }
  Pending p{g, &node, {}, here};
  if (node.contains("components")) {
    const json& comps = node["components"];
    if (!comps.is_array()) c.error("components must be an array");
    else
      for (auto& cj : comps) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
          c.error("a component needs a \"type\"");
          continue;
        }
        std::string type = cj["type"].get<std::string>();
        TypeInfo* t = Registry::find(type);
        // A type may be registered and still have no factory; the message tells that case from an
        // unknown name.
        if (!t || !t->create) {
          c.error(t ? "component type '" + type + "' cannot be created" : "unknown component type '" + type + "'");
          continue;
        }
        Component* comp = g->attach(t->create(), t);
        p.comps.push_back({comp, &cj});
      }
  }
  // Pushed by copy, so the component list must be complete by now. Coming before the children, it
  // also makes bindAll() handle a parent ahead of its descendants.
  out.push_back(p);
  if (node.contains("children")) {
    const json& kids = node["children"];
    if (!kids.is_array()) c.error("children must be an array");
    else
      for (auto& k : kids) {
        if (!k.is_object()) { c.error("a child must be an object"); continue; }
        build(k, g, here, ctx, out);
      }
  }
  // "events" is accepted here but read later by bindAll(); "comment" is accepted and ignored.
  static const char* knownKeys[] = {"name", "active", "rect", "components", "events", "children", "comment"};
  for (auto it = node.begin(); it != node.end(); ++it) {
    bool ok = false;
    for (auto* k : knownKeys) ok = ok || it.key() == k;
    if (!ok) c.error("unknown key '" + it.key() + "'");
  }
  return g;
}

// Adds the object's event bindings. An event that fails a check is reported and dropped whole, and
// the following ones are still tried.
void bindEvents(GameObject* g, const json& events, const BindContext& c) {
  if (!events.is_array()) { c.error("events must be an array"); return; }
  EventBindings* eb = g->getComponent<EventBindings>();
  if (!eb) eb = static_cast<EventBindings*>(g->attach(std::make_unique<EventBindings>(), Registry::find("EventBindings")));
  for (auto& e : events) {
    if (!e.is_object()) { c.error("an event must be an object"); continue; }
    EventBinding b;
    // A missing "on", or one that is not a string, means "click".
    std::string on = getStr(e, "on", "click");
    if (!eventKindFromName(on, b.kind)) { c.error("unknown event '" + on + "'"); continue; }
    std::string call = getStr(e, "call", "");
    // Splits at the first dot: "SampleBoard.Btn_Add" gives type "SampleBoard" and method
    // "Btn_Add".
    size_t dot = call.find('.');
    if (dot == std::string::npos) { c.error("event call must be \"Type.Method\", got '" + call + "'"); continue; }
    b.typeName = call.substr(0, dot);
    b.methodName = call.substr(dot + 1);
    TypeInfo* t = Registry::find(b.typeName);
    if (!t) { c.error("unknown component type '" + b.typeName + "' in event"); continue; }
    b.method = t->method(b.methodName);
    if (!b.method) { c.error("unknown method '" + call + "'"); continue; }
    GameObject* targetObj = g;
    if (e.contains("target")) {
      if (!e["target"].is_string()) { c.error("event target must be a path"); continue; }
      // An explicit target is looked up from the template's root, not from this object, and only
      // its own components are searched, not its ancestors'.
      targetObj = c.root->find(e["target"].get<std::string>());
      if (!targetObj) { c.error("event target: " + missingPathMessage(e["target"].get<std::string>(), c.root)); continue; }
      // A component of a derived type serves a call that names its base type.
      for (auto& comp : targetObj->components())
        if (comp->typeInfo() && comp->typeInfo()->derivesFrom(t)) { b.target = comp.get(); break; }
    } else {
      // The nearest object, this one or an ancestor inside the template, with that component.
      for (GameObject* o = g; o && !b.target; o = o->parent()) {
        for (auto& comp : o->components())
          if (comp->typeInfo() && comp->typeInfo()->derivesFrom(t)) { b.target = comp.get(); break; }
        // The root's parent is the temporary holder, so the climb must end here to stay inside the
        // template.
        if (o == c.root) break;
      }
    }
    if (!b.target) { c.error("no " + b.typeName + " component for event '" + call + "'"); continue; }
    if (e.contains("arg")) {
      const json& a = e["arg"];
      b.hasArg = true;
      // An integer is kept as text too, so that a method taking a string can use it: 5 is also
      // stored as "5".
      if (a.is_number_integer()) { b.arg.kind = MethodArg::Int; b.arg.i = a.get<int>(); b.arg.s = std::to_string(b.arg.i); }
      else if (a.is_string()) { b.arg.kind = MethodArg::String; b.arg.s = a.get<std::string>(); }
      else { c.error("event arg must be an integer or a string"); continue; }
    }
    // A ValueChanged event is exempt: it may name a method with a parameter and give no "arg".
    if (b.method->arg != MethodArg::None && !b.hasArg && b.kind != EventKind::ValueChanged) {
      c.error("method '" + call + "' needs an argument");
      continue;
    }
    // Conversion goes one way only: the string "5" is turned down for a method that takes an
    // integer.
    if (b.method->arg == MethodArg::Int && b.hasArg && b.arg.kind != MethodArg::Int) {
      c.error("method '" + call + "' takes an integer");
      continue;
    }
    // Relabels an integer argument as a string; its text was filled in above.
    if (b.method->arg == MethodArg::String && b.hasArg) b.arg.kind = MethodArg::String;
    eb->bindings.push_back(std::move(b));
  }
}

// Needs the whole tree built and ctx.root set, since fields and event targets may refer to objects
// further down the list.
void bindAll(std::vector<Pending>& pending, BindContext& ctx) {
  for (auto& p : pending) {
    for (auto& [comp, cj] : p.comps) {
      const TypeInfo* t = comp->typeInfo();
      for (auto it = cj->begin(); it != cj->end(); ++it) {
        if (it.key() == "type" || it.key() == "enabled" || it.key() == "comment") continue;
        BindContext c = ctx;
        c.where = p.where + " " + t->name + "." + it.key();
        // The JSON key must match a registered field that has a binder; otherwise it is reported
        // and the other fields go on.
        const FieldInfo* f = t->field(it.key());
        if (!f || !f->bind) { c.error("unknown field '" + it.key() + "' of " + t->name); continue; }
        bool refused = false;  // by the binding itself: a path that does not resolve
        // A flag of this field's own shows whether this very binding failed; the shared one may
        // already be set by an earlier field.
        c.unresolved = &refused;
        bool bound = f->bind(comp, it.value(), c);
        // Back to the shared flag before any refuse() below, so that a refusal reaches
        // instantiateNode(). A path failure is passed up by hand and not reported again as a wrong
        // type.
        c.unresolved = ctx.unresolved;
        if (refused) {
          if (ctx.unresolved) *ctx.unresolved = true;
        } else if (f->required && !bound) c.refuse("required field is not of its type");
        else if (f->required && it.value().is_null()) c.refuse("required field is null");
      }
      // What the script cannot work without.
      for (const TypeInfo* tt = t; tt; tt = tt->base)
        for (auto& f : tt->fields)
          if (f.required && !cj->contains(f.name)) {
            BindContext c = ctx;
            c.where = p.where + " " + t->name + "." + f.name;
            c.refuse("required field is missing");
          }
      // Applied after the component's fields; without a boolean here the component keeps its
      // state.
      if (cj->contains("enabled") && (*cj)["enabled"].is_boolean()) comp->setEnabled((*cj)["enabled"].get<bool>());
    }
    if (p.node->contains("events")) {
      BindContext c = ctx;
      c.where = p.where + " events";
      bindEvents(p.obj, (*p.node)["events"], c);
    }
  }
}

// Builds one object tree and returns its root under `parent`, or null when a reference or required
// field was refused. A refusal discards the whole tree, not just the component at fault.
GameObject* instantiateNode(const json& node, const std::string& file, GameObject* parent, std::vector<std::string>* problems,
                            std::string* why = nullptr) {
  BindContext ctx;
  ctx.file = file;
  ctx.problems = problems;
  bool unresolved = false;
  std::string refusal;
  // Copies of ctx share these two pointers, so a refusal deep in the tree is seen here.
  ctx.unresolved = &unresolved;
  ctx.refusal = &refusal;
  std::vector<Pending> pending;
  // Build under an inactive holder so nothing runs before the fields are bound.
  GameObject* holder = GameObject::create("__building", nullptr);
  // Must come before build(), which creates the tree beneath it.
  holder->setActive(false);
  GameObject* root = build(node, holder, "", ctx, pending);
  ctx.root = root;
  bindAll(pending, ctx);
  if (unresolved) {
    // Nothing of it has run yet (the holder is inactive): it goes with the holder.
    std::string msg = file + ": " + root->name() + " is refused (" + refusal + ")";
    if (why) *why = refusal;
    if (problems) problems->push_back(msg);
    log::error(msg);
    holder->destroy();
    return nullptr;
  }
  // The root has to leave the holder before the holder is destroyed, or it would go with it. Under
  // an active parent, this move is also what lets the tree come alive, by now fully bound.
  root->setParent(parent);
  holder->destroy();
  return root;
}

}  // namespace

// Tells only that a file resolves, not that it parses.
bool exists(const std::string& path) { return !res::resolve(path, {".json"}).empty(); }

GameObject* instantiate(const std::string& path, GameObject* parent, std::vector<std::string>* problems, std::string* why) {
  // Holding the shared pointer keeps the document alive through the binding, even if the cache is
  // cleared meanwhile.
  auto j = load(path, problems, why);
  if (!j) return nullptr;
  return instantiateNode(*j, path, parent, problems, why);
}

// Applies the same checks as a file gets, but bypasses the cache; `name` serves only to label
// messages.
GameObject* instantiateText(const std::string& text, const std::string& name, GameObject* parent, std::vector<std::string>* problems) {
  auto j = parseTemplate(text, name, problems, nullptr);
  if (!j) return nullptr;
  return instantiateNode(*j, name, parent, problems);
}

bool loadScene(const std::string& path, std::vector<std::string>* problems) {
  auto j = load(path, problems);
  if (!j) {
    if (!exists(path)) log::error("Scene " + path + " not found");  // else load() said why
    return false;
  }
  if (!j->contains("objects") || !(*j)["objects"].is_array()) {
    std::string msg = path + ": a scene needs an \"objects\" array";
    if (problems) problems->push_back(msg);
    log::error(msg);
    return false;
  }
  // Each entry is a template of its own, with its own root for paths. One that is refused is
  // reported and left out, and the scene still counts as loaded.
  for (auto& node : (*j)["objects"]) instantiateNode(node, path, nullptr, problems);
  return true;
}

// Instantiates the content for real and calls GameObject::destroyAll() after each file it tries,
// so it must not run while a game's objects are needed.
std::vector<std::string> checkAll() {
  std::vector<std::string> problems;
  fs::path rootDir(res::root());
  // With an error code, a root folder that cannot be opened yields no files instead of an
  // exception.
  std::error_code ec;
  std::vector<fs::path> files;
  for (auto& e : fs::recursive_directory_iterator(rootDir, ec))
    if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
  // Directory order is unspecified; sorting keeps the report the same from run to run.
  std::sort(files.begin(), files.end());
  for (auto& f : files) {
    // Gives the form the loaders take, "Scenes/Main.json" becoming "Scenes/Main", with forward
    // slashes on any platform so the "Texts/" test holds.
    std::string rel = f.lexically_relative(rootDir).replace_extension("").generic_string();
    if (rel.rfind("Texts/", 0) == 0) continue;  // text data, not templates
    if (!res::insideRoot(f.string(), rootDir.string())) {  // as the game refuses it
      problems.push_back(rel + ": leads out of the content root " + rootDir.string() + "; refused");
      continue;
    }
    auto text = res::loadText(rel);
    // A file that could not be read is parsed as empty text, which is invalid JSON and so gets
    // reported below.
    json j = json::parse(text ? *text : std::string(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      problems.push_back(rel + ": not a valid JSON object");
      continue;
    }
    if (j.contains("objects")) {
      size_t before = problems.size();
      loadScene(rel, &problems);
      (void)before;
    } else {
      GameObject* g = instantiate(rel, nullptr, &problems);
      if (g) g->destroy();
    }
    // Clears what a scene left behind, so the next file starts without it.
    GameObject::destroyAll();
  }
  // Registered checks run last, in the order they were added, and append to the same list.
  for (auto& check : contentChecks()) check(problems);
  return problems;
}

void addContentCheck(std::function<void(std::vector<std::string>&)> check) { contentChecks().push_back(std::move(check)); }

void clearCache() { cache_.clear(); }

}  // namespace prefab
}  // namespace eng
