/*
 * Turns the tallies of finished simulations into either a JSON document or a plain text report.
 * Both take their rates from the same Wilson interval and their unseen cards from the same helper,
 * so the two forms agree. The text form prints one table row per mission first and the details of
 * each mission after it, cutting long lists short, while the JSON form carries them whole. Single
 * run records appear in both only under the replay policy.
 */
#include "SimReport.h"

#include <cstdio>
#include <string>

namespace velmora {
namespace {

const char* EndName(RunEnd end) {
    switch (end) {
        case RunEnd::win:
            return "win";
        case RunEnd::fail:
            return "fail";
        case RunEnd::limit:
            return "limit";
        case RunEnd::stopped:
            return "stopped";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

std::string AdsName(AdOutcome ads) {
    switch (ads) {
        case AdOutcome::watched:
            return "watched";
        case AdOutcome::failed:
            return "failed";
        case AdOutcome::closed:
            return "closed";
        case AdOutcome::unavailable:
            return "unavailable";
    }
    return "?";
}

// The seen flags run parallel to the deck, so both must have the same length; the ids come out in
// deck order.
std::vector<std::string> Unseen(const MissionTally& tally) {
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < tally.deck.size(); ++i) {
        if (!tally.seen[i]) ids.push_back(tally.deck[i]);
    }
    return ids;
}

// Rates are fractions here: 25 of 200 gives 0.125. With n at 0 the rate is set to 0 instead of
// dividing, but the interval is still asked for.
nlohmann::ordered_json Rate(std::uint64_t k, std::uint64_t n) {
    auto [low, high] = WilsonInterval(k, n);
    return {{"count", k},
            {"rate", n == 0 ? 0.0 : static_cast<double>(k) / static_cast<double>(n)},
            {"low95", low},
            {"high95", high}};
}

// Takes a fraction and gives one decimal without the sign: 0.125 becomes "12.5".
std::string Percent(double value) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", value * 100);
    return text;
}

// The longest cell, "100.0 [100.0-100.0]", has 19 characters and so fits the 20 wide column of the
// table.
std::string RateCell(std::uint64_t k, std::uint64_t n) {
    auto [low, high] = WilsonInterval(k, n);
    double rate = n == 0 ? 0.0 : static_cast<double>(k) / static_cast<double>(n);
    return Percent(rate) + " [" + Percent(low) + "-" + Percent(high) + "]";
}

// A line of the table names this many cards at most, then counts the rest.
constexpr std::size_t NamesALine = 20;

std::string MoreThan(std::size_t shown, std::size_t all) {
    // The comparison also guards the unsigned subtraction, which would wrap when fewer than shown
    // exist. With 25 names and 20 shown the text is " and 5 more".
    return all > shown ? " and " + std::to_string(all - shown) + " more" : std::string();
}

// The map is ordered by id, so a cut list keeps the first 20 ids in that order, not the 20 highest
// counts.
std::string Counts(const std::map<std::string, std::uint64_t>& counts) {
    std::string text;
    std::size_t shown = 0;
    for (const auto& [id, count] : counts) {
        if (shown++ == NamesALine) break;
        text += (text.empty() ? "" : ", ") + id + " " + std::to_string(count);
    }
    return text.empty() ? "none" : text + MoreThan(NamesALine, counts.size());
}

std::string Pad(std::string text, std::size_t width, bool right = false) {
    // Text that is too long is kept whole: the row shifts, but the extra space still separates it
    // from the next cell. Width counts bytes, and each cell takes one more than its width.
    if (text.size() >= width) return text + " ";
    std::string pad(width - text.size(), ' ');
    return (right ? pad + text : text + pad) + " ";
}

}  // namespace

nlohmann::ordered_json ReportJson(const std::vector<MissionTally>& tallies, const SimOptions& options,
                                  std::uint64_t unlisted) {
    nlohmann::ordered_json boosters = nlohmann::ordered_json::object();
    for (const auto& [type, count] : options.boosters) boosters[ToString(type)] = count;
    nlohmann::ordered_json missions = nlohmann::ordered_json::array();
    for (const MissionTally& t : tallies) {
        // Runs cut off by the safety limit or by the end of a replay are left out here, but the
        // rates below divide by all runs. With 100 runs, 60 wins, 30 fails and 10 limits, ended is
        // 90 and the win rate 0.6.
        std::uint64_t ended = t.wins + t.fails;
        nlohmann::ordered_json mission{
            {"mission", t.missionId},
            {"runs", t.runs},
            {"win", Rate(t.wins, t.runs)},
            {"fail", Rate(t.fails, t.runs)},
            {"safetyLimit", t.limits},
            {"stopped", t.stopped},
            {"swipes",
             {{"ended", ended}, {"mean", t.MeanSwipes()}, {"p90", t.SwipeQuantile(0.9)}, {"total", t.swipes}}},
            {"endings", t.endings},
            {"limitCards", t.limitCards},
            {"stonesUsed", t.stonesUsed},
            {"rescueAdCards", t.rescueAdCards},
            {"rewardAdCards", t.rewardAdCards},
            {"neverSeen", Unseen(t)},
        };
        if (options.policy == PolicyKind::replay) {
            nlohmann::ordered_json records = nlohmann::ordered_json::array();
            for (const auto& [index, record] : t.records) {
                records.push_back({{"run", index},
                                   {"end", EndName(record.end)},
                                   {"card", record.card},
                                   {"swipes", record.swipes},
                                   {"score", record.score},
                                   {"parameters", record.parameters}});
            }
            // Added after the other keys, and ordered JSON keeps insertion order, so the records
            // close the mission's object.
            mission["records"] = std::move(records);
        }
        missions.push_back(std::move(mission));
    }
    // Each inner list is a pair that starts with a string, which is why the library builds an
    // object and not an array.
    return {{"policy", PolicyName(options.policy)}, {"runs", options.runs}, {"seed", options.seed},
            {"ads", AdsName(options.ads)},          {"boosters", boosters}, {"failsBefore", options.failsBefore},
            {"swipeLimit", options.swipeLimit},     {"missions", missions}, {"missionsNotListed", unlisted}};
}

void PrintReport(std::ostream& out, const std::vector<MissionTally>& tallies, const SimOptions& options,
                 std::uint64_t unlisted) {
    out << "policy " << PolicyName(options.policy) << ", " << options.runs << " runs a mission, seed " << options.seed
        << ", ads " << AdsName(options.ads) << ", safety limit " << options.swipeLimit << " swipes\n\n";
    // The widths and alignments must match those of the rows below, cell by cell, or the headings
    // drift from their columns.
    out << Pad("mission", 8) << Pad("win % [95 %]", 20) << Pad("fail % [95 %]", 20) << Pad("mean", 6, true)
        << Pad("p90", 5, true) << Pad("limit", 6, true) << Pad("stones", 7, true) << Pad("rescue", 7, true)
        << Pad("reward", 7, true) << Pad("unseen", 7, true) << "\n";
    for (const MissionTally& t : tallies) {
        // The table shows one sum over all stone types; the split by type follows in the details.
        std::uint64_t stones = 0;
        for (const auto& [type, count] : t.stonesUsed) stones += count;
        char mean[16];
        std::snprintf(mean, sizeof mean, "%.1f", t.MeanSwipes());
        out << Pad(t.missionId, 8) << Pad(RateCell(t.wins, t.runs), 20) << Pad(RateCell(t.fails, t.runs), 20)
            << Pad(mean, 6, true) << Pad(std::to_string(t.SwipeQuantile(0.9)), 5, true)
            << Pad(std::to_string(t.limits), 6, true) << Pad(std::to_string(stones), 7, true)
            << Pad(std::to_string(t.rescueAdCards), 7, true) << Pad(std::to_string(t.rewardAdCards), 7, true)
            << Pad(std::to_string(Unseen(t).size()) + "/" + std::to_string(t.deck.size()), 7, true) << "\n";
    }
    for (const MissionTally& t : tallies) {
        out << "\n" << t.missionId << "\n";
        out << "  endings:     " << Counts(t.endings) << "\n";
        out << "  limit cards: " << Counts(t.limitCards) << "\n";
        out << "  stones used: " << Counts(t.stonesUsed) << "\n";
        std::string unseen;
        const auto never = Unseen(t);
        // Only the names stop at 20; the full size goes to MoreThan, so the rest is still counted.
        for (std::size_t i = 0; i < never.size() && i < NamesALine; ++i) unseen += (i ? ", " : "") + never[i];
        out << "  never seen:  " << (unseen.empty() ? "none" : unseen + MoreThan(NamesALine, never.size())) << "\n";
        if (t.stopped > 0) out << "  stopped:     " << t.stopped << " runs (the replay ran out)\n";
        if (options.policy == PolicyKind::replay) {
            for (const auto& [index, record] : t.records) {
                out << "  run " << index << ": " << EndName(record.end) << " on "
                    << (record.card.empty() ? "(none)" : record.card) << " after " << record.swipes << " swipes, score "
                    << record.score;
                for (const auto& [name, value] : record.parameters) out << ", " << name << " " << value;
                out << "\n";
            }
        }
    }
    if (unlisted > 0) {
        out << "\n" << unlisted << " more missions played and not listed; --mission ID reports one of them\n";
    }
}

}  // namespace velmora
