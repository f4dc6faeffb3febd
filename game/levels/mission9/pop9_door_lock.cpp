#include "engine/core/registry.h"
#include "game/levels/mission9/mission9.h"
#include "game/mission/level_steps.h"

// The key card through the reader: the door opens and takes the next tap.
void Pop9_DoorLock::Btn_FlashCard() {
  if (!level::Needs(m_Mission, "Card")) return;
  level::Consume(m_Mission);
  level::SetTappable(m_Trigger, false);
  level::Show(m_OkImage);
  if (m_Mission) {
    level::ShowTappable(m_Mission->m_DoorOpenImage);
    level::Show(m_Mission->m_ReaderOkImage);
  }
  m_IsOver = true;
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Pop9_DoorLock, PopBase>("Pop9_DoorLock")
      LEVEL_REF(Pop9_DoorLock, m_Trigger)
      LEVEL_REF(Pop9_DoorLock, m_Mission)
      LEVEL_FIELD(Pop9_DoorLock, m_OkImage)
      LEVEL_METHOD(Pop9_DoorLock, Btn_FlashCard);
  return true;
}();
}  // namespace
