/*
 * Checks components that do their work when the object holding them is shown: the mode list that
 * unlocks its entries from stored progress, the panels that ask for adverts, and the panel that
 * turns off the hunt camera's listener. The tests add the component to a hidden object, set its
 * fields and only then show it, since the work happens at that moment. Results are read from the
 * store, the event queue or the objects themselves.
 */
#include "kits/ads/adverts.h"
#include "menus/mode_selection.h"
#include "platform/audio/sound_listener.h"
#include "state/advert_panels.h"
#include "state/camera_listener_switch.h"
#include "state/progress_keys.h"
#include "tests/menus/menu_fixture.h"

namespace hs::test {
namespace {

TEST_F(MenuTest, ModeEntriesOpenWithTheForestListAndModeOpenIsClamped) {
  struct Case {
    int32_t unlocked, mode_open;
    bool entry1, entry2;
    int32_t open_modes;
  };
  // The first later mode is locked at 5 and open at 6; the second is open at 10. The stored mode
  // count is held within 1 to 3, so 7 becomes 3, and 0 and -2 become 1.
  const Case cases[] = {{5, 0, false, false, 1}, {6, 2, true, false, 2}, {10, 7, true, true, 3}, {0, -2, false, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unlocked);
    store->write_int(keys::kUnlocked, c.unlocked);
    store->write_int(keys::kModeOpen, c.mode_open);
    Object& screen = make("Modes", nullptr, false);
    auto& modes = screen.add<ModeSelection_MQ>();
    for (int i = 0; i < 3; ++i) {
      Object& entry = make("Mode" + std::to_string(i), &screen);
      entry.add<PushButton>().set_interactable(i == 0);
      // The order of these children matters: the checks below find Lock as child 0 and LockMark as
      // child 2.
      make("Lock", &entry);
      make("Label", &entry);
      make("LockMark", &entry);
      modes.levelsContent.push_back(entry.ref());
    }
    engine->clock().set_time_scale(0.5);
    screen.set_shown(true);
    frames(1);
    EXPECT_EQ(ModeSelection_MQ::inst.get(), &modes);
    EXPECT_EQ(engine->clock().time_scale(), 1.0);
    EXPECT_EQ(modes.levelOpen, c.open_modes);
    // The clamped count is also written back, so the stored value is corrected and not just the
    // field.
    EXPECT_EQ(store->read_int(keys::kModeOpen), c.open_modes);
    const bool open[] = {true, c.entry1, c.entry2};
    for (size_t i = 0; i < 3; ++i) {
      Object& entry = *modes.levelsContent[i];
      EXPECT_EQ(entry.get<PushButton>()->interactable(), open[i]) << i;
      if (i > 0) {
        EXPECT_EQ(entry.child(0)->shown_self(), !open[i]) << i;
        EXPECT_EQ(entry.child(2)->shown_self(), !open[i]) << i;
      }
    }
    // The old screen goes before the next case builds its own, as both would claim the one static
    // inst.
    engine->destroy(screen);
    frames(1);
  }
}

TEST_F(MenuTest, AdvertPanelsAskEachTimeTheyAreShown) {
  struct Case {
    // A function, because the three component types differ; it sets isInterstitial while the panel
    // is still hidden.
    std::function<void(Object&, bool)> add;
    bool interstitial;
    std::string expected;  // empty: no request
  };
  // With the flag off the first two types stay silent, while onenablefailsuccess asks for the
  // "pause" advert instead.
  const Case cases[] = {
      {[](Object& o, bool i) { o.add<onenableLSelection>().isInterstitial = i; }, true, "level_selection"},
      {[](Object& o, bool i) { o.add<onenableLSelection>().isInterstitial = i; }, false, ""},
      {[](Object& o, bool i) { o.add<onenableexit>().isInterstitial = i; }, true, "exit"},
      {[](Object& o, bool i) { o.add<onenableexit>().isInterstitial = i; }, false, ""},
      {[](Object& o, bool i) { o.add<onenablefailsuccess>().isInterstitial = i; }, true, "level_outcome"},
      {[](Object& o, bool i) { o.add<onenablefailsuccess>().isInterstitial = i; }, false, "pause"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Object& panel = make("Panel", nullptr, false);
    c.add(panel, c.interstitial);
    engine->events().drain();
    // Two showings must give two requests and hiding none, hence the doubled text in the expected
    // list.
    for (int shown = 0; shown < 2; ++shown) {
      panel.set_shown(true);
      panel.set_shown(false);
    }
    std::vector<std::string> ads;
    for (const GameEvent& e : engine->events().drain())
      if (e.kind == "ad") ads.push_back(e.value);
    if (c.expected.empty()) EXPECT_TRUE(ads.empty());
    else EXPECT_EQ(ads, (std::vector<std::string>{c.expected, c.expected}));
  }
  request_advert(*engine, AdvertKind::Rewarded);
  auto events = engine->events().drain();
  ASSERT_EQ(events.size(), 2u) << "a log line and the request";
  EXPECT_EQ(events[0].kind, "log");
  EXPECT_EQ(events[1].value, "rewarded");
}

TEST_F(MenuTest, APanelSilencesTheHuntCameraWhileItIsShown) {
  // Nothing hands this listener to the panel, so the component has to find it in the scene by
  // itself.
  auto& listener = make("FPSCamera").add<SoundListener>();
  Object& panel = make("Paused", nullptr, false);
  panel.add<onenabledisablecamera>();
  panel.set_shown(true);
  EXPECT_FALSE(listener.enabled());
  panel.set_shown(false);
  EXPECT_TRUE(listener.enabled());
}

}  // namespace
}  // namespace hs::test
