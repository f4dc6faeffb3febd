// Templates: JSON object trees instantiated into the scene.
//
// A node: {"name": "Door", "active": true,
//          "rect": {"anchorMin": [x,y], "anchorMax": [x,y], "pivot": [x,y], "pos": [x,y],
//                   "size": [w,h], "scale": [x,y], "rot": deg},
//          "components": [{"type": "Image", "sprite": "Sprites/x", ...}, ...],
//          "events": [{"on": "click", "call": "Type.Method", "arg": 3, "target": "path"}],
//          "children": [...]}
// Fields are bound after the whole tree exists, so references by path
// ("Panel/Door", relative to the template root, "." the root) may point anywhere
// in the same template. A scene file is {"objects": [node, ...]}.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"

namespace eng {

namespace prefab {
// Objects nested deeper than this refuse the whole template (logged).
constexpr size_t kMaxObjectDepth = 64;

bool exists(const std::string& path);
// Instantiates under parent keeping the template's own local layout. Returns
// nullptr when the template is missing, not valid JSON, nested too deep, holds
// a reference (an object or component by path) that does not resolve, or
// lacks a field its script requires (or sets one to the wrong type or null);
// each is logged with file and path, and the refusal with its first reason. Other problems in the template are logged
// the same way and what can be built is built.
// *why (if given) says in a few words why nothing was built: "not found",
// "not a valid JSON object", the first reason of a refusal.
GameObject* instantiate(const std::string& path, GameObject* parent = nullptr, std::vector<std::string>* problems = nullptr,
                        std::string* why = nullptr);
// The same from a template's text (not cached); `name` stands for the file in messages.
GameObject* instantiateText(const std::string& text, const std::string& name, GameObject* parent = nullptr,
                            std::vector<std::string>* problems = nullptr);
// Loads a scene file: every object becomes a scene root.
bool loadScene(const std::string& path, std::vector<std::string>* problems = nullptr);
// Loads every template and scene under the resources root, then runs the
// checks added below; returns the problems.
std::vector<std::string> checkAll();
// A check of content that is not a template (the game adds its data files);
// it appends one line per problem, naming the file.
void addContentCheck(std::function<void(std::vector<std::string>& problems)> check);
void clearCache();
}  // namespace prefab

}  // namespace eng
