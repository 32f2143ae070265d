// Advert panels: each asks the ads kit for an advert every time its panel
// is switched on (the game relies on no result).
//
// onenableLSelection (level selection) and onenableexit (exit confirmation)
// ask only when isInterstitial is set; onenablefailsuccess (level complete
// and level failed) asks for the level-outcome advert when it is set and
// for the pause advert when it is not.
#pragma once

#include "platform/core/class_registry.h"
#include "platform/core/component.h"

namespace hs {

class onenableLSelection : public Component {
 public:
  bool isInterstitial = false;
  void on_switched_on() override;
  static void describe(ClassBuilder<onenableLSelection>& c) {
    c.field("isInterstitial", &onenableLSelection::isInterstitial);
  }
};

class onenableexit : public Component {
 public:
  bool isInterstitial = false;
  void on_switched_on() override;
  static void describe(ClassBuilder<onenableexit>& c) { c.field("isInterstitial", &onenableexit::isInterstitial); }
};

class onenablefailsuccess : public Component {
 public:
  bool isInterstitial = false;
  void on_switched_on() override;
  static void describe(ClassBuilder<onenablefailsuccess>& c) {
    c.field("isInterstitial", &onenablefailsuccess::isInterstitial);
  }
};

}  // namespace hs
