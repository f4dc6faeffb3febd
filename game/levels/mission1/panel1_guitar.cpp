#include "engine/core/registry.h"
#include "game/bag/window_bag.h"
#include "game/levels/mission1/mission1.h"
#include "game/mission/level_steps.h"

void Panel1_Guitar::Btn_BrokenPaper() {
  if (level::Shown(m_GuitarBrokenImage)) return;  // the guitar breaks once
  if (!level::Needs(m_Mission, "Hammer")) return;
  level::Keep(m_Mission);
  level::ShowUntappable(m_GuitarBrokenImage);
  level::ShowTappable(m_GuitarPaperImage);
  level::MirrorShow(m_Mission->m_GuitarBrokenImage);
  level::MirrorShow(m_Mission->m_GuitarPaperImage);
}

void Panel1_Guitar::Btn_GetPaper() {
  level::Hide(m_GuitarPaperImage);
  level::MirrorHide(m_Mission->m_GuitarPaperImage);
  level::Give(m_Mission, "GuitarPaper", ItemType::Normal, m_GuitarPaperSprite);
}

void Panel1_Guitar::Btn_Camera() {
  if (!level::Needs(m_Mission, "Camera")) return;
  level::ShowTappable(m_WindowPaperImage);
  level::MirrorShow(m_Mission->m_WindowPaper);
  // From now on the camera opens its own close-up from the bag.
  level::Bag(m_Mission)->m_SelectedItem()->m_Info()->m_ItemType = ItemType::BagPop;
  level::Keep(m_Mission);
  level::SetTappable(m_CameraTrigger, false);
}

void Panel1_Guitar::Btn_GetWindowPaper() {
  level::Give(m_Mission, "WindowPaper", ItemType::Normal, m_WindowPaperSprite);
  level::Hide(m_WindowPaperImage);
  level::MirrorHide(m_Mission->m_WindowPaper);
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Panel1_Guitar, PanelBase>("Panel1_Guitar")
      LEVEL_REF(Panel1_Guitar, m_GuitarBrokenImage)
      LEVEL_REF(Panel1_Guitar, m_GuitarPaperImage)
      LEVEL_REF(Panel1_Guitar, m_CameraTrigger)
      LEVEL_REF(Panel1_Guitar, m_WindowPaperImage)
      LEVEL_FIELD(Panel1_Guitar, m_GuitarPaperSprite)
      LEVEL_FIELD(Panel1_Guitar, m_WindowPaperSprite)
      LEVEL_REF(Panel1_Guitar, m_Mission)
      LEVEL_METHOD(Panel1_Guitar, Btn_BrokenPaper)
      LEVEL_METHOD(Panel1_Guitar, Btn_GetPaper)
      LEVEL_METHOD(Panel1_Guitar, Btn_Camera)
      LEVEL_METHOD(Panel1_Guitar, Btn_GetWindowPaper);
  return true;
}();
}  // namespace
