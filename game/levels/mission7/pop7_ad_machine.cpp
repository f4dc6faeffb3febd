#include "engine/core/registry.h"
#include "engine/ui/ui_tween.h"
#include "game/levels/mission7/mission7.h"
#include "game/mission/level_steps.h"
#include "game/ui/extension.h"

// The stick goes into the slot: the screen wakes up and asks for its code.
void Pop7_AdMachine::Btn_SetDisk() {
  if (!level::Needs(m_Mission, "UDisk")) return;
  level::Consume(m_Mission);
  level::ShowUntappable(m_UDiskImage);
  level::Show(m_CloseImage);
  if (m_PlaceHoderText) {
    // A tween still running on the prompt is finished first, so that it does not compete with the
    // new fade.
    eng::ui::complete(m_PlaceHoderText);
    eng::ui::fade(m_PlaceHoderText, 0.8f, 1.0f);
  }
  Extension::ShowText(m_InputText, true);
  if (m_Mission) level::Show(m_Mission->m_AdCloseImage);
  level::SetTappable(m_OkTrigger, true);
}

void Pop7_AdMachine::InputFieldValueChanged() { level::Retype(m_InputField, m_InputText, eng::Color::white()); }

void Pop7_AdMachine::Btn_PasswordOk() {
  if (!m_InputField) return;
  if (m_InputField->text() != m_Key) {
    level::Reject(m_InputField, m_InputText, mission7::kWrong);
    return;
  }
  m_InputField->blur();
  level::Show(m_OpenImage);
  Extension::HideImage(m_CloseImage);
  Extension::HideText(m_PlaceHoderText);
  Extension::HideText(m_InputText, false);
  level::SetTappable(m_PreTrigger, true);
  level::SetTappable(m_NextTrigger, true);
  level::SetTappable(m_OkTrigger, false);
  if (!m_Mission) return;
  // The room's machine stops asking for the code and shows the slide too.
  level::Hide(m_Mission->m_AdCloseImage);
  level::Show(m_Mission->m_AdOpenImage);
  if (m_Mission->m_AdSlideImage && !m_AdSprites.empty()) m_Mission->m_AdSlideImage->setSprite(m_AdSprites[m_nowIndex]);
  level::Show(m_Mission->m_AdSlideImage);
}

// Previous (-1) and next (+1) wrap round both ways; the picture dips to black
// while the slide is swapped.
void Pop7_AdMachine::Btn_NextOrPre(int value) {
  const int count = int(m_AdSprites.size());
  if (count == 0 || !m_OpenImage) return;
  m_nowIndex = ((value + m_nowIndex) % count + count) % count;
  eng::ui::complete(m_OpenImage);
  eng::Image* screen = m_OpenImage;
  eng::SpritePtr next = m_AdSprites[m_nowIndex];
  eng::Color dark(0, 0, 0, screen->alpha());
  eng::Weak<eng::Image> room = m_Mission ? m_Mission->m_AdSlideImage : nullptr;
  eng::ui::color(screen, dark, 0.15f)->onComplete([screen, next, room] {
    // The tween only calls back while its target lives; the room's copy of
    // the screen changes slide with it.
    screen->setSprite(next);
    if (eng::Image* copy = room.get()) copy->setSprite(next);
    eng::ui::color(screen, eng::Color(1, 1, 1, screen->alpha()), 0.15f);
  });
}

const bool Pop7_AdMachine::kRegistered = [] {
  eng::TypeBuilder<Pop7_AdMachine, PopBase>("Pop7_AdMachine")
      LEVEL_REF(Pop7_AdMachine, m_UDiskImage)
      LEVEL_REF(Pop7_AdMachine, m_CloseImage)
      LEVEL_REF(Pop7_AdMachine, m_OpenImage)
      LEVEL_REF(Pop7_AdMachine, m_PreTrigger)
      LEVEL_REF(Pop7_AdMachine, m_NextTrigger)
      LEVEL_REF(Pop7_AdMachine, m_OkTrigger)
      LEVEL_FIELD(Pop7_AdMachine, m_AdSprites)
      LEVEL_REF(Pop7_AdMachine, m_InputField)
      LEVEL_REF(Pop7_AdMachine, m_PlaceHoderText)
      LEVEL_REF(Pop7_AdMachine, m_InputText)
      LEVEL_REF(Pop7_AdMachine, m_Mission)
      LEVEL_FIELD(Pop7_AdMachine, m_nowIndex)
      LEVEL_METHOD(Pop7_AdMachine, Btn_SetDisk)
      LEVEL_METHOD(Pop7_AdMachine, InputFieldValueChanged)
      LEVEL_METHOD(Pop7_AdMachine, Btn_PasswordOk)
      LEVEL_METHOD(Pop7_AdMachine, Btn_NextOrPre);
  return true;
}();
