// Small text rules the file reader, writer and checker share: round ranks, couple order, the
// judge-id sequence of old files. Kept here so the file layer works on its own data.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qz::file {

// Rank of a round id or pseudo-id in key order: names 0, all 1, requested 2, 128 30 ... semi 90,
// prefinale 98, finale 100, `<r>.2` rank(r) + 1; -1 for anything else.
int roundRank(std::string_view round);

// The main round ids `128` ... `finale` (prefinale included) in playing order.
const std::vector<std::string>& mainRoundIds();

// Numeric value of a couple number; false when the text is not a number.
bool coupleValue(std::string_view couple, double& value);

// Stable numeric order of couple numbers; texts that are not numbers follow, in their order.
void sortCouplesNumerically(std::vector<std::string>& couples);

// The successor in the judge-id sequence A ... Z, AA ... AZ, BA ... ZZ (ZZ stays ZZ); ids with
// a digit run A1 ... A9, B1.
std::string nextJudgeId(std::string_view id);

// The components of a key split at its first `limit - 1` colons (the last part keeps the
// rest, colons included).
std::vector<std::string_view> splitKey(std::string_view key, std::size_t limit);

}  // namespace qz::file
