/*
 * Deals the cards of one mission on the swipe stage and writes out what each swipe did.
 * BuildSwipeCardScene makes the event bus, a card catalog when there is none yet, the stage and
 * the labels, and hands them to SwipeCardStageDemo. On start the demo loads its deck and deals the
 * first card; after that events drive it: a choice event reports the answer and deals the next
 * card, and highlight events rewrite the line of lit parameters.
 */
#include "debug/SwipeCardScene.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/EventManager.h"
#include "app/UiBuilder.h"
#include "content/CardModel.h"
#include "content/GameConfig.h"
#include "content/ResourceState.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Log.h"
#include "mission/SwipeCard.h"
#include "mission/SwipeCardStage.h"
#include "mission/SwipeCardTemplate.h"

namespace velmora {
namespace {

using namespace engine;

// Ukrainian and Belarusian systems get the Russian texts too; every other language gets English.
bool InRussian() {
    SystemLanguage language = Application::systemLanguage();
    return language == SystemLanguage::Russian || language == SystemLanguage::Ukrainian ||
           language == SystemLanguage::Belarusian;
}

// A rectangle centred horizontally, its middle `y` reference units above the screen's middle.
RectTransform& Centred(const std::string& name, SceneObject* parent, float y, float width, float height) {
    RectTransform& rt = CreateUIObject(name, parent);
    // With anchors and pivot all at the middle, the position is the distance between the two
    // middles: y = 760 with a height of 90 covers 715 to 805 above the parent's middle.
    rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt.SetPivot({0.5f, 0.5f});
    rt.SetSizeDelta({width, height});
    rt.SetAnchoredPosition({0, y});
    return rt;
}

// The English texts over the catalog's base (Russian) ones, unless the system
// speaks Russian: what the preloader does when the scene is started directly.
void TranslateCatalog() {
    if (InRussian()) return;
    // Each file is optional: without it that half of the catalog keeps its base texts.
    if (auto cards = Assets::Load<TextAsset>("Content/Localization/English/cards_plot")) {
        CardModel::SetCardsTranslation(cards->text);
    }
    if (auto missions = Assets::Load<TextAsset>("Content/Localization/English/missions")) {
        CardModel::SetMissionsTranslation(missions->text);
    }
}

// BuildSwipeCardScene sets the public fields after AddComponent returns, so OnCreate only
// subscribes and they are first used in OnStart. Each Ref is tested before use, so a missing label
// only goes unwritten.
class SwipeCardStageDemo : public Component {
public:
    SwipeCardStage stage;
    bool translateCatalog = false;  // the scene made the catalog itself
    Ref<Text> title;
    Ref<Text> speech;
    Ref<Text> lastChoice;
    Ref<Text> highlights;
    Ref<Image> background;

protected:
    void OnCreate() override {
        EventManager::StartListening(Events::OnLeftChoice, this, &SwipeCardStageDemo::OnLeftChoice);
        EventManager::StartListening(Events::OnRightChoice, this, &SwipeCardStageDemo::OnRightChoice);
        EventManager::StartListening(Events::OnHideHighlight, this, &SwipeCardStageDemo::OnHideHighlight);
        EventManager::StartListening(Events::OnHighlightMoney, this, &SwipeCardStageDemo::OnHighlightMoney);
        EventManager::StartListening(Events::OnHighlightFear, this, &SwipeCardStageDemo::OnHighlightFear);
        EventManager::StartListening(Events::OnHighlightMagic, this, &SwipeCardStageDemo::OnHighlightMagic);
        EventManager::StartListening(Events::OnHighlightMight, this, &SwipeCardStageDemo::OnHighlightMight);
    }
    // Mirrors OnCreate line by line; a subscription added there needs its StopListening here, or
    // the bus keeps a listener for a destroyed object.
    void OnDestroy() override {
        EventManager::StopListening(Events::OnLeftChoice, this, &SwipeCardStageDemo::OnLeftChoice);
        EventManager::StopListening(Events::OnRightChoice, this, &SwipeCardStageDemo::OnRightChoice);
        EventManager::StopListening(Events::OnHideHighlight, this, &SwipeCardStageDemo::OnHideHighlight);
        EventManager::StopListening(Events::OnHighlightMoney, this, &SwipeCardStageDemo::OnHighlightMoney);
        EventManager::StopListening(Events::OnHighlightFear, this, &SwipeCardStageDemo::OnHighlightFear);
        EventManager::StopListening(Events::OnHighlightMagic, this, &SwipeCardStageDemo::OnHighlightMagic);
        EventManager::StopListening(Events::OnHighlightMight, this, &SwipeCardStageDemo::OnHighlightMight);
    }
    // The catalog is live from here on.
    void OnStart() override {
        LoadFirstMission();
        ShowNextCard();
    }

private:
    // The first mission's deck, or one card made here when the catalog can't be read.
    void LoadFirstMission() {
        // An exception on the way, such as from a kingdom that can't be found, is logged, and the
        // card made below steps in if the deck is still empty.
        try {
            // Only a catalog made by this scene is translated, and before its missions are read;
            // one that was already there keeps the texts it has.
            if (translateCatalog) TranslateCatalog();
            std::string missionId = GameConfig::Value<std::string>("Preloader", "firstSessionMissionId", "k1m0p");
            for (Mission* mission : CardModel::GetMissions()) {
                if (mission->name != missionId) continue;
                if (title) title->SetText(mission->missionName);
                auto picture = Assets::Load<Sprite>(
                    ResourceState::KingdomBackgroundPath(CardModel::GetKingdomById(mission->kingdomId).backgroundPath));
                if (background && picture) {
                    background->SetSprite(std::move(picture));
                    // The panel starts in ui::kNight; white takes that tint away so the picture
                    // shows its own colours.
                    background->SetColor(Color::White());
                }
                _deck = CardModel::GetCardsByDeckId(mission->missionDeckId);
                break;
            }
            if (_deck.empty()) Log::Warning("SwipeCardStage: no cards for the first mission " + missionId);
        } catch (const std::exception& error) {
            Log::Exception(error);
        }
        if (!_deck.empty()) return;
        // The demo owns this card, because _deck holds plain pointers and this one has no catalog
        // behind it.
        _fallback = std::make_unique<Card>();
        _fallback->name = "stage_card";
        _fallback->character = Characters::castle;
        _fallback->characterName = InRussian() ? "Замок" : "The Castle";
        _fallback->description =
            InRussian() ? "Смахни карту вправо или влево, чтобы ответить." : "Swipe the card right or left to answer.";
        _fallback->leftChoicesDescription = InRussian() ? "Вправо" : "Right";
        _fallback->rightChoicesDescription = InRussian() ? "Влево" : "Left";
        _fallback->leftChoices.Set(Modifiers::money, {Modifiers::money, "2"});
        _fallback->rightChoices.Set(Modifiers::fear, {Modifiers::fear, "-3"});
        _deck.push_back(_fallback.get());
    }

    void ShowNextCard() {
        if (_deck.empty() || !stage.mainCanvas) return;
        // The deck repeats without end: with 3 cards _next gives 0, 1, 2, then 3 % 3 = 0. The
        // empty test above also keeps this from a remainder by zero.
        _current = _deck[_next++ % _deck.size()];
        SwipeCard& card = InstantiateSwipeCard(stage.mainCanvas->Owner());
        card.SetCardData(_current);
        ConnectSwipeCardSprings(card, stage);
        if (speech) speech->SetText(_current->description);
    }
    void Chosen(bool left) {
        // The answer is read from _current before ShowNextCard replaces it with the next card.
        if (lastChoice && _current) {
            const std::string& answer = left ? _current->leftChoicesDescription : _current->rightChoicesDescription;
            lastChoice->SetText(InRussian() ? std::string(left ? "Левый ответ: «" : "Правый ответ: «") + answer + "»"
                                            : std::string(left ? "Left answer: “" : "Right answer: “") + answer + "”");
        }
        ShowNextCard();
    }
    void OnLeftChoice() { Chosen(true); }
    void OnRightChoice() { Chosen(false); }

    void Lit(const char* parameter, const EventPayload* payload) {
        // A null payload or one without a "changes" entry shows as "?". The empty iterator made
        // for a null payload is never compared, because the test below checks payload first.
        auto it = payload ? payload->find("changes") : EventPayload::const_iterator();
        _lit[parameter] = payload && it != payload->end() ? it->second : "?";
        ShowLit();
    }
    void OnHighlightMoney(const EventPayload* payload) { Lit("money", payload); }
    void OnHighlightFear(const EventPayload* payload) { Lit("fear", payload); }
    void OnHighlightMagic(const EventPayload* payload) { Lit("magic", payload); }
    void OnHighlightMight(const EventPayload* payload) { Lit("might", payload); }
    void OnHideHighlight() {
        // The hide event can come again and again with nothing lit; leaving here spares the label
        // a rewrite each time.
        if (_lit.empty()) return;
        _lit.clear();
        ShowLit();
    }
    void ShowLit() {
        if (!highlights) return;
        std::string line;
        // The map sorts by name, so the order is fixed however the parameters were lit: fear comes
        // before money, as in "fear: ? · money: ?". With nothing lit the line is empty and clears
        // the label.
        for (const auto& [parameter, change] : _lit) line += (line.empty() ? "" : " · ") + parameter + ": " + change;
        highlights->SetText(line);
    }

    std::vector<Card*> _deck;
    std::unique_ptr<Card> _fallback;
    Card* _current = nullptr;
    // Counts the cards dealt and isn't reset; ShowNextCard takes the remainder.
    std::size_t _next = 0;
    std::map<std::string, std::string> _lit;
};

}  // namespace

void BuildSwipeCardScene() {
    CreateObject("EventManager").AddComponent<EventManager>();
    // Has to be asked before the catalog is made below, since the new one would then count as
    // already there.
    bool ownCatalog = !CardModel::Instance();
    if (ownCatalog) CreateObject("CardModel").AddComponent<CardModel>();

    // Behind the card: the mission's background.
    Canvas& back = ui::ScreenCanvas("BackgroundCanvas", -1);
    Image& backdrop = ui::Panel(ui::Stretch("Background", &back.Owner()).Owner(), ui::kNight);
    // Keeps the full-screen panel from catching pointer input meant for the card.
    backdrop.SetRaycastTarget(false);

    SwipeCardStage stage = BuildSwipeCardStage();

    // In front: the mission title and the speech above the card, what happened below it.
    Canvas& front = ui::ScreenCanvas("InfoCanvas", 1);
    SceneObject* root = &front.Owner();
    Text& title =
        ui::Label(Centred("MissionTitle", root, 760, 1000, 90).Owner(), "", 56, TextAnchor::MiddleCenter, ui::kGold);
    Text& speech = ui::Label(Centred("CardDescription", root, 500, 960, 330).Owner(), "", 46, TextAnchor::MiddleCenter);
    Text& last = ui::Label(Centred("LastChoice", root, -640, 1000, 80).Owner(), "", 40, TextAnchor::MiddleCenter);
    Text& lit =
        ui::Label(Centred("Highlights", root, -720, 1000, 70).Owner(), "", 36, TextAnchor::MiddleCenter, ui::kMuted);
    ui::Label(Centred("KeysHint", root, -820, 1000, 110).Owner(),
              InRussian() ? "Тащите карту или жмите ← / → (A / D), ещё раз или Enter — ответить"
                          : "Drag the card or press ← / → (A / D); again or Enter to answer",
              32, TextAnchor::MiddleCenter, ui::kMuted);

    auto& demo = CreateObject("SwipeCardStageDemo").AddComponent<SwipeCardStageDemo>();
    demo.stage = stage;
    demo.translateCatalog = ownCatalog;
    demo.title = Ref<Text>(&title);
    demo.speech = Ref<Text>(&speech);
    demo.lastChoice = Ref<Text>(&last);
    demo.highlights = Ref<Text>(&lit);
    demo.background = Ref<Image>(&backdrop);
}

void RegisterSwipeCardScene(engine::Engine& engine) {
    engine.RegisterScene(kSwipeCardSceneName, BuildSwipeCardScene);
}

}  // namespace velmora
