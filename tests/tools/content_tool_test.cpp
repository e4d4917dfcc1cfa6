// velmora-content csv and dump, run as content authors run them.

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "content/CsvReader.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

const fs::path Source = VELMORA_SOURCE_DIR;
// Inputs handed to the tool on its command line, while FixtureAssets below is a small but whole
// assets folder that stands in for the shipped one.
const fs::path Fixtures = Source / "tests/tools/fixtures/dump";
const fs::path FixtureAssets = Source / "tests/content/fixtures/assets";

// The two streams are kept apart, because the tests check that results go to stdout and messages
// to stderr. exitCode stays -1 when the tool did not start or did not exit normally.
struct ToolResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Protects spaces and other shell characters. The text must not contain a single quote, which
// would end the quoting early.
std::string Quote(const std::string& text) {
    return "'" + text + "'";
}

// The arguments go to the shell as they are, so callers quote each path themselves.
ToolResult RunTool(const std::string& arguments) {
    // Gives each run its own stderr file; the folder has to last until that file is read at the
    // end.
    testing_support::TempDir temp("velmora-tool");
    const fs::path errFile = temp / "stderr.txt";
    // With stderr in a file there is only one pipe to drain. Reading two pipes in turn could hang
    // once the tool filled the one not being read.
    const std::string command = Quote(VELMORA_CONTENT_TOOL) + " " + arguments + " 2>" + Quote(errFile.string());
    ToolResult run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) run.out.append(buffer.data(), n);
    int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read only after pclose has waited for the tool, when everything it wrote is in the file.
    run.err = testing_support::ReadText(errFile);
    return run;
}

// Puts --assets before the sub-command and the options after it, so options must be ones that dump
// takes. An empty string gives a plain dump.
std::string Dump(const std::string& options) {
    return "--assets " + Quote(FixtureAssets.string()) + " dump " + options;
}

TEST(ContentTool, CsvPrintsRowsAsErrorMessagesShowThem) {
    ToolResult run = RunTool("csv " + Quote((Fixtures / "table.csv").string()));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The type is chosen per cell and not per column: ratio is the number 1.5 in the first row and
    // the string "x" in the second.
    EXPECT_EQ(run.out,
              "[\n"
              R"({"id":"a1","count":7,"ratio":1.5,"text":"Hello, world"})"
              ",\n"
              R"({"id":"b2","count":-3,"ratio":"x","text":"backslash"})"
              "\n]\n");
    EXPECT_EQ(RunTool("csv " + Quote((Fixtures / "missing.csv").string())).exitCode, 1);
}

// Hard cells (quotes, line breaks inside quotes, UTF-8 good and broken,
// control characters, backslashes, repeated columns): the expected file is
// what the tool printed when it built a JSON value per cell.
TEST(ContentTool, CsvPrintsHardCellsAsBefore) {
    // The expected output is a stored file compared byte for byte, so a change in escaping or
    // spacing shows up even where the JSON would mean the same.
    const fs::path fixtures = Source / "tests/tools/fixtures/csv";
    ToolResult run = RunTool("csv " + Quote((fixtures / "nasty.csv").string()));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, testing_support::ReadText(fixtures / "nasty.json"));
}

// The shipped tables print as the rows rendered through nlohmann::json.
TEST(ContentTool, CsvPrintsTheShippedTablesAsNlohmannWould) {
    // The arguments of dump ask for compact output (-1), leave UTF-8 letters unescaped (false),
    // and put a replacement character in place of invalid bytes, where the default handler would
    // throw.
    auto string = [](std::string_view text) {
        return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    int tables = 0;
    // The walk is recursive, so the translated tables under Localization are compared as well.
    for (const auto& entry : fs::recursive_directory_iterator(Source / "assets/Content")) {
        if (entry.path().extension() != ".csv") continue;
        ++tables;
        std::string expected = "[";
        bool first = true;
        for (const auto& row : velmora::CSVReader::Read(testing_support::ReadText(entry.path()))) {
            // The separator goes before each row, so no comma is left after the last one. Two rows
            // give "[\n{...},\n{...}\n]\n", and a table without rows gives "[]\n".
            expected += first ? "\n{" : ",\n{";
            bool firstCell = true;
            for (const auto& [key, value] : row) {
                expected += (firstCell ? "" : ",") + string(key) + ":";
                // Text cells are quoted and escaped as JSON strings; the others are printed bare,
                // such as 7 or 1.5.
                expected += value.IsText() ? string(value.Text()) : velmora::ToText(value);
                firstCell = false;
            }
            expected += "}";
            first = false;
        }
        expected += first ? "]\n" : "\n]\n";
        ToolResult run = RunTool("csv " + Quote(entry.path().string()));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, expected) << entry.path();
    }
    // Keeps the loop from passing because it found few tables or none.
    EXPECT_GE(tables, 6);
}

TEST(ContentTool, DumpPrintsTheCatalog) {
    ToolResult run = RunTool(Dump("--tables " + Quote((FixtureAssets / "Content/Tables").string())));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // ordered_json keeps the keys as printed. Plain json sorts them, which would put characters
    // before missions and hide the real order from the check below.
    auto catalog = nlohmann::ordered_json::parse(run.out);
    std::vector<std::string> keys;
    for (const auto& [key, value] : catalog.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"cards", "missions", "kingdoms", "characters"}));
    ASSERT_EQ(catalog["cards"].size(), 9u);
    const auto& g1 = catalog["cards"][0];
    EXPECT_EQ(g1["name"], "g1");
    EXPECT_EQ(g1["cardType"], "general");
    EXPECT_EQ(g1["character"], "goblin");
    EXPECT_EQ(g1["percentAppearing"], 100);
    // Each choice is a pair of strings, so the amount is "1" and not 1. A choice without a value,
    // as in card 7 below, has an empty string in second place.
    EXPECT_EQ(g1["leftChoices"], nlohmann::ordered_json::parse(R"([["money","1"]])"));
    EXPECT_EQ(catalog["cards"][7]["leftChoices"], nlohmann::ordered_json::parse(R"([["showLoosingAd",""]])"));
    EXPECT_EQ(catalog["missions"][0]["characters"], nlohmann::ordered_json::parse(R"(["castle","goblin"])"));
    EXPECT_EQ(catalog["kingdoms"][0]["emblem"], "Images/k1");
    // This kingdom's emblem is printed as null, which keeps the key in the output and differs from
    // an empty string.
    EXPECT_TRUE(catalog["kingdoms"][1]["emblem"].is_null());
    EXPECT_EQ(catalog["characters"][0]["isMinion"], true);
    EXPECT_EQ(catalog["characters"][0]["characterType"], "goblin");

    // Without --tables the assets' own tables are read: the same catalog.
    ToolResult assets = RunTool(Dump(""));
    // An ASSERT, because parsing the output of a failed run would throw and hide the tool's own
    // message.
    ASSERT_EQ(assets.exitCode, 0) << assets.err;
    EXPECT_EQ(nlohmann::ordered_json::parse(assets.out), catalog);
}

TEST(ContentTool, DumpOverlaysALanguage) {
    ToolResult run = RunTool(Dump("--translate " + Quote((Fixtures / "English").string())));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto catalog = nlohmann::ordered_json::parse(run.out);
    // The overlay changes what the player reads, the description and the title. The name and the
    // redirect target are ids that other rows refer to, and they stay the same.
    const auto& card = catalog["cards"][3];
    EXPECT_EQ(card["name"], "m1_01");
    EXPECT_EQ(card["description"], "Wake up (EN)!");
    EXPECT_EQ(card["missionTitle"], "Wake up (EN)");
    EXPECT_EQ(card["leftChoices"], nlohmann::ordered_json::parse(R"([["redirect","m1_t1"]])"));
    EXPECT_EQ(catalog["kingdoms"][1]["name"], "Gold Spur (EN)");
    // Still the base text, while the other kingdom is translated: the overlay works row by row and
    // leaves the rest.
    EXPECT_EQ(catalog["kingdoms"][0]["name"], "Dark Vale");
    // A translation for an unknown id is reported on stderr, yet the run still exits with 0 and
    // prints the catalog.
    EXPECT_NE(run.err.find("Can't find translation for id nobody"), std::string::npos) << run.err;
}

TEST(ContentTool, DumpReportsAContentErrorExactly) {
    ToolResult run = RunTool(Dump("--tables " + Quote((Fixtures / "bad").string())));
    EXPECT_EQ(run.exitCode, 1);
    // On failure nothing at all goes to stdout, so whoever reads the dump never gets half a
    // catalog.
    EXPECT_TRUE(run.out.empty());
    // The message quotes the whole offending row in the same compact JSON that the csv sub-command
    // prints, so an author can search for it.
    EXPECT_EQ(run.err,
              "Can't parse enum Characters value of key id in object "
              R"({"id":"ogre","minion":"false","Name":"Ogre","ShortDescription":"Big."})"
              "\n");
    ToolResult missing = RunTool(Dump("--tables " + Quote((Fixtures / "nowhere").string())));
    EXPECT_EQ(missing.exitCode, 1);
    // With the whole folder missing, the message names a single table, cards_content.csv, and the
    // tool stops there.
    EXPECT_EQ(missing.err, "Can't find content table " + (Fixtures / "nowhere" / "cards_content.csv").string() + "\n");
}

// --assets goes before or after the sub-command, for every sub-command.
TEST(ContentTool, AssetsFolderIsTakenBeforeAndAfterTheSubCommand) {
    const std::string assets = "--assets " + Quote(FixtureAssets.string());
    // csv is left out of the loop because it also needs a file argument; it has its own run below.
    for (const std::string command : {"dump", "check"}) {
        SCOPED_TRACE(command);
        ToolResult before = RunTool(assets + " " + command);
        ToolResult after = RunTool(command + " " + assets);
        // Comparing the two runs is not enough, since both could ignore --assets and agree on the
        // shipped content. That is why the output is also searched for something from the fixture.
        EXPECT_EQ(after.exitCode, before.exitCode) << after.err;
        EXPECT_EQ(after.out, before.out);
        // The fixture's nine cards, not the shipped catalog.
        EXPECT_NE(after.out.find(command == "dump" ? R"("name": "g1")" : "9 cards"), std::string::npos) << after.out;
    }
    ToolResult csv = RunTool("csv " + assets + " " + Quote((Fixtures / "table.csv").string()));
    EXPECT_EQ(csv.exitCode, 0) << csv.err;
}

// A command line that does not parse prints the usage to stderr and exits 2, as the game does.
TEST(ContentTool, UsageErrorsExitTwoWithTheUsage) {
    struct Case {
        std::string arguments;
        std::string message;
        std::string usage;
    };
    // For "nonsense" only the program name is fixed and the wording after it is left open. The
    // usage shown belongs to the sub-command once one was recognised, and to the whole tool
    // otherwise.
    const Case cases[] = {
        {"", "velmora-content: A subcommand is required", "Usage: velmora-content [OPTIONS] SUBCOMMAND"},
        {"--assets " + Quote(FixtureAssets.string()), "velmora-content: A subcommand is required",
         "Usage: velmora-content [OPTIONS] SUBCOMMAND"},
        {"nonsense", "velmora-content: ", "Usage: velmora-content [OPTIONS] SUBCOMMAND"},
        {"dump --bogus", "velmora-content: The following argument was not expected: --bogus",
         "Usage: velmora-content dump [OPTIONS]"},
        {"check --assets ''", "velmora-content: --assets can't be empty", "Usage: velmora-content check [OPTIONS]"},
        {"--assets '' dump", "velmora-content: --assets can't be empty", "Usage: velmora-content dump [OPTIONS]"},
    };
    for (const Case& c : cases) {
        ToolResult run = RunTool(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments << "\n" << run.err;
        EXPECT_TRUE(run.out.empty()) << c.arguments << "\n" << run.out;
        // rfind with position 0 tries only the start of the text, so this means "begins with the
        // message".
        EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << c.arguments << "\n" << run.err;
        EXPECT_NE(run.err.find(c.usage), std::string::npos) << c.arguments << "\n" << run.err;
    }
    // Asking for help is not an error: the same usage line goes to stdout and the exit code is 0.
    ToolResult help = RunTool("dump --help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Usage: velmora-content dump [OPTIONS]"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--assets"), std::string::npos) << help.out;
}

// The shipped content must always load, in the base language and translated.
TEST(ContentTool, ShippedContentLoads) {
    const fs::path assets = Source / "assets";
    // The empty name stands for the base language and adds no --translate option.
    for (const std::string language : {"", "Russian", "English"}) {
        SCOPED_TRACE(language);
        std::string options =
            language.empty() ? "" : "--translate " + Quote((assets / "Content/Localization" / language).string());
        // --assets is given too, so tables and translation come from the same shipped folder.
        ToolResult run = RunTool("--assets " + Quote(assets.string()) + " dump " + options);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        auto catalog = nlohmann::ordered_json::parse(run.out);
        EXPECT_FALSE(catalog["cards"].empty());
        EXPECT_FALSE(catalog["missions"].empty());
    }
}

}  // namespace
