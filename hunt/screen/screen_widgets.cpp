#include "hunt/screen/screen_widgets.h"

#include <cmath>
#include <string>

#include "platform/ui/text_label.h"
#include "platform/ui/value_slider.h"

#include "platform/core/engine.h"
#include "platform/ui/widget_image.h"

namespace hs {

void SliderReadout::describe(ClassBuilder<SliderReadout>& c) { c.field("slider", &SliderReadout::slider); }

void SliderReadout::on_frame() {
  const ValueSlider* s = slider.get();
  auto* t = object().get<TextLabel>();
  if (!s || !t) return;
  std::string v = std::to_string(static_cast<int>(std::lround(s->value())));
  if (t->text() != v) t->set_text(std::move(v));
}


void fillimage::describe(ClassBuilder<fillimage>& c) {
  c.field("image", &fillimage::image);
  c.field("ItemsToDisable", &fillimage::ItemsToDisable);
}

void fillimage::on_frame() {
  WidgetImage* bar = image.get();
  if (!bar) return;
  // A frame of 0.5 game seconds adds 0.0625, so 16 such frames fill the bar.
  const float fill = bar->fill_amount() + float(engine().clock().game_delta()) * kRate;
  bar->set_fill_amount(fill);
  if (fill < 1.0f) return;
  object().set_shown(false);
  // Emptied here so that the next showing starts again from zero.
  bar->set_fill_amount(0.0f);
  for (const Ref<Object>& item : ItemsToDisable) {
    engine().log("item false");
    if (item) item->set_shown(false);
  }
}

void fillerimg::describe(ClassBuilder<fillerimg>& c) { c.field("img", &fillerimg::img); }

void fillerimg::on_frame() {
  if (WidgetImage* bar = img.get()) bar->set_fill_amount(bar->fill_amount() + float(engine().clock().game_delta()) / kSeconds);
}

void OnenableSlider::describe(ClassBuilder<OnenableSlider>& c) {
  c.operation("close_later", &OnenableSlider::close_later);
}

void OnenableSlider::on_switched_on() { start_sequence(close_later()); }

Sequence OnenableSlider::close_later() {
  object().set_shown(true);
  co_await game_seconds(kShownSeconds);
  object().set_shown(false);
}

void OutcomeExtras::on_start() {
  if (ADS) ADS->set_shown(true);
  for (const Ref<Object>& o : ItemstoDisable)
    if (o) o->set_shown(true);
}

// The bound fields belong to OutcomeExtras, whose on_start uses them.
void onEnableFail::describe(ClassBuilder<onEnableFail>& c) {
  c.field("ADS", &onEnableFail::ADS);
  c.field("ItemstoDisable", &onEnableFail::ItemstoDisable);
}

void onEnableSuccess::describe(ClassBuilder<onEnableSuccess>& c) {
  c.field("ADS", &onEnableSuccess::ADS);
  c.field("ItemstoDisable", &onEnableSuccess::ItemstoDisable);
}

}  // namespace hs
