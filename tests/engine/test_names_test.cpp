// The shared helper that names the cases of parameterised tests.

#include <gtest/gtest.h>

#include "support/TestNames.h"

namespace {

TEST(TestNames, KeepLettersDigitsAndUnderscoresOnly) {
    // Each run of other characters becomes one underscore, and runs at either end vanish. Cyrillic
    // letters count as other characters too, so a text with nothing else in it falls back to
    // "unnamed".
    const std::pair<const char*, const char*> cases[] = {
        {"plain_name", "plain_name"},
        {"no display (DISPLAY unset)", "no_display_DISPLAY_unset"},
        {"  --scene 'nope'!  ", "scene_nope"},
        {"150.5 thrown", "150_5_thrown"},
        {"Проснись, повелитель", "unnamed"},
        {"goblin: Гоблин", "goblin"},
        {"", "unnamed"},
    };
    for (const auto& [text, name] : cases) EXPECT_EQ(testing_support::TestName(text), name) << text;
}

}  // namespace
