/*
 * Checks a web address, hands it to the browser and records it as an event. open_url runs each
 * address through check_web_address first, where an empty reason means it may go on; a refusal or
 * a failed opening returns false before the event is pushed.
 */
#include "platform/web/web_pages.h"

#include <cstdio>

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// In a browser page: a new tab, which gets no hold on the game's page
// (and so tells nothing back, not even whether a blocker stopped it).
EM_JS(void, hs_open_in_new_tab, (const char* address), {
  window.open(UTF8ToString(address), "_blank", "noopener,noreferrer");
});
#endif

#include "platform/core/engine.h"
#include "platform/web/web_addresses.h"

namespace hs {

namespace {

// In bytes and inclusive: 2048 pass, 2049 are refused.
constexpr size_t kMaxAddress = 2048;

bool starts_with_ignoring_case(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// An address quoted for a log line, its unprintable bytes as \xNN.
std::string printable(std::string_view s) {
  // A newline comes out as \x0a, which keeps the log entry on one line. The backslash is escaped
  // too, so a written \x0a cannot be mistaken for a real newline. Bytes from 0x80 up pass
  // unchanged, and the rest after 200 bytes is cut.
  std::string out;
  for (unsigned char c : s.substr(0, 200)) {
    if (c < 0x20 || c == 0x7f || c == '\\') {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (s.size() > 200) out += "...";
  return out;
}

}  // namespace

std::string_view web_page_address(WebPage page) {
  switch (page) {
    case WebPage::StorePage: return build_settings::kStorePageUrl;
    case WebPage::DeveloperPage: return build_settings::kDeveloperPageUrl;
    case WebPage::PrivacyPolicy: return build_settings::kPrivacyPolicyUrl;
  }
  // A value outside the enum gives an empty address, which open_url refuses.
  return {};
}

std::string check_web_address(std::string_view address) {
  if (address.empty()) return "the address is empty";
  if (address.size() > kMaxAddress) return "the address is longer than " + std::to_string(kMaxAddress) + " bytes";
  for (unsigned char c : address) {
    if (c < 0x20 || c == 0x7f) return "the address holds a control character";
    if (c == ' ') return "the address holds a space";
  }
  std::string_view rest;
  if (starts_with_ignoring_case(address, "https://")) rest = address.substr(8);
  else if (starts_with_ignoring_case(address, "http://")) rest = address.substr(7);
  else return "only http:// and https:// addresses are opened";
  if (rest.empty() || rest.front() == '/') return "the address names no host";
  return {};
}

bool WebPages::open_url(std::string_view address) {
  if (std::string why = check_web_address(address); !why.empty()) {
    std::fprintf(stderr, "huntscope: not opening the web address \"%s\": %s\n", printable(address).c_str(),
                 why.c_str());
    return false;
  }
  // A string_view need not end in a zero byte, which the C calls below rely on.
  const std::string text(address);
#ifdef __EMSCRIPTEN__
  if (opening_ == Opening::kBrowser) hs_open_in_new_tab(text.c_str());
#else
  // In record-only mode the first test fails, so SDL is not called and the event is still pushed.
  if (opening_ == Opening::kBrowser && SDL_OpenURL(text.c_str()) != 0) {
    std::fprintf(stderr, "huntscope: cannot open %s: %s\n", text.c_str(), SDL_GetError());
    return false;
  }
#endif
  engine_.events().push("open_url", text);
  return true;
}

}  // namespace hs
