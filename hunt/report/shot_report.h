// ShotReport: after each kill, the shot as a picture and its figures.
//
// It watches the hunt from its after-frame step: a new bullet on the rifle
// is a shot fired, a rise of the kill counter a kill. At a kill it records
// the animal that dropped, the bullet that struck it (its strike point and
// flight, taken into the animal's frame), the zone the line pays, the
// distance, the game seconds from the trigger to the drop, the shots fired
// and the coins earned since the previous kill (or the hunt's start), and
// draws the picture once (see shot_picture.h).
//
// The panel shows while the hunt screen tells the success story and with
// its success panel; from the pause panel, its "SHOT REPORT" button opens
// it (shown only once there is a kill to report) and CLOSE or resuming
// hides it again.
//
// Authored fields: Panel (the report's panel), OpenButton (the pause
// panel's button), CloseButton, Picture (the image the picture goes to),
// Title, Animal, Distance, TimeToDrop, Shots, Coins (texts).
// Operations: Open, Close.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "hunt/report/shot_picture.h"
#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace hs {

class DamageManager;
class TextLabel;
class WidgetImage;

// One kill as the report tells it.
struct KillRecord {
  std::string animal;             // the animal's name as a player reads it
  const ZoneRow* zone = nullptr;  // the zone the line pays; null without a line
  float distance = 0.0f;          // metres from the muzzle to the strike
  double seconds_to_drop = 0.0;   // game seconds from the trigger to the kill
  int shots = 0;
  int coins = 0;
  std::optional<ShotEntry> entry;  // in the animal's frame
  ShotGeometry geometry;
};

// The animal's side-view geometry now (its meshes as posed, its living
// zone colliders), with the line through `strike` along `flight` (world).
ShotGeometry shot_geometry(const Object& animal, const glm::vec3& strike, const glm::vec3& flight);
ShotGeometry shot_geometry(const Object& animal);

// "Red Deer 3" or "Bear(Clone)" reads as "RED DEER" or "BEAR".
std::string animal_title(const std::string& object_name);

class ShotReport : public Component {
 public:
  static constexpr int kPictureWidth = 640;
  static constexpr int kPictureHeight = 480;

  static void describe(ClassBuilder<ShotReport>& c);

  Ref<Object> Panel, OpenButton, CloseButton;
  Ref<WidgetImage> Picture;
  Ref<TextLabel> Title, Animal, Distance, TimeToDrop, Shots, Coins;

  void Open();
  void Close();

  // The last kill of this hunt, when there is one.
  const std::optional<KillRecord>& last_kill() const { return last_; }

  void on_start() override;
  void on_after_frame() override;

 private:
  void record_kill();
  void fill_panel();
  void update_shown();

  std::optional<KillRecord> last_;
  bool opened_ = false;
  int kills_pending_ = 0;  // kills told since the last frame
  int shots_since_kill_ = 0;
  int coins_at_kill_ = 0;
  // Shots fired since the last kill: the bullet and the game time of its trigger.
  struct Fired {
    Ref<Object> bullet;
    double at = 0.0;
  };
  std::vector<Fired> fired_;
  std::vector<Ref<DamageManager>> reported_;
};

}  // namespace hs
