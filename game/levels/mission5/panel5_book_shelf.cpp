/*
 * Tapping the book reveals the sign behind it and updates the room view. The trigger is then
 * switched off, so the reveal happens once and is not undone.
 */
#include "engine/core/registry.h"
#include "game/levels/mission5/mission5.h"
#include "game/mission/level_steps.h"

void Panel5_BookShelf::Btn_BookClick() {
  level::Show(m_SignImage);
  level::SetTappable(m_BookTrigger, false);
  if (m_Mission) level::MirrorShow(m_Mission->m_BookImage);
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Panel5_BookShelf, PanelBase>("Panel5_BookShelf")
      LEVEL_REF(Panel5_BookShelf, m_SignImage)
      LEVEL_REF(Panel5_BookShelf, m_BookTrigger)
      LEVEL_REF(Panel5_BookShelf, m_Mission)
      LEVEL_METHOD(Panel5_BookShelf, Btn_BookClick);
  return true;
}();
}  // namespace
