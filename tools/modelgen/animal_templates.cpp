#include "tools/modelgen/animal_templates.h"

#include <map>

namespace hs::modelgen {
namespace {

// The organ marker: a small bright ball, hidden until the infrared view
// shows where the organ sits.
TemplateObject organ_marker(double radius) {
  TemplateObject m;
  m.name = "Marker";
  m.shown = false;
  m.components.push_back(component(
      "MeshVisual", {{"shape", "sphere"}, {"radius", rounded(radius, 3)}, {"material", "organ_marker"}}));
  return m;
}

TemplateObject zone_object(const Zone& z, const Skeleton& sk, bool living) {
  TemplateObject o;
  o.name = z.name;
  if (living) o.tag = z.tag;
  o.position = z.centre - sk[z.bone].rest;
  if (z.box)
    o.components.push_back(component("CollisionBox", {{"size", v3(z.size, 3)}}));
  else
    o.components.push_back(component("CollisionSphere", {{"radius", rounded(z.radius, 3)}}));
  if (z.organ) o.add(organ_marker(z.radius * 0.8));
  return o;
}

// The animal's object tree: the model first (the infrared view swaps its
// material), then the bones with the hit zones on them.
TemplateObject animal_object(const AnimalModel& a, bool living) {
  const Skeleton& sk = a.skeleton;
  TemplateObject top;
  top.name = living ? a.name : a.name + "Dead";
  const std::string model = "models/" + a.file + (living ? "" : "_dead") + ".model.json";
  Json bones = Json::array();
  for (size_t i = 0; i < sk.size(); ++i) bones.push_back(top.name + "/" + sk.path(int(i)));
  TemplateObject mesh;
  mesh.name = "Model";
  mesh.components.push_back(
      component("MeshVisual", {{"shape", "model"}, {"model", model}, {"bones", bones}, {"material", "palette"}}));
  top.add(mesh);

  const Pose rest;
  const Pose& pose = living ? rest : a.dead;
  std::vector<TemplateObject> objects(sk.size());
  for (size_t i = 0; i < sk.size(); ++i) {
    objects[i].name = sk[int(i)].name;
    objects[i].position = sk.local_position(int(i), pose);
    if (auto r = pose.rotation.find(int(i)); r != pose.rotation.end()) objects[i].rotation = r->second;
  }
  for (const Zone& z : a.zones) objects[size_t(z.bone)].add(zone_object(z, sk, living));
  // Children are complete before they join their parent (parents come first).
  for (size_t i = sk.size(); i-- > 1;) {
    auto& parent = objects[size_t(sk[int(i)].parent)];
    parent.children.insert(parent.children.begin(), std::move(objects[i]));
  }
  top.add(std::move(objects[0]));

  Json player = {{"clips", Json::array({"animations/" + a.file + ".clips.json"})}};
  if (living) {
    player["clip"] = "Idle";
    // An animal no camera sees keeps its clips' time but writes no pose.
    player["animate_off_screen"] = false;
  } else {
    player["clip"] = "Death";
    player["play_on_start"] = false;
  }
  top.components.push_back(component("ClipPlayer", player));
  return top;
}


// ---- what the hunt runs on an animal ----

// Temperaments by file name. Dangerous animals roam calm (wary, or coming to
// look where a shot was fired) and turn into their aggressive twin once the
// hunter is near; the shy ones flee on sight.
const std::map<std::string, Temperament>& temperaments() {
  static const std::map<std::string, Temperament> table = [] {
    std::map<std::string, Temperament> t;
    auto add = [&](Temperament x) { t[x.file] = x; };
    // file, dangerous, calm aggression, attack damage, range, rate, walk, trot, run, sight, hearing, flee, score
    add({"stag", false, 0, 10, 2, 1, 1.3, 3.0, 9.0, 45, 120, 45, 15});
    add({"deer", false, 0, 10, 2, 1, 1.1, 2.8, 9.0, 40, 110, 45, 10});
    add({"zebra", false, 0, 10, 2, 1, 1.3, 3.2, 10.0, 45, 120, 50, 15});
    add({"fox", false, 0, 10, 2, 1, 0.9, 2.4, 8.0, 30, 90, 35, 10});
    add({"pig", false, 0, 10, 2, 1, 0.8, 2.0, 5.0, 25, 80, 30, 8});
    add({"bear", true, 2, 25, 2.6, 1.5, 1.1, 2.6, 8.0, 40, 110, 40, 25});
    add({"lion", true, 2, 25, 2.6, 1.2, 1.2, 3.0, 10.0, 45, 120, 45, 25});
    add({"wolf", true, 2, 10, 1.7, 1.0, 1.2, 3.0, 9.0, 40, 110, 40, 15});
    add({"boar", true, 1, 15, 1.9, 1.2, 0.9, 2.4, 7.0, 30, 90, 35, 15});
    add({"rhinoceros", true, 1, 35, 3.4, 2.0, 1.2, 3.0, 8.0, 30, 100, 40, 30});
    add({"elephant", true, 1, 40, 4.2, 2.5, 1.4, 2.8, 6.5, 35, 110, 40, 30});
    add({"hippo", true, 1, 35, 3.4, 2.0, 1.0, 2.4, 6.0, 25, 90, 35, 30});
    add({"guard_dog", false, 0, 10, 1.6, 1.2, 1.4, 3.5, 6.5, 40, 110, 40, 10});
    return t;
  }();
  return table;
}

// The shot's effects on every zone: blood where it strikes, a wound that
// stays a while, a thud.
Json receiver_fields(Json extra = Json::object()) {
  Json f = {{"hit_particle", {{"template", "templates/hunt/hit_blood.json"}}},
            {"decay_effect", {{"template", "templates/hunt/wound.json"}}},
            {"decay_duration", 8},
            {"hit_sounds", Json::array({"hit_thud"})}};
  for (auto it = extra.begin(); it != extra.end(); ++it) f[it.key()] = it.value();
  return f;
}

// Brain and heart kill the toughest animal at once with the lightest rifle
// (damage 10 on 100 hit points) and pay five times the score; two lung
// shots kill. Head and body pay their zone and hurt nothing.
Json zone_receiver(const std::string& tag) {
  if (tag == "Brain") return component("Hit_Brain", receiver_fields({{"Suffix", 2}, {"DamageMult", 10}}));
  if (tag == "Heart") return component("Hit_Heart", receiver_fields({{"Suffix", 2}, {"DamageMult", 10}}));
  if (tag == "Lungs") return component("Hit_Lungs", receiver_fields({{"Suffix", 1}, {"DamageMult", 5}}));
  return component("HitReceiver", receiver_fields());
}

void add_receivers(TemplateObject& o) {
  if (!o.tag.empty()) {
    // After the collider, before the marker's object: the receiver sits on the collider's object.
    o.components.push_back(zone_receiver(o.tag));
  }
  for (TemplateObject& c : o.children) add_receivers(c);
}

const Zone* body_zone(const AnimalModel& a) {
  for (const Zone& z : a.zones)
    if (z.name == "BodyCollider") return &z;
  return nullptr;
}

Json nav_agent(const AnimalModel& a, const Temperament& t, float stopping_distance = 0.0) {
  const Zone* body = body_zone(a);
  const double wid = body ? body->size.x / 0.9 : 0.5;
  const double top = body ? body->centre.y + body->size.y * 0.5 : 1.5;
  return component("NavAgent", {{"speed", rounded(t.run, 2)},
                                {"angular_speed", 240},
                                {"acceleration", 10},
                                {"stopping_distance", stopping_distance},
                                {"radius", rounded(std::max(0.3, wid * 0.6), 2)},
                                {"height", rounded(top, 2)}});
}

Json animal_ai(const AnimalModel& a, const Temperament& t, int aggression) {
  const Zone* body = body_zone(a);
  Json f = {{"starting_health", 100},
            {"aggression", aggression},
            {"attack_damage", rounded(t.attack_damage, 2)},
            {"attack_range", rounded(t.attack_range, 2)},
            {"attack_rate", rounded(t.attack_rate, 2)},
            {"player_tag", "Player"},
            {"sight_range", rounded(aggression == 3 ? t.sight * 1.2 : t.sight, 2)},
            {"hearing_range", rounded(t.hearing, 2)},
            {"flee_distance", rounded(t.flee, 2)},
            {"walk_speed", rounded(t.walk, 2)},
            {"trot_speed", rounded(t.trot, 2)},
            {"run_speed", rounded(t.run, 2)},
            {"body", "Root"}};
  if (body) {
    f["body_length"] = rounded(body->size.z / 0.95, 2);
    f["body_width"] = rounded(body->size.x / 0.9, 2);
  }
  return component("AnimalAI", f);
}

Json damage_manager(const AnimalModel& a, const Temperament& t) {
  // One variant per suffix the receivers hand over (0 to 2): the same body.
  const Json body = {{"template", "templates/animals/" + a.file + "_dead.json"}};
  return component("DamageManager", {{"deadbody", Json::array({body, body, body})},
                                     {"hitsound", Json::array({"hit_thud"})},
                                     {"hp", 100},
                                     {"Score", t.score}});
}

// Where the guard dog bites; the dead body keeps the name, bare.
TemplateObject jaw_object() {
  TemplateObject jaw;
  jaw.name = "Jaw";
  jaw.position = {0, -0.05, 0.35};
  return jaw;
}

// The guard dog: chased by its own controller, animated by its state graph,
// biting through the collider at its jaw.
void make_guard_dog(TemplateObject& top, const AnimalModel& a, const Temperament& t) {
  Json& player = top.components.back();  // the clip player: the state graph plays the clips instead
  player = component("ClipStateMachine", {{"clips", Json::array({"animations/" + a.file + ".clips.json"})},
                                          {"graph", "animations/" + a.file + ".graph.json"}});
  TemplateObject* head = top.find("Root/Spine/Neck/Head");
  TemplateObject jaw = jaw_object();
  jaw.components.push_back(component(
      "CollisionCapsule", {{"is_trigger", true}, {"radius", 0.3}, {"height", 0.6}, {"enabled", false}}));
  jaw.components.push_back(component("damageGiver"));
  head->add(std::move(jaw));
  top.components.push_back(nav_agent(a, t, 1.5));
  top.components.push_back(component("SoundEmitter", {{"spatial", true}}));
  // It stops close enough for the jaw, lunging from the head, to reach the hunter.
  top.components.push_back(component("PrisonDogcontroller", {{"navstopdistance", 1.5},
                                                            {"punchRate", 1.2},
                                                            {"enemycol", top.name + "/Root/Spine/Neck/Head/Jaw"}}));
  top.components.push_back(damage_manager(a, t));
}

TemplateObject living(const AnimalModel& a, const Temperament& t, int aggression, bool with_twin) {
  TemplateObject top = animal_object(a, true);
  add_receivers(top);
  if (a.file == "guard_dog") {
    make_guard_dog(top, a, t);
    return top;
  }
  top.components.push_back(nav_agent(a, t));
  top.components.push_back(animal_ai(a, t, aggression));
  top.components.push_back(damage_manager(a, t));
  if (with_twin)
    top.components.push_back(component(
        "ChangeAi", {{"AggrasiveModel", {{"template", "templates/animals/" + a.file + "_aggressive.json"}}}}));
  return top;
}

// The guard dog's state graph: idle, walk and run by "speed" (the agent's
// speed over its top speed), and a bite from any state on "Attack".
std::string guard_dog_graph() {
  return R"(// The guard dog: idle, walk and run by "speed" (the agent's speed over its
// top speed), and a bite from any state on the "Attack" trigger. Written by tools/modelgen.
{"parameters": [{"name": "speed", "type": "float", "default": 0},
                {"name": "Attack", "type": "trigger"}],
 "start": "Idle",
 "states": [{"name": "Idle", "clip": "Idle"},
            {"name": "Walk", "clip": "Walk", "speed": 2, "speed_parameter": "speed"},
            {"name": "Run", "clip": "Run", "speed": 1.2, "speed_parameter": "speed"},
            {"name": "Bite", "clip": "Bite"}],
 "transitions": [
   {"from": "Idle", "to": "Walk", "fade": 0.2, "conditions": [{"parameter": "speed", "test": "greater", "value": 0.1}]},
   {"from": "Walk", "to": "Idle", "fade": 0.2, "conditions": [{"parameter": "speed", "test": "less", "value": 0.1}]},
   {"from": "Walk", "to": "Run", "fade": 0.25, "conditions": [{"parameter": "speed", "test": "greater", "value": 0.6}]},
   {"from": "Run", "to": "Walk", "fade": 0.25, "conditions": [{"parameter": "speed", "test": "less", "value": 0.6}]},
   {"from": "Bite", "to": "Idle", "exit_time": 0.95, "fade": 0.2}],
 "any_state_transitions": [
   {"to": "Bite", "fade": 0.1, "conditions": [{"parameter": "Attack", "test": "trigger"}]}]}
)";
}

}  // namespace

const Temperament& temperament_of(const std::string& file) { return temperaments().at(file); }

std::vector<ContentFile> animal_template_files(const AnimalModel& a) {
  const Temperament& t = temperament_of(a.file);
  std::vector<ContentFile> files;
  const std::string dir = "templates/animals/" + a.file;
  files.push_back(text_file(dir + ".json", template_text(living(a, t, t.calm_aggression, t.dangerous),
                                                         a.name + ", made by tools/modelgen.")));
  if (t.dangerous)
    files.push_back(text_file(dir + "_aggressive.json",
                              template_text(living(a, t, 3, false),
                                            a.name + ", aggressive: it charges the hunter; made by tools/modelgen.")));
  TemplateObject dead = animal_object(a, false);
  // Its pose is copied from the living animal at death; from there it falls.
  dead.components.push_back(component("dinoDie"));
  if (a.file == "guard_dog") dead.find("Root/Spine/Neck/Head")->add(jaw_object());
  files.push_back(text_file(dir + "_dead.json",
                            template_text(dead, a.name + "'s dead body: it falls from the pose the animal died "
                                                         "in and lies on its side; made by tools/modelgen.")));
  if (a.file == "guard_dog") files.push_back(text_file("animations/guard_dog.graph.json", guard_dog_graph()));
  return files;
}

}  // namespace hs::modelgen
