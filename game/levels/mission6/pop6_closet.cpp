#include "engine/core/registry.h"
#include "game/levels/mission6/mission6.h"
#include "game/mission/level_steps.h"

// Every visit starts with the doors closed. The knife takes taps only once the
// doors are open again: an unseen knife must not be taken through the closed
// doors, nor a second one after the first was taken.
void Pop6_Closet::Open() {
  PopBase::Open();
  level::MirrorHide(m_KnifeImage);
  level::MirrorHide(m_ClosetOpenImage);
  level::SetTappable(m_KnifeImage, false);
}

void Pop6_Closet::Btn_OpenCloset() {
  level::ShowUntappable(m_ClosetOpenImage);
  if (!m_getKnife) level::ShowTappable(m_KnifeImage);
}

void Pop6_Closet::Btn_GetKnife() {
  level::Give(m_Mission, "Knife", ItemType::Normal, m_KnifeSprite);
  level::Hide(m_KnifeImage);
  m_getKnife = true;
}

const bool Pop6_Closet::kRegistered = [] {
  eng::TypeBuilder<Pop6_Closet, PopBase>("Pop6_Closet")
      LEVEL_REF(Pop6_Closet, m_ClosetOpenImage)
      LEVEL_REF(Pop6_Closet, m_KnifeImage)
      LEVEL_FIELD(Pop6_Closet, m_KnifeSprite)
      LEVEL_REF(Pop6_Closet, m_Mission)
      LEVEL_FIELD(Pop6_Closet, m_getKnife)
      LEVEL_METHOD(Pop6_Closet, Btn_OpenCloset)
      LEVEL_METHOD(Pop6_Closet, Btn_GetKnife);
  return true;
}();
