// The content error overlay: the first problems as the check prints them, how
// many more there are, and the dismiss button.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "debug/ContentErrorPanel.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Text.h"

using namespace engine;
using velmora::ContentErrorPanel;

namespace {

TEST(ContentErrorPanel, ListsTheFirstProblemsAndHidesOnDismiss) {
    Engine engine;
    Assets::SetRoot(VELMORA_SOURCE_DIR "/assets");
    Screen::SetSize(540, 960);
    ContentErrorPanel& panel = ContentErrorPanel::Create();
    engine.Frame();
    EXPECT_FALSE(panel.IsShown());

    std::vector<std::string> problems;
    for (int i = 1; i <= 10; ++i) {
        problems.push_back("Content/Tables/cards_plot.csv:" + std::to_string(i) + ":cardType: bad value");
    }
    problems[1] += std::string(400, 'x');  // a row dumped whole is cut short on screen
    panel.Show(problems);
    engine.Frame();
    ASSERT_TRUE(panel.IsShown());
    ASSERT_EQ(panel.Problems().size(), ContentErrorPanel::ShownProblems);
    EXPECT_EQ(panel.Problems().front(), problems.front());
    EXPECT_EQ(panel.title->text(), "Content not reloaded: 10 errors");
    const std::string& list = panel.list->text();
    EXPECT_EQ(list.find("Content/Tables/cards_plot.csv:1:cardType: bad value\n"), 0u);
    EXPECT_NE(list.find("cards_plot.csv:8:"), std::string::npos);
    EXPECT_EQ(list.find("cards_plot.csv:9:"), std::string::npos);
    EXPECT_NE(list.find("… and 2 more (see the log)"), std::string::npos);
    EXPECT_EQ(list.find(std::string(400, 'x')), std::string::npos);

    // A later refusal replaces the list; Dismiss hides it.
    panel.Show({"Content/Tables/missions.csv:1:Access: Can't find field Access"});
    EXPECT_EQ(panel.title->text(), "Content not reloaded: 1 error");
    EXPECT_EQ(panel.list->text(), "Content/Tables/missions.csv:1:Access: Can't find field Access\n");
    auto* dismiss = engine.FindObject("ReloadErrorsDismiss");
    ASSERT_NE(dismiss, nullptr);
    dismiss->GetComponent<Button>()->onClick.Invoke();
    EXPECT_FALSE(panel.IsShown());
    EXPECT_TRUE(panel.Problems().empty());
}

}  // namespace
