#pragma once
// The simulation's report per mission: win and failure rates with their 95 %
// intervals, mean and 90th percentile length of the runs that ended, the
// ending cards and the limit cards that led to failures, stones used, rescue
// and reward advertisement cards offered, the mission deck's cards never shown,
// and the runs stopped by the safety limit. As a table or as JSON.

#include <cstdint>
#include <ostream>
#include <vector>

#include <nlohmann/json.hpp>

#include "Simulation.h"

namespace velmora {

// unlisted: missions played but left out of the report (past the number it lists).
nlohmann::ordered_json ReportJson(const std::vector<MissionTally>& tallies, const SimOptions& options,
                                  std::uint64_t unlisted = 0);
void PrintReport(std::ostream& out, const std::vector<MissionTally>& tallies, const SimOptions& options,
                 std::uint64_t unlisted = 0);

}  // namespace velmora
