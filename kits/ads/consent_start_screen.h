// ConsentStartScreen: the ads kit's start screen. It shows the company
// image, then the game image, then (only until the player has agreed once)
// the privacy consent; after that it loads `next_scene`. Entered a second
// time in one process it loads `return_scene` at once.
//
// The consent lives in the progress store under "GDPRConsentAd" (1 once
// agreed). The kit knows no game code, so the game hands it the way to its
// store when it registers the kit's classes; without a store the consent is
// asked on every launch and nothing is kept.
//
// Authored fields: company_image, game_image, consent_panel (objects),
// image_seconds (each image's time, game seconds; a missing game image
// takes none), consent_seconds (how long the question waits before the
// game goes on without an answer, which asks it again at the next launch;
// 0 waits for the answer), next_scene,
// return_scene (build indices). Operations: Agree (the consent's button),
// show_game_image, finish_images (its own delayed calls).
#pragma once

#include <functional>
#include <string_view>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace hs {

class ProgressStore;

class ConsentStartScreen : public Component {
 public:
  // Scenes name it as the start screen it replaced.
  static constexpr const char* kClassName = "StartScreen";
  static constexpr std::string_view kConsentKey = "GDPRConsentAd";
  // The store the consent is kept in, or nullptr when there is none.
  using StoreAccess = std::function<ProgressStore*(Engine&)>;
  static void set_store_access(StoreAccess access);

  Ref<Object> company_image;
  Ref<Object> game_image;
  Ref<Object> consent_panel;
  float image_seconds = 1.5f;
  float consent_seconds = 0.0f;
  int next_scene = 2;
  int return_scene = 1;

  void on_start() override;
  void show_game_image();
  void finish_images();
  void Agree();
  // The question timed out: on to the next scene, nothing stored.
  void go_on_unanswered();

  static void describe(ClassBuilder<ConsentStartScreen>& c) {
    c.field("company_image", &ConsentStartScreen::company_image);
    c.field("game_image", &ConsentStartScreen::game_image);
    c.field("consent_panel", &ConsentStartScreen::consent_panel);
    c.field("image_seconds", &ConsentStartScreen::image_seconds);
    c.field("consent_seconds", &ConsentStartScreen::consent_seconds);
    c.field("next_scene", &ConsentStartScreen::next_scene);
    c.field("return_scene", &ConsentStartScreen::return_scene);
    c.operation("show_game_image", &ConsentStartScreen::show_game_image);
    c.operation("finish_images", &ConsentStartScreen::finish_images);
    c.operation("Agree", &ConsentStartScreen::Agree);
    c.operation("go_on_unanswered", &ConsentStartScreen::go_on_unanswered);
  }

  // Visits of the start screen in this process (tests reset it).
  static inline int visits = 0;

 private:
  ProgressStore* store();
};

// Registers the kit's component classes.
void register_ads_classes(ClassRegistry& registry, ConsentStartScreen::StoreAccess access);

}  // namespace hs
