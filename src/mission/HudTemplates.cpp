/*
 * Builds the pieces of the mission HUD in code: parameter flasks with their arrows, the score bar,
 * the booster row and the press-and-hold balloons. The Template functions return a callable that
 * creates nothing until it is run with a parent. It then lays out rectangles, adds pictures and
 * labels, and attaches the behaviour components, pointing them at the parts they drive. Several of
 * those components measure their rectangle when they start and animate from it, so the sizes set
 * here are the full sizes and must be in place first.
 */
#include "mission/HudTemplates.h"

#include <algorithm>
#include <memory>

#include "app/UiBuilder.h"
#include "content/InterfaceArt.h"
#include "content/ResourceState.h"
#include "engine/Animator.h"
#include "engine/Canvas.h"
#include "engine/KeepInsideCanvas.h"
#include "engine/Localization.h"
#include "mission/BoosterItem.h"
#include "mission/HudBars.h"
#include "mission/OracleArrow.h"
#include "mission/StatusPanel.h"

namespace velmora::ui {

using namespace engine;

namespace {

constexpr Color kBalloonInk = Color::FromRgba8(42, 31, 53);
constexpr Color kShadow = Color::FromRgba8(14, 10, 20, 220);
// The flask art's glass: the inside spans x 18–82 and y 44–154 of its 100 × 160.
constexpr float kFlaskArtWidth = 100, kFlaskArtHeight = 160;
constexpr float kGlassLeft = 18, kGlassWidth = 64, kGlassBottom = 154, kGlassHeight = 110;

// A rectangle from the parent's top-left corner (x right, y down) with its
// pivot anywhere in it.
RectTransform& Place(const std::string& name, SceneObject* parent, Rect box, Vec2 pivot = {0.5f, 0.5f}) {
    RectTransform& rt = CreateUIObject(name, parent);
    rt.SetAnchors({0, 1}, {0, 1});
    rt.SetPivot(pivot);
    rt.SetSizeDelta({box.width, box.height});
    // The anchored position is that of the pivot, so the box's corner is moved by the pivot's
    // share of the size. The flask body {60, 8, 150, 240} with a centre pivot lands at (135,
    // -128).
    rt.SetAnchoredPosition({box.x + pivot.x * box.width, -(box.y + (1 - pivot.y) * box.height)});
    return rt;
}

// A rectangle from the parent's bottom-left corner (x right, y up).
RectTransform& FromBottomLeft(const std::string& name, SceneObject* parent, Vec2 at, Vec2 size, Vec2 pivot = {0, 0}) {
    RectTransform& rt = CreateUIObject(name, parent);
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot(pivot);
    rt.SetSizeDelta(size);
    // This places the pivot, not necessarily the corner: the booster badge passes a centre pivot
    // and so gives its middle.
    rt.SetAnchoredPosition(at);
    return rt;
}

// A label with a dark drop shadow, readable over any part of the background.
Text& ShadowedLabel(SceneObject& on, const std::string& text, float size) {
    // A size of 38 gives about 2.7 units; from 28 down the minimum of 2 applies.
    const float offset = std::max(2.0f, size / 14);
    // Opposite insets on facing sides shift the copy without resizing it. It is created before the
    // text so that it lies beneath.
    ui::Label(Stretch("Shadow", &on, {offset, -offset, offset, -offset}).Owner(), text, size, TextAnchor::MiddleCenter,
              kShadow);
    // Only the front label is returned; changing its text later leaves the shadow showing the old
    // one.
    return ui::Label(Stretch("Text", &on).Owner(), text, size, TextAnchor::MiddleCenter, kBone);
}

using engine::ui::Picture;

std::string Capitalised(std::string text) {
    // Only a first letter from a to z changes; empty or other text comes back as it was.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

// The flask glows and breathes while its parameter is highlighted.
std::shared_ptr<const AnimatorController> FlaskHighlightController() {
    // Built on the first call and shared by the flasks, since nothing in it depends on the
    // parameter.
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto idle = std::make_shared<AnimationClip>();
        idle->name = "Idle";
        // Curves name the objects they move, so "Glow" and "Body" must match the names given in
        // FlaskTemplate. Idle holds alpha 0 and scale 1, which undoes the highlight.
        idle->Curve("Glow", AnimatedProperty::GraphicAlpha, {{0, 0}});
        idle->Curve("Body", AnimatedProperty::LocalScale, {{0, 1}});
        auto active = std::make_shared<AnimationClip>();
        active->name = "Active";
        active->length = 1.2f;
        active->loop = true;
        // In both curves the last key repeats the first one's value, so the 1.2 second loop has no
        // jump.
        active->Curve("Glow", AnimatedProperty::GraphicAlpha,
                      {{0, 0.5f, Ease::InOutSine}, {0.6f, 1, Ease::InOutSine}, {1.2f, 0.5f}});
        active->Curve("Body", AnimatedProperty::LocalScale,
                      {{0, 1.02f, Ease::InOutSine}, {0.6f, 1.07f, Ease::InOutSine}, {1.2f, 1.02f}});
        auto built = std::make_shared<AnimatorController>();
        built->AddParameter("isActive", AnimatorParameterType::Bool)
            .AddState("Idle", idle)
            .AddState("Active", active)
            .AddTransition("Idle", "Active", {{"isActive", ConditionMode::If}})
            .AddTransition("Active", "Idle", {{"isActive", ConditionMode::IfNot}});
        return built;
    }();
    return controller;
}

// An empty slot grows in like a booster item does, so a stone shrinking away
// and the slot taking its place keep the row's length.
class SlotAppearance : public Component {
protected:
    void OnCreate() override {
        RectTransform& rect = RectTransform::Of(Owner());
        // The full size is read before it is zeroed, so the template must set it before adding
        // this component.
        const Vec2 size = rect.size();
        rect.SetLocalScale({0, 0, 0});
        rect.SetSize({0, 0});
        Sequence grow = Tweens::NewSequence();
        // Scale and size run together: the scale changes what is drawn, the size the room taken in
        // the row. The half second and InOutBack equal BoosterItem's default duration and ease;
        // change them together or the row's length will waver during a swap.
        grow.Append(DoScale(Owner(), 1.0f, 0.5f).SetEase(Ease::InOutBack))
            .Join(DoSize(rect, size, 0.5f).SetEase(Ease::InOutBack));
        grow.SetTarget(&Owner());
    }
};

// Any value other than the two increases counts as pointing down.
bool PointsUp(ChoiceChanges change) {
    return change == ChoiceChanges::bitMore || change == ChoiceChanges::More;
}
bool IsBig(ChoiceChanges change) {
    return change == ChoiceChanges::More || change == ChoiceChanges::Less;
}

}  // namespace

// Values outside the four parameters get the bone colour of the labels.
Color ParameterColor(Modifiers parameter) {
    switch (parameter) {
        case Modifiers::money:
            return Color::FromRgba8(232, 185, 49);
        case Modifiers::fear:
            return Color::FromRgba8(208, 52, 63);
        case Modifiers::magic:
            return Color::FromRgba8(79, 182, 232);
        case Modifiers::might:
            return Color::FromRgba8(109, 187, 79);
        default:
            return kBone;
    }
}

// A parameter without a highlight event falls back to money's, so callers need not handle an empty
// result.
Events HighlightEvent(Modifiers parameter) {
    return HighlightEventOf(parameter).value_or(Events::OnHighlightMoney);
}

Template FlaskTemplate(Modifiers parameter) {
    return [parameter](SceneObject* parent) -> SceneObject& {
        // The key names the object and also completes the "param_" and "tooltip_" translation
        // keys, so a change to it affects those lookups too.
        const std::string key = ToString(parameter);
        RectTransform& root = CreateUIObject(Capitalised(key) + "Flask", parent);
        root.SetSizeDelta({270, 310});
        SceneObject& flask = root.Owner();

        const Rect body{60, 8, 150, 240};
        // 150 over 100 gives k = 1.5, and the height of 240 is 160 at the same scale. Keep that
        // ratio, or the fill no longer matches the glass.
        const float k = body.width / kFlaskArtWidth;
        // Its centre is (135, 128) from the top-left corner, the same as the body's, so the glow
        // surrounds it evenly.
        Image& glow = Picture(Place("Glow", &flask, {5, -22, 260, 300}).Owner(), InterfaceArt::FlaskGlow);
        glow.SetColor(ParameterColor(parameter).WithAlpha(0));

        RectTransform& bodyRect = Place("Body", &flask, body, {0.5f, 0.5f});
        SceneObject& bodyObject = bodyRect.Owner();
        // The fill grows from the glass's bottom; the liquid inside it keeps the
        // glass's shape and is cut at the fill's height.
        RectTransform& fill =
            FromBottomLeft("Fill", &bodyObject, {kGlassLeft * k, (kFlaskArtHeight - kGlassBottom) * k},
                           {kGlassWidth * k, kGlassHeight * k});
        // With k = 1.5 the fill sits at (27, 9) and measures 96 by 165. FlaskProgressbar takes
        // that 165 as the full height, so one of its ten steps is 16.5 units before snapping.
        fill.Owner().AddComponent<RectMask2D>();
        // The negative offset cancels the fill's own, so the liquid covers the whole body. Tied to
        // the fill's bottom-left corner, it stays still while the height changes.
        Picture(FromBottomLeft("Liquid", &fill.Owner(), {-kGlassLeft * k, -(kFlaskArtHeight - kGlassBottom) * k},
                               {body.width, body.height})
                    .Owner(),
                InterfaceArt::FlaskFill(parameter));
        // The only picture of the flask that takes the pointer; the balloon's helper sits on the
        // flask's root.
        Picture(Stretch("Glass", &bodyObject).Owner(), InterfaceArt::FlaskGlass(parameter), true);

        for (ChoiceChanges change :
             {ChoiceChanges::bitMore, ChoiceChanges::More, ChoiceChanges::bitLess, ChoiceChanges::Less}) {
            // All four arrows share one spot and one highlight event, and differ in the change
            // they stand for.
            SceneObject& arrow = Instantiate(OracleArrowTemplate(HighlightEvent(parameter), change), &flask);
            RectTransform& arrowRect = RectTransform::Of(arrow);
            arrowRect.SetAnchors({0, 1}, {0, 1});
            arrowRect.SetAnchoredPosition({32, -(body.y + body.height * 0.45f)});
        }

        ShadowedLabel(Place("Label", &flask, {0, 252, 270, 52}).Owner(), Localization::Translate("param_" + key), 38);

        auto& progressbar = flask.AddComponent<FlaskProgressbar>();
        // This is the masking rectangle, not the liquid: animating the liquid's height would
        // distort the picture.
        progressbar.progressbar = Ref<SceneObject>(&fill.Owner());
        flask.AddComponent<Animator>().SetController(FlaskHighlightController());
        AddTooltipBalloon(flask, Localization::Translate("tooltip_" + key));
        return flask;
    };
}

Template OracleArrowTemplate(Events highlight, ChoiceChanges change) {
    return [highlight, change](SceneObject* parent) -> SceneObject& {
        RectTransform& rect = CreateUIObject("Arrow_" + ToString(change), parent);
        rect.SetSizeDelta(IsBig(change) ? Vec2{62, 87} : Vec2{44, 62});
        Picture(rect.Owner(), PointsUp(change) ? InterfaceArt::OracleArrowUp : InterfaceArt::OracleArrowDown);
        auto& arrow = rect.Owner().AddComponent<OracleArrow>();
        arrow.triggerEventParam = highlight;
        arrow.paramDictionary = change;
        return rect.Owner();
    };
}

Template ScoreBarTemplate() {
    return [](SceneObject* parent) -> SceneObject& {
        RectTransform& root = CreateUIObject("ScoreBar", parent);
        root.SetSizeDelta({820, 110});
        SceneObject& bar = root.Owner();
        ShadowedLabel(Place("Caption", &bar, {0, 0, 820, 46}).Owner(), Localization::Translate("mission_score"), 34);
        RectTransform& frame = Place("Frame", &bar, {0, 46, 820, 64});
        Picture(frame.Owner(), InterfaceArt::ScoreFrame);
        RectTransform& progress = CreateUIObject("Bar", &frame.Owner());
        progress.SetAnchors({0, 0.5f}, {0, 0.5f});
        progress.SetPivot({0, 0.5f});
        // Leaves 16 units on either side of the 820 wide frame. MissionProgress takes this width
        // as the full length before emptying the bar, so a score of 250 out of 1000 gives 197.
        progress.SetSizeDelta({788, 34});
        progress.SetAnchoredPosition({16, 0});
        progress.Owner().AddComponent<RectMask2D>();
        RectTransform& fill = CreateUIObject("Fill", &progress.Owner());
        fill.SetAnchors({0, 0.5f}, {0, 0.5f});
        fill.SetPivot({0, 0.5f});
        // Keeps the full width while its parent narrows, so the mask uncovers the picture instead
        // of squeezing it.
        fill.SetSizeDelta({788, 34});
        Picture(fill.Owner(), InterfaceArt::ScoreFill);
        progress.Owner().AddComponent<MissionProgress>();
        return bar;
    };
}

Template BoosterItemTemplate() {
    return [](SceneObject* parent) -> SceneObject& {
        RectTransform& root = CreateUIObject("BoosterItem", parent);
        root.SetSizeDelta({136, 136});
        SceneObject& cell = root.Owner();
        // Added without Picture, which would turn the pointer off; the sprite comes later, from
        // BoosterItem::SetType.
        Image& icon = Place("Icon", &cell, {6, 4, 124, 124}).Owner().AddComponent<Image>();
        // Centred at (110, 26) and 58 wide, the badge reaches 3 units past the cell's right and
        // bottom edges.
        RectTransform& badge = FromBottomLeft("Badge", &cell, {110, 26}, {58, 58}, {0.5f, 0.5f});
        Image& frame = Picture(badge.Owner(), InterfaceArt::CountBadge);
        Text& count = ui::Label(Stretch("Count", &badge.Owner()).Owner(), "", 32, TextAnchor::MiddleCenter, kBone);

        auto& item = cell.AddComponent<BoosterItem>();
        item.boosterCount = Ref<Text>(&count);
        item.image = Ref<Image>(&icon);
        item.boosterCountFrame = Ref<Image>(&frame);
        for (const auto& entry : EnumValues<BoosterType>()) {
            item.sprites.push_back({entry.value, ResourceState::GetBoosterIcon(entry.name)});
        }
        // The caption starts empty because the booster's type is not known until SetType.
        AddTooltipBalloon(cell, "", {{420, 112}, BalloonSide::Above, 34});
        return cell;
    };
}

Template EmptySlotTemplate() {
    return [](SceneObject* parent) -> SceneObject& {
        RectTransform& root = CreateUIObject("EmptySlot", parent);
        // The same size as a booster cell, so one can replace the other in the row.
        root.SetSizeDelta({136, 136});
        Picture(root.Owner(), InterfaceArt::EmptySlot);
        root.Owner().AddComponent<SlotAppearance>();
        return root.Owner();
    };
}

Template StatusPanelTemplate() {
    return [](SceneObject* parent) -> SceneObject& {
        RectTransform& root = CreateUIObject("StatusPanel", parent);
        root.SetSizeDelta({960, 190});
        Picture(root.Owner(), InterfaceArt::StatusPanel);
        RectTransform& items = Stretch("Items", &root.Owner(), {28, 28, 20, 20});
        auto& row = items.Owner().AddComponent<HorizontalLayoutGroup>();
        row.SetPadding({2, 2, 0, 0});
        // The insets and padding leave 960 - 56 - 4 = 900 units, exactly six cells of 136 (816)
        // and five gaps of 16.8 (84). Change these numbers together.
        row.SetSpacing(16.8f);
        row.SetChildAlignment(ChildAlignment::Center);
        auto& panel = root.Owner().AddComponent<StatusPanel>();
        panel.itemContainer = Ref<SceneObject>(&items.Owner());
        // Handed over unrun; the panel decides when cells are created.
        panel.boosterTemplate = BoosterItemTemplate();
        panel.emptySlotTemplate = EmptySlotTemplate();
        return root.Owner();
    };
}

// Call it once per holder: each call adds another balloon object and another HelperBalloon. The
// returned helper lets the caller replace the caption.
HelperBalloon& AddTooltipBalloon(SceneObject& holder, const std::string& caption, BalloonLayout layout) {
    const bool below = layout.side == BalloonSide::Below;
    const Vec2 size = layout.size;
    // The art's measures follow the balloon's height. A height of 112 gives k = 0.7, caps 42 wide,
    // a tail of 33.6 by 28 and an overlap of 9.8.
    const float k = size.y / 160;  // the slices' art is 160 high
    const float cap = 60 * k;
    const Vec2 tailSize{48 * k, 40 * k};
    const float overlap = 14 * k;  // the tail covers the body's outline where they meet

    RectTransform& balloon = CreateUIObject("Balloon", &holder);
    balloon.SetAnchors({0.5f, below ? 0.0f : 1.0f}, {0.5f, below ? 0.0f : 1.0f});
    balloon.SetPivot({0.5f, below ? 1.0f : 0.0f});
    balloon.SetSizeDelta(size);
    // The gap equals the part of the tail outside the body, 28 - 9.8 = 18.2 at k = 0.7, so the
    // tail's tip meets the holder's edge.
    balloon.SetAnchoredPosition({0, (below ? -1 : 1) * (tailSize.y - overlap)});
    SceneObject& object = balloon.Owner();

    RectTransform& left = CreateUIObject("Left", &object);
    left.SetAnchors({0, 0}, {0, 1});
    left.SetPivot({0, 0.5f});
    // The anchors already span the balloon's height, so a zero here means full height.
    left.SetSizeDelta({cap, 0});
    Picture(left.Owner(), InterfaceArt::BalloonLeft);
    // A little into both caps, so no seam shows between the slices.
    RectTransform& middle = Stretch("Middle", &object, {cap - 2 * k, cap - 2 * k, 0, 0});
    Picture(middle.Owner(), InterfaceArt::BalloonMiddle);
    RectTransform& right = CreateUIObject("Right", &object);
    right.SetAnchors({1, 0}, {1, 1});
    right.SetPivot({1, 0.5f});
    right.SetSizeDelta({cap, 0});
    Picture(right.Owner(), InterfaceArt::BalloonRight);

    RectTransform& tail = CreateUIObject("Tail", &object);
    tail.SetAnchors({0.5f, below ? 1.0f : 0.0f}, {0.5f, below ? 1.0f : 0.0f});
    tail.SetPivot({0.5f, 0});
    tail.SetSizeDelta(tailSize);
    tail.SetAnchoredPosition({0, (below ? -1 : 1) * overlap});
    // The turn is about the pivot at the tail's base, so the base stays inside the body and the
    // tip points down at the holder.
    if (!below) tail.SetLocalRotation(180);
    Picture(tail.Owner(), InterfaceArt::BalloonTail);

    const float inset = 20 * k;
    // A 420 by 112 balloon leaves the caption 369.6 by 84 units, and best fit shrinks longer text
    // within that.
    Text& text = ui::Label(Stretch("Caption", &object, {cap * 0.6f, cap * 0.6f, inset, inset}).Owner(), caption,
                           layout.fontSize, TextAnchor::MiddleCenter, kBalloonInk);

    // Over the rest of the interface, and inside the screen.
    auto& canvas = object.AddComponent<Canvas>();
    canvas.SetOverrideSorting(true);
    canvas.SetSortingOrder(20);
    auto& keep = object.AddComponent<KeepInsideCanvas>();
    keep.margin = 12;
    keep.pinned = Ref<RectTransform>(&tail);
    // BalloonText hides the balloon when it is created, so it comes after the other parts are
    // built.
    object.AddComponent<BalloonText>().caption = Ref<Text>(&text);

    // Placed on the holder, which stays visible to receive the press while the balloon is hidden.
    auto& helper = holder.AddComponent<HelperBalloon>();
    helper.balloon = Ref<SceneObject>(&object);
    return helper;
}

}  // namespace velmora::ui
