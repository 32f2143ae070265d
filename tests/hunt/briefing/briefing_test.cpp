// The level briefing's texts for every level and the typewriter timings of
// AutoType and the briefing.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "hunt/screen/auto_type.h"
#include "hunt/screen/level_briefing.h"
#include "hunt/setup/levels_contoller_mq.h"
#include "hunt/screen/gameplay_ui_handler.h"
#include "platform/core/engine.h"
#include "platform/core/scheduler.h"
#include "platform/ui/text_label.h"
#include "state/game_state.h"

namespace hs::test {
namespace {

// Checks the briefing in two halves. The wording is tested as a plain function of level, kills and
// time, against a list written out here and against the scene generator's Python table. The typing
// is tested in an engine stepped by hand, where a text label is watched from frame to frame and
// the game clock tells when each letter appeared. The last test joins the two: the level index,
// the hunt screen's kills and the level controller's times go in, and the finished text comes out
// of the label.
constexpr double kFrame = 1.0 / 60.0;

// Each level gets its own kills and time, so a text read from the wrong
// row, or a number put in the wrong place, shows.
struct Case {
  // Counts from 0, so the last of the 30 levels is 29.
  int level;
  int kills;
  float time;
  // Compared character by character, so the double spaces and the missing ones, as in
  // "123Seconds", are part of the expectation.
  std::string text;
};

const std::vector<Case>& cases() {
  // Most rows follow a pattern, kills = level + 1 and time = 120 + level, so level 7 has 8 and
  // 127. Levels 4 and 13 break it with one kill and 90 or 60 seconds. From level 15 on the text
  // names its animals with fixed counts, so the kills value must not appear there; only the time
  // does.
  static const std::vector<Case> all = {
      {0, 1, 120, "Hunt down  1 Stag that are showing on your map  With In 120 Seconds"},
      {1, 2, 121, "Hunt down  2 Bear that are showing on your map  With In 121 Seconds"},
      {2, 3, 122, "Hunt down  3 Deer that are showing on your map  With In 122 Seconds"},
      {3, 4, 123, "Hunt down  4 Elephant that are showing on your map  With In 123Seconds"},
      {4, 1, 90, "Hunt down1Boar that are showing on your map  With In 90Seconds"},
      {5, 6, 125, "Hunt down  6 Hippo that are showing on your map With In 125 Seconds"},
      {6, 7, 126, "Hunt down  7 Lion that are showing on your map With In 126 Seconds"},
      {7, 8, 127, "Hunt down  8 Rhinoceros that are showing on your map With In 127 Seconds"},
      {8, 9, 128, "Hunt down  9 Zebra that are showing on your map With In 128 Seconds"},
      {9, 10, 129, "Hunt down  10 Wolf that are showing on your map With In 129 Seconds"},
      {10, 11, 130, "Hunt down  11 Rhinoceros that are showing on your map With In 130 Seconds"},
      {11, 12, 131, "Hunt down  12 Hippo that are showing on your map With In 131 Seconds"},
      {12, 13, 132, "Hunt down  13 Lion that are showing on your map With In 132 Seconds"},
      {13, 1, 60,
       "Hunt down  1 Stags that are showing on your map With In 60 Seconds With A BRAIN SHOT by using Infrared Button."},
      {14, 15, 134,
       "Hunt down  15 Bear that are showing on your map With In 134 Seconds With A HEART SHOT by using Infrared "
       "Button."},
      {15, 16, 135, "Hunt down 1 Stag, 1 Bear and 1 Zebra that are showing on your map With In 135 Seconds"},
      {16, 17, 136, "Hunt down 2 Pigs, 1 Deer and 1 Boar that are showing on your map With In 136 Seconds"},
      {17, 18, 137,
       "Hunt down 1 Elephant, 2 Fox, 1 Lion and 1 Wolf that are showing on your map With In 137 Seconds"},
      {18, 19, 138,
       "Hunt down 2 Rhinoceros, 2 Elephants and 2 Hippopotamus that are showing on your map With In 138 Seconds"},
      {19, 20, 139, "Hunt down 2 Lion, 2 Stag, 1 Wolf and 2 Boar that are showing on your map With In 139 Seconds"},
      {20, 21, 140,
       "Hunt down 1 Deer, 2 Elephant,2 Fox, 2 Zebra and 1 Lion that are showing on your map With In 140 Seconds"},
      {21, 22, 141,
       "Hunt down 1 Bear, 2 Boar, 1 Fox, 1 Wolf, 1 Zebra and 1 Lion that are showing on your map With In 141 "
       "Seconds"},
      {22, 23, 142,
       "Hunt down 2 Elephant, 1 Hippo, 1 Pig, 1 Rhino, 1 Wolf, 2 Lion, 1 Boar and 1 Deer that are showing on your map "
       "With In 142 Seconds"},
      {23, 24, 143,
       "Hunt down 1 Elephant, 2 Fox, 1 Lion and 1 Wolf that are showing on your map With In 143 Seconds"},
      {24, 25, 144,
       "Hunt down 1 Deer, 2 Elephant,2 Fox, 2 Zebra and 1 Lion that are showing on your map With In 144 Seconds"},
      {25, 26, 145, "Hunt down 2 Lion, 2 Stag, 1 Wolf and 2 Boar that are showing on your map With In 145 Seconds"},
      {26, 27, 146, "Hunt down 2 Pigs, 1 Deer and 1 Boar that are showing on your map With In 146 Seconds"},
      {27, 28, 147,
       "Hunt down 1 Bear, 2 Boar, 1 Fox, 1 Wolf, 1 Zebra and 1 Lion that are showing on your map With In 147 "
       "Seconds"},
      {28, 29, 148,
       "Hunt down 2 Rhinoceros, 2 Elephants and 2 Hippopotamus that are showing on your map With In 148 Seconds"},
      {29, 30, 149,
       "Hunt down 2 Elephant, 1 Hippo, 1 Pig, 1 Rhino, 1 Wolf, 2 Lion, 1 Boar and 1 Deer  that are showing on your "
       "map With In 149 Seconds"},
  };
  return all;
}

TEST(Briefing, EveryLevelReadsItsOwnTextWithItsNumbers) {
  // The loop below would pass quietly over a missing row, so the number of rows is checked first.
  ASSERT_EQ(cases().size(), 30u);
  for (const Case& c : cases()) EXPECT_EQ(briefing_text(c.level, c.kills, c.time), c.text) << "level " << c.level;
}

// The level table of the scene generator (tools/scenegen/hunt/levels.py)
// writes the kills and times into the hunt scene and words each briefing
// for the level lists; the game must type the same text for every level.
TEST(Briefing, EveryLevelTypesWhatTheLevelTableSays) {
  // The Python code sits in single quotes for the shell and therefore uses only double quotes
  // itself. The \n become real line breaks in C++, while \\t reaches Python as \t. The cd is
  // needed so that `hunt` can be imported from the current folder.
  const std::string cmd = "cd '" HS_SOURCE_DIR "/tools/scenegen' && python3 -c '"
                          "from hunt import levels\n"
                          "for l in range(30): print(l, levels.KILLS[l], levels.TIME_COUNT[l], levels.briefing(l), "
                          "sep=\"\\t\")'";
  FILE* pipe = popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
  // pclose waits for the command and returns its exit status. Because of the &&, a failed cd gives
  // a non-zero status just as a failed script does. The pipe was read to its end first, so the
  // script cannot block on a full pipe.
  ASSERT_EQ(pclose(pipe), 0) << "the level table did not run: " << out;
  std::istringstream lines(out);
  std::string line;
  int rows = 0;
  while (std::getline(lines, line)) {
    std::istringstream row(line);
    std::string level, kills, time, text;
    std::getline(row, level, '\t');
    std::getline(row, kills, '\t');
    std::getline(row, time, '\t');
    // Read without a tab delimiter: the text is the last field and takes the rest of the line.
    std::getline(row, text);
    EXPECT_EQ(briefing_text(std::stoi(level), std::stoi(kills), std::stof(time)), text) << "level " << level;
    ++rows;
  }
  // A script that ends well but prints nothing would skip every comparison above; this count
  // catches that.
  EXPECT_EQ(rows, 30);
}

TEST(Briefing, LevelsOutsideTheListHaveNoBriefing) {
  // -1 and 30 lie directly outside the valid 0 to 29, where an off-by-one in the range check would
  // show.
  for (int level : {-1, 30, 31, 100}) EXPECT_EQ(briefing_text(level, 1, 60), "") << level;
}

TEST(Briefing, TimeLimitsReadAsPlainNumbers) {
  EXPECT_EQ(briefing_number(120.0f), "120");
  EXPECT_EQ(briefing_number(0.0f), "0");
  // Fractions are kept without trailing zeros and whole values lose the decimal point. Both
  // fractions are exact in binary, so no rounding can blur the result.
  EXPECT_EQ(briefing_number(90.5f), "90.5");
  EXPECT_EQ(briefing_number(75.25f), "75.25");
}

class TypewriterTest : public ::testing::Test {
 protected:
  TypewriterTest() {
    // The level index is a static that outlives the engine, so the game state is reset before each
    // test and again in the destructor.
    reset_game_state();
    engine.events().set_echo(false);
    engine.open_empty_scene("Hunt");
    text = &engine.create_object("Text").add<TextLabel>();
  }
  ~TypewriterTest() override { reset_game_state(); }

  // Steps by the member `dt`, so a test can choose its own frame length before it starts counting.
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.run_frame(dt);
  }
  // Runs frames until the text changes; the game time at which it did.
  double next_change(double limit = 5.0) {
    // Compares with the text at the time of the call, so a change made earlier goes unseen. The
    // result is exact only to a frame. When nothing changes it returns the time at the limit
    // without failing, so callers check the text as well. The limit is in game time, which must be
    // running.
    const std::string before = text->text();
    const double end = engine.clock().game_time() + limit;
    while (text->text() == before && engine.clock().game_time() < end) frames(1);
    return engine.clock().game_time();
  }

  Engine engine;
  // Belongs to the open scene. A test that opens another scene has to make a new label and set
  // this again.
  TextLabel* text = nullptr;
  double dt = kFrame;
};

TEST_F(TypewriterTest, AutoTypeWaitsItsStartTimeThenAFrameAndAPausePerLetter) {
  Object& o = engine.create_object("Typer");
  // Hidden before the component is added, so that set_shown(true) below is the moment the typing
  // starts and t0 is its true origin.
  o.set_shown(false);
  auto& typer = o.add<AutoType>();
  typer.guiText = Ref<TextLabel>(text);
  typer.message1 = "ab";
  text->set_text("old");
  frames(1);
  const double t0 = engine.clock().game_time();
  o.set_shown(true);
  EXPECT_EQ(typer.message, "ab");
  EXPECT_EQ(text->text(), "") << "switching on clears the text";

  const double first = next_change() - t0;
  EXPECT_EQ(text->text(), "a");
  // The 0.5 s start time, give or take one and a half frames (0.025 s), since letters can only
  // appear on frame steps.
  EXPECT_NEAR(first, 0.5, 1.5 * kFrame);
  const double second = next_change() - t0;
  EXPECT_EQ(text->text(), "ab");
  // A letter costs the 0.2 s pause plus one frame, about 0.217 s.
  EXPECT_NEAR(second - first, 0.2 + kFrame, 1.5 * kFrame);

  // Switched off mid-word and on again: it starts over from an empty text.
  typer.message1 = "xyz";
  // The new message is picked up when the object is switched on again, so the next letter is "x"
  // and not a leftover of "ab".
  o.set_shown(false);
  o.set_shown(true);
  EXPECT_EQ(text->text(), "");
  next_change();
  EXPECT_EQ(text->text(), "x");
  o.set_shown(false);
  // Two seconds, many times the pause between letters, so a typer still running would have added
  // "y".
  frames(120);
  EXPECT_EQ(text->text(), "x") << "a switched-off typer types nothing more";
}

TEST_F(TypewriterTest, TheBriefingSetsTheTimeScaleTo1AndTakesAPausePerLetterAndOneMore) {
  // 1/64 is also exact in binary, so the frame times add up without rounding and the checks below
  // can demand equality where the AutoType test needs a tolerance.
  dt = 1.0 / 64.0;  // a pause of 0.125 s is then exactly eight frames
  engine.clock().set_time_scale(1e-7);  // as the hunt timer leaves it at creation
  Object& o = engine.create_object("Briefing");
  auto& briefing = o.add<TypingText>();
  briefing.TimePause = 0.125f;
  briefing.DlgBar_Text = Ref<TextLabel>(text);
  text->set_text("old");
  text->set_enabled(false);
  frames(1);
  // Makes sure there is typing under way, so the call below really has something to replace.
  ASSERT_FALSE(briefing.typed().empty()) << "the start step typed the level's briefing";
  const double t0 = engine.clock().game_time();
  // Acts without waiting for a frame: the time scale, the label's enabled state and the first
  // letter are all checked straight after it.
  briefing.ShowDlgBar("abc");  // and a new one replaces it
  EXPECT_EQ(engine.clock().time_scale(), 1.0);
  EXPECT_TRUE(text->enabled());
  EXPECT_EQ(text->text(), "a") << "the first letter shows at once";
  EXPECT_DOUBLE_EQ(next_change() - t0, 0.125);
  EXPECT_EQ(text->text(), "ab");
  EXPECT_DOUBLE_EQ(next_change() - t0, 0.25);
  EXPECT_EQ(text->text(), "abc");
  // Three letters: four pauses before the typing is over.
  while (engine.scheduler().sequence_count() > 0 && engine.clock().game_time() - t0 < 1.0) frames(1);
  // "a" shows at 0, "b" at 0.125 and "c" at 0.25 s. The pause after "c" ends at 0.375 and one more
  // at 0.5 s, when the scheduler has no sequence left.
  EXPECT_DOUBLE_EQ(engine.clock().game_time() - t0, 4 * 0.125);
  EXPECT_EQ(briefing.typed(), "abc");
  EXPECT_EQ(text->text(), "abc");
}

// At the start of a hunt the briefing reads the level's kills from the hunt
// screen and its time from the level controller.
TEST_F(TypewriterTest, AtTheStartTheBriefingTypesTheLevelsOwnNumbers) {
  struct Case {
    int level;
    std::string text;  // empty: nothing is typed and the time scale stays held
  };
  // Levels 17 and 23 share their wording, so only the time tells them apart: reading row 17 by
  // mistake would give 220 instead of 190. Level 30 is the first one outside the list.
  const std::vector<Case> all = {
      {4, "Hunt down1Boar that are showing on your map  With In 90Seconds"},
      {23, "Hunt down 1 Elephant, 2 Fox, 1 Lion and 1 Wolf that are showing on your map With In 190 Seconds"},
      {30, ""},
  };
  for (const Case& c : all) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    engine.open_empty_scene("Hunt");
    // The scene opened above replaces the one the constructor made, so the label is created afresh
    // for each case.
    text = &engine.create_object("Text").add<TextLabel>();
    text->set_text("old");
    GlobalScripts::CurrLevelIndex = c.level;
    // Held nearly still, so the checks can tell whether the briefing released the clock (1.0) or
    // left it alone (1e-7).
    engine.clock().set_time_scale(1e-7);
    auto& screen = engine.create_object("HuntScreen").add<GamePlay_UI_Handler_B>();
    // 7 and 100 are fillers that appear in no expected text, so a number taken from the wrong row
    // shows up.
    screen.kills.assign(30, 7);
    screen.kills[4] = 1;
    auto& levels = engine.create_object("Levels").add<LevelsContoller_MQ>();
    levels.TimeCount.assign(30, 100.0f);
    levels.TimeCount[4] = 90;
    levels.TimeCount[17] = 220;
    levels.TimeCount[23] = 190;
    Object& o = engine.create_object("Briefing", nullptr);
    o.set_shown(false);
    auto& briefing = o.add<TypingText>();
    briefing.TimePause = 0.001f;
    briefing.DlgBar_Text = Ref<TextLabel>(text);
    // Switched on only now, when the pause and the label are set, so the start step finds them in
    // place.
    o.set_shown(true);
    frames(1);
    if (c.text.empty()) {
      EXPECT_EQ(text->text(), "old");
      EXPECT_EQ(engine.clock().time_scale(), 1e-7);
      continue;
    }
    EXPECT_EQ(engine.clock().time_scale(), 1.0);
    // The pause of 0.001 s is shorter than a frame, so a letter is due on each frame; two extra
    // frames leave some room at the end.
    frames(int(c.text.size()) + 2);
    EXPECT_EQ(text->text(), c.text);
  }
}

}  // namespace
}  // namespace hs::test
