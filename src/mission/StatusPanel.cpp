/*
 * Keeps the row of booster cells in step with the stock held by GameManager. Creation subscribes
 * to count changes, start does the first fill, and both lead to the same update, which can be
 * repeated at any time because it compares the stock with the objects already there. It first
 * settles the booster items in `order`, counting those with stock, then makes or destroys empty
 * slots until the two add up to the size of `order`.
 */
#include "mission/StatusPanel.h"

#include <cstddef>

#include "app/EventManager.h"
#include "rules/GameManager.h"

namespace velmora {

using namespace engine;

StatusPanel::StatusPanel()
    : order{BoosterType::Oracle,    BoosterType::PhilosophicalStone, BoosterType::MoneyStone,
            BoosterType::FearStone, BoosterType::MagicStone,         BoosterType::MightStone} {}

void StatusPanel::OnCreate() {
    EventManager::StartListening(Events::OnBoosterCountChanged, this, &StatusPanel::UpdateBoosterUI);
}

void StatusPanel::OnDestroy() {
    EventManager::StopListening(Events::OnBoosterCountChanged, this, &StatusPanel::UpdateBoosterUI);
}

void StatusPanel::OnStart() {
    UpdateBoosterUI();
}

void StatusPanel::UpdateBoosterUI() {
    SceneObject* container = itemContainer.Get();
    if (!container) return;
    int shown = 0;
    for (BoosterType type : order) {
        const std::int32_t count = GameManager::BoosterCount(type);
        auto found = _instances.find(type);
        // An item whose object went some other way counts as none.
        if (found != _instances.end() && !found->second) {
            _instances.erase(found);
            found = _instances.end();
        }
        if (found != _instances.end()) {
            BoosterItem& item = *found->second;
            if (count != 0) {
                item.SetCount(count);
                if (count > 0) ++shown;
            } else {
                item.AnimateDestroy();
                // Dropping the entry now means a restock during the removal animation makes a new
                // item instead of reviving the leaving one.
                _instances.erase(found);
            }
        } else if (count > 0 && boosterTemplate) {
            SceneObject& object = Instantiate(boosterTemplate, container);
            BoosterItem* item = object.GetComponent<BoosterItem>();
            if (!item) item = object.GetComponentInChildren<BoosterItem>(true);
            // A template without a BoosterItem can't show a count. Its object is removed and
            // `shown` stays as it was, so an empty slot takes the cell.
            if (!item) {
                Destroy(&object);
                continue;
            }
            item->SetType(type);
            item->SetCount(count);
            item->AnimateAppearance();
            _instances[type] = Ref<BoosterItem>(item);
            // `shown` is the number of stocked kinds earlier in `order`, which is this item's
            // place in the row. With Oracle stocked, a new MoneyStone goes to index 1.
            object.SetChildIndex(shown);
            ++shown;
        }
    }

    std::erase_if(_emptySlots, [](const Ref<SceneObject>& slot) { return !slot; });
    // Each kind adds at most one to `shown`, so the subtraction can't wrap below zero as long as
    // `order` is what was counted. Two stocked kinds out of six need four slots.
    const std::size_t needed = order.size() - static_cast<std::size_t>(shown);
    while (_emptySlots.size() < needed && emptySlotTemplate) {
        _emptySlots.emplace_back(&Instantiate(emptySlotTemplate, container));
    }
    while (_emptySlots.size() > needed) {
        Destroy(_emptySlots.back().Get());
        _emptySlots.pop_back();
    }
}

}  // namespace velmora
