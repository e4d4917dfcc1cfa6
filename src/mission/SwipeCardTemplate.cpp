#include "mission/SwipeCardTemplate.h"

#include "app/UiBuilder.h"
#include "content/InterfaceArt.h"
#include "content/ResourceState.h"
#include "engine/Assets.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/RigidBody2D.h"
#include "engine/SpringJoint2D.h"
#include "engine/Text.h"
#include "engine/UiFactory.h"
#include "mission/SwipeCard.h"
#include "mission/SwipeCardStage.h"

namespace velmora {
namespace {

using namespace engine;

// Four springs centre the card and bring it back briskly with little
// overshoot. A throw spring pulls from far off screen: a thrown card crosses
// the screen's edge just as its answer is raised, 0.3 s after the release.
constexpr float kHoldFrequency = 2.0f;
constexpr float kHoldDamping = 0.55f;
constexpr float kThrowFrequency = 0.65f;
constexpr float kThrowDamping = 0.3f;

using engine::ui::Picture;

Text& Caption(SceneObject* card, const char* name, TextAnchor alignment) {
    // Over the dark band at the top of the portrait, wrapped.
    RectTransform& box = ui::Box(name, card, 76, 70, 688, 270);
    Text& text = ui::Label(box.Owner(), "", 54, alignment, ui::kBone);
    text.SetAlpha(0);
    return text;
}

SceneObject& BuildSwipeCard(SceneObject* parent) {
    RectTransform& rect = CreateUIObject("SwipeCard", parent);
    rect.SetSizeDelta(SwipeCardSize);
    SceneObject& card = rect.Owner();
    // The face takes the pointer for the whole card.
    card.AddComponent<Image>().SetSprite(Assets::Load<Sprite>(InterfaceArt::CardFace));
    auto& raycaster = card.AddComponent<GraphicRaycaster>();

    auto& body = card.AddComponent<RigidBody2D>();
    body.SetGravityScale(0);
    body.SetFreezeRotation(true);  // the card turns itself with its offset
    body.SetDrag(1);
    for (int i = 0; i < 6; ++i) {
        bool hold = i < 4;
        auto& spring = card.AddComponent<SpringJoint2D>();
        spring.SetDistance(hold ? SwipeCardHoldDistance : 0.0f);
        spring.SetFrequency(hold ? kHoldFrequency : kThrowFrequency);
        spring.SetDampingRatio(hold ? kHoldDamping : kThrowDamping);
        spring.SetEnabled(hold);
    }

    SceneObject& avatar = ui::Box("CharacterAvatar", &card, 36, 36, 768, 1024).Owner();
    Picture(avatar, ResourceState::DefaultPortrait);
    Picture(ui::Box("CaptionShade", &card, 36, 36, 768, 360).Owner(), InterfaceArt::CaptionShade);
    Picture(ui::Stretch("CardFrame", &card).Owner(), InterfaceArt::CardFrame);
    Text& left = Caption(&card, "ChoiceLeftText", TextAnchor::UpperLeft);
    Text& right = Caption(&card, "ChoiceRightText", TextAnchor::UpperRight);

    SceneObject& plate = ui::Box("NamePlate", &card, 110, 942, 620, 140).Owner();
    Picture(plate, InterfaceArt::NamePlate);
    Text& name = ui::Label(ui::Stretch("CharacterName", &plate, {72, 72, 12, 12}).Owner(), "", 44,
                           TextAnchor::MiddleCenter, ui::kBone);
    // The plate holds one line: a long name gets smaller rather than taller.
    name.SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    name.SetBestFit(30);

    auto& swipe = card.AddComponent<SwipeCard>();
    swipe.choiceLeftText = Ref<Text>(&left);
    swipe.choiceRightText = Ref<Text>(&right);
    swipe.characterAvatar = Ref<SceneObject>(&avatar);
    swipe.characterName = Ref<Text>(&name);
    swipe.raycaster = Ref<GraphicRaycaster>(&raycaster);
    return card;
}

}  // namespace

Template SwipeCardTemplate() {
    return [](SceneObject* parent) -> SceneObject& { return BuildSwipeCard(parent); };
}

SwipeCard& InstantiateSwipeCard(SceneObject& parent) {
    return *Instantiate(SwipeCardTemplate(), &parent).GetComponent<SwipeCard>();
}

}  // namespace velmora
