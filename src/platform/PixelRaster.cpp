/*
 * Draws rectangles, bitmaps and parallelograms as horizontal runs of pixels. Each drawing call
 * first cuts its area to the target's clip, then works out which texels each run needs: equal
 * sizes read the bitmap directly, while stretches and quads sample into a stack buffer of at most
 * kChunk pixels. Flat runs end in FillSpan and sampled or copied ones in Composite, which picks
 * the cheapest loop the tint allows. StretchCache sits beside this path: it counts the frames in
 * which a size is asked for, calls Stretch once the size has settled, and relies on EndFrame to
 * advance its clock.
 */
#include "platform/PixelRaster.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmora {
namespace {

using engine::Vec2;

// Picks blue and red out of a pixel, or green and alpha once the pixel is shifted down by 8. Each
// channel then has 16 bits of room, so one multiplication serves two channels.
constexpr std::uint32_t kLanes = 0x00FF00FF;
// Pixels sampled per pass into a buffer on the stack, then blended.
constexpr int kChunk = 512;

// Two 16-bit lanes each divided by 255, rounded.
inline std::uint32_t Div255(std::uint32_t lanes) {
    // A lane may hold at most 255·255: 65025 + 128 plus its own high byte, 254, is 65407, so
    // nothing carries into the neighbouring lane. Example: 200 at coverage 128 over 50 gives
    // 31950, and the result is 125.
    lanes += 0x00800080;
    return ((lanes + ((lanes >> 8) & kLanes)) >> 8) & kLanes;
}

inline std::uint32_t Mul255(std::uint32_t a, std::uint32_t b) {
    std::uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Straight-alpha source colour `s` with coverage `a` over `d`.
inline std::uint32_t Over(std::uint32_t d, std::uint32_t s, std::uint32_t a) {
    // The two weights add up to 255, which keeps each lane's sum within what Div255 accepts.
    const std::uint32_t ia = 255 - a;
    std::uint32_t rb = (s & kLanes) * a + (d & kLanes) * ia;
    // The source's alpha lane is set to 255 instead of its own alpha, so it blends to a + d·(1−a).
    // The alpha byte of `s` is therefore ignored, and callers may leave it empty.
    std::uint32_t ag = (((s >> 8) & 0xFF) | 0x00FF0000) * a + ((d >> 8) & kLanes) * ia;
    return Div255(rb) | (Div255(ag) << 8);
}

// p·(256−f) + q·f over 256, per channel; f in 0..256.
inline std::uint32_t Lerp(std::uint32_t p, std::uint32_t q, std::uint32_t f) {
    const std::uint32_t g = 256 - f;
    std::uint32_t rb = (((p & kLanes) * g + (q & kLanes) * f) >> 8) & kLanes;
    // Green and alpha are already in place in the high byte of each lane, so masking replaces the
    // shift down and back up. The weights add up to 256, so two equal channels come out unchanged:
    // 255·256 >> 8 is 255.
    std::uint32_t ag = (((p >> 8) & kLanes) * g + ((q >> 8) & kLanes) * f) & ~kLanes;
    return rb | ag;
}

// Bilinear between two texel pairs, each two pixels side by side (low one
// first): top·(1−fy) + bottom·fy, then left·(1−fx) + right·fx; weights 0..255.
inline std::uint32_t Bilinear(std::uint64_t top, std::uint64_t bottom, std::uint32_t fx, std::uint32_t fy) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    __m128i t = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(top)), zero);
    __m128i b = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(bottom)), zero);
    const __m128i wy = _mm_set1_epi16(static_cast<short>(fy));
    const __m128i wy1 = _mm_set1_epi16(static_cast<short>(256 - fy));
    // The largest sum, 255·256 = 65280, fits an unsigned 16-bit lane but not a signed one, so the
    // shift has to be the logical one.
    __m128i v = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(t, wy1), _mm_mullo_epi16(b, wy)), 8);
    const short gx = static_cast<short>(256 - fx), hx = static_cast<short>(fx);
    __m128i m = _mm_mullo_epi16(v, _mm_set_epi16(hx, hx, hx, hx, gx, gx, gx, gx));
    // The right pixel's four lanes move down onto the left pixel's and are added; only the low
    // half of the register matters from here on.
    m = _mm_srli_epi16(_mm_add_epi16(m, _mm_srli_si128(m, 8)), 8);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(m, zero)));
#else
    // Blends across first and then down, the reverse of the branch above. Each step truncates, so
    // the two can differ by a level: texels 1, 3 over 2, 2 at half weights give 2 here and 1
    // there.
    const auto lo = [](std::uint64_t v) { return static_cast<std::uint32_t>(v); };
    const auto hi = [](std::uint64_t v) { return static_cast<std::uint32_t>(v >> 32); };
    return Lerp(Lerp(lo(top), hi(top), fx), Lerp(lo(bottom), hi(bottom), fx), fy);
#endif
}

// Reads p[0] and p[1] at once, so the caller must make sure a right-hand neighbour exists. The
// copy through memcpy allows an address that is not a multiple of 8.
inline std::uint64_t Pair(const std::uint32_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

enum class Mode { Plain, Alpha, Colour };

// A white tint changes no colour, so it needs at most the alpha multiplied; white at full alpha
// needs no multiplication at all.
Mode ModeOf(Tint t) {
    if (t.r == 255 && t.g == 255 && t.b == 255) return t.a == 255 ? Mode::Plain : Mode::Alpha;
    return Mode::Colour;
}

// One pixel: the source (tinted unless M is Plain) over the target.
template <Mode M>
inline void CompositePixel(std::uint32_t& d, std::uint32_t p, Tint t) {
    std::uint32_t a = p >> 24;
    if constexpr (M != Mode::Plain) a = Mul255(a, t.a);
    if (a == 0) return;
    if constexpr (M == Mode::Colour) {
        // The source's alpha is dropped here on purpose: `a` already carries it, and both outcomes
        // below supply the alpha themselves.
        p = (Mul255((p >> 16) & 0xFF, t.r) << 16) | (Mul255((p >> 8) & 0xFF, t.g) << 8) | Mul255(p & 0xFF, t.b);
    }
    d = a == 255 ? (p | 0xFF000000u) : Over(d, p, a);
}

#if defined(__SSE2__)
// Per 16-bit lane: x / 255, rounded (x ≤ 255·255).
inline __m128i Div255x8(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Each pixel's alpha in all four of its 16-bit lanes, for two unpacked pixels.
inline __m128i AlphaLanes(__m128i unpacked) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(unpacked, 0xFF), 0xFF);
}

// Four pixels: `s` (straight alpha) over `d`, as Over.
inline __m128i Over4(__m128i d, __m128i s) {
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    const __m128i alphaByte = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    // Forcing alpha to 255 in a copy leaves `s` itself intact, since AlphaLanes still needs the
    // real coverage from it.
    const __m128i so = _mm_or_si128(s, alphaByte);  // the alpha lane blends to a + d·(1−a)
    __m128i sl = _mm_unpacklo_epi8(s, zero), sh = _mm_unpackhi_epi8(s, zero);
    __m128i al = AlphaLanes(sl), ah = AlphaLanes(sh);
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(so, zero), al),
                               _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, al)));
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(so, zero), ah),
                               _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, ah)));
    return _mm_packus_epi16(Div255x8(lo), Div255x8(hi));
}

// Four pixels' channels times the tint's (b, g, r, a lanes), over 255.
inline __m128i Modulate4(__m128i s, __m128i tint) {
    const __m128i zero = _mm_setzero_si128();
    __m128i lo = Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), tint));
    __m128i hi = Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), tint));
    return _mm_packus_epi16(lo, hi);
}
#endif

// Takes four pixels at a time and leaves the last zero to three to CompositePixel. Both use the
// same rounding, so a pixel's result does not depend on where in the run it falls.
template <Mode M>
void CompositeRow(std::uint32_t* d, const std::uint32_t* s, int n, Tint t) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i alphaByte = _mm_set1_epi32(static_cast<int>(0xFF000000u)), zero = _mm_setzero_si128();
    // Lanes follow the byte order of an ARGB8888 pixel in little-endian memory: blue first, alpha
    // last.
    const __m128i tint = _mm_setr_epi16(t.b, t.g, t.r, t.a, t.b, t.g, t.r, t.a);
    for (; i + 4 <= n; i += 4) {
        __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        if constexpr (M != Mode::Plain) p = Modulate4(p, tint);
        const __m128i alpha = _mm_and_si128(p, alphaByte);
        // Four clear pixels leave the target as it is, so it is neither read nor written.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) continue;
        auto* at = reinterpret_cast<__m128i*>(d + i);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaByte)) == 0xFFFF) {
            _mm_storeu_si128(at, p);
        } else {
            // Mixed groups need no special case: coverage 0 gives back the target's value exactly,
            // and 255 the source's.
            _mm_storeu_si128(at, Over4(_mm_loadu_si128(at), p));
        }
    }
#endif
    for (; i < n; ++i) CompositePixel<M>(d[i], s[i], t);
}

void Composite(std::uint32_t* d, const std::uint32_t* s, int n, Tint t, bool opaque) {
    switch (ModeOf(t)) {
        case Mode::Plain:
            // Only an untinted opaque bitmap can be copied outright, because the copy overwrites
            // the target's alpha too. With any other tint the pixels still need arithmetic, so
            // `opaque` is not consulted.
            if (opaque) {
                std::memcpy(d, s, static_cast<std::size_t>(n) * 4);
            } else {
                CompositeRow<Mode::Plain>(d, s, n, t);
            }
            break;
        case Mode::Alpha:
            CompositeRow<Mode::Alpha>(d, s, n, t);
            break;
        case Mode::Colour:
            CompositeRow<Mode::Colour>(d, s, n, t);
            break;
    }
}

void FillSpan(std::uint32_t* d, int n, Tint c) {
    const std::uint32_t colour = (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    if (c.a == 255) {
        std::fill(d, d + n, colour | 0xFF000000u);
        return;
    }
    if (c.a == 0) return;
    int i = 0;
#if defined(__SSE2__)
    // Over4 reads the coverage from the pixel's own alpha byte, unlike Over, which takes it as an
    // argument.
    const __m128i s = _mm_set1_epi32(static_cast<int>(colour | (std::uint32_t{c.a} << 24)));
    for (; i + 4 <= n; i += 4) {
        auto* at = reinterpret_cast<__m128i*>(d + i);
        _mm_storeu_si128(at, Over4(_mm_loadu_si128(at), s));
    }
#endif
    for (; i < n; ++i) d[i] = Over(d[i], colour, c.a);
}

// The target's clip within its bounds: x0, y0, x1, y1 (exclusive).
struct Bounds {
    int x0, y0, x1, y1;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

// The default clip of a PixelTarget has no size, so nothing is drawn until one is set. A clip
// lying outside the target gives crossed edges, which Empty also reports as empty.
Bounds ClipOf(const PixelTarget& t) {
    return {std::max(t.clip.x, 0), std::max(t.clip.y, 0), std::min(t.clip.x + t.clip.w, t.width),
            std::min(t.clip.y + t.clip.h, t.height)};
}

Bounds Intersect(Bounds a, SDL_Rect r) {
    return {std::max(a.x0, r.x), std::max(a.y0, r.y), std::min(a.x1, r.x + r.w), std::min(a.y1, r.y + r.h)};
}

// SDL_SoftStretchLinear's sampling along one axis: destination pixel centres
// mapped onto the source in 16.16, clamped to the edge texels.
struct Axis {
    std::int64_t start, step;
    int n;

    Axis(int source, int drawn) : step((std::int64_t{source} << 16) / drawn), n(source) {
        // Half a step less half a texel, so that centres map onto centres. With 2 texels drawn 4
        // wide, step is 32768 and start is −16384.
        start = ((step + 1) >> 1) - 0x8000;
    }
    // The first texel and the weight (0..256) of the next one.
    void At(int i, int& i0, int& f) const {
        std::int64_t p = start + i * step;
        if (p < 0) {
            i0 = 0, f = 0;
            return;
        }
        i0 = static_cast<int>(p >> 16);
        f = static_cast<int>((p >> 8) & 0xFF);
        // Keeps i0 + 1 inside the source by giving the last texel as the second of its pair at
        // full weight. In the 2-to-4 example, pixel 0 is texel 0, pixels 1 and 2 weigh texel 1 by
        // 64 and 192, and pixel 3 gets i0 = 0, f = 256. A single texel gives 0 and 0.
        if (i0 > n - 2) i0 = std::max(n - 2, 0), f = n >= 2 ? 256 : 0;
    }
};

// Stretches the columns [x0, x1) of the drawn w × h picture's rows [y0, y1)
// and hands each row's samples to `row(y, pixels, count)`.
template <class Row>
void StretchRows(const Bitmap& image, SDL_Rect src, SDL_RendererFlip flip, int w, int h, Bounds area, Row&& row) {
    const Axis ax(src.w, w), ay(src.h, h);
    const bool fx = flip & SDL_FLIP_HORIZONTAL, fy = flip & SDL_FLIP_VERTICAL;
    int col0[kChunk], colF[kChunk];
    std::uint32_t out[kChunk];
    // A source one texel wide has no right-hand neighbour, so the texel is paired with itself. The
    // row below is handled the same way.
    const int stepX = src.w >= 2 ? 1 : 0;
    for (int cx = area.x0; cx < area.x1; cx += kChunk) {
        const int n = std::min(kChunk, area.x1 - cx);
        for (int i = 0; i < n; ++i) {
            int j = cx + i;
            // Mirroring the destination index, not the texel, keeps the clamping right at both
            // ends. src.x is added only afterwards, so samples never come from outside `src`, even
            // when other pictures lie next to it.
            ax.At(fx ? w - 1 - j : j, col0[i], colF[i]);
            col0[i] += src.x;
        }
        for (int y = area.y0; y < area.y1; ++y) {
            int r0, rf;
            ay.At(fy ? h - 1 - y : y, r0, rf);
            const std::uint32_t* a = image.pixels + static_cast<std::ptrdiff_t>(src.y + r0) * image.stride;
            const std::uint32_t* b = src.h >= 2 ? a + image.stride : a;
            for (int i = 0; i < n; ++i) {
                const int c = col0[i];
                std::uint32_t top = Lerp(a[c], a[c + stepX], static_cast<std::uint32_t>(colF[i]));
                std::uint32_t bottom = Lerp(b[c], b[c + stepX], static_cast<std::uint32_t>(colF[i]));
                out[i] = Lerp(top, bottom, static_cast<std::uint32_t>(rf));
            }
            row(y, cx, out, n);
        }
    }
}

// The source part must lie wholly inside the bitmap; it is refused and not trimmed, since the
// samplers read without checking.
bool Valid(const Bitmap& image, SDL_Rect src) {
    return image.pixels && src.w > 0 && src.h > 0 && src.x >= 0 && src.y >= 0 && src.x + src.w <= image.width &&
           src.y + src.h <= image.height;
}

// Starts at 1, which leaves 0 for bitmaps that did not come from Bitmap::Of, such as the cache's
// own copies. Being atomic, it gives distinct ids to calls on different threads.
std::atomic<std::uint64_t> gNextBitmap{1};

}  // namespace

// The bitmap only points at the surface's pixels, so the surface has to outlive it. Opacity is
// determined once, here: after the pixels change, call this again for a correct flag and an id
// that no cached copy carries. Calling it for every draw would defeat StretchCache, which looks
// copies up by id.
Bitmap Bitmap::Of(const SDL_Surface* surface) {
    Bitmap b;
    b.pixels = static_cast<const std::uint32_t*>(surface->pixels);
    b.width = surface->w;
    b.height = surface->h;
    b.stride = surface->pitch / 4;
    b.opaque = true;
    for (int y = 0; y < b.height && b.opaque; ++y) {
        const std::uint32_t* row = b.pixels + static_cast<std::ptrdiff_t>(y) * b.stride;
        for (int x = 0; x < b.width; ++x) {
            if ((row[x] >> 24) != 255) {
                b.opaque = false;
                break;
            }
        }
    }
    b.id = gNextBitmap.fetch_add(1);
    return b;
}

void FillRect(const PixelTarget& target, SDL_Rect rect, Tint color) {
    Bounds area = Intersect(ClipOf(target), rect);
    if (area.Empty() || color.a == 0) return;
    for (int y = area.y0; y < area.y1; ++y) {
        FillSpan(target.pixels + static_cast<std::ptrdiff_t>(y) * target.stride + area.x0, area.x1 - area.x0, color);
    }
}

void DrawBitmap(const PixelTarget& target, const Bitmap& image, SDL_Rect src, SDL_Rect dst, SDL_RendererFlip flip,
                Tint tint) {
    if (!Valid(image, src) || dst.w <= 0 || dst.h <= 0 || tint.a == 0) return;
    Bounds area = Intersect(ClipOf(target), dst);
    if (area.Empty()) return;
    // A flipped picture of equal size goes through the stretching below and still comes out exact:
    // the step is one whole texel and the start is 0.
    if (src.w == dst.w && src.h == dst.h && flip == SDL_FLIP_NONE) {
        for (int y = area.y0; y < area.y1; ++y) {
            // Skips what the clip cut off: a picture at dst.x = −10 starts reading at src.x + 10.
            const std::uint32_t* s = image.pixels + static_cast<std::ptrdiff_t>(src.y + y - dst.y) * image.stride +
                                     (src.x + area.x0 - dst.x);
            Composite(target.pixels + static_cast<std::ptrdiff_t>(y) * target.stride + area.x0, s, area.x1 - area.x0,
                      tint, image.opaque);
        }
        return;
    }
    // Relative to the picture's corner, so sampling does not shift when the clip hides part of it.
    Bounds local{area.x0 - dst.x, area.y0 - dst.y, area.x1 - dst.x, area.y1 - dst.y};
    StretchRows(image, src, flip, dst.w, dst.h, local, [&](int y, int x, const std::uint32_t* px, int n) {
        Composite(target.pixels + static_cast<std::ptrdiff_t>(y + dst.y) * target.stride + x + dst.x, px, n, tint,
                  image.opaque);
    });
}

// `out` is packed, with rows exactly w pixels apart. An invalid source or size leaves it
// untouched.
void Stretch(const Bitmap& image, SDL_Rect src, SDL_RendererFlip flip, int w, int h, std::uint32_t* out) {
    if (!Valid(image, src) || w <= 0 || h <= 0) return;
    StretchRows(image, src, flip, w, h, {0, 0, w, h}, [&](int y, int x, const std::uint32_t* px, int n) {
        std::memcpy(out + static_cast<std::ptrdiff_t>(y) * w + x, px, static_cast<std::size_t>(n) * 4);
    });
}

bool DrawQuad(const PixelTarget& target, const Bitmap* image, const std::array<Vec2, 4>& corners,
              const std::array<Vec2, 4>& texels, Tint tint) {
    // Origin at the top-left corner; the picture's axes along the top and left edges.
    const double ox = corners[1].x, oy = corners[1].y;
    const double exx = corners[2].x - ox, exy = corners[2].y - oy;
    const double eyx = corners[0].x - ox, eyy = corners[0].y - oy;
    // In a parallelogram the fourth corner is top-right plus the left edge; it may be off by up to
    // 0.05 pixel each way.
    const double mx = corners[3].x - (corners[2].x + eyx), my = corners[3].y - (corners[2].y + eyy);
    if (std::fabs(mx) > 0.05 || std::fabs(my) > 0.05) return false;
    const double det = exx * eyy - exy * eyx;
    // A quad without area or coverage has nothing to draw, yet counts as handled: false is kept
    // for shapes this method cannot map.
    if (std::fabs(det) < 1e-9 || tint.a == 0) return true;
    if (image && (!image->pixels || image->width <= 0 || image->height <= 0)) return true;

    // Picture coordinates (a along the top edge, b down the left one, both 0..1) of a screen point.
    const double dadx = eyy / det, dady = -eyx / det, dbdx = -exy / det, dbdy = exx / det;
    auto aAt = [&](double x, double y) { return (x - ox) * dadx + (y - oy) * dady; };
    auto bAt = [&](double x, double y) { return (x - ox) * dbdx + (y - oy) * dbdy; };
    // Texel position (bilinear sample centres) of a point of the picture.
    const double t1x = texels[1].x - 0.5, t1y = texels[1].y - 0.5;
    const double tax = texels[2].x - texels[1].x, tay = texels[2].y - texels[1].y;
    const double tbx = texels[0].x - texels[1].x, tby = texels[0].y - texels[1].y;
    // How far the texel position moves for one pixel to the right. The mapping is affine, so this
    // holds for the whole quad, and the loops below only need additions.
    const double dtxdx = tax * dadx + tbx * dbdx, dtydx = tay * dadx + tby * dbdx;

    Bounds clip = ClipOf(target);
    double minY = std::min({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    double maxY = std::max({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    int y0 = std::max(clip.y0, static_cast<int>(std::floor(minY)));
    // One row more than needed does no harm, since each row's own span decides what is covered.
    int y1 = std::min(clip.y1, static_cast<int>(std::ceil(maxY)) + 1);

    const int w = image ? image->width : 0, h = image ? image->height : 0;
    // With two texels each way, positions stop just short of the last ones so
    // that a texel and its neighbour are always there (the last weighs 255/256).
    const bool pairs = w >= 2 && h >= 2;
    const std::int32_t maxX = pairs ? ((w - 2) << 16) | 0xFFFF : (w - 1) << 16;
    const std::int32_t maxY16 = pairs ? ((h - 2) << 16) | 0xFFFF : (h - 1) << 16;
    // 16.16 texel positions; the bounds only bite on degenerate slivers and keep the sums in range.
    auto fixed = [](double v, double bound) {
        return static_cast<std::int32_t>(std::lround(std::clamp(v * 65536, -bound, bound)));
    };
    // The limits are 32 texels per pixel and 8192 texels. A full chunk adds at most 512·2^21 =
    // 2^30 to a start of 2^29, which stays below 2^31.
    const double kStep = double(1 << 21), kStart = double(1 << 29);
    const std::int32_t stepX = fixed(dtxdx, kStep), stepY = fixed(dtydx, kStep);
    std::uint32_t out[kChunk];

    for (int y = y0; y < y1; ++y) {
        const double yc = y + 0.5;
        // The centres x + 0.5 with 0 ≤ a < 1 and 0 ≤ b < 1.
        double lo = -1e30, hi = 1e30;
        // Narrows [lo, hi) to the x where at0 + slope·x lies in [0, 1). With at0 = −0.1 and slope
        // = 0.01 that is 10 to 110; a falling slope swaps the ends. With slope 0 the whole row is
        // in or out, and lo = 1, hi = 0 stays empty whatever the other call does. A non-zero det
        // means the two slopes cannot both be 0.
        auto limit = [&](double at0, double slope) {
            if (slope == 0) {
                if (at0 < 0 || at0 >= 1) lo = 1, hi = 0;
                return;
            }
            double e0 = -at0 / slope, e1 = (1 - at0) / slope;
            if (slope > 0) {
                lo = std::max(lo, e0), hi = std::min(hi, e1);
            } else {
                lo = std::max(lo, e1), hi = std::min(hi, e0);
            }
        };
        const double a0 = aAt(0, yc), b0 = bAt(0, yc);
        limit(a0, dadx);
        limit(b0, dbdx);
        if (!(lo < hi)) continue;
        // Finds the first pixel whose centre is not left of lo: 10.2 gives pixel 10, and 10.6
        // gives 11. The right end works the same way but is exclusive, so two spans meeting at
        // 20.5 do not both draw pixel 20.
        int x0 = std::max(clip.x0, static_cast<int>(std::ceil(lo - 0.5)));
        int x1 = std::min(clip.x1, static_cast<int>(std::ceil(hi - 0.5)));
        if (x0 >= x1) continue;
        std::uint32_t* row = target.pixels + static_cast<std::ptrdiff_t>(y) * target.stride;
        if (!image) {
            FillSpan(row + x0, x1 - x0, tint);
            continue;
        }
        for (int cx = x0; cx < x1; cx += kChunk) {
            const int n = std::min(kChunk, x1 - cx);
            // Each chunk starts again from the exact position, so the rounding of the fixed-point
            // step adds up to no more than about 1/256 texel.
            const double xc = cx + 0.5, a = aAt(xc, yc), b = bAt(xc, yc);
            std::int32_t tx = fixed(t1x + tax * a + tbx * b, kStart);
            std::int32_t ty = fixed(t1y + tay * a + tby * b, kStart);
            if (pairs) {
                for (int i = 0; i < n; ++i, tx += stepX, ty += stepY) {
                    const std::int32_t cx16 = std::clamp(tx, 0, maxX), cy16 = std::clamp(ty, 0, maxY16);
                    const std::uint32_t* p =
                        image->pixels + static_cast<std::ptrdiff_t>(cy16 >> 16) * image->stride + (cx16 >> 16);
                    const std::uint64_t top = Pair(p), bottom = Pair(p + image->stride);
                    // Clear and flat areas (most of a card's frame and face) need no blending.
                    if (((top | bottom) & 0xFF000000FF000000ull) == 0) {
                        out[i] = 0;
                    } else if (top == bottom && static_cast<std::uint32_t>(top) == (top >> 32)) {
                        out[i] = static_cast<std::uint32_t>(top);
                    } else {
                        out[i] = Bilinear(top, bottom, (cx16 >> 8) & 0xFF, (cy16 >> 8) & 0xFF);
                    }
                }
            } else {
                for (int i = 0; i < n; ++i, tx += stepX, ty += stepY) {
                    const std::int32_t cx16 = std::clamp(tx, 0, maxX), cy16 = std::clamp(ty, 0, maxY16);
                    const int ix = cx16 >> 16, iy = cy16 >> 16;
                    const std::uint32_t fx = (cx16 >> 8) & 0xFF, fy = (cy16 >> 8) & 0xFF;
                    const std::uint32_t* p = image->pixels + static_cast<std::ptrdiff_t>(iy) * image->stride + ix;
                    // At the last column or row the neighbour is the texel itself, which also
                    // covers bitmaps one texel wide or high.
                    const int dx = ix < w - 1 ? 1 : 0;
                    const std::ptrdiff_t dy = iy < h - 1 ? image->stride : 0;
                    out[i] = Lerp(Lerp(p[0], p[dx], fx), Lerp(p[dy], p[dy + dx], fx), fy);
                }
            }
            Composite(row + cx, out, n, tint, image->opaque);
        }
    }
    return true;
}

// A size drawn in frames 10, 11 and 12 gets null twice and its copy in frame 12; if it skips frame
// 12, the count starts again at 1 in frame 13. The returned pointer refers to a slot, so use it
// before another Find can reuse that slot or EndFrame can drop it.
const Bitmap* StretchCache::Find(const Bitmap& image, SDL_Rect src, SDL_RendererFlip flip, int w, int h) {
    Entry& e = _entries[Key{image.id, src.x, src.y, src.w, src.h, static_cast<int>(flip)}];
    e.lastUsed = _frame;
    Slot* slot = nullptr;
    for (Slot& s : e.slots) {
        if (s.w == w && s.h == h) slot = &s;
    }
    if (!slot) {
        // Slots never used carry a far negative lastUsed, so they are taken before any real size
        // is pushed out.
        slot = &*std::min_element(e.slots.begin(), e.slots.end(),
                                  [](const Slot& a, const Slot& b) { return a.lastUsed < b.lastUsed; });
        Drop(*slot);
        slot->w = w, slot->h = h, slot->streak = 1, slot->lastUsed = _frame;
        return nullptr;
    }
    // Several draws within one frame count once.
    if (slot->lastUsed != _frame) {
        slot->streak = slot->lastUsed == _frame - 1 ? slot->streak + 1 : 1;
        slot->lastUsed = _frame;
    }
    // A copy already made is served even when the streak has just been reset.
    if (!slot->pixels.empty()) return &slot->bitmap;
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    // Over budget, nothing is evicted to make room; the streak goes on, so a later call tries
    // again.
    if (slot->streak < 3 || _bytes + count * 4 > kBudgetBytes) return nullptr;
    slot->pixels.resize(count);
    Stretch(image, src, flip, w, h, slot->pixels.data());
    // Blending opaque texels gives opaque ones, so the flag carries over.
    slot->bitmap = {slot->pixels.data(), w, h, w, image.opaque, 0};
    _bytes += count * 4;
    return &slot->bitmap;
}

// Subtracts before emptying, while the size is still known. A slot without a copy subtracts 0, so
// dropping it again changes nothing.
void StretchCache::Drop(Slot& slot) {
    _bytes -= slot.pixels.size() * 4;
    slot.pixels = {};
}

// Call once per frame, after its drawing: without it no streak passes 1 and no copy is made. A
// copy last used in frame 100 survives the call ending frame 160 and goes in the one ending 161.
void StretchCache::EndFrame() {
    for (auto it = _entries.begin(); it != _entries.end();) {
        for (Slot& slot : it->second.slots) {
            if (_frame - slot.lastUsed > kUnusedFrames) Drop(slot);
        }
        // Find stamps the entry along with the slot, so an entry this old has only slots the loop
        // above has dropped, and erasing it leaves _bytes correct.
        if (_frame - it->second.lastUsed > kUnusedFrames) {
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
    ++_frame;
}

std::size_t StretchCache::CopyCount() const {
    std::size_t n = 0;
    for (const auto& [key, e] : _entries) {
        for (const Slot& slot : e.slots) n += slot.pixels.empty() ? 0 : 1;
    }
    return n;
}

}  // namespace velmora
