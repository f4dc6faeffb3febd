#include "engine/core/registry.h"
#include "engine/ui/ui_tween.h"
#include "game/levels/mission6/mission6.h"
#include "game/mission/level_steps.h"

void Pop6_MicrowaveOven::start() {
  for (size_t i = 0; i < m_ItemImages.size(); ++i) m_ItemTrans[i] = m_ItemImages[i] ? m_ItemImages[i]->rectTransform() : nullptr;
}

// The door opens once and stays open; with the meat inside it shuts until the meat is cooked.
void Pop6_MicrowaveOven::Btn_Open() {
  level::Hide(m_CloseImage);
  if (!m_Mission) return;
  level::MirrorShow(m_Mission->m_OvenInsideImage);
  level::MirrorShow(m_Mission->m_OvenDoorOpenImage);
  level::MirrorHide(m_Mission->m_OvenGlassImage);
}

void Pop6_MicrowaveOven::Btn_GetMeat() {
  if (m_setMeat) {
    level::Give(m_Mission, "Meat", ItemType::BagPop, m_MeatSprite);
    level::Hide(m_MeatImage);
    if (m_Mission) level::MirrorHide(m_Mission->m_OvenMeatImage);
    return;
  }
  if (!level::Needs(m_Mission, "FrozenMeat")) return;
  level::Consume(m_Mission);
  level::ShowUntappable(m_MeatImage);
  level::ShowUntappable(m_CloseImage);
  m_setMeat = true;
  for (eng::Image* knob : m_ItemImages) level::SetTappable(knob, true);
  if (!m_Mission) return;
  level::MirrorShow(m_Mission->m_OvenInsideImage);
  level::MirrorShow(m_Mission->m_OvenMeatImage);
  level::MirrorHide(m_Mission->m_OvenDoorOpenImage);
  level::MirrorShow(m_Mission->m_OvenGlassImage);
}

void Pop6_MicrowaveOven::Turn(size_t i, float degrees, float seconds, eng::RotateMode mode, float delay, std::function<void()> done) {
  eng::RectTransform* copy = m_Mission ? m_Mission->m_OvenKnobs[i] : nullptr;
  for (eng::RectTransform* t : {m_ItemTrans[i], copy}) {
    if (!t) continue;
    eng::TweenPtr turn = eng::ui::rotate(t, degrees, seconds, mode)->setDelay(delay);
    if (t == m_ItemTrans[i] && done) turn->onComplete(done);
  }
}

void Pop6_MicrowaveOven::Btn_FireClick() {
  m_myKey[0] = (m_myKey[0] + 1) % kPowerSettings;
  Turn(0, PowerAngle(m_myKey[0]), kTurnSeconds, eng::RotateMode::Shortest, 0, nullptr);
}

void Pop6_MicrowaveOven::Btn_TimeClick() {
  eng::RectTransform* knob = m_ItemTrans[1];
  if (!knob) return;
  // The mark at or clockwise of where the knob stands now (it may be running back).
  float now = knob->rotation() - 360.0f;
  for (int i = 0; i < kTimeSettings; ++i) {
    if (m_rotate[size_t(i)] <= now) {
      m_myKey[1] = i;
      break;
    }
  }
  m_myKey[1] = (m_myKey[1] + 1) % kTimeSettings;
  // Only a tap on the timer starts the oven: the power must be set before it.
  if (m_myKey[0] == kPowerAnswer && m_myKey[1] == kTimeAnswer) {
    m_right = true;
    for (eng::Image* k : m_ItemImages) level::SetTappable(k, false);
  }
  // A new tap also calls off a run-back that is waiting or under way.
  eng::ui::kill(knob);
  if (m_Mission && m_Mission->m_OvenKnobs[1]) eng::ui::kill(m_Mission->m_OvenKnobs[1]);
  int setting = m_myKey[1];
  Turn(1, m_rotate[size_t(setting)], kTurnSeconds, eng::RotateMode::Shortest, 0, [this, setting] { RunBack(setting); });
}

// The timer holds its setting while the player is still winding it, so each tap
// is seen to count; once the taps stop for kHoldSeconds it ticks back to rest
// counter-clockwise, the way it was wound, over the setting's seconds. The oven
// has cooked when it gets there.
void Pop6_MicrowaveOven::RunBack(int setting) {
  Turn(1, kRestAngle, float(m_time[size_t(setting)]), eng::RotateMode::Beyond360, kHoldSeconds, [this] { Cooked(); });
}

void Pop6_MicrowaveOven::Cooked() {
  if (!m_right) return;
  if (m_MeatImage) m_MeatImage->setSprite(m_MeatBigSprite);
  if (m_Mission && m_Mission->m_OvenMeatImage) m_Mission->m_OvenMeatImage->setSprite(m_Mission->m_OvenMeatCookedSprite);
  level::SetTappable(m_CloseImage, true);
  level::SetTappable(m_MeatImage, true);
}

const bool Pop6_MicrowaveOven::kRegistered = [] {
  eng::TypeBuilder<Pop6_MicrowaveOven, PopBase>("Pop6_MicrowaveOven")
      LEVEL_REF(Pop6_MicrowaveOven, m_ItemImages)
      LEVEL_REF(Pop6_MicrowaveOven, m_CloseImage)
      LEVEL_REF(Pop6_MicrowaveOven, m_MeatImage)
      LEVEL_FIELD(Pop6_MicrowaveOven, m_MeatSprite)
      LEVEL_FIELD(Pop6_MicrowaveOven, m_MeatBigSprite)
      LEVEL_FIELD(Pop6_MicrowaveOven, m_ItemTrans)
      LEVEL_REF(Pop6_MicrowaveOven, m_Mission)
      LEVEL_FIELD(Pop6_MicrowaveOven, m_rotate)
      LEVEL_FIELD(Pop6_MicrowaveOven, m_time)
      LEVEL_FIELD(Pop6_MicrowaveOven, m_myKey)
      LEVEL_FIELD(Pop6_MicrowaveOven, m_right)
      LEVEL_FIELD(Pop6_MicrowaveOven, m_setMeat)
      LEVEL_METHOD(Pop6_MicrowaveOven, Btn_Open)
      LEVEL_METHOD(Pop6_MicrowaveOven, Btn_GetMeat)
      LEVEL_METHOD(Pop6_MicrowaveOven, Btn_FireClick)
      LEVEL_METHOD(Pop6_MicrowaveOven, Btn_TimeClick);
  return true;
}();
