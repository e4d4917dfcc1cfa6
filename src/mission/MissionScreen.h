#pragma once
// What the mission rules ask of the screen: the next card, the score bar, the
// deal animation, the booster panel, the tutorial hand and the reward window.
// The mission scene's
// controller implements it; NullMissionScreen stands in where there is no
// screen (tests, benchmarks, the simulator).

#include <functional>
#include <string>
#include <vector>

#include "content/Enums.h"

namespace velmora {

class MissionRules;

class MissionScreen {
public:
    virtual ~MissionScreen() = default;

    // Takes the next card from the queue (MissionRules::TakeNextCard) and shows
    // it: after a second while the card backs are dealt again when
    // hasRemoteRedirect, at once otherwise.
    virtual void SetNextCard(bool hasRemoteRedirect) = 0;
    virtual void UpdateMissionProgressBarUI() = 0;
    virtual void AnimateFakeCards() = 0;
    virtual void UpdateBoosterUI() = 0;
    // The first swipe ends the tutorial: the hand goes and its replay stops.
    virtual void HideTutorial() = 0;

    // Reward windows. onClose runs when the player claims the reward.
    virtual void ShowRewardBooster(const std::vector<std::string>& items, int count) = 0;
    virtual void ShowRewardTwoCard(Characters first, Characters second, std::function<void()> onClose) = 0;
    virtual void ShowRewardDeck(int count, std::function<void()> onClose) = 0;
};

// No screen: the next card is taken at once, reward windows are claimed at once.
class NullMissionScreen : public MissionScreen {
public:
    explicit NullMissionScreen(MissionRules* rules = nullptr) : rules(rules) {}
    MissionRules* rules;

    void SetNextCard(bool hasRemoteRedirect) override;
    void UpdateMissionProgressBarUI() override {}
    void AnimateFakeCards() override {}
    void UpdateBoosterUI() override {}
    void HideTutorial() override {}
    void ShowRewardBooster(const std::vector<std::string>&, int) override {}
    void ShowRewardTwoCard(Characters, Characters, std::function<void()> onClose) override {
        if (onClose) onClose();
    }
    void ShowRewardDeck(int, std::function<void()> onClose) override {
        if (onClose) onClose();
    }
};

}  // namespace velmora
