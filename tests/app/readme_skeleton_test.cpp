// The README's "Adding a component" skeleton, compiled and played as it
// stands there: the code and the two files are cut out of README.md when
// the build is configured.
#include <gtest/gtest.h>

#include "app/game_boot.h"
#include "platform/ui/push_button.h"
#include "skeleton/component.h"
#include "skeleton/files.h"
#include "tests/platform/core/content_dir.h"

namespace hs::test {
namespace {

TEST(readme_skeleton, BuildsAndPlaysAsWritten) {
  ContentDir dir;
  dir.write("scenes.json", R"({"scenes": [{"index": 0, "name": "Clearing", "file": "clearing.json"}]})");
  dir.write("clearing.json", kSkeletonScene);
  dir.write("templates/deer.json", kSkeletonTemplate);
  Engine engine({dir.root(), 1});
  engine.events().set_echo(false);
  register_game_classes(engine.classes());
  register_salt_lick(engine.classes());
  ASSERT_EQ(engine.scene_table().load(dir.root() / "scenes.json"), "");
  ASSERT_EQ(engine.open_scene_now("Clearing"), "");

  auto* lick = engine.find("Lick")->get<SaltLick>();
  ASSERT_NE(lick, nullptr);
  EXPECT_EQ(lick->deer_count, 8) << "the validation hook clamped the authored 20";
  EXPECT_EQ(lick->spawn_point.get(), engine.find("Lick/Spawn"));
  ASSERT_TRUE(engine.find("Canvas/CallDeer")->get<PushButton>()->click());
  // At half speed the copies come after 2 game seconds (4 real ones), the
  // turn 0.5 real seconds after them.
  engine.clock().set_time_scale(0.5);
  for (int i = 0; i < 600 && lick->spawned() == 0; ++i) engine.run_frame(1.0 / 60.0);
  EXPECT_NEAR(engine.clock().game_time(), 2.0, 0.02);
  EXPECT_NEAR(engine.clock().real_time(), 4.0, 0.03);
  EXPECT_EQ(lick->spawned(), 8u);
  EXPECT_EQ(engine.find_all_with_tag("Animal").size(), 8u);
  const double copied_at = engine.clock().real_time();
  Object* first = engine.find_with_tag("Animal");
  const glm::quat before = first->transform().rotation();
  while (engine.clock().real_time() < copied_at + 0.45) engine.run_frame(1.0 / 60.0);
  EXPECT_EQ(first->transform().rotation(), before);
  for (int i = 0; i < 10; ++i) engine.run_frame(1.0 / 60.0);
  const glm::vec3 to_player = glm::normalize(engine.find("Player")->transform().position() - first->transform().position());
  EXPECT_GT(glm::dot(first->transform().forward(), to_player), 0.999f) << "turned to the hunter the button named";
  EXPECT_NE(first->find_path("Head"), nullptr);

  // A copy of the lick keeps the authored fields and has lured nothing.
  Object& second = engine.copy(*engine.find("Lick"));
  auto* copied = second.get<SaltLick>();
  EXPECT_EQ(copied->deer_count, 8);
  EXPECT_EQ(copied->spawned(), 0u);
  EXPECT_EQ(copied->spawn_point.get(), second.find_path("Spawn")) << "its reference points into the copy";
  for (const GameEvent& e : engine.events().drain()) ADD_FAILURE() << "unexpected log: " << e.value;
}

}  // namespace
}  // namespace hs::test
