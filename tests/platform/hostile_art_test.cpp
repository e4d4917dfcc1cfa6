// Art a writer or modder supplies, at its worst: the sprite cache decodes
// vector art only at the size it is drawn, judges every file before the
// decoder sees it, and draws what it refuses as the missing-art checker.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "platform/ArtFile.h"
#include "platform/SpriteCache.h"
#include "support/TempDir.h"

namespace velmora {
namespace {

using engine::LogLevel;
using Kind = ArtFileProblem::Kind;

// Single quotes around the value let this text sit in C++ string literals without escapes.
constexpr const char* kSvgNs = "xmlns='http://www.w3.org/2000/svg'";

// The attributes go on the root element and the body inside it, so a test varies what the root
// declares without touching the rest. With empty attributes the root has no width, height or
// viewBox, which is how the sizeless case is made.
std::string Svg(const std::string& attributes, const std::string& body = "<rect width='10' height='10'/>") {
    return "<svg " + std::string(kSvgNs) + " " + attributes + ">" + body + "</svg>";
}

// The signature and an IHDR chunk declaring the size, and nothing else.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
    std::string png = "\x89PNG\r\n\x1a\n";
    // The length is passed because the text starts with zero bytes, where a plain C string would
    // end. These are the chunk length, 13 in big-endian order, and the chunk type.
    png += std::string("\0\0\0\x0dIHDR", 8);
    for (std::uint32_t v : {width, height}) {
        // PNG stores numbers with the highest byte first: 30000 is 0x7530 and becomes 00 00 75 30.
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
    // Bit depth 8, colour type 6 (RGBA), then default compression, filter and no interlacing. No
    // checksum follows, so the whole header is 29 bytes.
    png += std::string("\x08\x06\0\0\0", 5);
    return png;
}

// Members are initialised in declaration order, and the order matters: the renderer needs the
// surface and the sprite cache needs the renderer.
struct Cache {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    SpriteCache sprites{renderer, SpriteCache::PixelCopy::Keep};
    ~Cache() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }
};

// The stride counts pixels, not bytes. The mask drops alpha, so a caller compares red, green and
// blue alone. x and y must lie inside the bitmap.
std::uint32_t At(const Bitmap& bitmap, int x, int y) {
    return bitmap.pixels[y * bitmap.stride + x] & 0xFFFFFFu;
}

TEST(HostileArt, VectorArtIsDecodedAtTheDrawnSizeWhateverItDeclares) {
    testing_support::TempDir dir{"velmora-art"};
    struct Case {
        const char* name;
        std::string svg;
        engine::Vec2 native;
        int width, height;  // decoded when drawn 100 px large
    };
    // A drawn size of 100 goes up to the 128 bucket for the longer side, and the other side
    // follows the aspect but never falls below one pixel: 192 × 96 gives 128 × 64, while 10 ×
    // 30000 would give 0.04 px across and gets 1.
    const Case cases[] = {
        // 121 bytes that once asked for a 30 000 px square.
        {"huge_view_box", Svg("viewBox='0 0 30000 30000'"), {30000, 30000}, 128, 128},
        {"thin_view_box", Svg("viewBox='0 0 10 30000'"), {10, 30000}, 1, 128},
        {"wide_declared", Svg("width='20000' height='10'"), {20000, 10}, 128, 1},
        {"inches", Svg("width='2in' height='1in'"), {192, 96}, 128, 64},
    };
    Cache cache;
    for (const Case& c : cases) {
        const auto file = dir.Write(std::string(c.name) + ".svg", c.svg);
        const engine::Sprite sprite{c.name, file, true};
        // The native size stays what the file declares, however small the decoded picture is;
        // layout and decoding use different numbers.
        EXPECT_EQ(cache.sprites.NativeSize(sprite), c.native) << c.name;
        const Bitmap* pixels = cache.sprites.Pixels(sprite, 100, false);
        ASSERT_NE(pixels, nullptr) << c.name;
        EXPECT_EQ(pixels->width, c.width) << c.name;
        EXPECT_EQ(pixels->height, c.height) << c.name;
    }
    // A PNG's size comes from its header, as the decoder reads it.
    SDL_Surface* png = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    // The picture is written here so that its true size, 8 × 4, is known to both the header reader
    // and the encoder.
    IMG_SavePNG(png, (dir.path() / "small.png").c_str());
    SDL_FreeSurface(png);
    EXPECT_EQ(ArtFileSize(dir.path() / "small.png"), (ArtSize{8, 4}));
    EXPECT_EQ(ArtNativeSize({"small", dir.path() / "small.png", false}), (engine::Vec2{8, 4}));

    // The view box is square, so the width alone shows the limit on both sides.
    const engine::Sprite huge{"huge", dir.path() / "huge_view_box.svg", true};
    EXPECT_EQ(cache.sprites.Pixels(huge, 1e9f, false)->width, MaxArtPixels) << "never more than this a side";
}

// Each file is first inspected directly and then drawn through the cache, so the reason for the
// refusal and what the player sees are checked on the same bytes.
TEST(HostileArt, RefusedOrUndecodableArtDrawsTheCheckerAndIsLoggedOnce) {
    testing_support::TempDir dir{"velmora-art"};
    struct Case {
        const char* file;
        std::string content;
        Kind kind;
        const char* says;
    };
    // The extension decides which format is expected, so a PNG header named .svg and an SVG named
    // .png are both the wrong kind. The big file holds MaxArtFileBytes spaces plus its tags, which
    // puts it just over the limit. The cut one keeps 20 bytes: signature, chunk start and width,
    // but no height.
    const Case cases[] = {
        {"big.svg", Svg("width='10' height='10'", std::string(MaxArtFileBytes, ' ')), Kind::oversized, "8.0 MB"},
        {"text.svg", "this is not a picture", Kind::wrongKind, "not an SVG"},
        {"html.svg", "<html><svg width='1' height='1'/></html>", Kind::wrongKind, "not an SVG"},
        {"sizeless.svg", Svg(""), Kind::unreadable, "declares no size"},
        {"nothing.svg", "<svg " + std::string(kSvgNs) + "/>", Kind::unreadable, "declares no size"},
        {"nested.svg", Svg("width='10' height='10'", "<svg width='-1' height='5'/>"), Kind::unreadable, "nested"},
        {"empty.svg", "", Kind::wrongKind, "not an SVG"},
        {"png.svg", PngHeader(8, 8), Kind::wrongKind, "not an SVG"},
        {"svg.png", Svg("width='10' height='10'"), Kind::wrongKind, "not a PNG"},
        {"huge.png", PngHeader(30000, 30000), Kind::oversized, "30000×30000"},
        {"cut.png", PngHeader(8, 8).substr(0, 20), Kind::unreadable, "cut short"},
        {"art.gif", "GIF89a", Kind::wrongKind, ".svg and .png"},
    };
    Cache cache;
    for (const Case& c : cases) {
        const auto file = dir.Write(c.file, c.content);
        auto problem = InspectArtFile(file);
        ASSERT_TRUE(problem) << c.file;
        EXPECT_EQ(problem->kind, c.kind) << c.file << ": " << problem->message;
        EXPECT_NE(problem->message.find(c.says), std::string::npos) << c.file << ": " << problem->message;

        const engine::Sprite sprite{c.file, file, std::string_view(c.file).ends_with(".svg")};
        // A new capture for each case, opened before the first request, so the single error below
        // covers the size query and all three draws together.
        engine::Log::Capture log;
        EXPECT_EQ(cache.sprites.NativeSize(sprite), std::nullopt) << c.file;
        // The last round repeats the first, so a refusal that is already remembered is asked for
        // again.
        for (bool silhouette : {false, true, false}) {
            const Bitmap* drawn = cache.sprites.Pixels(sprite, 100, silhouette);
            ASSERT_NE(drawn, nullptr) << c.file;
            EXPECT_EQ(At(*drawn, 0, 0), 0xFF00FFu) << c.file << ": magenta";
            EXPECT_EQ(At(*drawn, SpriteCache::kPlaceholderCell, 0), 0u) << c.file << ": then black";
        }
        // This has to stop the test on failure: the next lines read the first log line, which must
        // exist.
        ASSERT_EQ(log.Count(LogLevel::Error), 1u) << c.file;
        EXPECT_NE(log.Lines().front().text.find(file.string()), std::string::npos) << log.Lines().front().text;
        EXPECT_NE(log.Lines().front().text.find("placeholder"), std::string::npos) << log.Lines().front().text;
    }
    // A file that passes the look at its head but not the decoder draws the checker too.
    const auto broken = dir.Write("broken.png", PngHeader(8, 8) + "garbage");
    // The header alone is enough to pass inspection, so the failure has to come from the decoder.
    EXPECT_FALSE(InspectArtFile(broken));
    EXPECT_NE(cache.sprites.Texture({"broken", broken, false}, 10, false), nullptr);
    EXPECT_EQ(cache.sprites.TextureCount(), 0u) << "the checker is shared, not a texture per file";
}

}  // namespace
}  // namespace velmora
