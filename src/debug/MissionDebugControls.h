#pragma once
// The rows of the mission debug panel: a realm parameter or a booster stock,
// each with − and + buttons, a caption and the amount. The scene builder wires
// the fields and binds the buttons to OnPlusClick and OnMinusClick.
//
// A parameter row changes the mission's value with no bound check and no bus
// event: the mission notices a value out of bounds only at its next status
// check. The row follows OnParameterChanged, and redraws the flasks whenever it
// shows a value. A booster row goes through the game rules, so the mission's
// booster panel follows it; the row itself refreshes on its own clicks only.

#include <string>

#include "content/Enums.h"
#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace velmora {

class MissionController;

class MissionDebugParameterControl : public engine::Component {
public:
    engine::Ref<engine::Button> plus, minus;
    engine::Ref<engine::Text> amount, caption;
    Modifiers type = Modifiers::money;
    engine::Ref<MissionController> missionController;

    // The mission's value of `type` (0 without a mission).
    int Parameter() const;
    void SetParameter(int value);

    void UpdateText();
    void OnPlusClick();
    void OnMinusClick();
    void OnParameterChanged();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
};

class MissionDebugBoosterControl : public engine::Component {
public:
    engine::Ref<engine::Button> plus, minus;
    engine::Ref<engine::Text> amount, caption;
    BoosterType type = BoosterType::Oracle;

    // The booster's name without "Stone": MagicStone reads Magic, Oracle stays Oracle.
    static std::string Caption(BoosterType type);

    void UpdateText();
    void OnPlusClick();
    void OnMinusClick();

protected:
    void OnStart() override;
};

}  // namespace velmora
