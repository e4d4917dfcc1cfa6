/*
 * Checks which picture ResourceState hands out for a name and which one stands in when that name
 * has no art. The fixture points the asset root at the test fixtures before each test, so what
 * exists there decides between own image and fallback. The tests compare the returned sprite's
 * name to tell the two apart, and a log capture shows how the replacement is reported. The last
 * test moves the root to an empty folder, where the fallback is missing too and the answer is
 * null.
 */
#include <gtest/gtest.h>

#include "content/ResourceState.h"
#include "engine/Log.h"
#include "support/TempDir.h"

namespace velmora {
namespace {

class ResourceStateTest : public ::testing::Test {
protected:
    // Set again before each test, so the empty root that BothMissingIsNone leaves behind can't
    // reach a test that runs after it.
    void SetUp() override { engine::Assets::SetRoot(VELMORA_SOURCE_DIR "/tests/content/fixtures/assets"); }

    // A null sprite becomes "none", so a missing picture shows as a failed comparison and not as a
    // null dereference.
    static std::string NameOf(const SpriteRef& sprite) { return sprite ? sprite->name : "none"; }
};

TEST_F(ResourceStateTest, OwnImageOrFallback) {
    // Each kind of art has its own fallback: a character without a picture gets the castle, an
    // icon the default icon, a mission type the battle icon, a kingdom the icon of kingdom1. Names
    // match by case, so "witch" finds its icon and "Witch" does not.
    const std::pair<SpriteRef, std::string> cases[] = {
        {ResourceState::GetCharacter(Characters::goblin), "Content/Characters/goblin"},  // a PNG
        {ResourceState::GetCharacter(Characters::dark_magician), "Content/Characters/castle"},
        {ResourceState::GetCharacterIcon("witch"), "Content/Icons/witch_icon"},
        {ResourceState::GetCharacterIcon(""), "Content/Icons/default_icon"},
        {ResourceState::GetCharacterIcon("Witch"), "Content/Icons/default_icon"},
        {ResourceState::GetBoosterIcon("Oracle"), "UI/Direct Access/boost_Oracle"},
        {ResourceState::GetBoosterIcon(ToString(BoosterType::RandomBasicStone)),
         "UI/Direct Access/boost_PhilosophicalStone"},
        {ResourceState::GetMissionTypeIcon("politics"), "UI/Direct Access/mission_icon_battle"},
        {ResourceState::GetKingdomIcon("k2"), "UI/Direct Access/k2_icon"},
        {ResourceState::GetKingdomIcon("k3"), "UI/Direct Access/kingdom1_icon"},
        {ResourceState::GetSprite("Images/k1", "Content/Icons/default_icon"), "Images/k1"},
    };
    for (const auto& [sprite, name] : cases) EXPECT_EQ(NameOf(sprite), name);
    // The flag follows the file that was found: goblin is a PNG here, while castle comes from a
    // vector file.
    EXPECT_FALSE(ResourceState::GetCharacter(Characters::goblin)->isVector);
    EXPECT_TRUE(ResourceState::GetCharacter(Characters::castle)->isVector);
}

// A writer who deleted or misnamed a picture finds it in the log, once.
TEST_F(ResourceStateTest, AMissingPictureIsLoggedOnceWithWhatShowsInstead) {
    engine::Log::Capture log;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(NameOf(ResourceState::GetCharacterIcon("nobody")), "Content/Icons/default_icon");
    // The portrait misses under another path and falls back to another picture, so it adds a
    // warning of its own: one for the three icon calls and one for this, two in all.
    EXPECT_EQ(NameOf(ResourceState::GetCharacterPortrait("nobody")), "Content/Characters/castle");
    ASSERT_EQ(log.Count(engine::LogLevel::Warning), 2u);
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning,
                     "Missing art Content/Icons/nobody_icon (.svg or .png); showing Content/Icons/default_icon"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Content/Characters/nobody"));
    ResourceState::GetCharacterIcon("witch");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u) << "found art is not logged";
}

TEST_F(ResourceStateTest, BothMissingIsNone) {
    testing_support::TempDir empty;
    engine::Assets::SetRoot(empty.path());
    EXPECT_EQ(ResourceState::GetCharacter(Characters::castle), nullptr);
    EXPECT_EQ(ResourceState::GetSprite("a/b", "c/d"), nullptr);
}

}  // namespace
}  // namespace velmora
