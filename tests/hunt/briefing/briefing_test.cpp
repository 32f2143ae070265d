// The level briefing's words for every level and the typewriter timings of
// AutoType and the briefing.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hunt/screen/auto_type.h"
#include "hunt/screen/level_briefing.h"
#include "platform/core/engine.h"
#include "platform/core/scheduler.h"
#include "platform/ui/text_label.h"
#include "state/game_state.h"

namespace hs::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// The level table of the scene generator (tools/scenegen/hunt/levels.py)
// words each level's briefing; the shipped hunt scene's briefing holds those
// words for every level, exactly, spaces and all.
TEST(Briefing, TheShippedSceneHoldsTheLevelTablesWordsForEveryLevel) {
  const std::string cmd = "cd '" HS_SOURCE_DIR "/tools/scenegen' && python3 -c '"
                          "from hunt import levels\n"
                          "for l in range(30): print(levels.briefing(l))'";
  FILE* pipe = popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
  ASSERT_EQ(pclose(pipe), 0) << "the level table did not run: " << out;
  std::vector<std::string> table;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) table.push_back(line);
  ASSERT_EQ(table.size(), 30u);

  std::ifstream scene_file(HS_SOURCE_DIR "/content/scenes/game_play_mq.json");
  std::string scene_text, line;
  while (std::getline(scene_file, line))
    if (line.rfind("//", 0) != 0) scene_text += line + "\n";
  const auto scene = nlohmann::json::parse(scene_text);
  std::vector<std::string> shipped;
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
    if (j.is_object()) {
      if (j.value("type", "") == "TypingText") shipped = j.at("Briefings").get<std::vector<std::string>>();
      for (const auto& [k, v] : j.items()) walk(v);
    } else if (j.is_array()) {
      for (const auto& v : j) walk(v);
    }
  };
  walk(scene);
  EXPECT_EQ(shipped, table);
}

class TypewriterTest : public ::testing::Test {
 protected:
  TypewriterTest() {
    reset_game_state();
    engine.events().set_echo(false);
    engine.open_empty_scene("Hunt");
    text = &engine.create_object("Text").add<TextLabel>();
  }
  ~TypewriterTest() override { reset_game_state(); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.run_frame(dt);
  }
  // Runs frames until the text changes; the game time at which it did.
  double next_change(double limit = 5.0) {
    const std::string before = text->text();
    const double end = engine.clock().game_time() + limit;
    while (text->text() == before && engine.clock().game_time() < end) frames(1);
    return engine.clock().game_time();
  }

  Engine engine;
  TextLabel* text = nullptr;
  double dt = kFrame;
};

TEST_F(TypewriterTest, AutoTypeWaitsItsStartTimeThenAFrameAndAPausePerLetter) {
  Object& o = engine.create_object("Typer");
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
  EXPECT_NEAR(first, 0.5, 1.5 * kFrame);
  const double second = next_change() - t0;
  EXPECT_EQ(text->text(), "ab");
  EXPECT_NEAR(second - first, 0.2 + kFrame, 1.5 * kFrame);

  // Switched off mid-word and on again: it starts over from an empty text.
  typer.message1 = "xyz";
  o.set_shown(false);
  o.set_shown(true);
  EXPECT_EQ(text->text(), "");
  next_change();
  EXPECT_EQ(text->text(), "x");
  o.set_shown(false);
  frames(120);
  EXPECT_EQ(text->text(), "x") << "a switched-off typer types nothing more";
}

TEST_F(TypewriterTest, TheBriefingSetsTheTimeScaleTo1AndTakesAPausePerLetterAndOneMore) {
  dt = 1.0 / 64.0;  // a pause of 0.125 s is then exactly eight frames
  engine.time().request(TimeClaim::kBriefing, 1e-7);  // as the hunt timer leaves it at creation
  Object& o = engine.create_object("Briefing");
  auto& briefing = o.add<TypingText>();
  briefing.TimePause = 0.125f;
  briefing.DlgBar_Text = Ref<TextLabel>(text);
  text->set_text("old");
  text->set_enabled(false);
  frames(1);
  EXPECT_TRUE(briefing.typed().empty()) << "without entries the start types nothing";
  const double t0 = engine.clock().game_time();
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
  EXPECT_DOUBLE_EQ(engine.clock().game_time() - t0, 4 * 0.125);
  EXPECT_EQ(briefing.typed(), "abc");
  EXPECT_EQ(text->text(), "abc");
}

// At the start of a hunt the briefing types the current level's entry.
TEST_F(TypewriterTest, AtTheStartTheBriefingTypesTheLevelsOwnEntry) {
  struct Case {
    int level;
    std::string text;  // empty: nothing is typed and the time scale stays held
  };
  const std::vector<Case> all = {{4, "level four"}, {23, "level twenty-three"}, {30, ""}};
  for (const Case& c : all) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    engine.open_empty_scene("Hunt");
    text = &engine.create_object("Text").add<TextLabel>();
    text->set_text("old");
    GlobalScripts::CurrLevelIndex = c.level;
    engine.time().request(TimeClaim::kBriefing, 1e-7);
    Object& o = engine.create_object("Briefing", nullptr);
    o.set_shown(false);
    auto& briefing = o.add<TypingText>();
    briefing.TimePause = 0.001f;
    briefing.DlgBar_Text = Ref<TextLabel>(text);
    briefing.Briefings.assign(30, "another level");
    briefing.Briefings[4] = "level four";
    briefing.Briefings[23] = "level twenty-three";
    o.set_shown(true);
    frames(1);
    if (c.text.empty()) {
      EXPECT_EQ(text->text(), "old");
      EXPECT_EQ(engine.clock().time_scale(), 1e-7);
      continue;
    }
    EXPECT_EQ(engine.clock().time_scale(), 1.0);
    frames(int(c.text.size()) + 2);
    EXPECT_EQ(text->text(), c.text);
  }
}

}  // namespace
}  // namespace hs::test
