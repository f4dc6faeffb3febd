#include "engine/core/registry.h"
#include "game/levels/mission7/mission7.h"
#include "game/mission/level_steps.h"

// The door wants two things, in either order: the PIN on the keypad and the
// resident's name in the name box (confirmed with its own OK). The second one
// opens the door.

void Pop7_DoorLock::ValueChange() { level::Retype(m_InputField, m_NameText, eng::Color(0, 0, 0, 1)); }

void Pop7_DoorLock::Btn_OkClick() {
  if (!m_InputField) return;
  if (level::Lower(m_InputField->text()) != mission7::kDoorName) {
    level::Reject(m_InputField, m_NameText, mission7::kWrong);
    return;
  }
  m_InputField->blur();
  level::Show(m_NameDoneImage);
  if (m_PinOk) {
    level::SetTappable(m_OkImage, false);
    OpenDoor();
    return;
  }
  level::SetTappable(m_NameText, false);
  level::SetTappable(m_OkImage, false);
  m_NameOk = true;
}

// The keypad's PIN was confirmed (after its check mark).
void Pop7_DoorLock::Success() {
  if (m_NameOk) {
    OpenDoor();
    return;
  }
  m_PinOk = true;
}

void Pop7_DoorLock::OpenDoor() {
  if (m_Mission) {
    level::Show(m_Mission->m_DoorOpenImage);
    level::SetTappable(m_Mission->m_DoorTrigger, true);
  }
  m_IsOver = true;
}

const bool Pop7_DoorLock::kRegistered = [] {
  eng::TypeBuilder<Pop7_DoorLock, PMBase>("Pop7_DoorLock")
      LEVEL_REF(Pop7_DoorLock, m_OkImage)
      LEVEL_REF(Pop7_DoorLock, m_InputField)
      LEVEL_REF(Pop7_DoorLock, m_NameText)
      LEVEL_REF(Pop7_DoorLock, m_Mission)
      LEVEL_FIELD(Pop7_DoorLock, m_PinOk)
      LEVEL_FIELD(Pop7_DoorLock, m_NameOk)
      LEVEL_FIELD(Pop7_DoorLock, m_NameDoneImage)
      LEVEL_METHOD(Pop7_DoorLock, ValueChange)
      LEVEL_METHOD(Pop7_DoorLock, Btn_OkClick);
  return true;
}();
