// The small components around the animal-AI kit.
//
// ChangeAi: on a calm animal with an aggressive twin. Once the player
// (tagged "Player") is strictly closer than `max_followdistance`, a copy
// of `AggrasiveModel` takes the animal's place and pose, and the calm
// animal goes, its damage receiver's hit points carried over to the twin's.
// Without a twin set it stays as it is.
//
// CheckAIWorking: removes its object once it no longer carries the kit's
// animal component.
#pragma once

#include "platform/core/class_registry.h"
#include "platform/core/component.h"

namespace hs {

class AnimalAI;
class NavAgent;
class Object;

class ChangeAi : public Component {
 public:
  static void describe(ClassBuilder<ChangeAi>& c);

  Ref<Object> AggrasiveModel;
  float max_followdistance = 25.0f;
  Ref<Object> Target;
  Ref<AnimalAI> animalAI;
  Ref<NavAgent> navAgent;
  float distance = 0.0f;

  void on_start() override;
  void on_frame() override;
};

class CheckAIWorking : public Component {
 public:
  static void describe(ClassBuilder<CheckAIWorking>&) {}
  void on_frame() override;
};

}  // namespace hs
