#pragma once
// Keeps a failed save from being lost: while the progress or the settings did
// not reach the disk (a full disk, a data folder that can't be written), it
// writes them again every RetrySeconds of unscaled game time (a change in
// between saves on its own too), and shows a small notice at the top of every
// screen, above the windows and taking no input, until the write lands.
//
// A service of the preloader scene: the first instance is kept across scenes,
// a later copy destroys its own object.

#include <optional>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Text;
}

namespace velmora {

class SaveService : public engine::Component {
public:
    static constexpr double RetrySeconds = 3;
    // Above the windows and the store's panel, below the scene fade.
    static constexpr int SortingOrder = 9500;

    static SaveService* Instance();

    // The notice is up (its text is in the interface's language).
    bool IsNoticeShown() const;

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void BuildNotice();
    void ShowNotice(bool progressPending);

    static engine::Ref<SaveService> _instance;
    engine::Ref<engine::SceneObject> _notice;
    engine::Ref<engine::Text> _text;
    std::optional<double> _retryAt;
    bool _isCopy = false;
};

// Script commands: "expect-save-notice shown|hidden [SECONDS]" (waits until
// the notice is so) and "wait-file FILE [SECONDS]" (waits until FILE exists,
// for a program that drives the game and changes its data folder meanwhile).
void RegisterSaveScriptCommands();

}  // namespace velmora
