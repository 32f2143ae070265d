/*
 * Answers the two rewarded-video buttons. Both operations lead into request(), which files the
 * advert request with the engine and then runs the shown and completed handlers itself, in that
 * order and inside the same call, so neither button waits for an answer.
 */
#include "hunt/screen/rewarded_video.h"

#include "kits/ads/adverts.h"
#include "platform/core/engine.h"

namespace hs {

void RewardedVideo::describe(ClassBuilder<RewardedVideo>& c) {
  c.operation("OnShowRewardedVideo", &RewardedVideo::OnShowRewardedVideo);
  c.operation("OnShowRewardedVideoCoins", &RewardedVideo::OnShowRewardedVideoCoins);
  c.operation("onRewardedVideoAdShown", &RewardedVideo::onRewardedVideoAdShown);
  c.operation("onRewardedVideoAdCompleted", &RewardedVideo::onRewardedVideoAdCompleted);
}

void RewardedVideo::request() {
  request_advert(engine(), AdvertKind::Rewarded);
  // The stand-in has nothing to show: the video counts as shown and watched.
  onRewardedVideoAdShown();
  onRewardedVideoAdCompleted();
}

void RewardedVideo::OnShowRewardedVideo() { request(); }

void RewardedVideo::OnShowRewardedVideoCoins() { request(); }

}  // namespace hs
