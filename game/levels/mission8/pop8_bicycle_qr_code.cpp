#include "engine/core/registry.h"
#include "game/bag/window_bag.h"
#include "game/levels/mission8/mission8.h"
#include "game/mission/level_steps.h"
#include "game/ui/ui_root.h"

// Scanning the bicycle's code with the phone: the bicycle is unlocked and
// taken, and the phone, still in the bag, now opens its own close-up.
void Pop8_BicycleQRCode::Btn_ScanQR() {
  if (!level::Needs(m_Mission, "Phone")) return;
  level::Bag(m_Mission)->m_SelectedItem()->m_Info()->m_ItemType = ItemType::BagPop;
  level::Keep(m_Mission);
  level::Give(m_Mission, "Bicycle", ItemType::Normal, m_BicycleSprite);
  if (m_Mission) level::ShowUntappable(m_Mission->m_BicycleImage);
  UIRoot::Instance()->CloseAllPop();
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Pop8_BicycleQRCode, PopBase>("Pop8_BicycleQRCode")
      LEVEL_REF(Pop8_BicycleQRCode, m_QRImage)
      LEVEL_FIELD(Pop8_BicycleQRCode, m_BicycleSprite)
      LEVEL_REF(Pop8_BicycleQRCode, m_Mission)
      LEVEL_METHOD(Pop8_BicycleQRCode, Btn_ScanQR);
  return true;
}();
}  // namespace
