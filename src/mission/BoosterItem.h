#pragma once
// One stocked booster in the status panel: its picture and a count badge that
// pulses when the count changes. It is invisible (zero scale and size) until
// its appearance animation runs, and shrinks away before its object goes.

#include <memory>
#include <vector>

#include "content/Enums.h"
#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/Tween.h"

namespace velmora {

struct BoosterItemSprite {
    BoosterType type = BoosterType::Oracle;
    std::shared_ptr<engine::Sprite> sprite;
};

class BoosterItem : public engine::Component {
public:
    engine::Ref<engine::Text> boosterCount;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Image> boosterCountFrame;
    std::vector<BoosterItemSprite> sprites;
    engine::Ease countAnimationEase = engine::Ease::OutExpo;
    float countAnimationDuration = 1;
    engine::Ease animationEase = engine::Ease::InOutBack;
    float animationDuration = 0.5f;

    BoosterType Type() const { return _type; }
    // Shows the type's picture (none without a sprites entry). A press-and-hold
    // balloon on the item, if it has one, names the booster.
    void SetType(BoosterType type);
    // A new value pulses the badge and shows the number; the same value does nothing.
    void SetCount(int count);
    void AnimateAppearance();
    // Shrinks the item to nothing, then destroys its object.
    void AnimateDestroy();

protected:
    void OnCreate() override;

private:
    int _count = -1;  // so the first count always shows
    BoosterType _type = BoosterType::Oracle;
    engine::Ref<engine::RectTransform> _rectTransform;
    engine::Ref<engine::RectTransform> _boosterCountRectTransform;
    engine::Vec2 _initialSize{};
    engine::Sequence _countSequence;
    engine::Sequence _sizeSequence;
};

}  // namespace velmora
