#include "castle/LiveGameServices.h"

#include "progress/DataState.h"
#include "services/AnalyticsState.h"

namespace velmora {

bool LiveGameServices::IsFinishedMission(std::string_view missionId) {
    return DataState::IsFinishedMission(missionId);
}

void LiveGameServices::PlaySound(SoundType sound) {
    AudioState::PlaySound(sound);
}

AnalyticsState* LiveGameServices::Analytics() {
    return AnalyticsState::Instance();
}

}  // namespace velmora
