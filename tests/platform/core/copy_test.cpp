/*
 * Copies object trees and checks where the references inside them end up. One test builds its
 * original in code, with one reference into the tree and one out of it; the other loads the
 * original from a template file and copies it twice. A reference to something inside the original
 * must lead to its counterpart in the copy, and one to something outside must stay as it was.
 * Loading a template only prepares a prototype, and it takes a copy to put a running object into
 * the scene.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "tests/platform/core/content_dir.h"
#include "tests/platform/core/probe.h"

namespace hs::test {
namespace {

TEST(Copy, InternalReferencesPointIntoTheCopyAndExternalOnesStay) {
  take_journal();
  Engine engine;
  engine.open_empty_scene();
  register_class<Probe>(engine.classes());
  Object& outside = engine.create_object("Outside");
  Object& proto = engine.create_object("Deer");
  Object& head = engine.create_object("Head", &proto);
  head.transform().set_local_position({0, 1.5f, 0.5f});
  auto& inner = proto.add<Probe>();
  inner.label = "inner";
  inner.target = Ref<Object>(&head);
  auto& outer = head.add<Probe>();
  outer.label = "outer";
  outer.target = Ref<Object>(&outside);

  Object& copy = engine.copy(proto, {10, 0, 0}, euler_degrees({0, 90, 0}));
  Object* copy_head = copy.child("Head");
  ASSERT_NE(copy_head, nullptr);
  // Without this check a copy that shared the original's child would pass the reference test
  // below.
  ASSERT_NE(copy_head, &head);
  auto* copy_inner = copy.get<Probe>();
  auto* copy_outer = copy_head->get<Probe>();
  ASSERT_TRUE(copy_inner && copy_outer);
  EXPECT_EQ(copy_inner->target.get(), copy_head);
  EXPECT_EQ(copy_outer->target.get(), &outside);
  EXPECT_EQ(copy_inner->label, "inner");
  // The copy sits where asked; its child keeps its local offset, turned with it.
  glm::vec3 p = copy_head->transform().position();
  // Yaw 90 turns the head's local offset (0, 1.5, 0.5) into (0.5, 1.5, 0), and the copy's place
  // (10, 0, 0) is added to that.
  EXPECT_NEAR(p.x, 10.5f, 1e-4);
  EXPECT_NEAR(p.y, 1.5f, 1e-4);
  EXPECT_NEAR(p.z, 0.0f, 1e-4);
  // The original is untouched and the copy was created at once.
  EXPECT_EQ(inner.target.get(), &head);
  EXPECT_TRUE(copy_inner->created());
}

TEST(Copy, TemplateFilesAreLoadedOnceAndCopiesAreIndependent) {
  take_journal();
  ContentDir dir;
  dir.write("templates/deer.json", R"({
    // a deer with its head as the probe's target
    "name": "Deer", "tag": "Animal", "layer": 9,
    "components": [{"type": "Probe", "label": "deer", "target": "Deer/Head"}],
    "children": [{"name": "Head", "position": [0, 1, 0]}]
  })");
  Engine engine({dir.root(), 1});
  register_class<Probe>(engine.classes());
  engine.open_empty_scene();
  Object* proto = engine.load_template("templates/deer.json");
  ASSERT_NE(proto, nullptr);
  // The second load returns the same prototype, so callers share it and should copy it before
  // changing anything.
  EXPECT_EQ(engine.load_template("templates/deer.json"), proto);
  EXPECT_FALSE(proto->shown()) << "prototypes never run";
  EXPECT_TRUE(take_journal().empty());

  Object& a = engine.copy(*proto, {0, 0, 0}, glm::quat(1, 0, 0, 0));
  Object& b = engine.copy(*proto, {5, 0, 0}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(a.tag(), "Animal");
  EXPECT_EQ(a.layer(), 9);
  EXPECT_EQ(a.get<Probe>()->target.get(), a.child("Head"));
  EXPECT_EQ(b.get<Probe>()->target.get(), b.child("Head"));
  engine.destroy(a);
  EXPECT_TRUE(b.get<Probe>()->target);
  // Only b is counted. The destroyed a drops out of finds before any frame has run, and the
  // prototype, which has the same tag, is not found either.
  EXPECT_EQ(engine.find_all_with_tag("Animal").size(), 1u);
}

}  // namespace
}  // namespace hs::test
