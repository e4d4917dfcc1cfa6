#pragma once
// The mission map: the window the player starts missions from.
//
// MissionWindow builds its whole list once, when it starts: every kingdom of
// the catalog in catalog order, a closed kingdom as a caption only, an open one
// with its missions (the completed ones first and folded away, then a divider,
// then the open ones by rising access). Progress does not change while the
// window is open: starting a mission leaves the scene.
//
// Access: wins = missions completed in the progress. A kingdom is open when
// wins >= its Access, a mission playable when wins >= its access.
//
// KingdomPanel is one kingdom's caption (its toggles raise OnShowMission /
// OnHideMission with the kingdom id), MissionPanel one mission (its start
// button calls StartMission), MissionDivider the rule between completed and
// open missions. Every element is scaled by the window's width over its own,
// so the templates may be drawn at any width.
//
// The window and its panels read the catalog and the progress, and start the
// mission, through the services the window template is made over.
//
// MapScreenSpace gives its object screen pixels as units, whatever canvas it
// sits in: what ListFitter, which measures the screen in pixels, needs above it.

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/Records.h"
#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"
#include "engine/Signal.h"
#include "engine/Text.h"

namespace velmora {

class GameServices;
class KingdomPanel;
class MissionPanel;
class MissionDivider;

class MissionWindow : public engine::Component {
public:
    // Handed on to the panels it makes; without them the window lists nothing.
    GameServices* services = nullptr;
    // Kingdom id -> the panels created for it, in list order.
    std::map<std::string, std::vector<engine::Ref<MissionPanel>>> missions;
    engine::Ref<engine::SceneObject> caption;
    engine::Template missionPanelTemplate;
    engine::Template missionPanelBlockedTemplate;
    engine::Template missionDividerTemplate;
    // Stacks the entries vertically in creation order.
    engine::Ref<engine::SceneObject> missionsContainer;
    // The scroll area holding missionsContainer; it starts below the caption.
    engine::Ref<engine::RectTransform> scrollableZoneContainer;
    engine::Template kingdomCaptionTemplate;
    engine::Template kingdomCaptionNoAvailableTemplate;
    engine::Template newKingdomsSoonTemplate;

    // The toggles of an open kingdom's caption: show or fold its completed missions.
    void OnShowMission(const std::string& kingdomId);
    void OnHideMission(const std::string& kingdomId);

    // The divider of a kingdom, or null when it has none.
    MissionDivider* Divider(const std::string& kingdomId) const;
    float width() const { return _width; }

    // Rows made when the window opens, and again each time the end of the made
    // ones comes within a screen of the view: a map of many missions opens at once.
    static constexpr std::size_t RowsAtOnce = 40;
    // Rows still to be made, in list order.
    std::size_t PendingRows() const { return _pending.size(); }

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void BuildRows(std::size_t count);
    void AddKingdom(Kingdom& kingdom, int wins);
    void AddMissionPanel(const std::string& kingdomId, Mission& mission, bool playable);
    void ToggleCompleted(const std::string& kingdomId, bool show);
    // Scales an entry of the given template width to the window's width.
    float ScaleFor(const engine::RectTransform& rect) const;

    std::map<std::string, engine::Ref<MissionDivider>> _dividers;
    std::set<std::string, std::less<>> _shownCompleted;  // kingdoms whose completed missions show
    std::deque<std::function<void()>> _pending;
    float _width = 0;
};

class KingdomPanel : public engine::Component {
public:
    engine::Signal<const std::string&> OnHideMission;
    engine::Signal<const std::string&> OnShowMission;
    engine::Ref<engine::Text> caption;
    engine::Ref<engine::Text> missionCount;
    engine::Ref<engine::SceneObject> progressBar;
    engine::Ref<engine::Image> kingdomArms;
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Ref<engine::Button> OnShowMissionsButton;
    engine::Ref<engine::Button> OnHideMissionsButton;
    Kingdom* kingdom = nullptr;
    GameServices* services = nullptr;
    float progressBarWidth = 0;
    engine::Ref<engine::SceneObject> helper;
    // A closed kingdom's caption: how many more wins open it (absent on open captions).
    engine::Ref<engine::Text> accessText;

    // Shows the kingdom over the services (which it keeps).
    void SetKingdom(Kingdom& newKingdom, GameServices& over);
    void SetScale(float scale);
    void HideButtons();
    void OnShowMissionsClick();
    void OnHideMissionsClick();
};

class MissionPanel : public engine::Component {
public:
    std::shared_ptr<engine::Sprite> completeSprite;
    engine::Ref<engine::Image> missionIcon;
    Mission* mission = nullptr;
    GameServices* services = nullptr;
    engine::Ref<engine::Text> description;
    engine::Ref<engine::Text> caption;
    engine::Ref<engine::Text> startMissionButtonText;
    engine::Ref<engine::Text> bonusCountText;
    engine::Ref<engine::RectTransform> rectTransform;
    // Absent on a panel that cannot start its mission.
    engine::Ref<engine::Button> startButton;
    std::shared_ptr<engine::Sprite> againSpriteButton;
    std::vector<engine::Ref<engine::Image>> persons;
    // The hint balloon's object, carrying a BalloonText.
    engine::Ref<engine::SceneObject> helper;
    // A blocked panel: how many more wins make the mission playable (absent on playable panels).
    engine::Ref<engine::Text> accessText;

    // Shows the mission over the services (which it keeps).
    void SetMission(Mission& newMission, GameServices& over);
    void SetScale(float scale);
    // The start button's handler.
    void StartMission();
    bool IsCompleted() const;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void OnMissionStarted();
};

class MissionDivider : public engine::Component {
public:
    static constexpr float Height = 135;

    engine::Ref<engine::RectTransform> left;
    engine::Ref<engine::RectTransform> right;
    engine::Ref<engine::RectTransform> skull;

    void SetWidth(float width);
    static void SetSizeDeltaX(engine::RectTransform& obj, float value);
};

class MapScreenSpace : public engine::Component {
protected:
    void OnStart() override;
    // The screen may change size while the window is open.
    void OnUpdate() override;

private:
    void Fit();
};

}  // namespace velmora
