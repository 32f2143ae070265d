// AnimalAI: an animal that lives on the navigation mesh.
//
// It steers the NavAgent on its own object and plays the ClipPlayer there.
// Calm, it wanders between reachable points round its home (or keeps near
// its herd leader) and rests between walks, grazing head down or standing.
// A threat (the object tagged `player_tag` within `sight_range` for a shy
// animal, a shot heard within `hearing_range`, a wound, or an alarmed herd
// mate) raises its head in the "Alert" pose for `alert_time`, then it runs
// away, and its whole herd with it; `calm_after` seconds after the last
// threat it wanders again. A dangerous animal (aggression 3) charges the
// player on sight instead and lands an attack every `attack_rate` seconds
// within `attack_range`; a hunter (aggression 2 or more) does the same to
// objects tagged `prey_tag`.
//
// An attack on an object tagged `player_tag` by an animal of aggression 3
// sends that object the message "ApplyDamage" with `attack_damage`; the kit
// knows nothing of what answers it. An attack on a kit animal lowers its
// health and alarms it.
//
// Feet do not slide: the gait follows the agent's ground speed ("Walk" at a
// walk, "Run" slowed down to a lope, "Run" at a gallop) with the clip speed
// set so the clip covers the ground the animal covers. A clip cycle covers
// `walk_stride` or `run_stride` metres; 0 takes it from the hip height (the
// rest height of the `body` child's first child) for a leg as long as the
// hip is high. Standing it plays "Idle", "Graze" or "Alert"; each attack
// plays "Bite" once where the animal has it; dead, "Death".
//
// The body keeps to the ground: each frame the ground is sampled under the
// front, back and sides of the animal (physics colliders other than its
// own when there is a physics world, else the navigation mesh surface) and
// the `body` child is lifted or lowered onto it and tilted to the slope,
// gently; while no camera sees it (animation's on-screen test) that is
// skipped, and it settles at once when seen again. Destinations stay inside the area bound (`area_min`..`area_max`
// across x and z; none when max is not above min) and on the mesh, so an
// animal never leaves the map or walks where the mesh does not go.
//
// At health 0 it dies: the agent leaves the crowd and it stops for good.
// All of it runs on game time: at time scale 0 the animal holds still.
#pragma once

#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/object.h"
#include "platform/core/transient.h"

namespace hs {

class ClipPlayer;
class Engine;
class NavAgent;

class AnimalAI : public Component {
 public:
  // Aggression 3 is the one that attacks the player.
  static constexpr int kAttacksPlayer = 3;
  static constexpr int kHuntsPrey = 2;

  enum class Mood { kWander, kGraze, kRest, kAlert, kFlee, kChase, kAttack, kDead };

  float starting_health = 100.0f;
  // 0 shy: flees from the player on sight, from shots and alarms.
  // 1 wary: flees from shots and alarms only. 2 hunter: chases prey and
  // comes to look where a shot was fired. 3 dangerous: attacks the player too.
  int aggression = 0;
  float attack_damage = 10.0f;
  float attack_range = 2.0f;  // metres across the ground, centre to centre
  float attack_rate = 1.0f;   // seconds between attacks
  std::string player_tag = "Player";
  std::string prey_tag;  // "" hunts nothing
  float sight_range = 25.0f;
  float hearing_range = 80.0f;
  float flee_distance = 35.0f;  // how far one run away takes it
  float alert_time = 0.8f;
  float calm_after = 8.0f;
  float wander_radius = 15.0f;
  float rest_min = 3.0f;  // seconds resting between walks
  float rest_max = 8.0f;
  float graze_chance = 0.6f;  // of a rest being spent grazing
  float walk_speed = 1.0f;
  float trot_speed = 2.5f;  // catching up with the herd, going to look
  float run_speed = 7.0f;   // fleeing and charging
  Ref<AnimalAI> herd_leader;
  float herd_spacing = 5.0f;
  glm::vec3 area_min{0.0f};
  glm::vec3 area_max{0.0f};
  float walk_stride = 0.0f;
  float run_stride = 0.0f;
  std::string body = "Root";
  float body_length = 1.6f;  // between the ground samples front and back
  float body_width = 0.6f;   // between the ground samples left and right
  float tilt_rate = 4.0f;    // per second: 1 - e^(-rate·dt) of the way to the slope each frame

  static void describe(ClassBuilder<AnimalAI>& c);

  // Health, for a health bar or a hit: lowering it to 0 kills the animal.
  float current_health() const;
  void set_current_health(float health);
  void lower_health(float amount);
  bool dead() const { return life_->mood == Mood::kDead; }
  Mood mood() const { return life_->mood; }
  static const char* mood_name(Mood m);
  // Whom it is chasing or attacking (empty otherwise).
  Object* target() const { return life_->target.get(); }

  // A shot fired at `at`: every kit animal of the live scenes within its
  // hearing range reacts. Returns how many heard it.
  static int hear_shot(Engine& engine, const glm::vec3& at);
  // This animal hears a shot at `at` (ignored beyond its hearing range).
  bool hear_shot_at(const glm::vec3& at);
  // Frightens this animal and its herd away from `threat`.
  void alarm(const glm::vec3& threat);

  // The ground speed at which a clip's cycle covers its stride.
  float walk_clip_ground_speed() const { return life_->walk_pace; }
  float run_clip_ground_speed() const { return life_->run_pace; }
  // Below it the animal walks, above it runs (with some hysteresis).
  float gait_switch_speed() const;
  const std::string& playing_clip() const { return life_->clip; }

  void on_start() override;
  void on_frame() override;

 private:
  struct Life {
    bool begun = false;
    float health = 0.0f;
    Mood mood = Mood::kRest;
    double mood_until = 0.0;
    glm::vec3 home{0.0f};
    glm::vec3 threat{0.0f};
    double last_threat = -1e9;
    Ref<Object> target;
    double next_attack = 0.0;
    double next_retarget = 0.0;
    double next_look = 0.0;
    std::string clip;
    bool running = false;
    float walk_pace = 1.0f;
    float run_pace = 4.0f;
    float lift = 0.0f;
    glm::quat tilt{1.0f, 0.0f, 0.0f, 0.0f};
    bool ground_stale = false;  // off screen since the body last followed the ground
  };

  void begin();
  void clamp_settings();
  void op_lower_health(float amount) { lower_health(amount); }
  void op_hear_shot(Object* shooter);
  void startle(const glm::vec3& threat, bool hurt);
  void die();

  void think_calm(NavAgent& agent, double now);
  void think_flee(NavAgent& agent, double now);
  void think_chase(NavAgent& agent, double now);
  void think_attack(NavAgent& agent, double now, float dt);
  void land_attack(Object& target);
  // The nearest object tagged `tag` within `range`, or nullptr.
  Object* nearest_tagged(const std::string& tag, float range) const;

  void set_mood(Mood m, double until = 0.0);
  void go_resting(NavAgent& agent, double now);
  bool go_wandering(NavAgent& agent);
  void go_fleeing(NavAgent& agent);
  void face(const glm::vec3& at, float dt);
  bool inside_area(const glm::vec3& p) const;
  glm::vec3 into_area(const glm::vec3& p) const;
  bool has_area() const { return area_max.x > area_min.x && area_max.z > area_min.z; }
  AnimalAI* leader() const;

  void animate(NavAgent& agent);
  void keep_on_ground(float dt);
  bool ground_at(const glm::vec3& p, float& height) const;

  Transient<Life> life_;
};

}  // namespace hs
