// The status panel follows the booster stock through the bus: six cells, the
// stocked boosters in order, then empty slots; items grow in and shrink away.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mission/BoosterItem.h"
#include "mission/HudTemplates.h"
#include "mission/StatusPanel.h"
#include "windows/hud_fixture.h"

using namespace engine;

namespace velmora::testing {
namespace {

class StatusPanelTest : public HudTest {
protected:
    SceneObject& Panel() {
        SceneObject& panel = Instantiate(ui::StatusPanelTemplate(), canvas);
        container = panel.GetComponent<StatusPanel>()->itemContainer.Get();
        return panel;
    }
    // "Oracle", "MagicStone" … for items, "-" for empty slots.
    std::vector<std::string> Cells() const {
        std::vector<std::string> cells;
        for (SceneObject* child : container->Children()) {
            if (!child->IsAlive()) continue;
            auto* item = child->GetComponent<BoosterItem>();
            cells.push_back(item ? ToString(item->Type()) : "-");
        }
        return cells;
    }
    BoosterItem* Item(BoosterType type) const {
        for (SceneObject* child : container->Children()) {
            auto* item = child->GetComponent<BoosterItem>();
            if (child->IsAlive() && item && item->Type() == type) return item;
        }
        return nullptr;
    }
    static std::string CountText(const BoosterItem& item) { return item.boosterCount->text(); }

    SceneObject* container = nullptr;
};

using Row = std::vector<std::string>;

TEST_F(StatusPanelTest, ShowsStockInOrderThenEmptySlots) {
    GameManager::AddBooster(BoosterType::MagicStone, 2);
    GameManager::AddBooster(BoosterType::Oracle, 1);
    Panel();
    Frames(1);
    EXPECT_EQ(Cells(), (Row{"Oracle", "MagicStone", "-", "-", "-", "-"}));
    BoosterItem* magic = Item(BoosterType::MagicStone);
    ASSERT_NE(magic, nullptr);
    EXPECT_EQ(CountText(*magic), "2");
    EXPECT_NE(magic->image->sprite(), nullptr);
    EXPECT_EQ(magic->image->sprite()->name, "UI/Direct Access/boost_MagicStone");

    // Grown in from nothing to the size it was laid out with.
    EXPECT_NEAR(magic->Owner().transform().localScale().x, 0, 0.01f);
    Frames(35);
    EXPECT_FLOAT_EQ(magic->Owner().transform().localScale().x, 1);
    EXPECT_EQ(RectTransform::Of(magic->Owner()).size(), (Vec2{136, 136}));

    // A stone of an earlier kind goes before the magic stone; an empty slot makes room.
    GameManager::AddBooster(BoosterType::FearStone, 1);
    Frames(1);
    EXPECT_EQ(Cells(), (Row{"Oracle", "FearStone", "MagicStone", "-", "-", "-"}));
}

TEST_F(StatusPanelTest, SpentStockShrinksAwayAndLeavesAnEmptySlot) {
    GameManager::AddBooster(BoosterType::Oracle, 1);
    GameManager::AddBooster(BoosterType::MagicStone, 2);
    Panel();
    Frames(40);
    GameManager::ReduceBooster(BoosterType::MagicStone);
    Frames(1);
    BoosterItem* magic = Item(BoosterType::MagicStone);
    ASSERT_NE(magic, nullptr);
    EXPECT_EQ(CountText(*magic), "1");

    Ref<SceneObject> leaving(&magic->Owner());
    GameManager::ReduceBooster(BoosterType::MagicStone);
    Frames(10);
    ASSERT_TRUE(leaving) << "still shrinking";
    EXPECT_EQ(Cells(), (Row{"Oracle", "MagicStone", "-", "-", "-", "-", "-"}));
    Frames(25);
    EXPECT_FALSE(leaving) << "gone once the animation ended";
    EXPECT_EQ(Cells(), (Row{"Oracle", "-", "-", "-", "-", "-"}));

    // A later stock brings a new item.
    GameManager::AddBooster(BoosterType::MagicStone, 3);
    Frames(1);
    EXPECT_EQ(Cells(), (Row{"Oracle", "MagicStone", "-", "-", "-", "-"}));
    EXPECT_EQ(CountText(*Item(BoosterType::MagicStone)), "3");
}

// The mission screen updates the panel again after the event already did.
TEST_F(StatusPanelTest, ASecondUpdateFindsNothingToChange) {
    SceneObject& panel = Panel();
    Frames(1);
    EXPECT_EQ(Cells(), (Row{"-", "-", "-", "-", "-", "-"}));
    GameManager::AddBooster(BoosterType::PhilosophicalStone, 1);
    panel.GetComponent<StatusPanel>()->UpdateBoosterUI();
    Frames(1);
    EXPECT_EQ(Cells(), (Row{"PhilosophicalStone", "-", "-", "-", "-", "-"}));
}

TEST_F(StatusPanelTest, SameCountStartsNoBadgeAnimation) {
    GameManager::AddBooster(BoosterType::Oracle, 3);
    Panel();
    Frames(70);  // the first count's pulse (1 s) is over
    BoosterItem& item = *Item(BoosterType::Oracle);
    SceneObject& badge = item.boosterCountFrame->Owner();
    ASSERT_FALSE(Tweens::IsTweening(&badge));
    item.SetCount(3);
    EXPECT_FALSE(Tweens::IsTweening(&badge));
    item.SetCount(4);
    EXPECT_TRUE(Tweens::IsTweening(&badge));
    EXPECT_EQ(CountText(item), "4");
    Frames(5);
    EXPECT_GT(badge.transform().localScale().x, 1.1f) << "pulsing";
    Frames(60);
    EXPECT_FLOAT_EQ(badge.transform().localScale().x, 1.0f);
}

}  // namespace
}  // namespace velmora::testing
