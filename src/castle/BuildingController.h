#pragma once
// The castle's buildings: each shows its finished sprite or its construction
// site. A building shown under construction earlier in this run of the app and
// finished now is revealed: after delayBeforeAnimation seconds the
// construction sound plays, the site fades out and the building fades in, in
// steps of 0.1 alpha held 0.02 s each. A building outside the camera's view is
// brought into it first: the camera glides to it during the delay (buildings
// revealed together: to all of them when they fit in the view, else to the
// first). After a restart, finished buildings are simply shown finished.
// Which buildings were shown under construction is the castle services' memory.

#include <functional>
#include <vector>

#include "content/Enums.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/SpriteRenderer.h"

namespace velmora {

class BuildingClick;
class CameraMovement;
class GameServices;

struct BuildingSpriteSet {
    BuildingType type = BuildingType::Barracks;
    // Any of the three may be absent.
    engine::Ref<engine::SpriteRenderer> finished;
    engine::Ref<engine::SpriteRenderer> unfinished;
    // Without one the building cannot be tapped.
    engine::Ref<BuildingClick> click;
};

class BuildingController : public engine::Component {
public:
    std::vector<BuildingSpriteSet> list;
    // They remember the buildings shown under construction and play the
    // construction sound; without them a building is simply shown as it is.
    GameServices* services = nullptr;
    float delayBeforeAnimation = 1;
    // The castle's camera, which brings a building about to be revealed into view (none: it stays).
    engine::Ref<CameraMovement> camera;
    // The longest glide to a building; never longer than the delay.
    float glideSeconds = 0.7f;

    // The first record of that type, or null.
    BuildingSpriteSet* GetBuildingSpriteSet(BuildingType type);
    // Shows the building finished (isEnabled) or under construction; see above.
    void SetFinished(BuildingType type, bool isEnabled);
    // Shows (active, visible colour) or hides (inactive, transparent) one sprite.
    void SetEnabled(engine::SpriteRenderer* sr, bool isEnabled);
    // Every building with a click reports its own type to the handler when tapped.
    void SetClickHandler(std::function<void(BuildingType)> handler);

    // How long a reveal takes after its delay: 11 steps out and 11 in.
    static constexpr float StepSeconds = 0.02f;
    static constexpr int FadeSteps = 11;

private:
    engine::Routine Reveal(BuildingSpriteSet set);
    // Glides the camera to show the buildings being revealed, when they are not in view.
    void BringIntoView();

    std::vector<engine::Rect> _revealing;  // the buildings being revealed, in world units

    engine::Color _visible{1, 1, 1, 1};
    engine::Color _transparent{1, 1, 1, 0};
};

}  // namespace velmora
