// Keys of the final's results and explanation values, built in one place.
#pragma once

#include "model/record.hpp"
#include "scoring/placing.hpp"
#include "scoring/types.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace qz::engine {

inline std::string placeKey(std::string_view couple) {            // t:place:<couple>
    return "t:place:" + std::string(couple);
}
inline std::string placesKey(std::string_view couple) {           // places:<couple>
    return "places:" + std::string(couple);
}
inline std::string markPlusKey(std::string_view dance, std::string_view couple) {
    return "prt:" + std::string(dance) + ":mark+:" + std::string(couple);
}
inline std::string markTotalKey(std::string_view dance, std::string_view couple) {
    return "prt:" + std::string(dance) + ":marktotal:" + std::string(couple);
}
inline std::string tabulationKey(int column) {                    // t:<k>+
    return "t:" + std::to_string(column) + "+";
}
inline std::string overallFlagKey(std::string_view dance) {       // v:overall:<dance>
    return "v:overall:" + std::string(dance);
}
inline std::string danceResultsKey(std::string_view dance) {      // v:results:<dance>
    return "v:results:" + std::string(dance);
}
// The name of a rule counter's explanation "dance" and of a combined dance: __<r>__.
inline std::string counterDance(int counter) { return "__" + std::to_string(counter) + "__"; }

// A list of places or numbers in the records' form (2, 2.5, -1).
std::vector<std::string> formatPlaces(const std::vector<double>& values);
// A list of numbers read back; words that are not numbers read as 0.
std::vector<double> parsePlaces(const std::vector<std::string>& words);
// A tabulation as the records hold it: one {couple count sum} item per entry.
std::string formatTabulation(const scoring::Tabulation& tab, const scoring::Couples& couples);

}  // namespace qz::engine
