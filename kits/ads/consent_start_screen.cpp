/*
 * Runs the start sequence as a chain of delayed calls: on_start, show_game_image, finish_images,
 * then the consent panel or the next scene. The calls are made by name, so each step must stay
 * registered as an operation in describe(). Agreeing, running out of time and having nothing to
 * ask all end in loading next_scene.
 */
#include "kits/ads/consent_start_screen.h"

#include <utility>

#include "platform/core/engine.h"
#include "platform/store/progress_store.h"

namespace hs {

namespace {
// One slot shared by all screens, built on first use; until it is set, store() gives nullptr.
ConsentStartScreen::StoreAccess& store_access() {
  static ConsentStartScreen::StoreAccess access;
  return access;
}
void set_shown(const Ref<Object>& o, bool shown) {
  if (Object* x = o.get()) x->set_shown(shown);
}
}  // namespace

void ConsentStartScreen::set_store_access(StoreAccess access) { store_access() = std::move(access); }

ProgressStore* ConsentStartScreen::store() { return store_access() ? store_access()(engine()) : nullptr; }

void ConsentStartScreen::on_start() {
  set_shown(game_image, false);
  set_shown(consent_panel, false);
  // Counted before the test, so the first visit sees 1 and goes on.
  if (++visits > 1) {
    engine().load_scene(return_scene);
    return;
  }
  set_shown(company_image, true);
  call_later("show_game_image", image_seconds);
}

void ConsentStartScreen::show_game_image() {
  set_shown(company_image, false);
  if (!game_image) {
    finish_images();
    return;
  }
  set_shown(game_image, true);
  call_later("finish_images", image_seconds);
}

void ConsentStartScreen::finish_images() {
  ProgressStore* s = store();
  if (s && s->read_int(kConsentKey) == 1) {
    engine().load_scene(next_scene);
    return;
  }
  set_shown(game_image, false);
  set_shown(consent_panel, true);
  // Without a panel to answer, asking would strand the player.
  if (!consent_panel) engine().load_scene(next_scene);
  else if (consent_seconds > 0.0f) call_later("go_on_unanswered", consent_seconds);
}

void ConsentStartScreen::go_on_unanswered() {
  set_shown(consent_panel, false);
  engine().load_scene(next_scene);
}

void ConsentStartScreen::Agree() {
  if (ProgressStore* s = store()) {
    s->write_int(kConsentKey, 1);
    s->flush();
  }
  // Drops the pending timeout, which would otherwise load the next scene a second time.
  cancel_call("go_on_unanswered");
  set_shown(consent_panel, false);
  engine().load_scene(next_scene);
}

void register_ads_classes(ClassRegistry& registry, ConsentStartScreen::StoreAccess access) {
  ConsentStartScreen::set_store_access(std::move(access));
  register_class<ConsentStartScreen>(registry);
}

}  // namespace hs
