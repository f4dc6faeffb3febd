#include "engine/core/registry.h"
#include "game/bag/window_bag.h"
#include "game/levels/mission1/mission1.h"
#include "game/ui/extension.h"

using namespace Extension;

void Panel1_Guitar::Btn_BrokenPaper() {
  if (mission1::Shown(m_GuitarBrokenImage)) return;  // the guitar breaks once
  if (!m_Mission->m_Bag()->IsSelect("Hammer")) return;
  m_Mission->m_Bag()->UseItem(false);
  ShowImage(m_GuitarBrokenImage, false);
  ShowImage(m_GuitarPaperImage, true);
  Visiable(m_Mission->m_GuitarBrokenImage);
  Visiable(m_Mission->m_GuitarPaperImage);
}

void Panel1_Guitar::Btn_GetPaper() {
  HideImage(m_GuitarPaperImage, false);
  InVisiable(m_Mission->m_GuitarPaperImage);
  mission1::Give(m_Mission, "GuitarPaper", ItemType::Normal, m_GuitarPaperSprite);
}

void Panel1_Guitar::Btn_Camera() {
  Window_Bag* bag = m_Mission->m_Bag();
  if (!bag->IsSelect("Camera")) return;
  ShowImage(m_WindowPaperImage, true);
  Visiable(m_Mission->m_WindowPaper);
  // From now on the camera opens its own close-up from the bag.
  bag->m_SelectedItem()->m_Info()->m_ItemType = ItemType::BagPop;
  bag->UseItem(false);
  if (m_CameraTrigger) m_CameraTrigger->setRaycastTarget(false);
}

void Panel1_Guitar::Btn_GetWindowPaper() {
  mission1::Give(m_Mission, "WindowPaper", ItemType::Normal, m_WindowPaperSprite);
  HideImage(m_WindowPaperImage, false);
  InVisiable(m_Mission->m_WindowPaper);
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Panel1_Guitar, PanelBase>("Panel1_Guitar")
      .field("m_GuitarBrokenImage", &Panel1_Guitar::m_GuitarBrokenImage)
      .field("m_GuitarPaperImage", &Panel1_Guitar::m_GuitarPaperImage)
      .field("m_CameraTrigger", &Panel1_Guitar::m_CameraTrigger)
      .field("m_WindowPaperImage", &Panel1_Guitar::m_WindowPaperImage)
      .field("m_GuitarPaperSprite", &Panel1_Guitar::m_GuitarPaperSprite)
      .field("m_WindowPaperSprite", &Panel1_Guitar::m_WindowPaperSprite)
      .field("m_Mission", &Panel1_Guitar::m_Mission)
      .method("Btn_BrokenPaper", &Panel1_Guitar::Btn_BrokenPaper)
      .method("Btn_GetPaper", &Panel1_Guitar::Btn_GetPaper)
      .method("Btn_Camera", &Panel1_Guitar::Btn_Camera)
      .method("Btn_GetWindowPaper", &Panel1_Guitar::Btn_GetWindowPaper);
  return true;
}();
}  // namespace
