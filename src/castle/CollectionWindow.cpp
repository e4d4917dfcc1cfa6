/*
 * Fills a scrolling list with one item per catalogue character and lets the player claim a
 * minion's reward from its item. On start the window derives one scale factor from its width,
 * applies it to the caption and the items, then scrolls with the same factor. An item picks one of
 * three blocks from the character's record and fills itself again after a claim. Window and items
 * keep plain pointers, so the services and the catalogue's characters must outlive them.
 */
#include "castle/CollectionWindow.h"

#include <cmath>
#include <exception>
#include <vector>

#include "castle/GameServices.h"
#include "content/CollectionRewards.h"
#include "content/ResourceState.h"
#include "engine/Canvas.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "services/AnalyticsState.h"
#include "windows/RewardWindow.h"

namespace velmora {

using namespace engine;

namespace {

void Show(const Ref<SceneObject>& object, bool shown) {
    if (SceneObject* o = object.Get()) o->SetActive(shown);
}

void SetText(const Ref<Text>& text, std::string value) {
    if (Text* t = text.Get()) t->SetText(std::move(value));
}

// Replaces just the first "{0}"; a pattern without it comes back unchanged. With 10, "Каждые {0}
// карт подарок!" becomes "Каждые 10 карт подарок!".
std::string WithCount(std::string pattern, int count) {
    if (auto at = pattern.find("{0}"); at != std::string::npos) pattern.replace(at, 3, std::to_string(count));
    return pattern;
}

}  // namespace

CollectionWindow* CollectionWindow::Open(const Template& windowTemplate, SceneObject* parent,
                                         std::optional<Characters> character) {
    if (!windowTemplate) return nullptr;
    SceneObject& root = Instantiate(windowTemplate, parent);
    auto* window = root.GetComponent<CollectionWindow>();
    if (window) window->DisplayCharacter = character;
    return window;
}

void CollectionWindow::OnStart() {
    if (auto* analytics = services ? services->Analytics() : nullptr) analytics->LogCollectionWindowOpen();
    // Stays 1 when the caption is absent or has no width, which also keeps the division below away
    // from zero. A 1440-wide window over a 1080-wide caption gives 4/3, so a 300-high caption
    // takes 400 and the list's top edge moves down by 400.
    float factor = 1;
    if (RectTransform* captionRect = captionContainer.Get(); captionRect && captionRect->rect().width > 0) {
        factor = RectTransform::Of(Owner()).rect().width / captionRect->rect().width;
        captionRect->SetLocalScale({factor, factor, factor});
        if (RectTransform* zone = scrollableZoneContainer.Get()) {
            zone->SetOffsetMax({0, -factor * captionRect->rect().height});
        }
    }
    if (SceneObject* content = contentContainer.Get(); content && characterTemplate && services) {
        // Items are created in catalogue order because ScrollToCharacter uses the character's
        // catalogue index as its row.
        for (Character* shown : services->AllCharacters()) {
            SceneObject& item = Instantiate(characterTemplate, content);
            if (auto* collectionItem = item.GetComponent<CollectionItem>()) {
                collectionItem->SetCharacter(*shown, *services);
            }
            item.transform().SetLocalScale({factor, factor, factor});
        }
    }
    // A failed scroll is only logged, since the list is already filled by now.
    try {
        ScrollToCharacter(factor);
    } catch (const std::exception& error) {
        Log::Error(std::string("Collection: can't scroll to the character: ") + error.what());
    }
}

void CollectionWindow::OnDestroy() {
    if (auto* analytics = services ? services->Analytics() : nullptr) analytics->LogCollectionWindowClose();
}

// Puts the wanted item at the top edge of the view; the scroll view clamps
// what lies beyond its ends, so no character (index -1) shows the top.
void CollectionWindow::ScrollToCharacter(float factor) {
    ScrollRect* scroll = scrollRect.Get();
    if (!scroll) throw std::runtime_error("the window has no scroll view");
    int index = -1;
    if (DisplayCharacter && services) {
        const auto& characters = services->AllCharacters();
        for (std::size_t i = 0; i < characters.size(); ++i) {
            if (characters[i]->characterType == *DisplayCharacter) {
                index = static_cast<int>(i);
                break;
            }
        }
    }
    RectTransform* content = scroll->content();
    if (!content) throw std::runtime_error("the scroll view has no content");
    const std::vector<SceneObject*> items = content->Owner().Children();
    if (items.empty()) throw std::runtime_error("the list has no item");
    // The items were created a moment ago, and their height and the view's are read right below,
    // so the layout must be brought up to date first.
    Canvas::ForceUpdateCanvases();
    const float view = RectTransform::Of(scroll->Owner()).rect().height;
    const float item = RectTransform::Of(*items.front()).rect().height;
    const float n = static_cast<float>(items.size());
    // Position 1 is the top and 0 the bottom. Row i starts i rows down, in a scroll range of n
    // rows less the rows in view: with 10 rows, 3 of them in view, row 2 gives 1 - 2/7, about
    // 0.71. The formula counts on equal rows without gaps, scaled by the same factor as in
    // OnStart.
    float position = 1 - static_cast<float>(index) / (n - view / (factor * item));
    // A list exactly one view long leaves 0 ÷ 0 for its first item.
    if (std::isnan(position)) position = 1;
    scroll->SetVerticalNormalizedPosition(position);
}

void CollectionItem::SetCharacter(Character& shown, GameServices& over) {
    character = &shown;
    services = &over;
    // Stable names for scripts.
    Owner().SetName("Character:" + shown.id);
    if (SceneObject* button = startButton.Get()) button->SetName("Claim:" + shown.id);
    SetText(secondDescription, WithCount(secondDescriptionFormat, CardsCountForReward));
    if (Image* image = avatar.Get()) image->SetSprite(ResourceState::GetCharacterPortrait(shown.id));
    if (Image* image = icon.Get()) image->SetSprite(ResourceState::GetCharacterIcon(shown.id));

    const std::optional<DataCharacter> record = over.CharacterRecord(shown.characterType);
    for (const Ref<Image>& image : {avatar, icon}) {
        if (Image* i = image.Get()) {
            // Set both ways, so an item filled a second time does not keep the silhouette.
            i->SetMaterial(record ? ImageMaterial::Normal : hideMaterial);
            i->SetColor(record ? Color::White() : hideColor);
        }
    }
    if (!record) {
        SetText(caption, Localization::Translate(unknownPersonCaption));
        // Each path through the method sets all three blocks, so the result does not depend on
        // which of them was active before.
        Show(detailsBlock, false);
        Show(noMinionDetailsBlock, false);
        Show(unknownBlock, true);
        return;
    }
    SetText(caption, shown.name);
    SetText(description, shown.description);
    if (!shown.isMinion) {
        SetText(descriptionNoMinion, shown.description);
        Show(detailsBlock, false);
        Show(unknownBlock, false);
        Show(noMinionDetailsBlock, true);
        return;
    }

    int cards = 0;
    for (const Card* card : over.GeneralDeck()) {
        if (card->character == shown.characterType && card->cardType == CardTypes::general) ++cards;
    }
    SetText(cardCount, std::to_string(cards));
    const std::int32_t points = record->nextBonusCount;
    SetText(progressCardCount, std::to_string(points) + "/" + std::to_string(CardsCountForReward));
    if (Image* bar = progressBar.Get()) {
        // The casts avoid integer division: 7 points of 10 must give 0.7, not 0.
        bar->SetFillAmount(static_cast<float>(points) / static_cast<float>(CardsCountForReward));
    }
    Show(detailsBlock, true);
    Show(unknownBlock, false);
    Show(noMinionDetailsBlock, false);
    // Reaching the threshold is enough: 9 of 10 keeps the locked look, 10 shows the button.
    const bool claimable = points >= CardsCountForReward;
    Show(startButton, claimable);
    Show(startButtonLocked, !claimable);
}

void CollectionItem::OnGetRewardButtonClick() {
    if (!character || !services) return;
    // Reported before anything is granted.
    if (auto* analytics = services->Analytics()) analytics->LogGetCollectionReward(character->id);
    std::optional<BoosterType> stone = services->ClaimCollectionReward(character->characterType);
    if (!stone) return;
    if (rewardWindowTemplate) {
        // Over the window that holds the item.
        auto* canvas = GetComponentInParent<Canvas>();
        SceneObject& window = Instantiate(rewardWindowTemplate, canvas ? &canvas->Owner() : nullptr);
        if (auto* reward = window.GetComponent<RewardWindow>()) reward->SetRewardBooster({ToString(*stone)}, 1);
    }
    // Reads the record afresh, so text, bar and button follow the new points; the button stays if
    // they still reach the threshold.
    SetCharacter(*character, *services);
}

}  // namespace velmora
