/*
 * Toggles thirteen flags, in the close-up and the room alike, until they match m_key; the painting
 * then opens and can take the glass. The state lives in m_myKey, and the images only follow it.
 */
#include "engine/core/registry.h"
#include "game/levels/mission5/mission5.h"
#include "game/mission/level_steps.h"

// Each flag is its own hotspot; its image is the raised flag, so a lowered
// flag is a transparent image that still takes taps.
void Panel5_Paint::Btn_FlagClick(int index) {
  if (index < 0 || index >= kFlagCount) return;
  // A missing image leaves a null pointer here, and the flag's state still changes.
  eng::Image* flag = size_t(index) < m_FlagImages.size() ? m_FlagImages[size_t(index)] : nullptr;
  eng::Image* roomFlag = m_Mission && size_t(index) < m_Mission->m_RoomFlagImages.size() ? m_Mission->m_RoomFlagImages[size_t(index)] : nullptr;
  int& up = m_myKey[size_t(index)];
  if (up != 0) {
    level::MirrorHide(flag);
    level::MirrorHide(roomFlag);
    up = 0;
  } else {
    level::MirrorShow(flag);
    level::MirrorShow(roomFlag);
    up = 1;
  }
  // One digit per flag, left to right: raising only flags 0, 2, 3, 7, 8, 10 and 12 gives
  // "1011000110101", which matches.
  std::string pattern;
  for (int v : m_myKey) pattern += char('0' + v);
  if (pattern != m_key) return;
  // Locks the flags, so a later tap cannot disturb the solved pattern.
  for (eng::Image* f : m_FlagImages) level::SetTappable(f, false);
  level::ShowTappable(m_PaintImage);
  // The glass's place starts taking taps here and stops in Btn_SetGlass, once the glass is shown.
  level::SetTappable(m_PaintGlassImage, true);
  if (m_Mission) level::MirrorShow(m_Mission->m_PaintImage);
}

void Panel5_Paint::Btn_SetGlass() {
  if (!level::Needs(m_Mission, "Glass")) return;
  level::Consume(m_Mission);
  level::ShowUntappable(m_PaintGlassImage);
  if (m_Mission) level::MirrorShow(m_Mission->m_PaintGlassImage);
}

const bool Panel5_Paint::kRegistered = [] {
  eng::TypeBuilder<Panel5_Paint, PanelBase>("Panel5_Paint")
      LEVEL_REF(Panel5_Paint, m_FlagImages)
      LEVEL_REF(Panel5_Paint, m_PaintImage)
      LEVEL_REF(Panel5_Paint, m_PaintGlassImage)
      LEVEL_REF(Panel5_Paint, m_Mission)
      LEVEL_FIELD(Panel5_Paint, m_myKey)
      LEVEL_METHOD(Panel5_Paint, Btn_FlagClick)
      LEVEL_METHOD(Panel5_Paint, Btn_SetGlass);
  return true;
}();
