#include "engine/core/registry.h"
#include "game/bag/window_bag.h"
#include "game/levels/mission1/mission1.h"
#include "game/ui/extension.h"

using namespace Extension;

void BagPop1_Camera::Btn_BrokenCamera() {
  if (!m_Mission->m_Bag()->IsSelect("Hammer")) return;
  m_Mission->m_Bag()->UseItem(false);
  HideImage(m_CameraImage, false);
  ShowImage(m_CameraBrokenImage);
  ShowImage(m_PaperImage, true);
}

void BagPop1_Camera::Btn_GetPaper() {
  mission1::Give(m_Mission, "CameraPaper", ItemType::BagPop, m_CameraPaperSprite);
  m_IsDelete = true;
  HideImage(m_PaperImage, false);
  m_IsOver = true;
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<BagPop1_Camera, BagPopBase>("BagPop1_Camera")
      .field("m_CameraImage", &BagPop1_Camera::m_CameraImage)
      .field("m_CameraBrokenImage", &BagPop1_Camera::m_CameraBrokenImage)
      .field("m_PaperImage", &BagPop1_Camera::m_PaperImage)
      .field("m_CameraPaperSprite", &BagPop1_Camera::m_CameraPaperSprite)
      .field("m_Mission", &BagPop1_Camera::m_Mission)
      .method("Btn_BrokenCamera", &BagPop1_Camera::Btn_BrokenCamera)
      .method("Btn_GetPaper", &BagPop1_Camera::Btn_GetPaper);
  return true;
}();
}  // namespace
