#include "menus/web_pages.h"

#include <string>

#include "platform/core/engine.h"

namespace hs {

std::string_view web_page_name(WebPage page) {
  switch (page) {
    case WebPage::GameStore: return "game store page";
    case WebPage::DeveloperStore: return "developer store page";
    case WebPage::PrivacyPolicy: return "privacy policy";
  }
  return "web page";
}

// The build's addresses and the opener that hands them to the system
// browser (without a shell) are not in the engine yet: until then the
// request is logged and nothing is opened.
void open_web_page(Engine& engine, WebPage page) {
  engine.log("web page requested: " + std::string(web_page_name(page)) + " (no opener in this build)");
}

}  // namespace hs
