/*
 * Names the screens' pictures as compile-time paths, so that code using one refers to a constant
 * and a mistyped name fails to compile. Pictures with a single fixed path are string views,
 * grouped by folder; the flask pictures that differ by realm parameter get their paths from
 * functions taking a Modifiers value. All joins both kinds into one list, which is written out
 * separately, so a new constant has to be added there too.
 */
#pragma once
// The fixed art of the screens, by engine path. The templates load their
// pictures by these names and the content check walks the list, so a
// deleted or broken file is reported before a player meets a blank.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "content/Enums.h"

namespace velmora {

// Holds static members only, so it is used without an instance. The views point at string
// literals, which last as long as the program, so they can be kept or passed on freely. Being
// constexpr, the members are implicitly inline and need no definition in a source file.
struct InterfaceArt {
    // Images/
    static constexpr std::string_view AppIcon = "Images/app_icon";  // the window's icon; the platform layer loads it
    // Paths are written without a file extension, with forward slashes and the folder first.
    static constexpr std::string_view CastleBackground = "Images/castle_background";
    static constexpr std::string_view Loading = "Images/loading";
    // UI/Card/
    static constexpr std::string_view CaptionShade = "UI/Card/caption_shade";
    static constexpr std::string_view CardBack = "UI/Card/card_back";
    static constexpr std::string_view CardFace = "UI/Card/card_face";
    static constexpr std::string_view CardFrame = "UI/Card/card_frame";
    static constexpr std::string_view NamePlate = "UI/Card/name_plate";
    static constexpr std::string_view TutorialHand = "UI/Card/tutorial_hand";
    // UI/Direct Access/
    static constexpr std::string_view MissionIconComplete = "UI/Direct Access/mission_icon_complete";
    // UI/Gallery/
    static constexpr std::string_view GalleryCard = "UI/Gallery/card";
    // The constant takes its prefix from the folder, while the file name is just "crown"; the same
    // holds for the card and the emblem. This keeps GalleryCard apart from the constants under
    // UI/Card.
    static constexpr std::string_view GalleryCrown = "UI/Gallery/crown";
    static constexpr std::string_view GalleryEmblem = "UI/Gallery/emblem";
    // UI/HUD/
    static constexpr std::string_view BalloonLeft = "UI/HUD/balloon_left";
    static constexpr std::string_view BalloonMiddle = "UI/HUD/balloon_middle";
    static constexpr std::string_view BalloonRight = "UI/HUD/balloon_right";
    static constexpr std::string_view BalloonTail = "UI/HUD/balloon_tail";
    static constexpr std::string_view CountBadge = "UI/HUD/count_badge";
    static constexpr std::string_view EmptySlot = "UI/HUD/empty_slot";
    // One fixed path serves whatever the parameter, so the glow is a constant, unlike the fill and
    // the glass, whose paths are built for each parameter.
    static constexpr std::string_view FlaskGlow = "UI/HUD/flask_glow";
    static constexpr std::string_view OracleArrowDown = "UI/HUD/oracle_arrow_down";
    static constexpr std::string_view OracleArrowUp = "UI/HUD/oracle_arrow_up";
    static constexpr std::string_view ScoreFill = "UI/HUD/score_fill";
    static constexpr std::string_view ScoreFrame = "UI/HUD/score_frame";
    static constexpr std::string_view StatusPanel = "UI/HUD/status_panel";
    // UI/Windows/
    static constexpr std::string_view AgainButton = "UI/Windows/again_button";
    static constexpr std::string_view Chain = "UI/Windows/chain";
    static constexpr std::string_view ClaimButton = "UI/Windows/claim_button";
    // The locked button has a path of its own beside ClaimButton, so both must be present as
    // separate pictures; KingdomCaptionClosed and MissionPanelBlocked follow the same pattern.
    static constexpr std::string_view ClaimButtonLocked = "UI/Windows/claim_button_locked";
    static constexpr std::string_view CloseButton = "UI/Windows/close_button";
    static constexpr std::string_view CollectionCaption = "UI/Windows/collection_caption";
    static constexpr std::string_view CollectionItem = "UI/Windows/collection_item";
    static constexpr std::string_view CollectionProgressFill = "UI/Windows/collection_progress_fill";
    static constexpr std::string_view CollectionProgressFrame = "UI/Windows/collection_progress_frame";
    static constexpr std::string_view DialogFrame = "UI/Windows/dialog_frame";
    static constexpr std::string_view DividerSide = "UI/Windows/divider_side";
    static constexpr std::string_view DividerSkull = "UI/Windows/divider_skull";
    static constexpr std::string_view Gear = "UI/Windows/gear";
    static constexpr std::string_view GearButton = "UI/Windows/gear_button";
    static constexpr std::string_view KingdomCaption = "UI/Windows/kingdom_caption";
    static constexpr std::string_view KingdomCaptionClosed = "UI/Windows/kingdom_caption_closed";
    static constexpr std::string_view KingdomsSoon = "UI/Windows/kingdoms_soon";
    static constexpr std::string_view LeaveButton = "UI/Windows/leave_button";
    static constexpr std::string_view Lock = "UI/Windows/lock";
    static constexpr std::string_view MapBackdrop = "UI/Windows/map_backdrop";
    static constexpr std::string_view MapCaption = "UI/Windows/map_caption";
    static constexpr std::string_view MissionPanel = "UI/Windows/mission_panel";
    static constexpr std::string_view MissionPanelBlocked = "UI/Windows/mission_panel_blocked";
    static constexpr std::string_view PortraitFrame = "UI/Windows/portrait_frame";
    static constexpr std::string_view RewardCards = "UI/Windows/reward_cards";
    static constexpr std::string_view SettingsFrame = "UI/Windows/settings_frame";
    static constexpr std::string_view ShopCaption = "UI/Windows/shop_caption";
    static constexpr std::string_view ShopItem = "UI/Windows/shop_item";
    static constexpr std::string_view ToggleButton = "UI/Windows/toggle_button";
    static constexpr std::string_view UnknownPerson = "UI/Windows/unknown_person";
    static constexpr std::string_view WindowFrame = "UI/Windows/window_frame";

    // The parameters shown as flasks, and each flask's liquid and glass.
    static constexpr std::array<Modifiers, 4> FlaskParameters{Modifiers::money, Modifiers::fear, Modifiers::magic,
                                                              Modifiers::might};
    // Returns an owned string, since the path is put together at run time and there is no literal
    // to view. Keep the result in a std::string: a string_view taken from the temporary would
    // dangle once the statement ends.
    static std::string FlaskFill(Modifiers parameter);   // "UI/HUD/flask_fill_<parameter>"
    // The glass lies in a different folder from the fill, so one path can't be had from the other
    // by swapping the file name. For Modifiers::might the pair is "UI/HUD/flask_fill_might" and
    // "UI/Direct Access/flask_might".
    static std::string FlaskGlass(Modifiers parameter);  // "UI/Direct Access/flask_<parameter>"

    // Every path above, the flasks' for each parameter.
    static std::vector<std::string> All();
};

}  // namespace velmora
