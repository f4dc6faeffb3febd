#include "engine/core/registry.h"
#include "game/levels/mission3/mission3.h"
#include "game/mission/level_steps.h"

// The handler is bound to the tap of m_PaperImage itself: fading it in over the
// note, untappable, is what makes the paper a one-time pick-up.
void Pop3_Plate::Btn_GetPaper() {
  level::Give(m_Mission, "Paper", ItemType::Combi, m_PaperSprite, m_PaperSpriteBig);
  level::ShowUntappable(m_PaperImage);
  if (m_Mission) level::MirrorShow(m_Mission->m_PlatePaperImage);
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Pop3_Plate, PopBase>("Pop3_Plate")
      LEVEL_REF(Pop3_Plate, m_PaperImage)
      LEVEL_FIELD(Pop3_Plate, m_PaperSprite)
      LEVEL_FIELD(Pop3_Plate, m_PaperSpriteBig)
      LEVEL_REF(Pop3_Plate, m_Mission)
      LEVEL_METHOD(Pop3_Plate, Btn_GetPaper);
  return true;
}();
}  // namespace
