// Level 8 on its shipped template, where the walkthrough cannot look: the dug
// soil handing over the key with any item selected, the scan closing pops
// stacked on each other, the login's letter case against the exact phone code,
// and the gate refusing every item but the bicycle.
#include <initializer_list>

#include "engine/platform/analytics.h"
#include "engine/platform/store.h"
#include "game/levels/mission8/mission8.h"
#include "inlevel_fixture.h"

using namespace eng;

namespace {

// Plays single puzzles of Level 8, mixing taps at scene paths with direct calls to button
// handlers, and checks the bag, the alphas and which images take taps. Each test begins with
// startRoom, directly or through restartRoom, which fills the level, room, bag and ui pointers
// that the helpers read. Tests then hand out items with give, pick one with select and let time
// run so that fades end before the next check. An empty name in the tables of items stands for
// holding nothing.
class Level8Test : public InLevelTest {
 protected:
  Mission8* room = nullptr;

  // The shipped level, not a fixture: content/ is searched first.
  void startRoom() {
    boot("content");
    GameManager::Instance()->StartMission(MissionName::Mission8);
    frames(2);
    level = MissionManager::Instance()->m_MissionNow();
    room = dynamic_cast<Mission8*>(level);
    // A failed ASSERT returns from this helper only, so the calling test would go on with bag and
    // ui not set by this run.
    ASSERT_NE(room, nullptr);
    bag = level->m_Bag();
    ui = UIRoot::Instance();
    WindowManager::Instance()->CloseWindow(WindowName::Window_Chat);
    frames(1);
  }
  // Pointers taken from the level before this call must be fetched again afterwards, as the tests
  // do with comp.
  void restartRoom() {
    shutdown();
    startRoom();
  }
  void select(const std::string& name) {
    BagItem* s = slotOf(name);
    ASSERT_NE(s, nullptr) << name;
    bag->SelectItem(s);
  }
  template <class T> T* comp() { return level->gameObject()->getComponentInChildren<T>(true); }
  // A path that finds no object counts as inactive, so an EXPECT_FALSE on it also passes for a
  // mistyped path.
  bool active(const std::string& path) { return levelObj(path) && levelObj(path)->activeInHierarchy(); }
  static void typeInto(eng::InputField* f, const std::string& s) { f->setText(s); }
  // Compares the channels exactly and leaves alpha out, so a text that is faded out still counts
  // as red or white.
  static bool red(eng::Text* t) { return t->color().r == 1 && t->color().g == 0 && t->color().b == 0; }
  static bool white(eng::Text* t) { return t->color().r == 1 && t->color().g == 1 && t->color().b == 1; }
};

TEST_F(Level8Test, TheSoilDigsOnlyWithTheShovelThenHandsOverTheKeyWhateverIsSelected) {
  // Whatever the player holds at the second tap, the key comes out and the held item stays.
  for (const char* held : {"", "Phone", "Bicycle"}) {
    SCOPED_TRACE(std::string("holding '") + held + "' at the second tap");
    restartRoom();
    // Nothing, a look-alike name, another item: no hole, and the selection stays.
    for (const char* wrong : {"", "shovel", "Key"}) {
      if (*wrong) {
        give(wrong);
        select(wrong);
      }
      tap("UIRoot/MissionPanel/Mission8/Room/SoilSpot");
      EXPECT_FALSE(room->ShovelSoil()) << wrong;
      EXPECT_EQ(selectedName(), *wrong ? wrong : "none");
      if (*wrong) {
        // UseItem(true) takes the wrong item out of the bag. The "Key" given here has to be gone,
        // or the later check that the first tap only digs would find it.
        bag->UseItem(true);
      }
    }
    give("Shovel");
    select("Shovel");
    tap("UIRoot/MissionPanel/Mission8/Room/SoilSpot");
    EXPECT_TRUE(room->ShovelSoil());
    EXPECT_EQ(slotOf("Shovel"), nullptr) << "the shovel is used up";
    EXPECT_EQ(slotOf("Key"), nullptr) << "the first tap only digs";
    seconds(1.1f);

    if (*held) {
      give(held);
      select(held);
    }
    // The same spot is tapped again: the first tap dug the hole, this one takes the key.
    tap("UIRoot/MissionPanel/Mission8/Room/SoilSpot");
    EXPECT_NE(slotOf("Key"), nullptr);
    if (*held) {
      EXPECT_NE(slotOf(held), nullptr) << "the held item is not taken";
    }
    EXPECT_FALSE(room->m_SoilTrigger->raycastTarget());
    seconds(1.1f);
    EXPECT_FLOAT_EQ(room->m_KeyImage->alpha(), 1);
    // Counted after the key has arrived, so the extra tap must leave the number as it is.
    const int count = bag->m_ItemCount();
    tapAt(automation::screenCenter(levelObj("Room/SoilSpot")));  // whatever lies there now takes it
    EXPECT_EQ(bag->m_ItemCount(), count) << "one key only";
  }
}

TEST_F(Level8Test, TheScanNeedsThePhoneClosesEveryPopAndTurnsThePhoneIntoItsOwnCloseUp) {
  startRoom();
  auto* qr = comp<Pop8_BicycleQRCode>();
  auto* computer = comp<Pop8_Computer>();
  ASSERT_TRUE(qr && computer);
  give("Phone");
  give("Key");
  computer->Open();
  qr->Open();  // stacked over the computer
  ASSERT_TRUE(active("ComputerPop") && active("BikePop"));

  for (const char* wrong : {"", "Key", "phone"}) {
    SCOPED_TRACE(std::string("holding '") + wrong + "'");
    // The look-alike is given only on its own turn and then stays, so "Phone" and "phone" lie in
    // the bag together when the scan succeeds.
    if (std::string(wrong) == "phone") give("phone");
    if (*wrong) select(wrong);
    qr->Btn_ScanQR();
    frames(2);
    EXPECT_EQ(slotOf("Bicycle"), nullptr);
    EXPECT_TRUE(active("BikePop") && active("ComputerPop"));
    EXPECT_EQ(selectedName(), *wrong ? wrong : "none");
    // UseItem(false) clears the selection but keeps the item, which the checks after the loop
    // still need.
    if (*wrong) bag->UseItem(false);
  }
  EXPECT_EQ(slotOf("Phone")->m_Info()->m_ItemType, ItemType::Normal);

  select("Phone");
  qr->Btn_ScanQR();
  frames(2);
  EXPECT_FALSE(active("BikePop"));
  EXPECT_FALSE(active("ComputerPop")) << "every pop closes, not only the top one";
  EXPECT_FALSE(ui->m_OtherCloseGo->activeSelf()) << "and the pop close button goes with them";
  ASSERT_NE(slotOf("Bicycle"), nullptr);
  EXPECT_EQ(slotOf("Bicycle")->m_Info()->m_ItemType, ItemType::Normal);
  ASSERT_NE(slotOf("Phone"), nullptr) << "the phone stays in the bag";
  EXPECT_EQ(selectedName(), "none");
  EXPECT_EQ(slotOf("Phone")->m_Info()->m_ItemType, ItemType::BagPop);
  EXPECT_EQ(slotOf("phone")->m_Info()->m_ItemType, ItemType::Normal) << "only the selected record changes";
  EXPECT_FALSE(room->m_BicycleImage->raycastTarget());
  seconds(1.1f);
  EXPECT_FLOAT_EQ(room->m_BicycleImage->alpha(), 1) << "the empty rack covers the bicycle";

  select("Phone");
  frames(2);
  EXPECT_TRUE(active("PhonePop")) << "the phone now opens from the bag";
  EXPECT_FALSE(active("BikePop"));
}

TEST_F(Level8Test, TheLoginTakesAnyLetterCaseThePhoneCodeOnlyItsExactDigits) {
  // Each spelling needs a fresh level, because a successful login switches the first OK button
  // off.
  for (const char* login : {"cookie", "COOKIE", "CoOkIe"}) {
    SCOPED_TRACE(std::string("login '") + login + "'");
    restartRoom();
    auto* pc = comp<Pop8_Computer>();
    ASSERT_NE(pc, nullptr);
    pc->Open();
    seconds(0.2f);

    // A wrong word, a wrong last letter, a wrong first letter and a word one letter short.
    for (const char* wrong : {"buddy", "cookis", "kookie", "cooki"}) {
      typeInto(pc->m_InputField, wrong);
      pc->Btn_PasswordEnter();
      EXPECT_TRUE(red(pc->m_ValueText)) << wrong;
      EXPECT_FLOAT_EQ(pc->m_OpenImage->alpha(), 0) << wrong;
      // The handler is called directly here: it turns the red of the refused try back to white.
      pc->TextChange();
      EXPECT_TRUE(white(pc->m_ValueText));
      EXPECT_FLOAT_EQ(pc->m_ValueText2->alpha(), 0) << "the hidden phone-code text stays hidden";
    }
    // The second OK button takes no taps until the login succeeds, so the phone code cannot be
    // entered first.
    EXPECT_FALSE(pc->m_OkTrigger2->raycastTarget());

    typeInto(pc->m_InputField, login);
    pc->Btn_PasswordEnter();
    EXPECT_TRUE(white(pc->m_ValueText));
    EXPECT_FALSE(pc->m_OkTrigger->raycastTarget());
    EXPECT_FALSE(pc->m_ValueText->raycastTarget());
    EXPECT_TRUE(pc->m_OkTrigger2->raycastTarget());
    EXPECT_TRUE(pc->m_ValueText2->raycastTarget());
    seconds(1.1f);
    EXPECT_FLOAT_EQ(pc->m_OpenImage->alpha(), 1);
    EXPECT_FLOAT_EQ(pc->m_PhoneLockImage->alpha(), 1);
    EXPECT_FLOAT_EQ(pc->m_PlaceHolderText2->alpha(), 1);
  }

  // The phone code: the shelf's own order, a short code and a near miss all stay locked.
  auto* pc = comp<Pop8_Computer>();
  // The last pass of the loop left this computer logged in, so the phone code can be tried without
  // a restart.
  Image* tip = pc->m_BagPopPhone->m_TipImage;
  ASSERT_NE(tip, nullptr);
  // "738152" has the right six digits in another order, "31758" lacks the last one, "317583" ends
  // in a wrong one, and "317 58" is six characters long only because of its space.
  for (const char* wrong : {"738152", "31758", "317583", "317 58"}) {
    typeInto(pc->m_InputField2, wrong);
    pc->Btn_PasswordEnter2();
    EXPECT_TRUE(red(pc->m_ValueText2)) << wrong;
    EXPECT_FLOAT_EQ(tip->alpha(), 0) << wrong;
    pc->TextChange();
    EXPECT_TRUE(white(pc->m_ValueText2));
  }
  typeInto(pc->m_InputField2, "317582");
  pc->Btn_PasswordEnter2();
  // No frame runs between the handler and this check, so a fade would still read below 1.
  EXPECT_FLOAT_EQ(tip->alpha(), 1) << "the note is there at once, not faded in";
  EXPECT_FALSE(pc->m_OkTrigger2->raycastTarget());
  EXPECT_FALSE(pc->m_ValueText2->raycastTarget());
  seconds(1.1f);
  EXPECT_FLOAT_EQ(pc->m_PhoneLockImage->alpha(), 0);
  EXPECT_FLOAT_EQ(pc->m_ValueText2->alpha(), 0);
  EXPECT_FLOAT_EQ(pc->m_PlaceHolderText2->alpha(), 0);
  EXPECT_FLOAT_EQ(pc->m_OpenImage->alpha(), 1) << "the desktop stays";
}

TEST_F(Level8Test, TheGateLetsOnlyTheSelectedBicycleThroughAndOnlyOnceTheKeypadOpenedIt) {
  startRoom();
  give("Phone");
  give("Bicycle");
  give("bicycle");
  const std::string gate = "UIRoot/MissionPanel/Mission8/Room/GateOpen";
  // Shut: the bicycle selected and a tap on the gate does nothing.
  select("Bicycle");
  tap(gate);
  frames(2);
  // The stored "Mission9" key is the sign that the level was completed: it must be missing after
  // every refused tap and reads 1 after the winning one.
  EXPECT_FALSE(KeyValueStore::instance().hasKey("Mission9"));
  EXPECT_EQ(selectedName(), "Bicycle");
  bag->UseItem(false);

  auto* lock = comp<Pop8_DoorLock>();
  ASSERT_NE(lock, nullptr);
  lock->Open();
  // Enters 2604 one digit at a time; Btn_Right then submits it.
  for (const char* k : {"2", "6", "0", "4"}) lock->Btn_SetNum(k);
  lock->Btn_Right();
  seconds(1.7f);  // the check mark, then the gate's fade
  EXPECT_FALSE(active("DoorLockPop"));
  EXPECT_TRUE(room->m_DoorImage->raycastTarget());
  EXPECT_FLOAT_EQ(room->m_DoorImage->alpha(), 1);

  // Open: nothing, another item or a look-alike name leaves the level where it is.
  for (const char* wrong : {"", "Phone", "bicycle"}) {
    SCOPED_TRACE(std::string("holding '") + wrong + "'");
    if (*wrong) select(wrong);
    tap(gate);
    frames(2);
    EXPECT_FALSE(KeyValueStore::instance().hasKey("Mission9"));
    EXPECT_EQ(MissionManager::Instance()->m_MissionNow(), level);
    EXPECT_EQ(selectedName(), *wrong ? wrong : "none");
    if (*wrong) bag->UseItem(false);
  }
  // Phone, Bicycle and bicycle are all still there: no refused tap took an item.
  EXPECT_EQ(bag->m_ItemCount(), 3);

  // Empties the list of recent events, so the count below covers the winning tap alone.
  analytics::clearRecent();
  select("Bicycle");
  tap(gate);
  EXPECT_EQ(KeyValueStore::instance().getInt("Mission9", 0), 1);
  int finished = 0;
  for (const AnalyticsEvent& e : analytics::recent())
    if (e.name == "mission_finished") {
      ++finished;
      // at() throws if the event carries no mission_index, and std::get throws if the value is not
      // an int, so either one fails the test too.
      EXPECT_EQ(std::get<int>(e.values.at("mission_index")), 8);
    }
  // One tap must report the finish exactly once; a repeated event would make this 2.
  EXPECT_EQ(finished, 1);
}

}  // namespace
