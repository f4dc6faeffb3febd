/*
 * Handles plugging in the television: the socket changes its own picture, then reports to the
 * television's panel.
 */
#include "engine/core/registry.h"
#include "game/levels/mission7/mission7.h"
#include "game/mission/level_steps.h"

// The television's plug goes into the socket, once.
void Panel7_Socket::Btn_Set() {
  level::SetTappable(m_Trigger, false);
  level::Show(m_SocketOnImage);
  if (!m_PanelMain2) return;
  level::ShowUntappable(m_PanelMain2->m_TVRopeImage);
  // Set before the call because OpenTV() tests it; in the other order, plugging in last would
  // leave the set dark.
  m_PanelMain2->m_SetRope = true;
  m_PanelMain2->OpenTV();
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Panel7_Socket, PanelBase>("Panel7_Socket")
      LEVEL_REF(Panel7_Socket, m_SocketOnImage)
      LEVEL_REF(Panel7_Socket, m_Trigger)
      LEVEL_REF(Panel7_Socket, m_PanelMain2)
      LEVEL_METHOD(Panel7_Socket, Btn_Set);
  return true;
}();
}  // namespace
