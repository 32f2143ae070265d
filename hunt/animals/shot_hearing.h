// ShotHearing: the animals hear the rifle. Each new bullet of the live
// rifle is a shot fired where the bullet started; its sound spreads at the
// speed of sound (on game time), and each kit animal reacts when it
// arrives, if the animal is within its hearing range of the shot (the shy
// flee with their herd, the hunters come to look). The bullet outruns the
// sound, so the animal it strikes has not yet heard it. One per hunt scene.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"

namespace hs {

class AnimalAI;
class Object;

class ShotHearing : public Component {
 public:
  static constexpr float kSpeedOfSound = 343.0f;  // metres per second
  static constexpr float kFarthest = 400.0f;      // beyond every hearing range

  static void describe(ClassBuilder<ShotHearing>&) {}
  // Shots fired so far, and how many animals have heard the last one.
  int shots() const { return shots_; }
  int heard() const { return heard_; }
  void on_start() override;
  void on_frame() override;

 private:
  struct Sound {
    glm::vec3 at{0.0f};
    double fired = 0.0;
    std::vector<Ref<AnimalAI>> reached;
  };
  void spread(Sound& s, double now);

  std::vector<Sound> sounds_;
  int shots_ = 0;
  int heard_ = 0;
};

}  // namespace hs
