/*
 * Supplies the recipes for the collection window, its character items and the reward window. Each
 * returned template is a function that builds a fresh tree under the parent it is given, then
 * hands references to the parts over to a component that fills them in. The window receives the
 * item template and an empty content object, and each item receives the reward window's template,
 * so nothing further down is built until it is needed. The templates capture the services by
 * reference, which must therefore outlive them and the windows they make.
 */
#include "castle/CollectionTemplates.h"

#include "app/UiBuilder.h"
#include "castle/CollectionWindow.h"
#include "content/InterfaceArt.h"
#include "engine/Button.h"
#include "engine/Localization.h"
#include "engine/ScrollRect.h"
#include "windows/RewardTemplates.h"
#include "windows/WindowTemplates.h"

namespace velmora::ui {

using namespace engine;

namespace {

constexpr Color kMutedBone = Color::FromRgba8(207, 195, 168);
// The alpha of 215 out of 255 makes the badge about 84% opaque, so the plate still shows faintly
// behind the number.
constexpr Color kBadge = Color::FromRgba8(14, 10, 20, 215);

constexpr float kCaptionHeight = 300;

using engine::ui::Picture;

// A block over the whole item whose children are placed in item units.
SceneObject& Block(const std::string& name, SceneObject& item) {
    // Stretched over the item with no inset, the block has the item's own coordinates, and
    // switching it off hides all its children at once.
    return Stretch(name, &item).Owner();
}

}  // namespace

// The avatar, icon and caption are common to all items, while the Unknown, NoMinionDetails and
// Details blocks share the same area and are meant to show one at a time. This code leaves all
// three active; CollectionItem gets a reference to each so it can choose.
Template CollectionItemTemplate(GameServices& services) {
    return [&services](SceneObject* parent) -> SceneObject& {
        RectTransform& root = CreateUIObject("Character", parent);
        root.SetSizeDelta(kCollectionItemSize);
        SceneObject& item = root.Owner();
        // The plate sits inside the item's rectangle, so items can touch.
        Picture(Box("Plate", &item, 40, 20, 1000, 420).Owner(), InterfaceArt::CollectionItem);

        RectTransform& avatarRect = Box("Avatar", &item, 70, 70, 240, 320);
        Image& avatar = Picture(avatarRect.Owner(), "");
        // As a child of the avatar, the frame is drawn over the portrait and follows its
        // rectangle.
        Picture(Stretch("Frame", &avatarRect.Owner()).Owner(), InterfaceArt::PortraitFrame);
        Image& icon = Picture(Box("Icon", &item, 340, 46, 84, 84).Owner(), "");
        // Keeps the icon's proportions inside the 84 × 84 box, so art that is not square is fitted
        // rather than stretched.
        icon.SetPreserveAspect(true);
        Text& caption = Label(Box("Caption", &item, 440, 38, 580, 92).Owner(), "", 40, TextAnchor::MiddleLeft, kGold);

        // Unmet: a question over the silhouette.
        SceneObject& unknown = Block("Unknown", item);
        Picture(Box("Mystery", &unknown, 70, 70, 240, 320).Owner(), InterfaceArt::UnknownPerson);
        Label(Box("UnknownBody", &unknown, 340, 150, 670, 200).Owner(),
              Localization::Translate("collection_unknown_body"), 38, TextAnchor::UpperLeft, kMutedBone);

        // Met, not a minion: the description alone.
        SceneObject& noMinion = Block("NoMinionDetails", item);
        Text& descriptionNoMinion =
            Label(Box("Description", &noMinion, 340, 146, 670, 270).Owner(), "", 34, TextAnchor::UpperLeft, kBone);

        // A minion: description, cards in the deck, reward progress, claim.
        SceneObject& details = Block("Details", item);
        Text& description =
            Label(Box("Description", &details, 340, 140, 670, 112).Owner(), "", 30, TextAnchor::UpperLeft, kMutedBone);
        RectTransform& badge = Box("CardCountBadge", &details, 340, 260, 100, 50);
        // The badge is decoration: without a raycast target it lets a touch through to what lies
        // behind it.
        Panel(badge.Owner(), kBadge).SetRaycastTarget(false);
        Text& cardCount = Label(Stretch("CardCount", &badge.Owner()).Owner(), "", 38, TextAnchor::MiddleCenter, kGold);
        Label(Box("CardsLabel", &details, 454, 260, 556, 50).Owner(), Localization::Translate("collection_cards"), 32,
              TextAnchor::MiddleLeft, kMutedBone);
        // Its 430 units end at x 770, 6 short of the claim button at 776, which starts at y 328
        // and so stands beside this line as well as beside the bar.
        Text& secondDescription =
            Label(Box("SecondDescription", &details, 340, 320, 430, 40).Owner(), "", 27, TextAnchor::MiddleLeft, kGold);
        // The lower row fits side by side: the bar covers x 340..640, the count 652..770 and the
        // claim button 776..1016, inside the plate's right edge at 1040. Widening one means moving
        // its neighbours.
        RectTransform& bar = Box("Progress", &details, 340, 366, 300, 44);
        Picture(bar.Owner(), InterfaceArt::CollectionProgressFrame);
        Image& fill =
            Picture(Stretch("Fill", &bar.Owner(), {10, 10, 9, 9}).Owner(), InterfaceArt::CollectionProgressFill);
        // A filled image is cropped by its fill amount while its rectangle stays the same, so 0.5
        // shows half the picture without squeezing it. It starts empty until the item sets the
        // real progress.
        fill.SetType(ImageType::Filled);
        fill.SetFillAmount(0);
        Text& progress =
            Label(Box("ProgressCount", &details, 652, 358, 118, 60).Owner(), "", 38, TextAnchor::MiddleLeft, kBone);

        RectTransform& claim = Box("Claim", &details, 776, 328, 240, 76);
        Image& face = Picture(claim.Owner(), InterfaceArt::ClaimButton, true);
        Button& button = claim.Owner().AddComponent<Button>();
        button.SetTargetGraphic(&face);
        Label(Stretch("Caption", &claim.Owner(), {12, 12, 4, 12}).Owner(),
              Localization::Translate("collection_get_reward"), 36, TextAnchor::MiddleCenter, kButtonInk);
        // Has exactly the claim button's rectangle and stands in for it, so only one of the two
        // should be active. It carries no Button component and starts hidden; keep both rectangles
        // equal when moving either.
        RectTransform& locked = Box("ClaimLocked", &details, 776, 328, 240, 76);
        Picture(locked.Owner(), InterfaceArt::ClaimButtonLocked);
        locked.Owner().SetActive(false);

        auto& collectionItem = item.AddComponent<CollectionItem>();
        collectionItem.caption = Ref<Text>(&caption);
        collectionItem.description = Ref<Text>(&description);
        collectionItem.descriptionNoMinion = Ref<Text>(&descriptionNoMinion);
        collectionItem.cardCount = Ref<Text>(&cardCount);
        collectionItem.avatar = Ref<Image>(&avatar);
        collectionItem.icon = Ref<Image>(&icon);
        collectionItem.progressCardCount = Ref<Text>(&progress);
        collectionItem.progressBar = Ref<Image>(&fill);
        collectionItem.detailsBlock = Ref<SceneObject>(&details);
        collectionItem.unknownBlock = Ref<SceneObject>(&unknown);
        collectionItem.noMinionDetailsBlock = Ref<SceneObject>(&noMinion);
        collectionItem.startButton = Ref<SceneObject>(&claim.Owner());
        collectionItem.startButtonLocked = Ref<SceneObject>(&locked.Owner());
        collectionItem.rewardWindowTemplate = CollectionRewardWindowTemplate(services);
        collectionItem.secondDescription = Ref<Text>(&secondDescription);
        collectionItem.secondDescriptionFormat = Localization::Translate("collection_reward");
        // The press looks the item up through a Ref, so nothing happens if the item has been
        // destroyed.
        button.onClick.Add([self = Ref<CollectionItem>(&collectionItem)] {
            if (CollectionItem* i = self.Get()) i->OnGetRewardButtonClick();
        });
        return item;
    };
}

Template CollectionWindowTemplate(GameServices& services) {
    return [&services](SceneObject* parent) -> SceneObject& {
        Close& close = ListWindowRoot("CollectionWindow", parent, kCollectionSortingOrder, services.Windows());
        SceneObject& root = close.Owner();

        RectTransform& zone = Stretch("ScrollArea", &root);
        // Clips the items to the scroll area, so rows scrolled out of it are not drawn over the
        // rest of the window.
        zone.Owner().AddComponent<RectMask2D>();
        Panel(zone.Owner(), Color::Clear());  // drags start anywhere in the area
        auto& scroll = zone.Owner().AddComponent<ScrollRect>();
        RectTransform& content = CreateUIObject("Items", &zone.Owner());
        // Anchored along the zone's top edge with the pivot at the top, the content takes the
        // zone's full width and grows downwards from there as items are added. The size of 0 is
        // only the difference from the anchors.
        content.SetAnchors({0, 1}, {1, 1});
        content.SetPivot({0.5f, 1});
        content.SetSizeDelta({0, 0});
        // No padding or spacing: the list's step is exactly one item, which
        // scrolling to a character counts on.
        auto& list = content.Owner().AddComponent<VerticalLayoutGroup>();
        list.SetChildAlignment(ChildAlignment::Center);
        // Makes the content as tall as its items together, which gives the scroll area its range.
        list.SetFitToContent(true);
        scroll.SetContent(&content);

        // Created after the scroll area, so the banner is drawn over items that pass beneath it.
        // It hangs centred from the window's top edge.
        RectTransform& caption = CreateUIObject("Caption", &root);
        caption.SetAnchors({0.5f, 1}, {0.5f, 1});
        caption.SetPivot({0.5f, 1});
        caption.SetSizeDelta({kCollectionCaptionWidth, kCaptionHeight});
        caption.SetAnchoredPosition({0, 0});
        Picture(Stretch("Banner", &caption.Owner()).Owner(), InterfaceArt::CollectionCaption, true);
        Label(Box("Title", &caption.Owner(), 150, 70, 780, 130).Owner(), Localization::Translate("collection_caption"),
              62, TextAnchor::MiddleCenter, kGold);
        // Parented to the caption, so the button moves along with the banner.
        AddCloseButton(&caption.Owner(), close, 30, 74);

        // Sits on the root that the template returns, because the castle's displayCharacter looks
        // for CollectionWindow on exactly that object.
        auto& window = root.AddComponent<CollectionWindow>();
        window.services = &services;
        window.scrollableZoneContainer = Ref<RectTransform>(&zone);
        window.contentContainer = Ref<SceneObject>(&content.Owner());
        window.captionContainer = Ref<RectTransform>(&caption);
        window.characterTemplate = CollectionItemTemplate(services);
        window.scrollRect = Ref<ScrollRect>(&scroll);
        return root;
    };
}

Template CollectionRewardWindowTemplate(GameServices& services) {
    return [&services](SceneObject* parent) -> SceneObject& {
        // The general reward window is built first and the window behaviours are then added to its
        // root, so the plain template itself stays unchanged.
        SceneObject& root = Instantiate(RewardWindowTemplate(), parent);
        AddWindowBehaviours(root, services.Windows());
        return root;
    };
}

}  // namespace velmora::ui
