/*
 * Runs the living room's own taps: sliding the pillow off the remote, picking up the remote, tea
 * and key, and opening the door. The close-ups use what is collected here: Pop3_TV spends the
 * remote, and Pop3_TableLock makes the key tappable for Btn_GetKey.
 */
#include "game/levels/mission3/mission3.h"

#include "engine/core/registry.h"
#include "engine/ui/ui_tween.h"
#include "game/mission/level_steps.h"

// Looks up the pillow's rect once for Btn_MovePillow. The pointer is not registered below, so it
// has to be derived from m_PillowImage here.
void Mission3::start() {
  if (m_PillowImage) m_PillowTrans = m_PillowImage->gameObject()->rect();
}

void Mission3::Btn_MovePillow() {
  // Without a rect the slide is skipped, but the remote still becomes tappable.
  if (m_PillowTrans) eng::ui::anchorPosX(m_PillowTrans, kPillowAsideX, kPillowSlideSeconds);
  level::SetTappable(m_PillowImage, false);
  level::SetTappable(m_RemoteControlImage, true);
}

void Mission3::Btn_GetRemoteControl() {
  level::Give(this, "Remote", ItemType::Normal, m_RemoteControlSprite);
  level::Hide(m_RemoteControlImage);
}

void Mission3::Btn_GetTea() {
  level::Give(this, "Tea", ItemType::Combi, m_TeaSprite);
  level::Hide(m_TeaImage);
}

void Mission3::Btn_GetKey() {
  // The name is lower-case and must match the one Btn_OpenDoor asks for.
  level::Give(this, "key", ItemType::Normal, m_KeySprite);
  level::Hide(m_TableKeyImage);
}

// Leaving takes two taps: the first spends the key and opens the door, the next finds m_IsDoorOpen
// set and finishes the level.
void Mission3::Btn_OpenDoor() {
  if (m_IsDoorOpen) {
    level::Finish();
    return;
  }
  if (!level::Needs(this, "key")) return;
  level::Consume(this);
  level::Show(m_DoorOpenImage);
  m_IsDoorOpen = true;
}

const bool Mission3::kRegistered = [] {
  eng::TypeBuilder<Mission3, MissionBase>("Mission3")
      LEVEL_REF(Mission3, m_PlatePaperImage)
      LEVEL_REF(Mission3, m_PillowImage)
      LEVEL_REF(Mission3, m_RemoteControlImage)
      LEVEL_REF(Mission3, m_TeaImage)
      LEVEL_REF(Mission3, m_TVOpenImage)
      LEVEL_REF(Mission3, m_WindowTipImage)
      LEVEL_REF(Mission3, m_TableTrigger)
      LEVEL_REF(Mission3, m_TableOpenImage)
      LEVEL_REF(Mission3, m_TableKeyImage)
      LEVEL_REF(Mission3, m_DoorOpenImage)
      LEVEL_FIELD(Mission3, m_IsDoorOpen)
      LEVEL_FIELD(Mission3, m_RemoteControlSprite)
      LEVEL_FIELD(Mission3, m_TeaSprite)
      LEVEL_FIELD(Mission3, m_KeySprite)
      LEVEL_METHOD(Mission3, Btn_MovePillow)
      LEVEL_METHOD(Mission3, Btn_GetRemoteControl)
      LEVEL_METHOD(Mission3, Btn_GetTea)
      LEVEL_METHOD(Mission3, Btn_GetKey)
      LEVEL_METHOD(Mission3, Btn_OpenDoor);
  return true;
}();
