/*
 * Runs the camera's close-up opened from the bag: the hammer swaps the whole camera for the broken
 * one and uncovers a scrap, and taking that scrap finishes the close-up.
 */
#include "engine/core/registry.h"
#include "game/levels/mission1/mission1.h"
#include "game/mission/level_steps.h"

void BagPop1_Camera::Btn_BrokenCamera() {
  // Without the hammer the handler leaves before any picture or icon changes.
  if (!level::Needs(m_Mission, "Hammer")) return;
  level::Keep(m_Mission);
  // The bag icon changes along with the close-up, so both show the camera smashed.
  level::SetItemSprite(m_Mission, m_BagItemName(), m_BrokenSprite);
  level::Hide(m_CameraImage);
  level::Show(m_CameraBrokenImage);
  level::ShowTappable(m_PaperImage);
}

void BagPop1_Camera::Btn_GetPaper() {
  level::Give(m_Mission, "CameraPaper", ItemType::BagPop, m_CameraPaperSprite);
  m_IsDelete = true;
  level::Hide(m_PaperImage);
  m_IsOver = true;
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<BagPop1_Camera, BagPopBase>("BagPop1_Camera")
      LEVEL_REF(BagPop1_Camera, m_CameraImage)
      LEVEL_REF(BagPop1_Camera, m_CameraBrokenImage)
      LEVEL_REF(BagPop1_Camera, m_PaperImage)
      LEVEL_FIELD(BagPop1_Camera, m_CameraPaperSprite)
      LEVEL_FIELD(BagPop1_Camera, m_BrokenSprite)
      LEVEL_REF(BagPop1_Camera, m_Mission)
      LEVEL_METHOD(BagPop1_Camera, Btn_BrokenCamera)
      LEVEL_METHOD(BagPop1_Camera, Btn_GetPaper);
  return true;
}();
}  // namespace
