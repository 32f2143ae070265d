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

  static void describe(ClassBuilder<camRAy>& c);

  void FirstDetected(KitBullet& bullet, HitReceiver& target, const glm::vec3& point) override {
    ActionPreset::FirstDetected(bullet, target, point);
  }

  Ref<WidgetImage> simpleAim;
  Ref<TextLabel> showDistance;
  Ref<TextLabel> BodyDetectiontext;

  void on_frame() override;

 private:
  void set_aim_animation(bool on);
};

}  // namespace hs
