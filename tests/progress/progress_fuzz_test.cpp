/*
 * Feeds damaged text to ParseProgressJson and accepts just two outcomes: a record that survives
 * being written and read again, or a ProgressFormatError. Mutate makes the damage from a valid
 * record with a seeded generator. A second test nests brackets very deeply, which a reader using
 * one stack frame per level might not survive.
 */
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "progress/DataProgress.h"

namespace velmora {
namespace {

// A file the loader might meet after a bad disk or a hand edit: a real record
// with bytes flipped, dropped, repeated or cut.
std::string Mutate(std::string text, std::mt19937& random) {
    const int edits = std::uniform_int_distribution<int>(1, 6)(random);
    // The emptiness check matters because a cut can leave nothing, and size() - 1 would then wrap
    // around to a huge index.
    for (int e = 0; e < edits && !text.empty(); ++e) {
        std::size_t at = std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(random);
        switch (std::uniform_int_distribution<int>(0, 4)(random)) {
            case 0:
                text[at] = static_cast<char>(random());
                break;
            case 1:
                // A length running past the end is cut short by erase, as it is by substr below.
                text.erase(at, std::uniform_int_distribution<std::size_t>(1, 8)(random));
                break;
            case 2:
                text.insert(at, text.substr(at, std::uniform_int_distribution<std::size_t>(1, 16)(random)));
                break;
            case 3:
                // Cuts the tail off; at position 0 this leaves the text empty and ends the loop.
                text.resize(at);
                break;
            default:
                // The literal holds 13 characters and its closing zero byte, so % 14 can pick that
                // zero as well.
                text.insert(at, 1, "{}[]\":,0-e.\\u"[random() % 14]);
                break;
        }
    }
    return text;
}

TEST(ProgressLoaderFuzz, AnyBytesGiveARecordOrAFormatError) {
    DataProgress p;
    p.language = "Russian";
    p.boosters.Set(BoosterType::Oracle, 2);
    p.missions.Set("barracks", DataMission{true, 1, 2});
    for (int i = 0; i < 20; ++i) p.cards.Set("card" + std::to_string(i), DataCard(100 - i));
    p.characters.Set(Characters::goblin, DataCharacter(3));
    const std::string valid = ToProgressJson(p);

    engine::Log::Capture quiet;  // unknown names are logged as they are skipped
    // A fixed seed keeps a failure repeatable with the same standard library.
    std::mt19937 random(20261223);
    int records = 0;
    for (int round = 0; round < 10000; ++round) {
        const std::string text = Mutate(valid, random);
        try {
            // Any exception other than ProgressFormatError leaves the try block uncaught and fails
            // the test.
            DataProgress read = ParseProgressJson(text);
            // Whatever was read is written out and reads back the same.
            EXPECT_EQ(ParseProgressJson(ToProgressJson(read)), read) << text;
            ++records;
        } catch (const ProgressFormatError&) {
        }
    }
    // If every damaged text were refused, the round trip above would never have been checked.
    EXPECT_GT(records, 0);
}

TEST(ProgressLoaderFuzz, DeepNestingInAnUnknownMemberIsSkipped) {
    // 200000 levels, opened and closed correctly, so the text is valid JSON and the member after
    // it must still be read.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    DataProgress read = ParseProgressJson(R"({"future":)" + deep + R"(,"sound":false})");
    EXPECT_FALSE(read.sound);
    // The same depth without closing brackets must end in the ordinary format error, both at the
    // top level and inside an unknown member.
    EXPECT_THROW(ParseProgressJson(std::string(200000, '{')), ProgressFormatError);
    EXPECT_THROW(ParseProgressJson(R"({"future":)" + std::string(200000, '[')), ProgressFormatError);
}

}  // namespace
}  // namespace velmora
