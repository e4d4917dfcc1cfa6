#pragma once
// Sink for the game-analytics SDK: converts and forwards at once; readiness is
// the SDK's own business.

#include <string>

#include "platform/standins/AnalyticsValue.h"
#include "platform/standins/GameAnalyticsSdk.h"

namespace velmora {

class GameAnalyticsState {
public:
    GameAnalyticsState() = delete;
    static void TrackCustomEvent(const std::string& name, const AnalyticsParams& parameters);
    static void TrackCustomEvent(const std::string& name);
    // 64-bit integers and doubles as numbers, absent as an absent text, the rest as text.
    static GameAnalyticsFields ToFields(const AnalyticsParams& parameters);
};

}  // namespace velmora
