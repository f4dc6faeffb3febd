/*
 * Handles the table's close-up, where the drawer gives the hammer, the hammer breaks the computer
 * open for its paper, and the camera can be picked up. Each handler changes the close-up's images
 * and repeats the change on Mission1's matching images, so the room agrees with the close-up when
 * the player returns to it.
 */
#include "engine/core/registry.h"
#include "game/bag/window_bag.h"
#include "game/core/managers.h"
#include "game/levels/mission1/mission1.h"
#include "game/mission/level_steps.h"

// The drawer and the computer stay hotspots after use; their handlers run once,
// or a second tap would bring back a hammer or a paper already taken.
void Panel1_Table::Btn_OpenTable() {
  // The open drawer's image doubles as the record that the drawer was opened; there is no separate
  // flag.
  if (level::Shown(m_TableOpenIamge)) return;
  level::ShowUntappable(m_TableOpenIamge);
  level::ShowTappable(m_HammerImage);
  level::MirrorShow(m_Mission->m_TableOpenIamge);
  level::MirrorShow(m_Mission->m_HammerImage);
}

void Panel1_Table::Btn_GetHammer() {
  level::Give(m_Mission, "Hammer", ItemType::Normal, m_HammerSprite);
  level::Hide(m_HammerImage);
  level::MirrorHide(m_Mission->m_HammerImage);
}

void Panel1_Table::Btn_BrokenComputer() {
  // Checked before the hammer, so a computer already broken ends the tap without asking for the
  // tool again.
  if (level::Shown(m_ComputerBrokenImage)) return;
  if (!level::Needs(m_Mission, "Hammer")) return;
  level::Keep(m_Mission);
  level::ShowUntappable(m_ComputerBrokenImage);
  level::ShowTappable(m_ComputerPaperImage);
  level::MirrorShow(m_Mission->m_ComputerBrokenImage);
  level::MirrorShow(m_Mission->m_ComputerPaperImage);
}

void Panel1_Table::Btn_GetPaper() {
  level::Give(m_Mission, "ComputerPaper", ItemType::Normal, m_ComputerPaperSprite);
  level::Hide(m_ComputerPaperImage);
  // Leaving out the mirror call would keep a paper in the room's picture that the player already
  // holds.
  level::MirrorHide(m_Mission->m_ComputerPaperImage);
}

void Panel1_Table::Btn_GetCamera() {
  level::Give(m_Mission, "Camera", ItemType::Normal, m_CameraSprite);
  level::Hide(m_CameraImage);
  level::MirrorHide(m_Mission->m_CameraImage);
}

namespace {
const bool kRegistered = [] {
  // No handler here uses m_DoorOpenImage; Pop1_DoorLock::Success shows it through its m_PanelTable
  // reference.
  eng::TypeBuilder<Panel1_Table, PanelBase>("Panel1_Table")
      LEVEL_REF(Panel1_Table, m_DoorOpenImage)
      LEVEL_REF(Panel1_Table, m_TableOpenIamge)
      LEVEL_REF(Panel1_Table, m_HammerImage)
      LEVEL_REF(Panel1_Table, m_ComputerBrokenImage)
      LEVEL_REF(Panel1_Table, m_ComputerPaperImage)
      LEVEL_REF(Panel1_Table, m_CameraImage)
      LEVEL_FIELD(Panel1_Table, m_HammerSprite)
      LEVEL_FIELD(Panel1_Table, m_ComputerPaperSprite)
      LEVEL_FIELD(Panel1_Table, m_CameraSprite)
      LEVEL_REF(Panel1_Table, m_Mission)
      LEVEL_METHOD(Panel1_Table, Btn_OpenTable)
      LEVEL_METHOD(Panel1_Table, Btn_GetHammer)
      LEVEL_METHOD(Panel1_Table, Btn_BrokenComputer)
      LEVEL_METHOD(Panel1_Table, Btn_GetPaper)
      LEVEL_METHOD(Panel1_Table, Btn_GetCamera);
  return true;
}();
}  // namespace
