// The hunt's events: what happened in a hunt, told by the part that owns
// it to whichever parts care, so that no part watches another's fields.
//
//   shot fired      the rifle, when a bullet leaves (or is about to);
//   bullet struck   the bullet's zone scorer, at its first strike on an
//                   animal: the collider, the zone it decided and the point;
//   zone paid       the scorer, when that zone's coins are paid;
//   animal killed   the animal's damage receiver, for a kill that counts;
//   hunt outcome    the hunt screen, when the level is won or lost.
//
// Subscribers are components: a subscription lasts while its component
// lives and goes with it. Events are told at once, in the order subscribed,
// on the main thread. The events sit below every other part of the hunt,
// which is what lets the rifle, the animals, the screen, the set-up and the
// shot report know nothing of each other.
//
// The few questions the rifle and the animals put to the hunt screen (is
// the level decided, how many kills it needs) and the few things they ask
// of it (fail the level, say MISSED) go through `HuntScreenLink`, which the
// screen fills in while it lives; without a screen (a test, a viewer) there
// is no link and each caller skips its line.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/handle.h"
#include "platform/core/service.h"

namespace hs {

class Component;
class Engine;
class Object;

struct ShotFired {
  Object* bullet = nullptr;
  glm::vec3 muzzle{0.0f};
  double game_time = 0.0;
};
struct BulletStruck {
  Object* bullet = nullptr;
  Object* collider = nullptr;  // the zone collider the bullet decided on
  std::string zone;            // its zone tag ("Heart", "Body", ...)
  glm::vec3 point{0.0f};
};
struct ZonePaid {
  Object* bullet = nullptr;
  std::string zone;
  int message_child = 0;  // the hit message's picture of the zone
  std::string score_text;
  int coins = 0;
};
struct AnimalKilled {
  Object* animal = nullptr;
  int suffix = 0;
};
struct HuntOutcome {
  bool won = false;
  std::string reason;  // why a lost hunt was lost; empty for a win
};

// What the parts below the hunt screen may ask of it.
class HuntScreenLink {
 public:
  // Whether the hunt's outcome is decided (won, lost or restarting).
  virtual bool outcome_decided() const = 0;
  // The kills the given level needs.
  virtual int kills_needed(int level) const = 0;
  // Fails the level, saying why when `reason` is given.
  virtual void fail_level(const std::string& reason) = 0;
  // Hides the zoom slider a while after a kill.
  virtual void hide_zoom_slider() = 0;
  // The overlay the player's wounds show on.
  virtual Object* blood_overlay() const = 0;
  // A bullet's flight ended without an animal.
  virtual void show_miss() = 0;

 protected:
  ~HuntScreenLink() = default;
};

class HuntEvents : public Service {
 public:
  // The engine's hunt events, made on first use.
  static HuntEvents& of(Engine& engine);

  template <class E>
  using Handler = std::function<void(const E&)>;

  void on_shot_fired(Component& who, Handler<ShotFired> h) { add(shot_fired_, who, std::move(h)); }
  void on_bullet_struck(Component& who, Handler<BulletStruck> h) { add(bullet_struck_, who, std::move(h)); }
  void on_zone_paid(Component& who, Handler<ZonePaid> h) { add(zone_paid_, who, std::move(h)); }
  void on_animal_killed(Component& who, Handler<AnimalKilled> h) { add(animal_killed_, who, std::move(h)); }
  void on_hunt_outcome(Component& who, Handler<HuntOutcome> h) { add(hunt_outcome_, who, std::move(h)); }

  void publish(const ShotFired& e) { tell(shot_fired_, e); }
  void publish(const BulletStruck& e) { tell(bullet_struck_, e); }
  void publish(const ZonePaid& e) { tell(zone_paid_, e); }
  void publish(const AnimalKilled& e) { tell(animal_killed_, e); }
  void publish(const HuntOutcome& e) { tell(hunt_outcome_, e); }

  // The hunt screen's link, held while `who` lives.
  void set_screen(Component& who, HuntScreenLink& link) {
    screen_owner_ = Ref<Component>(&who);
    screen_ = &link;
  }
  HuntScreenLink* screen() const { return screen_owner_ ? screen_ : nullptr; }

 private:
  template <class E>
  struct Subscription {
    Ref<Component> who;
    Handler<E> handler;
  };
  template <class E>
  using List = std::vector<Subscription<E>>;

  template <class E>
  static void add(List<E>& list, Component& who, Handler<E> h) {
    list.push_back({Ref<Component>(&who), std::move(h)});
  }
  template <class E>
  static void tell(List<E>& list, const E& e) {
    // A handler may subscribe or end a subscriber: tell a copy.
    const List<E> now = list;
    for (const auto& s : now)
      if (s.who) s.handler(e);
    std::erase_if(list, [](const Subscription<E>& s) { return !s.who; });
  }

  List<ShotFired> shot_fired_;
  List<BulletStruck> bullet_struck_;
  List<ZonePaid> zone_paid_;
  List<AnimalKilled> animal_killed_;
  List<HuntOutcome> hunt_outcome_;
  Ref<Component> screen_owner_;
  HuntScreenLink* screen_ = nullptr;
};

}  // namespace hs
