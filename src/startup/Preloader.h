#pragma once
// The start-up sequence. Prepreloader, in the app's first scene, only loads the
// scene "Preloader". Preloader, in that scene, runs once when the scene starts
// (every service of the scene has registered by then): frame rate and input
// mode, progress, language, notifications, then the first mission for a new
// player or the castle for everyone else. A step that fails ends the sequence;
// the app stays in the preloader scene and shows the error's message.

#include <filesystem>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Text;
}

namespace velmora {

// What the preloader shows for a start-up error: the first problems the
// content check finds in the assets folder, each as table:row:column: message,
// and how to see them all; the error's own message when the check finds none.
std::string StartupErrorText(const std::string& message, const std::filesystem::path& assets);

class LocalizationSettings;

class Prepreloader : public engine::Component {
protected:
    void OnStart() override;
};

class Preloader : public engine::Component {
public:
    std::string firstSessionMissionId = "k1m0p";
    // A mission to open instead of the first mission or the castle, as the map's
    // start button does (development: --mission). An id that names no mission
    // ends the program with status 2 and the list of mission ids.
    std::optional<std::string> directMissionId;
    // The progress loaded is replaced by that of a player about to play the
    // direct mission: every mission before it won once (a throw-away run).
    bool directMissionFromStartProgress = false;
    engine::Ref<LocalizationSettings> localizationSettings;
    // Where a start-up error is written for the player; hidden until then.
    engine::Ref<engine::Text> errorText;
    // The "loading" line, hidden when an error takes its place.
    engine::Ref<engine::Text> loadingText;

    // The message of the error that stopped the sequence, if one did.
    const std::optional<std::string>& Error() const { return _error; }

    // The sequence itself (runs from OnStart).
    void Run();
    // Stops the sequence before it starts and shows the message.
    void Fail(const std::string& message) { ShowError(message); }

protected:
    void OnStart() override;

private:
    void ShowError(const std::string& message);
    void StartDirectMission(const std::string& missionId);
    void UseProgressBefore(const std::string& missionId);
    std::optional<std::string> _error;
};

}  // namespace velmora
