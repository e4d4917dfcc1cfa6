/*
 * Turns the catalog and the player's progress into a queue of jobs, one per row, and runs them in
 * batches as the view nears the end of the built rows. OnStart has to measure the window first,
 * since that width sets the size of the rows; AddKingdom then sorts and queues, and OnUpdate draws
 * from the queue until it is empty. A caption's toggle travels through its signal to
 * ToggleCompleted, which changes the rows that exist and records the choice for those still
 * queued. Panels point at the catalog's kingdoms and missions, so those must outlive them.
 */
#include "castle/MissionMapWindow.h"

#include <algorithm>
#include <cmath>

#include "app/EventManager.h"
#include "castle/GameServices.h"
#include "content/ResourceState.h"
#include "engine/Application.h"
#include "engine/Canvas.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "mission/HelperBalloon.h"
#include "services/AnalyticsState.h"

namespace velmora {

using namespace engine;

namespace {

// Null without services or without analytics; callers test the result, so logging drops out and
// the rest of their work goes on.
AnalyticsState* Analytics(GameServices* services) {
    return services ? services->Analytics() : nullptr;
}

// Each {n} of the pattern becomes the n-th argument.
std::string FormatPattern(std::string pattern, const std::vector<std::string>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string key = "{" + std::to_string(i) + "}";
        for (std::size_t at = pattern.find(key); at != std::string::npos; at = pattern.find(key, at)) {
            pattern.replace(at, key.size(), arguments[i]);
            // Skips past the inserted text, so an argument that itself contains its own key is not
            // replaced again without end.
            at += arguments[i].size();
        }
    }
    return pattern;
}

// "Win 2 more…" on a closed entry; the line goes when nothing is missing.
void ShowWinsNeeded(const Ref<Text>& text, int access, GameServices& services) {
    Text* label = text.Get();
    if (!label) return;
    // With access 5 and 3 wins the label asks for 2 more; with 5 wins or more the result is zero
    // or negative and the label's object is switched off.
    const int needed = access - services.WinMissionCount();
    label->Owner().SetActive(needed > 0);
    if (needed > 0)
        label->SetText(FormatPattern(Localization::Translate("missions_wins_needed"), {std::to_string(needed)}));
}

// Gives a localization key, not a text: the caller translates it. A type outside these four falls
// back to the general mission term.
std::string TooltipTerm(const std::string& type) {
    if (type == "politics") return "tooltip_politics";
    if (type == "battle") return "tooltip_battle";
    if (type == "money") return "tooltip_capture";
    if (type == "reality") return "tooltip_reality";
    return "common_mission";
}

}  // namespace

// ---- MissionWindow ----

void MissionWindow::OnStart() {
    if (auto* analytics = Analytics(services)) analytics->LogMissionWindowOpen();
    // The window may have been created this frame: its rectangle follows the canvas first.
    Canvas::ForceUpdateCanvases();
    // The rows are scaled from this width, so it must be set before BuildRows runs the first job.
    _width = RectTransform::Of(Owner()).rect().width;

    if (SceneObject* captionObject = caption.Get()) {
        RectTransform& rect = RectTransform::Of(*captionObject);
        if (rect.rect().width > 0) {
            // A caption drawn 1080 × 300 in a window 1440 wide gets the factor 1.333 and covers
            // 400 units, so the top of the scroll area moves down by 400. The rect itself stays
            // unscaled, hence the factor on its height.
            const float factor = _width / rect.rect().width;
            rect.SetLocalScale({factor, factor, factor});
            if (RectTransform* zone = scrollableZoneContainer.Get()) {
                zone->SetOffsetMax({0, -factor * rect.rect().height});
            }
        }
    }

    if (services) {
        // Counted once, so open and closed, playable and blocked are judged by the same number for
        // the whole list, including the rows built later.
        const int wins = services->WinMissionCount();
        for (Kingdom* kingdom : services->Kingdoms()) AddKingdom(*kingdom, wins);
    }

    if (newKingdomsSoonTemplate && missionsContainer) {
        // Queued after the kingdoms: the container stacks in creation order, so the queue's order
        // is the order on screen.
        _pending.push_back([this] {
            SceneObject& soon = Instantiate(newKingdomsSoonTemplate, missionsContainer.Get());
            const float s = ScaleFor(RectTransform::Of(soon));
            soon.transform().SetLocalScale({s, s, s});
        });
    }
    // The first batch is built here, so that the window does not open on an empty list.
    BuildRows(RowsAtOnce);
}

void MissionWindow::OnUpdate() {
    if (_pending.empty()) return;
    SceneObject* container = missionsContainer.Get();
    SceneObject* zone = container ? container->Parent() : nullptr;
    if (!zone) return;
    // More rows once the end of the built ones is less than a screen below the view.
    Canvas::ForceUpdateCanvases();
    const RectTransform& content = RectTransform::Of(*container);
    const float view = RectTransform::Of(*zone).rect().height;
    // The content's anchored y serves as the distance scrolled. With 5000 units of content, 3000
    // scrolled and a view of 1500, 500 remain below; that is less than one view, so another batch
    // is built. At most one batch is made per frame.
    const float below = content.rect().height - content.anchoredPosition().y - view;
    if (below < view) BuildRows(RowsAtOnce);
}

void MissionWindow::BuildRows(std::size_t count) {
    for (; count > 0 && !_pending.empty(); --count) {
        // The job leaves the queue before it runs, so one that returns early, for want of a
        // component, is not tried again. It still uses up one of the count.
        auto build = std::move(_pending.front());
        _pending.pop_front();
        build();
    }
}

void MissionWindow::OnDestroy() {
    if (auto* analytics = Analytics(services)) analytics->LogMissionWindowClose();
}

// Valid once OnStart has set the width: a template 1080 wide in a window of 1440 gives 1.333. A
// template without a width keeps scale 1, which avoids dividing by zero.
float MissionWindow::ScaleFor(const RectTransform& rect) const {
    const float own = rect.rect().width;
    return own > 0 ? _width / own : 1.0f;
}

// Only queues: the objects are made later by BuildRows. The sort, the choice of templates and the
// access checks happen here, when the window starts.
void MissionWindow::AddKingdom(Kingdom& kingdom, int wins) {
    SceneObject* container = missionsContainer.Get();
    if (!container) return;
    std::vector<Mission*> list = services->Missions(kingdom.id);
    auto done = [this](const Mission* m) { return services->IsFinishedMission(m->name); };
    // Completed missions first, each group by rising access; equal keys keep catalog order.
    auto key = [&](const Mission* m) {
        // A completed mission's key is lowered by 100: with access 5 it gets -95 and goes ahead of
        // an open one with access 0. The wider type keeps the subtraction from overflowing for an
        // access near the lowest int.
        const long long access = m->access;  // any int, from the content
        return done(m) ? access - 100 : access;
    };
    std::stable_sort(list.begin(), list.end(), [&](const Mission* a, const Mission* b) { return key(a) < key(b); });

    const bool open = wins >= kingdom.Access;
    const Template& captionTemplate = open ? kingdomCaptionTemplate : kingdomCaptionNoAvailableTemplate;
    if (!captionTemplate) return;
    // The entry exists from now on, even for a closed kingdom, and AddMissionPanel appends to it
    // as the rows are built.
    missions[kingdom.id] = {};
    const bool anyCompleted = std::any_of(list.begin(), list.end(), done);
    // The jobs may hold the bare window pointer because the queue is the window's own and is run
    // only by its methods. The kingdom is held by reference and must stay where it is until the
    // job has run.
    _pending.push_back([this, &kingdom, &captionTemplate, open, anyCompleted] {
        SceneObject& object = Instantiate(captionTemplate, missionsContainer.Get());
        auto* panel = object.GetComponent<KingdomPanel>();
        if (!panel) {
            Log::Warning("Mission map: the kingdom caption template has no KingdomPanel");
            return;
        }
        RectTransform* rect = panel->rectTransform.Get();
        const float s = ScaleFor(rect ? *rect : RectTransform::Of(object));
        object.transform().SetLocalScale({s, s, s});
        panel->SetKingdom(kingdom, *services);
        panel->SetScale(s);
        if (!open) return;
        // The caption's signal may fire when the window is gone, so the handlers hold a Ref and
        // look it up at each call.
        Ref<MissionWindow> self(this);
        panel->OnHideMission.Add([self](const std::string& id) {
            if (MissionWindow* w = self.Get()) w->OnHideMission(id);
        });
        panel->OnShowMission.Add([self](const std::string& id) {
            if (MissionWindow* w = self.Get()) w->OnShowMission(id);
        });
        // With nothing completed there is nothing to fold, so neither toggle is offered.
        if (!anyCompleted) panel->HideButtons();
    });
    if (!open) return;

    bool previousCompleted = false;
    for (Mission* mission : list) {
        const bool completed = done(mission);
        // The divider is queued where a completed mission is followed by an open one. A kingdom
        // with only completed missions, or with none completed, gets no divider.
        if (previousCompleted && !completed && missionDividerTemplate) {
            _pending.push_back([this, id = kingdom.id] {
                SceneObject& dividerObject = Instantiate(missionDividerTemplate, missionsContainer.Get());
                if (auto* divider = dividerObject.GetComponent<MissionDivider>()) {
                    divider->SetWidth(_width);
                    _dividers[id] = Ref<MissionDivider>(divider);
                }
                // Starts folded unless the player has already unfolded this kingdom while the
                // divider was waiting in the queue.
                dividerObject.SetActive(_shownCompleted.contains(id));
            });
        }
        // Whether the mission is playable is worked out now and stored in the job, not when the
        // row is made.
        _pending.push_back([this, id = kingdom.id, mission, playable = wins >= mission->access] {
            AddMissionPanel(id, *mission, playable);
        });
        previousCompleted = completed;
    }
}

void MissionWindow::AddMissionPanel(const std::string& kingdomId, Mission& mission, bool playable) {
    SceneObject* container = missionsContainer.Get();
    const Template& panelTemplate = playable ? missionPanelTemplate : missionPanelBlockedTemplate;
    if (!container || !panelTemplate) return;
    SceneObject& object = Instantiate(panelTemplate, container);
    auto* panel = object.GetComponent<MissionPanel>();
    if (!panel) {
        Log::Warning("Mission map: the mission panel template has no MissionPanel");
        return;
    }
    // Must come before IsCompleted below, which answers false until the panel has its mission and
    // services.
    panel->SetMission(mission, *services);
    missions[kingdomId].push_back(Ref<MissionPanel>(panel));
    RectTransform* rect = panel->rectTransform.Get();
    const float s = ScaleFor(rect ? *rect : RectTransform::Of(object));
    panel->SetScale(s);
    object.transform().SetLocalScale({s, s, s});
    // Completed rows start out hidden; a row built after the player unfolded the kingdom appears
    // at once.
    if (panel->IsCompleted()) object.SetActive(_shownCompleted.contains(kingdomId));
}

void MissionWindow::OnShowMission(const std::string& kingdomId) {
    ToggleCompleted(kingdomId, true);
}

void MissionWindow::OnHideMission(const std::string& kingdomId) {
    ToggleCompleted(kingdomId, false);
}

void MissionWindow::ToggleCompleted(const std::string& kingdomId, bool show) {
    if (auto* analytics = Analytics(services)) analytics->LogToggleCompletedMissionsList(kingdomId, show);
    // Rows built later follow the toggle too.
    if (show) {
        _shownCompleted.insert(kingdomId);
    } else {
        _shownCompleted.erase(kingdomId);
    }
    // Changes only the rows already made. Open missions are left alone, so folding affects just
    // the completed ones and the divider.
    if (auto found = missions.find(kingdomId); found != missions.end()) {
        for (const Ref<MissionPanel>& ref : found->second) {
            MissionPanel* panel = ref.Get();
            if (panel && panel->IsCompleted()) panel->Owner().SetActive(show);
        }
    }
    if (MissionDivider* divider = Divider(kingdomId)) divider->Owner().SetActive(show);
}

// Also null while the divider is still in the queue, or when its object no longer exists.
MissionDivider* MissionWindow::Divider(const std::string& kingdomId) const {
    auto found = _dividers.find(kingdomId);
    return found == _dividers.end() ? nullptr : found->second.Get();
}

// ---- KingdomPanel ----

void KingdomPanel::SetKingdom(Kingdom& newKingdom, GameServices& over) {
    kingdom = &newKingdom;
    services = &over;
    Owner().SetName("Kingdom:" + newKingdom.id);
    if (Button* show = OnShowMissionsButton.Get()) show->Owner().SetName("ShowCompleted:" + newKingdom.id);
    if (Button* hide = OnHideMissionsButton.Get()) hide->Owner().SetName("HideCompleted:" + newKingdom.id);
    if (Image* arms = kingdomArms.Get()) arms->SetSprite(ResourceState::GetKingdomIcon(newKingdom.id));
    const int done = over.PassedMissionCount(newKingdom.id);
    const int total = static_cast<int>(over.Missions(newKingdom.id).size());
    if (Text* count = missionCount.Get()) {
        count->SetText(FormatPattern("({0} / {1})", {std::to_string(done), std::to_string(total)}));
    }
    if (Text* name = caption.Get()) name->SetText(newKingdom.name);
    if (SceneObject* bar = progressBar.Get()) {
        RectTransform& rect = RectTransform::Of(*bar);
        // The width found here counts as the full bar, so this must run on a freshly made panel: a
        // second call would take the shortened bar as full. A bar of 600 with 3 of 12 missions
        // done becomes 600 / 12 × 3 = 150. With no missions and none done, infinity times zero
        // gives NaN, and the bar is left alone.
        progressBarWidth = rect.rect().width;
        // A kingdom without missions gives no number and keeps its bar as drawn.
        const float width = progressBarWidth / static_cast<float>(total) * static_cast<float>(done);
        if (!std::isnan(width)) rect.SetSizeWithCurrentAnchors(Axis::Horizontal, width);
    }
    ShowWinsNeeded(accessText, newKingdom.Access, over);
}

// Takes the factor the window gave the row and sets it on the hint balloon's own transform.
void KingdomPanel::SetScale(float scale) {
    if (SceneObject* balloon = helper.Get()) balloon->transform().SetLocalScale({scale, scale, scale});
}

void KingdomPanel::HideButtons() {
    if (Button* show = OnShowMissionsButton.Get()) show->Owner().SetActive(false);
    if (Button* hide = OnHideMissionsButton.Get()) hide->Owner().SetActive(false);
}

// Swaps the two toggles first, then tells the listeners. Before SetKingdom there is no id to send,
// so only the buttons change.
void KingdomPanel::OnShowMissionsClick() {
    if (Button* hide = OnHideMissionsButton.Get()) hide->Owner().SetActive(true);
    if (Button* show = OnShowMissionsButton.Get()) show->Owner().SetActive(false);
    if (kingdom) OnShowMission.Invoke(kingdom->id);
}

void KingdomPanel::OnHideMissionsClick() {
    if (Button* show = OnShowMissionsButton.Get()) show->Owner().SetActive(true);
    if (Button* hide = OnHideMissionsButton.Get()) hide->Owner().SetActive(false);
    if (kingdom) OnHideMission.Invoke(kingdom->id);
}

// ---- MissionPanel ----

void MissionPanel::OnCreate() {
    EventManager::StartListening(Events::OnMissionStarted, this, &MissionPanel::OnMissionStarted);
}

void MissionPanel::OnDestroy() {
    // Has to name the same object and method as in OnCreate, so that the event is not delivered to
    // a destroyed panel.
    EventManager::StopListening(Events::OnMissionStarted, this, &MissionPanel::OnMissionStarted);
}

bool MissionPanel::IsCompleted() const {
    return mission && services && services->IsFinishedMission(mission->name);
}

void MissionPanel::SetMission(Mission& newMission, GameServices& over) {
    // Both pointers are set first because IsCompleted, called further down, reads them.
    mission = &newMission;
    services = &over;
    Owner().SetName("Mission:" + newMission.name);
    if (Button* button = startButton.Get()) button->Owner().SetName("Start:" + newMission.name);
    if (Text* text = caption.Get()) text->SetText(newMission.missionName);
    if (Text* text = description.Get()) text->SetText(newMission.description);

    Image* icon = missionIcon.Get();
    Button* button = startButton.Get();
    // The restart look needs a start button. A panel without one takes the other branch, even for
    // a completed mission, and shows the type's icon and tooltip.
    if (IsCompleted() && button) {
        if (Text* text = startMissionButtonText.Get()) text->SetText(Localization::Translate("button_restart"));
        if (Image* face = button->targetGraphic(); face && againSpriteButton) face->SetSprite(againSpriteButton);
        if (icon && completeSprite) icon->SetSprite(completeSprite);
    } else {
        if (Text* text = startMissionButtonText.Get()) text->SetText(Localization::Translate("button_start"));
        if (icon) icon->SetSprite(ResourceState::GetMissionTypeIcon(newMission.type));
        if (SceneObject* balloon = helper.Get()) {
            if (auto* balloonText = balloon->GetComponent<BalloonText>()) {
                balloonText->SetText(Localization::Translate(TooltipTerm(newMission.type)));
            }
        }
    }
    // Comes after the sprite is chosen, so that the icon's size follows the picture it ends up
    // with.
    if (icon) icon->SetNativeSize();

    // An empty Characters cell reads as one blank key: that is nobody, not the default face.
    std::vector<const std::string*> cast;
    for (const std::string& key : newMission.characters) {
        if (!key.empty()) cast.push_back(&key);
    }
    // Fills the slots from the front and hides the rest: keys "", "a", "b" leave a cast of two, so
    // slots 0 and 1 show and later ones are hidden. Characters beyond the number of slots are not
    // shown.
    for (std::size_t i = 0; i < persons.size(); ++i) {
        Image* person = persons[i].Get();
        if (!person) continue;
        const bool shown = i < cast.size();
        person->Owner().SetActive(shown);
        if (shown) person->SetSprite(ResourceState::GetCharacterIcon(*cast[i]));
    }

    if (Text* text = bonusCountText.Get()) {
        std::vector<Card*> bonus = over.CardsOfDeck(newMission.bonusDeckId);
        // Counts only the general cards of the bonus deck, so the number can be smaller than the
        // deck.
        const auto general = std::count_if(bonus.begin(), bonus.end(),
                                           [](const Card* card) { return card->cardType == CardTypes::general; });
        text->SetText(std::to_string(general));
    }
    ShowWinsNeeded(accessText, newMission.access, over);
}

void MissionPanel::SetScale(float scale) {
    if (SceneObject* balloon = helper.Get()) balloon->transform().SetLocalScale({scale, scale, scale});
}

void MissionPanel::StartMission() {
    if (!mission || !services) return;
    // Logged before the start, because starting a mission leaves the scene.
    if (auto* analytics = services->Analytics()) analytics->LogStartMissionButtonClick(mission->name);
    services->StartMission(*mission);
}

void MissionPanel::OnMissionStarted() {
    // No second mission while the scene fades out.
    if (Button* button = startButton.Get()) button->SetInteractable(false);
}

// ---- MissionDivider ----

void MissionDivider::SetWidth(float width) {
    // The divider is resized rather than scaled like the other rows: it takes the window's width
    // but keeps its height and the size of its skull.
    RectTransform::Of(Owner()).SetSizeDelta({width, Height});
    RectTransform* rightPiece = right.Get();
    const float skullWidth = skull ? skull->rect().width : 0;
    // Read before the pieces are resized, since a new width can shift the right piece's x. With x
    // 0, a skull of 100 and a width of 1080, each side gets (-100 + 980) / 2 = 440, rounded down
    // to whole units. A missing piece counts as 0.
    const float rightX = rightPiece ? rightPiece->rect().x : 0;
    const float side = std::floor(((rightX - skullWidth) + (width - skullWidth)) * 0.5f);
    if (RectTransform* piece = left.Get()) SetSizeDeltaX(*piece, side);
    if (rightPiece) SetSizeDeltaX(*rightPiece, side);
}

void MissionDivider::SetSizeDeltaX(RectTransform& obj, float value) {
    obj.SetSizeWithCurrentAnchors(Axis::Horizontal, value);
}

// ---- MapScreenSpace ----

void MapScreenSpace::OnStart() {
    Fit();
}

void MapScreenSpace::OnUpdate() {
    Fit();
}

void MapScreenSpace::Fit() {
    SceneObject* parent = Owner().Parent();
    if (!parent) return;
    const Affine2D toRoot = Affine2D::Of(*parent);
    // The length of this pair gives the parent's scale up to the root and is not changed by
    // rotation. It is taken from the parent, so the scale set below does not feed back into the
    // next frame's result.
    const float parentScale = std::hypot(toRoot.a, toRoot.c);
    // Written as a negation so that NaN is turned away along with zero, before the division.
    if (!(parentScale > 0)) return;
    // Cancels the parent's scale: under a parent scaled 1.5 the object gets 0.667, and one of its
    // units covers one pixel.
    const float k = 1 / parentScale;
    RectTransform& rect = RectTransform::Of(Owner());
    const Vec2 size{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    // Runs every frame, so size and scale are written only when they differ from what is already
    // set.
    if (rect.sizeDelta().x != size.x || rect.sizeDelta().y != size.y) rect.SetSizeDelta(size);
    if (rect.localScale().x != k) rect.SetLocalScale({k, k, 1});
}

}  // namespace velmora
