// Level 9: what its walkthrough cannot show. The phone that is already in the
// bag arrives without the chime and without the flying picture, and the chime
// works for the next item; the receipt prints on the second of the login and
// the decorated cake, in either order, in the room's printer as on the desk;
// and the finished cake keeps asking to be taken until it is.
#include <algorithm>

#include "engine/audio/audio.h"
#include "game/bag/window_bag.h"
#include "game/core/managers.h"
#include "game/levels/mission9/mission9.h"
#include "game/mission/mission.h"
#include "game_fixture.h"

using namespace eng;

namespace {
class Level9Test : public GameTest {
 protected:
  Mission9* open() {
    boot("content");
    GameManager::Instance()->StartMission(MissionName::Mission9);
    frames(1);
    return dynamic_cast<Mission9*>(MissionManager::Instance()->m_MissionNow());
  }
  // Selects the bag's item of that name, as a tap on its slot would.
  void select(Mission9* m, const std::string& name) {
    BagItem* item = nullptr;
    ASSERT_TRUE(m->m_Bag()->HasItem(name, item)) << name;
    m->m_Bag()->SelectItem(item);
  }
  void decorate(Mission9* m, Panel9_Refrigerator* fridge) {
    m->Btn_GetCake();
    fridge->Btn_GetCream();
    m->Btn_GetCandle();
    for (const char* step : {"Cake", "Cream", "Candle"}) {
      select(m, step);
      m->Btn_SetCake();
    }
    m->Btn_SetCake();  // the fourth tap: the decorated cake
    ASSERT_TRUE(m->m_GetCake);
  }
  void logIn(Panel9_ComputerTable* desk) {
    desk->m_InputField->setText("BirthDay");
    desk->Btn_Enter();
    ASSERT_TRUE(desk->m_PasswordOk);
  }
};
}  // namespace

TEST_F(Level9Test, PhoneArrivesSilentlyAndTheNextItemChimes) {
  boot("content");
  const int before = audio::activeVoices();
  GameManager::Instance()->StartMission(MissionName::Mission9);
  frames(1);
  auto* m = dynamic_cast<Mission9*>(MissionManager::Instance()->m_MissionNow());
  ASSERT_NE(m, nullptr);
  Window_Bag* bag = m->m_Bag();
  ASSERT_EQ(bag->m_ItemCount(), 1);
  BagItem* phone = nullptr;
  ASSERT_TRUE(bag->HasItem("Phone", phone));
  EXPECT_EQ(phone->m_Info()->m_ItemType, ItemType::BagPop);
  EXPECT_EQ(phone->m_Info()->m_Sprite, m->m_PhoneSprite);
  EXPECT_EQ(audio::activeVoices(), before) << "no pick-up chime for the phone";
  EXPECT_FLOAT_EQ(bag->m_FloatingImage->alpha(), 0) << "no flying picture for the phone";
  EXPECT_TRUE(SoundManager::Instance->m_PlayItemSound);

  const int quiet = audio::activeVoices();
  m->Btn_GetCake();
  EXPECT_GT(audio::activeVoices(), quiet) << "the next item has its chime";
}

TEST_F(Level9Test, ReceiptPrintsOnTheSecondOfLoginAndDecoratedCake) {
  for (bool loginFirst : {true, false}) {
    SCOPED_TRACE(loginFirst ? "login first" : "cake first");
    Mission9* m = open();
    ASSERT_NE(m, nullptr);
    Panel9_ComputerTable* desk = m->PanelComputerTable;
    auto* fridge = obj("UIRoot/MissionPanel/Mission9/FridgePanel")->getComponent<Panel9_Refrigerator>();
    ASSERT_TRUE(desk && fridge && desk->m_ReceiptImage);
    Image* receipt = desk->m_ReceiptImage;

    Image* printed = m->m_ReceiptOutImage;  // the room's view of the printer
    ASSERT_NE(printed, nullptr);

    if (loginFirst) logIn(desk); else decorate(m, fridge);
    seconds(1.1f);
    EXPECT_FLOAT_EQ(receipt->alpha(), 0) << "one of the two is not enough";
    EXPECT_FALSE(receipt->raycastTarget());
    EXPECT_FLOAT_EQ(printed->alpha(), 0);

    if (loginFirst) decorate(m, fridge); else logIn(desk);
    seconds(1.1f);
    EXPECT_FLOAT_EQ(receipt->alpha(), 1);
    EXPECT_TRUE(receipt->raycastTarget());
    EXPECT_FLOAT_EQ(printed->alpha(), 1);
    shutdown();
  }
}

TEST_F(Level9Test, FinishedCakeGlowsUntilTakenThenStops) {
  Mission9* m = open();
  ASSERT_NE(m, nullptr);
  auto* fridge = obj("UIRoot/MissionPanel/Mission9/FridgePanel")->getComponent<Panel9_Refrigerator>();
  Image* ready = m->m_CakeReadyImage;
  ASSERT_TRUE(fridge && ready);
  m->Btn_GetCake();
  fridge->Btn_GetCream();
  m->Btn_GetCandle();
  for (const char* step : {"Cake", "Cream"}) {
    select(m, step);
    m->Btn_SetCake();
  }
  seconds(2);
  EXPECT_FLOAT_EQ(ready->alpha(), 0) << "the cake is not finished before the candle";

  select(m, "Candle");
  m->Btn_SetCake();
  float lo = 1, hi = 0;
  for (int i = 0; i < 180; ++i) {  // three seconds: it keeps coming and going
    frames(1);
    lo = std::min(lo, ready->alpha());
    hi = std::max(hi, ready->alpha());
  }
  EXPECT_GT(hi, 0.95f);
  EXPECT_LT(lo, 0.05f);
  EXPECT_TRUE(m->m_TableTrigger->raycastTarget()) << "the table still hands the cake over";

  m->Btn_SetCake();
  ASSERT_TRUE(m->m_GetCake);
  seconds(1.1f);
  EXPECT_FLOAT_EQ(ready->alpha(), 0);
  seconds(2);
  EXPECT_FLOAT_EQ(ready->alpha(), 0) << "the glow does not come back once the cake is taken";
}

// The Wi-Fi code turns the phone into an ingredient even when the player has
// selected another item while the phone's close-up is open: otherwise the
// phone would stay a close-up and the receipt could never be scanned.
TEST_F(Level9Test, WifiTurnsThePhoneIntoAnIngredientWhateverIsSelected) {
  Mission9* m = open();
  ASSERT_NE(m, nullptr);
  Window_Bag* bag = m->m_Bag();
  m->Btn_GetCake();
  seconds(1.0f);
  for (bool otherSelected : {false, true}) {
    SCOPED_TRACE(otherSelected ? "the cake selected" : "the phone selected");
    BagItem* phone = nullptr;
    BagItem* cake = nullptr;
    ASSERT_TRUE(bag->HasItem("Phone", phone) && bag->HasItem("Cake", cake));
    phone->m_Info()->m_ItemType = ItemType::BagPop;
    bag->SelectItem(phone);  // opens the phone's close-up
    frames(2);
    auto* pop = obj("UIRoot/MissionPanel/Mission9/PhonePop")->getComponent<BagPop9_Phone>();
    ASSERT_TRUE(pop && pop->gameObject()->activeSelf());
    if (otherSelected) bag->SelectItem(cake);
    pop->m_InputField->setText("3916");
    pop->Btn_PasswordOk();
    EXPECT_TRUE(pop->m_WifiConnection());
    EXPECT_EQ(phone->m_Info()->m_ItemType, ItemType::Combi);
    EXPECT_EQ(cake->m_Info()->m_ItemType, ItemType::Normal);
    tap("UIRoot/Buttons/PopClose");
    seconds(1.0f);
    if (bag->m_SelectedItem()) bag->SelectItem(bag->m_SelectedItem());  // deselect
  }
}
