// RewardedVideo: the buttons that ask the ads kit for a rewarded video.
//
// Both buttons make the same request; the kit's stand-in answers at once,
// and the completion handlers grant nothing (no coins, no reward).
#pragma once

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "state/game_state.h"

namespace hs {

class RewardedVideo : public Component, public statics::RewardedVideo {
 public:
  static void describe(ClassBuilder<RewardedVideo>& c);

  void OnShowRewardedVideo();
  void OnShowRewardedVideoCoins();
  void onRewardedVideoAdShown() {}
  void onRewardedVideoAdCompleted() {}

 private:
  void request();
};

}  // namespace hs
