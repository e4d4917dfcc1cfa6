/*
 * Runs a booster cell from creation to removal. OnCreate stores the laid-out size and then
 * collapses the cell; AnimateAppearance grows it back to the stored size, and AnimateDestroy
 * shrinks it and destroys the object. Those two share one sequence, so starting either stops the
 * other, while the badge pulse has its own and can run beside them.
 */
#include "mission/BoosterItem.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Localization.h"
#include "mission/HelperBalloon.h"

namespace velmora {

using namespace engine;

void BoosterItem::OnCreate() {
    RectTransform& rect = RectTransform::Of(Owner());
    _rectTransform = Ref<RectTransform>(&rect);
    // Must be read before the size is zeroed below: AnimateAppearance has no other record of how
    // large the cell should be.
    _initialSize = rect.size();
    if (Image* frame = boosterCountFrame.Get()) {
        _boosterCountRectTransform = Ref<RectTransform>(&RectTransform::Of(frame->Owner()));
    }
    rect.SetLocalScale({0, 0, 0});
    rect.SetSize({0, 0});
}

void BoosterItem::SetType(BoosterType type) {
    _type = type;
    if (Image* picture = image.Get()) {
        std::shared_ptr<Sprite> sprite;
        for (const auto& entry : sprites) {
            if (entry.type == type) {
                sprite = entry.sprite;
                break;
            }
        }
        // With no matching entry the pointer is still null, so the previous type's picture is
        // replaced and not left showing.
        picture->SetSprite(std::move(sprite));
    }
    if (auto* balloon = Owner().GetComponent<HelperBalloon>()) {
        balloon->SetHelperCaption(Localization::Translate("booster_" + ToString(type)));
    }
}

void BoosterItem::SetCount(int count) {
    if (count == _count) return;
    if (RectTransform* badge = _boosterCountRectTransform.Get()) {
        SceneObject& badgeObject = badge->Owner();
        // Stops a pulse still running, so two sequences never scale the badge at once. At the
        // default duration of 1 the badge takes 0.5 s up to 1.2 and 0.5 s back to 1.
        _countSequence.Kill();
        _countSequence = Tweens::NewSequence();
        _countSequence.Append(DoScale(badgeObject, 1.2f, countAnimationDuration / 2))
            .Append(DoScale(badgeObject, 1.0f, countAnimationDuration / 2));
        _countSequence.SetEase(countAnimationEase).SetTarget(&badgeObject);
    }
    if (Text* text = boosterCount.Get()) text->SetText(std::to_string(count));
    _count = count;
}

void BoosterItem::AnimateAppearance() {
    RectTransform* rect = _rectTransform.Get();
    if (!rect) return;
    _sizeSequence.Kill();
    _sizeSequence = Tweens::NewSequence();
    _sizeSequence.Append(DoScale(Owner(), 1.0f, animationDuration).SetEase(animationEase))
        .Join(DoSize(*rect, _initialSize, animationDuration).SetEase(animationEase));
    _sizeSequence.SetTarget(&Owner());
}

void BoosterItem::AnimateDestroy() {
    RectTransform* rect = _rectTransform.Get();
    if (!rect) return;
    _sizeSequence.Kill();
    _sizeSequence = Tweens::NewSequence();
    _sizeSequence.Append(DoScale(Owner(), 0.0f, animationDuration).SetEase(animationEase))
        .Join(DoSize(*rect, {0, 0}, animationDuration).SetEase(animationEase));
    // The callback captures a reference to the object and not this component, and looks the object
    // up only when the shrinking is done.
    Ref<SceneObject> self(&Owner());
    _sizeSequence.OnComplete([self] { engine::Destroy(self.Get()); });
    _sizeSequence.SetTarget(&Owner());
}

}  // namespace velmora
