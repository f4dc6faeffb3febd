/*
 * Level scripts reach the bag and a view's graphics through these functions, which keep no state
 * between calls. The bag steps go through Bag, which looks the bag up at each call; without one
 * they do nothing, or return null or false. Reject and Retype pair Tint with the mirror steps.
 */
#include "game/mission/level_steps.h"

#include <algorithm>
#include <cctype>

#include "game/bag/window_bag.h"
#include "game/core/managers.h"
#include "game/mission/mission.h"
#include "engine/ui/ui_tween.h"
#include "game/ui/extension.h"

namespace level {

// The open level stands in only for a null mission: a level passed in before its Open has set the
// bag gives null, not another level's bag.
Window_Bag* Bag(MissionBase* mission) {
  if (!mission && MissionManager::Instance()) mission = MissionManager::Instance()->m_MissionNow();
  return mission ? mission->m_Bag() : nullptr;
}

ItemInfoPtr Give(MissionBase* mission, const std::string& name, ItemType type, const eng::SpritePtr& sprite,
                 const eng::SpritePtr& bigSprite) {
  Window_Bag* bag = Bag(mission);
  if (!bag) return nullptr;
  auto info = std::make_shared<ItemInfo>(name, sprite, type, bigSprite);
  bag->GetItem(info, true);
  return info;
}

bool Needs(MissionBase* mission, const std::string& name) {
  Window_Bag* bag = Bag(mission);
  return bag && bag->IsSelect(name);
}

void Keep(MissionBase* mission) {
  if (Window_Bag* bag = Bag(mission)) bag->UseItem(false);
}

void Consume(MissionBase* mission) {
  if (Window_Bag* bag = Bag(mission)) bag->UseItem(true);
}

void SetItemSprite(MissionBase* mission, const std::string& name, const eng::SpritePtr& sprite) {
  Window_Bag* bag = Bag(mission);
  BagItem* item = nullptr;
  // HasItem fills item, so it has to succeed before item->m_Info() is read.
  if (!bag || !sprite || !bag->HasItem(name, item) || !item->m_Info()) return;
  item->m_Info()->m_Sprite = sprite;
  item->Refresh(item->m_Info());
}

void Show(eng::Image* image) { Extension::ShowImage(image); }
void ShowTappable(eng::Image* image) { Extension::ShowImage(image, true); }
void ShowUntappable(eng::Image* image) { Extension::ShowImage(image, false); }
void Hide(eng::Image* image) { Extension::HideImage(image, false); }
eng::TweenPtr Fade(eng::Graphic* g, float alpha, float seconds, bool finishFirst) {
  if (!g) return nullptr;
  // Comes before the new fade, which would otherwise be completed along with the old one.
  if (finishFirst) eng::ui::complete(g, false);
  return eng::ui::fade(g, alpha, seconds);
}

void MirrorShow(eng::Graphic* g) { Extension::Visiable(g); }
void MirrorHide(eng::Graphic* g) { Extension::InVisiable(g); }

void SetTappable(eng::Graphic* g, bool on) {
  if (g) g->setRaycastTarget(on);
}

// An image fading out counts too: at alpha 0.3 it is shown, at 0.0005 it is not.
bool Shown(const eng::Graphic* g) { return g && g->alpha() > 0.001f; }

void Finish() {
  if (GameManager::Instance()) GameManager::Instance()->GoNext();
}

void Tint(eng::Text* text, eng::Color c) {
  if (!text) return;
  // A red with alpha 1 on a text at alpha 0.25 is set with alpha 0.25.
  c.a = text->alpha();
  text->setColor(c);
}

namespace {
eng::Graphic* RejectMark(eng::InputField* field) {
  eng::GameObject* mark = field ? field->gameObject()->findChild(kRejectMark) : nullptr;
  return mark ? mark->getComponent<eng::Graphic>() : nullptr;
}
}  // namespace

void Reject(eng::InputField* field, eng::Text* text, eng::Color red) {
  Tint(text, red);
  MirrorShow(RejectMark(field));
}

void Retype(eng::InputField* field, eng::Text* text, eng::Color normal) {
  Tint(text, normal);
  MirrorHide(RejectMark(field));
}

std::string Lower(std::string s) {
  // std::tolower is undefined for negative values other than EOF, and where char is signed the
  // byte 0xC3 would arrive as -61 instead of 195.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

}  // namespace level
