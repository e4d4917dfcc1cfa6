// The art the content tables and the screens name: every picture is found
// (or, where the game has one, its fallback is) and is a file the game
// draws. The paths come from the code that forms them for the game, so the
// check sees what a player would.

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "content/CsvExtensions.h"
#include "content/InterfaceArt.h"
#include "content/ResourceState.h"
#include "content/check/CheckContext.h"
#include "engine/Assets.h"
#include "platform/ArtFile.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// What a missing picture costs the player, least first.
enum class WhenMissing { unseen, fallback, blank };

// Where a path is named: a table cell, or (for the screens' own art) the path itself.
struct NamedAt {
    std::string table;
    std::string row;
    std::string column;
};

struct ArtUse {
    std::string path;
    NamedAt at;
    std::size_t others = 0;  // further places naming the same path
    WhenMissing missing = WhenMissing::blank;
    std::string fallback;
};

class ArtList {
public:
    void Add(std::string path, NamedAt at, WhenMissing missing, std::string_view fallback = {}) {
        auto it = std::find_if(_uses.begin(), _uses.end(), [&](const ArtUse& use) { return use.path == path; });
        if (it != _uses.end()) {
            // A fallback named by a table is still the picture every other one falls back to.
            if (missing > it->missing) it->missing = missing, it->fallback = std::string(fallback);
            ++it->others;
            return;
        }
        _uses.push_back({std::move(path), std::move(at), 0, missing, std::string(fallback)});
    }
    void FromTable(std::string path, const TableFile* file, int line, std::string_view column, WhenMissing missing,
                   std::string_view fallback = {}) {
        Add(std::move(path), {file ? file->table : "?", std::to_string(line), std::string(column)}, missing, fallback);
    }
    void FromScreens(std::string path) {
        NamedAt at{path, "", ""};
        Add(std::move(path), std::move(at), WhenMissing::blank);
    }
    // The picture that stands in for missing ones: without it they show nothing.
    void Fallback(std::string_view path) {
        FromScreens(std::string(path));
        _fallbacks.emplace(path);
    }
    bool IsFallback(std::string_view path) const { return _fallbacks.contains(path); }
    const std::vector<ArtUse>& Uses() const { return _uses; }

private:
    std::vector<ArtUse> _uses;
    std::set<std::string, std::less<>> _fallbacks;
};

const CsvRow* RowAt(const TableFile* file, int line) {
    if (!file) return nullptr;
    for (std::size_t i = 0; i < file->lines.size() && i < file->rows.size(); ++i) {
        if (file->lines[i] == line) return &file->rows[i];
    }
    return nullptr;
}

// A file of the same name the game does not draw ("goblin.jpg"), as a hint.
std::optional<std::string> OtherKind(const fs::path& assets, std::string_view path) {
    const fs::path wanted = assets / fs::path(std::string(path));
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(wanted.parent_path(), ec)) {
        if (entry.path().stem() == wanted.filename() && entry.path().has_extension()) {
            return entry.path().filename().string();
        }
    }
    return std::nullopt;
}

void Judge(const fs::path& assets, const ArtList& art, const ArtUse& use, ProblemSink& sink) {
    const std::string also =
        use.others == 0 ? ""
                        : " (named in " + std::to_string(use.others) + " more place" + (use.others == 1 ? ")" : "s)");
    auto report = [&](ProblemLevel level, std::string message) {
        message += also;
        if (level == ProblemLevel::error) {
            sink.Error(use.at.table, use.at.row, use.at.column, std::move(message));
        } else {
            sink.Warning(use.at.table, use.at.row, use.at.column, std::move(message));
        }
    };
    if (!engine::Assets::IsSafePath(use.path)) {
        report(ProblemLevel::error, OutsideAssetsMessage(use.path));
        return;
    }
    auto sprite = engine::Assets::Load<engine::Sprite>(use.path);
    if (!sprite) {
        std::string message = "no art " + Quote(use.path) + " (.svg or .png)";
        if (auto other = OtherKind(assets, use.path)) message += "; " + Quote(*other) + " is not a kind the game draws";
        switch (use.missing) {
            case WhenMissing::fallback:
                report(ProblemLevel::warning, message + "; the game shows " + Quote(use.fallback) + " instead");
                break;
            case WhenMissing::unseen:
                report(ProblemLevel::warning, message + "; no screen shows it yet");
                break;
            case WhenMissing::blank:
                report(ProblemLevel::error, message + "; the game shows nothing in its place" +
                                                (art.IsFallback(use.path) ? ", nor in place of any missing one" : ""));
                break;
        }
        return;
    }
    if (auto problem = InspectArtFile(sprite->file)) {
        std::string message = problem->message + "; the game draws the missing-art placeholder";
        const std::string file = fs::relative(sprite->file, assets).generic_string();
        if (use.at.row.empty()) {
            sink.Error(file, "", "", message + also);  // the screens' own art: the file is the place
        } else {
            report(ProblemLevel::error, Quote(file) + ": " + message);
        }
    }
}

}  // namespace

void CheckArt(const CheckedContent& content, ProblemSink& sink) {
    ArtList art;
    using R = ResourceState;
    for (const auto& card : content.cards) {
        art.FromTable(R::CharacterPortraitPath(ToString(card.record.character)), card.file, card.line,
                      column::characterPortraitType, WhenMissing::fallback, R::DefaultPortrait);
    }
    const TableFile* characters = &content.CharactersTable();
    for (const auto& character : content.characters) {
        art.FromTable(R::CharacterPortraitPath(character.record.id), characters, character.line, column::id,
                      WhenMissing::fallback, R::DefaultPortrait);
        art.FromTable(R::CharacterIconPath(character.record.id), characters, character.line, column::id,
                      WhenMissing::fallback, R::DefaultCharacterIcon);
    }
    const TableFile* missions = &content.MissionsTable();
    for (const auto& mission : content.missions) {
        art.FromTable(R::MissionTypeIconPath(mission.record.type), missions, mission.line, column::type,
                      WhenMissing::fallback, R::DefaultMissionTypeIcon);
        for (const std::string& key : mission.record.characters) {
            art.FromTable(R::CharacterIconPath(key), missions, mission.line, column::Characters, WhenMissing::fallback,
                          R::DefaultCharacterIcon);
        }
    }
    const TableFile* kingdoms = &content.KingdomsTable();
    for (const auto& kingdom : content.kingdoms) {
        art.FromTable(R::KingdomIconPath(kingdom.record.id), kingdoms, kingdom.line, column::kingdomKey,
                      WhenMissing::fallback, R::DefaultKingdomIcon);
        if (const CsvRow* row = RowAt(kingdoms, kingdom.line)) {
            art.FromTable(R::KingdomEmblemPath(CsvExtensions::GetString(*row, column::kingdomIcon)), kingdoms,
                          kingdom.line, column::kingdomIcon, WhenMissing::unseen);
        }
        art.FromTable(R::KingdomBackgroundPath(kingdom.record.backgroundPath), kingdoms, kingdom.line,
                      column::kingdomBackground, WhenMissing::blank);
    }
    // The art the game names itself: boosters and buildings by their types, the screens' own, the fallbacks.
    for (const auto& booster : EnumTraits<BoosterType>::entries) {
        art.Add(R::BoosterIconPath(booster.name), {R::BoosterIconPath(booster.name), "", ""}, WhenMissing::fallback,
                R::DefaultBoosterIcon);
    }
    for (const auto& building : EnumTraits<BuildingType>::entries) {
        art.FromScreens(R::BuildingPath(building.value, BuildingArt::finished));
        art.FromScreens(R::BuildingPath(building.value, BuildingArt::ruin));
    }
    for (std::string& path : InterfaceArt::All()) art.FromScreens(std::move(path));
    for (std::string_view fallback : {R::DefaultPortrait, R::DefaultCharacterIcon, R::DefaultBoosterIcon,
                                      R::DefaultMissionTypeIcon, R::DefaultKingdomIcon}) {
        art.Fallback(fallback);
    }
    for (const ArtUse& use : art.Uses()) Judge(content.assets, art, use, sink);
}

}  // namespace velmora
