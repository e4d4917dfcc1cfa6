#include "startup/GameScenes.h"

#include <memory>
#include <utility>

#include "app/AudioState.h"
#include "app/EventManager.h"
#include "app/MusicState.h"
#include "app/SceneChanger.h"
#include "app/UiBuilder.h"
#include "castle/CastleScene.h"
#include "castle/CastleScriptCommands.h"
#include "castle/LiveGameServices.h"
#include "castle/MissionMapScene.h"
#include "content/CardModel.h"
#include "content/GameConfig.h"
#include "content/InterfaceArt.h"
#include "content/SceneNames.h"
#include "debug/CollectionScene.h"
#include "debug/Gallery.h"
#include "debug/MissionDebugTools.h"
#include "debug/MissionPartsScene.h"
#include "debug/SwipeCardScene.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Files.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "mission/MissionScene.h"
#include "mission/MissionScriptCommands.h"
#include "platform/LaunchOptions.h"
#include "progress/DataProgress.h"
#include "progress/DataState.h"
#include "rules/GameManager.h"
#include "services/AdvertisingState.h"
#include "services/AnalyticsState.h"
#include "services/CloudAnalyticsState.h"
#include "services/NotificationManager.h"
#include "services/SocialEventsState.h"
#include "startup/ContentReloader.h"
#include "startup/InterfaceTerms.h"
#include "startup/LocalizationSettings.h"
#include "startup/Preloader.h"
#include "startup/SaveService.h"
#include "startup/SettingsService.h"
#include "windows/WindowBehaviours.h"

namespace velmora {
namespace {

using namespace engine;

// Every service of the app, each on a root object of its own that it keeps
// across scenes; copies made by a later load of this scene remove themselves.
void BuildServices() {
    CreateObject("CardModel").AddComponent<CardModel>();
    CreateObject("GameManager").AddComponent<GameManager>();
    CreateObject("OpenWindows").AddComponent<OpenWindows>();

    auto& analytics = CreateObject("Analytics");
    analytics.AddComponent<AnalyticsState>();
    analytics.AddComponent<CloudAnalyticsState>();
    analytics.AddComponent<SocialEventsState>();

    CreateObject("Advertising").AddComponent<AdvertisingState>();
    CreateObject("Notifications").AddComponent<NotificationManager>();

    auto& audio = CreateObject("AudioState");
    auto& effects = audio.AddComponent<AudioSource>();
    auto& sounds = audio.AddComponent<AudioState>();
    sounds.soundsSource = Ref<AudioSource>(&effects);
    sounds.sounds = LoadGameSounds();

    auto& changerObject = CreateObject("SceneChanger");
    auto& changer = changerObject.AddComponent<SceneChanger>();
    changer.ApplySettings(GameConfig::Section("Scenes"));
    changer.BuildFadeOverlay();
    auto& musicObject = CreateObject("Music", &changerObject);
    auto& musicSource = musicObject.AddComponent<AudioSource>();
    musicSource.loop = true;
    auto& music = musicObject.AddComponent<MusicState>();
    music.audioSource = Ref<AudioSource>(&musicSource);
    music.missionOst = LoadMissionOst();
    music.castleOst = LoadCastleOst();
    changer.musicState = Ref<MusicState>(&music);
    // After the sound and the music exist: it switches them as the settings say.
    CreateObject("Settings").AddComponent<SettingsService>();
    CreateObject("SaveService").AddComponent<SaveService>();

    if (LaunchOptions::Current().dev) {
        CreateObject("ContentReloader").AddComponent<ContentReloader>().assetsToWatch = Assets::Root();
    }
}

// The bus of the loaded scene; every scene has its own.
void BuildEventBus() {
    CreateObject("EventManager").AddComponent<EventManager>();
}

void BuildPreloaderScene() {
    BuildEventBus();
    if (Localization::Terms().empty()) LoadInterfaceTermsAsset();

    Canvas& canvas = ui::ScreenCanvas("PreloaderCanvas");
    SceneObject* root = &canvas.Owner();
    ui::Panel(ui::Stretch("Background", root).Owner(), ui::kNight);
    if (auto picture = Assets::Load<Sprite>(InterfaceArt::Loading)) {
        Image& image = ui::Panel(ui::Stretch("Picture", root).Owner(), Color::White());
        image.SetSprite(std::move(picture));
        image.SetPreserveAspect(true);
        image.SetRaycastTarget(false);
    }
    ui::Label(ui::Box("Title", root, 0, 600, 1080, 160).Owner(), "VELMORA", 120, TextAnchor::MiddleCenter);
    Text& loading =
        ui::Label(ui::Box("Loading", root, 0, 770, 1080, 80).Owner(), "…", 56, TextAnchor::MiddleCenter, ui::kMuted);
    // A dark panel keeps a long message readable over the picture.
    RectTransform& errorPanel = ui::Box("ErrorPanel", root, 60, 1020, 960, 620);
    ui::Panel(errorPanel.Owner(), ui::kPanel);
    Text& errorText = ui::Label(ui::Stretch("Error", &errorPanel.Owner(), {36, 36, 36, 36}).Owner(), "", 32,
                                TextAnchor::UpperLeft, ui::kError);
    errorText.SetClipToRect(true);
    errorPanel.Owner().SetActive(false);

    auto& preloaderObject = CreateObject("Preloader");
    auto& preloader = preloaderObject.AddComponent<Preloader>();
    preloader.errorText = Ref<Text>(&errorText);
    preloader.loadingText = Ref<Text>(&loading);
    try {
        BuildServices();
        auto& localization = preloaderObject.AddComponent<LocalizationSettings>();
        localization.ApplySettings(GameConfig::Section("Localization"));
        preloader.localizationSettings = Ref<LocalizationSettings>(&localization);
        preloader.firstSessionMissionId =
            GameConfig::Value("Preloader", "firstSessionMissionId", preloader.firstSessionMissionId);
        preloader.directMissionId = LaunchOptions::Current().mission;
        preloader.directMissionFromStartProgress = LaunchOptions::Current().missionFromStartProgress;
    } catch (const std::exception& error) {
        // A broken settings file: the preloader shows it instead of starting.
        Log::Exception(error);
        preloader.Fail(error.what());
    }
}

// The stored language, read from the progress file without loading the progress.
std::optional<SystemLanguage> StoredLanguage() {
    auto text = ReadFile(Application::persistentDataPath() / DataState::FileName);
    if (!text) return std::nullopt;
    try {
        DataProgress progress = ParseProgressJson(*text);
        if (progress.language && !progress.language->empty()) return ParseSystemLanguage(*progress.language);
    } catch (const std::exception& error) {
        Log::Warning(std::string("Can't read the stored language: ") + error.what());
    }
    return std::nullopt;
}

// A development scene started directly has had no preloader: it gets the
// interface terms and the language the preloader would have chosen (the
// stored one, else the device's). Nothing is written.
void PrepareInterfaceTexts() {
    if (!Localization::Terms().empty() || !LoadInterfaceTermsAsset()) return;
    std::optional<SystemLanguage> language = StoredLanguage();
    if (!language) {
        try {
            auto& settings = CreateObject("LocalizationSettings").AddComponent<LocalizationSettings>();
            settings.ApplySettings(GameConfig::Section("Localization"));
            language = settings.GetPreferredLanguage();
        } catch (const std::exception& error) {
            Log::Exception(error);
        }
    }
    if (language) Localization::SetCurrentLanguage(SystemLanguageName(*language));
}

// A development scene that shows the catalogue, once its catalogue is live: the
// catalogue's texts in the interface's language too (again, when the preloader
// gave them already).
void PrepareCatalogTexts() {
    PrepareInterfaceTexts();
    try {
        auto& settings = CreateObject("LocalizationSettings").AddComponent<LocalizationSettings>();
        settings.ApplySettings(GameConfig::Section("Localization"));
        if (auto language = ParseSystemLanguage(Localization::CurrentLanguage())) settings.SetTranslation(*language);
    } catch (const std::exception& error) {
        Log::Exception(error);
    }
}

// Puts the interface language's data set onto the catalog once the catalog is
// live (objects made while a scene is built are created with it, in order).
class CatalogTranslation : public Component {
protected:
    void OnCreate() override {
        try {
            auto* settings = Owner().GetComponent<LocalizationSettings>();
            auto language = ParseSystemLanguage(Localization::CurrentLanguage());
            if (settings && language) settings->SetTranslation(*language);
        } catch (const std::exception& error) {
            Log::Exception(error);
        }
    }
};

// The mission map started directly lists the catalog: it gets one, translated
// into the interface's language, as the preloader would have left it.
void PrepareTranslatedCatalog() {
    PrepareInterfaceTexts();
    if (CardModel::Instance()) return;
    CreateObject("CardModel").AddComponent<CardModel>();
    auto& object = CreateObject("CatalogTranslation");
    try {
        object.AddComponent<LocalizationSettings>().ApplySettings(GameConfig::Section("Localization"));
    } catch (const std::exception& error) {
        Log::Exception(error);
        return;
    }
    object.AddComponent<CatalogTranslation>();
}

}  // namespace

void RegisterGameScriptCommands(std::shared_ptr<GameServices> services) {
    RegisterMissionScriptCommands();
    RegisterCastleScriptCommands(std::move(services));
    RegisterReloadScriptCommands();
    RegisterSaveScriptCommands();
}

void RegisterGameScenes(Engine& engine) {
    // The one live set of the screens' services, for as long as the scenes are registered (the run).
    auto services = std::make_shared<LiveGameServices>();
    // Before any script is read: scripts may use the mission's commands.
    RegisterGameScriptCommands(services);
    engine.RegisterScene(std::string(SceneNames::Prepreloader),
                         [] { CreateObject("Prepreloader").AddComponent<Prepreloader>(); });
    engine.RegisterScene(std::string(SceneNames::Preloader), [] { BuildPreloaderScene(); });
    engine.RegisterScene(std::string(SceneNames::CastleScene), [services] {
        BuildEventBus();
        BuildCastleScene(*services);
    });
    engine.RegisterScene(std::string(SceneNames::MissionScene), [services] {
        BuildEventBus();
        BuildMissionScene(services->Windows());
        AddMissionDebugTools();
    });
    if (Application::isDevelopmentBuild()) {
        RegisterGalleryScene(engine);
        RegisterCollectionScene(engine, services, PrepareCatalogTexts);
        RegisterSwipeCardScene(engine);
        RegisterMissionPartsScene(engine, std::shared_ptr<WindowServices>(services, &services->Windows()),
                                  PrepareInterfaceTexts);
        RegisterMissionMapScene(engine, services, PrepareTranslatedCatalog);
    }
}

std::string FirstSceneName() {
    return std::string(SceneNames::Prepreloader);
}

std::optional<std::string> SceneLaunchRefusal(std::string_view name) {
    if (name == SceneNames::MissionScene) {
        return "has no mission to play; start one with --mission ID instead of --scene";
    }
    if (name == SceneNames::CastleScene) {
        return "needs what the start-up loads (the catalog, the scene changer); start without --scene: a player "
               "who has won a mission comes to the castle";
    }
    return std::nullopt;
}

std::vector<std::string> LaunchSceneNames() {
    std::vector<std::string> names;
    for (auto name : SceneNames::All()) {
        if (!SceneLaunchRefusal(name)) names.emplace_back(name);
    }
    for (const char* name :
         {kGallerySceneName, kSwipeCardSceneName, kMissionPartsSceneName, kCollectionSceneName, kMissionMapSceneName}) {
        names.emplace_back(name);
    }
    return names;
}

}  // namespace velmora
