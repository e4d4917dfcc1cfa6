#pragma once
// The collection: one card-like item per character of the catalogue, in
// catalogue order. An unmet character is a dark silhouette under a placeholder
// name; a met one shows its name and description; a met minion also shows its
// cards in the general deck and its reward points, and every 10 points can be
// claimed for one random basic stone (shown in a reward window over the
// collection).
//
// The castle creates the window from its template under its windows canvas:
// from the collection button with no character, or from a building with that
// building's character, which the list scrolls to. Set DisplayCharacter right
// after creating the window, before its first frame (Open does both).

#include <optional>
#include <string>

#include "content/Enums.h"
#include "content/Records.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"
#include "engine/ScrollRect.h"
#include "engine/Text.h"

namespace velmora {

class GameServices;

class CollectionWindow : public engine::Component {
public:
    // The scroll area; it starts below the caption.
    engine::Ref<engine::RectTransform> scrollableZoneContainer;
    // Parent of the items, stacked top to bottom in creation order.
    engine::Ref<engine::SceneObject> contentContainer;
    engine::Ref<engine::RectTransform> captionContainer;
    // One item; carries a CollectionItem.
    engine::Template characterTemplate;
    engine::Ref<engine::ScrollRect> scrollRect;
    // The character to scroll to; none: the list shows its top.
    std::optional<Characters> DisplayCharacter;
    // The catalogue, the progress, the claims and analytics; handed on to the
    // items. Without them the list stays empty.
    GameServices* services = nullptr;

    // Creates the window from the template under the parent and sets the
    // character to scroll to; null when the template has no CollectionWindow.
    static CollectionWindow* Open(const engine::Template& windowTemplate, engine::SceneObject* parent,
                                  std::optional<Characters> character = std::nullopt);

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    void ScrollToCharacter(float factor);
};

class CollectionItem : public engine::Component {
public:
    engine::Ref<engine::Text> caption;
    engine::Ref<engine::Text> description;
    engine::Ref<engine::Text> descriptionNoMinion;
    // The minion's cards in the general deck.
    engine::Ref<engine::Text> cardCount;
    // Set by SetCharacter; the catalogue owns it.
    Character* character = nullptr;
    GameServices* services = nullptr;
    // The full portrait and the small round icon.
    engine::Ref<engine::Image> avatar;
    engine::Ref<engine::Image> icon;
    // Reward points toward the next reward, "{points}/10".
    engine::Ref<engine::Text> progressCardCount;
    // Filled horizontally: points ÷ 10.
    engine::Ref<engine::Image> progressBar;
    // How an unmet character's portrait and icon are drawn.
    engine::ImageMaterial hideMaterial = engine::ImageMaterial::Silhouette;
    engine::Color hideColor = engine::Color::FromRgba8(14, 10, 20);
    // Term of an unmet character's name.
    std::string unknownPersonCaption = "collection_noname";
    // Card count, progress and the reward button of a minion.
    engine::Ref<engine::SceneObject> detailsBlock;
    engine::Ref<engine::SceneObject> unknownBlock;
    engine::Ref<engine::SceneObject> noMinionDetailsBlock;
    // The claim button and its locked look: exactly one shows.
    engine::Ref<engine::SceneObject> startButton;
    engine::Ref<engine::SceneObject> startButtonLocked;
    // The reward window shown for a claim, under the nearest canvas above the item.
    engine::Template rewardWindowTemplate;
    engine::Ref<engine::Text> secondDescription;
    // secondDescription's pattern; "{0}" becomes the points one reward needs.
    std::string secondDescriptionFormat = "Каждые {0} карт подарок!";

    // Fills the item over the services (which it keeps), and names it
    // "Character:<id>" and its claim button "Claim:<id>".
    void SetCharacter(Character& shown, GameServices& over);
    // Bound to startButton.
    void OnGetRewardButtonClick();
};

}  // namespace velmora
