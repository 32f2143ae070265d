// Guns_Selection_MQ: the armory panel. The player browses the rifles, buys
// locked ones with coins and picks the rifle for the next hunt; the choice
// is the static `g_no`, which the hunt reads after the scene change.
//
// Gun 0 is always owned; guns 1 to 5 are sold for coins and owned once
// their key "Gun1".."Gun5" holds 1; guns 6 to 9 have price texts but are
// never for sale. Every browse step ends in the owned state (buy hidden,
// select shown, no lock) or the locked state (buy shown, select hidden,
// lock shown) of the rifle it shows.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/text_label.h"
#include "state/game_state.h"

namespace hs {

struct GunOffer {
  std::string_view key;         // ownership key; empty for gun 0
  std::string_view price_text;  // shown while locked
  int32_t price;                // coins taken; 0: not for sale
};

// Guns 0 to 9, by index.
extern const std::array<GunOffer, 10> kGunOffers;

class Guns_Selection_MQ : public Component, public statics::Guns_Selection_MQ {
 public:
  static constexpr double kMessageSeconds = 3.0;
  static constexpr double kBrowseWait = 0.001;

  Ref<Object> GunsPrefebs;
  std::vector<Ref<Object>> Gun_Model;
  std::vector<Ref<Object>> Gun_Specification;
  Ref<Object> GunsBuy;
  Ref<Object> Selectbtn;
  Ref<Object> LockImage;
  Ref<Object> PurchasedText;
  Ref<Object> LowCashText;
  Ref<TextLabel> cash;
  Ref<TextLabel> CashRequired;

  void on_create() override;
  void on_switched_on() override;

  void Guns_Selected();
  void NextModleBtn();
  void PreviousModleBtn();
  void Select_Gun(int Gun);
  void buy_Guns();
  void textoff();
  void GunCheck();
  Sequence NextGun();
  Sequence PreviousGun();

  static void describe(ClassBuilder<Guns_Selection_MQ>& c);

 private:
  void owned_state();
  void locked_state();
  void set_price(std::string_view text);
  void show_gun(int gun, bool shown);
  void show_only_gun(int gun);
  void show_balance();
  // Owned-key value of guns 1 to 9 (0 for others).
  int32_t key_value(int gun);
};

}  // namespace hs
