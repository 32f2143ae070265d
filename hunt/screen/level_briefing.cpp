/*
 * Builds the sentence that tells the player what to hunt and types it onto a label one letter at a
 * time. At start, TypingText takes the current level, asks the two controllers for its kill count
 * and time, and has briefing_text() join them with wording from one of two tables. ShowDlgBar()
 * then clears the label and starts typeText(), which works on the CharText and Complete_Text it
 * has just set.
 */
#include "hunt/screen/level_briefing.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "hunt/screen/gameplay_ui_handler.h"
#include "hunt/setup/levels_contoller_mq.h"
#include "platform/core/engine.h"
#include "platform/ui/text_label.h"
#include "state/game_state.h"

namespace hs {
namespace {

// Standard levels: first part, kills, animal part, time, last part. The
// spaces are the briefings' own, and differ from level to level.
struct StandardBriefing {
  std::string_view first;
  std::string_view animal;
  std::string_view last;
};

constexpr std::string_view kDown = "Hunt down  ";
constexpr std::string_view kSeconds = " Seconds";

// Indexed by level, 0 to 14. Level 0 with 3 kills and 60 seconds reads "Hunt down  3 Stag that are
// showing on your map  With In 60 Seconds"; joining adds no spaces, so they must come from the
// parts.
constexpr std::array<StandardBriefing, 15> kStandard{{
    {kDown, " Stag that are showing on your map  With In ", kSeconds},
    {kDown, " Bear that are showing on your map  With In ", kSeconds},
    {kDown, " Deer that are showing on your map  With In ", kSeconds},
    {kDown, " Elephant that are showing on your map  With In ", "Seconds"},
    {"Hunt down", "Boar that are showing on your map  With In ", "Seconds"},
    {kDown, " Hippo that are showing on your map With In ", kSeconds},
    {kDown, " Lion that are showing on your map With In ", kSeconds},
    {kDown, " Rhinoceros that are showing on your map With In ", kSeconds},
    {kDown, " Zebra that are showing on your map With In ", kSeconds},
    {kDown, " Wolf that are showing on your map With In ", kSeconds},
    {kDown, " Rhinoceros that are showing on your map With In ", kSeconds},
    {kDown, " Hippo that are showing on your map With In ", kSeconds},
    {kDown, " Lion that are showing on your map With In ", kSeconds},
    {kDown, " Stags that are showing on your map With In ", " Seconds With A BRAIN SHOT by using Infrared Button."},
    {kDown, " Bear that are showing on your map With In ", " Seconds With A HEART SHOT by using Infrared Button."},
}};

// Mission levels 15 to 29: the group, then the time and " Seconds".
constexpr std::string_view kMission1517 =
    "Hunt down 1 Elephant, 2 Fox, 1 Lion and 1 Wolf that are showing on your map With In ";
constexpr std::string_view kMission1626 = "Hunt down 2 Pigs, 1 Deer and 1 Boar that are showing on your map With In ";
constexpr std::string_view kMission1828 =
    "Hunt down 2 Rhinoceros, 2 Elephants and 2 Hippopotamus that are showing on your map With In ";
constexpr std::string_view kMission1925 =
    "Hunt down 2 Lion, 2 Stag, 1 Wolf and 2 Boar that are showing on your map With In ";
constexpr std::string_view kMission2024 =
    "Hunt down 1 Deer, 2 Elephant,2 Fox, 2 Zebra and 1 Lion that are showing on your map With In ";
constexpr std::string_view kMission2127 =
    "Hunt down 1 Bear, 2 Boar, 1 Fox, 1 Wolf, 1 Zebra and 1 Lion that are showing on your map With In ";

// Indexed by level minus 15. Go by position, not by the digits in the names: kMission1517 serves
// levels 17 and 23, while level 15 has its own text.
constexpr std::array<std::string_view, 15> kMission{{
    "Hunt down 1 Stag, 1 Bear and 1 Zebra that are showing on your map With In ",
    kMission1626,
    kMission1517,
    kMission1828,
    kMission1925,
    kMission2024,
    kMission2127,
    "Hunt down 2 Elephant, 1 Hippo, 1 Pig, 1 Rhino, 1 Wolf, 2 Lion, 1 Boar and 1 Deer that are showing on your map "
    "With In ",
    kMission1517,
    kMission2024,
    kMission1925,
    kMission1626,
    kMission2127,
    kMission1828,
    // Level 29 keeps the double space before "that" of its own briefing.
    "Hunt down 2 Elephant, 1 Hippo, 1 Pig, 1 Rhino, 1 Wolf, 2 Lion, 1 Boar and 1 Deer  that are showing on your map "
    "With In ",
}};

}  // namespace

std::string briefing_number(float seconds) {
  // Whole numbers below a billion print as plain digits: 100000 gives "100000", where to_chars
  // alone would pick the shorter "1e+05". The size limit also keeps the cast within long long.
  // Fractions such as 7.5 go to to_chars.
  if (std::isfinite(seconds) && seconds == std::trunc(seconds) && std::fabs(seconds) < 1e9f)
    return std::to_string(static_cast<long long>(seconds));
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, seconds);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

// A level outside the list gives an empty string. kMission is indexed without a further check, so
// the two tables together must cover kLevelsPerList levels.
std::string briefing_text(int level, int32_t kills, float time_count) {
  if (level < 0 || level >= kLevelsPerList) return {};
  const std::string time = briefing_number(time_count);
  if (level < int(kStandard.size())) {
    const StandardBriefing& b = kStandard[size_t(level)];
    return std::string(b.first) + std::to_string(kills) + std::string(b.animal) + time + std::string(b.last);
  }
  // `kills` plays no part here: the mission texts spell out their animal counts, so changing a
  // mission's required kills means editing its text too.
  return std::string(kMission[size_t(level) - kStandard.size()]) + time + std::string(kSeconds);
}

void TypingText::describe(ClassBuilder<TypingText>& c) {
  c.field("TimePause", &TypingText::TimePause);
  c.field("DlgBar_Text", &TypingText::DlgBar_Text);
  c.operation("ShowDlgBar", &TypingText::ShowDlgBar);
}

void TypingText::on_start() {
  const int level = GlobalScripts::CurrLevelIndex;
  if (level < 0 || level >= kLevelsPerList) return;
  // Both controllers create before any start: their instances are set.
  const auto* screen = statics::GamePlay_UI_Handler_B::instance.get();
  const auto* levels = statics::LevelsContoller_MQ::instance.get();
  // A missing controller puts 0 kills or 0 seconds in the text rather than stopping the briefing.
  ShowDlgBar(briefing_text(level, screen ? screen->kills_needed(level) : 0, levels ? levels->level_time(level) : 0.0f));
}

void TypingText::ShowDlgBar(std::string messege) {
  // typeText() waits in game seconds, so a time scale left near zero would stall the letters.
  engine().clock().set_time_scale(1.0);
  CharText = std::move(messege);
  Complete_Text.clear();
  if (TextLabel* text = DlgBar_Text.get()) {
    text->set_text({});
    text->set_enabled(true);
  }
  // A second briefing replaces the first: two typings at once would
  // interleave their letters.
  stop_sequences();
  start_sequence(typeText());
}

// Waits once per letter and once more: a 4-letter text is complete after three waits, and the
// sequence ends after five. The label is fetched anew for each letter, so typing carries on
// without one.
Sequence TypingText::typeText() {
  engine().clock().set_time_scale(1.0);
  // One pass more than there are letters: the last only waits.
  for (size_t i = 0; i <= CharText.size(); ++i) {
    if (i < CharText.size()) {
      Complete_Text += CharText[i];
      if (TextLabel* text = DlgBar_Text.get()) text->set_text(Complete_Text);
    }
    co_await game_seconds(TimePause);
  }
}

}  // namespace hs
