#pragma once
// Object templates of the mission HUD, built in code in the game's look
// (sizes in the 1080-wide reference units of the interface canvas):
//
//   FlaskTemplate(parameter)   270 × 310: the parameter's flask (glass art over a
//                              fill in the parameter colour), its four oracle
//                              arrows, its name and a press-and-hold tooltip.
//                              Root carries FlaskProgressbar (progressbar: the
//                              fill), HelperBalloon and an Animator whose bool
//                              "isActive" makes the flask glow and pulse.
//   ScoreBarTemplate()         820 × 110: caption and gold bar; the MissionProgress
//                              sits on the bar inside (object "Bar").
//   StatusPanelTemplate()      960 × 190: StatusPanel on the root, its itemContainer
//                              ("Items", a row of six 136-unit cells) and both
//                              cell templates wired.
//   BoosterItemTemplate()      one stocked booster: picture, count badge, a balloon
//                              naming it; BoosterItem with every field and sprite.
//   EmptySlotTemplate()        an empty socket of the same size; it grows in as an
//                              item does, so the row keeps its length while a
//                              spent stone shrinks away.
//   OracleArrowTemplate(e, c)  an up (bitMore, More) or down (bitLess, Less) arrow,
//                              bigger for More and Less; OracleArrow listening to e.
//
// AddTooltipBalloon puts a balloon on any holder: the holder gets a HelperBalloon
// whose balloon (with BalloonText) shows below or above it, drawn over the
// rest of the interface and kept inside the screen.

#include <string>

#include "app/Events.h"
#include "content/Enums.h"
#include "engine/Engine.h"
#include "engine/Math.h"
#include "mission/HelperBalloon.h"

namespace velmora::ui {

// The colour of a realm parameter (money, fear, magic, might); bone for anything else.
engine::Color ParameterColor(Modifiers parameter);
// OnHighlightMoney … OnHighlightMight for the four parameters.
Events HighlightEvent(Modifiers parameter);

engine::Template FlaskTemplate(Modifiers parameter);
engine::Template ScoreBarTemplate();
engine::Template StatusPanelTemplate();
engine::Template BoosterItemTemplate();
engine::Template EmptySlotTemplate();
engine::Template OracleArrowTemplate(Events highlight, ChoiceChanges change);

enum class BalloonSide { Below, Above };

struct BalloonLayout {
    engine::Vec2 size{560, 190};
    BalloonSide side = BalloonSide::Below;
    float fontSize = 36;
};

HelperBalloon& AddTooltipBalloon(engine::SceneObject& holder, const std::string& caption, BalloonLayout layout = {});

}  // namespace velmora::ui
