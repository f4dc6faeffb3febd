#include "engine/core/registry.h"
#include "game/levels/mission3/mission3.h"
#include "game/mission/level_steps.h"

void Pop3_TV::Btn_OpenTV() {
  if (!level::Needs(m_Mission, "Remote")) return;
  level::Consume(m_Mission);
  level::ShowUntappable(m_TVOpenImage);
  // The room view's set fades in with the close-up rather than jumping on.
  if (m_Mission) level::Show(m_Mission->m_TVOpenImage);
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Pop3_TV, PopBase>("Pop3_TV")
      LEVEL_REF(Pop3_TV, m_TVOpenImage)
      LEVEL_REF(Pop3_TV, m_Mission)
      LEVEL_METHOD(Pop3_TV, Btn_OpenTV);
  return true;
}();
}  // namespace
