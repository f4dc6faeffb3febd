#include "game/mission/room_snapshot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "engine/app/app.h"
#include "engine/app/automation.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/ads.h"
#include "engine/platform/data_file.h"
#include "engine/platform/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "game/bag/window_bag.h"
#include "game/mission/mission.h"
#include "game/mission/views.h"
#include "game/ui/ui_root.h"
#include "game/ui/window_manager.h"
#include "game/windows/window_chat.h"

using namespace eng;
using json = nlohmann::json;

namespace {

constexpr int kFormat = 1;

// The saved room's file; empty when the program has no data folder (unit tests).
std::string roomFile() {
  return app::dataDir().empty() ? std::string() : app::dataPath(RoomSnapshot::kFileName);
}

// ---------------------------------------------------------------- object paths
// Names from the level's root down, "Room/Door"; a name that an earlier sibling
// already has gets its rank among the namesakes, "Spot[1]", so every object of
// the level has a path of its own.

std::string step(const GameObject* g) {
  const GameObject* p = g->parent();
  if (!p) return g->name();
  int rank = 0;
  for (const GameObject* s : p->children()) {
    if (s == g) break;
    if (s->name() == g->name()) ++rank;
  }
  return rank ? g->name() + "[" + std::to_string(rank) + "]" : g->name();
}

template <class F> void walk(GameObject* g, const std::string& path, F&& f) {
  f(g, path);
  for (GameObject* c : g->children()) walk(c, path.empty() ? step(c) : path + "/" + step(c), f);
}

std::string pathIn(const GameObject* g, const GameObject* root) {
  std::string p;
  for (const GameObject* o = g; o; o = o->parent()) {
    if (o == root) return p;
    p = p.empty() ? step(o) : step(o) + "/" + p;
  }
  return {};  // not inside root
}

GameObject* findIn(GameObject* root, const std::string& path) {
  if (path.empty()) return root;
  GameObject* g = root;
  size_t from = 0;
  while (g && from <= path.size()) {
    size_t slash = path.find('/', from);
    std::string part = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    std::string name = part;
    int rank = 0;
    if (size_t br = part.find('['); br != std::string::npos && part.back() == ']') {
      name = part.substr(0, br);
      rank = std::atoi(part.c_str() + br + 1);
    }
    GameObject* next = nullptr;
    for (GameObject* c : g->children())
      if (c->name() == name && rank-- == 0) { next = c; break; }
    g = next;
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
  return g;
}

// ---------------------------------------------------------------- object state
// {"on": active, "rt": [x, y, w, h, rotation, sx, sy], "ix": sibling index,
//  "c": {"<index>:<Type>": {"en": enabled, "f": {field: value}}}}

json stateOf(GameObject* g, const GameObject* root) {
  json j;
  j["on"] = g->activeSelf();
  if (RectTransform* rt = g->rect()) {
    Vec2 p = rt->anchoredPosition(), s = rt->sizeDelta(), k = rt->localScale();
    j["rt"] = json::array({p.x, p.y, s.x, s.y, rt->rotation(), k.x, k.y});
  }
  // The level's own place under the screen's level panel is not part of it
  // (opened after the previous level's escape, it sits beside that one until
  // the end of the frame).
  if (g != root) j["ix"] = g->siblingIndex();
  json comps = json::object();
  const auto& list = g->components();
  for (size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i].get();
    const TypeInfo* t = c->typeInfo();
    if (!t) continue;
    json fields = json::object();
    for (const TypeInfo* ti = t; ti; ti = ti->base)
      for (const FieldInfo& f : ti->fields) {
        if (!f.save || !f.bind || fields.contains(f.name)) continue;
        SaveContext ctx{root};
        json v = f.save(c, ctx);
        if (ctx.ok) fields[f.name] = std::move(v);
      }
    comps[std::to_string(i) + ":" + t->name] = {{"en", c->enabled()}, {"f", std::move(fields)}};
  }
  j["c"] = std::move(comps);
  return j;
}

// What `now` holds that `base` does not, key by key (fields one by one).
json changes(const json& base, const json& now) {
  json d = json::object();
  for (const char* k : {"on", "rt", "ix"})
    if (now.contains(k) && (!base.contains(k) || base[k] != now[k])) d[k] = now[k];
  json comps = json::object();
  for (auto& [key, c] : now["c"].items()) {
    const json* b = base["c"].contains(key) ? &base["c"][key] : nullptr;
    json dc = json::object();
    if (!b || (*b)["en"] != c["en"]) dc["en"] = c["en"];
    json df = json::object();
    for (auto& [name, v] : c["f"].items())
      if (!b || !(*b)["f"].contains(name) || (*b)["f"][name] != v) df[name] = v;
    if (!df.empty()) dc["f"] = std::move(df);
    if (!dc.empty()) comps[key] = std::move(dc);
  }
  if (!comps.empty()) d["c"] = std::move(comps);
  return d;
}

Component* componentFor(GameObject* g, const std::string& key) {
  size_t colon = key.find(':');
  if (colon == std::string::npos) return nullptr;
  size_t i = size_t(std::strtoul(key.c_str(), nullptr, 10));
  const auto& list = g->components();
  if (i >= list.size()) return nullptr;
  Component* c = list[i].get();
  return c->typeInfo() && c->typeInfo()->name == key.substr(colon + 1) ? c : nullptr;
}

// Sets fields, rectangle and enabled flags; the active flag separately, so a
// whole room's fields are in place before anything in it wakes up.
void applyValues(GameObject* g, const json& d, BindContext& ctx) {
  if (d.contains("rt") && d["rt"].is_array() && d["rt"].size() == 7) {
    const json& r = d["rt"];
    RectTransform* rt = g->rect();
    rt->setAnchoredPosition({r[0].get<float>(), r[1].get<float>()});
    rt->setSizeDelta({r[2].get<float>(), r[3].get<float>()});
    rt->setRotation(r[4].get<float>());
    rt->setLocalScale({r[5].get<float>(), r[6].get<float>()});
  }
  if (!d.contains("c")) return;
  for (auto& [key, c] : d["c"].items()) {
    Component* comp = componentFor(g, key);
    if (!comp) continue;
    if (c.contains("f"))
      for (auto& [name, v] : c["f"].items())
        if (const FieldInfo* f = comp->typeInfo()->field(name); f && f->bind) {
          BindContext fc = ctx;
          fc.where = g->name() + " " + key + "." + name;
          f->bind(comp, v, fc);
        }
    if (c.contains("en") && c["en"].is_boolean()) comp->setEnabled(c["en"].get<bool>());
  }
}

std::string hashOf(const std::string& text) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char ch : text) h = (h ^ ch) * 1099511628211ull;
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

// Every element of the level an animation may target (its components), for
// telling the level's tweens from the rest.
std::unordered_set<const void*> elementsOf(GameObject* root) {
  std::unordered_set<const void*> out;
  walk(root, "", [&](GameObject* g, const std::string&) {
    for (auto& c : g->components()) out.insert(c.get());
    out.insert(g->rect());
  });
  return out;
}

// A member that is a string, else "" (json::value would throw on another type).
std::string textOf(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// ---------------------------------------------------------------- the component

RoomSnapshot::~RoomSnapshot() {
  if (m_KeyListener) input::removeKeyListener(m_KeyListener);
  if (s_Instance == this) s_Instance = nullptr;
}

void RoomSnapshot::Init() {
  s_Instance = this;
  // A key can change the room as a tap does (typing an answer).
  Weak<RoomSnapshot> self(this);
  if (!m_KeyListener) m_KeyListener = input::addKeyListener([self](int, bool, bool) {
    if (RoomSnapshot* r = self.get(); r && r->m_Level.get()) {
      r->m_Dirty = true;
      r->m_LastInput = time::now();
    }
  });
  m_Saved.reset();
  std::string file = roomFile();
  if (file.empty()) return;
  files::removeStaleTemps(file);  // a run killed while writing leaves its temp file
  std::error_code ec;
  auto link = std::filesystem::symlink_status(file, ec);
  if (ec || !std::filesystem::exists(link)) return;
  auto ignore = [&](const std::string& why) { log::warning("room: the saved room in " + file + " is ignored: " + why); };
  if (std::filesystem::is_symlink(link)) return ignore("it is a symbolic link");
  files::ReadResult r = files::readRegular(file, kMaxBytes);
  if (r.status == files::Status::Missing) return;
  if (r.status != files::Status::Ok) return ignore(r.why);
  json doc = json::parse(r.bytes, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return ignore("it is not a JSON object");
  if (!doc.contains("format") || doc["format"] != kFormat) return ignore("it is not a saved room of this version of the game");
  MissionName m;
  if (!doc.contains("mission") || !doc["mission"].is_string() || !enumFromName(doc["mission"].get<std::string>(), m))
    return ignore("it names no level");
  // The room of a level not yet finished when it was saved, whose level is
  // finished now, was left through its exit: the run ended after the progress
  // was stored and before the room was let go.
  if (IsMissionFinished(m) && doc.value("finished", json()) != true) return ignore("its level was finished after it was saved");
  m_LastWritten = r.bytes;
  m_Saved = std::move(doc);
}

std::optional<MissionName> RoomSnapshot::SavedMission() const {
  MissionName m;
  if (m_Saved && enumFromName((*m_Saved)["mission"].get<std::string>(), m)) return m;
  return std::nullopt;
}

void RoomSnapshot::Baseline(MissionBase* level) {
  m_Level = level;
  m_Baseline = json::object();
  GameObject* root = level->gameObject();
  walk(root, "", [&](GameObject* g, const std::string& path) { m_Baseline[path] = stateOf(g, root); });
  m_TemplateHash = hashOf(m_Baseline.dump());
  m_Dirty = false;
}

bool RoomSnapshot::Kept() const { return m_Level.get() != nullptr; }

void RoomSnapshot::Touch() {
  if (!m_Level.get()) return;
  m_Dirty = true;
  m_LastInput = time::now();
}

void RoomSnapshot::Discard() {
  m_Level.reset();
  m_Saved.reset();
  m_Dirty = false;
  m_LastWritten.clear();
  std::string file = roomFile();
  std::string why;
  // Through the data folder's own removal: a web page's stored copy loses it too.
  if (!file.empty() && !files::remove(file, &why)) log::warning("room: the saved room could not be removed: " + why);
}

bool RoomSnapshot::Busy(MissionBase* level) const {
  auto elements = elementsOf(level->gameObject());
  // The screen root's flash shows and hides panels at its dark moment.
  if (UIRoot* root = UIRoot::Instance(); root && root->m_DarkMaskImage) elements.insert(root->m_DarkMaskImage);
  bool busy = false;
  tween::forEach([&](Tween& t) {
    if (!busy && t.isPlaying() && !t.isEndless() && t.hasActions() && elements.count(t.targetKey())) busy = true;
  });
  if (busy) return true;
  for (Component* c : routines::busyOwners())
    if (c->gameObject() && (c->gameObject() == level->gameObject() || c->gameObject()->isChildOf(level->gameObject()))) return true;
  return false;
}

void RoomSnapshot::Settle(MissionBase* level) {
  for (int round = 0; round < 64; ++round) {
    auto elements = elementsOf(level->gameObject());
    if (UIRoot* root = UIRoot::Instance(); root && root->m_DarkMaskImage) elements.insert(root->m_DarkMaskImage);
    std::vector<TweenPtr> running;
    tween::forEach([&](Tween& t) {
      if (t.isPlaying() && !t.isEndless() && elements.count(t.targetKey())) running.push_back(t.shared_from_this());
    });
    if (running.empty()) return;
    // Their actions may start further animations: another round finishes those.
    for (auto& t : running) t->complete(true);
  }
}

json RoomSnapshot::Capture(MissionBase* level) {
  GameObject* root = level->gameObject();
  // Running fades and moves count as finished: show their end values while the
  // room is read, then put the live values back.
  auto elements = elementsOf(root);
  std::unordered_map<const void*, GameObject*> owner;
  walk(root, "", [&](GameObject* g, const std::string&) {
    for (auto& c : g->components()) owner[c.get()] = g;
    owner[g->rect()] = g;
  });
  std::vector<std::pair<GameObject*, json>> live;
  std::unordered_set<GameObject*> held;
  tween::forEach([&](Tween& t) {
    if (!t.isPlaying() || t.isEndless() || t.isSequence() || !elements.count(t.targetKey())) return;
    GameObject* g = owner[t.targetKey()];
    if (held.insert(g).second) live.push_back({g, stateOf(g, root)});
    t.showEnd();
  });

  json doc;
  doc["format"] = kFormat;
  doc["mission"] = enumName(level->m_MissionName());
  doc["template"] = m_TemplateHash;
  doc["finished"] = IsMissionFinished(level->m_MissionName());  // a level played again
  json objects = json::object();
  walk(root, "", [&](GameObject* g, const std::string& path) {
    auto b = m_Baseline.find(path);
    if (b == m_Baseline.end()) return;  // made at run time: not part of the template
    json d = changes(*b, stateOf(g, root));
    if (!d.empty()) objects[path] = std::move(d);
  });
  doc["objects"] = std::move(objects);

  for (auto& [g, state] : live) {
    BindContext ctx;
    ctx.root = root;
    std::vector<std::string> problems;
    ctx.problems = &problems;
    ctx.quiet = true;
    applyValues(g, state, ctx);
  }

  // The bag: records in the order shown, the selection, the big view.
  if (Window_Bag* bag = level->m_Bag()) {
    json items = json::array();
    int selected = -1, first = -1;
    auto slots = bag->FilledSlots();
    for (size_t i = 0; i < slots.size(); ++i) {
      SaveContext ctx{root};
      items.push_back(FieldTraits<ItemInfo>::save(*slots[i]->m_Info(), ctx));
      if (slots[i] == bag->m_SelectedItem()) selected = int(i);
      if (slots[i] == bag->m_lastItemSelect) first = int(i);
    }
    json b = {{"items", items}, {"selected", selected}, {"first", first}};
    if (bag->m_BigGo && bag->m_BigGo->activeSelf() && bag->m_BigIcon && bag->m_BigIcon->sprite())
      b["big"] = spritePath(bag->m_BigIcon->sprite());
    doc["bag"] = std::move(b);
  }

  // The open panels and pops, bottom of each stack first.
  json panels = json::array(), pops = json::array();
  if (UIRoot* ui = UIRoot::Instance()) {
    for (PanelBase* p : ui->m_PanelCloseStacks) {
      std::string path = p ? pathIn(p->gameObject(), root) : std::string();
      if (!path.empty() || (p && p->gameObject() == root)) panels.push_back(path);
    }
    for (auto& o : ui->m_PopCloseOwners) {
      GameObject* g = o.view.get();
      std::string path = g ? pathIn(g, root) : std::string();
      if (!g || (path.empty() && g != root)) continue;
      json e = {{"path", path}, {"kind", int(o.kind)}};
      if (o.kind == UIRoot::PopKind::BagPop)
        if (auto* bp = g->getComponent<BagPopBase>()) e["item"] = bp->m_BagItemName();
      pops.push_back(std::move(e));
    }
  }
  doc["panels"] = std::move(panels);
  doc["pops"] = std::move(pops);

  // The field being typed into keeps the keyboard.
  if (InputField* f = InputField::focusedField())
    if (std::string path = pathIn(f->gameObject(), root); !path.empty()) doc["focus"] = path;

  // The dialogue: which of the level's scripts, how far.
  Window_Chat* chat = level->m_Chat();
  if (chat)
    for (size_t i = 0; i < level->m_ChatDatas.size(); ++i)
      if (chat->Plays(level->m_ChatDatas[i])) {
        doc["chat"] = {{"script", int(i)}, {"line", chat->m_nowIndex}, {"typing", chat->m_isTypeWord}};
        break;
      }
  return doc;
}

bool RoomSnapshot::SaveNow(bool settle) {
  MissionBase* level = m_Level.get();
  if (!level) return true;
  if (settle) Settle(level);
  else if (Busy(level)) return false;
  std::string bytes = Capture(level).dump();
  m_Dirty = false;
  // What was still moving (a line typing, an animation with its own end) may
  // leave the room otherwise than its end value said: look again when all is still.
  m_Recheck = tween::finitePlayingCount() > 0 || routines::timedCount() > 0;
  std::string file = roomFile();
  if (file.empty() || bytes == m_LastWritten) return true;
  std::string why;
  if (!files::writeAtomic(file, bytes, &why)) {
    if (!m_WriteFailed) log::warning("room: the room could not be saved: " + why);
    m_WriteFailed = true;
    return true;
  }
  m_WriteFailed = false;
  m_LastWritten = std::move(bytes);
  return true;
}

// ---------------------------------------------------------------- putting a room back

bool RoomSnapshot::Check(MissionBase* level, const json& doc, std::string& why) const {
  GameObject* root = level->gameObject();
  if (textOf(doc, "mission") != enumName(level->m_MissionName())) return why = "it is a room of another level", false;
  if (textOf(doc, "template") != m_TemplateHash) return why = "it was saved from another version of the level", false;
  if (!doc.contains("objects") || !doc["objects"].is_object()) return why = "it lists no objects", false;
  for (auto& [path, d] : doc["objects"].items()) {
    GameObject* g = findIn(root, path);
    if (!g) return why = "the level has no object " + path, false;
    if (!d.is_object()) return why = "the state of " + path + " is not an object", false;
    if (d.contains("on") && !d["on"].is_boolean()) return why = "the active flag of " + path + " is not true or false", false;
    if (d.contains("rt")) {
      const json& r = d["rt"];
      if (!r.is_array() || r.size() != 7) return why = "the rectangle of " + path + " is not 7 numbers", false;
      for (auto& v : r)
        if (!v.is_number()) return why = "the rectangle of " + path + " is not 7 numbers", false;
    }
    if (d.contains("ix") && !d["ix"].is_number_integer()) return why = "the place of " + path + " is not a number", false;
    if (!d.contains("c")) continue;
    if (!d["c"].is_object()) return why = "the components of " + path + " are not an object", false;
    for (auto& [key, c] : d["c"].items()) {
      Component* comp = componentFor(g, key);
      if (!comp) return why = path + " has no component " + key, false;
      if (!c.is_object()) return why = "the state of " + path + " " + key + " is not an object", false;
      if (c.contains("f")) {
        if (!c["f"].is_object()) return why = "the fields of " + path + " " + key + " are not an object", false;
        for (auto& [name, v] : c["f"].items()) {
          const FieldInfo* f = comp->typeInfo()->field(name);
          if (!f || !f->bind) return why = key + " of " + path + " has no field " + name, false;
        }
      }
    }
  }
  auto strings = [](const json& j) { return j.is_array(); };
  if (!doc.contains("panels") || !strings(doc["panels"]) || !doc.contains("pops") || !strings(doc["pops"]))
    return why = "it lists no open views", false;
  for (auto& p : doc["panels"]) {
    GameObject* g = p.is_string() ? findIn(root, p.get<std::string>()) : nullptr;
    if (!g || !g->getComponent<PanelBase>()) return why = "the level has no panel " + p.dump(), false;
  }
  for (auto& p : doc["pops"]) {
    if (!p.is_object() || !p.contains("path") || !p["path"].is_string() || !p.contains("kind") || !p["kind"].is_number_integer())
      return why = "an open pop is not described right", false;
    GameObject* g = findIn(root, p["path"].get<std::string>());
    int kind = p["kind"].get<int>();
    bool fits = g && ((kind == int(UIRoot::PopKind::Object)) || (kind == int(UIRoot::PopKind::Pop) && g->getComponent<PopBase>()) ||
                      (kind == int(UIRoot::PopKind::BagPop) && g->getComponent<BagPopBase>() && p.contains("item") && p["item"].is_string()));
    if (!fits) return why = "the level has no pop " + p["path"].dump(), false;
  }
  if (doc.contains("bag")) {
    const json& b = doc["bag"];
    if (!b.is_object() || !b.contains("items") || !b["items"].is_array() || !b.value("selected", json()).is_number_integer() ||
        !b.value("first", json()).is_number_integer() || (b.contains("big") && !b["big"].is_string()))
      return why = "the bag is not described right", false;
    for (auto& item : b["items"])
      if (!item.is_object() || !item.contains("m_ItemName") || !item["m_ItemName"].is_string()) return why = "an item in the bag has no name", false;
  }
  if (doc.contains("chat")) {
    const json& c = doc["chat"];
    if (!c.is_object() || !c.value("script", json()).is_number_integer() || !c.value("line", json()).is_number_integer() ||
        !c.value("typing", json()).is_boolean())
      return why = "the dialogue is not described right", false;
    int s = c["script"].get<int>();
    if (s < 0 || size_t(s) >= level->m_ChatDatas.size()) return why = "the level has no dialogue " + std::to_string(s), false;
  }
  if (doc.contains("focus")) {
    GameObject* g = doc["focus"].is_string() ? findIn(root, doc["focus"].get<std::string>()) : nullptr;
    if (!g || !g->getComponent<InputField>()) return why = "the level has no input field " + doc["focus"].dump(), false;
  }
  return true;
}

bool RoomSnapshot::Apply(MissionBase* level, const json& doc, std::string& why) {
  GameObject* root = level->gameObject();
  std::vector<std::string> problems;
  BindContext ctx;
  ctx.root = root;
  ctx.file = "the saved room";
  ctx.problems = &problems;
  ctx.quiet = true;
  const json& objects = doc["objects"];
  // Values first, then the active flags (parents before children: the keys are
  // in path order), then the order among siblings.
  for (auto& [path, d] : objects.items()) applyValues(findIn(root, path), d, ctx);
  if (!problems.empty()) return why = problems.front(), false;
  for (auto& [path, d] : objects.items())
    if (d.contains("on")) findIn(root, path)->setActive(d["on"].get<bool>());
  std::vector<std::pair<int, GameObject*>> moved;
  for (auto& [path, d] : objects.items())
    if (d.contains("ix")) moved.push_back({d["ix"].get<int>(), findIn(root, path)});
  std::sort(moved.begin(), moved.end(), [](auto& a, auto& b) { return a.first < b.first; });
  for (auto& [ix, g] : moved) g->setSiblingIndex(ix);

  // The dialogue before the bag and the views: the bag's big view and the
  // pops then land over it as they did.
  WindowManager* windows = WindowManager::Instance();
  Window_Chat* chat = level->m_Chat();
  if (chat) {
    if (doc.contains("chat")) {
      const json& c = doc["chat"];
      chat->ResumeAt(level->m_ChatDatas[size_t(c["script"].get<int>())], c["line"].get<int>(), c["typing"].get<bool>());
    } else if (windows && chat->gameObject()->activeSelf()) {
      windows->CloseWindow(WindowName::Window_Chat);
    }
  }

  UIRoot* ui = UIRoot::Instance();
  if (ui) {
    for (auto& p : doc["panels"]) ui->PushOpenPanel(findIn(root, p.get<std::string>())->getComponent<PanelBase>());
    for (auto& p : doc["pops"]) {
      GameObject* g = findIn(root, p["path"].get<std::string>());
      switch (UIRoot::PopKind(p["kind"].get<int>())) {
        case UIRoot::PopKind::Pop: g->getComponent<PopBase>()->StackClose(); break;
        case UIRoot::PopKind::BagPop: g->getComponent<BagPopBase>()->StackBagClose(level, p["item"].get<std::string>()); break;
        case UIRoot::PopKind::Object: {
          Weak<GameObject> view(g);
          ui->OpenPop([view] {
            if (GameObject* v = view.get()) v->setActive(false);
          }, g);
          break;
        }
      }
      g->setActive(true);
    }
  }

  if (Window_Bag* bag = level->m_Bag(); bag && doc.contains("bag")) {
    const json& b = doc["bag"];
    std::vector<ItemInfoPtr> items;
    for (auto& item : b["items"]) {
      auto info = std::make_shared<ItemInfo>();
      FieldTraits<ItemInfo>::from(item, *info, ctx);
      items.push_back(info);
    }
    SpritePtr big;
    if (b.contains("big")) FieldTraits<SpritePtr>::from(b["big"], big, ctx);
    if (!problems.empty()) return why = problems.front(), false;
    bag->Restore(items, b["selected"].get<int>(), b["first"].get<int>(), big);
  }
  if (doc.contains("focus")) findIn(root, doc["focus"].get<std::string>())->getComponent<InputField>()->focus();
  return true;
}

bool RoomSnapshot::Resume(MissionBase* level) {
  std::optional<json> doc = std::move(m_Saved);
  m_Saved.reset();
  std::string why;
  bool ok = doc && Check(level, *doc, why) && Apply(level, *doc, why);
  if (!ok) {
    log::warning("room: the saved room of " + enumName(level->m_MissionName()) + " is ignored (" + (doc ? why : "there is none") +
                 "); the level starts fresh");
    return false;
  }
  log::info("room: " + enumName(level->m_MissionName()) + " resumed");
  m_Dirty = false;
  return true;
}

// ---------------------------------------------------------------- when to save

void RoomSnapshot::update() {
  if (!m_Level.get()) {
    m_Dirty = m_Recheck = false;
    return;
  }
  // A press anywhere may change the room (the bag and the dialogue are part of it).
  if (input::pointerWentDownThisFrame() || input::pointerHeld()) {
    m_Dirty = true;
    m_LastInput = time::now();
  }
  if (!m_Dirty && m_Recheck && !input::pointerHeld() && tween::finitePlayingCount() == 0 && routines::timedCount() == 0) {
    SaveNow(false);
    return;
  }
  if (!m_Dirty || time::now() - m_LastInput < kQuietSeconds) return;
  SaveNow(false);
}

// Sent to the background, or the page hidden: the system may end the process
// without another word.
void RoomSnapshot::onApplicationPause(bool paused) {
  if (paused) SaveNow(true);
}

namespace {

// wait-saved [SECONDS]: until the room's last change is on disk, written when
// the game would write it (nothing is hurried); after SECONDS (default 10) the
// script goes on all the same, so a harness can ask cut-point what became of it.
bool waitSavedCommand(const std::vector<std::string>& w, const std::string&, std::vector<std::string>& next, std::string&) {
  RoomSnapshot* r = RoomSnapshot::Instance();
  if (!r || !r->Pending()) return true;
  float left = w.size() > 1 ? std::strtof(w[1].c_str(), nullptr) : 10.0f;
  if (left <= 0) {
    log::warning("wait-saved: the room's last change is still not saved");
    return true;
  }
  next.push_back("frames 1");
  next.push_back("wait-saved " + std::to_string(left - 1.0f / 60));
  return true;
}

// cut-point: ends the run with exit code 3 unless the screen shows only what a
// restart brings back (an open level, no confirmation box, hint or settings window, video
// or banner over it) and the room's last change is on disk (not held back by
// an action still running, such as a timer winding down). A harness that kills
// the game to test resuming asks it first.
bool cutPointCommand(const std::vector<std::string>&, const std::string&, std::vector<std::string>&, std::string&) {
  std::string what;
  MissionManager* missions = MissionManager::Instance();
  UIRoot* ui = UIRoot::Instance();
  WindowManager* windows = WindowManager::Instance();
  auto shown = [&](WindowName n) {
    WindowBase* w = windows ? windows->GetWindowBase(n) : nullptr;
    return w && w->gameObject()->activeInHierarchy();
  };
  if (!missions || !missions->m_MissionNow() || !RoomSnapshot::Instance() || !RoomSnapshot::Instance()->Kept()) what = "no level is kept";
  else if (ui && ui->m_CWGo && ui->m_CWGo->activeInHierarchy()) what = "the confirmation box is open";
  else if (shown(WindowName::Window_Tips)) what = "the hint window is open";
  else if (shown(WindowName::Window_Settings)) what = "the settings window is open";
  else if (shown(WindowName::Window_RectBanner)) what = "the banner is open";
  else if (ads::videoPlaying()) what = "a video is playing";
  else if (RoomSnapshot::Instance()->Pending()) what = "the room's last change is held back by an action still running";
  if (what.empty()) return true;
  std::fprintf(stderr, "cut-point: not a cut point: %s\n", what.c_str());
  std::fflush(stderr);
  std::_Exit(3);
}

const bool kRegistered = [] {
  app::addDataFile(RoomSnapshot::kFileName);
  automation::registerCommand("wait-saved", waitSavedCommand);
  automation::registerCommand("cut-point", cutPointCommand);
  app::onQuit([] {
    if (RoomSnapshot* r = RoomSnapshot::Instance()) r->SaveNow(true);
  });
  TypeBuilder<RoomSnapshot>("RoomSnapshot").readonly("m_Pending", [](RoomSnapshot* r) { return r->Pending(); });
  return true;
}();

}  // namespace
