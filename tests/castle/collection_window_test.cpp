// The collection: how each character shows (unmet, met, minion), claiming a
// reward, and the list scrolled to the character of a building.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "castle/CollectionTemplates.h"
#include "castle/CollectionWindow.h"
#include "castle/LiveGameServices.h"
#include "engine/Button.h"
#include "platform/standins/AppMetricsSdk.h"
#include "services/AnalyticsState.h"
#include "windows/RewardContents.h"
#include "windows/RewardWindow.h"
#include "windows/WindowBehaviours.h"
#include "windows/window_fixture.h"

using namespace engine;

namespace velmora::testing {
namespace {

// Ten characters, so that a list of them scrolls well past one screen.
constexpr const char* kCharacters =
    "id,minion,Name,ShortDescription\n"
    "goblin,true,Goblin,Counts coins\n"
    "witch,false,Witch,Brews\n"
    "general,true,General,Shouts\n"
    "cat,true,Cat,Purrs\n"
    "zombie,true,Zombie,Shambles\n"
    "dragon,false,Dragon,Burns\n"
    "banshee,true,Banshee,Wails\n"
    "alchemist,true,Alchemist,Mixes\n"
    "necromancer,true,Necromancer,Raises\n"
    "paladin,false,Paladin,Smites\n";

// The start deck: two general cards of the goblin, a trigger card of the
// goblin and a general card of the cat.
std::string CollectionCards() {
    // Fills the first nine of the 29 columns, with missionTitle empty, and the twenty commas leave
    // the other twenty blank. A column added to the header needs one more comma here.
    auto line = [](const std::string& id, const std::string& type, const std::string& who) {
        return id + "," + type + "," + who + ",start,Name,,Text,Yes,No" + std::string(20, ',') + "\n";
    };
    return "id,cardType,characterPortraitType,pack,characterName,missionTitle,description,leftChoicesDescription,"
           "rightChoicesDescription,leftMission,rightMission,leftRedirect,rightRedirect,leftRemoteRedirect,"
           "rightRemoteRedirect,leftMoney,rightMoney,leftFear,rightFear,leftMagic,rightMagic,leftMight,rightMight,"
           "leftRemoveSelf,rightRemoveSelf,leftAddBooster,rightAddBooster,leftParameters,rightParameters\n" +
           line("s1", "general", "goblin") + line("s2", "general", "goblin") + line("s3", "trigger", "goblin") +
           line("s4", "general", "cat");
}

// The stones a claim may grant. Oracle is left out on purpose of the checks: the claim test
// expects it to stay at zero.
constexpr BoosterType kStones[] = {BoosterType::FearStone, BoosterType::MagicStone, BoosterType::MightStone,
                                   BoosterType::MoneyStone};

// Made before the engine and gone after it: the window reports its closing through them.
struct LiveServices {
    // Held in a base class, because a member of the test class would be destroyed before its
    // WindowTest base and the engine there.
    LiveGameServices services;
};

// Opens the collection over the live services with a catalogue and terms of its own. LiveServices
// must stay first among the bases: bases are built in order and destroyed in reverse, so the
// services exist before the engine and after it. Tests write points with Meet before calling Open,
// then read the items by character id.
class CollectionTest : public LiveServices, public WindowTest {
protected:
    CollectionTest() {
        // This catalogue instead of the rules fixture's, with a fresh progress.
        DestroyNow(engine.FindObject("Catalog"));
        // Both copies of the progress have to go, the one in memory and the one on disk, or the
        // Load below could bring back earlier records.
        DataState::Reset();
        std::filesystem::remove(dir / "state.json");
        auto& model = engine.CreateObject("CollectionCatalog").AddComponent<CardModel>();
        // The catalogue gets its content before the progress is loaded, the same order as in the
        // castle's fixture.
        model.contentSource =
            ContentSource::FromTexts(CollectionCards(), "", "", kRulesMissions, kRulesKingdoms, kCharacters);
        DataState::Load();

        // The {0} in collection_reward is replaced by the number of cards per gift, giving "Every
        // 10 cards bring a gift!".
        Localization::SetTerms({
            {"collection_noname", {{"English", "Unknown"}}},
            {"collection_caption", {{"English", "Minions and rivals"}}},
            {"collection_cards", {{"English", "Cards in your deck"}}},
            {"collection_reward", {{"English", "Every {0} cards bring a gift!"}}},
            {"collection_get_reward", {{"English", "Claim"}}},
            {"collection_unknown_body", {{"English", "You have not met this one yet."}}},
            {"reward_caption", {{"English", "Your reward"}}},
            {"reward_claim", {{"English", "Take it"}}},
        });
        // The recorder is installed before the analytics object is created, so that object finds
        // it in place.
        AppMetricsSdk::SetCurrent(appMetrics);
        engine.CreateObject("Analytics").AddComponent<AnalyticsState>();
    }
    // The current SDK is static, so the recorder is taken out before the next test begins.
    ~CollectionTest() override { AppMetricsSdk::SetCurrent(nullptr); }

    // Runs twenty frames so that the window has settled before it is read. The result is
    // dereferenced unchecked, so opening must succeed. Tests that open several windows in a loop
    // destroy each one first, because Item searches by name and could find an older window's item.
    CollectionWindow& Open(std::optional<Characters> character = std::nullopt, SceneObject* parent = nullptr) {
        CollectionWindow* window =
            CollectionWindow::Open(ui::CollectionWindowTemplate(services), parent ? parent : canvas, character);
        Frames(20);
        return *window;
    }
    CollectionItem& Item(const std::string& id) {
        SceneObject* object = engine.FindObject("Character:" + id);
        // The method returns a reference and has no null to give back; the exception fails the
        // test with the missing id in its message.
        if (!object) throw std::runtime_error("no item for " + id);
        return *object->GetComponent<CollectionItem>();
    }
    // Having a record is what makes a character met, even at 0 points. It is written to memory; a
    // test that needs it on disk calls Save itself.
    static void Meet(Characters character, int points) {
        DataState::characters().Set(character, DataCharacter(points));
    }
    std::vector<std::string> Events() const {
        std::vector<std::string> names;
        for (const SdkCall& call : appMetrics->Calls()) {
            // Other calls to the SDK are recorded too and are skipped here.
            if (call.call == "reportEvent") names.push_back(call.name);
        }
        return names;
    }
    // Returns a copy, so a snapshot taken before a claim can be compared with the counts after it.
    std::map<BoosterType, int> Stones() const {
        std::map<BoosterType, int> counts;
        for (BoosterType stone : kStones) counts[stone] = GameManager::BoosterCount(stone);
        return counts;
    }
    // Reads the saved file anew on each call; parse throws if the text is not valid JSON.
    nlohmann::json File() const { return nlohmann::json::parse(FileText()); }

    std::shared_ptr<RecordingAppMetricsSdk> appMetrics = std::make_shared<RecordingAppMetricsSdk>();
};

TEST_F(CollectionTest, EveryCharacterOfTheCatalogueHasAnItemInOrder) {
    // No character has been met here: the unmet ones are listed as well, in the order of the rows
    // of kCharacters.
    CollectionWindow& window = Open();
    std::vector<std::string> names;
    for (SceneObject* item : window.contentContainer->Children()) names.push_back(item->Name());
    EXPECT_EQ(names,
              (std::vector<std::string>{"Character:goblin", "Character:witch", "Character:general", "Character:cat",
                                        "Character:zombie", "Character:dragon", "Character:banshee",
                                        "Character:alchemist", "Character:necromancer", "Character:paladin"}));
    EXPECT_TRUE(Close::IsModalWindowPresent());
    EXPECT_EQ(Item("goblin").avatar->sprite()->name, "Content/Characters/goblin");
    EXPECT_EQ(Item("goblin").icon->sprite()->name, "Content/Icons/goblin_icon");
}

TEST_F(CollectionTest, AnUnmetCharacterIsASilhouetteWithThePlaceholderName) {
    Open();
    CollectionItem& item = Item("general");
    EXPECT_EQ(item.caption->text(), "Unknown");
    // Avatar and icon are both checked: each keeps its real sprite, and the silhouette material
    // with the hide colour conceals it.
    for (Image* image : {item.avatar.Get(), item.icon.Get()}) {
        EXPECT_EQ(image->material(), ImageMaterial::Silhouette);
        EXPECT_EQ(image->color(), item.hideColor);
        EXPECT_NE(image->sprite(), nullptr) << "the shape comes from the real picture";
    }
    EXPECT_TRUE(item.unknownBlock->ActiveSelf());
    EXPECT_FALSE(item.detailsBlock->ActiveSelf());
    EXPECT_FALSE(item.noMinionDetailsBlock->ActiveSelf());
    // Asks about the hierarchy, not the button's own flag, because an inactive block above it
    // hides it just as well.
    EXPECT_FALSE(item.startButton->ActiveInHierarchy()) << "no reward button";
}

TEST_F(CollectionTest, AMetCharacterThatIsNoMinionShowsOnlyItsDescription) {
    // Fourteen is more than a reward costs, so it is the missing minion flag, not a lack of
    // points, that hides the progress.
    Meet(Characters::witch, 14);
    Open();
    CollectionItem& item = Item("witch");
    EXPECT_EQ(item.caption->text(), "Witch");
    EXPECT_EQ(item.descriptionNoMinion->text(), "Brews");
    EXPECT_EQ(item.avatar->material(), ImageMaterial::Normal);
    EXPECT_TRUE(item.noMinionDetailsBlock->ActiveSelf());
    EXPECT_FALSE(item.detailsBlock->ActiveSelf()) << "no progress, even with points";
    EXPECT_FALSE(item.unknownBlock->ActiveSelf());
}

TEST_F(CollectionTest, AMinionShowsItsCardsProgressAndRewardButton) {
    struct Case {
        int points;
        std::string progress;
        float fill;
        bool claimable;
    };
    // The fill is points ÷ 10 and stops at 1, while the text keeps counting: 9 gives 0.9 and
    // "9/10", 23 gives 1 and "23/10". The reward becomes claimable at exactly 10.
    const Case cases[] = {
        {0, "0/10", 0, false}, {9, "9/10", 0.9f, false}, {10, "10/10", 1, true}, {23, "23/10", 1, true}};
    for (const Case& c : cases) {
        Meet(Characters::goblin, c.points);
        CollectionWindow& window = Open();
        CollectionItem& item = Item("goblin");
        EXPECT_EQ(item.caption->text(), "Goblin");
        EXPECT_EQ(item.description->text(), "Counts coins");
        // s1 and s2 count; s3 is a trigger card and s4 belongs to the cat.
        EXPECT_EQ(item.cardCount->text(), "2") << "general cards of the goblin only";
        EXPECT_EQ(item.progressCardCount->text(), c.progress);
        EXPECT_FLOAT_EQ(item.progressBar->fillAmount(), c.fill) << c.points;
        EXPECT_EQ(item.secondDescription->text(), "Every 10 cards bring a gift!");
        EXPECT_TRUE(item.detailsBlock->ActiveSelf());
        EXPECT_FALSE(item.unknownBlock->ActiveSelf());
        EXPECT_FALSE(item.noMinionDetailsBlock->ActiveSelf());
        EXPECT_EQ(item.startButton->ActiveSelf(), c.claimable) << c.points;
        // Exactly one of the two buttons shows at a time, so this one is expected to be the
        // opposite of the line above.
        EXPECT_NE(item.startButtonLocked->ActiveSelf(), c.claimable) << c.points;
        EXPECT_EQ(item.startButton->Name(), "Claim:goblin");
        // Removed at once, so that Item finds the next case's goblin and not this one.
        DestroyNow(&window.Owner());
    }
}

TEST_F(CollectionTest, WithoutATranslatedPatternTheGiftLineIsTheFixedText) {
    Meet(Characters::goblin, 1);
    auto& text = ui::Label(CreateUIObject("Gift", canvas).Owner(), "", 30);
    // An item made by hand, not by the window template, with no reference set but the gift line.
    // SetCharacter has to cope with all the others being empty.
    auto& item = CreateObject("Bare", canvas).AddComponent<CollectionItem>();
    item.secondDescription = Ref<Text>(&text);
    // The first character of the catalogue is the goblin, which was met above.
    item.SetCharacter(*CardModel::GetCharacters().front(), services);
    // The collection_reward term is set in this fixture, yet an item without the template's setup
    // falls back to this built-in Russian sentence.
    EXPECT_EQ(text.text(), "Каждые 10 карт подарок!");
}

TEST_F(CollectionTest, AClaimGrantsOneStoneShowsItAndSavesTheCounter) {
    struct Claim {
        int remaining;  // -1: nothing granted
        bool buttonAfter;
    };
    struct Case {
        int points;
        std::vector<Claim> claims;
    };
    // Each claim takes ten: 10 leaves 0, while 23 leaves 13, enough for a second claim that leaves
    // 3. With 9 nothing is taken.
    const Case cases[] = {
        {9, {{-1, false}}},
        {10, {{0, false}}},
        {23, {{13, true}, {3, false}}},
    };
    for (const Case& c : cases) {
        Meet(Characters::goblin, c.points);
        // Puts the starting points on disk, so that the file compared after a refused claim
        // already matches memory.
        DataState::Save();
        CollectionWindow& window = Open();
        int expected = c.points;
        for (const Claim& claim : c.claims) {
            // Drops the opening event and those of earlier claims, so that Events below holds just
            // what this claim reports.
            appMetrics->Clear();
            const std::map<BoosterType, int> before = Stones();
            const std::string fileBefore = FileText();
            // Calls the handler itself, which lets the 9-point case claim although its button is
            // hidden.
            Item("goblin").OnGetRewardButtonClick();
            Frames(2);
            // The press is reported whether or not a stone is granted; the refused claim must send
            // this event too.
            ASSERT_EQ(Events(), std::vector<std::string>{"collection_reward_get"}) << c.points;
            EXPECT_EQ(std::get<std::string>(appMetrics->Calls().back().parameters->at("characterId")), "goblin");
            auto windows = engine.FindObjectsOfType<RewardWindow>();
            if (claim.remaining < 0) {
                EXPECT_EQ(Stones(), before);
                EXPECT_TRUE(windows.empty());
                EXPECT_EQ(FileText(), fileBefore) << "nothing changed, nothing saved";
                // The literal fits because the 9-point case is the one with a refused claim.
                EXPECT_EQ(Item("goblin").progressCardCount->text(), "9/10");
                continue;
            }
            expected = claim.remaining;
            // Which stone is granted is not fixed in advance, so it is worked out by comparing the
            // four counts with the snapshot. A gain of more than one, or in two kinds, fails.
            std::optional<BoosterType> granted;
            for (BoosterType stone : kStones) {
                const int gained = Stones()[stone] - before.at(stone);
                EXPECT_TRUE(gained == 0 || gained == 1);
                if (gained == 1) {
                    EXPECT_FALSE(granted) << "one stone per claim";
                    granted = stone;
                }
            }
            // Guards the uses of *granted below, which need a value.
            ASSERT_TRUE(granted) << c.points;
            EXPECT_EQ(GameManager::BoosterCount(BoosterType::Oracle), 0);

            ASSERT_EQ(windows.size(), 1u);
            EXPECT_EQ(windows[0]->Owner().Parent(), canvas) << "over the collection, on its canvas";
            auto* shown = windows[0]->rewardContainer->GetComponentInChildren<BoosterReward>();
            ASSERT_NE(shown, nullptr);
            // The icon must match the stone that was really added to the stock, not merely be some
            // booster's picture.
            EXPECT_EQ(shown->boosterIcons[0]->sprite()->name, "UI/Direct Access/boost_" + ToString(*granted));
            // The second icon slot stays off for a reward of a single kind.
            EXPECT_FALSE(shown->boosterIcons[1]->Owner().ActiveSelf());
            EXPECT_EQ(shown->boosterCount->text(), "x1");

            CollectionItem& item = Item("goblin");
            EXPECT_EQ(item.progressCardCount->text(), std::to_string(expected) + "/10");
            EXPECT_EQ(item.startButton->ActiveSelf(), claim.buttonAfter);
            EXPECT_NE(item.startButtonLocked->ActiveSelf(), claim.buttonAfter);

            // The test makes no Save after the claim, so finding the new values here shows that
            // the claim wrote them, points and stone together.
            const nlohmann::json file = File();
            EXPECT_EQ(file["characters"]["goblin"]["nextBonusCount"], expected) << "the counter is saved";
            EXPECT_EQ(file["boosters"][ToString(*granted)], Stones()[*granted]) << "with the stone";
            // The second claim of the 23-point case expects exactly one reward window again, so
            // this one is closed first.
            windows[0]->Close();
        }
        // The last remainder, or the untouched 9 if the claim was refused.
        EXPECT_EQ(DataState::characters().TryGet(Characters::goblin)->nextBonusCount, expected);
        DestroyNow(&window.Owner());
    }
}

TEST_F(CollectionTest, TheClaimButtonTakesATap) {
    Meet(Characters::goblin, 10);
    Open();
    SceneObject* claim = engine.FindObject("Claim:goblin");
    ASSERT_NE(claim, nullptr);
    // The other claims call the handler; this one goes through the pointer, so the button must be
    // active, on screen and not covered.
    const Vec2 at = ScreenCentre(*claim);
    Press(at);
    Release(at);
    Frames(2);
    EXPECT_EQ(engine.FindObjectsOfType<RewardWindow>().size(), 1u);
    // 10 − 10 = 0: the tap was taken once.
    EXPECT_EQ(Item("goblin").progressCardCount->text(), "0/10");
}

TEST_F(CollectionTest, OpenedAtACharacterTheListStartsWithItsItem) {
    // A castle-like canvas 1215 units wide scales everything by 1215 ÷ 1080.
    SceneObject* castle = &ui::ScreenCanvas("CastleCanvas", 5).Owner();
    // On the 1080 by 1920 screen a height of 2160 gives the width 1080 × 2160 ÷ 1920 = 1215.
    castle->GetComponent<Canvas>()->MatchHeight(2160);
    struct Case {
        std::optional<Characters> character;
        std::optional<std::string> atTop;  // none: the list rests at an end
        float position;
    };
    // A position of 1 is the top of the list and 0 the bottom; -1 means that it is not compared,
    // because zombie rests somewhere between. Paladin is last, with too little below it to reach
    // the top, so no item is named for it.
    const Case cases[] = {
        {std::nullopt, "goblin", 1},
        {Characters::goblin, "goblin", 1},
        {Characters::zombie, "zombie", -1},      // the fifth
        {Characters::paladin, std::nullopt, 0},  // too near the end: the bottom
        {Characters::king_1, "goblin", 1},       // not in the catalogue: the top
    };
    for (SceneObject* parent : {canvas, castle}) {
        for (const Case& c : cases) {
            CollectionWindow& window = Open(c.character, parent);
            const float factor = window.captionContainer->localScale().x;
            // 1215 ÷ 1080 = 1.125 under the castle's canvas, and 1 under the test's own.
            EXPECT_NEAR(factor, parent == castle ? 1215.0f / 1080 : 1, 1e-3f);
            // The list begins right under the caption, so its top edge is lowered by the caption's
            // height as scaled, not by its plain height.
            EXPECT_FLOAT_EQ(window.scrollableZoneContainer->offsetMax().y,
                            -factor * window.captionContainer->rect().height);
            EXPECT_FLOAT_EQ(window.contentContainer->Children().front()->transform().localScale().x, factor);
            if (c.position >= 0) {
                EXPECT_NEAR(window.scrollRect->verticalNormalizedPosition(), c.position, 1e-3f);
            }
            if (c.atTop) {
                // Corner 1 is the top left one. Comparing world positions makes the check hold at
                // either scale.
                const float viewTop = window.scrollableZoneContainer->GetWorldCorners()[1].y;
                const float itemTop = RectTransform::Of(Item(*c.atTop).Owner()).GetWorldCorners()[1].y;
                EXPECT_NEAR(itemTop, viewTop, 1) << *c.atTop;
            }
            // Without this the next case's Item could return an item of the window just measured.
            DestroyNow(&window.Owner());
        }
    }
}

TEST_F(CollectionTest, TheWindowReportsOpenAndCloseAndClosesWithTheBackKey) {
    Open();
    EXPECT_EQ(Events(), std::vector<std::string>{"collection_window_open"});
    BackKey();
    // Gives the closing time to finish; the window must be gone from the scene, not merely hidden.
    Frames(30);
    EXPECT_EQ(engine.FindObject("CollectionWindow"), nullptr);
    // The recorder was not cleared, so the list shows the whole visit: one opening and one
    // closing, in that order.
    EXPECT_EQ(Events(), (std::vector<std::string>{"collection_window_open", "collection_window_close"}));
    EXPECT_FALSE(Close::IsModalWindowPresent());
}

}  // namespace
}  // namespace velmora::testing
