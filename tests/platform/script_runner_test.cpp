// Automation scripts: parsing errors name the line; commands drive input,
// check the scene and end the run.

#include <sstream>

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Backend.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Collider2D.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Gui.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/LayoutGroup.h"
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
        {"key shift+f13\n", "demo.txt:1: unknown key 'shift+f13'"},
        {"scroll 1 2\n", "demo.txt:1: scroll needs DY, or DY X Y"},
        {"scroll up\n", "demo.txt:1: scroll: 'up' is not a number"},
        // Found by the fuzzer: an unclosed quote where the command should be.
        {"\"\n", "demo.txt:1: the line has no command"},
        {"frames 1\n\"wait 2\n", "demo.txt:2: the line has no command"},
        // Numbers far outside what a frame counter, a clock or a window can hold.
        {"frames 1e19\n", "demo.txt:1: frames: '1e19' is out of range (0 to 10000000)"},
        {"frames -1\n", "demo.txt:1: frames can't be negative"},
        {"frames 2.5\n", "demo.txt:1: frames: '2.5' is not a whole number"},
        {"wait 1e300\n", "demo.txt:1: wait: '1e300' is out of range (0 to 86400)"},
        {"wait inf\n", "demo.txt:1: wait: 'inf' is not a number"},
        {"tap 1e30 5\n", "demo.txt:1: tap: '1e30' is out of range (-100000 to 100000)"},
        {"press 5 -1e9\n", "demo.txt:1: press: '-1e9' is out of range (-100000 to 100000)"},
        {"drag 0 0 1 1 1e9\n", "demo.txt:1: drag: '1e9' is out of range (0 to 86400)"},
        {"move 1 1 1e9\n", "demo.txt:1: move: '1e9' is out of range (0 to 86400)"},
        {"scroll -1e20\n", "demo.txt:1: scroll: '-1e20' is out of range (-1000 to 1000)"},
        {"scroll 1 2 1e38\n", "demo.txt:1: scroll: '1e38' is out of range (-100000 to 100000)"},
        {"pad\n", "demo.txt:1: pad needs a button (a, b, down, lb, left, rb, right, start, up)"},
        {"pad x\n", "demo.txt:1: unknown pad button 'x' (a, b, down, lb, left, rb, right, start, up)"},
        {"pad a b\n", "demo.txt:1: pad: too many arguments"},
        {"pad-axis rightx 1\n", "demo.txt:1: unknown pad axis 'rightx' (leftx, lefty)"},
        {"pad-axis leftx\n", "demo.txt:1: pad-axis needs 1 numbers"},
        {"pad-axis leftx 1.5\n", "demo.txt:1: pad-axis: '1.5' is out of range (-1 to 1)"},
    };
    for (const auto& c : cases) {
        try {
            ScriptRunner runner(c.script, "demo.txt");
            // Reached when the constructor didn't throw. ADD_FAILURE records the failure without
            // leaving the test, so the remaining rows are still tried.
            ADD_FAILURE() << "accepted: " << c.script;
        } catch (const ScriptError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
    // A huge line is not echoed whole: its first 200 characters and an ellipsis.
    const std::string huge(1'000'000, 'x');
    // The long word stands in four places, since each has its own message: as the command, a
    // number, a key name and a swipe direction.
    for (const std::string& script : {"bogus" + huge, "tap 1 " + huge, "key " + huge, "swipe " + huge}) {
        try {
            ScriptRunner runner(script, "long.txt");
            ADD_FAILURE() << "accepted: " << script.substr(0, 20);
        } catch (const ScriptError& error) {
            std::string message = error.what();
            // 200 echoed characters plus the file, line and wording around them stay under 300
            // bytes. The next check asks for a run of 150 x rather than 200, because in the first
            // script "bogus" uses up part of the echo.
            EXPECT_LT(message.size(), 300u) << message.substr(0, 60);
            EXPECT_NE(message.find(std::string(150, 'x')), std::string::npos) << message;
            // The ellipsis has to sit just before the closing quote, inside the quoted word, to
            // show that the word was cut there.
            EXPECT_NE(message.find("\u2026'"), std::string::npos) << message;
        }
    }
    // The bounds themselves are fine.
    EXPECT_NO_THROW(
        ScriptRunner("frames 10000000\nwait 86400\ntap -100000 100000\nscroll -1000\nmove 1 1 86400\n", "edge"));
    ScriptRunner ok(
        "# all of them\nwait 0.5\nframes 2\ndrag 1 2 3 4 0.5\ntap 5 6\nclick \"Start Button\"\nkey Escape\n"
        "type Привет мир\nswipe left\nexpect-scene Castle\nexpect-text Title Hello there\n"
        "screenshot out.png\npress 1 1\nmove 2 2 0.1\nrelease\nquit\n",
        "ok.txt");
    // ASSERT rather than EXPECT, because the indexes below would read past the end of a shorter
    // list. The comment on the first line makes no command, so index 0 is wait.
    ASSERT_EQ(ok.commands().size(), 15u);
    EXPECT_EQ(ok.commands()[4].args[0], "Start Button");
    // Key names are stored in lower case, so the script's "Escape" comes back as "escape".
    EXPECT_EQ(ok.commands()[5].args[0], "escape");
    // type keeps the rest of its line as one argument, spaces included, without needing quotes.
    EXPECT_EQ(ok.commands()[6].args[0], "Привет мир");
    // expect-text takes its first word as the object's name and joins the rest into one text.
    EXPECT_EQ(ok.commands()[9].args, (std::vector<std::string>{"Title", "Hello there"}));
    EXPECT_EQ(ok.commands()[9].line, 11);
}

namespace {

// Records what the pointer did each frame.
struct PointerLog : Component {
    std::vector<std::string> events;
    void OnUpdate() override {
        Vec2 p = Input::pointerPosition();
        std::string at =
            "(" + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)) + ")";
        // At most one pointer entry is logged per frame: down is tested first, then up, then held.
        // A tap therefore shows as "down" and "up" on two frames, with no "held" between them.
        if (Input::pointerDown())
            events.push_back("down" + at);
        else if (Input::pointerUp())
            events.push_back("up" + at);
        else if (Input::pointerHeld())
            events.push_back("held" + at);
        if (Input::GetKeyDown(Key::Escape)) events.push_back("escape");
        if (Input::GetKeyDown(Key::Enter)) events.push_back("enter");
        if (Input::GetKeyDown(Key::Left)) events.push_back("left");
        if (Input::GetKeyDown(Key::Right)) events.push_back("right");
        if (Input::GetKeyDown(Key::Tab)) events.push_back(Input::shiftHeld() ? "shift+tab" : "tab");
        // A frame without scrolling logs nothing. The entry carries the vertical amount cut to a
        // whole number, followed by the pointer's position, which shows where the scroll landed.
        if (Input::scrollDelta() != Vec2{}) {
            events.push_back("scroll " + std::to_string(static_cast<int>(Input::scrollDelta().y)) + at);
        }
        if (!Input::textInput().empty()) events.push_back("text " + Input::textInput());
    }
};

// An engine with a small Demo scene and a headless backend for scripts to run against. The scene
// holds the "Title" text that expect-text reads and a PointerLog that records what the input
// commands caused.
struct ScriptedRun {
    Engine engine;
    velmora::HeadlessBackend headless;
    // Not owned: the scene factory sets it while the constructor loads Demo, and it points into
    // that scene. A test that loads another scene shouldn't read it afterwards.
    PointerLog* log = nullptr;
    ScriptedRun() {
        // The quit request and the input state are static and outlive an engine. They are cleared
        // here and again in the destructor, so a run neither inherits a quit or a held key nor
        // leaves one to the next test.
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
    // Wraps the headless backend so that the runner feeds the loop its input, then returns the
    // loop's exit code: 0 for a script that passed, 1 for one that failed, with the reason in
    // runner.failure().
    int Play(ScriptRunner& runner, std::int64_t maxFrames = 1000) {
        velmora::ScriptedBackend backend(headless, runner, engine);
        RunOptions options;
        // A limit on frames keeps a script that doesn't end from hanging the test.
        options.maxFrames = maxFrames;
        return RunLoop(engine, backend, options);
    }
};

}  // namespace

TEST(ScriptRunner, WaitsExpectsAndQuits) {
    ScriptedRun run;
    // The expectations take no frames of their own, and "frames 100" stands after quit to show
    // that nothing past it is played: it would push the count far beyond 34.
    ScriptRunner runner("frames 3\nexpect-scene Demo\nexpect-text Title Hello there\nwait 0.5\nquit\nframes 100\n",
                        "t");
    EXPECT_EQ(run.Play(runner), 0);
    EXPECT_FALSE(runner.failure());
    // 3 frames, 30 frames of waiting, and the frame in which quit was asked.
    EXPECT_EQ(run.engine.time().frameCount, 34);
}

// Each script breaks on a different command, and the failure must carry that command's line, blank
// lines counted. In the first one, a quit after the failed line would end the run with 0 if it
// were still reached.
TEST(ScriptRunner, AFailedExpectationEndsTheRunWithTheLine) {
    for (auto [script, reason] : {
             std::pair{"frames 1\nexpect-text Title Goodbye\nquit\n",
                       "t:2: expect-text Title: expected \"Goodbye\", got \"Hello there\""},
             std::pair{"expect-scene Castle\n", "t:1: expected scene 'Castle', but 'Demo' is loaded"},
             std::pair{"frames 1\n\nclick Missing\n", "t:3: click: no active object named 'Missing'"},
             std::pair{"screenshot a.png\n", "t:1: screenshot: no renderer to draw with"},
         }) {
        // A fresh run for each script, since its constructor clears the quit request left by the
        // one before.
        ScriptedRun run;
        ScriptRunner runner(script, "t");
        EXPECT_EQ(run.Play(runner), 1) << script;
        // The failure is an optional, so this has to stop the test before the line below
        // dereferences it.
        ASSERT_TRUE(runner.failure());
        EXPECT_EQ(*runner.failure(), reason);
    }
    // A failure quotes a long text only in part.
    ScriptedRun run;
    ScriptRunner runner("expect-text Title " + std::string(100'000, 'y') + "\n", "t");
    EXPECT_EQ(run.Play(runner), 1);
    ASSERT_TRUE(runner.failure());
    EXPECT_LT(runner.failure()->size(), 300u);
    // The expected text is cut with an ellipsis before its closing quote, while the short actual
    // text after it is still shown whole.
    EXPECT_NE(runner.failure()->find("\u2026\", got \"Hello there\""), std::string::npos) << *runner.failure();
}

// Pins down the frame on which each input arrives. At 60 frames a second a drag of 0.05 s lasts 3
// frames, so going from 0,0 to 30,60 moves 10,20 a frame: a press, three held frames, then the
// release at the end point.
TEST(ScriptRunner, GesturesFeedThePointerFrameByFrame) {
    ScriptedRun run;
    ScriptRunner runner(
        "drag 0 0 30 60 0.05\ntap 7 8\nkey escape\ntype Ж\nkey shift+tab\nkey Tab\nscroll -2\nscroll 3 40 50\n", "t");
    EXPECT_EQ(run.Play(runner), 0) << "a headless script quits when it runs out";
    // Shift belongs to one key command: the plain Tab that follows shift+tab is logged as "tab".
    // The first scroll names no position and so happens at 7,8, where the tap left the pointer,
    // while the second moves it to 40,50.
    EXPECT_EQ(run.log->events, (std::vector<std::string>{"down(0,0)", "held(10,20)", "held(20,40)", "held(30,60)",
                                                         "up(30,60)", "down(7,8)", "up(7,8)", "escape", "text Ж",
                                                         "shift+tab", "tab", "scroll -2(7,8)", "scroll 3(40,50)"}));
}

// The pad reaches the log as keys: button a arrives as Enter, b as Escape, and the stick pushed
// left or right as Left or Right. The script mixes "A", "b", "leftx" and "LeftX" to show that case
// doesn't matter.
TEST(ScriptRunner, PadCommandsGoThroughTheGamepad) {
    ScriptedRun run;
    ScriptRunner runner("pad A\npad-axis leftx -0.9\nframes 2\npad-axis LeftX 0\npad-axis leftx 0.9\npad b\n", "t");
    // The runner has no gamepad of its own. It has to be given the backend's before Play, or the
    // first pad command fails as in the second half of this test.
    runner.SetGamepad(&run.headless.gamepad());
    EXPECT_EQ(run.Play(runner), 0);
    // A press each, the stick held for three frames without repeats (no window), then the other way.
    EXPECT_EQ(run.log->events, (std::vector<std::string>{"enter", "left", "right", "escape"}));

    // The constructor of this second run clears the input and quit state that the first one left
    // behind.
    ScriptedRun without;
    ScriptRunner noPad("pad a\n", "t");
    EXPECT_EQ(without.Play(noPad), 1);
    EXPECT_EQ(noPad.failure().value_or(""), "t:1: pad: this run has no gamepad");
}

namespace {

// A card that appears after `appearAfter` frames and takes drags; thrown
// (released over 100 pixels aside) it stops taking the pointer and goes a few
// frames later, and the next one appears.
struct DragCard : Component, IBeginDragHandler, IDragHandler, IEndDragHandler {
    // Not owned: this is the dealer's list, which has to outlive the card, since the card is
    // destroyed after each throw.
    std::vector<std::string>* log = nullptr;
    Vec2 pressedAt{};
    // -1 while the card is in play. A throw sets it to 20, and OnUpdate counts it down to the
    // card's end.
    int goneIn = -1;
    void OnBeginDrag(PointerEventData& e) override { pressedAt = e.pressPosition; }
    void OnDrag(PointerEventData&) override {}
    void OnEndDrag(PointerEventData& e) override {
        float dx = e.position.x - pressedAt.x;
        // A release less than 100 pixels aside is no throw: the card stays, keeps taking drags and
        // logs nothing. Exactly 100 counts as a throw, and the sign of dx gives the direction.
        if (std::abs(dx) < 100) return;
        log->push_back(dx > 0 ? "right" : "left");
        // The card still exists for its last 20 frames but no longer takes the pointer. A swipe
        // that comes too early therefore has an object to find but nothing to drag.
        GetComponent<Image>()->SetRaycastTarget(false);
        goneIn = 20;
    }
    void OnUpdate() override {
        // The first test leaves a card in play alone, as -1 isn't counted down. From 20, the
        // twentieth update reaches 0 and destroys the card.
        if (goneIn > 0 && --goneIn == 0) Destroy(&Owner());
    }
};

struct CardDealer : Component {
    std::vector<std::string> log;
    int appearAfter = 30;
    // Tests false again once the card it points to is destroyed, which is what lets the dealer
    // start counting towards the next one.
    Ref<SceneObject> card;
    int frames = 0;
    void OnUpdate() override {
        // While a card exists the || stops before the increment, so the count starts when the card
        // is gone. With 30, the first 29 updates return and the thirtieth deals a card.
        if (card || ++frames < appearAfter) return;
        frames = 0;
        auto* canvas = Owner().engine().FindObject("Canvas");
        // The name matters: swipe looks for an object called "SwipeCard", as its failure messages
        // show.
        RectTransform& rect = CreateUIObject("SwipeCard", canvas);
        rect.SetSizeDelta({200, 300});
        // The image is what the pointer hits, and DragCard fetches it without a null check when
        // the card is thrown, so a card can't go without one.
        rect.Owner().AddComponent<Image>();
        rect.Owner().AddComponent<DragCard>().log = &log;
        card = Ref<SceneObject>(&rect.Owner());
    }
};

struct CardRun {
    Engine engine;
    velmora::HeadlessBackend headless;
    CardDealer* dealer = nullptr;
    CardRun() {
        Application::ResetQuit();
        Input::Reset();
        // Set before the scene loads, so that its canvas is laid out for a known size. The canvas
        // keeps one unit to a pixel, which keeps the card's size in pixels.
        Screen::SetSize(540, 960);
        engine.RegisterScene("Cards", [this] {
            auto& canvas = CreateObject("Canvas");
            canvas.AddComponent<Canvas>().SetScaleMode(CanvasScaleMode::ConstantPixelSize);
            // Without a raycaster the canvas gets no pointer events, and no card could be dragged.
            canvas.AddComponent<GraphicRaycaster>();
            dealer = &CreateObject("Dealer").AddComponent<CardDealer>();
        });
        engine.LoadSceneNow("Cards");
    }
    ~CardRun() {
        // The check is static, and the tests pass lambdas that capture their locals by reference.
        // Left in place, it would be called after those locals are gone.
        ScriptRunner::SetSwipeTargetCheck(nullptr);
        Application::ResetQuit();
        Input::Reset();
    }
    int Play(ScriptRunner& runner) {
        velmora::ScriptedBackend backend(headless, runner, engine);
        RunOptions options;
        // Ten seconds of waiting are about 600 frames, so swipe's own time limit ends a hopeless
        // run long before this cap does.
        options.maxFrames = 5000;
        return RunLoop(engine, backend, options);
    }
};

}  // namespace

// Each swipe has to wait out the 30 frames before a card appears and the 20 a thrown one lingers.
// If the next swipe began while the old card was still there, a throw would be missing from the
// log.
TEST(ScriptRunner, SwipeWaitsForACardAndForItToGo) {
    CardRun run;
    ScriptRunner runner("swipe right\nswipe left\nswipe left\n", "t");
    EXPECT_EQ(run.Play(runner), 0) << runner.failure().value_or("");
    EXPECT_EQ(run.dealer->log, (std::vector<std::string>{"right", "left", "left"}));
}

TEST(ScriptRunner, SwipeAsksTheLayerWhichCardCanBeDragged) {
    CardRun run;
    int asked = 0;
    // Not before the card has been seen on 30 checks (half a second).
    ScriptRunner::SetSwipeTargetCheck([&](const SceneObject&) { return ++asked > 30; });
    ScriptRunner runner("swipe left\n", "t");
    EXPECT_EQ(run.Play(runner), 0) << runner.failure().value_or("");
    EXPECT_EQ(run.dealer->log, std::vector<std::string>{"left"});
    EXPECT_GT(asked, 30);
}

TEST(ScriptRunner, SwipeGivesUpAfterTenSeconds) {
    struct Case {
        const char* what;
        // 100000 updates are more than the run's 5000 frames, so no card appears at all; 1 deals
        // one on the first update.
        int appearAfter;
        bool draggable;
        const char* reason;
    };
    const Case cases[] = {
        {"no card", 100000, true, "t:2: swipe: no active object named 'SwipeCard'"},
        {"a card that can't be dragged", 1, false, "t:2: swipe: no 'SwipeCard' could be dragged"},
    };
    for (const Case& c : cases) {
        CardRun run;
        // The dealer exists once CardRun's constructor has loaded the scene, and no update has run
        // yet, so the new delay holds from the first card on.
        run.dealer->appearAfter = c.appearAfter;
        ScriptRunner::SetSwipeTargetCheck([&](const SceneObject&) { return c.draggable; });
        ScriptRunner runner("frames 1\nswipe right\n", "t");
        EXPECT_EQ(run.Play(runner), 1) << c.what;
        EXPECT_EQ(runner.failure().value_or(""), c.reason) << c.what;
        double waited = run.engine.time().unscaledTime;
        // The time covers the whole run, including the one frame before the swipe. The half second
        // allowed above the limit leaves room for that frame and the ending.
        EXPECT_GE(waited, ScriptRunner::SwipeWaitSeconds) << c.what;
        EXPECT_LT(waited, ScriptRunner::SwipeWaitSeconds + 0.5) << c.what;
    }
}

TEST(ScriptRunner, AWaitingCommandRetriesUntilItPassesOrItsTimeIsUp) {
    // Passes once the clock reaches the number; waits at most 2 s of game time.
    ScriptRunner::RegisterWaitingCommand(
        "wait-until",
        {1, 1, "a time", nullptr,
         [](Engine& engine, const std::vector<std::string>& args) -> std::optional<std::string> {
             // nullopt means the command has passed. A string means not yet: the command is tried
             // again, and when its time is up the last such string becomes the failure's text.
             if (engine.time().unscaledTime >= std::stod(args[0])) return std::nullopt;
             return "not yet";
         }},
        [](const std::vector<std::string>&) { return 2.0; });
    // The command table is static, so the command must be removed however the test ends. A
    // destructor also runs when an assertion returns early.
    struct Done {
        ~Done() { ScriptRunner::UnregisterCommand("wait-until"); }
    } done;
    struct Case {
        const char* script;
        int exitCode;
        double endsAfter;  // seconds of game time, at least
        const char* failure;
    };
    const Case cases[] = {
        {"wait-until 1\nquit\n", 0, 1.0, ""},
        {"wait-until 5\nquit\n", 1, 2.0, "t:1: wait-until: not yet"},
    };
    for (const Case& c : cases) {
        ScriptedRun run;
        ScriptRunner runner(c.script, "t");
        EXPECT_EQ(run.Play(runner), c.exitCode) << c.script;
        EXPECT_EQ(runner.failure().value_or(""), c.failure) << c.script;
        // The clock is a sum of frame times, and the small tolerance lets it fall a rounding error
        // short. The upper bound of 0.1 s is about 6 frames.
        EXPECT_GE(run.engine.time().unscaledTime + 1e-6, c.endsAfter) << c.script;
        EXPECT_LT(run.engine.time().unscaledTime, c.endsAfter + 0.1) << c.script;
    }
}

TEST(ScriptRunner, HigherLayersAddCommands) {
    // The command's step reads this through a reference, so the blocks below can change the answer
    // between runs. It is declared before the guard and so outlives the registration.
    int answer = 41;
    ScriptRunner::RegisterCommand("expect-answer",
                                  {1, 1, "a number",
                                   [](const std::vector<std::string>& args) -> std::optional<std::string> {
                                       // This check runs while the script is parsed, so a bad
                                       // argument is refused before anything is played. It accepts
                                       // digits alone: "x" is refused, and so would "-1" be.
                                       if (args[0].find_first_not_of("0123456789") == std::string::npos)
                                           return std::nullopt;
                                       return "'" + args[0] + "' is not a number";
                                   },
                                   [&](Engine&, const std::vector<std::string>& args) -> std::optional<std::string> {
                                       if (answer < 0) throw std::logic_error("No answer is live");
                                       // The comparison is between texts, not numbers: with an
                                       // answer of 42, "042" would not match.
                                       if (std::to_string(answer) != args[0])
                                           return "expected " + args[0] + ", got " + std::to_string(answer);
                                       return std::nullopt;
                                   }});
    struct Done {
        ~Done() { ScriptRunner::UnregisterCommand("expect-answer"); }
    } done;

    // The argument counts and the description "a number" given at registration produce the first
    // two messages. The third is the check's own text, with file, line and command put before it.
    for (auto [script, message] : {std::pair{"expect-answer\n", "t:1: expect-answer needs a number"},
                                   std::pair{"expect-answer 1 2\n", "t:1: expect-answer: too many arguments"},
                                   std::pair{"expect-answer x\n", "t:1: expect-answer: 'x' is not a number"}}) {
        try {
            ScriptRunner runner(script, "t");
            ADD_FAILURE() << "accepted: " << script;
        } catch (const ScriptError& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
    {
        ScriptedRun run;
        ScriptRunner runner("frames 1\nexpect-answer 42\nquit\n", "t");
        EXPECT_EQ(run.Play(runner), 1);
        EXPECT_EQ(runner.failure().value_or(""), "t:2: expect-answer: expected 42, got 41");
    }
    {
        // The command stays registered from the block above, and its step sees the new value
        // through the reference.
        answer = 42;
        ScriptedRun run;
        ScriptRunner runner("expect-answer 42\nframes 2\n", "t");
        EXPECT_EQ(run.Play(runner), 0) << runner.failure().value_or("");
    }
    {
        // A command that throws (the game can't answer it yet) fails the script instead of the program.
        answer = -1;
        ScriptedRun run;
        ScriptRunner runner("expect-answer 42\nframes 2\n", "t");
        // The exception must not leave Play: the run returns 1, and the exception's text takes the
        // place of a returned reason.
        EXPECT_EQ(run.Play(runner), 1);
        EXPECT_EQ(runner.failure().value_or(""), "t:1: expect-answer: No answer is live");
    }
    // A built-in command's name can't be registered again.
    EXPECT_THROW(ScriptRunner::RegisterCommand("swipe", {}), std::invalid_argument);
    // The guard above unregisters the same name once more at the end of the test, so removing a
    // command that is already gone has to be harmless.
    ScriptRunner::UnregisterCommand("expect-answer");
    EXPECT_THROW(ScriptRunner("expect-answer 42\n", "t"), ScriptError) << "gone once unregistered";
}

// Lines the table reads as the commands' own parsers did: a count that fits no
// form of scroll, a move's time left out, an expected text left empty.
TEST(ScriptRunner, TheTableReadsEachCommandsForms) {
    // No number at all and one too many get the same message, which names both forms, where other
    // commands say "too many arguments".
    for (const char* script : {"scroll\n", "scroll 1 2 3 4\n"}) {
        try {
            ScriptRunner runner(script, "t");
            ADD_FAILURE() << "accepted: " << script;
        } catch (const ScriptError& error) {
            EXPECT_EQ(std::string(error.what()), "t:1: scroll needs DY, or DY X Y");
        }
    }
    ScriptRunner runner("move 1 2\nexpect-text Name\nexpect-text Name \"a b\"\nkey SHIFT+Tab\nscroll 1 2 3\n", "t");
    const auto& commands = runner.commands();
    ASSERT_EQ(commands.size(), 5u);
    // A move without a time is stored with 0 as its third number, so the list has the same length
    // in either form.
    EXPECT_EQ(commands[0].numbers, (std::vector<float>{1, 2, 0}));
    // The missing text becomes an empty second argument, so code that reads args[1] needs no case
    // of its own for it.
    EXPECT_EQ(commands[1].args, (std::vector<std::string>{"Name", ""}));
    EXPECT_EQ(commands[2].args, (std::vector<std::string>{"Name", "a b"}));
    EXPECT_EQ(commands[3].args, std::vector<std::string>{"shift+tab"});
    EXPECT_EQ(commands[4].numbers, (std::vector<float>{1, 2, 3}));
}

// The list README.md shows is the parser's table: a registered command comes
// with its words and help, after the built-in ones, and goes with it.
TEST(ScriptRunner, TheCommandListIsTheTable) {
    ScriptRunner::RegisterWaitingCommand(
        "wait-answer", {1, 2, "a number and a time", nullptr, [](Engine&, const auto&) { return std::nullopt; }},
        [](const std::vector<std::string>&) { return 1.0; }, {"N [SECONDS]", "waits for the answer N."});
    struct Done {
        ~Done() { ScriptRunner::UnregisterCommand("wait-answer"); }
    } done;
    const std::string list = ScriptRunner::CommandList();
    EXPECT_NE(list.find("- `wait S`, `frames N` — let game time or frames pass.\n"), std::string::npos) << list;
    EXPECT_NE(list.find("- `scroll DY [X Y]` — "), std::string::npos) << list;
    EXPECT_NE(list.find("`press X Y`, `move X Y [S]`, `release` — the pointer"), std::string::npos) << list;
    const auto added = list.find("- `wait-answer N [SECONDS]` — waits for the answer N.\n");
    // Must come before the order check below: a missing entry gives npos, the largest value, which
    // would pass as standing after `list`.
    EXPECT_NE(added, std::string::npos) << list;
    EXPECT_GT(added, list.find("- `list` — "));
    // Each entry in the table needs a step, or a script could parse a command that nothing can
    // carry out.
    for (const auto& command : ScriptRunner::Commands()) EXPECT_TRUE(command.step) << command.name;

    ScriptRunner::UnregisterCommand("wait-answer");
    EXPECT_EQ(ScriptRunner::CommandList().find("wait-answer"), std::string::npos);
    // Unregistering applies to added commands. For a built-in name it changes nothing, so the
    // script on the next line still parses.
    ScriptRunner::UnregisterCommand("wait");
    EXPECT_NO_THROW(ScriptRunner("wait 1\n", "t")) << "a built-in command stays";
}

namespace {

// Two debug buttons, one named; counts the named one's clicks.
struct NamedGuiButtons : Component, GuiBehaviour {
    int clicks = 0;
    void OnGUI() override {
        GUI::Button({0, 0, 50, 50}, "unnamed");
        // The name goes to the next control drawn, so this has to stand right before its button.
        // The button above is drawn earlier and stays unnamed.
        GUI::SetNextControlName("debug/go");
        // Button returns true on the frame in which it is clicked, so each click adds one.
        if (GUI::Button({100, 200, 80, 40}, "go")) ++clicks;
    }
};

}  // namespace

TEST(ScriptRunner, ClickFindsANamedDebugButton) {
    ScriptedRun run;
    // The hook makes the debug GUI part of the engine's frames, and the handle is kept so that it
    // can be removed after the run.
    auto hook = GUI::Install(run.engine);
    NamedGuiButtons* buttons = nullptr;
    run.engine.RegisterScene("Gui", [&] { buttons = &CreateObject("Buttons").AddComponent<NamedGuiButtons>(); });
    run.engine.LoadSceneNow("Gui");
    ScriptRunner runner("frames 1\nclick debug/go\nclick debug/go\nframes 1\nclick unnamed\n", "t");
    EXPECT_EQ(run.Play(runner), 1);
    run.engine.RemoveFrameHook(hook);
    EXPECT_EQ(buttons->clicks, 2);
    EXPECT_EQ(runner.failure().value_or(""), "t:5: click: no active object named 'unnamed'")
        << "a button's caption is no name";
    ASSERT_TRUE(GUI::ControlRect("debug/go"));
    EXPECT_EQ(*GUI::ControlRect("debug/go"), (Rect{100, 200, 80, 40}));
    // Asked after the run, with the hook already removed: the names come from what was last drawn,
    // and the unnamed button isn't among them.
    EXPECT_EQ(ScriptRunner::ClickableNames(run.engine), std::vector<std::string>{"debug/go"});

    // Under a window the button is out of reach: list leaves it out and a click lands on the window.
    auto& window = CreateObject("Window");
    auto& canvas = window.AddComponent<Canvas>();
    canvas.SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    // One above the debug GUI's own order, so the window lies over its buttons.
    canvas.SetSortingOrder(GUI::SortingOrder + 1);
    window.AddComponent<GraphicRaycaster>();
    auto& blocker = CreateUIObject("Blocker", &window);
    // Anchors at opposite corners with no extra size stretch the blocker over the whole canvas, so
    // the button is covered wherever it lies.
    blocker.SetAnchors({0, 0}, {1, 1});
    blocker.SetSizeDelta({0, 0});
    blocker.Owner().AddComponent<Image>();
    hook = GUI::Install(run.engine);
    // The first run has ended and may have left its quit request set, which would stop this second
    // run on the same engine.
    Application::ResetQuit();
    ScriptRunner covered("frames 1\nclick debug/go\n", "t");
    // A covered button isn't a failure for click: the name is found and the press is sent to its
    // place, but the window takes it. The script returns 0 and the count stays at 2.
    EXPECT_EQ(run.Play(covered), 0) << covered.failure().value_or("");
    run.engine.RemoveFrameHook(hook);
    EXPECT_EQ(buttons->clicks, 2);
    EXPECT_TRUE(ScriptRunner::ClickableNames(run.engine).empty());
}

namespace {

// A list of two buttons that Tab opens; the layout places them only on its next pass.
struct OpensOnTab : Component {
    Ref<SceneObject> list;
    // This sits on an object of its own, because the list is inactive until Tab and couldn't open
    // itself.
    void OnUpdate() override {
        if (Input::GetKeyDown(Key::Tab)) list->SetActive(true);
    }
};

}  // namespace

TEST(ScriptRunner, ClickFindsAnObjectWhereItsFreshLayoutPutsIt) {
    ScriptedRun run;
    Screen::SetSize(540, 960);
    std::vector<std::string> clicked;
    run.engine.RegisterScene("List", [&] {
        auto& canvas = CreateObject("Canvas");
        canvas.AddComponent<Canvas>().SetScaleMode(CanvasScaleMode::ConstantPixelSize);
        canvas.AddComponent<GraphicRaycaster>();
        RectTransform& list = CreateUIObject("List", &canvas);
        // The rows and the gap take 100 + 150 + 100 = 350 of the 400. Stacked from the top, the
        // gap runs from 100 to 250, so a click at the list's middle, 200, would hit neither
        // button.
        list.SetSizeDelta({200, 400});
        // Placed, the rows leave the list's middle (where they start) empty.
        list.Owner().AddComponent<VerticalLayoutGroup>().SetSpacing(150);
        for (const char* name : {"First", "Second"}) {
            RectTransform& row = CreateUIObject(name, &list.Owner());
            row.SetSizeDelta({200, 100});
            row.Owner().AddComponent<Image>();
            // The name is captured by value because the loop variable is gone by the time the
            // button is clicked.
            row.Owner().AddComponent<Button>().onClick.Add([&clicked, name] { clicked.push_back(name); });
        }
        // Hidden before the first frame, so the rows haven't been placed when Tab opens the list.
        // The click that follows at once has to wait for their layout or bring it about.
        list.Owner().SetActive(false);
        CreateObject("Opener").AddComponent<OpensOnTab>().list = Ref<SceneObject>(&list.Owner());
    });
    run.engine.LoadSceneNow("List");
    ScriptRunner runner("frames 1\nkey tab\nclick Second\nframes 1\n", "t");
    EXPECT_EQ(run.Play(runner), 0) << runner.failure().value_or("");
    EXPECT_EQ(clicked, std::vector<std::string>{"Second"});
}

namespace {

// A world object's tap handler.
struct WorldTaps : Component, PointerHandler2D {};

}  // namespace

// list prints what click can reach: active, interactable, on top at its middle;
// a name once, when its first object is the one; then the named debug buttons.
TEST(ScriptRunner, ListPrintsTheNamesClickReaches) {
    ScriptedRun run;
    Screen::SetSize(540, 960);
    auto hook = GUI::Install(run.engine);
    run.engine.RegisterScene("Buttons", [&] {
        CreateObject("Buttons").AddComponent<NamedGuiButtons>();
        auto& camera = CreateObject("Camera");
        camera.AddComponent<Camera>().orthographicSize = 480;  // a unit a pixel, the origin in the middle
        auto& canvas = CreateObject("Canvas");
        canvas.AddComponent<Canvas>().SetScaleMode(CanvasScaleMode::ConstantPixelSize);
        canvas.AddComponent<GraphicRaycaster>();
        auto button = [&](const char* name, Vec2 at) -> SceneObject& {
            RectTransform& rect = CreateUIObject(name, &canvas);
            rect.SetSizeDelta({100, 50});
            rect.SetAnchoredPosition(at);
            rect.Owner().AddComponent<Image>();
            rect.Owner().AddComponent<Button>();
            return rect.Owner();
        };
        button("Play", {0, 300});
        // Visible and on top, but not interactable, so it is left out.
        button("Locked", {0, 200}).GetComponent<Button>()->SetInteractable(false);
        button("Hidden", {0, 100}).SetActive(false);
        CreateUIObject("Title", &canvas).Owner().AddComponent<Text>().SetText("not a button");
        // Created before the button of the same name. A click on "Twice" would go to this text, so
        // the button behind the name can't be reached and isn't listed.
        CreateUIObject("Twice", &canvas).Owner().AddComponent<Text>().SetText("click finds this one first");
        button("Twice", {0, -100});
        button("Covered", {0, -200});
        // Created after "Covered" and so drawn over it. At 200 by 80 it hides the 100 by 50 button
        // entirely, and its image takes the pointer though it is no button itself.
        RectTransform& cover = CreateUIObject("Cover", &canvas);
        cover.SetSizeDelta({200, 80});
        cover.SetAnchoredPosition({0, -200});
        cover.Owner().AddComponent<Image>();
        // World objects: one in the open, one under the cover.
        for (auto [name, y] : {std::pair{"Tower", 400.0f}, std::pair{"Cellar", -200.0f}}) {
            auto& world = CreateObject(name);
            world.AddComponent<BoxCollider2D>(Vec2{60, 60});
            // The collider gives the pointer something to hit, and the handler is what makes a
            // world object a target for clicks.
            world.AddComponent<WorldTaps>();
            world.transform().SetLocalPosition({0, y, 0});
        }
    });
    run.engine.LoadSceneNow("Buttons");
    std::ostringstream out;
    ScriptRunner runner("frames 1\nlist\n", "t");
    // Sends what list prints to a stream the test can read.
    runner.SetOutput(out);
    EXPECT_EQ(run.Play(runner), 0) << runner.failure().value_or("");
    run.engine.RemoveFrameHook(hook);
    // The canvas button comes first, then the world object, then the debug button. An exact
    // comparison also proves that none of the others slipped in.
    EXPECT_EQ(out.str(), "Play\nTower\ndebug/go\n");
}
