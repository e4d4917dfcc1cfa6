/*
 * Builds the reward window and its three kinds of content as object trees. Each function returns a
 * builder that creates a new tree under the given parent and returns its root. The window keeps
 * the content builders, not finished contents, while each content root carries the component that
 * later fills in its pictures or count.
 */
#include "windows/RewardTemplates.h"

#include "app/UiBuilder.h"
#include "content/InterfaceArt.h"
#include "engine/Button.h"
#include "engine/Localization.h"
#include "engine/Navigation.h"
#include "windows/RewardContents.h"
#include "windows/RewardWindow.h"

namespace velmora::ui {

using namespace engine;

namespace {

constexpr Color kBackdrop = Color::FromRgba8(14, 10, 20, 200);

// The panel: 860 × 900 with its centre a little below the window's, so that
// on a phone the chain hangs under the HUD's top row.
constexpr Vec2 kPanelSize{860, 900};
constexpr float kPanelY = -20;

// A rectangle whose centre is `centre` away from the parent's centre (y up)
// and whose pivot is the parent's centre, so scaling it scales the layout.
RectTransform& AroundCentre(const std::string& name, SceneObject* parent, Vec2 centre, Vec2 size) {
    // The pivot is a fraction of the rectangle's own size, so the offset is divided by it. The
    // claim button's centre is 460 below the parent's and its height is 150, giving a pivot y of
    // 0.5 + 460 / 150, about 3.57: well above the button, at the parent's centre. With the anchors
    // there too, the anchored position is zero.
    RectTransform& rt = CreateUIObject(name, parent);
    rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt.SetPivot({0.5f - centre.x / size.x, 0.5f - centre.y / size.y});
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition({0, 0});
    return rt;
}

using engine::ui::Picture;

// Contents fill the panel below its caption band and above the button.
RectTransform& ContentRoot(const std::string& name, SceneObject* parent) {
    // The insets leave 860 - 80 = 780 by 900 - 310 = 590. The caption ends 148 below the panel's
    // top and the button reaches 85 above its bottom, so both stay clear of the contents.
    return Stretch(name, parent, {40, 40, 190, 120});
}

}  // namespace

Template RewardWindowTemplate() {
    return [](SceneObject* parent) -> SceneObject& {
        SceneObject* rootObject = nullptr;
        // With a parent the window fills it and relies on the canvas it is in; only a window
        // standing alone makes its own.
        if (parent) {
            rootObject = &Stretch("RewardWindow", parent).Owner();
        } else {
            rootObject = &CreateObject("RewardWindow");
            MakeScreenCanvas(*rootObject, kRewardWindowSortingOrder);
        }
        SceneObject& root = *rootObject;
        root.AddComponent<NavigationGroup>();
        // The backdrop takes the pointer: nothing below the window can be pressed.
        Panel(root, kBackdrop);

        // The chain's hanging ends go 30 units behind the panel's top.
        RectTransform& chain = AroundCentre("Chain", &root, {0, kPanelY + kPanelSize.y / 2 + 30}, {1080, 120});
        Picture(chain.Owner(), InterfaceArt::Chain);

        RectTransform& container = AroundCentre("RewardContainer", &root, {0, kPanelY}, kPanelSize);
        Picture(Stretch("Frame", &container.Owner()).Owner(), InterfaceArt::WindowFrame);
        Label(Box("RewardCaption", &container.Owner(), 90, 52, 680, 96).Owner(),
              Localization::Translate("reward_caption"), 60, TextAnchor::MiddleCenter, kGold);

        // The centre lies 10 above the panel's lower edge, so the button straddles it: 85 units
        // over the panel and 65 below.
        RectTransform& buttonRect =
            AroundCentre("ClaimButton", &root, {0, kPanelY - kPanelSize.y / 2 + 10}, {500, 150});
        Image& face = Picture(buttonRect.Owner(), InterfaceArt::ClaimButton);
        // The face is the button's target graphic and has to take the pointer for a press to
        // arrive.
        face.SetRaycastTarget(true);
        Button& button = buttonRect.Owner().AddComponent<Button>();
        button.SetTargetGraphic(&face);
        Label(Stretch("ClaimCaption", &buttonRect.Owner(), {30, 30, 6, 22}).Owner(),
              Localization::Translate("reward_claim"), 56, TextAnchor::MiddleCenter, kButtonInk);

        auto& window = root.AddComponent<RewardWindow>();
        window.deckTemplate = DeckRewardTemplate();
        window.twoCardTemplate = TwoCardRewardTemplate();
        window.boosterTemplate = BoosterRewardTemplate();
        window.chainDecoration = Ref<SceneObject>(&chain.Owner());
        window.rewardContainer = Ref<SceneObject>(&container.Owner());
        window.rewardButton = Ref<SceneObject>(&buttonRect.Owner());
        // The handler is kept by the button, so it holds a Ref and does nothing once the window is
        // gone.
        Ref<RewardWindow> closing(&window);
        button.onClick.Add([closing] {
            if (RewardWindow* w = closing.Get()) w->Close();
        });
        return root;
    };
}

// Content areas are 780 × 590.
Template DeckRewardTemplate() {
    return [](SceneObject* parent) -> SceneObject& {
        RectTransform& root = ContentRoot("DeckReward", parent);
        // Centred by its numbers: 210 + 360 + 210 = 780, the content's width.
        Picture(Box("Cards", &root.Owner(), 210, 0, 360, 300).Owner(), InterfaceArt::RewardCards);
        Text& count =
            Label(Box("Count", &root.Owner(), 0, 312, 780, 120).Owner(), "", 100, TextAnchor::MiddleCenter, kGold);
        Label(Box("Caption", &root.Owner(), 20, 440, 740, 140).Owner(), Localization::Translate("reward_cards"), 46,
              TextAnchor::MiddleCenter, kBone);
        // The count label stays empty until SetCount writes to it through this reference.
        root.Owner().AddComponent<SetDeckCount>().cardCount = Ref<Text>(&count);
        return root.Owner();
    };
}

Template TwoCardRewardTemplate() {
    return [](SceneObject* parent) -> SceneObject& {
        RectTransform& root = ContentRoot("TwoCardReward", parent);
        // The hero's image sits on the box itself and the frame is a child stretched over the same
        // area, so SetReward can change the portrait without touching the frame. The lambda uses
        // root by reference and runs only during this build.
        auto portrait = [&](const char* name, float x) -> Image& {
            RectTransform& frame = Box(name, &root.Owner(), x, 0, 300, 400);
            Image& hero = frame.Owner().AddComponent<Image>();
            hero.SetRaycastTarget(false);
            Picture(Stretch("Frame", &frame.Owner()).Owner(), InterfaceArt::PortraitFrame);
            return hero;
        };
        auto& reward = root.Owner().AddComponent<SetTwoCardReward>();
        // The two x values centre the pair: 70 + 300 + 40 + 300 + 70 = 780.
        reward.firstHero = Ref<Image>(&portrait("FirstHero", 70));
        reward.secondHero = Ref<Image>(&portrait("SecondHero", 410));
        Label(Box("Caption", &root.Owner(), 20, 420, 740, 150).Owner(), Localization::Translate("reward_new_minions"),
              46, TextAnchor::MiddleCenter, kBone);
        return root.Owner();
    };
}

Template BoosterRewardTemplate() {
    return [](SceneObject* parent) -> SceneObject& {
        RectTransform& root = ContentRoot("BoosterReward", parent);
        // The row sizes itself to its active icons around its centre: one icon
        // sits in the middle, two side by side.
        RectTransform& row = CreateUIObject("Icons", &root.Owner());
        // Anchors and pivot are both at the top centre, so the row widens equally to both sides
        // and its top stays 20 below the content's.
        row.SetAnchors({0.5f, 1}, {0.5f, 1});
        row.SetPivot({0.5f, 1});
        row.SetSizeDelta({260, 260});
        row.SetAnchoredPosition({0, -20});
        auto& layout = row.Owner().AddComponent<HorizontalLayoutGroup>();
        // Two icons take 260 + 60 + 260 = 580, which fits the content's width of 780.
        layout.SetSpacing(60);
        layout.SetChildAlignment(ChildAlignment::Center);
        layout.SetFitToContent(true);
        auto& reward = root.Owner().AddComponent<BoosterReward>();
        // The order of the names fixes the indexes SetBoosters uses: 0 for the first booster, 1
        // for the second.
        for (const char* name : {"FirstIcon", "SecondIcon"}) {
            RectTransform& icon = CreateUIObject(name, &row.Owner());
            icon.SetSizeDelta({260, 260});
            Image& image = icon.Owner().AddComponent<Image>();
            image.SetRaycastTarget(false);
            reward.boosterIcons.emplace_back(&image);
        }
        // Inactive by default, so a reward with one booster shows a single centred icon;
        // SetBoosters activates it for a second name.
        reward.boosterIcons[1]->Owner().SetActive(false);
        Text& count =
            Label(Box("Count", &root.Owner(), 0, 300, 780, 140).Owner(), "", 110, TextAnchor::MiddleCenter, kGold);
        reward.boosterCount = Ref<Text>(&count);
        return root.Owner();
    };
}

}  // namespace velmora::ui
