#include "engine/core/registry.h"
#include "engine/ui/ui_tween.h"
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
  Shoot();
  level::MirrorShow(m_Mission->m_WindowPaper);
  // From now on the camera opens its own close-up from the bag.
  level::Bag(m_Mission)->m_SelectedItem()->m_Info()->m_ItemType = ItemType::BagPop;
  level::Keep(m_Mission);
  level::SetTappable(m_CameraTrigger, false);
}

// Each step is a fade of its own image, so a view that goes away takes its steps with it.
void Panel1_Guitar::Shoot() {
  if (m_TripodCameraImage) {
    eng::ui::fade(m_TripodCameraImage, 1, kMountSeconds);
    eng::ui::fade(m_TripodCameraImage, 0, kMountSeconds)->setDelay(kUnmountAt);
  }
  if (m_FlashImage) {
    eng::ui::fade(m_FlashImage, 1, 0.05f)->setDelay(kFlashAt);
    eng::ui::fade(m_FlashImage, 0, kFlashSeconds)->setDelay(kFlashAt + 0.05f);
  }
  // The scrap shows in the flash's light and stays; taking it early finishes its fade first.
  if (m_WindowPaperImage) {
    level::SetTappable(m_WindowPaperImage, true);
    eng::ui::fade(m_WindowPaperImage, 1, 1)->setDelay(kFlashAt);
  }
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
      LEVEL_REF(Panel1_Guitar, m_TripodCameraImage)
      LEVEL_REF(Panel1_Guitar, m_FlashImage)
      LEVEL_REF(Panel1_Guitar, m_Mission)
      LEVEL_METHOD(Panel1_Guitar, Btn_BrokenPaper)
      LEVEL_METHOD(Panel1_Guitar, Btn_GetPaper)
      LEVEL_METHOD(Panel1_Guitar, Btn_Camera)
      LEVEL_METHOD(Panel1_Guitar, Btn_GetWindowPaper);
  return true;
}();
}  // namespace
