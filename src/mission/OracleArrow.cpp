/*
 * Shows or hides one arrow in answer to bus events, using a cached flag for whether an Oracle is
 * in stock. Subscriptions last from creation to destruction, so a hidden arrow can still be called
 * and show itself again.
 */
#include "mission/OracleArrow.h"

#include "app/EventManager.h"
#include "engine/SceneObject.h"
#include "rules/GameManager.h"

namespace velmora {

void OracleArrow::OnCreate() {
    // Keeps the event actually subscribed to, so OnDestroy removes the right listener even if the
    // public field changes later.
    _subscribed = triggerEventParam;
    EventManager::StartListening(_subscribed, this, &OracleArrow::OnHighlight);
    EventManager::StartListening(Events::OnHideHighlight, this, &OracleArrow::HideArrow);
    EventManager::StartListening(Events::OnBoosterCountChanged, this, &OracleArrow::OnBoosterCountChanged);
}

void OracleArrow::OnDestroy() {
    EventManager::StopListening(_subscribed, this, &OracleArrow::OnHighlight);
    EventManager::StopListening(Events::OnHideHighlight, this, &OracleArrow::HideArrow);
    EventManager::StopListening(Events::OnBoosterCountChanged, this, &OracleArrow::OnBoosterCountChanged);
}

void OracleArrow::OnStart() {
    // The stock is read once here, and later changes arrive through OnBoosterCountChanged.
    hasOracle = GameManager::BoosterCount(BoosterType::Oracle) > 0;
    Owner().SetActive(false);
}

void OracleArrow::OnBoosterCountChanged() {
    hasOracle = GameManager::BoosterCount(BoosterType::Oracle) > 0;
}

void OracleArrow::OnHighlight(const EventPayload* payload) {
    if (!hasOracle) return;
    // A missing payload, a missing "changes" entry and a different size all end in HideArrow.
    if (payload) {
        auto changes = payload->find("changes");
        if (changes != payload->end() && changes->second == ToString(paramDictionary)) {
            ShowArrow();
            return;
        }
    }
    HideArrow();
}

void OracleArrow::ShowArrow() {
    Owner().SetActive(true);
}

void OracleArrow::HideArrow() {
    Owner().SetActive(false);
}

}  // namespace velmora
