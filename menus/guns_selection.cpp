/*
 * Browses, sells and selects rifles around one shared index, g_no, which outlives the panel
 * because it is static. Browse steps change g_no, swap the model and specification at that index,
 * then let GunCheck read the ownership key and set the buttons. buy_Guns moves coins and ownership
 * together in the progress store, and the balance label is redrawn from there. NextGun and
 * PreviousGun are sequences that wait briefly, so g_no changes after the button handler has
 * returned.
 */
#include "menus/guns_selection.h"

#include <string>

#include "menus/menu_common.h"
#include "platform/core/engine.h"
#include "platform/store/progress_store.h"
#include "state/progress.h"
#include "state/progress_keys.h"

namespace hs {

// The index is the gun number. The text is only shown and price is what buy_Guns subtracts, so for
// guns 1 to 5 the two must be changed together.
const std::array<GunOffer, 10> kGunOffers = {{
    {"", "", 0},
    {"Gun1", "$15,000", 15000},
    {"Gun2", "$20,000", 20000},
    {"Gun3", "$25,000", 25000},
    {"Gun4", "$30,000", 30000},
    {"Gun5", "$50,000", 50000},
    {"Gun6", "$4500", 0},
    {"Gun7", "$1500", 0},
    {"Gun8", "$5000", 0},
    {"Gun9", "$6000", 0},
}};

void Guns_Selection_MQ::describe(ClassBuilder<Guns_Selection_MQ>& c) {
  c.field("GunsPrefebs", &Guns_Selection_MQ::GunsPrefebs);
  c.field("Gun_Model", &Guns_Selection_MQ::Gun_Model);
  c.field("Gun_Specification", &Guns_Selection_MQ::Gun_Specification);
  c.field("GunsBuy", &Guns_Selection_MQ::GunsBuy);
  c.field("Selectbtn", &Guns_Selection_MQ::Selectbtn);
  c.field("LockImage", &Guns_Selection_MQ::LockImage);
  c.field("PurchasedText", &Guns_Selection_MQ::PurchasedText);
  c.field("LowCashText", &Guns_Selection_MQ::LowCashText);
  c.field("cash", &Guns_Selection_MQ::cash);
  c.field("CashRequired", &Guns_Selection_MQ::CashRequired);
  c.operation("Guns_Selected", &Guns_Selection_MQ::Guns_Selected);
  c.operation("NextModleBtn", &Guns_Selection_MQ::NextModleBtn);
  c.operation("PreviousModleBtn", &Guns_Selection_MQ::PreviousModleBtn);
  c.operation("Select_Gun", &Guns_Selection_MQ::Select_Gun);
  c.operation("buy_Guns", &Guns_Selection_MQ::buy_Guns);
  c.operation("textoff", &Guns_Selection_MQ::textoff);
  c.operation("GunCheck", &Guns_Selection_MQ::GunCheck);
  c.operation("NextGun", &Guns_Selection_MQ::NextGun);
  c.operation("PreviousGun", &Guns_Selection_MQ::PreviousGun);
}

// The range test comes before the lookup because g_no can be any index a button passed to
// Select_Gun; gun 0 and numbers past 9 read as 0.
int32_t Guns_Selection_MQ::key_value(int gun) {
  if (gun < 1 || gun >= static_cast<int>(kGunOffers.size())) return 0;
  return progress_store(engine()).read_int(kGunOffers[static_cast<size_t>(gun)].key);
}

void Guns_Selection_MQ::owned_state() {
  set_shown(GunsBuy, false);
  set_shown(Selectbtn, true);
  set_shown(LockImage, false);
}

void Guns_Selection_MQ::locked_state() {
  set_shown(GunsBuy, true);
  set_shown(Selectbtn, false);
  set_shown(LockImage, true);
}

void Guns_Selection_MQ::set_price(std::string_view text) {
  if (TextLabel* t = CashRequired.get()) t->set_text(std::string(text));
}

void Guns_Selection_MQ::show_gun(int gun, bool shown) {
  set_entry_shown(Gun_Model, gun, shown);
  set_entry_shown(Gun_Specification, gun, shown);
}

// Clears both lists first, so it works wherever the browsing stood, unlike show_gun, which touches
// one entry.
void Guns_Selection_MQ::show_only_gun(int gun) {
  set_all_shown(Gun_Model, false);
  set_all_shown(Gun_Specification, false);
  show_gun(gun, true);
}

void Guns_Selection_MQ::show_balance() {
  if (TextLabel* t = cash.get()) t->set_text("$ " + std::to_string(progress_store(engine()).read_int(keys::kCoins)));
}

void Guns_Selection_MQ::on_create() {
  ProgressStore& store = progress_store(engine());
  // Only a stored 0 becomes 1; any other reward value is kept.
  if (store.read_int(keys::kReward) == 0) store.write_int(keys::kReward, 1);
  show_balance();
  show_gun(g_no, true);
}

void Guns_Selection_MQ::on_switched_on() { set_shown(GunsPrefebs, true); }

void Guns_Selection_MQ::Guns_Selected() {
  set_shown(GunsPrefebs, true);
  if (g_no >= 1 && g_no <= 5 && key_value(g_no) == 0) {
    locked_state();
    set_price(kGunOffers[static_cast<size_t>(g_no)].price_text);
  } else {
    owned_state();
    set_price("");
  }
  play_click(engine());
}

void Guns_Selection_MQ::GunCheck() {
  const bool owned = g_no == 0 || (g_no >= 1 && g_no <= 9 && key_value(g_no) == 1);
  if (owned) {
    owned_state();
    return;
  }
  locked_state();
  if (g_no >= 1 && g_no <= 9) set_price(kGunOffers[static_cast<size_t>(g_no)].price_text);
}

void Guns_Selection_MQ::NextModleBtn() {
  if (is_shown(PurchasedText)) set_shown(PurchasedText, false);
  // The model list sets the end: with 10 models, gun 8 steps on to 9 and gun 9 wraps to 0.
  if (g_no < static_cast<int>(Gun_Model.size()) - 1) {
    start_sequence(NextGun());
  } else {
    show_only_gun(0);
    g_no = 0;
    owned_state();
    set_price("");
    GunCheck();
  }
  play_click(engine());
}

Sequence Guns_Selection_MQ::NextGun() {
  co_await game_seconds(kBrowseWait);
  show_gun(g_no, false);
  ++g_no;
  show_gun(g_no, true);
  GunCheck();
}

void Guns_Selection_MQ::PreviousModleBtn() {
  if (is_shown(PurchasedText)) set_shown(PurchasedText, false);
  if (g_no > 0) {
    start_sequence(PreviousGun());
  } else {
    // Always gun 4, however long the list is.
    show_only_gun(4);
    g_no = 4;
    GunCheck();
  }
  play_click(engine());
}

Sequence Guns_Selection_MQ::PreviousGun() {
  // The old rifle goes before the wait here, so for that moment neither model is shown.
  show_gun(g_no, false);
  co_await game_seconds(kBrowseWait);
  --g_no;
  show_gun(g_no, true);
  GunCheck();
  // GunCheck leaves the price text alone for an owned rifle, so stepping back from a locked gun 1
  // would keep "$15,000" without this.
  if (g_no == 0) {
    owned_state();
    set_price("");
  }
}

void Guns_Selection_MQ::Select_Gun(int Gun) {
  g_no = Gun;
  // Only the specification follows the choice here; the models stay as they were.
  set_all_shown(Gun_Specification, false);
  if (g_no == 0 || (g_no >= 1 && g_no <= 5 && key_value(g_no) != 0)) {
    owned_state();
    set_price("");
  } else if (g_no >= 1 && g_no <= 5) {
    locked_state();
    set_price(kGunOffers[static_cast<size_t>(g_no)].price_text);
  }
  set_entry_shown(Gun_Specification, g_no, true);
  play_click(engine());
}

void Guns_Selection_MQ::buy_Guns() {
  ProgressStore& store = progress_store(engine());
  const int32_t coins = store.read_int(keys::kCoins);
  const bool for_sale = g_no >= 1 && g_no <= 5;
  // for_sale is tested first so the table is never indexed with a number outside 1 to 5. Gun 2
  // needs 20000 coins: 19999 is refused, 20000 is accepted and leaves 0.
  if (!for_sale || coins < kGunOffers[static_cast<size_t>(g_no)].price) {
    set_shown(LowCashText, true);
    call_later("textoff", kMessageSeconds);
    play_click(engine());
    return;
  }
  const GunOffer& offer = kGunOffers[static_cast<size_t>(g_no)];
  store.write_int(keys::kCoins, coins - offer.price);
  store.write_int(offer.key, 1);
  // Reads the coins back from the store, so it must follow the write.
  show_balance();
  set_shown(GunsBuy, false);
  set_shown(PurchasedText, true);
  set_shown(Selectbtn, true);
  set_shown(LockImage, false);
  set_price("");
  call_later("textoff", kMessageSeconds);
  play_click(engine());
}

void Guns_Selection_MQ::textoff() {
  set_shown(PurchasedText, false);
  set_shown(LowCashText, false);
}

}  // namespace hs
