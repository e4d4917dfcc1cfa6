// Automation scripts: parsing errors name the line; commands drive input,
// check the scene and end the run.

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Backend.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "platform/HeadlessBackend.h"
#include "platform/ScriptRunner.h"

using namespace engine;
using velmora::ScriptError;
using velmora::ScriptRunner;

TEST(ScriptRunner, ParseErrorsNameTheFileAndLine) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"frames 1\n\n# comment\nbogus 1\n", "demo.txt:4: unknown command 'bogus'"},
        {"wait\n", "demo.txt:1: wait needs 1 numbers"},
        {"wait -1\n", "demo.txt:1: wait can't be negative"},
        {"tap 10 x\n", "demo.txt:1: tap: 'x' is not a number"},
        {"frames 2 3\n", "demo.txt:1: frames: too many arguments"},
        {"swipe up\n", "demo.txt:1: swipe goes left or right, not 'up'"},
        {"quit\nkey f13\n", "demo.txt:2: unknown key 'f13'"},
        {"drag 1 2 3 4\n", "demo.txt:1: drag needs 5 numbers"},
        {"click\n", "demo.txt:1: click needs a name"},
    };
    for (const auto& c : cases) {
        try {
            ScriptRunner runner(c.script, "demo.txt");
            ADD_FAILURE() << "accepted: " << c.script;
        } catch (const ScriptError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
    ScriptRunner ok("# all of them\nwait 0.5\nframes 2\ndrag 1 2 3 4 0.5\ntap 5 6\nclick \"Start Button\"\nkey Escape\n"
                    "type Привет мир\nswipe left\nexpect-scene Castle\nexpect-text Title Hello there\n"
                    "screenshot out.png\npress 1 1\nmove 2 2 0.1\nrelease\nquit\n",
                    "ok.txt");
    ASSERT_EQ(ok.commands().size(), 15u);
    EXPECT_EQ(ok.commands()[4].args[0], "Start Button");
    EXPECT_EQ(ok.commands()[5].args[0], "escape");
    EXPECT_EQ(ok.commands()[6].args[0], "Привет мир");
    EXPECT_EQ(ok.commands()[9].args, (std::vector<std::string>{"Title", "Hello there"}));
    EXPECT_EQ(ok.commands()[9].line, 11);
}

namespace {

// Records what the pointer did each frame.
struct PointerLog : Component {
    std::vector<std::string> events;
    void OnUpdate() override {
        Vec2 p = Input::pointerPosition();
        std::string at = "(" + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)) + ")";
        if (Input::pointerDown()) events.push_back("down" + at);
        else if (Input::pointerUp()) events.push_back("up" + at);
        else if (Input::pointerHeld()) events.push_back("held" + at);
        if (Input::GetKeyDown(Key::Escape)) events.push_back("escape");
        if (!Input::textInput().empty()) events.push_back("text " + Input::textInput());
    }
};

struct ScriptedRun {
    Engine engine;
    velmora::HeadlessBackend headless;
    PointerLog* log = nullptr;
    ScriptedRun() {
        Application::ResetQuit();
        Input::Reset();
        engine.RegisterScene("Demo", [this] {
            log = &CreateObject("log").AddComponent<PointerLog>();
            auto& canvas = CreateObject("Canvas");
            canvas.AddComponent<Canvas>();
            auto& title = CreateUIObject("Title", &canvas);
            title.Owner().AddComponent<Text>().SetText("Hello there");
        });
        engine.LoadSceneNow("Demo");
    }
    ~ScriptedRun() {
        Application::ResetQuit();
        Input::Reset();
    }
    int Play(ScriptRunner& runner, std::int64_t maxFrames = 1000) {
        velmora::ScriptedBackend backend(headless, runner, engine);
        RunOptions options;
        options.maxFrames = maxFrames;
        return RunLoop(engine, backend, options);
    }
};

}  // namespace

TEST(ScriptRunner, WaitsExpectsAndQuits) {
    ScriptedRun run;
    ScriptRunner runner("frames 3\nexpect-scene Demo\nexpect-text Title Hello there\nwait 0.5\nquit\nframes 100\n", "t");
    EXPECT_EQ(run.Play(runner), 0);
    EXPECT_FALSE(runner.failure());
    // 3 frames, 30 frames of waiting, and the frame in which quit was asked.
    EXPECT_EQ(run.engine.time().frameCount, 34);
}

TEST(ScriptRunner, AFailedExpectationEndsTheRunWithTheLine) {
    for (auto [script, reason] : {
             std::pair{"frames 1\nexpect-text Title Goodbye\nquit\n", "t:2: expect-text Title: expected \"Goodbye\", got \"Hello there\""},
             std::pair{"expect-scene Castle\n", "t:1: expected scene 'Castle', but 'Demo' is loaded"},
             std::pair{"frames 1\n\nclick Missing\n", "t:3: click: no active object named 'Missing'"},
             std::pair{"screenshot a.png\n", "t:1: screenshot: no renderer to draw with"},
         }) {
        ScriptedRun run;
        ScriptRunner runner(script, "t");
        EXPECT_EQ(run.Play(runner), 1) << script;
        ASSERT_TRUE(runner.failure());
        EXPECT_EQ(*runner.failure(), reason);
    }
}

TEST(ScriptRunner, GesturesFeedThePointerFrameByFrame) {
    ScriptedRun run;
    ScriptRunner runner("drag 0 0 30 60 0.05\ntap 7 8\nkey escape\ntype Ж\n", "t");
    EXPECT_EQ(run.Play(runner), 0) << "a headless script quits when it runs out";
    EXPECT_EQ(run.log->events, (std::vector<std::string>{"down(0,0)", "held(10,20)", "held(20,40)",
                                                         "held(30,60)", "up(30,60)", "down(7,8)", "up(7,8)", "escape",
                                                         "text Ж"}));
}
