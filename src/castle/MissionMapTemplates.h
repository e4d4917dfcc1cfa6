#pragma once
// Object templates of the mission map (1080-wide reference units):
//
//   MissionMapWindowTemplate(services)
//                               the window, over the castle's services. Root "MissionMapWindow" carries
//                               MissionWindow with all nine references wired, and
//                               Close + WindowFadeIn (AddWindowBehaviours): its
//                               "CloseButton" and the back key close it, and it
//                               counts as a modal window while open. Children: a
//                               dark backdrop that takes the pointer, the map
//                               picture behind the list (ListFitter and
//                               ScrollRectParallax, in a screen-pixel holder), the
//                               scroll area "MissionList" with the stacked entries
//                               "Missions", and the 1080 × 300 caption at the top.
//                               Under a parent (the castle's windows canvas) it
//                               fills it; without one it brings its own screen
//                               canvas. The list is built when the window starts.
//   KingdomCaptionTemplate()    an open kingdom's 1080 × 300 caption: arms (press
//                               and hold: a hint), name, "(done / total)", the
//                               progress bar, and the toggles "ShowCompleted:<id>"
//                               (shown) and "HideCompleted:<id>" (hidden).
//   KingdomCaptionNoAvailableTemplate()
//                               a closed kingdom's 1080 × 220 caption: dimmed arms
//                               with a lock, name and the wins it still needs.
//   MissionPanelTemplate()      a playable mission, 1080 × 340: type icon (hold: the
//                               type's tooltip), caption, description, up to four
//                               characters, reward cards (hold: a hint) and the
//                               start button "Start:<mission id>" bound to
//                               MissionPanel::StartMission.
//   MissionPanelBlockedTemplate()
//                               the same without a start button: a locked plaque
//                               and the wins the mission still needs.
//   MissionDividerTemplate()    1080 × 135: two stretching gold rules and a skull.
//   NewKingdomsSoonTemplate()   1080 × 200: the closing entry.
//
// Entries are named "Kingdom:<id>" and "Mission:<id>" once filled.

#include "castle/GameServices.h"
#include "engine/Engine.h"

namespace velmora::ui {

inline constexpr float kMissionMapWidth = 1080;
inline constexpr int kMissionMapSortingOrder = 80;
// How far the map picture travels against the list over the whole scroll.
inline constexpr float kMissionMapParallaxRange = 240;

// Over the services, which outlive every window made from it.
engine::Template MissionMapWindowTemplate(GameServices& services);
engine::Template KingdomCaptionTemplate();
engine::Template KingdomCaptionNoAvailableTemplate();
engine::Template MissionPanelTemplate();
engine::Template MissionPanelBlockedTemplate();
engine::Template MissionDividerTemplate();
engine::Template NewKingdomsSoonTemplate();

}  // namespace velmora::ui
