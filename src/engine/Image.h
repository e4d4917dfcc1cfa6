#pragma once
// Image: a sprite (or a solid colour without one) filling its rectangle.

#include <functional>
#include <memory>
#include <optional>

#include "engine/Assets.h"
#include "engine/Graphic.h"

namespace engine {

// Normal draws the sprite tinted by the colour; Silhouette draws the sprite's
// shape in the flat colour (an unmet character).
enum class ImageMaterial { Normal, Silhouette };
enum class ImageType { Simple, Filled };

class Image : public Graphic {
public:
    const std::shared_ptr<Sprite>& sprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { _sprite = std::move(sprite); }
    ImageMaterial material() const { return _material; }
    void SetMaterial(ImageMaterial material) { _material = material; }
    // Filled images show the left fillAmount of the sprite (horizontal fill).
    ImageType type() const { return _type; }
    void SetType(ImageType type) { _type = type; }
    float fillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount) { _fillAmount = Clamp01(amount); }
    // Fits the sprite inside the rectangle without stretching it.
    bool preserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool value) { _preserveAspect = value; }
    // Shows the sprite mirrored left to right.
    bool flipX() const { return _flipX; }
    void SetFlipX(bool value) { _flipX = value; }

    // Sizes the rectangle to the sprite's own size (nothing without one).
    void SetNativeSize();

    // The sprite's own size in pixels. The sprite decoder installs the real
    // provider; the default reads PNG headers and SVG width/height.
    using SpriteSizeProvider = std::function<std::optional<Vec2>(const Sprite&)>;
    static void SetSpriteSizeProvider(SpriteSizeProvider provider);
    static std::optional<Vec2> SpriteSize(const Sprite& sprite);

    void CollectDraw(const DrawContext& context, std::vector<DrawItem>& out) const override;

private:
    std::shared_ptr<Sprite> _sprite;
    ImageMaterial _material = ImageMaterial::Normal;
    ImageType _type = ImageType::Simple;
    float _fillAmount = 1;
    bool _preserveAspect = false;
    bool _flipX = false;
};

}  // namespace engine
