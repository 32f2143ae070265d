// Fingers across frame boundaries: what each frame sees of what was fed
// before it, however quickly the fingers came and went.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input_state.h"

namespace hs::test {
namespace {

// "id:phase" for every finger of the frame, in list order.
std::vector<std::string> frame(InputState& in) {
  // Runs one whole frame, so every call uses up one step of what was fed.
  in.begin_frame();
  std::vector<std::string> out;
  for (const Touch& t : in.touches()) {
    const char* phase = t.phase == TouchPhase::Began   ? "began"
                        : t.phase == TouchPhase::Moved ? "moved"
                        : t.phase == TouchPhase::Ended ? "ended"
                                                       : "still";
    out.push_back(std::to_string(t.id) + ":" + phase);
  }
  in.end_frame();
  return out;
}

using Frames = std::vector<std::vector<std::string>>;

TEST(input_touches, AFingerDownAndUpInOneFrameIsSeenBeganThenEnded) {
  InputState in;
  in.touch_down(7, {100.0f, 200.0f});
  // No move is fed; the lift itself carries the new position, so the delta of the ended phase is
  // 130 - 100 = 30 and 190 - 200 = -10.
  in.touch_up(7, {130.0f, 190.0f});
  in.begin_frame();
  ASSERT_EQ(in.touches().size(), 1u);
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
  EXPECT_EQ(in.touches()[0].position, glm::vec2(100.0f, 200.0f));
  in.end_frame();
  in.begin_frame();
  ASSERT_EQ(in.touches().size(), 1u);
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
  EXPECT_EQ(in.touches()[0].position, glm::vec2(130.0f, 190.0f));
  EXPECT_EQ(in.touches()[0].delta, glm::vec2(30.0f, -10.0f)) << "the motion before the lift is kept";
  in.end_frame();
  // An ended finger is listed for one frame and then gone.
  EXPECT_EQ(frame(in), std::vector<std::string>{});
}

TEST(input_touches, QuickFingersKeepTheirOrderAcrossFrames) {
  struct Case {
    const char* what;
    void (*feed)(InputState&);
    Frames expected;
  };
  const Case cases[] = {
      {"two taps of one id between frames",
       [](InputState& in) {
         // A tap needs two frames, one for began and one for ended. The second tap has the same
         // id, so it waits for the first to finish, and the four events spread over four frames.
         in.touch_down(1, {0, 0});
         in.touch_up(1, {0, 0});
         in.touch_down(1, {5, 5});
         in.touch_up(1, {5, 5});
       },
       {{"1:began"}, {"1:ended"}, {"1:began"}, {"1:ended"}, {}}},
      {"a lift and a new touch under a reused id",
       [](InputState& in) {
         in.touch_down(3, {0, 0});
         // Uses up the began phase here, so the expected frames start with the lift.
         in.begin_frame();
         in.end_frame();
         in.touch_up(3, {0, 0});
         in.touch_down(3, {9, 9});
         // Arrives while the new touch is still waiting behind the lift. It gives no moved phase
         // of its own: the touch shows as began and then still.
         in.touch_move(3, {10, 9});
       },
       {{"3:ended"}, {"3:began"}, {"3:still"}}},
      {"a quick tap beside a finger that moves on",
       [](InputState& in) {
         in.touch_down(1, {0, 0});
         in.touch_down(2, {50, 50});
         in.touch_up(2, {50, 50});
         // Fed before the first frame, while finger 1 has yet to be shown, so it too leads to no
         // moved phase. Finger 2's waiting lift does not hold finger 1 back.
         in.touch_move(1, {4, 0});
       },
       {{"1:began", "2:began"}, {"1:still", "2:ended"}, {"1:still"}}},
      {"a finger never seen going down",
       [](InputState& in) {
         // Without a touch_down for the id, moves and lifts are ignored and no finger appears.
         in.touch_move(4, {1, 1});
         in.touch_up(4, {1, 1});
       },
       {{}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputState in;
    c.feed(in);
    Frames got;
    // One frame per expected entry, so an empty last entry checks that nothing lingers.
    for (size_t i = 0; i < c.expected.size(); ++i) got.push_back(frame(in));
    EXPECT_EQ(got, c.expected);
  }
}

TEST(input_touches, MotionAddsUpWithinAFrameAndStopsAfterIt) {
  InputState in;
  in.touch_down(1, {10.0f, 10.0f});
  frame(in);
  in.touch_move(1, {14.0f, 10.0f});
  // The delta spans the whole frame: from 10 by way of 14 to 20 gives 10, and from 10 to 5 gives
  // -5.
  in.touch_move(1, {20.0f, 5.0f});
  in.begin_frame();
  ASSERT_EQ(in.touches().size(), 1u);
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Moved);
  EXPECT_EQ(in.touches()[0].delta, glm::vec2(10.0f, -5.0f));
  in.end_frame();
  in.begin_frame();
  // The finger is still down but nothing was fed, so it stays listed with no motion.
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Stationary);
  EXPECT_EQ(in.touches()[0].delta, glm::vec2(0.0f));
}

}  // namespace
}  // namespace hs::test
