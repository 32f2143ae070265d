// camRAy: the aim reader, with the view camera. Each frame it casts along
// the aim line: on an animal's zone collider the aim mark turns green, the
// zone word and the distance show, and the follow flag is set; on anything
// else the mark turns red and the texts hide; on open sky nothing changes.
#pragma once

#include <cstdint>

#include "kits/action_camera/action_preset.h"
#include "state/game_state.h"

namespace hs {

class TextLabel;
class WidgetImage;

class camRAy : public ActionPreset {
 public:
  static constexpr int32_t ignoreWalkThru = -738197525;  // every layer but 2, 4, 26, 27, 29
  static constexpr float kReach = 2000.0f;
  static constexpr glm::vec4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};
  static constexpr glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
  // The colour-blind-safe pair ("AimMarkColours" 1).
  static constexpr glm::vec4 kCyan{0.0f, 0.9f, 1.0f, 1.0f};
  static constexpr glm::vec4 kYellow{1.0f, 0.85f, 0.0f, 1.0f};
  // The aim mark's colour on an animal and off one, as the player chose.
  static glm::vec4 on_animal_colour(Engine& engine);
  static glm::vec4 off_animal_colour(Engine& engine);
  // Whether the aim reader last saw an animal under the crosshair.
  bool on_animal() const { return on_animal_; }

  static void describe(ClassBuilder<camRAy>& c);

  void FirstDetected(KitBullet& bullet, HitReceiver& target, const glm::vec3& point) override {
    ActionPreset::FirstDetected(bullet, target, point);
  }

  Ref<WidgetImage> simpleAim;
  Ref<TextLabel> showDistance;
  Ref<TextLabel> BodyDetectiontext;

  // The player's choice of colours is read once, as the hunt starts: the
  // settings that change it are the menu's.
  void on_start() override {
    ActionPreset::on_start();
    colour_blind_ = chose_colour_blind_pair(engine());
  }
  void on_after_frame() override;

 private:
  void set_aim_animation(bool on);
  // Off an animal: the mark in its off colour, the words hidden.
  void clear_reading();
  static bool chose_colour_blind_pair(Engine& engine);
  bool on_animal_ = false;
  bool colour_blind_ = false;
};

}  // namespace hs
