#pragma once
// Tests that draw text need a system font; without one they are skipped.
//   VELMORA_FONTS_OR_SKIP(fonts);   // declares fonts and makes it the current shaper

#include <memory>

#include <gtest/gtest.h>

#include "engine/TextShaper.h"
#include "platform/Fonts.h"

#define VELMORA_FONTS_OR_SKIP(fonts)                      \
    std::shared_ptr<velmora::FontLibrary> fonts;          \
    try {                                                 \
        fonts = std::make_shared<velmora::FontLibrary>(); \
    } catch (const velmora::FontError& error) {           \
        GTEST_SKIP() << error.what();                     \
    }                                                     \
    engine::TextShaper::SetCurrent(fonts)
