#include "hunt/screen/screen_classes.h"

#include "hunt/screen/gameplay_ui_handler.h"
#include "hunt/screen/loading_on_next.h"
#include "hunt/screen/rewarded_video.h"
#include "hunt/screen/screen_widgets.h"
#include "hunt/screen/hunt_map.h"
#include "hunt/screen/timer_f.h"
#include "hunt/screen/tutorial_handler.h"
#include "platform/core/class_registry.h"

namespace hs {

void register_screen_classes(ClassRegistry& registry) {
  register_class<GamePlay_UI_Handler_B>(registry);
  register_class<TimerF>(registry);
  register_class<LoadingOnNext>(registry);
  register_class<TutorialHandler>(registry);
  register_class<fillimage>(registry);
  register_class<SliderReadout>(registry);
  register_class<HuntMap>(registry);
  register_class<fillerimg>(registry);
  register_class<OnenableSlider>(registry);
  register_class<onEnableFail>(registry);
  register_class<onEnableSuccess>(registry);
  register_class<RewardedVideo>(registry);
}

}  // namespace hs
