/*
 * Turns a counted kill into a report panel. Shot events collect bullets with their firing times,
 * and a kill event only raises a counter; the after-frame step then picks the dead animal, finds
 * the bullet that struck nearest to it, builds the geometry in the animal's frame and fills the
 * panel. Shots and coins are tallies that restart at each recorded kill. What is shown is worked
 * out again every frame from the hunt screen's panels and the flag that `Open` and `Close` set.
 */
#include "hunt/report/shot_report.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "hunt/animals/damage_manager.h"
#include "hunt/events/hunt_events.h"
#include "hunt/screen/gameplay_ui_handler.h"
#include "hunt/weapon/gun.h"
#include "hunt/weapon/zones.h"
#include "kits/action_camera/kit_bullet.h"
#include "platform/core/engine.h"
#include "platform/physics/collision_shape.h"
#include "platform/physics/collision_sphere.h"
#include "platform/render/mesh_visual.h"
#include "platform/ui/text_label.h"
#include "platform/ui/widget_image.h"
#include "state/progress.h"

namespace hs {

namespace {

// A strike further than this from the animal's root was on another animal.
constexpr float kStrikeReach = 10.0f;

// Runs every frame for three objects, so it switches one only when its state differs.
void show_if(const Ref<Object>& o, bool shown) {
  if (o && o->shown_self() != shown) o->set_shown(shown);
}

bool panel_up(const Ref<Object>& o) { return o && o->shown_self(); }

void set_text(const Ref<TextLabel>& t, std::string s) {
  if (t) t->set_text(std::move(s));
}

std::string format(const char* pattern, double value) {
  char out[32];
  std::snprintf(out, sizeof out, pattern, value);
  return out;
}

// Whether the object and its parents up to (not including) the root are shown:
// the organ markers are hidden meshes and no part of the body.
bool drawn_part(const Object& o, const Object& root) {
  for (const Object* at = &o; at && at != &root; at = at->parent())
    if (!at->shown_self()) return false;
  return true;
}

// Each vertex goes through its bone first (skinned meshes only), then the mesh scale, the model
// matrix and last the animal's frame; changing that order would misplace the body.
void add_mesh(MeshVisual& mv, const glm::mat4& to_frame, std::vector<glm::vec3>& out) {
  if (!mv.shown()) return;
  std::shared_ptr<const MeshData> mesh = mv.mesh();
  if (!mesh) return;
  const glm::mat4 place = to_frame * mv.model_matrix() * glm::scale(glm::mat4(1.0f), mv.mesh_scale());
  std::vector<glm::mat4> bones;
  if (mesh->skinned) mv.bone_matrices(bones);
  out.reserve(out.size() + mesh->indices.size());
  for (uint32_t i : mesh->indices) {
    if (i >= mesh->vertices.size()) continue;
    const MeshVertex& v = mesh->vertices[i];
    glm::vec4 p(v.position, 1.0f);
    const size_t bone = size_t(std::max(0.0f, v.bone));
    if (mesh->skinned && bone < bones.size()) p = bones[bone] * p;
    out.push_back(glm::vec3(place * p));
  }
  // Keeps the list a multiple of three so that the next mesh starts on a new triangle: 100 corners
  // are cut to 99.
  out.resize(out.size() - out.size() % 3);
}

}  // namespace

ShotGeometry shot_geometry(const Object& animal) {
  ShotGeometry g;
  // The root's scale is left out, so lengths in this frame stay world metres; meshes and colliders
  // bring in their own scale.
  const glm::mat4 to_frame =
      glm::inverse(glm::translate(glm::mat4(1.0f), animal.transform().position()) *
                   glm::mat4_cast(animal.transform().rotation()));
  for (MeshVisual* mv : animal.get_all_in_children<MeshVisual>(true))
    if (drawn_part(mv->object(), animal)) add_mesh(*mv, to_frame, g.triangles);
  for (CollisionShape* shape : animal.get_all_in_children<CollisionShape>(true)) {
    const Object& o = shape->object();
    const ZoneRow* row = zone_row(o.tag());
    if (!row) continue;
    ZoneShape z;
    z.row = row;
    if (shape->shape_kind() == ShapeKind::kSphere) {
      const glm::vec3 scale = glm::abs(o.transform().lossy_scale());
      z.sphere = true;
      z.center = glm::vec3(to_frame * glm::vec4(o.transform().transform_point(shape->center()), 1.0f));
      // The largest axis sets the size, since a sphere stays round under uneven scale: radius 0.1
      // at scale (1, 2, 1) gives 0.2 m.
      z.radius = static_cast<CollisionSphere*>(shape)->radius() * std::max({scale.x, scale.y, scale.z});
    } else {
      const Aabb box = shape->local_box();
      z.to_animal = to_frame * o.transform().local_to_world();
      z.box_min = box.min;
      z.box_max = box.max;
    }
    g.zones.push_back(z);
  }
  return g;
}

ShotGeometry shot_geometry(const Object& animal, const glm::vec3& strike, const glm::vec3& flight) {
  ShotGeometry g = shot_geometry(animal);
  // For a unit rotation the conjugate is the inverse. The strike is a point and is shifted as well
  // as turned; the flight is a direction, only turned, and must not have zero length.
  const glm::quat turn = glm::conjugate(animal.transform().rotation());
  g.line = ShotLine{turn * (strike - animal.transform().position()), glm::normalize(turn * flight)};
  return g;
}

// The bracket is cut first, so that a number before it ends up last and is trimmed too:
// "Wild_Boar_2(Clone)" becomes "Wild_Boar_2", "WILD BOAR 2", then "WILD BOAR".
std::string animal_title(const std::string& object_name) {
  std::string s = object_name;
  if (size_t at = s.find('('); at != std::string::npos) s.erase(at);
  for (char& c : s) c = c == '_' ? ' ' : char(std::toupper(static_cast<unsigned char>(c)));
  while (!s.empty() && (std::isdigit(static_cast<unsigned char>(s.back())) || s.back() == ' ')) s.pop_back();
  return s;
}

void ShotReport::describe(ClassBuilder<ShotReport>& c) {
  c.field("Panel", &ShotReport::Panel);
  c.field("OpenButton", &ShotReport::OpenButton);
  c.field("CloseButton", &ShotReport::CloseButton);
  c.field("Picture", &ShotReport::Picture);
  c.field("Title", &ShotReport::Title);
  c.field("Animal", &ShotReport::Animal);
  c.field("Distance", &ShotReport::Distance);
  c.field("TimeToDrop", &ShotReport::TimeToDrop);
  c.field("Shots", &ShotReport::Shots);
  c.field("Coins", &ShotReport::Coins);
  c.operation("Open", &ShotReport::Open);
  c.operation("Close", &ShotReport::Close);
}

void ShotReport::on_start() {
  HuntEvents& events = HuntEvents::of(engine());
  events.on_shot_fired(*this, [this](const ShotFired& shot) {
    ++shots_since_kill_;
    fired_.push_back({shot.bullet->ref(), shot.game_time});
  });
  // The kill is drawn after the frame, as the animal lay when it fell.
  events.on_animal_killed(*this, [this](const AnimalKilled&) { ++kills_pending_; });
  // Coins are reported as differences of the stored total, so the total at the start is the base
  // for the first kill.
  if (auto* progress = engine().service<Progress>()) coins_at_kill_ = progress->store().read_int("Coins");
  update_shown();
}

void ShotReport::on_after_frame() {
  // Kills told within the same frame make one record: the counter is tested here, then cleared.
  if (kills_pending_ > 0) record_kill();
  kills_pending_ = 0;
  update_shown();
}

void ShotReport::Open() {
  if (last_) opened_ = true;
  update_shown();
}

void ShotReport::Close() {
  opened_ = false;
  update_shown();
}

void ShotReport::record_kill() {
  DamageManager* dead = nullptr;
  for (DamageManager* dm : engine().find_all<DamageManager>(true)) {
    if (!dm->isDead) continue;
    const Ref<DamageManager> ref(dm);
    if (std::find(reported_.begin(), reported_.end(), ref) != reported_.end()) continue;
    // Every newly dead animal is marked, though only the first found is reported, so the others do
    // not turn up as the subject of a later kill.
    reported_.push_back(ref);
    if (!dead) dead = dm;
  }
  const double now = engine().clock().game_time();
  int coins_now = coins_at_kill_;
  if (auto* progress = engine().service<Progress>()) coins_now = progress->store().read_int("Coins");

  KillRecord r;
  r.shots = shots_since_kill_;
  r.coins = coins_now - coins_at_kill_;
  // The tallies restart before the early return below, so even a kill with no animal to show does
  // not pass its shots and coins on to the next.
  shots_since_kill_ = 0;
  coins_at_kill_ = coins_now;
  std::vector<Fired> fired = std::move(fired_);
  fired_.clear();
  if (!dead) return;
  const Object& animal = dead->object();
  r.animal = animal_title(animal.name());
  r.distance = dead->last_distance();

  // The bullet of this hunt's latest shots that struck nearest the animal.
  const Fired* fatal = nullptr;
  float nearest = kStrikeReach;
  for (const Fired& f : fired) {
    const KitBullet* kb = f.bullet ? f.bullet->get<KitBullet>() : nullptr;
    if (!kb || !kb->has_struck()) continue;
    const float d = glm::length(kb->strike_point() - animal.transform().position());
    // A tie goes to the later shot: with strikes at 4.0, 1.5 and 1.5 m from the root, the third
    // bullet is taken.
    if (d <= nearest) nearest = d, fatal = &f;
  }
  if (fatal) {
    const KitBullet& kb = *fatal->bullet->get<KitBullet>();
    glm::vec3 flight = kb.strike_point() - kb.shooting_point();
    // A strike almost at the shooting point gives no dependable direction, and a zero length could
    // not be normalised, so the bullet's own heading is used.
    if (glm::length(flight) < 0.5f) flight = kb.transform().forward();
    r.geometry = shot_geometry(animal, kb.strike_point(), flight);
    r.entry = shot_entry(r.geometry.zones, *r.geometry.line);
    if (r.entry) r.zone = r.entry->zone;
    r.seconds_to_drop = now - fatal->at;
  } else {
    // With no matching strike the picture has no line and no paid zone, and the time runs from the
    // last shot fired, or stays 0 without one.
    r.geometry = shot_geometry(animal);
    if (!fired.empty()) r.seconds_to_drop = now - fired.back().at;
  }
  last_ = std::move(r);
  fill_panel();
}

// Needs `last_` to hold a record; `record_kill` stores it just before calling.
void ShotReport::fill_panel() {
  const KillRecord& r = *last_;
  if (Picture) Picture->set_picture(draw_shot_picture(r.geometry, kPictureWidth, kPictureHeight));
  set_text(Title, r.zone ? std::string(r.zone->aim_text) + " SHOT" : std::string("KILL"));
  set_text(Animal, r.animal);
  set_text(Distance, format("%.0f m", double(r.distance)));
  set_text(TimeToDrop, format("%.2f s", r.seconds_to_drop));
  set_text(Shots, std::to_string(r.shots));
  set_text(Coins, "$" + std::to_string(r.coins));
}

void ShotReport::update_shown() {
  const GamePlay_UI_Handler_B* screen = statics::GamePlay_UI_Handler_B::instance.get();
  const bool story = screen && (panel_up(screen->GoodJobPanel) || panel_up(screen->successPanel));
  const bool paused = screen && panel_up(screen->pausedPanel);
  // Leaving the pause clears the flag, so the next pause starts with the report closed and its
  // button showing. Without a hunt screen, `story` and `paused` are both false and everything is
  // hidden.
  if (!paused) opened_ = false;
  const bool have = last_.has_value();
  show_if(Panel, have && (story || (paused && opened_)));
  show_if(OpenButton, have && paused && !opened_);
  show_if(CloseButton, paused && opened_);
}

}  // namespace hs
