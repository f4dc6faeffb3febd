/*
 * Shows the settings as rows of choices and applies a pressed choice at once. Each button handler
 * plays the click, hands the value to SoundManager or Settings and then calls Refresh, which
 * repaints all four rows from AppConst. The window keeps no selection of its own, so a setter has
 * to run before Refresh. A small text component that fills itself from a localisation key is here
 * too.
 */
#include "game/windows/window_settings.h"

#include "engine/core/registry.h"
#include "game/core/app_const.h"
#include "game/core/managers.h"
#include "game/core/settings.h"
#include "game/mission/mission.h"
#include "game/windows/window_start.h"

using namespace eng;

namespace {
// Chosen: the golden picture and the tick on its corner (the first child).
void Mark(const std::vector<Image*>& row, int chosen, const std::array<SpritePtr, 2>& sprites) {
  // Empty slots are skipped but keep their position, so `chosen` still counts them. An index
  // outside the row leaves every choice unmarked.
  for (int i = 0; i < int(row.size()); ++i) {
    if (!row[i]) continue;
    bool on = i == chosen;
    // A missing sprite leaves the old picture; the tick below still switches.
    if (sprites[on ? 1 : 0]) row[i]->setSprite(sprites[on ? 1 : 0]);
    if (GameObject* tick = row[i]->gameObject()->findChild("Tick")) tick->setActive(on);
  }
}
}  // namespace

void Window_Settings::Show() {
  if (WindowManager* wm = WindowManager::Instance()) wm->OpenWindow<Window_Settings>(WindowName::Window_Settings);
}

void Window_Settings::Open() {
  WindowBase::Open();
  // Beside the bag in a level, in the middle of the start window.
  bool inLevel = MissionManager::Instance() && MissionManager::Instance()->m_MissionNow();
  if (m_Panel) m_Panel->setAnchoredPosition({inLevel ? -60.0f : 0.0f, 0});
  // The sound can be switched in the start window while this one is closed, so the rows are
  // repainted on each opening.
  Refresh();
}

void Window_Settings::Refresh() {
  // This row runs on, off, so true maps to 0; the read-aloud row runs off, on, so there true maps
  // to 1.
  Mark(m_SoundChoices, AppConst::IsOpenSound ? 0 : 1, m_ChoiceSprites);
  Mark(m_SpeedChoices, AppConst::DialogueSpeed, m_ChoiceSprites);
  Mark(m_ReadChoices, AppConst::IsReadAloud ? 1 : 0, m_ChoiceSprites);
  // 150 gives 2, 125 gives 1, and any other size marks the first choice.
  Mark(m_SizeChoices, AppConst::TextSize == 150 ? 2 : AppConst::TextSize == 125 ? 1 : 0, m_ChoiceSprites);
}

void Window_Settings::Btn_Sound(int on) {
  SoundManager::Instance->PlayButtonEffect();
  // Pressing the choice already in force does not call SetOpen again.
  if ((on != 0) != AppConst::IsOpenSound) SoundManager::Instance->SetOpen(on != 0);
  // The start window's switch shows the same state.
  if (WindowManager* wm = WindowManager::Instance(); wm && wm->m_windowDic.count(WindowName::Window_Start))
    if (auto* start = dynamic_cast<Window_Start*>(wm->m_windowDic[WindowName::Window_Start])) start->RefreshSoundButton();
  Refresh();
}

void Window_Settings::Btn_Speed(int speed) {
  SoundManager::Instance->PlayButtonEffect();
  Settings::SetDialogueSpeed(speed);
  Refresh();
}

void Window_Settings::Btn_ReadAloud(int on) {
  SoundManager::Instance->PlayButtonEffect();
  Settings::SetReadAloud(on != 0);
  Refresh();
}

void Window_Settings::Btn_TextSize(int percent) {
  SoundManager::Instance->PlayButtonEffect();
  Settings::SetTextSize(percent);
  Refresh();
}

void LocalText::start() {
  // Without a Text beside it or a language manager, the text stays as it was.
  if (auto* t = getComponent<Text>(); t && LanguageManager::Instance()) t->setText(LanguageManager::Instance()->GetText(m_ID));
}

namespace {
const bool kRegistered = [] {
  TypeBuilder<Window_Settings, WindowBase>("Window_Settings")
      .field("m_Panel", &Window_Settings::m_Panel)
      .field("m_SoundChoices", &Window_Settings::m_SoundChoices)
      .field("m_SpeedChoices", &Window_Settings::m_SpeedChoices)
      .field("m_ReadChoices", &Window_Settings::m_ReadChoices)
      .field("m_SizeChoices", &Window_Settings::m_SizeChoices)
      .field("m_ChoiceSprites", &Window_Settings::m_ChoiceSprites)
      .method("Btn_Sound", &Window_Settings::Btn_Sound)
      .method("Btn_Speed", &Window_Settings::Btn_Speed)
      .method("Btn_ReadAloud", &Window_Settings::Btn_ReadAloud)
      .method("Btn_TextSize", &Window_Settings::Btn_TextSize);
  TypeBuilder<LocalText>("LocalText").field("m_ID", &LocalText::m_ID);
  return true;
}();
}  // namespace
