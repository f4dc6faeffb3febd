#include "engine/core/registry.h"
#include "engine/ui/ui_tween.h"
#include "game/levels/mission6/mission6.h"
#include "game/mission/level_steps.h"
#include "game/ui/extension.h"

void Panel6_Sink::Btn_WashDish() {
  if (m_setDish) {
    // The plate lies washed in the sink: any tap takes it, whatever is selected.
    Extension::HideImage(m_DishImage);
    level::Give(m_Mission, "CleanDish", ItemType::Tip, m_DishSprite, m_DishBigSprite);
    level::SetTappable(m_WashTrigger, false);
    if (m_Mission) level::MirrorHide(m_Mission->m_SinkDishImage);
    return;
  }
  if (!level::Needs(m_Mission, "Dish")) return;
  level::Consume(m_Mission);
  level::Show(m_DishImage);
  if (m_DishImage) {
    // A short scrub: the plate swings round and settles, clean from the first swing.
    eng::Image* dish = m_DishImage;
    eng::SpritePtr clean = m_DishBigSprite;
    eng::ui::punchRotation(dish->rectTransform(), kWashDegrees, kWashSeconds, 10, 1)
        ->setDelay(kWashDelay)
        ->onStart([dish, clean] { dish->setSprite(clean); });
  }
  m_setDish = true;
  if (m_Mission) level::MirrorShow(m_Mission->m_SinkDishImage);
}

const bool Panel6_Sink::kRegistered = [] {
  eng::TypeBuilder<Panel6_Sink, PanelBase>("Panel6_Sink")
      LEVEL_REF(Panel6_Sink, m_WashTrigger)
      LEVEL_REF(Panel6_Sink, m_DishImage)
      LEVEL_FIELD(Panel6_Sink, m_DishSprite)
      LEVEL_FIELD(Panel6_Sink, m_DishBigSprite)
      LEVEL_REF(Panel6_Sink, m_Mission)
      LEVEL_FIELD(Panel6_Sink, m_setDish)
      LEVEL_METHOD(Panel6_Sink, Btn_WashDish);
  return true;
}();
