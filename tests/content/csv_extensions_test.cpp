/*
 * Checks the typed readers that take one cell of a row as text, integer, flag or enum value. Each
 * test builds a row from a header and a line, so the cell first goes through the table reader,
 * which has already decided whether it is a number or text. The expected results depend on that
 * decision. The later tests pin the messages for a missing field and for an unknown enum value.
 */
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "content/CsvExtensions.h"

namespace velmora {
namespace {

// The table is a temporary that is gone on return, which works because a row keeps what it needs
// alive.
CsvRow Row(const std::string& header, const std::string& line) {
    return CSVReader::Read(header + "\n" + line).at(0);
}

TEST(CsvExtensions, GetStringAndGetInt) {
    struct Case {
        std::string cell;
        std::string text;
        std::optional<std::int32_t> integer;  // none: a format error
    };
    // A cell that looks like a number is stored as one, so its original spelling is lost: 007
    // gives the text 7 and +2 gives 2. Halves go to the even neighbour, hence 2.5 gives 2 but 3.5
    // gives 4. The number 1e20 is valid but too large for 32 bits, so reading it as an integer
    // fails.
    const Case cases[] = {
        {"-3", "-3", -3},
        {"+2", "2", 2},
        {"007", "7", 7},
        {"abc", "abc", std::nullopt},
        {"2.5", "2.5", 2},
        {"3.5", "3.5", 4},
        {"-2.5", "-2.5", -2},
        {"\"\"", "", std::nullopt},
        {"1e20", "1e+20", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        CsvRow row = Row("id,v", "x," + c.cell);
        EXPECT_EQ(CsvExtensions::GetString(row, "v"), c.text);
        if (c.integer) {
            EXPECT_EQ(CsvExtensions::GetInt(row, "v"), *c.integer);
        } else {
            EXPECT_THROW(CsvExtensions::GetInt(row, "v"), FormatError);
        }
    }
}

TEST(CsvExtensions, GetBool) {
    struct Case {
        std::string cell;
        std::optional<bool> flag;  // none: a format error
    };
    // Numbers count as true unless they are zero. Words are compared without regard to case or
    // outer spaces, and only true and false are known. The cell 1x is neither a number nor one of
    // these words.
    const Case cases[] = {{"0", false},           {"2", true},         {"-1", true},   {"0.0", false},
                          {"TRUE", true},         {" false ", false},  {"True", true}, {"yes", std::nullopt},
                          {"\"\"", std::nullopt}, {"1x", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        CsvRow row = Row("id,v", "x," + c.cell);
        if (c.flag) {
            EXPECT_EQ(CsvExtensions::GetBool(row, "v"), *c.flag);
        } else {
            EXPECT_THROW(CsvExtensions::GetBool(row, "v"), FormatError);
        }
    }
}

TEST(CsvExtensions, GetEnum) {
    EXPECT_EQ(CsvExtensions::GetEnum<CardTypes>(Row("cardType", "general"), "cardType"), CardTypes::general);
    // The quotes keep the spaces in the cell, so it is the enum reader that trims them.
    EXPECT_EQ(CsvExtensions::GetEnum<CardTypes>(Row("cardType", "\" win \""), "cardType"), CardTypes::win);
    // A numeric cell selects the value by its number, and here 3 and the name dark_magician lead
    // to the same one.
    EXPECT_EQ(CsvExtensions::GetEnum<Characters>(Row("c", "3"), "c"), Characters::dark_magician);
    EXPECT_EQ(CsvExtensions::GetEnum<Characters>(Row("c", "dark_magician"), "c"), Characters::dark_magician);
}

// Every reader names the missing field and shows the row; the enum reader names the type.
TEST(CsvExtensions, ErrorMessages) {
    // Each cell is wrong for an enum in its own way: General has the wrong case, 99 is a number
    // that belongs to no value of Characters, and c1 is not a name in it.
    CsvRow row = Row("id,cardType,n", "c1,General,99");
    const std::string json = R"({"id":"c1","cardType":"General","n":99})";
    const std::function<void()> missing[] = {
        [&] { CsvExtensions::GetString(row, "pack"); },
        [&] { CsvExtensions::GetInt(row, "pack"); },
        [&] { CsvExtensions::GetBool(row, "pack"); },
        [&] { CsvExtensions::GetEnum<CardTypes>(row, "pack"); },
    };
    for (const auto& read : missing) {
        try {
            read();
            // Records the failure and goes on, so one reader that doesn't throw won't hide the
            // results of the others.
            ADD_FAILURE() << "no error";
        } catch (const ContentError& error) {
            EXPECT_EQ(std::string(error.what()), "Can't find field pack in object " + json);
        }
    }
    const std::pair<std::function<void()>, std::string> enums[] = {
        {[&] { CsvExtensions::GetEnum<CardTypes>(row, "cardType"); }, "CardTypes value of key cardType"},
        {[&] { CsvExtensions::GetEnum<Characters>(row, "n"); }, "Characters value of key n"},
        {[&] { CsvExtensions::GetEnum<Characters>(row, "id"); }, "Characters value of key id"},
    };
    for (const auto& [read, what] : enums) {
        try {
            read();
            ADD_FAILURE() << "no error for " << what;
        } catch (const ContentError& error) {
            EXPECT_EQ(std::string(error.what()), "Can't parse enum " + what + " in object " + json);
        }
    }
}

// A column that the header names but the line doesn't reach counts as missing, just like an
// unknown column. The message shows the row with only the cells it has.
TEST(CsvExtensions, MissingFieldOfAShortLine) {
    CsvRow row = Row("a,b,c", "1,2");
    EXPECT_EQ(CsvExtensions::GetInt(row, "b"), 2);
    try {
        CsvExtensions::GetString(row, "c");
        FAIL() << "no error";
    } catch (const ContentError& error) {
        EXPECT_STREQ(error.what(), R"(Can't find field c in object {"a":1,"b":2})");
    }
}

}  // namespace
}  // namespace velmora
