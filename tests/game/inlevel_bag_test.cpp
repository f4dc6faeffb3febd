// Inside a level: the bag (slots, scrolling, selection, big view), combining,
// splitting and bag pops, and the panels, pops and pick-ups that feed it.
#include "engine/audio/audio.h"
#include "inlevel_fixture.h"

using namespace eng;

namespace {

// A bag pop that is used up by what happens in it: closing it then takes its item
// out of the bag.
class UsedUpBagPop : public BagPopBase {
 public:
  void UseUp() { m_IsDelete = true; }
};

// A pop whose own Close override must be what its close action runs.
class CountingPop : public PopBase {
 public:
  int closes = 0;
  void Close() override {
    ++closes;
    PopBase::Close();
  }
};

const bool kRegistered = [] {
  TypeBuilder<UsedUpBagPop, BagPopBase>("UsedUpBagPop").method("UseUp", &UsedUpBagPop::UseUp);
  TypeBuilder<CountingPop, PopBase>("CountingPop");
  return true;
}();

class BagTest : public InLevelTest {
 protected:
  // An inactive pop of type T under the level, as a level template would hold one.
  template <class T> T* makePop(const std::string& name) {
    GameObject* g = GameObject::create(name, level->gameObject());
    g->setActive(false);
    g->addComponent<Image>();
    return g->addComponent<T>();
  }
};

}  // namespace

TEST_F(BagTest, SlotsFillInOrderAndSortMovesTheGapBehindTheItems) {
  startLevel();
  ASSERT_EQ(bag->m_items.size(), 6u) << "six slots at set-up";
  EXPECT_EQ(bag->m_ItemSpacing, 112) << "slot height 104 plus the layout's spacing 8";
  int voices = audio::activeVoices();
  give("A");
  EXPECT_GT(audio::activeVoices(), voices) << "the pick-up sound, with or without the flying picture";
  for (const char* n : {"B", "C", "D", "E"}) give(n);
  seconds(0.6f);
  EXPECT_FLOAT_EQ(bag->m_FloatingImage->alpha(), 0) << "without FloatingImage nothing flies";
  EXPECT_EQ(bag->m_FloatingTrans->anchoredPosition(), (Vec2{0, 0}));
  EXPECT_EQ(column(), (std::vector<std::string>{"A", "B", "C", "D", "E", "-"}));
  EXPECT_EQ(bag->m_ItemCount(), 5);

  // Removing the third leaves an empty, visible slot until Sort moves it behind the four.
  BagItem* c = slotOf("C");
  bag->RemoveItem(c);
  EXPECT_EQ(column(), (std::vector<std::string>{"A", "B", "-", "D", "E", "-"}));
  EXPECT_TRUE(c->gameObject()->activeSelf());
  EXPECT_FALSE(c->m_Icon->gameObject()->activeSelf()) << "an empty slot hides its icon";
  bag->Sort();
  EXPECT_EQ(column(), (std::vector<std::string>{"A", "B", "D", "E", "-", "-"}));
  // The next item takes the first empty shown slot in creation order (C's), placed after the held ones.
  EXPECT_EQ(give("F"), c);
  EXPECT_EQ(column(), (std::vector<std::string>{"A", "B", "D", "E", "F", "-"}));

  // DeleteItem by name works wherever the item is; an unknown name does nothing.
  bag->DeleteItem("B");
  bag->DeleteItem("NoSuchItem");
  EXPECT_EQ(column(), (std::vector<std::string>{"A", "D", "E", "F", "-", "-"}));
  EXPECT_EQ(bag->m_ItemCount(), 4);
  BagItem* none = c;
  EXPECT_FALSE(bag->HasItem("B", none));
  EXPECT_EQ(none, nullptr);

  // Clear: nothing held, nothing selected; the next item goes to the first shown slot.
  bag->SelectItem(slotOf("A"));
  bag->Clear();
  EXPECT_EQ(bag->m_ItemCount(), 0);
  EXPECT_EQ(bag->m_SelectedItem(), nullptr);
  for (BagItem* s : bag->m_items) EXPECT_EQ(s->m_Info(), nullptr);
  EXPECT_EQ(give("G"), bag->m_items[0]);
}

TEST_F(BagTest, TheSeventhItemScrollsTheColumnAndRemovingOneScrollsBack) {
  startLevel();
  for (const char* n : {"A", "B", "C", "D", "E", "F"}) give(n);
  seconds(0.2f);
  EXPECT_FLOAT_EQ(columnY(), 0) << "six items: the column rests";
  BagItem* g = give("G");
  EXPECT_EQ(bag->m_items.size(), 7u) << "a slot is added only when every slot is full";
  EXPECT_TRUE(g->gameObject()->activeSelf());
  frames(3);
  EXPECT_GT(columnY(), 0);
  EXPECT_LT(columnY(), 112) << "moving over 0.1 s";
  frames(4);
  EXPECT_FLOAT_EQ(columnY(), 112) << "up by one slot distance";
  give("H");
  seconds(0.2f);
  EXPECT_FLOAT_EQ(columnY(), 224);

  // Removing when seven remain hides the emptied slot and scrolls back by one.
  BagItem* b = slotOf("B");
  bag->DeleteItem("B");
  EXPECT_FALSE(b->gameObject()->activeSelf());
  seconds(0.2f);
  EXPECT_FLOAT_EQ(columnY(), 112);
  bag->DeleteItem("C");
  seconds(0.2f);
  EXPECT_FLOAT_EQ(columnY(), 0) << "six left: back at rest";
  EXPECT_EQ(column(), (std::vector<std::string>{"A", "D", "E", "F", "G", "H"}));
  // Fewer than six: the emptied slot stays shown, so six slots are always on screen.
  bag->DeleteItem("D");
  EXPECT_EQ(column(), (std::vector<std::string>{"A", "E", "F", "G", "H", "-"}));
  // Hidden empty slots are reused last, shown ones first, and no slot is created.
  give("I");
  give("J");
  EXPECT_EQ(bag->m_items.size(), 8u);
  EXPECT_EQ(column(), (std::vector<std::string>{"A", "E", "F", "G", "H", "I", "J"}));
  seconds(0.2f);
  EXPECT_FLOAT_EQ(columnY(), 112);

  // Clearing with more than six held brings the next level's bag back to rest, six slots shown.
  bag->Clear();
  EXPECT_FLOAT_EQ(columnY(), 0);
  EXPECT_EQ(column(), (std::vector<std::string>{"-", "-", "-", "-", "-", "-"}));
}

TEST_F(BagTest, AGivenItemFliesFromTheCentreToItsSlotAndFades) {
  startLevel();
  tap("UIRoot/MissionPanel/Mission1/Room/Key");
  EXPECT_EQ(bag->m_FloatingImage->sprite(), sprite("item_key"));
  EXPECT_GT(bag->m_FloatingImage->alpha(), 0.99f);
  seconds(0.4f);
  Vec2 landed = bag->m_FloatingTrans->localToWorld().apply(bag->m_FloatingTrans->rect().center());
  Vec2 slot = bag->m_items[0]->rectTransform()->localToWorld().apply(bag->m_items[0]->rectTransform()->rect().center());
  EXPECT_NEAR(landed.x, slot.x, 1.5f);
  EXPECT_NEAR(landed.y, slot.y, 1.5f);
  seconds(0.15f);
  EXPECT_FLOAT_EQ(bag->m_FloatingImage->alpha(), 0) << "then fades out over 0.1 s";
}

TEST_F(BagTest, SelectionTableWithNothingSelected) {
  startLevel();
  struct Case {
    ItemType type;
    bool big;
    bool opensBig, remembersFirst, opensPop;
  } cases[] = {
      {ItemType::None, true, false, false, false},     {ItemType::Normal, true, false, false, false},
      {ItemType::Tip, true, true, false, false},       {ItemType::Combi, true, true, true, false},
      {ItemType::Combi, false, false, false, false},   {ItemType::Split, true, true, true, false},
      {ItemType::Split, false, false, false, false},   {ItemType::BagPop, false, false, false, true},
  };
  PopBase* radioPop = levelComp<PopBase>("RadioPop");
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(int(c.type)) + (c.big ? " with" : " without") + " a big picture");
    bag->Clear();
    ui->CloseAllPop();
    // BagPop rows go by name: the fixture level has one for "Radio".
    BagItem* s = give(c.type == ItemType::BagPop ? "Radio" : "Thing", c.type, c.big ? "big_note" : "");
    s->Btn_ItemClick();
    EXPECT_EQ(bag->m_SelectedItem(), s);
    EXPECT_TRUE(tinted(s));
    EXPECT_EQ(bigShown(), c.opensBig);
    if (c.opensBig) {
      EXPECT_EQ(bag->m_BigIcon->sprite(), sprite("big_note"));
      EXPECT_EQ(bag->m_BigIcon->rectTransform()->size(), (Vec2{400, 400})) << "at the picture's own size";
    }
    EXPECT_EQ(bag->m_lastItemSelect, c.remembersFirst ? s : nullptr);
    EXPECT_EQ(radioPop->gameObject()->activeSelf(), c.opensPop);
  }
}

TEST_F(BagTest, SelectionTableWithAnotherItemSelected) {
  startLevel();
  struct Case {
    const char* before;  // what is selected first: a Normal item, a Tip item (big view shown), a first ingredient
    ItemType type;
    bool big;
    bool bigAfter;
    const char* bigPicture;  // shown afterwards ("" none)
    bool tappedIsFirst;      // m_lastItemSelect is the tapped slot (else: see firstKept)
    bool firstKept;          // m_lastItemSelect is still the earlier first ingredient
    bool opensPop;
  } cases[] = {
      {"Normal", ItemType::Tip, true, true, "big_tin", false, false, false},
      {"Normal", ItemType::Combi, true, true, "big_tin", true, false, false},
      {"Normal", ItemType::Combi, false, false, "", false, false, false},
      {"Normal", ItemType::Split, true, true, "big_tin", false, false, false},
      {"Normal", ItemType::Split, false, true, "", false, false, false},
      {"Normal", ItemType::BagPop, false, false, "", false, false, true},
      {"Normal", ItemType::Normal, false, false, "", false, false, false},
      {"Tip", ItemType::Normal, false, false, "", false, false, false},
      {"Tip", ItemType::None, false, false, "", false, false, false},
      {"Tip", ItemType::BagPop, false, false, "", false, false, true},
      // A second ingredient keeps the first one's picture on screen.
      {"First", ItemType::Combi, false, true, "big_lens", false, true, false},
      {"First", ItemType::Split, false, true, "", false, false, false},
      {"First", ItemType::Normal, false, false, "", false, false, false},
  };
  PopBase* radioPop = levelComp<PopBase>("RadioPop");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " selected, then type " + std::to_string(int(c.type)) + (c.big ? " with" : " without") +
                 " a big picture");
    bag->Clear();
    ui->CloseAllPop();
    std::string before = c.before;
    BagItem* s = before == "Normal" ? give("Key") : before == "Tip" ? give("Note", ItemType::Tip, "big_note") : give("Lens", ItemType::Combi, "big_lens");
    BagItem* t = give(c.type == ItemType::BagPop ? "Radio" : "Thing", c.type, c.big ? "big_tin" : "");
    s->Btn_ItemClick();
    ASSERT_EQ(bag->m_SelectedItem(), s);
    t->Btn_ItemClick();
    EXPECT_EQ(bag->m_SelectedItem(), t);
    EXPECT_TRUE(tinted(t));
    EXPECT_FALSE(tinted(s)) << "the earlier selection is un-tinted";
    EXPECT_EQ(bigShown(), c.bigAfter);
    if (c.bigAfter) {
      EXPECT_EQ(bag->m_BigIcon->sprite(), std::string(c.bigPicture).empty() ? nullptr : sprite(c.bigPicture));
    }
    EXPECT_EQ(bag->m_lastItemSelect, c.tappedIsFirst ? t : c.firstKept ? s : nullptr);
    EXPECT_EQ(radioPop->gameObject()->activeSelf(), c.opensPop);
  }
}

TEST_F(BagTest, ASecondTapDeselectsAndClosesWhatTheFirstOpened) {
  startLevel();
  struct Case {
    ItemType type;
    const char* big;
  } cases[] = {{ItemType::Normal, ""}, {ItemType::Tip, "big_note"}, {ItemType::Combi, "big_lens"}, {ItemType::Split, "big_parcel"}, {ItemType::BagPop, ""}};
  PopBase* radioPop = levelComp<PopBase>("RadioPop");
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(int(c.type)));
    bag->Clear();
    BagItem* s = give(c.type == ItemType::BagPop ? "Radio" : "Thing", c.type, c.big);
    s->Btn_ItemClick();
    s->Btn_ItemClick();
    EXPECT_EQ(bag->m_SelectedItem(), nullptr);
    EXPECT_FALSE(tinted(s));
    EXPECT_FALSE(bigShown());
    EXPECT_EQ(bag->m_BigIcon->sprite(), nullptr) << "the big picture is cleared";
    EXPECT_EQ(bag->m_lastItemSelect, nullptr);
    EXPECT_FALSE(radioPop->gameObject()->activeSelf()) << "a BagPop item's second tap closes its pop";
    EXPECT_FALSE(ui->m_OtherCloseGo->activeSelf());
    EXPECT_TRUE(s->m_Info()) << "the item stays in the bag";
  }
  // Through the real input path too: tapping the radio's slot opens and closes its pop.
  bag->Clear();
  BagItem* radio = give("Radio", ItemType::BagPop);
  frames(2);
  tap(radio->gameObject()->path());
  EXPECT_TRUE(radioPop->gameObject()->activeSelf());
  EXPECT_EQ(levelComp<BagPopBase>("RadioPop")->m_BagItemName(), "Radio");
  EXPECT_EQ(levelComp<BagPopBase>("RadioPop")->m_MissionBase(), level);
  tap(radio->gameObject()->path());
  EXPECT_FALSE(radioPop->gameObject()->activeSelf());
  EXPECT_EQ(bag->m_SelectedItem(), nullptr);
}

TEST_F(BagTest, TheBigViewClosesEveryOpenPopAndAnEmptySlotOnlyClicks) {
  startLevel();
  tap("UIRoot/MissionPanel/Mission1/Room/DrawerSpot");
  tap("UIRoot/MissionPanel/Mission1/DrawerPop/Card/Photo");
  ASSERT_EQ(ui->m_PopCloseStacks.size(), 2u);
  BagItem* note = give("Note", ItemType::Tip, "big_note");
  note->Btn_ItemClick();
  EXPECT_TRUE(ui->m_PopCloseStacks.empty());
  EXPECT_FALSE(levelObj("DrawerPop")->activeSelf());
  EXPECT_FALSE(levelObj("PhotoPop")->activeSelf());
  EXPECT_FALSE(ui->m_OtherCloseGo->activeSelf());
  EXPECT_TRUE(bigShown());
  EXPECT_EQ(bag->m_BigIcon->color(), Color::white());
  // The first pop to open closes the big view (and with it the selection); the big
  // view covers the drawer, so a level script opens it here.
  levelComp<PopBase>("DrawerPop")->Open();
  EXPECT_FALSE(bigShown());
  EXPECT_EQ(bag->m_SelectedItem(), nullptr);
  EXPECT_FALSE(tinted(note));
  // An empty slot: nothing happens but the click.
  int voices = audio::activeVoices();
  bag->m_items[3]->Btn_ItemClick();
  EXPECT_GT(audio::activeVoices(), voices);
  EXPECT_EQ(bag->m_SelectedItem(), nullptr);
}

TEST_F(BagTest, IsSelectComparesExactlyAndUseItemEndsTheUse) {
  startLevel();
  EXPECT_FALSE(bag->IsSelect("Key")) << "nothing selected";
  give("Pencil");
  BagItem* key = give("Key");
  key->Btn_ItemClick();
  struct Case {
    const char* name;
    bool expected;
  } cases[] = {{"Key", true}, {"key", false}, {"KEY", false}, {"Key ", false}, {"", false}, {"Pencil", false}};
  for (auto& c : cases) EXPECT_EQ(bag->IsSelect(c.name), c.expected) << '"' << c.name << '"';

  bag->UseItem(false);
  EXPECT_EQ(bag->m_SelectedItem(), nullptr);
  EXPECT_FALSE(tinted(key));
  EXPECT_EQ(bag->m_ItemCount(), 2) << "kept";
  bag->UseItem(true);
  EXPECT_EQ(bag->m_ItemCount(), 2) << "nothing selected: nothing used";
  // A Tip's big view stays open after its use; the used item is gone and the gap closed.
  BagItem* note = give("Note", ItemType::Tip, "big_note");
  note->Btn_ItemClick();
  bag->UseItem(true);
  EXPECT_EQ(bag->m_ItemCount(), 2);
  EXPECT_FALSE(bag->IsSelect("Note"));
  EXPECT_TRUE(bigShown()) << "UseItem leaves the big view as it is";
  EXPECT_EQ(column(), (std::vector<std::string>{"Pencil", "Key", "-", "-", "-", "-"}));
  // The bag holds the record it was given: a level may retype the selected item.
  ItemInfoPtr rec = item("Camera", ItemType::BagPop);
  BagItem* cam = bag->GetItem(rec, false);
  EXPECT_EQ(cam->m_Info(), rec);
}

TEST_F(BagTest, CombiningInEitherOrderFirstRecipeWinsResultSelected) {
  startLevel();
  // The level's recipes: Lens + Frame -> Magnifier, then Frame + Lens -> Spyglass.
  struct Case {
    const char* first;
    const char* second;
  } cases[] = {{"Lens", "Frame"}, {"Frame", "Lens"}};
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " first");
    bag->Clear();
    give("Pencil");
    BagItem* first = give(c.first, ItemType::Combi, "big_lens");
    BagItem* second = give(c.second, ItemType::Combi);
    give("Key");
    first->Btn_ItemClick();
    second->Btn_ItemClick();
    ASSERT_EQ(bag->m_lastItemSelect, first);
    logged.clear();
    bag->Btn_BigIconClick();
    EXPECT_EQ(bag->m_ItemCount(), 3) << "two became one";
    EXPECT_EQ(selectedName(), "Magnifier") << "the earlier matching recipe";
    EXPECT_FALSE(bag->HasItem(c.first, first));
    EXPECT_FALSE(bag->HasItem(c.second, second));
    BagItem* result = bag->m_SelectedItem();
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(tinted(result));
    for (BagItem* s : bag->m_items) EXPECT_EQ(tinted(s), s == result);
    EXPECT_EQ(bag->m_lastItemSelect, nullptr);
    EXPECT_TRUE(bigShown());
    EXPECT_EQ(bag->m_BigIcon->sprite(), level->m_CombiInfos[0].m_BigSprite);
    EXPECT_EQ(result->m_Info()->m_ItemType, ItemType::Normal);
    EXPECT_EQ(result->m_Info()->m_Sprite, level->m_CombiInfos[0].m_Sprite);
    // The result fills the first ingredient's emptied slot, which has kept its place.
    EXPECT_EQ(column(), (std::vector<std::string>{"Pencil", "Magnifier", "Key", "-", "-", "-"}));
    EXPECT_FALSE(loggedContains("不存在"));
  }
}

TEST_F(BagTest, SplittingReplacesOneItemAndAResultThatSplitsSplitsAgain) {
  startLevel();
  give("Key");
  BagItem* parcel = give("Parcel", ItemType::Split, "big_parcel");
  give("Pencil");
  parcel->Btn_ItemClick();
  bag->Btn_BigIconClick();
  EXPECT_EQ(bag->m_ItemCount(), 3) << "one removed, one added";
  EXPECT_EQ(selectedName(), "Tin");
  EXPECT_EQ(bag->m_BigIcon->sprite(), sprite("big_tin"));
  EXPECT_EQ(bag->m_SelectedItem()->m_Info()->m_ItemType, ItemType::Split);
  bag->Btn_BigIconClick();
  EXPECT_EQ(selectedName(), "Coin");
  EXPECT_EQ(bag->m_BigIcon->sprite(), sprite("big_coin"));
  EXPECT_EQ(column(), (std::vector<std::string>{"Key", "Coin", "Pencil", "-", "-", "-"})) << "in the parcel's place";
  // A Split item selected after another one opens its view without a picture and still splits.
  bag->Clear();
  BagItem* key = give("Key");
  BagItem* plain = give("Parcel", ItemType::Split);
  key->Btn_ItemClick();
  plain->Btn_ItemClick();
  EXPECT_TRUE(bigShown());
  EXPECT_EQ(bag->m_BigIcon->sprite(), nullptr);
  bag->Btn_BigIconClick();
  EXPECT_EQ(selectedName(), "Tin");
}

TEST_F(BagTest, NoRecipeAndNoBagPopRowAreWarningsThatChangeNothing) {
  startLevel();
  // A first ingredient alone pairs with itself: no recipe.
  BagItem* lens = give("Lens", ItemType::Combi, "big_lens");
  give("Key");
  lens->Btn_ItemClick();
  logged.clear();
  bag->Btn_BigIconClick();
  EXPECT_EQ(countLogged("不存在组合／拆解道具：Lens"), 1);
  EXPECT_EQ(bag->m_ItemCount(), 2);
  EXPECT_EQ(bag->m_SelectedItem(), lens);
  EXPECT_TRUE(bigShown());
  EXPECT_EQ(bag->m_BigIcon->sprite(), sprite("big_lens"));
  // A split item without a recipe.
  BagItem* box = give("Box", ItemType::Split, "big_tin");
  box->Btn_ItemClick();
  logged.clear();
  bag->Btn_BigIconClick();
  EXPECT_TRUE(loggedContains("不存在组合／拆解道具：Box"));
  EXPECT_EQ(bag->m_ItemCount(), 3);
  EXPECT_EQ(bag->m_SelectedItem(), box);
  // A Tip's picture does nothing and logs nothing; nothing selected does nothing either.
  BagItem* note = give("Note", ItemType::Tip, "big_note");
  note->Btn_ItemClick();
  logged.clear();
  bag->Btn_BigIconClick();
  bag->CloseBig();
  bag->Btn_BigIconClick();
  EXPECT_TRUE(logged.empty());
  EXPECT_EQ(bag->m_ItemCount(), 4);
  // A BagPop item whose name has no row opens nothing but is still selected.
  BagItem* phone = give("Phone", ItemType::BagPop);
  logged.clear();
  phone->Btn_ItemClick();
  EXPECT_EQ(countLogged("不存在任务扩展预制体：Phone"), 1);
  EXPECT_TRUE(ui->m_PopCloseStacks.empty());
  EXPECT_FALSE(levelObj("RadioPop")->activeSelf());
  EXPECT_EQ(bag->m_SelectedItem(), phone);
  EXPECT_TRUE(tinted(phone));
}

TEST_F(BagTest, ABagPopClosedWhileAnotherItemIsSelected) {
  startLevel();
  auto* used = makePop<UsedUpBagPop>("BatteryPop");
  level->m_BagPopInfos.push_back({"Battery", used});
  BagItem* radio = give("Radio", ItemType::BagPop);
  BagItem* battery = give("Battery", ItemType::BagPop);
  BagItem* key = give("Key");

  // Without m_IsDelete: the pop hides, the other item stays selected, the radio stays in the bag.
  radio->Btn_ItemClick();
  ASSERT_TRUE(levelObj("RadioPop")->activeSelf());
  key->Btn_ItemClick();
  EXPECT_TRUE(levelObj("RadioPop")->activeSelf()) << "selecting a Normal item leaves the pop open";
  tap("UIRoot/Buttons/PopClose");
  EXPECT_FALSE(levelObj("RadioPop")->activeSelf());
  EXPECT_EQ(bag->m_SelectedItem(), key);
  EXPECT_TRUE(tinted(key));
  EXPECT_TRUE(bag->HasItem("Radio", radio));
  // Still selected when it closes: its item is deselected.
  radio->Btn_ItemClick();
  tap("UIRoot/Buttons/PopClose");
  EXPECT_EQ(bag->m_SelectedItem(), nullptr);
  EXPECT_FALSE(tinted(radio));

  // With m_IsDelete: closing removes the item by name, whether selected or not.
  battery->Btn_ItemClick();
  EXPECT_TRUE(used->gameObject()->activeSelf());
  EXPECT_EQ(used->m_BagItemName(), "Battery");
  used->UseUp();
  key->Btn_ItemClick();
  tap("UIRoot/Buttons/PopClose");
  EXPECT_FALSE(used->gameObject()->activeSelf());
  EXPECT_FALSE(bag->HasItem("Battery", battery));
  EXPECT_EQ(bag->m_SelectedItem(), key) << "the other selection survives";
  EXPECT_EQ(bag->m_ItemCount(), 2);
  BagItem* again = give("Battery", ItemType::BagPop);
  again->Btn_ItemClick();
  tap("UIRoot/Buttons/PopClose");
  EXPECT_FALSE(bag->HasItem("Battery", again)) << "m_IsDelete is never reset";
  EXPECT_EQ(bag->m_SelectedItem(), nullptr);
  EXPECT_EQ(column(), (std::vector<std::string>{"Radio", "Key", "-", "-", "-", "-"}));
}

TEST_F(BagTest, PopsStackPushOnceAndCloseThroughTheirOwnClose) {
  startLevel();
  auto* counting = makePop<CountingPop>("CountingPop");
  tap("UIRoot/MissionPanel/Mission1/Room/DrawerSpot");
  EXPECT_EQ(ui->m_PopCloseStacks.size(), 1u) << "one close action per opening";
  EXPECT_TRUE(ui->m_OtherCloseGo->activeSelf());
  levelComp<PopBase>("DrawerPop")->Open();
  EXPECT_EQ(ui->m_PopCloseStacks.size(), 1u) << "a pop already open is not stacked again";
  counting->Open();
  EXPECT_EQ(ui->m_PopCloseStacks.size(), 2u);
  tap("UIRoot/Buttons/PopClose");
  EXPECT_EQ(counting->closes, 1) << "the close action dispatches to the subclass";
  EXPECT_TRUE(levelObj("DrawerPop")->activeSelf()) << "newest first";
  tap("UIRoot/Buttons/PopClose");
  EXPECT_FALSE(levelObj("DrawerPop")->activeSelf());
  EXPECT_FALSE(ui->m_OtherCloseGo->activeSelf());
  // A bag pop opened as a plain pop closes as one: name and level stay as they were.
  auto* radio = levelComp<BagPopBase>("RadioPop");
  radio->Open();
  EXPECT_EQ(radio->m_BagItemName(), "");
  EXPECT_EQ(radio->m_MissionBase(), nullptr);
  give("Radio", ItemType::BagPop)->Btn_ItemClick();
  EXPECT_EQ(ui->m_PopCloseStacks.size(), 1u);
  EXPECT_EQ(bag->m_SelectedItem()->m_Info()->m_ItemName, "Radio");
  ui->ClosePop();
  EXPECT_EQ(bag->m_SelectedItem()->m_Info()->m_ItemName, "Radio") << "its close action was the plain Close";
}

TEST_F(BagTest, IsOverClosesTheTopViewOnlyWhileItsObjectIsActive) {
  startLevel();
  auto* drawer = levelComp<PopBase>("DrawerPop");
  auto* photo = levelComp<PopBase>("PhotoPop");
  auto* shelf = levelComp<PanelBase>("ShelfPanel");
  drawer->Open();
  photo->m_IsOver = true;  // not on screen
  drawer->m_IsOver = false;
  EXPECT_TRUE(drawer->gameObject()->activeSelf());
  EXPECT_EQ(ui->m_PopCloseStacks.size(), 1u);
  drawer->m_IsOver = true;
  EXPECT_FALSE(drawer->gameObject()->activeSelf());
  EXPECT_TRUE(ui->m_PopCloseStacks.empty());
  EXPECT_FALSE(ui->m_OtherCloseGo->activeSelf());
  // A pop inside an inactive panel is not active in the hierarchy either.
  shelf->m_IsDrakOpenClose = {false, false};
  shelf->Open();
  GameObject* inner = GameObject::create("InnerPop", shelf->gameObject());
  inner->addComponent<Image>();
  auto* innerPop = inner->addComponent<PopBase>();
  shelf->gameObject()->setActive(false);
  drawer->Open();
  innerPop->m_IsOver = true;
  EXPECT_TRUE(drawer->gameObject()->activeSelf());
  // The same for panels.
  shelf->m_IsOver = true;
  EXPECT_EQ(ui->m_PanelCloseStacks.size(), 1u);
  shelf->gameObject()->setActive(true);
  shelf->m_IsOver = false;
  EXPECT_EQ(ui->m_PanelCloseStacks.size(), 1u);
  shelf->m_IsOver = true;
  EXPECT_TRUE(ui->m_PanelCloseStacks.empty());
  EXPECT_FALSE(shelf->gameObject()->activeSelf());
}

TEST_F(BagTest, PickUpsGiveTheirRecordOnceAndChangeTheirImages) {
  startLevel();
  auto* key = levelComp<GetItem>("Room/Key");
  Image* keyImage = levelComp<Image>("Room/Key");
  tap("UIRoot/MissionPanel/Mission1/Room/Key");
  EXPECT_EQ(bag->m_ItemCount(), 1);
  EXPECT_EQ(slotOf("Key")->m_Info(), key->m_ItemInfo) << "the record itself, not a copy";
  EXPECT_FALSE(keyImage->raycastTarget());
  seconds(1.05f);
  EXPECT_FLOAT_EQ(keyImage->alpha(), 0);
  tap("UIRoot/MissionPanel/Mission1/Room/Key");
  EXPECT_EQ(bag->m_ItemCount(), 1) << "one-shot: the image no longer takes taps";

  // The frame reveals the parcel: shown over 1 s and tappable at once.
  tap("UIRoot/MissionPanel/Mission1/Room/ShelfSpot");
  seconds(0.3f);
  ASSERT_TRUE(levelObj("ShelfPanel")->activeSelf());
  Image* parcel = levelComp<Image>("ShelfPanel/Parcel");
  EXPECT_FALSE(parcel->raycastTarget());
  tap("UIRoot/MissionPanel/Mission1/ShelfPanel/Frame");
  EXPECT_TRUE(parcel->raycastTarget());
  EXPECT_FALSE(levelComp<Image>("ShelfPanel/Frame")->raycastTarget());
  seconds(0.5f);
  float halfway = parcel->alpha();
  EXPECT_GT(halfway, 0.2f);
  EXPECT_LT(halfway, 0.95f);
  // Taken while still fading in: the fade jumps to its end, then a new full second to 0.
  tapAt(automation::screenCenter(parcel->gameObject()));
  EXPECT_NE(slotOf("Parcel"), nullptr);
  EXPECT_GT(parcel->alpha(), 0.95f);
  seconds(0.5f);
  EXPECT_GT(parcel->alpha(), 0.1f);
  EXPECT_LT(parcel->alpha(), 0.9f);
  seconds(0.55f);
  EXPECT_FLOAT_EQ(parcel->alpha(), 0);
  EXPECT_EQ(column(), (std::vector<std::string>{"Key", "Frame", "Parcel", "-", "-", "-"}));
}

TEST_F(BagTest, PanelsOpenAndCloseAtTheDarkMomentOfTheFlash) {
  startLevel();
  GameObject* shelf = levelObj("ShelfPanel");
  tap("UIRoot/MissionPanel/Mission1/Room/ShelfSpot");
  EXPECT_FALSE(shelf->activeSelf()) << "not before the mask is dark";
  EXPECT_TRUE(ui->m_DarkMaskImage->raycastTarget()) << "the mask swallows taps meanwhile";
  seconds(0.12f);
  EXPECT_TRUE(shelf->activeSelf());
  EXPECT_TRUE(ui->m_PanelCloseGo->activeSelf());
  seconds(0.15f);
  EXPECT_FALSE(ui->m_DarkMaskImage->raycastTarget());
  tap("UIRoot/Buttons/Back");
  EXPECT_FALSE(ui->m_PanelCloseGo->activeSelf()) << "the last panel hides the back button at once";
  EXPECT_TRUE(shelf->activeSelf());
  seconds(0.12f);
  EXPECT_FALSE(shelf->activeSelf());
}
