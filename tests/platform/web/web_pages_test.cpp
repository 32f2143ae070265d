// Web pages: what is opened, what is refused (with one line), and what the
// event log records.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/web/web_pages.h"

namespace hs::test {
namespace {

// Each address goes through both check_web_address, where an empty answer means acceptable, and
// open_url, and the two must agree. Accepted addresses are silent and leave one event each.
TEST(web, OnlyPlainHttpAndHttpsAddressesAreOpened) {
  Engine engine;
  WebPages pages(engine, WebPages::Opening::kRecordOnly);
  struct Case {
    std::string address;
    const char* refusal;  // "" when it opens
  };
  const Case cases[] = {
      {"https://huntscope.example/privacy", ""},
      {"HTTP://huntscope.example/store?id=7&x=%20", ""},
      {"file:///etc/passwd", "only http:// and https://"},
      {"javascript:alert(1)", "only http:// and https://"},
      {"JavaScript://%0aalert(1)", "only http:// and https://"},
      {"https://a.example/\nhttps://b.example", "control character"},
      {std::string("https://a.example/\0x", 20), "control character"},
      {"https://a.example/\x7f", "control character"},
      {"https://a.example/\tx", "control character"},
      {"https://a.example/ --new-window", "space"},
      {" https://a.example", "space"},
      {"https://", "names no host"},
      {"http:///etc/passwd", "names no host"},
      {"", "empty"},
      {"https://a.example/" + std::string(3000, 'x'), "longer than"},
  };
  std::vector<std::string> opened;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(check_web_address(c.address).empty(), *c.refusal == '\0') << check_web_address(c.address);
    // Only open_url runs inside the capture, so the text judged below is its own output.
    testing::internal::CaptureStderr();
    const bool ok = pages.open_url(c.address);
    const std::string err = testing::internal::GetCapturedStderr();
    if (*c.refusal == '\0') {
      EXPECT_TRUE(ok);
      EXPECT_EQ(err, "");
      opened.push_back(c.address);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_NE(err.find(c.refusal), std::string::npos) << err;
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line: " << err;
    }
  }
  std::vector<std::string> recorded;
  for (const GameEvent& e : engine.events().drain()) {
    EXPECT_EQ(e.kind, "open_url");
    recorded.push_back(e.value);
  }
  // Comparing whole lists checks the order and the exact spelling as well as the count.
  EXPECT_EQ(recorded, opened) << "refused addresses leave no event";
}

TEST(web, TheBuildsThreePagesAreOpenableAddresses) {
  Engine engine;
  WebPages pages(engine, WebPages::Opening::kRecordOnly);
  for (WebPage p : {WebPage::StorePage, WebPage::DeveloperPage, WebPage::PrivacyPolicy}) {
    EXPECT_EQ(check_web_address(web_page_address(p)), "") << web_page_address(p);
    EXPECT_TRUE(pages.open(p));
  }
  auto events = engine.events().drain();
  // Stops here if an event is missing, since the lines below index the list. Events come in the
  // order the pages were opened, so index 2 is the privacy policy.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[2].value, web_page_address(WebPage::PrivacyPolicy));
  EXPECT_NE(events[0].value, events[1].value);
}

}  // namespace
}  // namespace hs::test
