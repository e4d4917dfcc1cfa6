/*
 * Builds the picture paths that depend on a realm parameter and gathers them with the fixed ones
 * into a single list. The two flask functions append the parameter's enumerator name to a folder
 * and prefix, so the spelling in Modifiers is part of the file name. All copies the constants from
 * the header, then calls both functions for each entry of FlaskParameters. Nothing is cached or
 * loaded here: each call makes new strings that belong to the caller.
 */
#include "content/InterfaceArt.h"

namespace velmora {

// ToString supplies the ending, so Modifiers::money gives "UI/HUD/flask_fill_money". The argument
// is not checked against FlaskParameters: Modifiers::mission gives "UI/HUD/flask_fill_mission", a
// path that All does not list.
std::string InterfaceArt::FlaskFill(Modifiers parameter) {
    return "UI/HUD/flask_fill_" + ToString(parameter);
}

// Works as FlaskFill does but under another folder: Modifiers::fear gives "UI/Direct
// Access/flask_fear". The space in the folder name is part of the path.
std::string InterfaceArt::FlaskGlass(Modifiers parameter) {
    return "UI/Direct Access/flask_" + ToString(parameter);
}

// Returns 64 paths: 56 fixed ones in the header's order, then a fill and a glass for each of the
// four flask parameters.
std::vector<std::string> InterfaceArt::All() {
    // This list is kept by hand, and a constant added to the header compiles without an entry here
    // but stays out of the result. Each view is converted explicitly because std::string has no
    // implicit conversion from std::string_view.
    std::vector<std::string> all{std::string(AppIcon),
                                 std::string(CastleBackground),
                                 std::string(Loading),
                                 std::string(CaptionShade),
                                 std::string(CardBack),
                                 std::string(CardFace),
                                 std::string(CardFrame),
                                 std::string(NamePlate),
                                 std::string(TutorialHand),
                                 std::string(MissionIconComplete),
                                 std::string(GalleryCard),
                                 std::string(GalleryCrown),
                                 std::string(GalleryEmblem),
                                 std::string(BalloonLeft),
                                 std::string(BalloonMiddle),
                                 std::string(BalloonRight),
                                 std::string(BalloonTail),
                                 std::string(CountBadge),
                                 std::string(EmptySlot),
                                 std::string(FlaskGlow),
                                 std::string(OracleArrowDown),
                                 std::string(OracleArrowUp),
                                 std::string(ScoreFill),
                                 std::string(ScoreFrame),
                                 std::string(StatusPanel),
                                 std::string(AgainButton),
                                 std::string(Chain),
                                 std::string(ClaimButton),
                                 std::string(ClaimButtonLocked),
                                 std::string(CloseButton),
                                 std::string(CollectionCaption),
                                 std::string(CollectionItem),
                                 std::string(CollectionProgressFill),
                                 std::string(CollectionProgressFrame),
                                 std::string(DialogFrame),
                                 std::string(DividerSide),
                                 std::string(DividerSkull),
                                 std::string(Gear),
                                 std::string(GearButton),
                                 std::string(KingdomCaption),
                                 std::string(KingdomCaptionClosed),
                                 std::string(KingdomsSoon),
                                 std::string(LeaveButton),
                                 std::string(Lock),
                                 std::string(MapBackdrop),
                                 std::string(MapCaption),
                                 std::string(MissionPanel),
                                 std::string(MissionPanelBlocked),
                                 std::string(PortraitFrame),
                                 std::string(RewardCards),
                                 std::string(SettingsFrame),
                                 std::string(ShopCaption),
                                 std::string(ShopItem),
                                 std::string(ToggleButton),
                                 std::string(UnknownPerson),
                                 std::string(WindowFrame)};
    // Going through FlaskParameters keeps the list in step with that array: a fifth parameter
    // there would add two more paths with no change here.
    for (Modifiers parameter : FlaskParameters) {
        all.push_back(FlaskFill(parameter));
        all.push_back(FlaskGlass(parameter));
    }
    return all;
}

}  // namespace velmora
