/*
 * Keeps the reading aids in AppConst and the store in step: Load copies stored values in, the
 * setters write both, and the factors are worked out from AppConst on each call.
 */
#include "game/core/settings.h"

#include "engine/platform/store.h"
#include "game/core/app_const.h"
#include "game/core/managers.h"

namespace Settings {
namespace {
bool KnownSpeed(int v) { return v >= 0 && v <= 2; }
bool KnownSize(int v) { return v == 100 || v == 125 || v == 150; }
}  // namespace

void Load() {
  auto& store = eng::KeyValueStore::instance();
  int speed = store.getInt(kDialogueSpeed, 0);
  // A stored speed of 7 gives 0 here; the stored value itself is left as it is.
  AppConst::DialogueSpeed = KnownSpeed(speed) ? speed : 0;
  AppConst::IsReadAloud = store.getInt(kReadAloud, 0) != 0;
  int size = store.getInt(kTextSize, 100);
  AppConst::TextSize = KnownSize(size) ? size : 100;
}

void SetDialogueSpeed(int speed) {
  if (!KnownSpeed(speed)) return;
  AppConst::DialogueSpeed = speed;
  eng::KeyValueStore::instance().setInt(kDialogueSpeed, speed);
}

void SetReadAloud(bool on) {
  AppConst::IsReadAloud = on;
  eng::KeyValueStore::instance().setInt(kReadAloud, on ? 1 : 0);
  // Cuts off a line being spoken; switching on speaks nothing by itself.
  if (!on && SoundManager::Instance) SoundManager::Instance->StopVoice();
}

void SetTextSize(int percent) {
  if (!KnownSize(percent)) return;
  AppConst::TextSize = percent;
  eng::KeyValueStore::instance().setInt(kTextSize, percent);
}

float TypingFactor() { return AppConst::DialogueSpeed == 1 ? 1.0f / 3 : AppConst::DialogueSpeed == 2 ? 0.0f : 1.0f; }
float TextScale() { return float(AppConst::TextSize) / 100.0f; }

}  // namespace Settings
