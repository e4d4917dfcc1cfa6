// The content check on art: every picture the tables and the screens name is
// found (or its fallback is) and is a file the game draws; each problem is
// reported where the art is named.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/check/Check.h"
#include "platform/ArtFile.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using velmora::ProblemLevel;

namespace {

const fs::path Good = fs::path(VELMORA_SOURCE_DIR) / "tests/tools/fixtures/check/good";

// Replaces the file if it exists. The stream is a temporary, closed at the end of its statement,
// so the bytes are written before the check reads them.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Gives only the first 29 bytes of a PNG: the signature and an IHDR chunk without its checksum,
// and no pixel data. A tiny file can so claim a huge picture.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
    std::string png = "\x89PNG\r\n\x1a\n";
    // The length 8 is needed because the literal starts with a zero byte; without it the string
    // would be empty. The first four bytes are the chunk's length, 13: width 4, height 4 and the
    // five bytes added at the end.
    png += std::string("\0\0\0\x0dIHDR", 8);
    for (std::uint32_t v : {width, height}) {
        // PNG numbers are big-endian, so the top byte goes first: 30000 is 0x7530 and is written
        // as 00 00 75 30.
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
    return png + std::string("\x08\x06\0\0\0", 5);
}

struct Expected {
    ProblemLevel level;
    std::string place;  // table:row:column, or the file for the screens' own art
    std::string says;
};

// damage changes a fresh copy of the good assets in place; expected lists the problems that copy
// must then give.
struct Case {
    const char* name;
    std::function<void(const fs::path&)> damage;
    std::vector<Expected> expected;
};

// Joins the place as the cases write it: a problem with no row and no column gives the table
// alone, and one with a column but no row keeps the empty slot, as in table::column.
std::string PlaceOf(const velmora::ContentProblem& p) {
    std::string place = p.table;
    if (!p.row.empty() || !p.column.empty()) place += ":" + p.row;
    if (!p.column.empty()) place += ":" + p.column;
    return place;
}

TEST(ArtCheck, ReportsMissingUnreadableOversizedAndWrongKindArtWhereItIsNamed) {
    const std::string cards = "Content/Tables/cards_content.csv";
    const Case cases[] = {
        {"every portrait deleted",
         [](const fs::path& a) { fs::remove_all(a / "Content/Characters"); },
         {
             {ProblemLevel::warning, cards + ":2:characterPortraitType",
              "no art 'Content/Characters/general' (.svg or .png); the game shows 'Content/Characters/castle' instead"},
             {ProblemLevel::warning, cards + ":3:characterPortraitType", "'Content/Characters/goblin'"},
             {ProblemLevel::error, "", "no art 'Content/Characters/castle' (.svg or .png); the game shows nothing"},
         }},
        {"a portrait over 8 MB",
         [](const fs::path& a) {
             // The spaces alone fill the limit, so the tags around them push the file just past
             // it; both sizes still round to 8.0 MB in the message.
             Write(a / "Content/Characters/goblin.svg",
                   "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'>" +
                       std::string(velmora::MaxArtFileBytes, ' ') + "</svg>");
         },
         {{ProblemLevel::error, cards + ":3:characterPortraitType",
           "'Content/Characters/goblin.svg': the file is 8.0 MB; art files may be at most 8.0 MB; the game draws the "
           "missing-art placeholder"}}},
        {"a huge PNG icon in place of the SVG",
         [](const fs::path& a) {
             fs::remove(a / "Content/Icons/goblin_icon.svg");
             Write(a / "Content/Icons/goblin_icon.png", PngHeader(30000, 30000));
         },
         {{ProblemLevel::error, "Content/Tables/characters.csv:3:id", "30000×30000 px"}}},
        {"interface art that is not an SVG",
         [](const fs::path& a) { Write(a / "UI/HUD/status_panel.svg", "<html></html>"); },
         {{ProblemLevel::error, "UI/HUD/status_panel.svg", "not an SVG image"}}},
        {"an SVG without a size",
         [](const fs::path& a) { Write(a / "UI/Direct Access/k1_icon.svg", "<svg><rect/></svg>"); },
         {{ProblemLevel::error, "Content/Tables/kingdoms.csv:2:kingdomKey", "declares no size"}}},
        {"a background of a kind the game does not draw",
         [](const fs::path& a) {
             fs::rename(a / "Content/Backgrounds/k1_background.svg", a / "Content/Backgrounds/k1_background.jpg");
         },
         {{ProblemLevel::error, "Content/Tables/kingdoms.csv:2:kingdomBackground",
           "'k1_background.jpg' is not a kind the game draws; the game shows nothing in its place"}}},
        {"a missing emblem and mission type icon",
         [](const fs::path& a) {
             fs::remove(a / "Images/k1.svg");
             fs::remove(a / "UI/Direct Access/mission_icon_politics.svg");
         },
         {{ProblemLevel::warning, "Content/Tables/missions.csv:2:type",
           "'UI/Direct Access/mission_icon_politics' (.svg or .png); the game shows 'UI/Direct "
           "Access/mission_icon_battle' instead"},
          {ProblemLevel::warning, "Content/Tables/kingdoms.csv:2:kingdomIcon", "no screen shows it yet"}}},
        {"a building and a booster icon deleted",
         [](const fs::path& a) {
             // No table row is named for these pictures, so the place is the path itself. It has
             // no extension when the file is missing, unlike status_panel.svg above, which is
             // there but is not an SVG.
             fs::remove(a / "Images/Buildings/Crypt_ruin.svg");
             fs::remove(a / "UI/Direct Access/boost_Oracle.svg");
         },
         {{ProblemLevel::warning, "UI/Direct Access/boost_Oracle", "instead"},
          {ProblemLevel::error, "Images/Buildings/Crypt_ruin", "the game shows nothing"}}},
        {"a background outside the assets folder",
         [](const fs::path& a) {
             // Replaces the whole table with a header and one kingdom. Rows count the header as 1,
             // so the kingdom is row 2.
             Write(a / "Content/Tables/kingdoms.csv",
                   "kingdomKey,kingdomIcon,Access,kingdomBackground,kingdomName\nk1,k1,0,../../secret,Долина\n");
         },
         {{ProblemLevel::error, "Content/Tables/kingdoms.csv:2:kingdomBackground",
           "'Content/Backgrounds/../../secret' leads outside the assets folder"}}},
    };
    for (const Case& c : cases) {
        testing_support::TempDir dir("velmora-art-check");
        const fs::path assets = dir / "assets";
        fs::copy(Good, assets, fs::copy_options::recursive);
        c.damage(assets);
        auto report = velmora::CheckAssets(assets);
        std::vector<const velmora::ContentProblem*> art;
        // Other kinds of problem are left out by plain substrings of the message. A message about
        // a picture that holds neither word would be missed here, and a word such as "start" would
        // let an unrelated one in.
        for (const auto& problem : report.problems) {
            if (problem.message.find("art") != std::string::npos ||
                problem.message.find("outside") != std::string::npos)
                art.push_back(&problem);
        }
        // Stops the whole test, so the later cases do not run; a missing expectation below only
        // fails and goes on.
        ASSERT_GE(art.size(), c.expected.size()) << c.name;
        for (const Expected& e : c.expected) {
            bool found = false;
            for (const auto* p : art) {
                // An empty place accepts any place. One problem may satisfy several expectations,
                // which is why the number of problems is compared as well at the end.
                if (p->level == e.level && (e.place.empty() || PlaceOf(*p) == e.place) &&
                    p->message.find(e.says) != std::string::npos) {
                    found = true;
                }
            }
            EXPECT_TRUE(found) << c.name << ": wanted " << e.place << ": " << e.says << "\n got "
                               << testing::PrintToString([&] {
                                      std::vector<std::string> lines;
                                      for (const auto* p : art) lines.push_back(velmora::FormatProblem(*p));
                                      return lines;
                                  }());
        }
        // Chosen by the case's name: renaming the case above without this text sends it to the
        // exact count below.
        if (std::string_view(c.name) == "every portrait deleted") {
            // One line a picture, not one a card that shows it.
            EXPECT_EQ(std::count_if(art.begin(), art.end(),
                                    [](const auto* p) {
                                        return p->message.find("'Content/Characters/general'") != std::string::npos;
                                    }),
                      1);
        } else {
            EXPECT_EQ(art.size(), c.expected.size()) << c.name << ": nothing else";
        }
    }
}

}  // namespace
