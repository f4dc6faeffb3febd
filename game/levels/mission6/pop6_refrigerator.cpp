/*
 * Runs the refrigerator close-up: Open() resets the doors, a tap on them shows the inside, and a
 * tap on the meat puts it in the bag.
 */
#include "engine/core/registry.h"
#include "game/levels/mission6/mission6.h"
#include "game/mission/level_steps.h"

// Every visit starts with the doors closed.
void Pop6_Refrigerator::Open() {
  PopBase::Open();
  level::MirrorHide(m_MeatImage);
  level::MirrorHide(m_OpenImage);
  // Btn_OpenRefrigerator turned this off, so without the reset the doors could not be opened on a
  // second visit.
  level::SetTappable(m_CloseImage, true);
}

void Pop6_Refrigerator::Btn_OpenRefrigerator() {
  level::SetTappable(m_CloseImage, false);
  level::Show(m_OpenImage);
  // m_GetMeat is not reset by Open(), so meat already taken stays gone on later visits.
  if (!m_GetMeat) level::ShowTappable(m_MeatImage);
}

void Pop6_Refrigerator::Btn_GetMeast() {
  level::Give(m_Mission, "FrozenMeat", ItemType::Normal, m_MeatSprite);
  level::Hide(m_MeatImage);
  m_GetMeat = true;
}

const bool Pop6_Refrigerator::kRegistered = [] {
  eng::TypeBuilder<Pop6_Refrigerator, PopBase>("Pop6_Refrigerator")
      LEVEL_REF(Pop6_Refrigerator, m_CloseImage)
      LEVEL_REF(Pop6_Refrigerator, m_OpenImage)
      LEVEL_REF(Pop6_Refrigerator, m_MeatImage)
      LEVEL_FIELD(Pop6_Refrigerator, m_MeatSprite)
      LEVEL_REF(Pop6_Refrigerator, m_Mission)
      LEVEL_FIELD(Pop6_Refrigerator, m_GetMeat)
      LEVEL_METHOD(Pop6_Refrigerator, Btn_OpenRefrigerator)
      LEVEL_METHOD(Pop6_Refrigerator, Btn_GetMeast);
  return true;
}();
