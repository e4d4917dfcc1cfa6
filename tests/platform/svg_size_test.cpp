// An SVG's declared size, read without the decoder: it must agree with the
// decoder wherever it answers.

#include <filesystem>

#include <SDL_image.h>
#include <gtest/gtest.h>

#include "platform/SvgSize.h"
#include "support/TempDir.h"

namespace velmora {
namespace {

TEST(SvgSize, ReadsTheSizeAsTheDecoderDoesWithoutDecoding) {
    struct Case {
        const char* text;
        // No value means that the reader must decline to answer.
        std::optional<SvgSize> size;
    };
    // A width or height that is missing, zero or a percentage comes from the viewBox, each side by
    // itself: width 12 alone gives 12 by 40. Units count 96 pixels to the inch, so 2in is 192 and
    // 72pt is 96, and 10.5 rounds to 11. A negative or huge length, an em, a root that isn't svg
    // and a tag that never ends give no answer. An svg inside a comment is skipped.
    const Case cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="400" viewBox="0 0 30 40">)", SvgSize{300, 400}},
        {"<?xml version='1.0'?>\n<!-- <svg width=\"1\" height=\"1\"> -->\n<svg\n height = '20px'  width='10'/>",
         SvgSize{10, 20}},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 30 40">)", SvgSize{30, 40}},
        {R"(<svg viewBox="-5,-5, 30000 , 30000">)", SvgSize{30000, 30000}},
        {R"(<svg width="100%" height="100%" viewBox="0 0 30 40">)", SvgSize{30, 40}},
        {R"(<svg width="12" viewBox="0 0 30 40">)", SvgSize{12, 40}},
        {R"(<svg width="0" height="20" viewBox="0 0 30 40">)", SvgSize{30, 20}},
        {R"(<svg width="10.5" height="20">)", SvgSize{11, 20}},
        {R"(<svg width="2in" height="72pt">)", SvgSize{192, 96}},
        {R"(<svg width="100%" height="100%">)", std::nullopt},
        {R"(<svg width="2em" height="20">)", std::nullopt},
        {R"(<svg viewBox="0 0 30">)", std::nullopt},
        {R"(<svg viewBox="0 0 0 40">)", std::nullopt},
        {R"(<svg width="0" height="20">)", std::nullopt},
        {R"(<svg width="-10" height="20" viewBox="0 0 30 40">)", std::nullopt},
        {R"(<svg width="1e30" height="20">)", std::nullopt},
        {"<svg>", std::nullopt},
        {R"(<svgx width="10" height="20">)", std::nullopt},
        {R"(<g><svg width="10" height="20">)", std::nullopt},
        {R"(<svg width="10" height="20)", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(DeclaredSvgSize(c.text), c.size) << c.text;
    EXPECT_TRUE(HasSvgRoot("<!DOCTYPE svg>\n<svg>"));
    // The first element decides; an svg further inside doesn't count.
    EXPECT_FALSE(HasSvgRoot("<html><svg>"));
}

TEST(SvgSize, AgreesWithTheDecoderOnEveryShippedPicture) {
    int answered = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(VELMORA_SOURCE_DIR "/assets")) {
        if (entry.path().extension() != ".svg") continue;
        auto declared = DeclaredSvgFileSize(entry.path());
        // Declining is allowed, a wrong answer is not. The counter makes sure that at least one
        // picture was really compared.
        if (!declared) continue;
        ++answered;
        SDL_Surface* decoded = IMG_Load(entry.path().c_str());
        ASSERT_NE(decoded, nullptr) << entry.path();
        // The parentheses keep the macro from splitting its arguments at the comma inside the
        // braces.
        EXPECT_EQ(*declared, (SvgSize{decoded->w, decoded->h})) << entry.path();
        SDL_FreeSurface(decoded);
    }
    EXPECT_GT(answered, 0);
}

TEST(SvgSize, AgreesWithTheDecoderOnUnitsAndViewBoxes) {
    testing_support::TempDir dir{"velmora-svg"};
    // 1cm and 10mm are the same length, 37.8 pixels at 96 to the inch, so both sides must also
    // round as the decoder does.
    const char* roots[] = {
        "viewBox='0 0 30 40'",
        "width='100%' height='100%' viewBox='0 0 30 40'",
        "width='12' viewBox='0 0 30 40'",
        "width='10.5' height='20'",
        "width='2in' height='72pt'",
        "width='1cm' height='10mm'",
    };
    int i = 0;
    for (const char* root : roots) {
        // The decoder gets a complete document with its namespace and a shape, unlike the bare
        // opening tags that the reader is given above.
        const auto file =
            dir.Write(std::to_string(i++) + ".svg", std::string("<svg xmlns='http://www.w3.org/2000/svg' ") + root +
                                                        "><rect width='5' height='5'/></svg>");
        auto declared = DeclaredSvgFileSize(file);
        // Here an answer is required for every root, so declining can't hide a disagreement.
        ASSERT_TRUE(declared) << root;
        SDL_Surface* decoded = IMG_Load(file.c_str());
        ASSERT_NE(decoded, nullptr) << root;
        EXPECT_EQ(*declared, (SvgSize{decoded->w, decoded->h})) << root;
        SDL_FreeSurface(decoded);
    }
}

}  // namespace
}  // namespace velmora
