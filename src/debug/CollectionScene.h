#pragma once
// The development scene "Collection" ("velmora --dev --scene Collection"): the
// collection window over the castle picture, on a windows canvas shaped like
// the castle's, with a prepared progress in memory only (the progress file is
// never written; the record is put back when the scene goes): minions with
// 23, 9, 10, 3, 7 and 0 reward points and their cards in the deck, some
// characters unmet, some met that are not minions.
//
// Keys: Tab opens the window again scrolled to the next character of the
// catalogue (after the last: at its top); F1 opens it again at its top.

#include <functional>
#include <memory>

#include "castle/GameServices.h"
#include "engine/Engine.h"

namespace velmora {

inline constexpr const char* kCollectionSceneName = "Collection";

// `prepare` runs once the scene's catalogue is live, before the window opens
// (the interface texts and the catalogue's language when the scene is started
// directly). The window reads through the services, which outlive the scene.
void BuildCollectionScene(GameServices& services, std::function<void()> prepare = {});
// Registers the scene with its `prepare`; the scene keeps the services as long as it is registered.
void RegisterCollectionScene(engine::Engine& engine, std::shared_ptr<GameServices> services,
                             std::function<void()> prepare = {});

}  // namespace velmora
