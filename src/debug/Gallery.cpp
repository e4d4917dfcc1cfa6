/*
 * Builds one page of sample widgets and a physics card that can be thrown, wired so that each
 * interaction leaves a visible trace in a text label. The world comes first: a camera matched to
 * the interface's width, and a card held by springs between static anchors. The interface follows
 * and looks the card up by name to listen to its signals, so the two steps cannot be swapped.
 * Handlers outlive the building functions, so their counters sit in shared pointers, and the
 * widgets they touch are held by reference or by a Ref that can be tested.
 */
#include "debug/Gallery.h"

#include <string>

#include "content/InterfaceArt.h"
#include "debug/GalleryCard.h"
#include "engine/Animator.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/Collider2D.h"
#include "engine/Gui.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/LayoutGroup.h"
#include "engine/RectTransform.h"
#include "engine/RigidBody2D.h"
#include "engine/ScrollRect.h"
#include "engine/SpringJoint2D.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "engine/UiFactory.h"

namespace velmora {
namespace {

using namespace engine;

constexpr Color kInk = Color::FromRgba8(240, 232, 214);
constexpr Color kMuted = Color::FromRgba8(180, 170, 160);
constexpr Color kPanel = Color::FromRgba8(52, 40, 62, 235);
constexpr Color kAccent = Color::FromRgba8(201, 160, 220);
constexpr Color kButton = Color::FromRgba8(120, 70, 140);
// Above the page's canvas (order 0).
constexpr int kCardSortingOrder = 10;

constexpr const char* kEnglish =
    "The realm waits for your word, overlord. Swipe the card to answer: every choice moves the Treasury, "
    "Fear, Magic and Might, and each must stay between 1 and 9.";
constexpr const char* kRussian =
    "Королевство ждёт вашего слова, Повелитель. Смахните карту, чтобы ответить: каждый выбор меняет "
    "Казну, Страх, Магию и Силу — и каждое должно оставаться от 1 до 9.";

using ui::Box;
using ui::Panel;

// A rectangle from the bottom-left corner of its parent.
RectTransform& BottomBox(const std::string& name, SceneObject* parent, float x, float bottom, float w, float h) {
    // Anchors and pivot all sit at the bottom-left, so the position is simply the distance from
    // the parent's left and bottom edges. The page's height changes with the screen's shape, and
    // boxes placed this way keep their distance to the world card, which is also measured from the
    // bottom.
    RectTransform& rt = CreateUIObject(name, parent);
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0, 0});
    rt.SetSizeDelta({w, h});
    rt.SetAnchoredPosition({x, bottom});
    return rt;
}
using ui::Stretch;

Text& Label(SceneObject& on, std::string text, float size, TextAnchor alignment = TextAnchor::UpperLeft,
            Color color = kInk) {
    return ui::Label(on, std::move(text), size, alignment, color);
}

Button& MakeButton(const std::string& name, SceneObject* parent, float x, float y, float w, float h,
                   const std::string& caption) {
    // The position is that of ui::Box; a caller that wants another anchor has to set the anchors,
    // pivot and position again afterwards, as the pulse button does.
    RectTransform& rt = Box(name, parent, x, y, w, h);
    Panel(rt.Owner(), kButton);
    Button& button = rt.Owner().AddComponent<Button>();
    ColorBlock colors;
    colors.highlightedColor = Color{1.15f, 1.15f, 1.15f, 1};
    button.SetColors(colors);
    Label(Stretch("Caption", &rt.Owner()).Owner(), caption, 34, TextAnchor::MiddleCenter);
    return button;
}

// Counts its clicks in a debug button drawn over the gallery.
class GalleryDebugButton : public Component, public GuiBehaviour {
public:
    int clicks = 0;
    void OnGUI() override {
        // A copy of the skin's style, so the font size changes for this button alone.
        GUIStyle style = GUI::skin().button;
        style.fontSize = 18;
        float w = 170;
        // Placed from the right edge in screen pixels: on a screen 1080 wide, x is 1080 - 170 - 8
        // = 902, which leaves 8 pixels free at the right.
        if (GUI::Button({static_cast<float>(Screen::width()) - w - 8, 8, w, 40}, "GUI: " + std::to_string(clicks),
                        style)) {
            // The caption was made before the click was known, so the new count shows from the
            // next GUI call on.
            ++clicks;
        }
    }
};

void BuildWorld() {
    auto& cameraObject = CreateObject("Main Camera");
    cameraObject.transform().SetLocalPosition({0, 0, -10});
    Camera& camera = cameraObject.AddComponent<Camera>();
    // The interface is 1080 units wide whatever the screen; the camera shows
    // as many world units, so both scales match.
    float aspect =
        Screen::height() > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()) : 0.5625f;
    // orthographicSize is half the visible height, so 540 / aspect gives a half width of 540. At
    // 1080 x 1920 the aspect is 0.5625 and the size 960, which puts the card's rest at y = -960 +
    // 350 = -610. The fallback aspect above avoids a division by a zero height.
    camera.orthographicSize = 540 / aspect;
    camera.backgroundColor = Color::FromRgba8(28, 22, 34);

    // The card rests 350 units above the bottom of the screen.
    const Vec3 rest{0, -camera.orthographicSize + 350, 0};
    // Makes an anchor at an offset from the card's rest point. The bodies are static, so a spring
    // moves the card and not its anchor.
    auto anchor = [&](const char* name, Vec2 offset) -> RigidBody2D& {
        auto& o = CreateObject(name);
        o.transform().SetLocalPosition(rest + Vec3(offset));
        return o.AddComponent<RigidBody2D>(RigidbodyType2D::Static);
    };
    // GalleryCard goes by the order of the springs, which follows this array: left, right, top,
    // bottom, then the two throw anchors. Slot 4 throws to the right and slot 5 to the left, as
    // their x of 2400 and -2400 shows, whatever the object names suggest.
    RigidBody2D* anchors[6] = {&anchor("LeftSpring", {-400, 0}),      &anchor("RightSpring", {400, 0}),
                               &anchor("TopSpring", {0, 400}),        &anchor("BottomSpring", {0, -400}),
                               &anchor("LeftSwipeSpring", {2400, 0}), &anchor("RightSwipeSpring", {-2400, 0})};

    auto& card = CreateObject("SwipeCard");
    card.transform().SetLocalPosition(rest);
    // The face is a world canvas of its own, sorted above the gallery's page
    // (world sprites draw under every canvas): a held card passes over the widgets.
    RectTransform& face = CreateUIObject("CardFace", &card);
    Canvas& faceCanvas = face.Owner().AddComponent<Canvas>();
    faceCanvas.SetRenderMode(CanvasRenderMode::WorldSpace);
    faceCanvas.SetSortingOrder(kCardSortingOrder);
    face.SetSizeDelta({300, 420});
    face.Owner().AddComponent<Image>().SetSprite(Assets::Load<Sprite>(InterfaceArt::GalleryCard));
    // The same size as the face, so the card can be grabbed exactly where its picture is.
    card.AddComponent<BoxCollider2D>(Vec2{300, 420});
    auto& body = card.AddComponent<RigidBody2D>();
    // Without gravity the springs alone decide where the card rests; with it, the card would hang
    // below the rest point. Frozen rotation keeps the card upright when springs pull on it from
    // several sides.
    body.SetGravityScale(0);
    body.SetFreezeRotation(true);
    body.SetDrag(1);
    for (int i = 0; i < 6; ++i) {
        auto& spring = card.AddComponent<SpringJoint2D>();
        spring.SetConnectedBody(anchors[i]);
        // The holding springs are as long as their anchors are far, 400, so at the rest point none
        // of them pulls. The throw springs have length 0 and draw the card towards an anchor 2400
        // units away, well past the screen's half width of 540. They start disabled, or they would
        // pull on the resting card.
        spring.SetDistance(i < 4 ? 400.0f : 0.0f);
        spring.SetFrequency(i < 4 ? 2.0f : 1.2f);
        spring.SetDampingRatio(0.55f);
        spring.SetEnabled(i < 4);
    }
    // Added after the body and the six springs, since it works on those of its own object.
    card.AddComponent<GalleryCard>();
}

void BuildInterface() {
    auto& canvasObject = CreateObject("GalleryCanvas");
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    canvas.SetReferenceResolution({1080, 1920});
    // Matching the width alone fixes the page at 1080 units across and lets its height follow the
    // screen. Widgets therefore hang from the top or stand on the bottom, and on a short screen
    // the two groups come closer together.
    canvas.SetMatchWidthOrHeight(0);
    canvasObject.AddComponent<GraphicRaycaster>();
    RectTransform::Of(canvasObject);
    SceneObject* root = &canvasObject;

    Label(Box("Title", root, 40, 28, 1000, 80).Owner(), "Velmora · галерея", 60);

    // Wrapped text, English and Russian.
    RectTransform& texts = Box("Texts", root, 40, 120, 480, 620);
    Panel(texts.Owner(), kPanel);
    Label(Box("EnglishText", &texts.Owner(), 20, 16, 440, 290).Owner(), kEnglish, 30);
    Label(Box("RussianText", &texts.Owner(), 20, 316, 440, 290).Owner(), kRussian, 30, TextAnchor::UpperLeft, kAccent);

    // A scroll list of 50 rows.
    RectTransform& scroll = Box("ScrollList", root, 560, 120, 480, 620);
    Panel(scroll.Owner(), kPanel);
    ScrollRect& scrollRect = scroll.Owner().AddComponent<ScrollRect>();
    RectTransform& viewport = Stretch("Viewport", &scroll.Owner(), {10, 10, 10, 10});
    viewport.Owner().AddComponent<RectMask2D>();
    RectTransform& content = CreateUIObject("Content", &viewport.Owner());
    // The content spans the viewport's width and hangs from its top edge, so it grows downwards as
    // rows are added. Its size delta of 0 means no extra width; the height comes from the layout
    // group, which fits it to the rows.
    content.SetAnchors({0, 1}, {1, 1});
    content.SetPivot({0.5f, 1});
    content.SetSizeDelta({0, 0});
    auto& layout = content.Owner().AddComponent<VerticalLayoutGroup>();
    layout.SetSpacing(6);
    layout.SetControlChildSize(true);
    layout.SetFitToContent(true);
    for (int i = 1; i <= 50; ++i) {
        RectTransform& row = CreateUIObject("Row " + std::to_string(i), &content.Owner());
        // 460 is the list's 480 less the viewport's margins of 10 on both sides.
        row.SetSizeDelta({460, 64});
        Panel(row.Owner(), i % 2 ? Color::FromRgba8(78, 60, 92) : Color::FromRgba8(66, 50, 80));
        Label(Stretch("Label", &row.Owner(), {16, 8, 0, 0}).Owner(),
              "Row " + std::to_string(i) + " · Строка " + std::to_string(i), 30, TextAnchor::MiddleLeft);
    }
    scrollRect.SetContent(&content);
    scrollRect.SetViewport(&viewport);
    scrollRect.SetHorizontal(false);
    scrollRect.SetVertical(true);
    scrollRect.SetMovementType(ScrollMovement::Clamped);
    Text& scrollValue =
        Label(Box("ScrollValue", root, 560, 746, 480, 40).Owner(), "Scroll: 1.00", 26, TextAnchor::UpperLeft, kMuted);
    // Capturing the local reference binds the Text itself, so the handler stays valid after this
    // function returns, for as long as the label exists. The label shares the canvas with the
    // list.
    scrollRect.onValueChanged.Add([&scrollValue](Vec2 p) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "Scroll: %.2f", p.y);
        scrollValue.SetText(buf);
    });

    // Images: a PNG, an SVG drawn at two sizes, a silhouette and a horizontal fill, each captioned.
    RectTransform& images = Box("Images", root, 40, 800, 1000, 200);
    Panel(images.Owner(), kPanel);
    auto png = Assets::Load<Sprite>(InterfaceArt::GalleryEmblem);
    auto svg = Assets::Load<Sprite>(InterfaceArt::GalleryCrown);
    // Captions share one line at y = 152, just under the tallest pictures, which end at 12 + 136 =
    // 148, and end at 192 inside the panel's 200.
    auto caption = [&](const char* name, float x, float w, const char* text) {
        Label(Box(name, &images.Owner(), x, 152, w, 40).Owner(), text, 24, TextAnchor::UpperCenter, kMuted);
    };
    Box("PngImage", &images.Owner(), 30, 12, 136, 136).Owner().AddComponent<Image>().SetSprite(png);
    caption("PngLabel", 10, 176, "PNG");
    RectTransform& crownRect = Box("SvgImage", &images.Owner(), 200, 22, 150, 113);
    // The crown is scaled by the tween below, so its pivot moves to the middle to make it grow
    // evenly. The position must then name the middle too: x is 200 + 150 / 2 = 275, and -80 is
    // close to the box's own middle, 22 + 113 / 2 = 78.5 units down.
    crownRect.SetPivot({0.5f, 0.5f});
    crownRect.SetAnchoredPosition({275, -80});
    crownRect.Owner().AddComponent<Image>().SetSprite(svg);
    Box("SvgSmall", &images.Owner(), 382, 56, 64, 48).Owner().AddComponent<Image>().SetSprite(svg);
    caption("SvgLabel", 190, 270, "SVG, two sizes");
    Image& silhouette = Box("Silhouette", &images.Owner(), 492, 12, 136, 136).Owner().AddComponent<Image>();
    silhouette.SetSprite(png);
    silhouette.SetMaterial(ImageMaterial::Silhouette);
    silhouette.SetColor(Color::FromRgba8(20, 12, 26));
    caption("SilhouetteLabel", 470, 180, "silhouette");
    RectTransform& fillBack = Box("FillBack", &images.Owner(), 670, 50, 300, 60);
    Panel(fillBack.Owner(), Color::FromRgba8(30, 22, 36));
    // With a margin of 4 on each side the bar is 292 units wide when full, so an amount of 0.6
    // shows about 175 of them.
    Image& fill = Stretch("Fill", &fillBack.Owner(), {4, 4, 4, 4}).Owner().AddComponent<Image>();
    fill.SetColor(Color::FromRgba8(232, 185, 49));
    fill.SetType(ImageType::Filled);
    fill.SetFillAmount(0.6f);
    caption("FillLabel", 670, 300, "fill 0.6");

    // Buttons.
    Button& click = MakeButton("ClickButton", root, 40, 1030, 310, 100, "Click · Нажми");
    Text& clickCount =
        Label(Box("ClickCount", root, 40, 1140, 310, 44).Owner(), "Clicks: 0", 28, TextAnchor::UpperCenter, kMuted);
    // The handler's copy of the pointer keeps the count alive after this function returns; a
    // captured reference to a local int would dangle.
    auto clicks = std::make_shared<int>(0);
    click.onClick.Add([clicks, &clickCount] { clickCount.SetText("Clicks: " + std::to_string(++*clicks)); });

    // A canvas group faded in and out.
    RectTransform& fadePanel = Box("FadePanel", root, 385, 1030, 310, 154);
    Panel(fadePanel.Owner(), Color::FromRgba8(46, 90, 120));
    CanvasGroup& group = fadePanel.Owner().AddComponent<CanvasGroup>();
    Label(Stretch("FadeLabel", &fadePanel.Owner(), {10, 10, 10, 10}).Owner(), "Canvas group · Группа", 28,
          TextAnchor::MiddleCenter);
    Button& fade = MakeButton("FadeButton", root, 730, 1030, 310, 100, "Fade · Затухание");
    // The target depends on the alpha at the moment of the click: above 0.5 it fades to 0.2,
    // otherwise back to 1. A click during a fade down, at 0.6 for example, still aims at 0.2; one
    // at 0.4 turns it round.
    fade.onClick.Add([&group] { DoFade(group, group.alpha() > 0.5f ? 0.2f : 1.0f, 0.5f).SetEase(Ease::InOutCubic); });

    // A tween sequence: the crown hops, joined by a colour change, then a callback.
    Button& tween = MakeButton("TweenButton", root, 730, 1140, 310, 90, "Tween · Анимация");
    Text& tweenStateText = Label(Box("TweenState", root, 730, 1236, 310, 40).Owner(), "Sequence: idle", 24,
                                 TextAnchor::UpperCenter, kMuted);
    // Refs, because the sequence's callback runs later than the click, when the objects may be
    // gone; each use tests them first.
    Ref<SceneObject> crownRef(images.Owner().Find("SvgImage"));
    Ref<Text> tweenState(tweenStateText);
    tween.onClick.Add([crownRef, tweenState] {
        SceneObject* crownObject = crownRef.Get();
        if (!crownObject || !tweenState) return;
        // A click during a run starts over: the old sequence is stopped, or both would write the
        // same scale, and the size goes back to 1. The colour is not reset here; the new run
        // starts from the tint it finds and ends at white.
        Tweens::Kill(crownObject);
        crownObject->transform().SetLocalScale({1, 1, 1});
        tweenState->SetText("Sequence: running");
        Sequence s = Tweens::NewSequence();
        // Join runs beside the step appended before it. Growth and tint take 0 to 0.25 s, the
        // pause lasts to 0.4 s, shrinking and the return to white end at 0.75 s, and then the
        // callback sets the label.
        s.Append(DoScale(*crownObject, 1.3f, 0.25f).SetEase(Ease::OutExpo))
            .Join(DoColor(*crownObject->GetComponent<Image>(), kAccent, 0.25f))
            .AppendInterval(0.15f)
            .Append(DoScale(*crownObject, 1.0f, 0.35f).SetEase(Ease::InOutBack))
            .Join(DoColor(*crownObject->GetComponent<Image>(), Color::White(), 0.35f))
            .AppendCallback([tweenState] {
                if (tweenState) tweenState->SetText("Sequence: done");
            });
        // Ties the sequence to the crown, which is how the Kill at the top of this handler finds
        // it on the next click.
        s.SetTarget(crownObject);
    });

    // A single-line input field.
    RectTransform& field = Box("NameField", root, 40, 1200, 655, 84);
    Panel(field.Owner(), Color::FromRgba8(240, 232, 214));
    InputField& input = field.Owner().AddComponent<InputField>();
    // The hint and the typed text have the same margins, size and alignment, so typing starts
    // exactly where the hint stood.
    Text& placeholder = Label(Stretch("Placeholder", &field.Owner(), {18, 18, 6, 6}).Owner(),
                              "Type a name · Введите имя", 30, TextAnchor::MiddleLeft, Color::FromRgba8(120, 110, 100));
    Text& typed = Label(Stretch("Text", &field.Owner(), {18, 18, 6, 6}).Owner(), "", 30, TextAnchor::MiddleLeft,
                        Color::FromRgba8(40, 30, 50));
    // Long input runs on in one line instead of wrapping out of the 84-unit field.
    typed.SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    input.SetTextComponent(&typed);
    input.SetPlaceholder(&placeholder);
    input.SetCaretColor(Color::FromRgba8(40, 30, 50));
    Text& echo = Label(Box("NameEcho", root, 40, 1290, 655, 40).Owner(), "Name: —", 24, TextAnchor::UpperLeft, kMuted);
    // An empty field shows the same dash as the label's first text.
    input.onValueChanged.Add([&echo](const std::string& v) { echo.SetText("Name: " + (v.empty() ? "—" : v)); });

    // An animator: a bool "isActive" switches a looping pulse on and off; the
    // pulse's clip event counts beats.
    RectTransform& pulse = BottomBox("PulseEmblem", root, 110, 360, 160, 160);
    // The pulse scales around the middle, so the pivot moves there and the position with it: 110 +
    // 80 = 190 and 360 + 80 = 440, which leaves the emblem where the box was.
    pulse.SetPivot({0.5f, 0.5f});
    pulse.SetAnchoredPosition({190, 440});
    pulse.Owner().AddComponent<Image>().SetSprite(png);
    auto idle = std::make_shared<AnimationClip>();
    idle->name = "Idle";
    // A single key that holds the scale at 1, so a pulse stopped halfway does not leave the emblem
    // enlarged.
    idle->Curve("", AnimatedProperty::LocalScale, {{0, 1}});
    auto beat = std::make_shared<AnimationClip>();
    beat->name = "Pulse";
    beat->length = 0.8f;
    beat->loop = true;
    // The first and last keys are equal, so the loop closes without a jump. The event below fires
    // at the peak, 0.4 s into each 0.8 s round, and its name must match the listener's.
    beat->Curve("", AnimatedProperty::LocalScale, {{0, 1, Ease::OutSine}, {0.4f, 1.25f, Ease::InSine}, {0.8f, 1}});
    beat->Event(0.4f, "OnBeat");
    auto controller = std::make_shared<AnimatorController>();
    // States and the parameter are linked by name, so the strings in the transitions must repeat
    // those given here. The bool alone drives both directions: true leads to Active, false back to
    // Idle.
    controller->AddParameter("isActive", AnimatorParameterType::Bool)
        .AddState("Idle", idle)
        .AddState("Active", beat)
        .AddTransition({"Idle", "Active", {{"isActive", ConditionMode::If}}})
        .AddTransition({"Active", "Idle", {{"isActive", ConditionMode::IfNot}}});
    Animator& animator = pulse.Owner().AddComponent<Animator>();
    animator.SetController(controller);
    Text& beats = Label(BottomBox("AnimatorBeats", root, 40, 300, 300, 40).Owner(), "Beats: 0", 26,
                        TextAnchor::UpperCenter, kMuted);
    // The count is never set back, so it goes on from its last value when the pulse is switched on
    // again.
    auto beatCount = std::make_shared<int>(0);
    Ref<Text> beatsRef(beats);
    animator.AddEventListener("OnBeat", [beatCount, beatsRef] {
        if (beatsRef) beatsRef->SetText("Beats: " + std::to_string(++*beatCount));
    });
    Button& animate = MakeButton("AnimateButton", root, 40, 0, 300, 90, "Pulse · Пульс");
    RectTransform& animateRect = *animate.GetComponent<RectTransform>();
    // Turns the button from a top placement to a bottom one; the 40 and 0 passed above are
    // replaced. It then spans 200 to 290 units from the bottom, just under the beat counter at
    // 300.
    animateRect.SetAnchors({0, 0}, {0, 0});
    animateRect.SetPivot({0, 0});
    animateRect.SetAnchoredPosition({40, 200});
    Ref<Animator> animatorRef(animator);
    animate.onClick.Add([animatorRef] {
        if (animatorRef) animatorRef->SetBool("isActive", !animatorRef->GetBool("isActive"));
    });

    // The card's state, under the world card.
    Text& cardState = Label(BottomBox("CardState", root, 40, 20, 1000, 50).Owner(), "Card: drag it · Карта: потяните",
                            28, TextAnchor::UpperCenter, kMuted);
    // The card exists only if BuildWorld has run; without it the label keeps its first text. The
    // signal passes +1 for a throw to the right and -1 for one to the left.
    if (auto* card = Engine::Current().FindObject("SwipeCard")) {
        auto* gc = card->GetComponent<GalleryCard>();
        gc->onThrown.Add([&cardState](int side) {
            cardState.SetText(side > 0 ? "Card: thrown right · Вправо" : "Card: thrown left · Влево");
        });
        gc->onReturned.Add([&cardState] { cardState.SetText("Card: back at x = 0 · В центре"); });
    }

    // The button takes its place from the screen's width, not from this object's rectangle.
    canvasObject.AddComponent<GalleryDebugButton>();
}

}  // namespace

void BuildGalleryScene() {
    BuildWorld();
    BuildInterface();
}

void RegisterGalleryScene(engine::Engine& engine) {
    engine.RegisterScene(kGallerySceneName, BuildGalleryScene);
}

}  // namespace velmora
