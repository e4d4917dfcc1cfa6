#pragma once
// Object templates of the reward window (sizes in the 1080-wide reference units):
//
//   RewardWindowTemplate()     the modal window: a dimmed backdrop, the chain across
//                              the top, the framed panel with the caption (the
//                              rewardContainer, where contents go) and the claim
//                              button, bound to RewardWindow::Close. Without a
//                              parent it brings its own screen canvas, drawn over
//                              everything. The three content templates are wired.
//   DeckRewardTemplate()       card stack picture, "x{count}", "New cards" caption;
//                              SetDeckCount.
//   TwoCardRewardTemplate()    two framed portraits and the "New faces" caption;
//                              SetTwoCardReward.
//   BoosterRewardTemplate()    a centred row of two booster icons (the second
//                              inactive) and "x{count}"; BoosterReward.
//
// The chain, the panel and the button all scale around the window's centre, so
// the fitting scale of RewardWindow keeps them together.

#include "engine/Engine.h"

namespace velmora::ui {

inline constexpr float kRewardWindowWidth = 1080;  // the chain's width
inline constexpr int kRewardWindowSortingOrder = 100;

engine::Template RewardWindowTemplate();
engine::Template DeckRewardTemplate();
engine::Template TwoCardRewardTemplate();
engine::Template BoosterRewardTemplate();

}  // namespace velmora::ui
