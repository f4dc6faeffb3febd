// The steps every level script is written in: give an item, check and use the
// selected one, show and hide the layers of a view, finish the level. Each
// step tolerates a missing object (a template whose reference did not
// resolve), so a broken layout never crashes a handler.
//
//   void Panel3_Window::Btn_SetTip() {
//     if (!level::Needs(m_Mission, "PaperTea")) return;
//     level::ShowUntappable(m_TipImage);
//     level::Consume(m_Mission);
//     level::MirrorShow(m_Mission->m_WindowTipImage);
//   }
#pragma once
#include <string>

#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "game/bag/item_info.h"

class MissionBase;
class Window_Bag;

namespace level {

// The bag of `mission`, or of the open level when `mission` is null.
Window_Bag* Bag(MissionBase* mission = nullptr);

// give: a new item record flies into the bag with the pick-up sound.
ItemInfoPtr Give(MissionBase* mission, const std::string& name, ItemType type, const eng::SpritePtr& sprite,
                 const eng::SpritePtr& bigSprite = nullptr);
// needs N selected: true only when exactly N (case-sensitive) is selected.
bool Needs(MissionBase* mission, const std::string& name);
// Deselects the selected item; it stays in the bag.
void Keep(MissionBase* mission);
// Deselects the selected item and removes it from the bag.
void Consume(MissionBase* mission);
// The item named so in the bag gets a new icon (a changed item looks changed
// in its slot); nothing happens when it is not in the bag or `sprite` is null.
void SetItemSprite(MissionBase* mission, const std::string& name, const eng::SpritePtr& sprite);

// Fades over 1 s. Show leaves the tap setting alone; ShowTappable and
// ShowUntappable set it; Hide fades out and stops the image taking taps.
void Show(eng::Image* image);
void ShowTappable(eng::Image* image);
void ShowUntappable(eng::Image* image);
void Hide(eng::Image* image);
// Fade X to `alpha` over `seconds` (default easing), tap setting unchanged.
// An animation still running on X first jumps to its end, without its
// completion actions; with finishFirst false the fade starts beside it.
eng::TweenPtr Fade(eng::Graphic* g, float alpha, float seconds, bool finishFirst = true);
// Alpha 1 or 0 at once, tap setting unchanged: keeps another view of the same
// object in step with the view where the change happened.
void MirrorShow(eng::Graphic* g);
void MirrorHide(eng::Graphic* g);
void SetTappable(eng::Graphic* g, bool on);
// The image is shown, or fading in: the change it marks has happened.
bool Shown(const eng::Graphic* g);

// Sets a text's red, green and blue, keeping its alpha: a text still hidden or
// fading in must not appear because it turned red for a wrong entry.
void Tint(eng::Text* text, eng::Color c);
// A typed answer in lower case, for the inputs that take any letter case.
std::string Lower(std::string s);

// A typed answer turned away: its text turns `red` (Tint) and the input's
// cross shows, so the refusal reads without the colour too. Retype, from the
// input's value-changed handler, gives the text `normal` back and hides the
// cross. The cross is the input's child object named kRejectMark (a level
// generator adds it with authoring.reject_mark()); an input without one only
// changes colour.
inline constexpr const char* kRejectMark = "Wrong";
void Reject(eng::InputField* field, eng::Text* text, eng::Color red);
void Retype(eng::InputField* field, eng::Text* text, eng::Color normal);

// Leaves the level through the door: the next level, or the congratulation.
void Finish();

// For a handler that must act only once: `if (!m_Done()) return;` is true the
// first time and false ever after. Lives as long as the script that holds it.
class Once {
 public:
  bool operator()() {
    if (used_) return false;
    used_ = true;
    return true;
  }
  bool used() const { return used_; }

 private:
  bool used_ = false;
};

}  // namespace level

// Registration without repeating each name as a string:
//   eng::TypeBuilder<Panel2_Bed, PanelBase>("Panel2_Bed")
//       LEVEL_REF(Panel2_Bed, m_PanelDoor)
//       LEVEL_FIELD(Panel2_Bed, m_IsOpenDoor)
//       LEVEL_METHOD(Panel2_Bed, Btn_DoorClick);
// LEVEL_REF is for the references the script cannot work without: a template
// that leaves one out, or sets it to something else, is refused at load and
// named by --check-content.
#define LEVEL_FIELD(Type, name) .field(#name, &Type::name)
#define LEVEL_REF(Type, name) .field(#name, &Type::name).required()
#define LEVEL_METHOD(Type, name) .method(#name, &Type::name)
