// An SVG's declared size, read without the decoder: it must agree with the
// decoder wherever it answers, and leave to the decoder what it can't read.

#include <filesystem>

#include <SDL_image.h>
#include <gtest/gtest.h>

#include "platform/SvgSize.h"

namespace velmora {
namespace {

// Each row pairs the start of an SVG text with the size expected from it, or with none where the
// question belongs to the decoder. The second row hides a 1 by 1 svg element in a comment, so a
// search for the first svg tag would answer wrongly; it also mixes quote styles, spaces and a px
// unit, and gives height first.
TEST(SvgSize, ReadsWholePixelSizesAndLeavesTheRestToTheDecoder) {
    struct Case {
        const char* text;
        std::optional<SvgSize> size;
    };
    const Case cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="400" viewBox="0 0 30 40">)", SvgSize{300, 400}},
        {"<?xml version='1.0'?>\n<!-- <svg width=\"1\" height=\"1\"> -->\n<svg\n height = '20px'  width='10'/>",
         SvgSize{10, 20}},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 30 40">)", std::nullopt},  // the decoder's view box
        {R"(<svg width="100%" height="100%">)", std::nullopt},
        {R"(<svg width="10.5" height="20">)", std::nullopt},
        {R"(<svg width="2in" height="20">)", std::nullopt},
        {R"(<svg width="0" height="20">)", std::nullopt},
        {R"(<svgx width="10" height="20">)", std::nullopt},
        {R"(<g><svg width="10" height="20">)", std::nullopt},
        {R"(<svg width="10" height="20)", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(DeclaredSvgSize(c.text), c.size) << c.text;
}

TEST(SvgSize, AgreesWithTheDecoderOnEveryShippedPicture) {
    int answered = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(VELMORA_SOURCE_DIR "/assets")) {
        if (entry.path().extension() != ".svg") continue;
        auto declared = DeclaredSvgFileSize(entry.path());
        // Having no answer is allowed here, since the decoder then settles the size; only a wrong
        // answer counts against the reader.
        if (!declared) continue;
        ++answered;
        SDL_Surface* decoded = IMG_Load(entry.path().c_str());
        ASSERT_NE(decoded, nullptr) << entry.path();
        EXPECT_EQ(*declared, (SvgSize{decoded->w, decoded->h})) << entry.path();
        SDL_FreeSurface(decoded);
    }
    // Without this the test would also pass if the folder had no pictures or the reader never
    // answered.
    EXPECT_GT(answered, 0);
}

}  // namespace
}  // namespace velmora
