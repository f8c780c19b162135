// Heats of a round on the records (computeHeats).
#pragma once

#include "model/record.hpp"

#include <string>
#include <vector>

namespace qz::engine {

// The heat settings of a round: heats:<r>:size, heats:<r>:type and heats:<r>:grouping when
// present, else the preferences pref:print:heats:size (12), pref:print:heats:type (sub) and
// pref:print:heats:grouping (number).
struct HeatSettings {
    int size = 12;
    std::string type = "sub";
    std::string grouping = "number";
};
HeatSettings heatSettings(const Record& folder, const std::string& round);

// computeHeats: the couples of couples:<r> without those prequalified for r, ordered by the
// grouping (number; alphabetic by the couple's name in the event, without regard to case,
// equal names keeping their order; random, reproducible), cut into heats that are each sorted
// by number, followed by the prequalified couples (couplesPrequalified order).
// Reads: couples:<r>, levels, startIn:<x>, couples:names, couples:all; event name:<couple>
std::vector<std::string> computeHeats(const Record& folder, const std::string& round,
                                      const HeatSettings& settings);

void registerHeatsCommands(Tcl_Interp* interp);

}  // namespace qz::engine
