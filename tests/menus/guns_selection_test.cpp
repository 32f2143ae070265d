/*
 * Checks the armory screen, where rifles are browsed, bought and selected. The chosen rifle is the
 * static g_no and coins and ownership are in the store, so a test sets those, calls a button
 * handler and reads the outcome from which objects are shown and what the labels say. The fixture
 * builds the screen switched off and open() switches it on, which lets the references be filled in
 * first. Some handlers take effect at once and others after a frame, and the tests pin down which.
 */
#include "menus/guns_selection.h"
#include "state/progress_keys.h"
#include "tests/menus/menu_fixture.h"

namespace hs::test {
namespace {

class Armory : public MenuTest {
 protected:
  // An armory of `models` rifles; created (and switched on) by open().
  void build(int models = 6) {
    // The root stays hidden until open(), so the armory's references are in place before its
    // opening code needs them.
    root = &make("Armory", nullptr, false);
    armory = &root->add<Guns_Selection_MQ>();
    auto obj = [&](const std::string& name, bool shown) { return make(name, root, shown).ref(); };
    for (int i = 0; i < models; ++i) {
      // Model and specification share the rifle's index, and both start hidden, so one that is
      // shown later was switched on by the armory.
      armory->Gun_Model.push_back(obj("Model" + std::to_string(i), false));
      armory->Gun_Specification.push_back(obj("Spec" + std::to_string(i), false));
    }
    armory->GunsPrefebs = obj("List", false);
    armory->GunsBuy = obj("Buy", false);
    armory->Selectbtn = obj("Select", true);
    armory->LockImage = obj("Lock", false);
    armory->PurchasedText = obj("Purchased", false);
    armory->LowCashText = obj("LowCash", false);
    armory->cash = Ref<TextLabel>(&label("Cash", root));
    armory->CashRequired = Ref<TextLabel>(&label("Price", root));
  }
  void open() { root->set_shown(true); }
  bool shown(const Ref<Object>& o) { return o->shown_self(); }
  // "owned" or "locked" from the three state objects; "mixed" otherwise.
  std::string state() {
    const bool buy = shown(armory->GunsBuy), select = shown(armory->Selectbtn), lock = shown(armory->LockImage);
    if (!buy && select && !lock) return "owned";
    if (buy && !select && lock) return "locked";
    return "mixed";
  }
  std::string price() { return armory->CashRequired->text(); }
  int shown_models() {
    int n = 0;
    // Each shown model adds one, so a result of 1 rules out an old model left up beside the new
    // one.
    for (auto& m : armory->Gun_Model) n += shown(m);
    return n;
  }

  Object* root = nullptr;
  Guns_Selection_MQ* armory = nullptr;
};

TEST_F(Armory, CreationMarksTheRewardShowsTheBalanceAndTheChosenRifle) {
  store->write_int(keys::kCoins, 350);
  Guns_Selection_MQ::g_no = 2;
  build();
  open();
  EXPECT_EQ(store->read_int(keys::kReward), 1);
  EXPECT_EQ(armory->cash->text(), "$ 350");
  EXPECT_TRUE(shown(armory->Gun_Model[2]));
  EXPECT_TRUE(shown(armory->Gun_Specification[2]));
  EXPECT_TRUE(shown(armory->GunsPrefebs));
}

TEST_F(Armory, BuyRules) {
  struct Case {
    int gun;
    int32_t coins;
    bool buys;
  };
  // Prices are tested at the edge: 14999 coins do not buy gun 1, and 15000 do and leave 0. Gun 0
  // and guns 6, 7 and 9 are refused even with 90000 coins, and a refusal shows the low cash text
  // whatever its cause.
  const Case cases[] = {
      {1, 14999, false}, {1, 15000, true}, {2, 19999, false}, {4, 30000, true}, {5, 49999, false},
      {5, 50000, true},  {0, 90000, false}, {6, 90000, false}, {7, 90000, false}, {9, 90000, false},
  };
  build();
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "gun " << c.gun << " with " << c.coins);
    // Clears purchases made by earlier cases, such as gun 1 before the later rows.
    for (int g = 1; g <= 9; ++g) store->write_int(keys::gun(g), 0);
    store->write_int(keys::kCoins, c.coins);
    Guns_Selection_MQ::g_no = c.gun;
    // Puts the objects back to the state before a press, so that a message left by the previous
    // case cannot pass for this one's.
    armory->GunsBuy->set_shown(true);
    armory->LowCashText->set_shown(false);
    armory->PurchasedText->set_shown(false);
    armory->buy_Guns();
    EXPECT_TRUE(clicked());
    // The offer table is indexed only for a purchase that should succeed, so the refused gun
    // numbers are never used as an index.
    const int32_t taken = c.buys ? kGunOffers[static_cast<size_t>(c.gun)].price : 0;
    EXPECT_EQ(store->read_int(keys::kCoins), c.coins - taken);
    if (c.gun > 0) {
      EXPECT_EQ(store->read_int(keys::gun(c.gun)), c.buys ? 1 : 0);
    }
    EXPECT_EQ(shown(armory->PurchasedText), c.buys);
    EXPECT_EQ(shown(armory->LowCashText), !c.buys);
    if (c.buys) {
      EXPECT_EQ(state(), "owned");
      EXPECT_EQ(armory->cash->text(), "$ " + std::to_string(c.coins - taken));
      EXPECT_EQ(price(), "");
    }
  }
  // Each message goes 3 s after the press that showed it.
  frames(static_cast<int>(Guns_Selection_MQ::kMessageSeconds / kDt) + 2);
  // No frames ran inside the loop, so the messages' waits began at the same moment and this one
  // stretch covers them. The two extra frames make up for the truncated frame count.
  EXPECT_FALSE(shown(armory->LowCashText));
  EXPECT_FALSE(shown(armory->PurchasedText));
}

TEST_F(Armory, BrowsingWrapsPreviousToGunFourAndNextToGunZero) {
  build(6);
  open();
  // Previous at gun 0 goes to the fixed gun 4, not the last of six.
  armory->PreviousModleBtn();
  // No frame has run since the press: the wrap from gun 0 is immediate, unlike an ordinary step.
  EXPECT_EQ(Guns_Selection_MQ::g_no, 4);
  EXPECT_TRUE(shown(armory->Gun_Model[4]));
  EXPECT_EQ(shown_models(), 1);
  EXPECT_EQ(state(), "locked");
  EXPECT_EQ(price(), "$30,000");

  // Next is one frame late, and keeps the old model up during the wait.
  armory->NextModleBtn();
  EXPECT_EQ(Guns_Selection_MQ::g_no, 4);
  EXPECT_TRUE(shown(armory->Gun_Model[4]));
  frames(1);
  EXPECT_EQ(Guns_Selection_MQ::g_no, 5);
  EXPECT_TRUE(shown(armory->Gun_Model[5]));
  EXPECT_EQ(shown_models(), 1);
  EXPECT_EQ(price(), "$50,000");

  store->write_int(keys::gun(5), 1);
  armory->NextModleBtn();  // at the last model: straight to gun 0
  EXPECT_EQ(Guns_Selection_MQ::g_no, 0);
  EXPECT_TRUE(shown(armory->Gun_Model[0]));
  EXPECT_EQ(shown_models(), 1);
  EXPECT_EQ(state(), "owned");
  EXPECT_EQ(price(), "");

  // Previous hides the old model before its wait; at gun 0 it ends owned.
  Guns_Selection_MQ::g_no = 1;
  // g_no was set by hand, so the models are switched to match it before the press.
  armory->Gun_Model[0]->set_shown(false);
  armory->Gun_Model[1]->set_shown(true);
  armory->PreviousModleBtn();
  // Between the press and the next frame no model is up at all, the opposite of what Next does.
  EXPECT_EQ(shown_models(), 0);
  frames(1);
  EXPECT_EQ(Guns_Selection_MQ::g_no, 0);
  EXPECT_EQ(state(), "owned");
  EXPECT_EQ(price(), "");
}

TEST_F(Armory, BrowsingHidesThePurchaseMessageAtOnce) {
  store->write_int(keys::kCoins, 15000);
  build();
  open();
  Guns_Selection_MQ::g_no = 1;
  armory->buy_Guns();
  ASSERT_TRUE(shown(armory->PurchasedText));
  armory->NextModleBtn();
  // Checked without running a frame, so the message has to go on the press itself and not when its
  // own time is up.
  EXPECT_FALSE(shown(armory->PurchasedText));
}

TEST_F(Armory, SelectAndOpenShowOwnershipOfTheChosenRifle) {
  build();
  open();
  // Written after the screen has opened, so Select_Gun must read ownership when it is called.
  store->write_int(keys::gun(5), 1);
  armory->Select_Gun(5);
  EXPECT_EQ(Guns_Selection_MQ::g_no, 5);
  EXPECT_EQ(state(), "owned");
  EXPECT_TRUE(shown(armory->Gun_Specification[5]));
  armory->Select_Gun(3);
  EXPECT_EQ(state(), "locked");
  EXPECT_EQ(price(), "$25,000");
  EXPECT_FALSE(shown(armory->Gun_Specification[5]));
  EXPECT_TRUE(shown(armory->Gun_Specification[3]));

  // Hidden by hand so that the check below shows Guns_Selected brings the list back.
  armory->GunsPrefebs->set_shown(false);
  Guns_Selection_MQ::g_no = 2;
  armory->Guns_Selected();
  EXPECT_TRUE(shown(armory->GunsPrefebs));
  EXPECT_EQ(state(), "locked");
  EXPECT_EQ(price(), "$20,000");
  Guns_Selection_MQ::g_no = 7;  // above 5: shown as owned, though it cannot be chosen by buying
  armory->Guns_Selected();
  EXPECT_EQ(state(), "owned");
  // The browse check knows the prices of 6 to 9.
  armory->GunCheck();
  // Gun 7 is the same rifle that Guns_Selected has just shown as owned. The two paths disagree
  // above gun 5 and the test fixes both results, so sharing one check between them would break it.
  EXPECT_EQ(state(), "locked");
  EXPECT_EQ(price(), "$1500");
}

}  // namespace
}  // namespace hs::test
