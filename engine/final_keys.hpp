// The final's results and explanation values in the records' form; the keys come from the
// identifiers' builders.
#pragma once

#include "model/identifiers.hpp"
#include "model/record.hpp"
#include "scoring/placing.hpp"
#include "scoring/types.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace qz::engine {

using id::danceResultsKey;
using id::markPlusKey;
using id::markTotalKey;
using id::overallFlagKey;
using id::placeKey;
using id::placesKey;
using id::tabulationKey;

// The name of a rule counter's explanation "dance" and of a combined dance: __<r>__.
inline std::string counterDance(int counter) { return "__" + std::to_string(counter) + "__"; }

// A list of places or numbers in the records' form (2, 2.5, -1).
std::vector<std::string> formatPlaces(const std::vector<double>& values);
// A list of numbers read back; words that are not numbers read as 0.
std::vector<double> parsePlaces(const std::vector<std::string>& words);
// A tabulation as the records hold it: one {couple count sum} item per entry.
std::string formatTabulation(const scoring::Tabulation& tab, const scoring::Couples& couples);

}  // namespace qz::engine
