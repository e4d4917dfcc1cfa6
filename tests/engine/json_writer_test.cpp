/*
 * Compares AppendJsonString with nlohmann's own output, first on chosen strings and then on random
 * bytes. No expected text is spelled out, since the library is the reference.
 */
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/JsonWriter.h"

namespace engine {
namespace {

std::string Written(std::string_view text) {
    std::string out;
    AppendJsonString(out, text);
    return out;
}

std::string ByNlohmann(std::string_view text) {
    // The arguments ask for compact output, keep non-ASCII characters unescaped and replace
    // invalid UTF-8 with U+FFFD; the default handler would throw on it.
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

TEST(JsonWriter, EscapesAsNlohmannDoes) {
    const std::string cases[] = {
        "",
        "plain",
        "quote\"back\\slash",
        std::string("ctl\x01\x02\x1f\x7f\ttab\b\f\n\r\0end", 19),  // with the NUL inside
        "Кощей emoji \xF0\x9F\x90\x89",
        "lone \xff\xfe \x80 bytes",
        "cut \xE2\x82 short \xF0\x9F\x90 and at the end \xE2\x82",
        "overlong \xC0\xAF \xE0\x80\xAF, surrogate \xED\xA0\x80, too high \xF4\x90\x80\x80",
    };
    for (const auto& text : cases) EXPECT_EQ(Written(text), ByNlohmann(text)) << text;
}

// Random bytes weighted towards UTF-8 leads and continuations.
TEST(JsonWriter, AgreesWithNlohmannOnRandomBytes) {
    // The fixed seed makes a failure repeatable.
    std::mt19937 random(41);
    // Leads such as 0xE0, 0xED, 0xF0 and 0xF4 narrow the range of the second byte, so
    // continuations near those borders are included, as are bytes that are never valid.
    const unsigned char bytes[] = {'a',  '"',  '\\', '\n', 0x01, 0x7F, 0x80, 0x8F, 0x9F, 0xA0, 0xBF,
                                   0xC2, 0xDF, 0xE0, 0xE2, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xC0, 0xFF};
    for (int i = 0; i < 20000; ++i) {
        std::string text(std::uniform_int_distribution<int>(0, 12)(random), ' ');
        for (char& c : text)
            c = static_cast<char>(bytes[std::uniform_int_distribution<std::size_t>(0, sizeof bytes - 1)(random)]);
        ASSERT_EQ(Written(text), ByNlohmann(text)) << testing::PrintToString(text);
    }
}

}  // namespace
}  // namespace engine
