/*
 * Runs an animal as a set of moods. Each frame on_frame lets the current mood think, which may
 * steer the NavAgent or switch mood, then picks a clip from the agent's speed and fits the body to
 * the ground. Shots, wounds and the sight of a player come in through startle, which sends hunters
 * to look and makes others alert and then flee. Moods, timers, threat and target live together in
 * the Life record, which begin fills on first use. Death is final: every path in checks for it
 * first.
 */
#include "kits/animal_ai/animal_ai.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/clip_player.h"
#include "platform/animation/on_screen_test.h"
#include "platform/core/engine.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics_world.h"

namespace hs {
namespace {

constexpr float kStandingSpeed = 0.2f;  // below it the animal counts as standing
constexpr float kFaceRate = 6.0f;       // per second, turning on the spot
// Seconds between new paths during a chase; a cornered animal waits four times as long, 1 s,
// before it tries to run again.
constexpr float kRetargetSeconds = 0.25f;
constexpr float kLookSeconds = 0.2f;  // between looks for the player or prey
// Goals are kept this far inside the area's edge, so an animal that reaches one counts as inside.
constexpr float kAreaMargin = 1.0f;
constexpr float kMaxLift = 0.5f;  // the body never moves further from the agent
constexpr float kLiftRate = 30.0f;  // per second; the body follows the ground closely, the tilt gently
constexpr float kMaxTilt = glm::radians(35.0f);
// A leg as long as the hip is high swinging 20 degrees either way covers
// 2·sin(20°) hip heights per walk cycle; a gallop swinging 38 degrees with
// a flight phase as long as the stance about twice 2·sin(38°).
constexpr float kWalkStridePerHip = 0.684f;
constexpr float kRunStridePerHip = 2.462f;
// Playback limits for the gait clips: outside them the feet may slide a little, but the legs
// neither freeze nor blur.
constexpr float kMinClipSpeed = 0.2f;
constexpr float kMaxClipSpeed = 4.0f;

float flat_distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// The part of a gap to close in a step of dt, independent of frame rate. At rate 6 and dt 1/60 it
// is 1 - e^-0.1, about 0.095; a rate of 0 or less closes the whole gap at once.
float share(float rate, float dt) { return rate > 0.0f ? 1.0f - std::exp(-rate * dt) : 1.0f; }

// The pending test matters: an agent just given a destination may have no path yet, and would
// otherwise count as having arrived. An agent that was never sent anywhere also counts.
bool arrived(const NavAgent& a) { return !a.has_path() && !a.path_pending(); }

}  // namespace

void AnimalAI::describe(ClassBuilder<AnimalAI>& c) {
  c.field("starting_health", &AnimalAI::starting_health);
  c.field("aggression", &AnimalAI::aggression);
  c.field("attack_damage", &AnimalAI::attack_damage);
  c.field("attack_range", &AnimalAI::attack_range);
  c.field("attack_rate", &AnimalAI::attack_rate);
  c.field("player_tag", &AnimalAI::player_tag);
  c.field("prey_tag", &AnimalAI::prey_tag);
  c.field("sight_range", &AnimalAI::sight_range);
  c.field("hearing_range", &AnimalAI::hearing_range);
  c.field("flee_distance", &AnimalAI::flee_distance);
  c.field("alert_time", &AnimalAI::alert_time);
  c.field("calm_after", &AnimalAI::calm_after);
  c.field("wander_radius", &AnimalAI::wander_radius);
  c.field("rest_min", &AnimalAI::rest_min);
  c.field("rest_max", &AnimalAI::rest_max);
  c.field("graze_chance", &AnimalAI::graze_chance);
  c.field("walk_speed", &AnimalAI::walk_speed);
  c.field("trot_speed", &AnimalAI::trot_speed);
  c.field("run_speed", &AnimalAI::run_speed);
  c.field("herd_leader", &AnimalAI::herd_leader);
  c.field("herd_spacing", &AnimalAI::herd_spacing);
  c.field("area_min", &AnimalAI::area_min);
  c.field("area_max", &AnimalAI::area_max);
  c.field("walk_stride", &AnimalAI::walk_stride);
  c.field("run_stride", &AnimalAI::run_stride);
  c.field("body", &AnimalAI::body);
  c.field("body_length", &AnimalAI::body_length);
  c.field("body_width", &AnimalAI::body_width);
  c.field("tilt_rate", &AnimalAI::tilt_rate);
  c.operation("lower_health", &AnimalAI::op_lower_health);
  c.operation("hear_shot", &AnimalAI::op_hear_shot);
  c.validate(&AnimalAI::clamp_settings);
}

// The order matters for the rests: rest_min is made non-negative first, then rest_max is raised to
// it, so 8 and 5 become 8 and 8 and the random range never runs backwards.
void AnimalAI::clamp_settings() {
  aggression = std::clamp(aggression, 0, kAttacksPlayer);
  starting_health = std::max(starting_health, 0.0f);
  attack_rate = std::max(attack_rate, 0.0f);
  rest_min = std::max(rest_min, 0.0f);
  rest_max = std::max(rest_max, rest_min);
  graze_chance = std::clamp(graze_chance, 0.0f, 1.0f);
}

const char* AnimalAI::mood_name(Mood m) {
  switch (m) {
    case Mood::kWander: return "wander";
    case Mood::kGraze: return "graze";
    case Mood::kRest: return "rest";
    case Mood::kAlert: return "alert";
    case Mood::kFlee: return "flee";
    case Mood::kChase: return "chase";
    case Mood::kAttack: return "attack";
    case Mood::kDead: return "dead";
  }
  return "?";
}

// Until begin has run, the record holds no health yet, so the authored value stands in for it.
float AnimalAI::current_health() const { return life_->begun ? life_->health : starting_health; }

// Calls begin first, so that a value set before on_start is not overwritten later by
// starting_health. The dead are not revived by a positive value.
void AnimalAI::set_current_health(float health) {
  begin();
  if (dead()) return;
  life_->health = health;
  if (health <= 0.0f) die();
}

// The negated comparison also turns away NaN, along with zero and negative amounts. A wound that
// kills returns before startle, since a dead animal has nothing to flee.
void AnimalAI::lower_health(float amount) {
  begin();
  if (dead() || !(amount > 0.0f)) return;
  set_current_health(life_->health - amount);
  if (dead()) return;
  // A wound frightens it away from the hunter, or from where it stands.
  const Object* p = engine().find_with_tag(player_tag);
  // With no player found, the threat is put one unit behind the animal, so that fleeing from it
  // means running straight ahead.
  startle(p ? p->transform().position() : transform().position() - transform().forward(), true);
}

// One-time set-up, called from each entry that may come before on_start, such as a shot heard or a
// wound. The position at that moment becomes home, the centre of later wandering. Paces are ground
// speeds at which a clip played at speed 1 keeps the feet from sliding: stride length over cycle
// time.
void AnimalAI::begin() {
  Life& l = *life_;
  if (l.begun) return;
  l.begun = true;
  l.health = starting_health;
  l.home = transform().position();
  // The height of the body's first child stands for the hip height; it is held to at least 0.1 so
  // that the paces, later used as divisors, stay above zero.
  float hip = 1.0f;
  if (const Object* b = object().find_path(body); b && b->child_count() > 0)
    hip = std::max(b->child(size_t{0})->transform().local_position().y, 0.1f);
  float walk_cycle = 1.0f, run_cycle = 0.5f;
  if (const ClipPlayer* clips = object().get<ClipPlayer>()) {
    if (const MotionClip* w = clips->clip("Walk"); w && w->length > 0.0f) walk_cycle = w->length;
    if (const MotionClip* r = clips->clip("Run"); r && r->length > 0.0f) run_cycle = r->length;
  }
  // An authored stride wins over the estimate. With hip 1, a walk cycle of 1 s and a run cycle of
  // 0.5 s, the paces come to 0.684 and 4.924.
  l.walk_pace = (walk_stride > 0.0f ? walk_stride : kWalkStridePerHip * hip) / walk_cycle;
  l.run_pace = (run_stride > 0.0f ? run_stride : kRunStridePerHip * hip) / run_cycle;
  if (starting_health <= 0.0f) die();
}

void AnimalAI::on_start() {
  begin();
  if (dead()) return;
  // Start with a short rest so a herd does not set off in step.
  Random& r = engine().random();
  const bool graze = r.value() < graze_chance;
  set_mood(graze ? Mood::kGraze : Mood::kRest, engine().clock().game_time() + r.range(0.0f, rest_min));
}

// The geometric mean is where the walk clip would have to speed up by the same factor as the run
// clip slows down. For paces 0.684 and 4.924 it is about 1.84, a factor of about 2.7 either way.
float AnimalAI::gait_switch_speed() const { return std::sqrt(life_->walk_pace * life_->run_pace); }

// A dead or hidden leader, or the animal itself, counts as none, so followers fall back to
// wandering around their own home.
AnimalAI* AnimalAI::leader() const {
  AnimalAI* l = herd_leader.get();
  return l && l != this && !l->dead() && l->object().shown() ? l : nullptr;
}

// Counts only the animals within their own hearing range; herd mates alarmed by one of them are
// not added unless they heard it too.
int AnimalAI::hear_shot(Engine& engine, const glm::vec3& at) {
  int heard = 0;
  for (AnimalAI* a : engine.find_all<AnimalAI>())
    if (a->active() && a->hear_shot_at(at)) ++heard;
  return heard;
}

// A hunter reacts alone, while any other animal passes the fright on to its herd.
bool AnimalAI::hear_shot_at(const glm::vec3& at) {
  begin();
  if (dead() || glm::distance(transform().position(), at) > hearing_range) return false;
  if (aggression >= kHuntsPrey) {
    startle(at, false);
  } else {
    alarm(at);
  }
  return true;
}

void AnimalAI::op_hear_shot(Object* shooter) {
  if (shooter) hear_shot_at(shooter->transform().position());
}

// Mates are startled, not alarmed, so the fright spreads one step and cannot bounce back and forth
// between herd members.
void AnimalAI::alarm(const glm::vec3& threat) {
  startle(threat, false);
  // The herd: its leader and every animal following the same leader.
  AnimalAI* head = leader() ? leader() : this;
  for (AnimalAI* mate : engine().find_all<AnimalAI>()) {
    if (mate == this || !mate->active()) continue;
    if (mate == head || mate->herd_leader.get() == head) mate->startle(threat, false);
  }
}

// Sets the reaction but leaves the running to on_frame: an animal that was calm stands alert
// first, and a wound only makes that wait end at once. One already alert takes the new threat but
// keeps its deadline, so repeated shots cannot hold it in place.
void AnimalAI::startle(const glm::vec3& threat, bool hurt) {
  begin();
  Life& l = *life_;
  if (l.mood == Mood::kDead) return;
  const double now = engine().clock().game_time();
  if (aggression >= kHuntsPrey) {
    // Hunters do not run: they come to look, and charge what they then see.
    if (l.mood == Mood::kChase || l.mood == Mood::kAttack) return;
    if (NavAgent* a = object().get<NavAgent>()) {
      a->speed = trot_speed;
      a->resume();
      a->set_destination(into_area(threat));
    }
    // Wander is a mood that keeps looking around, so on the way to the noise think_calm can pick
    // up a target and start the chase.
    set_mood(Mood::kWander);
    return;
  }
  l.threat = threat;
  l.last_threat = now;
  if (l.mood == Mood::kFlee) {
    if (NavAgent* a = object().get<NavAgent>()) go_fleeing(*a);  // away from the new threat
  } else if (l.mood != Mood::kAlert) {
    set_mood(Mood::kAlert, now + (hurt ? 0.0 : alert_time));
    if (NavAgent* a = object().get<NavAgent>()) a->stop();
  }
}

// The mood is what makes this final, since on_frame returns early on it and animate can no longer
// replace the death clip.
void AnimalAI::die() {
  Life& l = *life_;
  l.health = std::min(l.health, 0.0f);
  l.mood = Mood::kDead;
  l.target.reset();
  if (NavAgent* a = object().get<NavAgent>()) {
    a->stop();
    a->set_enabled(false);  // leaves the crowd: nothing steers round a body
  }
  if (ClipPlayer* clips = object().get<ClipPlayer>(); clips && clips->has_clip("Death")) {
    clips->cross_fade("Death", 0.2f);
    clips->set_clip_speed("Death", 1.0f);
    l.clip = "Death";
  }
}

void AnimalAI::set_mood(Mood m, double until) {
  life_->mood = m;
  life_->mood_until = until;
}

// Nothing moves while game time stands still. Thinking comes before animate and keep_on_ground, so
// clip and tilt follow the mood and facing chosen in this same frame.
void AnimalAI::on_frame() {
  begin();
  Life& l = *life_;
  if (l.mood == Mood::kDead) return;
  const float dt = static_cast<float>(engine().clock().game_delta());
  if (!(dt > 0.0f)) return;
  NavAgent* agent = object().get<NavAgent>();
  if (!agent) {
    engine().report_once("AnimalAI no agent " + object().path(),
                         "object '" + object().path() + "': AnimalAI needs a NavAgent on its object");
    return;
  }
  const double now = engine().clock().game_time();
  switch (l.mood) {
    case Mood::kWander:
    case Mood::kGraze:
    case Mood::kRest: think_calm(*agent, now); break;
    case Mood::kAlert:
      face(l.threat, dt);
      if (now >= l.mood_until) {
        set_mood(Mood::kFlee);
        go_fleeing(*agent);
      }
      break;
    case Mood::kFlee: think_flee(*agent, now); break;
    case Mood::kChase: think_chase(*agent, now); break;
    case Mood::kAttack: think_attack(*agent, now, dt); break;
    case Mood::kDead: break;
  }
  animate(*agent);
  // Off screen the body need not follow the ground's slope: it settles on
  // it at once when a camera sees it again.
  const OnScreenTest* seen = engine().service<OnScreenTest>();
  if (!seen || seen->on_screen(object())) {
    // A step of 1000 s makes share come out at practically 1 for ordinary rates, so lift and tilt
    // jump to the ground instead of easing in view of the camera.
    keep_on_ground(life_->ground_stale ? 1e3f : dt);
    life_->ground_stale = false;
  } else {
    life_->ground_stale = true;
  }
}

// The limit starts at range and shrinks with each find, so something exactly at range still
// counts. The animal itself is skipped because its own tag may be the one searched for, and dead
// animals because they are no longer prey.
Object* AnimalAI::nearest_tagged(const std::string& tag, float range) const {
  if (tag.empty()) return nullptr;
  const glm::vec3 here = transform().position();
  Object* best = nullptr;
  float best_d = range;
  for (Object* o : engine().find_all_with_tag(tag)) {
    if (o == &object()) continue;
    if (const AnimalAI* other = o->get<AnimalAI>(); other && other->dead()) continue;
    const float d = glm::distance(here, o->transform().position());
    if (d <= best_d) {
      best = o;
      best_d = d;
    }
  }
  return best;
}

// Shared by wander, graze and rest. The checks go by urgency: a target or a fright, then being
// outside the area, then being far from the leader, and only then the swing between walking and
// resting.
void AnimalAI::think_calm(NavAgent& agent, double now) {
  Life& l = *life_;
  if (now >= l.next_look) {
    l.next_look = now + kLookSeconds;
    Object* seen = nullptr;
    if (aggression >= kAttacksPlayer) seen = nearest_tagged(player_tag, sight_range);
    if (!seen && aggression >= kHuntsPrey) seen = nearest_tagged(prey_tag, sight_range);
    if (seen) {
      l.target = seen->ref();
      // Clears the timer, which herding and fleeing also use, so think_chase sets a path on its
      // first frame.
      l.next_retarget = 0.0;
      set_mood(Mood::kChase);
      return;
    }
    // Only aggression 0 takes fright at the mere sight of the player.
    if (aggression == 0) {
      if (const Object* p = nearest_tagged(player_tag, sight_range)) {
        alarm(p->transform().position());
        return;
      }
    }
  }
  const glm::vec3 here = transform().position();
  // Strayed outside the bound (spawned there, pushed by the crowd): back in.
  if (has_area() && !inside_area(here) && (l.mood != Mood::kWander || arrived(agent))) {
    agent.speed = walk_speed;
    agent.resume();
    agent.set_destination(into_area(here));
    set_mood(Mood::kWander);
    return;
  }
  AnimalAI* head = leader();
  // Catching up starts beyond twice the spacing, 10 when herd_spacing is 5, but aims within one
  // spacing, so a follower does not flip in and out of it. The goal is renewed at most once a
  // second while it walks, as the leader may move.
  if (head && flat_distance(here, head->transform().position()) > 2.0f * herd_spacing &&
      (l.mood != Mood::kWander || arrived(agent) || now >= l.next_retarget)) {
    l.next_retarget = now + 1.0;
    agent.speed = trot_speed;
    agent.resume();
    if (auto p = engine().service<Navigation>()
                     ? engine().service<Navigation>()->random_point_near(head->transform().position(), herd_spacing)
                     : std::nullopt)
      agent.set_destination(into_area(*p));
    set_mood(Mood::kWander);
    return;
  }
  if (l.mood == Mood::kWander) {
    if (arrived(agent)) go_resting(agent, now);
  } else if (now >= l.mood_until) {
    // When no spot can be found it rests again, which puts off the next search instead of
    // repeating it each frame.
    if (!go_wandering(agent)) go_resting(agent, now);
  }
}

void AnimalAI::go_resting(NavAgent& agent, double now) {
  agent.stop();
  Random& r = engine().random();
  const bool graze = r.value() < graze_chance;
  set_mood(graze ? Mood::kGraze : Mood::kRest, now + r.range(rest_min, std::max(rest_max, rest_min)));
}

// Draws up to six points around the leader, or around home without one, and drops those outside
// the area or under 1 away. False means no walk was begun, and the caller must choose another
// mood.
bool AnimalAI::go_wandering(NavAgent& agent) {
  Navigation* nav = engine().service<Navigation>();
  if (!nav) return false;
  const AnimalAI* head = leader();
  const glm::vec3 centre = head ? head->transform().position() : life_->home;
  const float radius = head ? herd_spacing : wander_radius;
  for (int attempt = 0; attempt < 6; ++attempt) {
    auto p = nav->random_point_near(centre, radius);
    if (!p || (has_area() && !inside_area(*p))) continue;
    if (flat_distance(*p, transform().position()) < 1.0f) continue;
    agent.speed = walk_speed;
    agent.resume();
    if (!agent.set_destination(*p)) return false;
    set_mood(Mood::kWander);
    return true;
  }
  return false;
}

void AnimalAI::go_fleeing(NavAgent& agent) {
  const glm::vec3 here = transform().position();
  glm::vec2 away(here.x - life_->threat.x, here.z - life_->threat.z);
  // With the threat right on top of it there is no direction to normalize, so it turns and runs
  // the way its back faces.
  if (glm::length(away) < 1e-3f) {
    const glm::vec3 f = -transform().forward();
    away = glm::vec2(f.x, f.z);
  }
  away = glm::normalize(away);
  Navigation* nav = engine().service<Navigation>();
  // The way that gets farthest from the threat, trying straight away first
  // and then ever wider to either side (walls, water, the bound).
  glm::vec3 best = here;
  float best_score = -1.0f;
  for (float degrees : {0.0f, 30.0f, -30.0f, 60.0f, -60.0f, 90.0f, -90.0f, 135.0f, -135.0f}) {
    const float a = glm::radians(degrees);
    const glm::vec2 d(away.x * std::cos(a) - away.y * std::sin(a), away.x * std::sin(a) + away.y * std::cos(a));
    glm::vec3 goal = into_area(here + glm::vec3(d.x, 0.0f, d.y) * flee_distance);
    if (nav) goal = nav->raycast(here, goal).point;
    // Distance from the threat counts fully, ground covered half. With the threat 10 away and
    // flee_distance 40, straight away scores 50 + 20 = 70 and 30 degrees aside about 68.9; if a
    // wall stops the straight way after 5, it scores only 17.5 and the side way wins.
    const float score = flat_distance(goal, life_->threat) + 0.5f * flat_distance(goal, here);
    // A later heading must win by more than 0.5, which favours the straighter ways tried first.
    // Starting from -1, the first heading is always taken.
    if (score > best_score + 0.5f) {
      best = goal;
      best_score = score;
    }
  }
  agent.speed = run_speed;
  agent.resume();
  agent.set_destination(best);
}

// Seeing the player again renews last_threat, so calm_after counts from the last sighting, not
// from the first fright. Having got far enough away, the animal waits out that time where it
// stands.
void AnimalAI::think_flee(NavAgent& agent, double now) {
  Life& l = *life_;
  if (aggression == 0 && now >= l.next_look) {
    l.next_look = now + kLookSeconds;
    if (const Object* p = nearest_tagged(player_tag, sight_range)) {
      l.threat = p->transform().position();
      l.last_threat = now;
    }
  }
  if (now - l.last_threat > calm_after) {
    go_resting(agent, now);
    return;
  }
  // Arrived but still too near: run on (cornered, it tries again now and then, not every frame).
  if (arrived(agent) && now >= l.next_retarget && flat_distance(transform().position(), l.threat) < flee_distance) {
    l.next_retarget = now + 4.0 * kRetargetSeconds;
    go_fleeing(agent);
  }
}

void AnimalAI::think_chase(NavAgent& agent, double now) {
  Life& l = *life_;
  Object* t = l.target.get();
  const AnimalAI* prey = t ? t->get<AnimalAI>() : nullptr;
  // Giving up takes 1.5 times the sight range, so prey noticed at 30 is dropped only beyond 45 and
  // does not flicker in and out at the edge of sight.
  if (!t || !t->shown() || (prey && prey->dead()) ||
      glm::distance(transform().position(), t->transform().position()) > 1.5f * sight_range) {
    l.target.reset();
    go_resting(agent, now);
    return;
  }
  if (flat_distance(transform().position(), t->transform().position()) <= attack_range) {
    agent.stop();
    l.next_attack = now;  // the first bite on arrival
    set_mood(Mood::kAttack);
    return;
  }
  if (now >= l.next_retarget) {
    l.next_retarget = now + kRetargetSeconds;
    agent.speed = run_speed;
    agent.resume();
    // The goal is held inside the area, so a hunter stops at the bound even when its target runs
    // on.
    agent.set_destination(into_area(t->transform().position()));
  }
}

void AnimalAI::think_attack(NavAgent& agent, double now, float dt) {
  Life& l = *life_;
  Object* t = l.target.get();
  const AnimalAI* prey = t ? t->get<AnimalAI>() : nullptr;
  if (!t || !t->shown() || (prey && prey->dead())) {
    l.target.reset();
    go_resting(agent, now);
    return;
  }
  face(t->transform().position(), dt);
  // The chase resumes only past 1.2 times the attack range: with a range of 2, it stops to bite at
  // 2 and sets off again beyond 2.4.
  if (flat_distance(transform().position(), t->transform().position()) > 1.2f * attack_range) {
    l.next_retarget = 0.0;
    set_mood(Mood::kChase);
    return;
  }
  if (now >= l.next_attack) {
    // attack_rate is used as the seconds between attacks, so a larger value means fewer of them.
    l.next_attack = now + attack_rate;
    land_attack(*t);
  }
}

void AnimalAI::land_attack(Object& target) {
  // Each attack shows: the "Bite" lunge where the animal has one.
  if (ClipPlayer* clips = object().get<ClipPlayer>(); clips && clips->has_clip("Bite")) {
    clips->cross_fade("Bite", 0.1f);
    // Rewinds the clip, so that a second bite shows from its start even if the last one is still
    // playing.
    clips->set_clip_time("Bite", 0.0);
    life_->clip = "Bite";
  }
  if (target.tag() == player_tag) {
    // The player is hurt by message and only at the highest aggression; prey is another AnimalAI
    // and is hurt directly, so it can die or flee by its own rules.
    if (aggression == kAttacksPlayer) target.send_message("ApplyDamage", Value(attack_damage));
    return;
  }
  if (AnimalAI* prey = target.get<AnimalAI>()) prey->lower_health(attack_damage);
}

void AnimalAI::face(const glm::vec3& at, float dt) {
  const glm::vec3 here = transform().position();
  const glm::vec2 d(at.x - here.x, at.z - here.z);
  if (glm::length(d) < 1e-3f) return;
  // The yaw is measured from forward, +z, towards +x: a point straight along +x gives atan2(1, 0),
  // 90 degrees. Height is left out, so the animal stays upright.
  const glm::quat want = glm::angleAxis(std::atan2(d.x, d.y), glm::vec3(0.0f, 1.0f, 0.0f));
  transform().set_rotation(glm::slerp(transform().rotation(), want, share(kFaceRate, dt)));
}

bool AnimalAI::inside_area(const glm::vec3& p) const {
  return !has_area() || (p.x >= area_min.x && p.x <= area_max.x && p.z >= area_min.z && p.z <= area_max.z);
}

glm::vec3 AnimalAI::into_area(const glm::vec3& p) const {
  if (!has_area()) return p;
  glm::vec3 q = p;
  // In an area narrower than two margins the margin becomes half the width, and both limits meet
  // in the middle: a width of 1.2 gives 0.6. Without this the lower limit would pass the upper
  // one, which std::clamp does not allow.
  const float mx = std::min(kAreaMargin, 0.5f * (area_max.x - area_min.x));
  const float mz = std::min(kAreaMargin, 0.5f * (area_max.z - area_min.z));
  q.x = std::clamp(q.x, area_min.x + mx, area_max.x - mx);
  q.z = std::clamp(q.z, area_min.z + mz, area_max.z - mz);
  return q;
}

void AnimalAI::animate(NavAgent& agent) {
  ClipPlayer* clips = object().get<ClipPlayer>();
  if (!clips) return;
  Life& l = *life_;
  const glm::vec3 v = agent.velocity();
  const float ground_speed = glm::length(glm::vec2(v.x, v.z));
  std::string want;
  float clip_speed = 1.0f;
  if (ground_speed >= kStandingSpeed) {
    const float s = gait_switch_speed();
    // The switch has a dead band of 10 percent each way, so an animal moving near the switch speed
    // does not swap gaits every few frames. At 1.84 it starts to run above about 2.02 and walks
    // again at 1.65.
    l.running = l.running ? ground_speed > 0.9f * s : ground_speed > 1.1f * s;
    want = l.running ? "Run" : "Walk";
    // Ties the legs to the ground: at twice the walk pace the walk clip plays at speed 2.
    clip_speed = std::clamp(ground_speed / (l.running ? l.run_pace : l.walk_pace), kMinClipSpeed, kMaxClipSpeed);
  } else {
    l.running = false;
    // A lunge plays out before the animal stands alert again.
    if (l.mood == Mood::kAttack && l.clip == "Bite" && clips->is_playing("Bite") &&
        clips->normalized_time("Bite") < 1.0)
      return;
    switch (l.mood) {
      case Mood::kGraze: want = "Graze"; break;
      case Mood::kAlert:
      case Mood::kAttack: want = "Alert"; break;
      default: want = "Idle"; break;
    }
  }
  if (!clips->has_clip(want)) return;
  // The fade starts only on a change or when the clip has stopped; restarting it each frame would
  // never let the blend finish. The speed is set every frame regardless.
  if (want != l.clip || !clips->is_playing(want)) {
    clips->cross_fade(want, 0.25f);
    l.clip = want;
  }
  clips->set_clip_speed(want, clip_speed);
}

// Looks from 3 above the point to 3 below it, and falls back to the navigation mesh when no
// collider there qualifies. On false the height is left as the caller set it.
bool AnimalAI::ground_at(const glm::vec3& p, float& height) const {
  if (const PhysicsWorld* physics = engine().service<PhysicsWorld>()) {
    constexpr float kAbove = 3.0f;
    for (const RayHit& hit : physics->raycast_all(p + glm::vec3(0.0f, kAbove, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f),
                                                  2.0f * kAbove)) {
      // Its own colliders and those of other animals are not ground, nor are loose things.
      if (hit.rigid_body || (hit.object && hit.object->get_in_parents<AnimalAI>())) continue;
      height = hit.point.y;
      return true;
    }
  }
  if (const Navigation* nav = engine().service<Navigation>()) {
    if (auto q = nav->nearest_point(p, glm::vec3(0.5f, 2.0f, 0.5f))) {
      height = q->y;
      return true;
    }
  }
  return false;
}

// Moves only the body child, never the object itself, whose position belongs to the agent. The
// child's local height is replaced by the lift, while its x and z are kept.
void AnimalAI::keep_on_ground(float dt) {
  Object* b = object().find_path(body);
  if (!b) return;
  Life& l = *life_;
  const glm::vec3 here = transform().position();
  const glm::vec3 fwd = transform().forward();
  const glm::vec3 f = glm::length(glm::vec2(fwd.x, fwd.z)) > 1e-4f
                          ? glm::normalize(glm::vec3(fwd.x, 0.0f, fwd.z))
                          : glm::vec3(0.0f, 0.0f, 1.0f);
  const glm::vec3 right(f.z, 0.0f, -f.x);
  const float half_l = 0.5f * body_length, half_w = 0.5f * body_width;
  float centre = here.y, front = 0, back = 0, left = 0, rt = 0;
  float want_lift = 0.0f;
  glm::quat want_tilt(1.0f, 0.0f, 0.0f, 0.0f);
  if (ground_at(here, centre)) want_lift = std::clamp(centre - here.y, -kMaxLift, kMaxLift);
  // All four probes must find ground; with one missing, over a ledge for instance, the wanted tilt
  // stays level instead of resting on a made-up height.
  if (ground_at(here + f * half_l, front) && ground_at(here - f * half_l, back) && ground_at(here - right * half_w, left) &&
      ground_at(here + right * half_w, rt)) {
    // Local axes of the animal: x right, z forward. Nose up is a negative turn about x.
    const float pitch = std::clamp(std::atan2(front - back, body_length), -kMaxTilt, kMaxTilt);
    // Slope comes from the height difference over the body's size. For pitch, a front 0.5 higher
    // than the back over a length of 2 gives about 14 degrees, well within the 35 allowed.
    const float roll = std::clamp(std::atan2(rt - left, body_width), -kMaxTilt, kMaxTilt);
    want_tilt = glm::angleAxis(-pitch, glm::vec3(1.0f, 0.0f, 0.0f)) * glm::angleAxis(roll, glm::vec3(0.0f, 0.0f, 1.0f));
  }
  const float k = share(tilt_rate, dt);
  l.lift += (want_lift - l.lift) * share(kLiftRate, dt);
  l.tilt = glm::slerp(l.tilt, want_tilt, k);
  glm::vec3 lp = b->transform().local_position();
  lp.y = l.lift;
  b->transform().set_local_position(lp);
  b->transform().set_local_rotation(l.tilt);
}

}  // namespace hs
