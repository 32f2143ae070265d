// The model generator: two runs write the same bytes and the shipped
// content is exactly its output; the meshes face outwards and stand on (or,
// dead, lie on) the ground; every animal template loads through the engine
// with its hit zones tagged and placed where a hunter expects them, and
// its dead body keeps the same child names without the zone tags.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include <glm/glm.hpp>

#include "app/game_boot.h"
#include "platform/animation/animation_classes.h"
#include "platform/animation/clip_player.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/physics/collision_box.h"
#include "platform/physics/collision_shape.h"
#include "platform/physics/collision_sphere.h"
#include "platform/physics/physics_classes.h"
#include "platform/physics/physics_world.h"
#include "platform/render/frame_draw_data.h"
#include "platform/render/mesh_visual.h"
#include "platform/render/model_file.h"
#include "platform/render/render_classes.h"
#include "platform/render/renderer.h"
#include "tests/tools/generator_run.h"
#include "tools/modelgen/animals.h"
#include "tools/modelgen/content_files.h"
#include "tools/modelgen/rifles.h"
#include "tools/modelgen/scenery.h"

namespace hs::test {
namespace {

namespace fs = std::filesystem;
using namespace hs::modelgen;

// An absolute path fixed at build time, so the tests find the content whatever folder they are
// started from.
const fs::path kShipped = fs::path(HS_SOURCE_DIR) / "content";


TEST(tools_modelgen, WritesTheSameBytesTwiceAndTheShippedContentMatches) {
  TempDir a, b;
  ASSERT_EQ(run_generator(HS_MODELGEN, a.path()), 0);
  ASSERT_EQ(run_generator(HS_MODELGEN, b.path()), 0);
  // Paths relative to the output folder, so the same string finds the file in the second run and
  // in the shipped content, and serves the search for stale files below.
  std::set<std::string> written;
  for (const auto& e : fs::recursive_directory_iterator(a.path())) {
    if (!e.is_regular_file()) continue;
    const std::string rel = fs::relative(e.path(), a.path()).string();
    written.insert(rel);
    const auto first = read_file(e.path());
    // read_file gives an empty buffer for a file it cannot open, so a file missing from the second
    // run shows up as a difference. Comparing inside EXPECT_TRUE keeps whole binary files out of
    // the failure message.
    EXPECT_TRUE(first == read_file(b.path() / rel)) << rel << " differs between runs";
    EXPECT_TRUE(first == read_file(kShipped / rel)) << "content/" << rel << " is not what the generator writes; run bin/modelgen";
  }
  // Two entries that write to the same path would leave one file too few here.
  EXPECT_EQ(written.size(), all_content().size());
  // The folders that only the generator fills hold nothing stale.
  for (const char* folder : {"models", "templates/animals", "templates/rifles", "templates/scenery"})
    for (const auto& e : fs::directory_iterator(kShipped / folder))
      EXPECT_TRUE(written.count(fs::relative(e.path(), kShipped).string())) << e.path() << " is not generated";
}

// Adds up the signed volumes of the tetrahedra between the origin and each triangle, the positions
// being plain triples without an index. The corners (1,0,0), (0,1,0), (0,0,1) give +1/6, and
// swapping two of them gives -1/6. For a closed mesh the parts outside it cancel, so the sign of
// the sum tells which way the faces point.
double signed_volume(const Mesh& m) {
  double v = 0.0;
  for (size_t i = 0; i + 2 < m.positions.size(); i += 3)
    v += dot(m.positions[i], cross(m.positions[i + 1], m.positions[i + 2])) / 6.0;
  return v;
}

// An empty mesh yields 1e9, which fails the ground checks instead of passing them unnoticed.
double lowest(const Mesh& m) {
  double y = 1e9;
  for (const V3& p : m.positions) y = std::min(y, p.y);
  return y;
}

TEST(tools_modelgen, AnimalMeshesFaceOutwardsStandAndLieOnTheGround) {
  const auto animals = all_animals();
  ASSERT_EQ(animals.size(), 13u);
  for (const AnimalModel& a : animals) {
    ASSERT_EQ(a.lods.size(), 3u) << a.name;
    for (size_t l = 0; l < a.lods.size(); ++l) {
      const Mesh& m = a.lods[l];
      // Closed pieces wound counter-clockwise from outside enclose a positive volume.
      EXPECT_GT(signed_volume(m), 0.0) << a.name << " level " << l << " is inside out";
      EXPECT_NEAR(lowest(m), 0.0, 0.005) << a.name << " level " << l << " does not stand on the ground";
      // Each level must have strictly fewer triangles than the one before it; an equal count fails
      // as well.
      if (l > 0) {
        EXPECT_LT(m.triangles(), a.lods[l - 1].triangles()) << a.name << " level " << l;
      }
      // Asserted before the mesh is posed below, since a bone index outside the skeleton would
      // make that step meaningless.
      for (int b : m.bones) ASSERT_TRUE(b >= 0 && size_t(b) < a.skeleton.size()) << a.name;
    }
    const Mesh dead = a.skeleton.posed(a.lods[0], a.dead);
    EXPECT_NEAR(lowest(dead), 0.0, 0.005) << a.name << "'s dead body floats or sinks";
    // On its side: the torso lies lower than it stood.
    const auto placed = a.skeleton.place(a.dead);
    // A spine that rests at height 1.0 has to end up below 0.8 in the dead pose.
    EXPECT_LT(placed[size_t(a.skeleton.find("Spine"))].offset.y, a.skeleton[a.skeleton.find("Spine")].rest.y * 0.8)
        << a.name;
  }
}

TEST(tools_modelgen, EveryShippedModelLoads) {
  for (const auto& e : fs::directory_iterator(kShipped / "models")) {
    if (e.path().extension() != ".json") continue;
    std::string error;
    auto model = ModelLibrary::load(kShipped, "models/" + e.path().filename().string(), error);
    ASSERT_TRUE(model) << e.path() << ": " << error;
    // A model without bones passes only if its highest_bone is negative, because 0 is not less
    // than 0.
    EXPECT_LT(model->highest_bone, int(model->bones.size())) << e.path();
  }
}

class AnimalTemplates : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so each starts with its own engine and an empty
  // scene. The classes are registered before any template is loaded. Echo is off because the tests
  // look at the pending events themselves.
  AnimalTemplates() {
    engine = std::make_unique<Engine>(EngineConfig{kShipped, 1});
    // Every class the game knows: the templates carry the hunt's components.
    register_game_classes(engine->classes());
    engine->events().set_echo(false);
    engine->add_service(std::make_unique<FrameDrawData>());
    engine->add_service(std::make_unique<Renderer>(*engine));
    engine->add_service(std::make_unique<PhysicsWorld>(*engine));
    engine->open_empty_scene("Yard");
  }

  // Hands out a copy of the loaded prototype; the tests destroy that copy when they are done with
  // it. A failed load reports the engine's own error text.
  Object& place(const std::string& file) {
    Object* proto = engine->load_template(file);
    EXPECT_NE(proto, nullptr) << file << ": " << engine->last_template_error();
    return engine->copy(*proto);
  }

  // Lists the descendants depth first, parents before their children. The object itself is left
  // out, so the differing top objects of the living and the dead animal do not enter the name
  // comparison.
  static void collect(Object& o, std::vector<Object*>& out) {
    for (auto& c : o.children()) {
      out.push_back(c.get());
      collect(*c, out);
    }
  }

  std::unique_ptr<Engine> engine;
};

using tools_modelgen_templates = AnimalTemplates;

TEST_F(tools_modelgen_templates, LivingAnimalsCarryTheirZonesAndDeadBodiesKeepTheNames) {
  for (const AnimalModel& a : all_animals()) {
    SCOPED_TRACE(a.name);
    Object& living = place("templates/animals/" + a.file + ".json");
    Object& dead = place("templates/animals/" + a.file + "_dead.json");
    engine->run_frame(1.0 / 60.0);
    // Loading and running one frame must log nothing at all. The events are drained afterwards so
    // that the next animal does not report them again.
    for (const auto& ev : engine->events().pending()) ADD_FAILURE() << "logged: " << ev.value;
    engine->events().drain();

    // The first child carries the skinned model the infrared view swaps.
    auto* mesh = living.child(size_t(0))->get<MeshVisual>();
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(mesh->mesh()) << mesh->mesh_error();
    EXPECT_EQ(mesh->material()->name, "palette");
    ASSERT_NE(dead.child(size_t(0))->get<MeshVisual>(), nullptr);
    EXPECT_TRUE(dead.child(size_t(0))->get<MeshVisual>()->mesh());

    // Each of the model's bones is bound to the bone object of that name:
    // turning the object moves its own vertices and those below it, no others.
    auto moved = [](const glm::mat4& m) {
      // Takes the largest difference from the identity matrix, which is what a bone at rest is
      // expected to give. A 30 degree turn changes some entries by sin 30 = 0.5, far over the 0.05
      // that allows for rounding.
      float d = 0.0f;
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) d = std::max(d, std::abs(m[c][r] - (c == r ? 1.0f : 0.0f)));
      return d > 0.05f;
    };
    // Walks from bone j up through its parents until it meets i or runs past the root, whose
    // parent is negative. A bone counts as below itself. In a chain 0, 1, 2 with 0 on top,
    // below(2, 1) is true and below(0, 1) is false.
    auto below = [&](int j, int i) {
      for (int b = j; b >= 0; b = a.skeleton[b].parent)
        if (b == i) return true;
      return false;
    };
    for (size_t i = 0; i < a.skeleton.size(); ++i) {
      Object* bone = living.find_path(a.skeleton.path(int(i)));
      ASSERT_NE(bone, nullptr) << a.skeleton.path(int(i));
      bone->transform().set_local_euler({30, 0, 0});
      std::vector<glm::mat4> moves;
      mesh->bone_matrices(moves);
      // The loop below uses one index for both the matrices and the skeleton's bones, so the two
      // must be equally long.
      ASSERT_EQ(moves.size(), a.skeleton.size());
      for (size_t j = 0; j < moves.size(); ++j)
        EXPECT_EQ(moved(moves[j]), below(int(j), int(i))) << "turning " << a.skeleton.path(int(i)) << ", bone " << j;
      // Back to the rest pose before the next bone is turned; a turn left in place would make the
      // next pass see movement in bones it expects to be still.
      bone->transform().set_local_euler({0, 0, 0});
    }

    // The dead body plays the same clip file (the guard dog's living one
    // plays it through its state graph).
    auto* clips = dead.get<ClipPlayer>();
    ASSERT_NE(clips, nullptr);
    for (const char* c : {"Idle", "Walk", "Run", "Graze", "Alert", "Bite", "Death"}) EXPECT_TRUE(clips->has_clip(c)) << c;

    std::vector<Object*> all, all_dead;
    collect(living, all);
    collect(dead, all_dead);
    std::map<std::string, std::vector<Object*>> by_tag;
    for (Object* o : all)
      if (!o->tag().empty()) by_tag[o->tag()].push_back(o);
    // Looking up a missing tag in the map creates an empty list, so a lost zone fails here with a
    // count of 0. Exactly one object per tag is also what makes the [0] lookups further down
    // valid.
    for (const char* t : {"Head", "Brain", "Heart", "Lungs"}) ASSERT_EQ(by_tag[t].size(), 1u) << t;
    // The body may consist of several tagged objects, so only their presence is required.
    ASSERT_FALSE(by_tag["Body"].empty());
    // Tags and object names differ, and the names must match letter for letter: the object tagged
    // Lungs is called LungAnim.
    const std::map<std::string, std::string> organs = {{"Brain", "Brain Prefeb"}, {"Heart", "Heart"}, {"Lungs", "LungAnim"}};
    for (const auto& [tag, name] : organs) {
      Object* organ = by_tag[tag][0];
      EXPECT_EQ(organ->name(), name);
      ASSERT_GT(organ->child_count(), 0u) << name;
      EXPECT_FALSE(organ->child(size_t(0))->shown_self()) << name << "'s marker must start hidden";
      EXPECT_NE(organ->child(size_t(0))->get<MeshVisual>(), nullptr) << name;
    }
    // The brain sits inside the head; heart and lungs inside the body box.
    Object* head = by_tag["Head"][0];
    ASSERT_NE(head->get<CollisionSphere>(), nullptr);
    const float head_r = head->get<CollisionSphere>()->radius();
    // Compares the distance between the two centres with the head's radius, so it is the brain's
    // centre that must lie inside, not its whole sphere.
    EXPECT_LT(glm::distance(by_tag["Brain"][0]->transform().position(), head->transform().position()), head_r);
    Object* body = nullptr;
    // Body objects without a box are passed over; if several have one, the last is used.
    for (Object* o : by_tag["Body"])
      if (o->get<CollisionBox>()) body = o;
    ASSERT_NE(body, nullptr);
    const glm::vec3 half = body->get<CollisionBox>()->size() * 0.5f;
    for (const char* t : {"Heart", "Lungs"}) {
      // Brings the organ's world position into the body object's own space, where the box is
      // aligned with the axes. The 1.0 as fourth component makes the translation count.
      const glm::vec3 local = glm::inverse(body->transform().local_to_world()) *
                              glm::vec4(by_tag[t][0]->transform().position(), 1.0f);
      const float r = by_tag[t][0]->get<CollisionSphere>()->radius();
      // The whole sphere must fit on each axis. With a half size of 0.5 and a radius of 0.1, a
      // centre at 0.3 reaches 0.4 and fits, while one at 0.45 reaches 0.55 and does not.
      EXPECT_TRUE(glm::all(glm::lessThanEqual(glm::abs(local) + r, half))) << t << " pokes out of the body";
    }
    // The heart sits low in the chest, in front of the lungs' middle.
    EXPECT_LT(by_tag["Heart"][0]->transform().position().y, by_tag["Lungs"][0]->transform().position().y);

    // Same child names below the top; none of the zone tags.
    const std::set<std::string> zone_tags = {"Head", "Brain", "Heart", "Lungs", "Body"};
    // Multisets, because names may repeat: the same name must occur equally often in both bodies,
    // while the order of the children does not matter.
    std::multiset<std::string> names, dead_names;
    for (Object* o : all) names.insert(o->name());
    for (Object* o : all_dead) {
      dead_names.insert(o->name());
      // Other tags are allowed on a dead body; just the five zone tags are refused.
      EXPECT_FALSE(zone_tags.count(o->tag())) << o->path() << " keeps tag " << o->tag();
    }
    EXPECT_EQ(names, dead_names);
    engine->destroy(living);
    engine->destroy(dead);
    engine->run_frame(1.0 / 60.0);
  }
}

TEST_F(tools_modelgen_templates, SixDistinctRiflesWithTheMovingPartsWhereTheClipsMoveThem) {
  // Gathers the body vertices of all rifles in the loop, for the comparison in pairs at the end.
  std::vector<std::vector<V3>> bodies;
  for (const RifleModel& r : all_rifles()) {
    SCOPED_TRACE(r.name);
    EXPECT_GT(signed_volume(r.body[0]), 0.0) << "inside out";
    bodies.push_back(r.body[0].positions);
    Object& rifle = place("templates/rifles/rifle_" + std::to_string(r.index) + ".json");
    engine->run_frame(1.0 / 60.0);
    for (const auto& ev : engine->events().pending()) ADD_FAILURE() << "logged: " << ev.value;
    engine->events().drain();
    auto* clips = rifle.get<ClipPlayer>();
    ASSERT_NE(clips, nullptr);
    for (const char* c : {"Idle", "Shoot", "Reload", "Bolt"}) EXPECT_TRUE(clips->has_clip(c)) << c;
    // The clips key the bolt and magazine at the body's origin.
    for (const char* part : {"Model/BoltHandle", "Model/Magazine"}) {
      Object* o = rifle.find_path(part);
      ASSERT_NE(o, nullptr) << part;
      // Exact equality is meant: a part with an offset of its own would jump as soon as a clip set
      // its position.
      EXPECT_EQ(o->transform().local_position(), glm::vec3(0.0f)) << part;
      ASSERT_NE(o->get<MeshVisual>(), nullptr) << part;
      EXPECT_TRUE(o->get<MeshVisual>()->mesh()) << part;
    }
    for (const char* part : {"Model/Scope", "Model/Muzzle", "Model/Butt"}) EXPECT_NE(rifle.find_path(part), nullptr) << part;
    // The muzzle is ahead of the scope, the butt behind it.
    EXPECT_GT(rifle.find_path("Model/Muzzle")->transform().local_position().z, 0.5f);
    // Forward is +z in the rifle's model, so the butt has a negative z and the muzzle a positive
    // one.
    EXPECT_LT(rifle.find_path("Model/Butt")->transform().local_position().z, -0.3f);
    engine->destroy(rifle);
  }
  ASSERT_EQ(bodies.size(), 6u);
  for (size_t i = 0; i < bodies.size(); ++i)
    for (size_t j = i + 1; j < bodies.size(); ++j) {
      // Two bodies count as the same only with equal vertex counts and equal coordinates in the
      // same order; one differing vertex makes them distinct. Starting j at i + 1 visits each of
      // the 15 pairs of six rifles once.
      const bool same = bodies[i].size() == bodies[j].size() &&
                        std::equal(bodies[i].begin(), bodies[i].end(), bodies[j].begin(),
                                   [](V3 a, V3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; });
      EXPECT_FALSE(same) << "rifles " << i << " and " << j << " look the same";
    }
}

TEST_F(tools_modelgen_templates, SceneryStandsOnTheGroundWithColliders) {
  for (const SceneryModel& s : all_scenery()) {
    SCOPED_TRACE(s.name);
    ASSERT_EQ(s.lods.size(), 3u);
    for (size_t l = 0; l < s.lods.size(); ++l) {
      EXPECT_GT(signed_volume(s.lods[l]), 0.0) << "level " << l << " is inside out";
      // Rooted a little below the ground, so no gap shows on uneven terrain.
      EXPECT_LE(lowest(s.lods[l]), 0.0) << "level " << l << " floats";
      // Together with the check above, the lowest point must lie above -0.5 and no higher than 0.
      // The animals are held to within 0.005 of the ground instead.
      EXPECT_GT(lowest(s.lods[l]), -0.5) << "level " << l;
      if (l > 0) {
        EXPECT_LT(s.lods[l].triangles(), s.lods[l - 1].triangles()) << "level " << l;
      }
    }
    Object& o = place("templates/scenery/" + s.file + ".json");
    engine->run_frame(1.0 / 60.0);
    for (const auto& ev : engine->events().pending()) ADD_FAILURE() << "logged: " << ev.value;
    engine->events().drain();
    ASSERT_NE(o.get<MeshVisual>(), nullptr);
    EXPECT_TRUE(o.get<MeshVisual>()->mesh());
    // Asks for the general collider class and not for a box or a sphere, so each piece of scenery
    // may use the shape that suits it.
    EXPECT_NE(o.get<CollisionShape>(), nullptr) << "nothing to bump into";
    engine->destroy(o);
  }
}

}  // namespace
}  // namespace hs::test
