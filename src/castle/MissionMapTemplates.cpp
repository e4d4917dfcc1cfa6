/*
 * Builds the object trees of the mission map: the window with its drifting backdrop, scrolling
 * list and caption, and the pieces the list is made of. A template here is a function that creates
 * a fresh tree under the given parent and returns its root. Kingdoms and missions each have an
 * open and a closed variant that carry the same component with different fields filled, so code
 * using a KingdomPanel or MissionPanel has to expect empty references. The window template only
 * hands the piece templates to MissionWindow; it creates no list entry itself.
 */
#include "castle/MissionMapTemplates.h"

#include <string>

#include "app/UiBuilder.h"
#include "castle/MissionMapWindow.h"
#include "content/InterfaceArt.h"
#include "engine/Button.h"
#include "engine/Localization.h"
#include "engine/ScrollRect.h"
#include "mission/HudTemplates.h"
#include "windows/WindowTemplates.h"

namespace velmora::ui {

using namespace engine;

namespace {

// Text and tint colours of the closed variants: muted and dim bone for their texts, crimson for
// the line with the wins needed, the last two for darkened art.
constexpr Color kMutedBone = Color::FromRgba8(207, 195, 168);
constexpr Color kDimBone = Color::FromRgba8(150, 140, 150);
constexpr Color kCrimson = Color::FromRgba8(240, 120, 110);
constexpr Color kLockedFace = Color::FromRgba8(92, 86, 104);
constexpr Color kClosedArms = Color::FromRgba8(110, 100, 120);

constexpr float kCaptionHeight = 300;
// Sizes of the list entries. The boxes inside each template are placed by fixed numbers within
// these, so a change here means moving the boxes too.
constexpr Vec2 kKingdomCaptionSize{1080, 300};
constexpr Vec2 kClosedCaptionSize{1080, 220};
constexpr Vec2 kPanelSize{1080, 340};
constexpr Vec2 kSoonSize{1080, 200};
constexpr Vec2 kSkullSize{150, 135};
constexpr Vec2 kSideSize{400, 44};
constexpr int kPersonSlots = 4;

using engine::ui::Picture;

// Sets a size but no position: the list's layout group places the entries.
RectTransform& Root(const std::string& name, SceneObject* parent, Vec2 size) {
    RectTransform& root = CreateUIObject(name, parent);
    root.SetSizeDelta(size);
    return root;
}

// Makes the rect a button with an empty caption and passes the caption back through the reference,
// for the caller to write or hand on. The rect needs its final size before the call, because the
// caption's inset is computed from it.
Button& PlaqueButton(RectTransform& rect, std::string_view art, Text*& caption, float fontSize, Color ink) {
    Image& face = Picture(rect.Owner(), art, true);
    Button& button = rect.Owner().AddComponent<Button>();
    button.SetTargetGraphic(&face);
    // Only this exact path selects the toggle inset; other art gets the gold one. If the toggle
    // art is ever moved, this literal has to change with it.
    const PlaqueArt kind = art == "UI/Windows/toggle_button" ? PlaqueArt::Toggle : PlaqueArt::Gold;
    caption = &Label(Stretch("Caption", &rect.Owner(), CaptionInset(kind, rect.sizeDelta())).Owner(), "", fontSize,
                     TextAnchor::MiddleCenter, ink);
    return button;
}

// The parts both mission panels share; the caller adds the right-hand column.
MissionPanel& MissionPanelBody(RectTransform& root, std::string_view plate, bool dim) {
    SceneObject& panelObject = root.Owner();
    // The plate is created first so that the icon, texts and portraits lie over it.
    Picture(Box("Plate", &panelObject, 40, 0, 1000, 340).Owner(), plate);

    // The icon is sized to its sprite when filled; it stays centred in its well.
    RectTransform& well = Box("TypeIconWell", &panelObject, 66, 34, 150, 150);
    RectTransform& icon = CreateUIObject("TypeIcon", &well.Owner());
    icon.SetSizeDelta({120, 120});
    Image& iconImage = Picture(icon.Owner(), "", true);
    if (dim) iconImage.SetColor(Color::FromRgba8(190, 184, 200));
    HelperBalloon& typeHint = AddTooltipBalloon(icon.Owner(), "", {{600, 170}, BalloonSide::Below, 34});

    // The caption runs over the whole panel; both texts shrink only a little for long content.
    Text& caption = Label(Box("Caption", &panelObject, 240, 24, 770, 70).Owner(), "", 46, TextAnchor::MiddleLeft,
                          dim ? kMutedBone : kGold);
    // The smallest size allowed: the caption may go from 46 down to 37, the description below from
    // 30 down to 26.
    caption.SetBestFit(37);
    Text& description = Label(Box("Description", &panelObject, 240, 98, 526, 146).Owner(), "", 30,
                              TextAnchor::UpperLeft, dim ? kDimBone : kBone);
    description.SetBestFit(26);

    auto& panel = panelObject.AddComponent<MissionPanel>();
    for (int i = 0; i < kPersonSlots; ++i) {
        // Slots start at 240, 336, 432 and 528. Each is 82 wide, which leaves gaps of 14 and ends
        // the row at 610, before the right-hand column that starts near 790.
        RectTransform& person =
            Box("Person" + std::to_string(i), &panelObject, 240 + 96 * static_cast<float>(i), 250, 82, 82);
        Image& face = Picture(person.Owner(), "");
        face.SetPreserveAspect(true);
        if (dim) face.SetColor(Color::FromRgba8(170, 164, 180));
        // The order in the list is the order on screen, left to right.
        panel.persons.push_back(Ref<Image>(&face));
    }

    // Fills only what both variants have. The open panel adds the bonus count, the start button
    // with its text and the again sprite; the blocked one adds the access text and a start text
    // without a button.
    panel.missionIcon = Ref<Image>(&iconImage);
    panel.caption = Ref<Text>(&caption);
    panel.description = Ref<Text>(&description);
    panel.rectTransform = Ref<RectTransform>(&root);
    panel.helper = Ref<SceneObject>(typeHint.balloon.Get());
    panel.completeSprite = Assets::Load<Sprite>(InterfaceArt::MissionIconComplete);
    return panel;
}

}  // namespace

// The caption of an open kingdom: arms, name, mission count, progress bar and the pair of buttons
// that unfold and fold the completed missions. The access text stays empty here.
Template KingdomCaptionTemplate() {
    return [](SceneObject* parent) -> SceneObject& {
        RectTransform& root = Root("Kingdom", parent, kKingdomCaptionSize);
        SceneObject& caption = root.Owner();
        Picture(Box("Plate", &caption, 20, 10, 1040, 280).Owner(), InterfaceArt::KingdomCaption);

        RectTransform& arms = Box("Arms", &caption, 58, 46, 190, 190);
        Image& armsImage = Picture(arms.Owner(), "", true);
        armsImage.SetPreserveAspect(true);
        // Translated when the tree is created, not when the template is made, so an entry built
        // later uses the language of that moment.
        HelperBalloon& hint = AddTooltipBalloon(arms.Owner(), Localization::Translate("kingdom_progress_tooltip"),
                                                {{620, 170}, BalloonSide::Below, 34});

        Text& name = Label(Box("Name", &caption, 280, 36, 560, 90).Owner(), "", 56, TextAnchor::MiddleLeft, kGold);
        Text& count =
            Label(Box("MissionCount", &caption, 840, 40, 190, 84).Owner(), "", 44, TextAnchor::MiddleRight, kBone);

        RectTransform& frame = Box("ProgressFrame", &caption, 280, 134, 750, 46);
        Picture(frame.Owner(), InterfaceArt::ScoreFrame);
        RectTransform& bar = CreateUIObject("ProgressBar", &frame.Owner());
        // Anchor and pivot both sit at the left middle, so a change of the bar's width or
        // horizontal scale moves only its right end. At full length it is 720 wide and starts at
        // 15, which leaves 15 on either side of the 750-wide frame.
        bar.SetAnchors({0, 0.5f}, {0, 0.5f});
        bar.SetPivot({0, 0.5f});
        bar.SetSizeDelta({720, 24});
        bar.SetAnchoredPosition({15, 0});
        Picture(bar.Owner(), InterfaceArt::ScoreFill);

        auto& panel = caption.AddComponent<KingdomPanel>();
        Text* showText = nullptr;
        Text* hideText = nullptr;
        // Show and hide share one box, so only one of the two may be active at a time; otherwise
        // they cover each other.
        Button& show = PlaqueButton(Box("ShowCompleted", &caption, 280, 196, 440, 84), InterfaceArt::ToggleButton,
                                    showText, 34, kBone);
        showText->SetText(Localization::Translate("missions_completed_show"));
        Button& hide = PlaqueButton(Box("HideCompleted", &caption, 280, 196, 440, 84), InterfaceArt::ToggleButton,
                                    hideText, 34, kBone);
        hideText->SetText(Localization::Translate("missions_completed_hide"));
        // The completed missions start folded.
        hide.Owner().SetActive(false);

        // The handlers hold a reference that can turn empty instead of a plain pointer, so a click
        // that arrives after the panel is gone does nothing.
        Ref<KingdomPanel> self(&panel);
        show.onClick.Add([self] {
            if (KingdomPanel* p = self.Get()) p->OnShowMissionsClick();
        });
        hide.onClick.Add([self] {
            if (KingdomPanel* p = self.Get()) p->OnHideMissionsClick();
        });

        panel.caption = Ref<Text>(&name);
        panel.missionCount = Ref<Text>(&count);
        panel.progressBar = Ref<SceneObject>(&bar.Owner());
        panel.kingdomArms = Ref<Image>(&armsImage);
        panel.rectTransform = Ref<RectTransform>(&root);
        panel.OnShowMissionsButton = Ref<Button>(&show);
        panel.OnHideMissionsButton = Ref<Button>(&hide);
        panel.helper = Ref<SceneObject>(hint.balloon.Get());
        return caption;
    };
}

// The caption of a closed kingdom. It carries the same KingdomPanel but leaves the mission count,
// the progress bar and both buttons empty, and fills the access text instead.
Template KingdomCaptionNoAvailableTemplate() {
    return [](SceneObject* parent) -> SceneObject& {
        RectTransform& root = Root("Kingdom", parent, kClosedCaptionSize);
        SceneObject& caption = root.Owner();
        Picture(Box("Plate", &caption, 20, 10, 1040, 200).Owner(), InterfaceArt::KingdomCaptionClosed);

        RectTransform& arms = Box("Arms", &caption, 64, 32, 156, 156);
        Image& armsImage = Picture(arms.Owner(), "", true);
        armsImage.SetPreserveAspect(true);
        armsImage.SetColor(kClosedArms);
        // The lock sits in a corner of the arms: 88 + 76 = 164 reaches 8 past their width of 156,
        // while 80 + 76 = 156 ends level with their height.
        Picture(Box("Lock", &arms.Owner(), 88, 80, 76, 76).Owner(), InterfaceArt::Lock);
        HelperBalloon& hint = AddTooltipBalloon(arms.Owner(), Localization::Translate("kingdom_locked"),
                                                {{620, 150}, BalloonSide::Below, 34});

        Text& name = Label(Box("Name", &caption, 260, 34, 760, 84).Owner(), "", 52, TextAnchor::MiddleLeft, kMutedBone);
        Text& access =
            Label(Box("WinsNeeded", &caption, 260, 120, 760, 66).Owner(), "", 36, TextAnchor::MiddleLeft, kCrimson);

        auto& panel = caption.AddComponent<KingdomPanel>();
        panel.caption = Ref<Text>(&name);
        panel.kingdomArms = Ref<Image>(&armsImage);
        panel.rectTransform = Ref<RectTransform>(&root);
        panel.helper = Ref<SceneObject>(hint.balloon.Get());
        panel.accessText = Ref<Text>(&access);
        return caption;
    };
}

// A mission that can be started. The shared body takes the left part; this adds the reward cards,
// their count and the start button on the right.
Template MissionPanelTemplate() {
    return [](SceneObject* parent) -> SceneObject& {
        RectTransform& root = Root("Mission", parent, kPanelSize);
        MissionPanel& panel = MissionPanelBody(root, InterfaceArt::MissionPanel, false);
        // Reward cards: the fan and the count; holding the fan names it.
        RectTransform& bonus = Box("Bonus", &root.Owner(), 806, 102, 104, 86);
        Picture(bonus.Owner(), InterfaceArt::RewardCards, true).SetPreserveAspect(true);
        AddTooltipBalloon(bonus.Owner(), Localization::Translate("missions_bonus_cards"),
                          {{460, 130}, BalloonSide::Below, 34});
        // Starts at 914, just after the card fan, which ends at 806 + 104 = 910.
        Text& bonusCount =
            Label(Box("BonusCount", &root.Owner(), 914, 106, 110, 80).Owner(), "", 50, TextAnchor::MiddleLeft, kGold);
        panel.bonusCountText = Ref<Text>(&bonusCount);
        // Filled in by PlaqueButton and left without words here; the panel receives it as its
        // start text.
        Text* startText = nullptr;
        Button& start = PlaqueButton(Box("Start", &root.Owner(), 796, 200, 224, 112), InterfaceArt::ClaimButton,
                                     startText, 40, kButtonInk);
        Ref<MissionPanel> self(&panel);
        start.onClick.Add([self] {
            if (MissionPanel* p = self.Get()) p->StartMission();
        });
        panel.startButton = Ref<Button>(&start);
        panel.startMissionButtonText = Ref<Text>(startText);
        panel.againSpriteButton = Assets::Load<Sprite>(InterfaceArt::AgainButton);
        return root.Owner();
    };
}

// A mission that is still closed: the dimmed body, with the wins needed where the open panel has
// its reward cards, and a locked plaque in place of the start button.
Template MissionPanelBlockedTemplate() {
    return [](SceneObject* parent) -> SceneObject& {
        RectTransform& root = Root("Mission", parent, kPanelSize);
        MissionPanel& panel = MissionPanelBody(root, InterfaceArt::MissionPanelBlocked, true);
        // Ends at 100 + 96 = 196, just above the plaque that starts at 200.
        Text& access = Label(Box("WinsNeeded", &root.Owner(), 786, 100, 244, 96).Owner(), "", 30,
                             TextAnchor::MiddleCenter, kCrimson);
        // Not a button: the mission cannot start yet.
        RectTransform& plaque = Box("Locked", &root.Owner(), 796, 200, 224, 112);
        // The start button's art in the same box as on the open panel, only darkened, so both
        // variants line up in the list.
        Picture(plaque.Owner(), InterfaceArt::ClaimButton).SetColor(kLockedFace);
        Picture(Box("Lock", &plaque.Owner(), 22, 28, 56, 56).Owner(), InterfaceArt::Lock);
        // Begins at 80, clear of the lock, which ends at 22 + 56 = 78.
        Text& startText =
            Label(Box("Caption", &plaque.Owner(), 80, 10, 120, 88).Owner(), "", 36, TextAnchor::MiddleCenter, kDimBone);
        panel.startMissionButtonText = Ref<Text>(&startText);
        panel.accessText = Ref<Text>(&access);
        return root.Owner();
    };
}

// The line between groups of entries: a skull in the middle and a rule on either side. The
// component gets all three rects, so the rules can be resized after creation.
Template MissionDividerTemplate() {
    return [](SceneObject* parent) -> SceneObject& {
        RectTransform& root = Root("Divider", parent, {kMissionMapWidth, MissionDivider::Height});
        SceneObject& object = root.Owner();
        RectTransform& skull = CreateUIObject("Skull", &object);
        skull.SetSizeDelta(kSkullSize);
        Picture(skull.Owner(), InterfaceArt::DividerSkull);

        // Both rules grow outwards from the skull.
        RectTransform& left = CreateUIObject("Left", &object);
        // With the pivot on its right edge, the left rule keeps its inner end at -75, half the
        // skull's width, and a wider size extends it to the left only. The right rule does the
        // same from +75 with its pivot on the left edge.
        left.SetPivot({1, 0.5f});
        left.SetSizeDelta(kSideSize);
        left.SetAnchoredPosition({-kSkullSize.x / 2, 0});
        Picture(left.Owner(), InterfaceArt::DividerSide);
        RectTransform& right = CreateUIObject("Right", &object);
        right.SetPivot({0, 0.5f});
        right.SetSizeDelta(kSideSize);
        right.SetAnchoredPosition({kSkullSize.x / 2, 0});
        // The turned art is a child of its own. Turning the right rule itself would swing it about
        // its left pivot, across the skull and onto the left rule.
        RectTransform& mirrored = Stretch("Art", &right.Owner());
        mirrored.SetLocalRotation(180);
        Picture(mirrored.Owner(), InterfaceArt::DividerSide);

        auto& divider = object.AddComponent<MissionDivider>();
        divider.left = Ref<RectTransform>(&left);
        divider.right = Ref<RectTransform>(&right);
        divider.skull = Ref<RectTransform>(&skull);
        return object;
    };
}

// A closing note with fixed text. It carries no component, so nothing updates it after creation.
Template NewKingdomsSoonTemplate() {
    return [](SceneObject* parent) -> SceneObject& {
        RectTransform& root = Root("NewKingdomsSoon", parent, kSoonSize);
        Picture(Box("Plate", &root.Owner(), 20, 10, 1040, 180).Owner(), InterfaceArt::KingdomsSoon);
        Label(Box("Text", &root.Owner(), 180, 20, 720, 160).Owner(), Localization::Translate("kingdoms_soon"), 44,
              TextAnchor::MiddleCenter, kMutedBone);
        return root.Owner();
    };
}

// Builds the whole window around one Close component, which comes with the root and is passed on
// to the close button. The services are captured by reference and must outlive both the template
// and the windows made from it.
Template MissionMapWindowTemplate(GameServices& services) {
    return [&services](SceneObject* parent) -> SceneObject& {
        Close& close = ListWindowRoot("MissionMapWindow", parent, kMissionMapSortingOrder, services.Windows());
        SceneObject& root = close.Owner();

        // The map drifts behind the list. It is drawn for a 1440-wide screen and
        // overhangs it by more than half the travel, so no edge ever shows.
        RectTransform& pixels = CreateUIObject("MapScreenSpace", &root);
        // Three nested rects share the work: the outer one carries the screen-space component, the
        // middle one is fitted to the screen, and the inner picture drifts. Kept apart, fitting
        // and drifting do not overwrite each other's values.
        pixels.Owner().AddComponent<MapScreenSpace>();
        RectTransform& map = CreateUIObject("MapBackdrop", &pixels.Owner());
        map.SetSizeDelta({ListFitter::ReferenceWidth, 2560});
        map.Owner().AddComponent<ListFitter>();
        const float overhang = kMissionMapParallaxRange * 0.6f;
        // Negative insets push the edges outwards. With a range of 100 the picture reaches 60 past
        // the map on every side, while a drift of half the range needs 50.
        RectTransform& picture = Stretch("Picture", &map.Owner(), {-overhang, -overhang, -overhang, -overhang});
        Picture(picture.Owner(), InterfaceArt::MapBackdrop);
        // In the fitted map's units, so it drifts alike on every screen.
        auto& parallax = picture.Owner().AddComponent<ScrollRectParallax>();
        parallax.range = kMissionMapParallaxRange;

        RectTransform& zone = Stretch("MissionList", &root);
        // Clips the entries to the list's zone, so they do not show outside it while scrolling.
        zone.Owner().AddComponent<RectMask2D>();
        Panel(zone.Owner(), Color::Clear());  // drags start anywhere in the list
        auto& scroll = zone.Owner().AddComponent<ScrollRect>();
        // Linked only here because the scroll view did not exist yet when the backdrop was built;
        // the backdrop has to come first to lie behind the list.
        parallax.scrollRect = Ref<ScrollRect>(&scroll);

        RectTransform& content = CreateUIObject("Missions", &zone.Owner());
        // Spans the zone's width and hangs from its top edge. With the pivot at the top, the
        // content grows downwards as entries are added and its start stays in place.
        content.SetAnchors({0, 1}, {1, 1});
        content.SetPivot({0.5f, 1});
        content.SetSizeDelta({0, 0});
        auto& list = content.Owner().AddComponent<VerticalLayoutGroup>();
        list.SetPadding({0, 0, 24, 80});
        list.SetSpacing(18);
        list.SetChildAlignment(ChildAlignment::Center);
        // The height set above is zero; fitting to the entries is what gives the content its real
        // height, and with it the distance the list can scroll.
        list.SetFitToContent(true);
        scroll.SetContent(&content);

        // Created after the list, so the banner and the close button lie over it. It hangs centred
        // from the top edge at a fixed size.
        RectTransform& caption = CreateUIObject("Caption", &root);
        caption.SetAnchors({0.5f, 1}, {0.5f, 1});
        caption.SetPivot({0.5f, 1});
        caption.SetSizeDelta({kMissionMapWidth, kCaptionHeight});
        Picture(Stretch("Banner", &caption.Owner()).Owner(), InterfaceArt::MapCaption, true);
        Label(Box("Title", &caption.Owner(), 150, 70, 780, 130).Owner(), Localization::Translate("missions_caption"),
              68, TextAnchor::MiddleCenter, kGold);
        AddCloseButton(&caption.Owner(), close, 30, 74);

        // Added last, when the parts it refers to exist.
        auto& window = root.AddComponent<MissionWindow>();
        window.services = &services;
        window.caption = Ref<SceneObject>(&caption.Owner());
        // These calls only make the templates; no panel, divider or caption exists until one of
        // them is instantiated.
        window.missionPanelTemplate = MissionPanelTemplate();
        window.missionPanelBlockedTemplate = MissionPanelBlockedTemplate();
        window.missionDividerTemplate = MissionDividerTemplate();
        window.missionsContainer = Ref<SceneObject>(&content.Owner());
        window.scrollableZoneContainer = Ref<RectTransform>(&zone);
        window.kingdomCaptionTemplate = KingdomCaptionTemplate();
        window.kingdomCaptionNoAvailableTemplate = KingdomCaptionNoAvailableTemplate();
        window.newKingdomsSoonTemplate = NewKingdomsSoonTemplate();
        return root;
    };
}

}  // namespace velmora::ui
