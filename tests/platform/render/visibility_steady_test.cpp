// The camera test allocates nothing per frame once its lists have grown: a
// counting allocator watches frames of off-screen players, some seen and
// some not, under two moving cameras.
#include "tests/platform/render/visibility_fixture.h"
#include "tests/support/allocation_counter.h"

namespace hs::test {
namespace {

using render_visibility_steady = VisibilityTest;

TEST_F(render_visibility_steady, FramesOfJudgedPlayersDoNotAllocate) {
  ViewCamera& front = camera("Front");
  ViewCamera& back = camera("Back", {0, 0, -1});
  back.set_layer_mask(1u << 3);
  std::vector<Object*> animals;
  for (int i = 0; i < 12; ++i) {
    // In front, behind, and behind on the back camera's layer.
    const float z = i % 3 == 0 ? 10.0f : -10.0f;
    Object& a = animal(std::string("A").append(std::to_string(i)), {float(i) - 6.0f, 0, z});
    if (i % 3 == 2) a.find_path("Body")->set_layer(3);
    animals.push_back(&a);
  }
  back.transform().set_euler({0, 180, 0});
  auto frame = [&](int n) {
    front.transform().set_euler({0, float(n % 10), 0});  // frusta rebuilt every frame
    engine.run_frame(kFrame);
  };
  for (int n = 0; n < 30; ++n) frame(n);
  const long before = allocation_count();
  ASSERT_GT(before, 0) << "the counter sees the set-up's allocations";
  for (int n = 30; n < 150; ++n) frame(n);
  EXPECT_EQ(allocation_count() - before, 0);
  // The frames did judge both ways.
  EXPECT_GT(leg(*animals[0]).transform().local_position().z, 0.0f) << "in front: animates";
  EXPECT_EQ(leg(*animals[1]).transform().local_position(), glm::vec3(0.0f)) << "behind, layer 0: held";
  EXPECT_GT(leg(*animals[2]).transform().local_position().z, 0.0f) << "behind, seen by the back camera";
}

}  // namespace
}  // namespace hs::test
