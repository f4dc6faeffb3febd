#include "game/levels/mission7/mission7.h"

#include "engine/core/registry.h"
#include "engine/ui/ui_tween.h"
#include "game/mission/level_steps.h"

// The lamp goes dark and comes back for as long as the level lives: black in
// 0.1 s, a second dark, white in 0.1 s, a second lit, over and over. The
// sequence is endless, so automation's wait-idle does not wait for it.
void Mission7::start() {
  if (!m_LightImage) return;
  m_Flicker = eng::tween::sequence();
  m_Flicker->append(eng::ui::color(m_LightImage, eng::Color(0, 0, 0, 1), 0.1f));
  m_Flicker->appendInterval(1.0f);
  m_Flicker->append(eng::ui::color(m_LightImage, eng::Color(1, 1, 1, 1), 0.1f));
  m_Flicker->appendInterval(1.0f);
  m_Flicker->setLoops(-1);
}

// The sequence itself has no target that dies with the level, so it is ended here.
void Mission7::onDestroy() {
  if (m_Flicker) m_Flicker->kill();
  m_Flicker.reset();
  MissionBase::onDestroy();
}

// The window: with the telescope selected, the view across the street. The
// telescope stays in the bag and stays selected.
void Mission7::Btn_OpenOut() {
  if (!level::Needs(this, "Telescope")) return;
  if (m_PanelOut) m_PanelOut->Open();
}

void Mission7::Btn_DoorClick() { level::Finish(); }

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Mission7, MissionBase>("Mission7")
      LEVEL_REF(Mission7, m_LightImage)
      LEVEL_REF(Mission7, m_AdCloseImage)
      LEVEL_REF(Mission7, m_DoorOpenImage)
      LEVEL_REF(Mission7, m_DoorTrigger)
      LEVEL_REF(Mission7, m_PanelOut)
      LEVEL_FIELD(Mission7, m_TVOnImage)
      LEVEL_FIELD(Mission7, m_TVBrokenImage)
      LEVEL_FIELD(Mission7, m_AdOpenImage)
      LEVEL_FIELD(Mission7, m_AdSlideImage)
      .readonly("m_FlickerRunning", [](Mission7* m) { return m->Flicker() && m->Flicker()->isPlaying(); })
      LEVEL_METHOD(Mission7, Btn_OpenOut)
      LEVEL_METHOD(Mission7, Btn_DoorClick);
  return true;
}();
}  // namespace
