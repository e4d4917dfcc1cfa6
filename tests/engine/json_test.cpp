/*
 * Checks two promises of ParseJson, for the sorted JSON type and for the insertion-ordered one.
 * Nesting is accepted up to MaxJsonDepth and refused one level beyond it, and a repeated member
 * keeps its first place while taking its last value. The inputs are built as text, parsed, and
 * then compared through dump(), lookups and iteration order.
 */
#include "engine/Json.h"

#include <string>

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Arrays nested depth levels deep, the innermost one empty.
std::string Nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

TEST(Json, NestingUpToTheLimitParsesAndOneLevelMoreIsAParseError) {
    EXPECT_EQ(ParseJson(Nested(MaxJsonDepth)).dump(), Nested(MaxJsonDepth));
    EXPECT_EQ(ParseJson<nlohmann::ordered_json>(R"({"b":[1,{"a":null}]})").dump(), R"({"b":[1,{"a":null}]})");
    for (const std::string& deep : {Nested(MaxJsonDepth + 1), Nested(100000), std::string(100000, '[') /* open */,
                                    "{\"a\":" + Nested(MaxJsonDepth) + "}"}) {
        SCOPED_TRACE(std::to_string(deep.size()) + " bytes");
        try {
            // The depth has to be reported on the way down. The run of 100000 opening brackets has
            // no end, yet the error must name the nesting and not the missing brackets.
            ParseJson<nlohmann::ordered_json>(deep);
            FAIL() << "no error";
        } catch (const nlohmann::ordered_json::parse_error& error) {
            EXPECT_NE(std::string(error.what()).find("nested deeper than 256 levels"), std::string::npos)
                << error.what();
        }
        EXPECT_THROW(ParseJson(deep), nlohmann::json::parse_error);
    }
    // Other errors read as before.
    EXPECT_THROW(ParseJson("{"), nlohmann::json::parse_error);
}

TEST(Json, RepeatedMembersKeepTheFirstPlaceAndTheLastValueInShortAndLongObjects) {
    for (int members : {3, 40, 100000}) {
        SCOPED_TRACE(std::to_string(members) + " members");
        std::string text = "{";
        for (int i = 0; i < members; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
        // The repeats come in swapped order, so a parser that moved a repeated member would show
        // it. With 3 members the result is k0 = {"x":2}, k1 = "again", k2 = 2: still three
        // members, and k2 last.
        text += "\"k1\":\"again\",\"k0\":{\"x\":1,\"x\":2}}";
        const auto ordered = ParseJson<nlohmann::ordered_json>(text);
        const auto sorted = ParseJson(text);
        ASSERT_EQ(ordered.size(), static_cast<std::size_t>(members));
        EXPECT_EQ(ordered.begin().key(), "k0");
        EXPECT_EQ((++ordered.begin()).key(), "k1") << "the first place";
        EXPECT_EQ(ordered["k1"], "again");
        EXPECT_EQ(ordered["k0"].dump(), R"({"x":2})");
        EXPECT_EQ((--ordered.end()).key(), "k" + std::to_string(members - 1));
        EXPECT_EQ(sorted.size(), ordered.size());
        EXPECT_EQ(sorted["k1"], "again");
    }
}

}  // namespace
