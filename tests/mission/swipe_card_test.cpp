// The swipe card on its stage, played through the engine's pointer and keys
// in simulated time (1/60 s frames).

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/EventManager.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/RigidBody2D.h"
#include "engine/SpringJoint2D.h"
#include "engine/Text.h"
#include "engine/TextShaper.h"
#include "mission/SwipeCard.h"
#include "mission/SwipeCardStage.h"
#include "mission/SwipeCardTemplate.h"
#include "platform/Fonts.h"
#include "platform/Presentation.h"
#include "platform/Renderer.h"
#include "support/Fonts.h"
#include "support/TestNames.h"

using namespace engine;
using namespace velmora;

namespace {

// Everything the card raises, with the "changes" of highlights.
struct BusLog {
    // One entry per event heard, in the order raised. The string stays empty when the payload is
    // null or carries no "changes" entry.
    std::vector<std::pair<Events, std::string>> raised;

    // Does nothing when called. Its address, paired with this object, forms the identity under
    // which the listeners are registered.
    void Mark(const EventPayload*) {}
    void Listen() {
        for (Events e : {Events::OnLeftChoice, Events::OnRightChoice, Events::OnHideHighlight, Events::OnHighlightMoney,
                         Events::OnHighlightFear, Events::OnHighlightMagic, Events::OnHighlightMight}) {
            // The event is captured by value because the payload does not say which event it came
            // with. The log is captured as a plain pointer, so it has to stay in place while
            // events are raised.
            EventManager::StartListening(
                e, PayloadListener(ListenerIdentity::Of(this, &BusLog::Mark), [this, e](const EventPayload* payload) {
                    std::string changes;
                    if (payload && payload->count("changes")) {
                        changes = payload->at("changes");
                    }
                    raised.emplace_back(e, changes);
                }));
        }
    }
    int Count(Events e) const {
        // The comparison yields 0 or 1 and is added to the sum, so repeated events count each
        // time.
        int n = 0;
        for (const auto& r : raised) n += r.first == e;
        return n;
    }
    // The highlights raised, in order, as "event:changes".
    std::vector<std::string> Highlights() const {
        std::vector<std::string> out;
        for (const auto& [e, changes] : raised) {
            // An event without "changes" is left out, which keeps hide events and bare choices
            // from disturbing the expected lists.
            if (!changes.empty()) out.push_back(std::string(EventName(e)) + ":" + changes);
        }
        return out;
    }
};

// The card on a 720 × 1280 screen: the camera shows 1440 × 2560 world units,
// two per pixel, so world points are exact in screen pixels. The card rests at
// world (0, -150): screen (360, 715).
struct SwipeCardTest : ::testing::Test {
    Engine engine;
    SwipeCardStage stage;
    // A plain pointer to the card under test. Once a throw has destroyed the card it must not be
    // used until it is assigned again; cardObject is the one that can be asked whether the card
    // still exists.
    SwipeCard* card = nullptr;
    Ref<SceneObject> cardObject;
    Card record;
    BusLog bus;
    // Shared by the cards NewCard makes, so the totals run on when a test replaces its card.
    int begins = 0, ends = 0;

    static constexpr float RestY = -150;

    void SetUp() override {
        Assets::SetRoot(VELMORA_SOURCE_DIR "/assets");
        Screen::SetSize(720, 1280);
        Input::Reset();
        InstallWorldProjection();
        CreateObject("EventManager").AddComponent<EventManager>();

        record.name = "k1m0p_04";
        record.character = Characters::general;
        record.characterName = "Генерал Костолом";
        record.leftChoicesDescription = "Платите";
        record.rightChoicesDescription = "Платите страхом";
        // The values cover the size classes: money 2 is bitMore, might -3 is Less, fear 0 is
        // bitLess and, on the right side, magic 3 is More.
        record.leftChoices.Set(Modifiers::money, {Modifiers::money, "2"});
        record.leftChoices.Set(Modifiers::mission, {Modifiers::mission, "5"});
        record.leftChoices.Set(Modifiers::might, {Modifiers::might, "-3"});
        record.leftChoices.Set(Modifiers::fear, {Modifiers::fear, "0"});
        record.rightChoices.Set(Modifiers::magic, {Modifiers::magic, "3"});
        record.rightChoices.Set(Modifiers::redirect, {Modifiers::redirect, "k1m0p_t01"});

        stage = BuildSwipeCardStage();
        card = &NewCard(record);
        // The card lives through three frames before the log starts to listen, so whatever its
        // start-up raises stays out of the counts.
        Frames(3);
        bus.Listen();
    }
    void TearDown() override {
        // Input and the canvas projection are static state that would outlast this fixture, so
        // both are put back for the next test.
        Input::Reset();
        Canvas::SetWorldProjection(nullptr, nullptr);
    }

    // Makes a card, fills it, ties its joints to the stage and counts its drags. It redirects
    // cardObject but leaves `card` alone: a caller that ignores the result then has X(), Body()
    // and SpringsOn() reading the new card, while LeftAlpha() and RightAlpha() still read the old
    // one.
    SwipeCard& NewCard(Card& data) {
        SwipeCard& c = InstantiateSwipeCard(stage.mainCanvas->Owner());
        c.SetCardData(&data);
        ConnectSwipeCardSprings(c, stage);
        c.onBeginDrag = [this] { ++begins; };
        c.onEndDrag = [this] { ++ends; };
        cardObject = Ref<SceneObject>(&c.Owner());
        return c;
    }

    void Frame(const std::function<void()>& feed = {}) {
        // The order matters: the input begins its frame, then the event is fed, then the engine
        // runs, so the event belongs to the very frame that is simulated.
        Input::BeginFrame();
        if (feed) feed();
        engine.Frame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Rounds to whole frames instead of truncating, so a float product just under a whole number
    // loses no frame: 0.25 s is 15 frames, 0.1 s is 6 and 0.4 s is 24.
    void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 60))); }

    // World to screen: halve the units and flip y, since screen y grows downwards. World (100,
    // -150) becomes (360 + 50, 640 + 75) = (410, 715). Sharing a name with the engine's Screen
    // does no harm in SetUp, because the lookup of a name before :: ignores functions.
    static Vec2 Screen(float worldX, float worldY = RestY) { return {360 + worldX / 2, 640 - worldY / 2}; }
    void Press(Vec2 p) {
        Frame([p] { Input::FeedPointerDown(p); });
    }
    // Moves the held pointer to p in `steps` frames.
    void MoveTo(Vec2 from, Vec2 to, int steps) {
        // Counts from 1, so the first frame already moves the pointer and the last one, with a
        // factor of 1, lands on the target. The pointer must have been pressed before, and it
        // stays down afterwards.
        for (int i = 1; i <= steps; ++i) {
            Vec2 at = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
            Frame([at] { Input::FeedPointerMove(at); });
        }
    }
    void Release(Vec2 p) {
        Frame([p] { Input::FeedPointerUp(p); });
    }
    // Grabs the card at its centre and holds it at world x.
    void HoldAt(float x, int steps = 6) {
        // Leaves the pointer down: the caller decides whether and where to release it.
        Press(Screen(0));
        MoveTo(Screen(0), Screen(x), steps);
    }
    // Feeds a key-down for one frame and no key-up. Tests count two calls in a row as two separate
    // presses.
    void Key(Key key) {
        Frame([key] { Input::FeedKeyDown(key); });
    }

    // Position, body and springs are read through cardObject, so these helpers need a card that
    // has not been destroyed yet.
    float X() const { return cardObject->WorldPosition().x; }
    float Y() const { return cardObject->WorldPosition().y; }
    float LeftAlpha() const { return card->choiceLeftText->color().a; }
    float RightAlpha() const { return card->choiceRightText->color().a; }
    RigidBody2D& Body() const { return *cardObject->GetComponent<RigidBody2D>(); }
    // Keeps the order of the components on the card. The tests rely on that order: joints 0 to 3
    // hold the card, 4 pulls it right and 5 pulls it left.
    std::vector<bool> SpringsOn() const {
        std::vector<bool> on;
        for (auto* s : cardObject->GetComponents<SpringJoint2D>()) on.push_back(s->Enabled());
        return on;
    }
};

// The spring state of a card that is neither dragged, leaning nor thrown: the four holding joints
// on, the two throwing joints off.
const std::vector<bool> kHolding{true, true, true, true, false, false};

}  // namespace

TEST_F(SwipeCardTest, TemplateRestsAtTheCentreWithItsFaceFilled) {
    EXPECT_EQ(cardObject->Name(), "SwipeCard");
    EXPECT_EQ(cardObject->Parent(), &stage.mainCanvas->Owner());
    EXPECT_EQ(SpringsOn(), kHolding);
    EXPECT_EQ(Body().bodyType(), RigidbodyType2D::Dynamic);
    auto joints = cardObject->GetComponents<SpringJoint2D>();
    auto anchors = stage.Anchors();
    // An assertion that stops the test, since the loop below indexes six joints. Matching each
    // joint to its anchor by index is what gives the spring numbers in the release cases their
    // meaning.
    ASSERT_EQ(joints.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(&joints[i]->connectedBody()->Owner(), anchors[i]) << "joint " << i;
    // The screen shows x from -720 to 720, so both throwing anchors lie well outside the picture
    // and a thrown card is pulled out of sight.
    EXPECT_GT(stage.leftSwipeSpring->WorldPosition().x, 1000) << "the left answer flies off to the right";
    EXPECT_LT(stage.rightSwipeSpring->WorldPosition().x, -1000);

    // With the springs on and the body dynamic, a full second must not shift the card at all,
    // hence the exact comparison of its position.
    Seconds(1);
    EXPECT_FLOAT_EQ(X(), 0);
    EXPECT_FLOAT_EQ(Y(), RestY);
    EXPECT_EQ(card->choiceLeftText->text(), "Платите");
    EXPECT_EQ(card->choiceRightText->text(), "Платите страхом");
    EXPECT_EQ(card->characterName->text(), "Генерал Костолом");
    // The plate is the Image found from the name's text upwards. It is switched on or off as a
    // component, while the object itself stays.
    EXPECT_TRUE(card->characterName->Owner().GetComponentInParent<Image>()->Enabled());
    auto portrait = card->characterAvatar->GetComponent<Image>()->sprite();
    ASSERT_TRUE(portrait);
    EXPECT_EQ(portrait->name, "Content/Characters/general");
    EXPECT_EQ(LeftAlpha(), 0);
    EXPECT_EQ(RightAlpha(), 0);
    EXPECT_EQ(bus.Count(Events::OnHideHighlight), 0) << "a card at rest raises nothing";
}

TEST_F(SwipeCardTest, EmptyCharacterNameShowsNoNamePlate) {
    Card nameless;
    nameless.character = Characters::ending;
    // The result goes into a local, so `card` still points to the fixture's first card and the
    // last check can show that its plate is untouched.
    SwipeCard& other = NewCard(nameless);
    Frame();
    EXPECT_FALSE(other.characterName->Owner().GetComponentInParent<Image>()->Enabled());
    EXPECT_TRUE(card->characterName->Owner().GetComponentInParent<Image>()->Enabled());
}

TEST_F(SwipeCardTest, GrabbedOffCentreTheCardKeepsItsOffset) {
    // In world units this is 120 right and 180 up. A card that snapped its centre to the finger
    // would jump by that much.
    Vec2 grab = Screen(0) + Vec2{60, -90};  // right of and above the centre
    Press(grab);
    MoveTo(grab, grab + Vec2{20, 0}, 2);
    // The pointer moved 20 pixels, which is 40 world units, wherever on the card it was pressed.
    EXPECT_FLOAT_EQ(X(), 40) << "no jump under the finger";
    EXPECT_FLOAT_EQ(Y(), RestY);
    EXPECT_EQ(Body().bodyType(), RigidbodyType2D::Static);
    // While dragged, the pointer alone places the card: the body is static and all six springs are
    // off, so nothing pulls against the finger.
    EXPECT_EQ(SpringsOn(), std::vector<bool>(6, false));
    MoveTo(grab + Vec2{20, 0}, grab + Vec2{-30, 25}, 5);
    // Measured from the first grab point: -30 pixels are -60 units, and 25 pixels down the screen
    // lower the world y by 50.
    EXPECT_FLOAT_EQ(X(), -60);
    EXPECT_FLOAT_EQ(Y(), RestY - 50);
    // Two separate moves under one press are one drag, and it has not ended because the pointer is
    // still down.
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 0);
}

// Captions by the card's x while it is held: the left answer shows as the
// card moves right, and the alpha is not capped.
TEST_F(SwipeCardTest, CaptionsFadeInPastFiftyUnits) {
    // The expected alpha is (|x| - 50) / 50 on the side the card leans to and 0 on the other: x =
    // 75 gives 0.5, x = -120 gives 1.4 and x = 300 gives 5. At exactly 50 it is 0, and that
    // position still counts as the middle, where highlights are hidden.
    struct Case {
        float x, left, right;
        bool hides;
    };
    const Case cases[] = {
        {75, 0.5f, 0, false}, {-120, 0, 1.4f, false}, {30, 0, 0, true}, {300, 5, 0, false}, {-50, 0, 0, true}};
    Press(Screen(0));
    Vec2 at = Screen(0);
    for (const Case& c : cases) {
        MoveTo(at, Screen(c.x), 3);
        at = Screen(c.x);
        // Taken after the move, so the hide event has to come from the extra frame that follows.
        // The middle keeps raising it while the card is held there.
        int hidesBefore = bus.Count(Events::OnHideHighlight);
        Frame();
        EXPECT_FLOAT_EQ(X(), c.x);
        EXPECT_NEAR(LeftAlpha(), c.left, 1e-5) << "x " << c.x;
        EXPECT_NEAR(RightAlpha(), c.right, 1e-5) << "x " << c.x;
        // One degree for every 50 units: x = 75 gives -1.5 and x = 300 gives -6.
        EXPECT_NEAR(cardObject->transform().localRotation(), c.x / -50, 1e-5) << "tilts clockwise to the right";
        if (c.hides) {
            EXPECT_GT(bus.Count(Events::OnHideHighlight), hidesBefore) << "x " << c.x;
            EXPECT_FALSE(card->isActiveHelper);
        }
    }
}

TEST_F(SwipeCardTest, HighlightsStartOnTheSecondChangedFrameBeyondFifty) {
    Press(Screen(0));
    // 20 units a frame: 20, 40, 60, then 80.
    MoveTo(Screen(0), Screen(60), 3);
    EXPECT_TRUE(bus.Highlights().empty()) << "the first changed frame past 50 only arms the helper";
    EXPECT_TRUE(card->isActiveHelper);
    // The step from 60 to 80 is the second changed frame beyond 50, and it raises each readable
    // effect once.
    MoveTo(Screen(60), Screen(80), 1);
    // Money, then might, then fear, as the left side lists them; score and redirects raise nothing.
    std::vector<std::string> once{"OnHighlightMoney:bitMore", "OnHighlightMight:Less", "OnHighlightFear:bitLess"};
    EXPECT_EQ(bus.Highlights(), once);

    // Held still, the card is done changing after the frame that turned it.
    Frames(5);
    // The snapshot is taken after five still frames, because the highlights may be raised once
    // more before the card counts as settled. Five further frames must then add nothing.
    std::vector<std::string> settled = bus.Highlights();
    Frames(5);
    EXPECT_EQ(bus.Highlights(), settled);

    // Back through the middle and over to the other side: the right answer's
    // effects, again from the second frame there.
    MoveTo(Screen(80), Screen(0), 1);
    // Passing through the middle disarms the helper, so the next side has to arm it anew. Clearing
    // the log then leaves just the events of the right answer.
    EXPECT_FALSE(card->isActiveHelper);
    bus.raised.clear();
    // A single jump from 0 to -70 is one changed frame however far it goes, so it arms the helper
    // and raises nothing yet.
    MoveTo(Screen(0), Screen(-70), 1);
    EXPECT_TRUE(bus.Highlights().empty());
    MoveTo(Screen(-70), Screen(-90), 1);
    EXPECT_EQ(bus.Highlights(), std::vector<std::string>{"OnHighlightMagic:More"});
}

TEST(SwipeCardChanges, SizeClassesOfAParameterChange) {
    // The pairs sit on both sides of each boundary: 3 and up is More, 1 and 2 are bitMore, 0 down
    // to -2 is bitLess, and -3 and below is Less. A change of zero therefore counts as a small
    // loss.
    const std::pair<int, ChoiceChanges> cases[] = {{9, ChoiceChanges::More},    {3, ChoiceChanges::More},
                                                   {2, ChoiceChanges::bitMore}, {1, ChoiceChanges::bitMore},
                                                   {0, ChoiceChanges::bitLess}, {-2, ChoiceChanges::bitLess},
                                                   {-3, ChoiceChanges::Less},   {-40, ChoiceChanges::Less}};
    for (auto [value, change] : cases) EXPECT_EQ(SwipeCard::ChangeOf(value), change) << value;
}

TEST_F(SwipeCardTest, HighlightParametersSkipsWhatItCannotRead) {
    // A leading plus sign and surrounding spaces are accepted, as "+1" and " -4 " show. Text that
    // is no number and a modifier without a highlight are passed over, and the entries after them
    // are still handled.
    std::vector<Choice> choices{{Modifiers::might, "+1"},
                                {Modifiers::money, "lots"},
                                {Modifiers::magic, " -4 "},
                                {Modifiers::addBooster, "Oracle"}};
    SwipeCard::HighlightParameters(choices);
    EXPECT_EQ(bus.Highlights(), (std::vector<std::string>{"OnHighlightMight:bitMore", "OnHighlightMagic:Less"}));
}

// Released past ±150 the card is thrown; at 150 exactly it comes back.
struct ReleaseCase {
    const char* name;
    // World x at which the card is released.
    float x;
    int throwSpring;  // −1: springs back
    Events choice;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name where it
// would otherwise dump the bytes of the struct.
void PrintTo(const ReleaseCase& c, std::ostream* out) {
    *out << c.name;
}

// Each case gets a fresh fixture, and with it a new card, an empty log and zeroed counters.
class SwipeCardRelease : public SwipeCardTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(SwipeCardRelease, AtTheThresholdItReturnsPastItItIsThrown) {
    const ReleaseCase& c = GetParam();
    HoldAt(c.x);
    // The outcome hangs on half a unit, so the test stops here if the card is not exactly where
    // the case wants it. A world x of 150.5 is 435.25 on screen, which a float holds exactly.
    ASSERT_FLOAT_EQ(X(), c.x);
    Release(Screen(c.x));
    EXPECT_EQ(Body().bodyType(), RigidbodyType2D::Dynamic);
    EXPECT_EQ(ends, 1);
    EXPECT_GE(bus.Count(Events::OnHideHighlight), 1);
    if (c.throwSpring < 0) {
        EXPECT_EQ(SpringsOn(), kHolding);
        // The card can be grabbed again at once, before the springs have brought it back.
        EXPECT_TRUE(card->raycaster->Enabled());
        // Three seconds are given for the swing to die down to within one unit. That is far inside
        // 50, so both captions are fully gone.
        Seconds(3);
        EXPECT_NEAR(X(), 0, 1);
        EXPECT_NEAR(Y(), RestY, 1);
        EXPECT_EQ(LeftAlpha(), 0);
        EXPECT_EQ(RightAlpha(), 0);
        EXPECT_EQ(bus.Count(Events::OnLeftChoice) + bus.Count(Events::OnRightChoice), 0);
        return;
    }
    // Exactly one spring is left on. A holding spring still enabled would drag the card back
    // against the throw.
    std::vector<bool> on(6, false);
    on[c.throwSpring] = true;
    EXPECT_EQ(SpringsOn(), on);
    EXPECT_FALSE(card->raycaster->Enabled()) << "no more input once thrown";
    // Folds both directions into one check: side * X() is the distance flung outwards, whichever
    // side that is.
    float side = c.x > 0 ? 1.0f : -1.0f;
    Seconds(0.25f);
    EXPECT_GT(side * X(), 300) << "flung outwards";
    EXPECT_EQ(bus.Count(c.choice), 0) << "not before 0.3 s";
    // The 15 frames above stop short of 0.3 s, and these 6 bring the total to 21 frames, or 0.35
    // s.
    Seconds(0.1f);
    EXPECT_EQ(bus.Count(c.choice), 1);
    // Adding both choices shows that the opposite answer was not raised either.
    EXPECT_EQ(bus.Count(Events::OnLeftChoice) + bus.Count(Events::OnRightChoice), 1);
    EXPECT_FALSE(cardObject) << "destroyed with its answer";
}

// Right throws use joint 4 and give the left answer, left throws use joint 5 and give the right
// one. In the two returning cases the choice is not read, because the test ends before it gets
// there.
INSTANTIATE_TEST_SUITE_P(Sides, SwipeCardRelease,
                         ::testing::Values(ReleaseCase{"Right150Returns", 150, -1, Events::OnLeftChoice},
                                           ReleaseCase{"Left150Returns", -150, -1, Events::OnRightChoice},
                                           ReleaseCase{"Right150_5Thrown", 150.5f, 4, Events::OnLeftChoice},
                                           ReleaseCase{"Left150_5Thrown", -150.5f, 5, Events::OnRightChoice}),
                         testing_support::CaseName{});

TEST_F(SwipeCardTest, AThrownCardTakesNoMoreInput) {
    HoldAt(200);
    Release(Screen(200));
    // Remembered in the release frame, so any later movement outwards can be told from movement
    // towards the pointer.
    float x = X();
    // Grab it again where it is and pull it back.
    Vec2 at = Screen(x);
    // The new grab, the pull and the release take five frames and the key one more: 0.1 s in all,
    // so the card is still alive for these checks.
    Press(at);
    MoveTo(at, Screen(0), 3);
    EXPECT_EQ(begins, 1);
    EXPECT_GT(X(), x) << "still flying off, not following the pointer";
    Release(Screen(0));
    EXPECT_EQ(ends, 1);
    Key(Key::Left);
    EXPECT_EQ(begins, 1) << "keys do nothing to a thrown card";
    Seconds(0.4f);
    EXPECT_EQ(bus.Count(Events::OnLeftChoice), 1);
    EXPECT_EQ(bus.Count(Events::OnRightChoice), 0);
}

TEST_F(SwipeCardTest, KeysLeanThrowAndBringTheCardBack) {
    // Left leans the card left like a drag: captions and highlights show.
    Key(Key::Left);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(card->state(), SwipeCard::State::Leaning);
    EXPECT_EQ(Body().bodyType(), RigidbodyType2D::Static);
    // Ten frames let the lean reach its full distance, which the exact comparison below needs.
    Frames(10);
    EXPECT_FLOAT_EQ(X(), -SwipeCard::KeyLeanDistance);
    EXPECT_FLOAT_EQ(Y(), RestY);
    // By the caption rule (|x| - 50) / 50, an alpha of 1.2 belongs to a lean of 110 units.
    EXPECT_NEAR(RightAlpha(), 1.2f, 1e-5);
    EXPECT_EQ(LeftAlpha(), 0);
    EXPECT_GE(bus.Count(Events::OnHighlightMagic), 1);

    // The other key: back to the middle on the springs.
    Key(Key::Right);
    // Cancelling a lean ends it just as releasing a drag does, so each begin is matched by an end
    // whether the card returns or is thrown.
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(card->state(), SwipeCard::State::Shown);
    EXPECT_EQ(SpringsOn(), kHolding);
    EXPECT_EQ(Body().bodyType(), RigidbodyType2D::Dynamic);
    Seconds(3);
    EXPECT_NEAR(X(), 0, 1);
    EXPECT_EQ(RightAlpha(), 0);

    // D leans right, Enter throws it right: the left answer.
    Key(Key::D);
    Frames(10);
    EXPECT_FLOAT_EQ(X(), SwipeCard::KeyLeanDistance);
    EXPECT_GE(bus.Count(Events::OnHighlightMoney), 1);
    // The lean stays short of the 150 units a released drag needs, so a throw by key does not
    // depend on how far the card has moved.
    Key(Key::Enter);
    EXPECT_EQ(card->state(), SwipeCard::State::Thrown);
    EXPECT_FALSE(card->raycaster->Enabled());
    Seconds(0.4f);
    EXPECT_EQ(bus.Count(Events::OnLeftChoice), 1);
    EXPECT_FALSE(cardObject);

    // A new card: A leans left and A again throws it left, the right answer.
    card = &NewCard(record);
    Frames(2);
    Key(Key::Enter);
    EXPECT_EQ(card->state(), SwipeCard::State::Shown) << "Enter alone does nothing";
    // The second press comes in the very next frame, while the lean has barely begun, and still
    // throws.
    Key(Key::A);
    Key(Key::A);
    EXPECT_EQ(card->state(), SwipeCard::State::Thrown);
    Seconds(0.4f);
    EXPECT_EQ(bus.Count(Events::OnRightChoice), 1);
    // The three begins are the cancelled left lean, the D lean and the A lean on the second card.
    EXPECT_EQ(begins, 3);
    EXPECT_EQ(ends, 3);
}

TEST_F(SwipeCardTest, KeysWaitWhileTheCardIsDraggedOrKeysAreRefused) {
    HoldAt(40);
    // Without the drag, these two presses would lean the card and then throw it.
    Key(Key::Left);
    Key(Key::Left);
    EXPECT_EQ(card->state(), SwipeCard::State::Dragged);
    EXPECT_FLOAT_EQ(X(), 40);
    Release(Screen(40));

    // The callback is replaced between presses, which shows that it is asked at the time of the
    // key and that a refused key leaves the card as it was.
    card->acceptKeys = [] { return false; };
    Key(Key::Right);
    EXPECT_EQ(card->state(), SwipeCard::State::Shown);
    card->acceptKeys = [] { return true; };
    Key(Key::Right);
    EXPECT_EQ(card->state(), SwipeCard::State::Leaning);

    // A drag takes over a lean, and its release decides.
    Frames(10);
    Vec2 at = Screen(X());
    Press(at);
    // Ends at x = 30, inside the threshold, so the release sends the card back although it had
    // been leaning.
    MoveTo(at, Screen(30), 3);
    EXPECT_EQ(card->state(), SwipeCard::State::Dragged);
    Release(Screen(30));
    EXPECT_EQ(card->state(), SwipeCard::State::Shown);
    EXPECT_EQ(SpringsOn(), kHolding);
    // One begin for the drag and one for the lean. The second drag continues the lean, so it adds
    // no begin, and its release supplies the second end.
    EXPECT_EQ(begins, 2);
    EXPECT_EQ(ends, 2);
}

TEST_F(SwipeCardTest, TheCardFollowsTheTutorialHandUntilGrabbed) {
    auto& hand = CreateObject("TutorialHand", &stage.mainCanvas->Owner());
    // The hand lies at y = 0 while the card stays at its resting height, so just the hand's x is
    // followed. At 70 the left caption shows with (70 - 50) / 50 = 0.4.
    hand.transform().SetLocalPosition({70, 0, 0});
    card->transformToFollow = Ref<SceneObject>(&hand);
    Frames(2);
    EXPECT_FLOAT_EQ(X(), 70);
    EXPECT_FLOAT_EQ(Y(), RestY);
    EXPECT_NEAR(LeftAlpha(), 0.4f, 1e-5);
    // Moving the hand on to 90 gives another changed frame beyond 50, which is what sets off the
    // highlights.
    hand.transform().SetLocalPosition({90, 0, 0});
    Frame();
    EXPECT_GE(bus.Count(Events::OnHighlightMoney), 1) << "the hint shows the highlights too";

    Vec2 at = Screen(X());
    Press(at);
    MoveTo(at, at + Vec2{12, 0}, 1);
    EXPECT_FALSE(hand.ActiveSelf()) << "a drag hides the hand";
    EXPECT_EQ(begins, 1);
    float x = X();
    // The drag has ended the following for good: moving the hand away no longer moves the card.
    hand.transform().SetLocalPosition({-200, 0, 0});
    Frame();
    EXPECT_FLOAT_EQ(X(), x);
}

// What the software renderer draws of a card: its answer in bone over the
// dark band at the top of the portrait while held, nothing there at rest.
TEST_F(SwipeCardTest, HeldCardShowsItsAnswerReadably) {
    VELMORA_FONTS_OR_SKIP(fonts);
    record.characterName = "Murkelius the Dark Magician";
    record.character = Characters::dark_magician;
    record.leftChoicesDescription = "Send him back with a letter and a very long apology";
    // Applied again because the card was filled from the record in SetUp, before these fields were
    // changed.
    card->SetCardData(&record);
    OffscreenTarget target(720, 1280, fonts);
    // The caption box of a card held at x = 100 (screen x 410).
    auto bonePixels = [&target] {
        int n = 0;
        for (int y = 460; y < 580; ++y) {
            for (int x = 240; x < 590; ++x) {
                Color c = target.PixelAt(x, y);
                // The whole condition is one bool, so each pixel that is bright in all three
                // channels adds 1. The box holds 350 × 120 = 42000 pixels.
                n += c.r > 0.8f && c.g > 0.8f && c.b > 0.7f;
            }
        }
        return n;
    };
    target.Draw();
    EXPECT_LT(bonePixels(), 50) << "no caption at rest";
    // At x = 100 the caption's alpha is (100 - 50) / 50 = 1, so its text is drawn at full
    // strength.
    HoldAt(100);
    Frames(2);
    target.Draw();
    EXPECT_GT(bonePixels(), 1500) << "three wrapped lines of the left answer";
    // The current shaper is static state, so it is cleared before later tests can pick up the one
    // used here.
    TextShaper::SetCurrent(nullptr);
}
