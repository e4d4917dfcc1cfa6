#pragma once
// MissionDebugWindow: the testers' panel of the mission scene. It changes the
// realm parameters and boosters (its rows, see MissionDebugControls.h), edits
// the two advertisement counters, switches the stored language between Russian
// and English, switches the mission's general cards on or off, and forces a
// chosen card to come next. Its texts are fixed literals, never translated.
//
// Only development builds keep it: elsewhere its object destroys itself as it
// is created. It starts closed; each open or close refreshes its texts. The
// scene builder wires the fields and binds the buttons and the card id field.

#include <cstdint>
#include <optional>
#include <string_view>

#include "content/Records.h"
#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/InputField.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace velmora {

class MissionController;

class MissionDebugWindow : public engine::Component {
public:
    static constexpr std::string_view DebugCardId = "debug_card";

    engine::Ref<MissionController> missionController;
    engine::Ref<engine::SceneObject> scrollView;
    engine::Ref<engine::Text> toggleLanguageText;
    engine::Ref<engine::Text> toggleGeneralCardsText;
    engine::Ref<engine::InputField> addGeneralCardIdField;
    engine::Ref<engine::Button> addGeneralCard;
    engine::Ref<engine::Text> swipesDescription;
    engine::Ref<engine::InputField> swipesField;
    engine::Ref<engine::Text> loosingCountDescription;
    engine::Ref<engine::InputField> loosingField;

    void Init();
    void SetLanguageToggleText();
    void SetGeneralCardsToggleText();
    void SetSwipesFieldText();
    void SetLoosingFieldText();

    void OnToggleLanguageClick();
    void OnToggleGeneralCardsClick();
    void OnInputValueChanged();
    void OnAddGeneralCardClick();
    void OnCloseClick();
    void OnApplyLoosingCountClick();
    void OnApplySwipesClick();

    bool IsOpen() const;
    // A counter's text as a 32-bit integer (surrounding spaces and a sign allowed); none otherwise.
    static std::optional<std::int32_t> ParseCount(std::string_view text);
    // The card that stands in for the one on screen once another card is forced next:
    // both answers apply nothing.
    static Card& DebugCard();

protected:
    void OnCreate() override;
};

}  // namespace velmora
