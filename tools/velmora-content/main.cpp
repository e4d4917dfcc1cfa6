// velmora-content: tools for the game's content tables.
//   velmora-content csv FILE                                print a CSV table as JSON rows
//   velmora-content dump [--tables DIR] [--translate DIR]   print the parsed catalog as JSON
//   velmora-content check                                   list every content problem; exit 1 on an error
//   velmora-content columns                                 print every table's columns as Markdown
// --assets DIR goes before or after the sub-command. A command line that does
// not parse prints the usage and exits 2, as the game does.

#include <iostream>

#include <CLI/CLI.hpp>

#include "Commands.h"
#include "content/ContentColumns.h"
#include "content/check/Check.h"
#include "engine/Assets.h"

int main(int argc, char** argv) {
    CLI::App app{"Velmora content tools", "velmora-content"};
    app.require_subcommand(1);
    std::string assets;
    constexpr const char* kAssetsHelp = "assets folder (default: $VELMORA_ASSETS or the one next to the program)";
    app.add_option("--assets", assets, kAssetsHelp);

    std::string csvFile;
    auto* csv = app.add_subcommand("csv", "Print a CSV table as a JSON array of rows");
    csv->add_option("FILE", csvFile, "CSV file")->required();

    velmora::DumpOptions dumpOptions;
    std::string tables, translate;
    auto* dump = app.add_subcommand("dump", "Print the parsed content catalog as JSON");
    dump->add_option("--tables", tables, "folder with the six base tables (cards_content.csv …)");
    dump->add_option("--translate", translate, "language folder whose tables overlay the texts");

    auto* check = app.add_subcommand("check", "Check the content tables, translations, terms and settings");
    auto* columns = app.add_subcommand("columns", "Print every content table's columns as Markdown (docs/content.md)");

    // The same flag in every sub-command, so it may follow the sub-command too.
    for (auto* command : {csv, dump, check, columns}) command->add_option("--assets", assets, kAssetsHelp);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForAllHelp& help) {
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        // The usage of the sub-command that was given, else the tool's.
        std::cerr << "velmora-content: " << error.what() << "\n\n" << app.help();
        return 2;
    }
    bool assetsGiven = app.count("--assets") > 0;
    for (auto* command : {csv, dump, check, columns}) assetsGiven = assetsGiven || command->count("--assets") > 0;
    if (assetsGiven && assets.empty()) {
        std::cerr << "velmora-content: --assets can't be empty\n\n" << app.help();
        return 2;
    }

    if (*columns) {
        std::cout << velmora::content_columns::Reference();
        return 0;
    }
    engine::Assets::SetRoot(assets.empty() ? engine::Assets::FindDefaultRoot(argv[0]) : std::filesystem::path(assets));
    if (*csv) return velmora::RunCsv(csvFile, std::cout, std::cerr);
    if (*check) return velmora::RunCheck(engine::Assets::Root(), std::cout);
    if (!tables.empty()) dumpOptions.tables = tables;
    if (!translate.empty()) dumpOptions.translate = translate;
    return velmora::RunDump(dumpOptions, std::cout, std::cerr);
}
