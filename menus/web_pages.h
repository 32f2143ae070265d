// The three web pages the main menu opens: the game's store page, the
// developer's store page and the privacy policy. Every menu handler goes
// through here, so the way a page is opened is decided in one place.
#pragma once

#include <string_view>

namespace hs {

class Engine;

enum class WebPage { GameStore, DeveloperStore, PrivacyPolicy };

std::string_view web_page_name(WebPage page);

void open_web_page(Engine& engine, WebPage page);

}  // namespace hs
