// WebPages: opens web addresses in the player's browser, as an engine
// service. The game opens three pages (its store page, the developer's
// store page, the privacy policy) whose addresses are settings of the
// build (CMake cache variables, see platform/web/CMakeLists.txt).
//
// Only http:// and https:// addresses are opened, and never through a
// shell: SDL hands the address to the desktop's opener as one argument.
// Anything else (file:, javascript:, an address with a control character
// or a space) is refused with one line on stderr and opens nothing. Every
// address opened is recorded in the event log as {"open_url": ADDRESS}, so
// that automation sees it; a headless run records it and opens nothing.
//
//   engine.service<WebPages>()->open(WebPage::PrivacyPolicy);
#pragma once

#include <string>
#include <string_view>

#include "platform/core/service.h"

namespace hs {

class Engine;

enum class WebPage { StorePage, DeveloperPage, PrivacyPolicy };

// The build's address of the page.
std::string_view web_page_address(WebPage page);

// Why the address would not be opened, or "" when it is a plain http:// or
// https:// address.
std::string check_web_address(std::string_view address);

class WebPages : public Service {
 public:
  enum class Opening {
    kBrowser,     // the desktop's browser
    kRecordOnly,  // headless runs and tests: the event alone
  };

  WebPages(Engine& engine, Opening opening) : engine_(engine), opening_(opening) {}

  // True when the address was handed on (and recorded).
  bool open_url(std::string_view address);
  bool open(WebPage page) { return open_url(web_page_address(page)); }

 private:
  Engine& engine_;
  Opening opening_;
};

}  // namespace hs
