// Small text rules the file reader, writer and checker share: couple order with a place for
// texts that are not numbers, and splitting keys into components. Round ranks and judge ids
// come from model/identifiers.hpp.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qz::file {

// Numeric value of a couple number; false when the text is not a number.
bool coupleValue(std::string_view couple, double& value);

// Stable numeric order of couple numbers; texts that are not numbers follow, in their order.
void sortCouplesNumerically(std::vector<std::string>& couples);

// `folder<N>`, the only form of competition id.
bool isCompetitionId(std::string_view id);

// The components of a key split at its first `limit - 1` colons (the last part keeps the
// rest, colons included).
std::vector<std::string_view> splitKey(std::string_view key, std::size_t limit);

}  // namespace qz::file
