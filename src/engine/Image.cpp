/*
 * Turns an image's settings into one quad for the draw list. The rectangle is fitted to the
 * sprite's proportions, then cut by the fill amount, and its corners are transformed by the
 * owner's matrix. Sprite sizes come through a replaceable process-wide provider, whose default
 * parses PNG and SVG files and remembers the answers.
 */
#include "engine/Image.h"

#include <fstream>
#include <map>
#include <regex>
#include <utility>

#include "engine/Canvas.h"

namespace engine {
namespace {

// The first 24 bytes are enough: the IHDR chunk comes first, with the width at 16 and the height
// at 20, big-endian, so bytes 0 0 1 44 give 300.
std::optional<Vec2> PngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
    if (header[1] != 'P' || header[2] != 'N' || header[3] != 'G') return std::nullopt;
    auto be = [&](int at) {
        return static_cast<float>((std::uint32_t(header[at]) << 24) | (std::uint32_t(header[at + 1]) << 16) |
                                  (std::uint32_t(header[at + 2]) << 8) | std::uint32_t(header[at + 3]));
    };
    return Vec2{be(16), be(20)};
}

std::optional<Vec2> SvgSize(const std::filesystem::path& file) {
    auto text = ReadFile(file);
    if (!text) return std::nullopt;
    std::string head = text->substr(0, 4096);
    std::smatch m;
    // The whitespace before width keeps stroke-width from matching, and the number stops before a
    // unit: "24px" gives 24.
    static const std::regex width(R"(<svg[^>]*\swidth\s*=\s*"([0-9.]+))");
    static const std::regex height(R"(<svg[^>]*\sheight\s*=\s*"([0-9.]+))");
    static const std::regex viewBox(R"(viewBox\s*=\s*"\s*[-0-9.]+[ ,]+[-0-9.]+[ ,]+([0-9.]+)[ ,]+([0-9.]+))");
    std::smatch w, h;
    if (std::regex_search(head, w, width) && std::regex_search(head, h, height)) {
        return Vec2{std::stof(w[1]), std::stof(h[1])};
    }
    // Unless both attributes are found, the last two viewBox numbers serve: "0 0 48 24" gives 48
    // by 24.
    if (std::regex_search(head, m, viewBox)) return Vec2{std::stof(m[1]), std::stof(m[2])};
    return std::nullopt;
}

// Read once per file: preserveAspect asks every frame. Process-wide, as the files are.
std::optional<Vec2> DefaultSpriteSize(const Sprite& sprite) {
    static std::map<std::filesystem::path, std::optional<Vec2>> cache;
    auto it = cache.find(sprite.file);
    if (it != cache.end()) return it->second;
    auto size = sprite.isVector ? SvgSize(sprite.file) : PngSize(sprite.file);
    // Failures are kept too, so an unreadable file isn't tried again every frame.
    cache[sprite.file] = size;
    return size;
}

// Process-wide: the window's presentation sets it for the sprites it loads.
Image::SpriteSizeProvider& Provider() {
    static Image::SpriteSizeProvider provider = DefaultSpriteSize;
    return provider;
}

}  // namespace

void Image::SetSpriteSizeProvider(SpriteSizeProvider provider) {
    // An empty function restores the default, so Provider() stays callable.
    Provider() = provider ? std::move(provider) : SpriteSizeProvider(DefaultSpriteSize);
}

std::optional<Vec2> Image::SpriteSize(const Sprite& sprite) {
    return Provider()(sprite);
}

void Image::SetNativeSize() {
    if (!_sprite) return;
    if (auto size = SpriteSize(*_sprite)) rectTransform().SetSize(*size);
}

void Image::CollectDraw(const DrawContext& context, std::vector<DrawItem>& out) const {
    Color c = DrawColor(context.alpha);
    if (c.a <= 0) return;
    Rect r = rectTransform().rect();
    if (_preserveAspect && _sprite && r.width > 0 && r.height > 0) {
        if (auto size = SpriteSize(*_sprite); size && size->x > 0 && size->y > 0) {
            float aspect = size->x / size->y;
            Vec2 pivot = rectTransform().pivot();
            // A square sprite in a 200 by 100 rectangle gets width 100; with pivot.x 0.5, x moves
            // by 50, so the pivot point stays where it was.
            if (r.width / r.height > aspect) {
                float w = r.height * aspect;
                r.x += (r.width - w) * pivot.x;
                r.width = w;
            } else {
                float h = r.width / aspect;
                r.y += (r.height - h) * pivot.y;
                r.height = h;
            }
        }
    }
    DrawItem item;
    item.kind = DrawItem::Kind::Quad;
    if (_type == ImageType::Filled) {
        if (_fillAmount <= 0) return;
        // Rectangle and texture range shrink together, so the sprite is cut, not squeezed. Done
        // after the fit, so the fraction is of the fitted width.
        r.width *= _fillAmount;
        item.uvMax.x = _fillAmount;
    }
    // Only the texture range is swapped, so a partly filled image still occupies the rectangle's
    // left side.
    if (_flipX) std::swap(item.uvMin.x, item.uvMax.x);
    const SceneObject& o = Owner();
    Affine2D m = Affine2D::Of(o);
    item.space = context.space;
    item.corners = {m.Apply({r.x, r.y}), m.Apply({r.x, r.yMax()}), m.Apply({r.xMax(), r.yMax()}),
                    m.Apply({r.xMax(), r.y})};
    item.color = c;
    item.sprite = _sprite;
    item.silhouette = _material == ImageMaterial::Silhouette;
    item.clip = context.clip;
    item.sortingOrder = context.sortingOrder;
    item.source = &o;
    out.push_back(std::move(item));
}

}  // namespace engine
