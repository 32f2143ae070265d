// Finds by name and tag go through an index; they must answer exactly as a
// walk of the active scene, then the persistent one, depth first, would.
#include <gtest/gtest.h>

#include "platform/core/engine.h"

namespace hs::test {
namespace {

// The walk that the index stands in for.
std::vector<Object*> walk(Engine& e, const std::function<bool(const Object&)>& match) {
  std::vector<Object*> out;
  for (Scene* s : {&e.active_scene(), &e.persistent_scene()})
    s->for_each_object([&](Object& o) {
      if (o.shown() && !o.destroy_pending() && match(o)) out.push_back(&o);
    });
  return out;
}

TEST(Finds, AnswerAsAWalkOfBothScenesInSceneOrder) {
  Engine engine;
  engine.open_empty_scene();
  Random pick(7);
  const std::vector<std::string> names = {"Deer", "Bear", "Wolf", "Rock"};
  const std::vector<std::string> tags = {"Untagged", "Animal", "Target"};
  std::vector<Ref<Object>> all;
  auto any = [&]() -> Object* {
    for (int tries = 0; tries < 8; ++tries)
      if (Object* o = all[size_t(pick.range(0, int(all.size())))].get()) return o;
    return nullptr;
  };
  for (int i = 0; i < 60; ++i) {
    Object* parent = all.empty() || pick.range(0, 3) == 0 ? nullptr : any();
    Object& o = engine.create_object(names[size_t(pick.range(0, 4))], parent);
    o.set_tag(tags[size_t(pick.range(0, 3))]);
    all.push_back(o.ref());
  }
  // The same in the template library: never found.
  engine.template_library().create_object("Deer").set_tag("Animal");
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    for (const std::string& n : names) {
      auto expected = walk(engine, [&](const Object& o) { return o.name() == n; });
      EXPECT_EQ(engine.find(n), expected.empty() ? nullptr : expected.front()) << n;
    }
    for (const std::string& t : tags) {
      auto expected = walk(engine, [&](const Object& o) { return o.tag() == t; });
      EXPECT_EQ(engine.find_all_with_tag(t), expected) << t;
      EXPECT_EQ(engine.find_with_tag(t), expected.empty() ? nullptr : expected.front()) << t;
    }
  };
  check("as built");
  for (int round = 0; round < 40; ++round) {
    Object* o = any();
    if (!o) continue;
    switch (pick.range(0, 6)) {
      case 0: o->set_name(names[size_t(pick.range(0, 4))]); break;
      case 1: o->set_tag(tags[size_t(pick.range(0, 3))]); break;
      case 2: o->set_shown(!o->shown_self()); break;
      case 3: engine.destroy(*o); break;
      case 4:
        if (Object* p = any(); p && p != o) o->set_parent(p);
        break;
      case 5:
        if (!o->parent()) engine.keep_across_scenes(*o);
        break;
    }
    check(("after change " + std::to_string(round)).c_str());
  }
}


// Classes that scene-wide look-ups cast to: a base, two kinds of it, and an
// interface beside Component.
struct Beast : Component {};
struct Stag : Beast {};
struct Hare final : Beast {};
struct Shootable {
  virtual ~Shootable() = default;
};
struct Boar : Beast, Shootable {};

TEST(Finds, ComponentCastsAnswerAsDynamicCastEveryTime) {
  Engine engine;
  engine.open_empty_scene();
  Object& o = engine.create_object("Herd");
  std::vector<Component*> all = {&o.add<Stag>(), &o.add<Hare>(), &o.add<Boar>(), &o.add<Beast>()};
  // Twice over: the second round answers from what the first remembered.
  for (int round = 0; round < 2; ++round)
    for (Component* c : all) {
      EXPECT_EQ(c->as<Beast>(), dynamic_cast<Beast*>(c)) << round;
      EXPECT_EQ(c->as<Stag>(), dynamic_cast<Stag*>(c)) << round;
      EXPECT_EQ(c->as<Hare>(), dynamic_cast<Hare*>(c)) << round;
      EXPECT_EQ(c->as<const Boar>(), dynamic_cast<const Boar*>(c)) << round;
      EXPECT_EQ(c->as<Shootable>(), dynamic_cast<Shootable*>(c)) << round;
    }
  // The look-ups built on it.
  EXPECT_EQ(o.get_all<Beast>().size(), 4u);
  EXPECT_EQ(o.get<Hare>(), all[1]);
  EXPECT_EQ(engine.find_all<Stag>(), std::vector<Stag*>{static_cast<Stag*>(all[0])});
  EXPECT_EQ(engine.find_all<Shootable>().size(), 1u);
}

}  // namespace
}  // namespace hs::test
