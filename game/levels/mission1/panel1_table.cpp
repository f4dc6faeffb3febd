#include "engine/core/registry.h"
#include "game/bag/window_bag.h"
#include "game/core/managers.h"
#include "game/levels/mission1/mission1.h"
#include "game/ui/extension.h"

using namespace Extension;

// The drawer and the computer stay hotspots after use; their handlers run once,
// or a second tap would bring back a hammer or a paper already taken.
void Panel1_Table::Btn_OpenTable() {
  if (mission1::Shown(m_TableOpenIamge)) return;
  ShowImage(m_TableOpenIamge, false);
  ShowImage(m_HammerImage, true);
  Visiable(m_Mission->m_TableOpenIamge);
  Visiable(m_Mission->m_HammerImage);
}

void Panel1_Table::Btn_GetHammer() {
  mission1::Give(m_Mission, "Hammer", ItemType::Normal, m_HammerSprite);
  HideImage(m_HammerImage, false);
  InVisiable(m_Mission->m_HammerImage);
}

void Panel1_Table::Btn_BrokenComputer() {
  if (mission1::Shown(m_ComputerBrokenImage)) return;
  if (!m_Mission->m_Bag()->IsSelect("Hammer")) return;
  m_Mission->m_Bag()->UseItem(false);
  ShowImage(m_ComputerBrokenImage, false);
  ShowImage(m_ComputerPaperImage, true);
  Visiable(m_Mission->m_ComputerBrokenImage);
  Visiable(m_Mission->m_ComputerPaperImage);
}

void Panel1_Table::Btn_GetPaper() {
  mission1::Give(m_Mission, "ComputerPaper", ItemType::Normal, m_ComputerPaperSprite);
  HideImage(m_ComputerPaperImage, false);
  InVisiable(m_Mission->m_ComputerPaperImage);
}

void Panel1_Table::Btn_GetCamera() {
  mission1::Give(m_Mission, "Camera", ItemType::Normal, m_CameraSprite);
  HideImage(m_CameraImage, false);
  InVisiable(m_Mission->m_CameraImage);
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Panel1_Table, PanelBase>("Panel1_Table")
      .field("m_DoorOpenImage", &Panel1_Table::m_DoorOpenImage)
      .field("m_TableOpenIamge", &Panel1_Table::m_TableOpenIamge)
      .field("m_HammerImage", &Panel1_Table::m_HammerImage)
      .field("m_ComputerBrokenImage", &Panel1_Table::m_ComputerBrokenImage)
      .field("m_ComputerPaperImage", &Panel1_Table::m_ComputerPaperImage)
      .field("m_CameraImage", &Panel1_Table::m_CameraImage)
      .field("m_HammerSprite", &Panel1_Table::m_HammerSprite)
      .field("m_ComputerPaperSprite", &Panel1_Table::m_ComputerPaperSprite)
      .field("m_CameraSprite", &Panel1_Table::m_CameraSprite)
      .field("m_Mission", &Panel1_Table::m_Mission)
      .method("Btn_OpenTable", &Panel1_Table::Btn_OpenTable)
      .method("Btn_GetHammer", &Panel1_Table::Btn_GetHammer)
      .method("Btn_BrokenComputer", &Panel1_Table::Btn_BrokenComputer)
      .method("Btn_GetPaper", &Panel1_Table::Btn_GetPaper)
      .method("Btn_GetCamera", &Panel1_Table::Btn_GetCamera);
  return true;
}();
}  // namespace
