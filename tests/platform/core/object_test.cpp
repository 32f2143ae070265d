/*
 * Builds small object trees and checks how objects and components are looked up and how transforms
 * combine along the parent chain. Engine-wide finds leave hidden objects out, while a path
 * followed from an object still reaches its hidden children. Component searches up or down begin
 * with the object itself. The transform tests work in degrees, treat +Z as forward and compare
 * within a small tolerance, since rotations are rounded.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "tests/platform/core/probe.h"

namespace hs::test {
namespace {

void expect_near(const glm::vec3& a, const glm::vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST(Objects, FindByNamePathIndexAndTagSeeOnlyShownObjects) {
  Engine engine;
  engine.open_empty_scene();
  Object& canvas = engine.create_object("Canvas");
  Object& first = engine.create_object("Item", &canvas);
  Object& second = engine.create_object("Item", &canvas);
  second.set_tag("Enemy");
  Object& hidden = engine.create_object("Ghost", &canvas);
  hidden.set_shown(false);
  // Has the same tag as the shown item, so the tag search below has to leave it out for being
  // hidden.
  hidden.set_tag("Enemy");

  EXPECT_EQ(canvas.child(0), &first);
  EXPECT_EQ(canvas.child("Item"), &first);
  // The number after # counts from 0 among siblings of the same name, so Item#1 is the second; a
  // bare Item means the first.
  EXPECT_EQ(canvas.find_path("Item#1"), &second);
  EXPECT_EQ(engine.find("Canvas/Item#1"), &second);
  EXPECT_EQ(engine.find("Item"), &first);
  EXPECT_EQ(engine.find("Ghost"), nullptr);
  EXPECT_EQ(canvas.find_path("Ghost"), &hidden) << "paths below an object see hidden children";
  EXPECT_EQ(engine.find_all_with_tag("Enemy"), std::vector<Object*>{&second});
  // The path is made of names alone. Looking this one up would find the first Item, so a path does
  // not always lead back to its object.
  EXPECT_EQ(second.path(), "Canvas/Item");
}

TEST(Objects, ComponentLookupOnChildrenAndParents) {
  Engine engine;
  engine.open_empty_scene();
  Object& root = engine.create_object("Root");
  Object& mid = engine.create_object("Mid", &root);
  Object& leaf = engine.create_object("Leaf", &mid);
  Probe& top = root.add<Probe>();
  Probe& low = leaf.add<Probe>();
  EXPECT_EQ(leaf.get_in_parents<Probe>(), &low);
  EXPECT_EQ(mid.get_in_parents<Probe>(), &top);
  EXPECT_EQ(mid.get_in_children<Probe>(), &low);
  leaf.set_shown(false);
  // Hidden children are skipped unless true is passed, as on the next line.
  EXPECT_EQ(mid.get_in_children<Probe>(), nullptr);
  EXPECT_EQ(mid.get_in_children<Probe>(true), &low);
  // The one found is the root's own probe; the leaf's is left out because the leaf is hidden.
  EXPECT_EQ(root.get_all_in_children<Probe>().size(), 1u);
  EXPECT_EQ(root.get("Probe"), &top);
}

TEST(Transforms, WorldAndLocalFollowTheParentAndReparentingKeepsTheWorldPlace) {
  Engine engine;
  engine.open_empty_scene();
  Object& parent = engine.create_object("P");
  parent.transform().set_position({1, 2, 3});
  parent.transform().set_euler({0, 90, 0});
  parent.transform().set_local_scale({2, 2, 2});
  Object& child = engine.create_object("C", &parent);
  child.transform().set_local_position({0, 0, 1});
  // Yaw 90 turns +Z forward into +X; scale 2 doubles the offset.
  expect_near(child.transform().position(), {3, 2, 3});
  expect_near(child.transform().forward(), {1, 0, 0});

  // With no parent the local values become the world values, so the scale of 2 that came from the
  // parent must move into the child. Putting it back under the parent restores the old offset.
  child.set_parent(nullptr);
  expect_near(child.transform().position(), {3, 2, 3});
  expect_near(child.transform().lossy_scale(), {2, 2, 2});
  child.set_parent(&parent);
  expect_near(child.transform().local_position(), {0, 0, 1});

  // Undoes the parent step by step: (3, 2, 3) less (1, 2, 3) is (2, 0, 0), turned back it is (0,
  // 0, 2), and halved it is (0, 0, 1).
  expect_near(parent.transform().inverse_transform_point(child.transform().position()), {0, 0, 1});
}

TEST(Transforms, EulerAnglesRoundTrip) {
  for (glm::vec3 e : {glm::vec3(10, 20, 30), glm::vec3(350, 181, 5), glm::vec3(0, 0, 0), glm::vec3(45, 270, 0)}) {
    glm::quat q = euler_degrees(e);
    glm::quat back = euler_degrees(to_euler_degrees(q));
    // Different angles can describe one rotation, so the rotations are compared and not the
    // angles. A quaternion and its negative turn things alike, hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-4) << e.x << " " << e.y << " " << e.z;
  }
  expect_near(euler_degrees({30, 0, 0}) * glm::vec3(0, 0, 1), {0, -0.5f, 0.8660254f});  // pitch down
}

}  // namespace
}  // namespace hs::test
