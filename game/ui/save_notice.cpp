/*
 * Polls the store's trouble state each frame and, the first time it finds some, shows the matching
 * text once, held by a countdown and then faded.
 */
#include "game/ui/save_notice.h"

#include "engine/core/registry.h"
#include "engine/core/time.h"
#include "engine/platform/store.h"
#include "game/core/managers.h"
#include "game/core/text_id.h"
#include "game/ui/extension.h"

using eng::KeyValueStore;

namespace {
TextID TextFor(KeyValueStore::Trouble trouble) {
  switch (trouble) {
    case KeyValueStore::Trouble::DiskFull: return TextID::SaveDiskFull;
    case KeyValueStore::Trouble::CannotWrite: return TextID::SaveCannotWrite;
    case KeyValueStore::Trouble::Unreadable: return TextID::SaveUnreadable;
    case KeyValueStore::Trouble::None: break;
  }
  return TextID(0);
}
}  // namespace

void SaveNotice::update() {
  if (!m_Panel || !m_Text) return;
  if (!m_Told) {
    KeyValueStore::Trouble t = KeyValueStore::instance().trouble();
    // With no language manager yet, m_Told stays false, so the next frame asks again and the
    // notice is only delayed while the trouble lasts.
    if (t == KeyValueStore::Trouble::None || !LanguageManager::Instance()) return;
    m_Told = true;
    m_Text->setText(LanguageManager::Instance()->GetText(TextKey(TextFor(t))));
    m_Left = m_ShowSeconds;
    m_Panel->gameObject()->setActive(true);
    return;
  }
  // Zero or less here means the fade has already begun: the frame that uses up m_Left falls
  // through to it and later frames stop here, so it starts once.
  if (m_Left <= 0) return;
  // Held without a tween (an idle window need not redraw it), then faded out.
  m_Left -= eng::time::deltaTime();
  if (m_Left > 0) return;
  Extension::HideText(m_Text);
  eng::Weak<SaveNotice> self(this);
  Extension::HideImage(m_Panel)->onComplete([self] {
    if (SaveNotice* n = self.get()) n->m_Panel->gameObject()->setActive(false);
  });
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<SaveNotice>("SaveNotice")
      .field("m_Panel", &SaveNotice::m_Panel)
      .field("m_Text", &SaveNotice::m_Text)
      .field("m_ShowSeconds", &SaveNotice::m_ShowSeconds);
  return true;
}();
}  // namespace
