#pragma once
// The booster stock of the mission screen: six cells, the stocked boosters in
// `order` followed by empty slots. Follows OnBoosterCountChanged; the mission
// screen also asks for an update when the scene starts and after the shop.

#include <map>
#include <vector>

#include "content/Enums.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "mission/BoosterItem.h"

namespace velmora {

class StatusPanel : public engine::Component {
public:
    // Parent of the booster items and the empty slots.
    engine::Ref<engine::SceneObject> itemContainer;
    // One booster item, carrying a BoosterItem.
    engine::Template boosterTemplate;
    engine::Template emptySlotTemplate;
    std::vector<BoosterType> order;

    StatusPanel();

    // Brings the items and the empty slots in line with the stock.
    void UpdateBoosterUI();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    std::map<BoosterType, engine::Ref<BoosterItem>> _instances;
    std::vector<engine::Ref<engine::SceneObject>> _emptySlots;
};

}  // namespace velmora
