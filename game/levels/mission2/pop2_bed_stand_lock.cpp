#include "engine/core/registry.h"
#include "game/levels/mission2/mission2.h"
#include "game/mission/level_steps.h"

void Pop2_BedStandLock::start() {
  m_ChooseNum.clear();
  for (char d = '0'; d <= '9'; ++d) m_ChooseNum.emplace_back(1, d);
}

// The cabinet door fades away over the open cabinet; the handle inside can be
// taken; the room view shows the cabinet open with the handle on its shelf.
void Pop2_BedStandLock::Success() {
  level::Hide(m_BedStandCloseImage);
  level::SetTappable(m_HandleImage, true);
  level::MirrorShow(m_BedStandOpenImage);
  level::MirrorShow(m_HandleImage2);
  m_IsOver = true;
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Pop2_BedStandLock, SPMBase>("Pop2_BedStandLock")
      LEVEL_REF(Pop2_BedStandLock, m_BedStandOpenImage)
      LEVEL_REF(Pop2_BedStandLock, m_BedStandCloseImage)
      LEVEL_REF(Pop2_BedStandLock, m_HandleImage)
      LEVEL_REF(Pop2_BedStandLock, m_HandleImage2);
  return true;
}();
}  // namespace
