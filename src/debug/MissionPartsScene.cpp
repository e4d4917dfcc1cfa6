/*
 * Puts pieces of the mission screen together with sample data and drives them by hand.
 * BuildMissionPartsScene instantiates the templates, then gives references to them to a
 * MissionPartsDriver, whose keys and on-screen buttons share its private methods. Those set the
 * flasks and the score, write the shared booster stock, raise events on the bus, or open windows.
 * The driver copies the stock when it is created and restores it when it is destroyed, with saving
 * switched off in between.
 */
#include "debug/MissionPartsScene.h"

#include <array>
#include <string>
#include <vector>

#include "app/EventManager.h"
#include "app/UiBuilder.h"
#include "content/ResourceState.h"
#include "engine/Animator.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Gui.h"
#include "engine/Input.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "mission/HelperBalloon.h"
#include "mission/HudBars.h"
#include "mission/HudTemplates.h"
#include "mission/StatusPanel.h"
#include "mission/SwipeCard.h"
#include "mission/SwipeCardStage.h"
#include "mission/SwipeCardTemplate.h"
#include "platform/standins/StorePurchase.h"
#include "progress/DataState.h"
#include "rules/GameManager.h"
#include "services/AnalyticsState.h"
#include "windows/ExitWindow.h"
#include "windows/RewardTemplates.h"
#include "windows/RewardWindow.h"
#include "windows/ShopTemplates.h"
#include "windows/WindowBehaviours.h"
#include "windows/WindowTemplates.h"

namespace velmora {
namespace {

using namespace engine;

// The position here is also the flask's position. The columns of DealValues and the indices in
// Highlight follow this order, so a reorder has to be carried over to both.
constexpr std::array<Modifiers, 4> kParameters{Modifiers::money, Modifiers::fear, Modifiers::magic, Modifiers::might};
// Highlight shows two neighbours of this ring at once: with _change at 0 money gets More and magic
// gets bitLess; with _change at 3 money gets Less and magic wraps round to More.
constexpr std::array<ChoiceChanges, 4> kChanges{ChoiceChanges::More, ChoiceChanges::bitLess, ChoiceChanges::bitMore,
                                                ChoiceChanges::Less};

// OpenReward steps through these by number and wraps at a literal 4, so a new entry needs that
// number raised and a case in its switch.
enum class RewardFilling { TwoBoosters, OneBooster, Cards, TwoCharacters };

// BuildMissionPartsScene fills the public fields once AddComponent has returned, so OnCreate uses
// none of them and their first use is in OnStart. The Refs are tested before use, because a piece
// may be absent or already destroyed.
class MissionPartsDriver : public Component, public GuiBehaviour {
public:
    std::array<Ref<SceneObject>, 4> flasks;
    Ref<MissionProgress> score;
    Ref<StatusPanel> statusPanel;
    Ref<Canvas> windowsCanvas;
    WindowServices* windows = nullptr;

protected:
    void OnCreate() override {
        // Purchases in the shop change the stock too; none of it reaches the file.
        DataState::SetSavingEnabled(false);
        // Copied before the clear below, since stock refers to the very map being emptied.
        _savedStock = DataState::Data().boosters;
        auto& stock = DataState::Data().boosters;
        stock.clear();
        stock.Set(BoosterType::Oracle, 1);
        stock.Set(BoosterType::MagicStone, 2);
        stock.Set(BoosterType::MoneyStone, 1);
        EventManager::StartListening(Events::OnHideHighlight, this, &MissionPartsDriver::OnHideHighlight);
    }
    // The stock goes back before saving is allowed again, so the sample counts can't be written in
    // between. The decline reason belongs to the store and not to this scene, and would otherwise
    // stay in force after it.
    void OnDestroy() override {
        DataState::Data().boosters = _savedStock;
        DataState::SetSavingEnabled(true);
        Store::SetDeclineReason(std::nullopt);
        EventManager::StopListening(Events::OnHideHighlight, this, &MissionPartsDriver::OnHideHighlight);
    }
    // The card hides every highlight while it rests or springs back; the
    // scene's own come back once it is let go.
    void OnHideHighlight() {
        // Highlight raises this same event to clear the old highlights. Without the _raising test
        // its own event would set _reapply, and OnUpdate would call Highlight again on every frame
        // with the pointer up.
        if (!_raising) _reapply = true;
    }

    void OnStart() override {
        DealValues();
        Highlight();
        // One tooltip shown, as while the first stocked booster is held.
        if (StatusPanel* panel = statusPanel.Get(); panel && panel->itemContainer) {
            for (SceneObject* cell : panel->itemContainer->Children()) {
                if (auto* balloon = cell->GetComponent<HelperBalloon>(); balloon && balloon->balloon) {
                    balloon->balloon->SetActive(true);
                    break;
                }
            }
        }
        OpenReward();
    }

    void OnUpdate() override {
        // A drag can raise the hide event many times; waiting for the release leaves the card's
        // own highlights alone while it is held and answers all those events with one Highlight.
        if (_reapply && !Input::pointerHeld()) {
            _reapply = false;
            Highlight();
        }
        if (Input::GetKeyDown(Key::Tab)) OpenReward();
        if (Input::GetKeyDown(Key::Up)) ChangeStock(BoosterType::MagicStone, +1);
        if (Input::GetKeyDown(Key::Down)) ChangeStock(BoosterType::MagicStone, -1);
        if (Input::GetKeyDown(Key::Right)) NextHighlight(+1);
        if (Input::GetKeyDown(Key::Left)) NextHighlight(-1);
        if (Input::GetKeyDown(Key::F1)) DealValues();
        if (Input::GetKeyDown(Key::Home)) OpenShop();
        if (Input::GetKeyDown(Key::End)) ToggleDecline();
        // The back key as on the mission screen: closes windows, else asks to leave.
        if (Input::backKeyDown() && !Close::IsModalWindowPresent()) OpenExitDialog();
    }

    void OnGUI() override {
        GUIStyle style = GUI::skin().button;
        const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
        // Sizes follow the screen width, with lower limits for narrow screens. Six buttons and
        // seven gaps fill the row: at a width of 1080 the gap is 12 and a button is (1080 − 84) /
        // 6 = 166 wide and about 77 high. Below a width of 432 the text size stays at 12.
        style.fontSize = std::max(12.0f, w / 36);
        const float gap = w / 90, bw = (w - gap * 7) / 6, bh = std::max(28.0f, w / 14);
        const float y = h - bh - gap;
        const char* labels[] = {"Reward", "Stone +", "Stone -", "Oracle", "Values", "Shop"};
        for (int i = 0; i < 6; ++i) {
            if (!GUI::Button({gap + static_cast<float>(i) * (bw + gap), y, bw, bh}, labels[i], style)) continue;
            switch (i) {
                case 0:
                    OpenReward();
                    break;
                case 1:
                    ChangeStock(BoosterType::MagicStone, +1);
                    break;
                case 2:
                    ChangeStock(BoosterType::MagicStone, -1);
                    break;
                case 3:
                    // Works as a switch: with one Oracle in stock the click takes it, with none it
                    // adds one.
                    ChangeStock(BoosterType::Oracle, GameManager::BoosterCount(BoosterType::Oracle) > 0 ? -1 : 1);
                    Highlight();
                    break;
                case 4:
                    DealValues();
                    break;
                default:
                    OpenShop();
                    break;
            }
        }
    }

private:
    void DealValues() {
        static constexpr std::array<std::array<int, 4>, 3> values{{{7, 2, 5, 9}, {3, 8, 1, 6}, {10, 5, 0, 4}}};
        // The counter grows after it is read, so the first deal uses set 0 (money 7, fear 2, magic
        // 5, might 9) and the fourth comes back to it. The score below subtracts 1 to stay in
        // step: 620 goes with set 0.
        const auto& set = values[static_cast<std::size_t>(_valueSet++ % values.size())];
        for (std::size_t i = 0; i < flasks.size(); ++i) {
            if (SceneObject* flask = flasks[i].Get()) flask->GetComponent<FlaskProgressbar>()->SetValue(set[i]);
        }
        static constexpr std::array<float, 3> scores{620, 250, 1000};
        if (MissionProgress* bar = score.Get()) bar->SetProgress(scores[static_cast<std::size_t>(_valueSet - 1) % 3]);
    }

    // The money flask lights up with one change size and the magic flask with
    // the next, as while a card is dragged towards a side.
    void Highlight() {
        // The hide event has to come before the new highlight events, or it would put them out
        // again.
        _raising = true;
        EventManager::TriggerEvent(Events::OnHideHighlight);
        _raising = false;
        const std::size_t lit[] = {0, 2};
        for (std::size_t i = 0; i < flasks.size(); ++i) {
            if (SceneObject* flask = flasks[i].Get()) flask->GetComponent<Animator>()->SetBool("isActive", false);
        }
        for (std::size_t n = 0; n < 2; ++n) {
            std::size_t i = lit[n];
            ChoiceChanges change = kChanges[static_cast<std::size_t>(_change + static_cast<int>(n)) % kChanges.size()];
            EventManager::TriggerEvent(ui::HighlightEvent(kParameters[i]), EventPayload{{"changes", ToString(change)}});
            if (SceneObject* flask = flasks[i].Get()) flask->GetComponent<Animator>()->SetBool("isActive", true);
        }
    }
    void NextHighlight(int step) {
        // Adding the size before the remainder keeps the result within 0 to 3 when stepping back:
        // from 0 a step of −1 gives (0 − 1 + 4) % 4 = 3.
        _change = (_change + step + static_cast<int>(kChanges.size())) % static_cast<int>(kChanges.size());
        Highlight();
    }

    // In memory only: the player's file is left as it is.
    void ChangeStock(BoosterType type, int delta) {
        auto& stock = DataState::Data().boosters;
        // Taking from an empty stock stays at 0. A count of 0 removes the entry instead of storing
        // it, and the event is raised in either case, after the stock has changed.
        int count = std::max(0, GameManager::BoosterCount(type) + delta);
        if (count > 0) {
            stock.Set(type, count);
        } else {
            stock.erase(type);
        }
        EventManager::TriggerEvent(Events::OnBoosterCountChanged,
                                   EventPayload{{ToString(type), std::to_string(count)}});
    }

    void OpenReward() {
        // Closed first so that reward windows don't pile up.
        if (RewardWindow* open = _window.Get()) open->Close();
        SceneObject& object = Instantiate(ui::RewardWindowTemplate());
        RewardWindow& window = *object.GetComponent<RewardWindow>();
        switch (_filling) {
            case RewardFilling::TwoBoosters:
                window.SetRewardBooster({"Oracle", "MagicStone"}, 2);
                break;
            case RewardFilling::OneBooster:
                window.SetRewardBooster({"MoneyStone"}, 1);
                break;
            case RewardFilling::Cards:
                window.SetRewardDeck(12);
                break;
            case RewardFilling::TwoCharacters:
                window.SetRewardTwoCard(Characters::witch, Characters::goblin);
                break;
        }
        // Moves on with every window opened: after TwoCharacters (3) comes (3 + 1) % 4 = 0,
        // TwoBoosters.
        _filling = static_cast<RewardFilling>((static_cast<int>(_filling) + 1) % 4);
        window.OnClose.Add([] { Log::Info("MissionParts: reward window closed"); });
        _window = Ref<RewardWindow>(&window);
    }

    // The scene's own windows go before a shop or a dialog opens over them.
    void ClearScene() {
        if (RewardWindow* open = _window.Get()) open->Close();
        if (StatusPanel* panel = statusPanel.Get(); panel && panel->itemContainer) {
            for (SceneObject* cell : panel->itemContainer->Children()) {
                if (auto* balloon = cell->GetComponent<HelperBalloon>(); balloon && balloon->balloon) {
                    balloon->balloon->SetActive(false);
                }
            }
        }
    }

    void OpenShop() {
        // Tested before ClearScene, so a refused call leaves the scene as it was.
        if (Close::IsModalWindowPresent()) return;
        ClearScene();
        if (auto* analytics = AnalyticsState::Instance()) {
            // Set before the shop is instantiated, so that the source is in place by the time the
            // shop's code runs.
            analytics->SetContext(AnalyticsState::Context::ShopOpenSource, "mission");
        }
        Canvas* canvas = windowsCanvas.Get();
        SceneObject& shop = Instantiate(ui::ShopWindowTemplate(*windows), canvas ? &canvas->Owner() : nullptr);
        // As the mission screen does: the stock panel follows once the shop is gone.
        shop.GetComponent<Close>()->OnClose.Add([panel = statusPanel] {
            // The listener holds its own Ref and not the driver, so it stays valid if the driver
            // goes first, and a panel that is gone is skipped.
            if (StatusPanel* p = panel.Get()) p->UpdateBoosterUI();
        });
    }

    void ToggleDecline() {
        // The store's own state is the switch, so no flag here can drift from it.
        Store::SetDeclineReason(Store::DeclineReason() ? std::nullopt
                                                       : std::optional(PurchaseFailureReason::PaymentDeclined));
        Log::Info(std::string("MissionParts: the store ") + (Store::DeclineReason() ? "declines" : "accepts") +
                  " purchases");
    }

    void OpenExitDialog() {
        ClearScene();
        Canvas* canvas = windowsCanvas.Get();
        SceneObject& dialog = Instantiate(ui::ExitWindowTemplate(*windows), canvas ? &canvas->Owner() : nullptr);
        dialog.GetComponent<ExitWindow>()->SetType(_exitType);
        // Changed only after SetType has used it, so the first dialog is of the Mission type.
        _exitType = _exitType == ExitWindow::Types::Mission ? ExitWindow::Types::Game : ExitWindow::Types::Mission;
    }

    ProgressMap<BoosterType, std::int32_t> _savedStock;
    ExitWindow::Types _exitType = ExitWindow::Types::Mission;
    Ref<RewardWindow> _window;
    RewardFilling _filling = RewardFilling::TwoBoosters;
    int _valueSet = 0;
    // Index into kChanges for the money flask; magic takes the next one.
    int _change = 0;
    bool _raising = false;
    bool _reapply = false;
};

// The card shown: money +2 and might −3 on its left answer, fear 0 on its right.
Card& PartsCard() {
    // Static because the swipe card is given its address and needs it to last. The fields are
    // written anew on every call, so a rebuilt scene gets texts in the current language, and the
    // change maps are emptied before they are filled.
    static Card card;
    bool russian = Localization::CurrentLanguage() == "Russian";
    card.name = "parts_card";
    card.cardType = CardTypes::general;
    card.character = Characters::goblin;
    card.characterName = russian ? "Гоблин-казначей" : "The Goblin Treasurer";
    card.description =
        russian ? "Повелитель, налоги собраны. Раздать войску?" : "Master, the taxes are in. Pay the army?";
    card.leftChoicesDescription = russian ? "Оставить себе" : "Keep them";
    card.rightChoicesDescription = russian ? "Раздать" : "Pay out";
    card.leftChoices = {};
    card.leftChoices.Set(Modifiers::money, {Modifiers::money, "2"});
    card.leftChoices.Set(Modifiers::might, {Modifiers::might, "-3"});
    card.rightChoices = {};
    card.rightChoices.Set(Modifiers::fear, {Modifiers::fear, "0"});
    return card;
}

}  // namespace

void BuildMissionPartsScene(WindowServices& windowServices) {
    CreateObject("EventManager").AddComponent<EventManager>();
    // The card in the middle, on the stage the mission uses (it makes the camera).
    SwipeCardStageSettings stageSettings;
    stageSettings.restY = -250;
    SwipeCardStage stage = BuildSwipeCardStage(stageSettings);
    SwipeCard& card = InstantiateSwipeCard(stage.mainCanvas->Owner());
    ConnectSwipeCardSprings(card, stage);
    card.SetCardData(&PartsCard());
    card.acceptKeys = [] { return false; };  // the scene's keys are its own

    Canvas& canvas = ui::ScreenCanvas("MissionPartsCanvas", 2);
    SceneObject* root = &canvas.Owner();
    Image& picture = ui::BackgroundPicture("BackgroundCanvas");
    picture.SetSprite(Assets::Load<Sprite>(ResourceState::KingdomBackgroundPath("k1_background")));

    std::array<Ref<SceneObject>, 4> flasks;
    for (std::size_t i = 0; i < kParameters.size(); ++i) {
        SceneObject& flask = Instantiate(ui::FlaskTemplate(kParameters[i]), root);
        // Four flasks 270 apart, centred on the screen: x is −405, −135, 135 and 405.
        ui::PlaceTop(flask, -405 + 270 * static_cast<float>(i), 24);
        flasks[i] = Ref<SceneObject>(&flask);
    }
    SceneObject& scoreBar = Instantiate(ui::ScoreBarTemplate(), root);
    ui::PlaceTop(scoreBar, 0, 350);
    SceneObject& statusPanel = Instantiate(ui::StatusPanelTemplate(), root);
    ui::PlaceBottom(statusPanel, 130);
    // The shop and the exit dialog open here, above the HUD.
    Canvas& windows = ui::ScreenCanvas("WindowsCanvas", 10);

    // Last, so that it starts after the pieces it drives.
    auto& driver = CreateObject("MissionParts").AddComponent<MissionPartsDriver>();
    driver.flasks = flasks;
    driver.score = Ref<MissionProgress>(scoreBar.GetComponentInChildren<MissionProgress>());
    driver.statusPanel = Ref<StatusPanel>(statusPanel.GetComponent<StatusPanel>());
    driver.windowsCanvas = Ref<Canvas>(&windows);
    driver.windows = &windowServices;
}

void RegisterMissionPartsScene(engine::Engine& engine, std::shared_ptr<WindowServices> windows,
                               std::function<void()> prepare) {
    // The closure holds a share of the services, which keeps them alive for the raw pointer the
    // driver stores, for as long as the scene stays registered.
    engine.RegisterScene(kMissionPartsSceneName, [windows, prepare] {
        // The default prepare is empty, and calling an empty std::function throws. It has to run
        // before the build, because PartsCard reads the language there.
        if (prepare) prepare();
        BuildMissionPartsScene(*windows);
    });
}

}  // namespace velmora
