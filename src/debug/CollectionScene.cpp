/*
 * Builds a scene that shows the collection window over made-up progress and opens it again on key
 * presses. The builder puts up the event manager, the card catalogue and two canvases, then a
 * driver component that holds the scene's state. When created, the driver copies the shared
 * progress record and fills the live one with test data; when destroyed, it puts the copy back.
 * Each opening destroys what the windows canvas holds and builds the window anew from its
 * template.
 */
#include "debug/CollectionScene.h"

#include <array>
#include <functional>
#include <optional>

#include "app/EventManager.h"
#include "app/UiBuilder.h"
#include "castle/CollectionTemplates.h"
#include "castle/CollectionWindow.h"
#include "content/CardModel.h"
#include "content/InterfaceArt.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "progress/DataState.h"

namespace velmora {
namespace {

using namespace engine;

// Reward points of the catalogue's minions in order; none: not met yet.
constexpr std::array<std::optional<int>, 9> kMinionPoints{23, 9, 10, std::nullopt, 3, 7, std::nullopt, 0, std::nullopt};

class CollectionDriver : public Component {
public:
    Ref<SceneObject> windowsCanvas;
    GameServices* services = nullptr;
    // Runs once the catalogue is live, before anything is shown.
    std::function<void()> prepare;

protected:
    void OnCreate() override {
        if (prepare) prepare();
        // Saving goes off before the record is changed, and the copy is taken before Prepare
        // clears it; in another order test data could reach the file or the copy.
        DataState::SetSavingEnabled(false);
        _saved = DataState::Data();
        Prepare();
    }
    void OnDestroy() override {
        // The copy goes back first: with saving enabled earlier, the test data could still be
        // written.
        DataState::Data() = _saved;
        DataState::SetSavingEnabled(true);
    }
    void OnStart() override { Open(std::nullopt); }
    void OnUpdate() override {
        if (Input::GetKeyDown(Key::F1)) {
            _next = 0;
            Open(std::nullopt);
        } else if (Input::GetKeyDown(Key::Tab)) {
            const auto& characters = CardModel::GetCharacters();
            // _next is the character the coming Tab shows. With 3 characters, Tabs show 0, 1, 2,
            // then the top, then 0 again.
            if (_next < characters.size()) {
                Open(characters[_next++]->characterType);
            } else {
                _next = 0;
                Open(std::nullopt);
            }
        }
    }

private:
    // Every other character that is not a minion has been met.
    static void Prepare() {
        DataProgress& data = DataState::Data();
        data.characters.clear();
        data.cards.clear();
        std::size_t minion = 0, other = 0;
        for (Character* character : CardModel::GetCharacters()) {
            if (!character->isMinion) {
                if (other++ % 2 == 0) data.characters.Set(character->characterType, DataCharacter(0));
                continue;
            }
            // A minion past the ninth counts as unmet. The test below is for a missing value, not
            // for zero: the fourth minion has none and is skipped, while the eighth has 0 points
            // and is still met, with its general cards.
            std::optional<int> points = minion < kMinionPoints.size() ? kMinionPoints[minion] : std::nullopt;
            ++minion;
            if (!points) continue;
            data.characters.Set(character->characterType, DataCharacter(*points));
            if (CardModel* model = CardModel::Instance()) {
                for (Card* card : model->Cards()) {
                    if (card->character == character->characterType && card->cardType == CardTypes::general) {
                        data.cards.Set(card->name, DataCard(card->percentAppearing));
                    }
                }
            }
        }
    }

    void Open(std::optional<Characters> character) {
        SceneObject* canvas = windowsCanvas.Get();
        if (!canvas || !services) return;
        for (SceneObject* child : canvas->Children()) Destroy(child);
        CollectionWindow::Open(ui::CollectionWindowTemplate(*services), canvas, character);
    }

    DataProgress _saved;
    std::size_t _next = 0;
};

}  // namespace

void BuildCollectionScene(GameServices& services, std::function<void()> prepare) {
    CreateObject("EventManager").AddComponent<EventManager>();
    if (!CardModel::Instance()) CreateObject("CardModel").AddComponent<CardModel>();
    Image& picture = ui::BackgroundPicture("BackgroundCanvas");
    picture.SetSprite(Assets::Load<Sprite>(InterfaceArt::CastleBackground));
    // The castle's windows canvas: 2160 units high, as wide as the screen makes it.
    Canvas& windows = ui::ScreenCanvas("WindowsCanvas", 10);
    windows.MatchHeight(2160);

    // Last, so that it starts after the pieces it drives.
    auto& driver = CreateObject("Collection").AddComponent<CollectionDriver>();
    // OnCreate reads prepare, and Open returns without a window if the canvas or the services are
    // not set, so all three must be in place before the driver's callbacks run.
    driver.windowsCanvas = Ref<SceneObject>(&windows.Owner());
    driver.services = &services;
    driver.prepare = std::move(prepare);
}

void RegisterCollectionScene(engine::Engine& engine, std::shared_ptr<GameServices> services,
                             std::function<void()> prepare) {
    engine.RegisterScene(kCollectionSceneName, [services, prepare] { BuildCollectionScene(*services, prepare); });
}

}  // namespace velmora
