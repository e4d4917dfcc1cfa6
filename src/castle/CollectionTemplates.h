#pragma once
// Object templates of the collection (1080-wide reference units):
//
//   CollectionWindowTemplate(services)
//                               the window, over the castle's services (which
//                               outlive it): a dark backdrop, the 1080 × 300
//                               caption block with the title and the
//                               "CloseButton", and the scroll area that gets one
//                               item per character of the catalogue when the
//                               window starts. Root carries CollectionWindow,
//                               Close and WindowFadeIn. Under a parent (the castle's
//                               windows canvas) it fills it; without one it brings
//                               its own screen canvas. It needs the catalogue
//                               and the progress of the services; analytics when present.
//                               To open it at a character:
//                                 CollectionWindow::Open(CollectionWindowTemplate(services),
//                                                        uiCanvas, Characters::goblin);
//                               (or set DisplayCharacter on the window's
//                               CollectionWindow before its first frame).
//   CollectionItemTemplate(services)    one 1080 × 460 item "Character:<id>" (named when
//                               SetCharacter runs): portrait, icon, name, and the
//                               three blocks — unknown, not a minion, minion
//                               details with the card count, the progress bar, the
//                               claim button "Claim:<id>" and its locked look.
//                               The items touch: the list's step is the item height.
//   CollectionRewardWindowTemplate(services)
//                               the reward window over the collection, with Close
//                               and WindowFadeIn, so the back key dismisses it too.

#include "castle/GameServices.h"
#include "engine/Engine.h"

namespace velmora::ui {

inline constexpr float kCollectionCaptionWidth = 1080;
inline constexpr engine::Vec2 kCollectionItemSize{1080, 460};
inline constexpr int kCollectionSortingOrder = 80;

engine::Template CollectionWindowTemplate(GameServices& services);
engine::Template CollectionItemTemplate(GameServices& services);
engine::Template CollectionRewardWindowTemplate(GameServices& services);

}  // namespace velmora::ui
