// Level 10 on its shipped template, where the walkthrough cannot look: every
// combination of the pressure switches against the display and the inspection
// card's four pairs against the cabinet's code (and the room's picture of the
// board agreeing each time), switches tapped faster than they turn, the
// flashing of the vending machine's buttons and what its screen shows.
#include <initializer_list>
#include <string>

#include "game/levels/mission10/mission10.h"
#include "inlevel_fixture.h"

using namespace eng;

namespace {

const char* kRoot = "UIRoot/MissionPanel/Mission10/";

class Level10Test : public InLevelTest {
 protected:
  Mission10* room = nullptr;

  void startRoom() {
    boot("content");
    GameManager::Instance()->StartMission(MissionName::Mission10);
    frames(2);
    level = MissionManager::Instance()->m_MissionNow();
    room = dynamic_cast<Mission10*>(level);
    ASSERT_NE(room, nullptr);
    bag = level->m_Bag();
    ui = UIRoot::Instance();
    WindowManager::Instance()->CloseWindow(WindowName::Window_Chat);
    frames(1);
  }
  void tapIn(const std::string& path) { tap(kRoot + path); }
  template <class T> T* comp() { return level->gameObject()->getComponentInChildren<T>(true); }
  std::string display() { return comp<Panel10_WaterPressure>()->m_SwitchText->text(); }
  // The room with the coin in the vending machine, its close-up open.
  Pop10_VendingMachine* coinIn() {
    startRoom();
    give("Coin");
    tapIn("Room/MachineSpot");
    seconds(1.1f);
    bag->SelectItem(slotOf("Coin"));
    tapIn("MachinePop/Card/CoinSlot");
    return comp<Pop10_VendingMachine>();
  }
  void press(std::initializer_list<const char*> dirs) {
    for (const char* d : dirs) tapIn(std::string("MachinePop/Card/Dir") + d);
  }
  // Sets the board to `on` (a bit per switch) from whatever it shows, tapping only the switches that differ.
  void setSwitches(int on) {
    auto* board = comp<Panel10_WaterPressure>();
    for (int i = 0; i < 4; ++i)
      if (board->Switches()[i] != ((on >> i) & 1)) tapIn("BoardPanel/Knob" + std::to_string(i));
    seconds(0.2f);
  }
};

TEST_F(Level10Test, TheDisplayReadsOnlyPairsAndAllFourAndTheCardsPairsGiveTheCabinetCode) {
  startRoom();
  tapIn("Room/BoardSpot");
  seconds(1.1f);
  const int weight[4] = {2, 5, 1, 3};
  for (int on = 0; on < 16; ++on) {
    SCOPED_TRACE("switches on: " + std::to_string(on));
    setSwitches(on);
    int count = 0, sum = 0;
    for (int i = 0; i < 4; ++i)
      if ((on >> i) & 1) ++count, sum += weight[i];
    auto* board = comp<Panel10_WaterPressure>();
    EXPECT_EQ(display(), count == 2 || count == 4 ? std::to_string(sum) : std::string());
    EXPECT_EQ(board->m_MirrorText->text(), display());
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(board->m_SwitchTrans[i]->rotation(), ((on >> i) & 1) ? 180.0f : 0.0f);
      EXPECT_FLOAT_EQ(board->m_MirrorSwitchTrans[i]->rotation(), board->m_SwitchTrans[i]->rotation());
    }
  }
  // The card's rows, in order: switches 1+2, 3+4, 1+4, 2+3.
  std::string code;
  for (int pair : {0b0011, 0b1100, 0b1001, 0b0110}) {
    setSwitches(pair);
    code += display();
  }
  EXPECT_EQ(code, comp<Pop10_FireHydrantLock>()->m_CorrectKeys);
}

TEST_F(Level10Test, ASwitchTappedAgainMidTurnStillEndsWhereItsStateSays) {
  startRoom();
  tapIn("Room/BoardSpot");
  seconds(1.1f);
  auto* board = comp<Panel10_WaterPressure>();
  RectTransform* knob = board->m_SwitchTrans[2];
  // Two, three and four taps inside one turn's 0.1 s.
  for (int taps : {2, 3, 4}) {
    SCOPED_TRACE(std::to_string(taps) + " quick taps");
    int before = board->Switches()[2];
    for (int k = 0; k < taps; ++k) tapIn("BoardPanel/Knob2");
    seconds(0.3f);
    int state = (before + taps) % 2;
    EXPECT_EQ(board->Switches()[2], state);
    EXPECT_FLOAT_EQ(knob->rotation(), state ? 180.0f : 0.0f);
  }
}

TEST_F(Level10Test, AWrongSequenceFlashesEveryButtonRedTwiceAndTheRightOneStillOpensAfterIt) {
  Pop10_VendingMachine* machine = coinIn();
  press({"U", "R", "R", "D", "L", "D", "D"});
  EXPECT_EQ(machine->Typed(), "");
  // Sample every frame of the flash: each button reaches red twice and ends at its own white.
  int peaks[4] = {0, 0, 0, 0};
  bool wasRed[4] = {false, false, false, false};
  for (int f = 0; f < 40; ++f) {
    frames(1);
    for (int i = 0; i < 4; ++i) {
      bool red = machine->m_DirectionTriggers[i]->color().g < 0.05f;
      if (red && !wasRed[i]) ++peaks[i];
      wasRed[i] = red;
    }
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(peaks[i], 2) << "button " << i;
    EXPECT_EQ(machine->m_DirectionTriggers[i]->color(), Color(1, 1, 1, 1)) << "button " << i;
  }
  EXPECT_TRUE(levelObj("MachinePop")->activeSelf());
  press({"U", "R", "R", "D", "L", "D", "U"});
  seconds(1.1f);
  EXPECT_FALSE(levelObj("MachinePop")->activeSelf());
  EXPECT_TRUE(room->m_ColaImage->raycastTarget());
}

// The screen: seven places filled with the arrows pressed so far; a wrong
// sequence shows a cross instead, then the empty places; a press during the
// cross starts the new entry on the screen at once.
TEST_F(Level10Test, TheMachinesScreenShowsThePressesAndACrossForAWrongSequence) {
  Pop10_VendingMachine* machine = coinIn();
  Text* presses = machine->m_PressText;
  Text* result = machine->m_ResultText;
  ASSERT_TRUE(presses && result);
  const std::string ring = "\u25CB", up = "\u2B06", right = "\u27A1";
  const std::string empty = ring + " " + ring + " " + ring + " " + ring + "\n" + ring + " " + ring + " " + ring;
  EXPECT_EQ(presses->text(), empty);
  press({"U", "R"});
  EXPECT_EQ(presses->text(), up + " " + right + " " + ring + " " + ring + "\n" + ring + " " + ring + " " + ring);

  press({"R", "D", "L", "D", "D"});
  frames(2);
  EXPECT_EQ(result->text(), "\u2718");
  EXPECT_FLOAT_EQ(result->alpha(), 1);
  EXPECT_FLOAT_EQ(presses->alpha(), 0) << "the cross stands alone on the screen";
  EXPECT_EQ(presses->text(), empty);
  seconds(1);
  EXPECT_FLOAT_EQ(result->alpha(), 0);
  EXPECT_FLOAT_EQ(presses->alpha(), 1);

  press({"U", "R", "R", "D", "L", "D", "D"});
  frames(2);
  press({"U"});
  EXPECT_FLOAT_EQ(result->alpha(), 0) << "the next press ends the cross";
  EXPECT_FLOAT_EQ(presses->alpha(), 1);
  EXPECT_EQ(presses->text(), up + " " + ring + " " + ring + " " + ring + "\n" + ring + " " + ring + " " + ring);
  EXPECT_EQ(machine->Typed(), "U");
}

}  // namespace
