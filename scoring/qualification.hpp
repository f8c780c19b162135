// Preliminary rounds: completeness of the crosses, the round result and the number of couples
// passed on to the next round. Plain C++ on value types.
#pragma once

#include "scoring/types.hpp"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qz::scoring {

// Added to the total of a couple that starts in a later round, so that it always lies above
// every couple that danced: its crosses are all 1 and it goes on with the first couples.
inline constexpr long kPrequalifiedBonus = 1000000;

// The crosses of one dance: one list per couple, each with one 0/1 per adjudicator.
using CrossesTable = std::vector<std::vector<int>>;

// A dance is complete when every adjudicator (column) gave exactly `required` crosses.
// A table without couples is complete only when nothing is required. Lists shorter than the
// panel count as missing crosses of the adjudicators at the end.
bool crossesComplete(const CrossesTable& crosses, std::size_t judges, int required);

// The same count kept couple by couple: each adjudicator's crosses in one dance so far.
// A couple without a marks list adds nothing, as a list of zeros would.
class CrossCount {
public:
    explicit CrossCount(std::size_t judges) : sums_(judges, 0) {}
    void add(const std::vector<int>& list) {
        for (std::size_t j = 0; j < sums_.size() && j < list.size(); ++j) sums_[j] += list[j];
    }
    // Every adjudicator gave exactly `required` crosses.
    bool complete(int required) const {
        for (int s : sums_)
            if (s != required) return false;
        return true;
    }

private:
    std::vector<int> sums_;
};

// The input of one couple for the round result: its crosses per counted dance (in the order of
// the round's dances), each a list with one 0/1 per adjudicator.
struct CoupleCrosses {
    Couple couple;
    bool prequalified = false;
    std::vector<std::vector<int>> dances;
};

// One item of a round result: {couple, total, subtotal per dance}.
struct RoundResultItem {
    Couple couple;
    long total = 0;
    std::vector<long> subtotals;
    bool operator==(const RoundResultItem&) const = default;
};
using RoundResult = std::vector<RoundResultItem>;

// Sums the crosses: total over all adjudicators and dances, subtotal per dance; a prequalified
// couple has kPrequalifiedBonus added to its total and 1 to every subtotal. Sorted by total,
// highest first; equal totals keep the order given (the round's couples in ascending order).
RoundResult computeRoundResult(const std::vector<CoupleCrosses>& couples);

// The same in two steps, for callers that hold the crosses elsewhere: one couple's item from its
// crosses per counted dance (null: no list, no crosses), then the items ranked by total.
RoundResultItem roundResultItem(const Couple& couple, bool prequalified,
                                std::span<const std::vector<int>* const> dances);
void rankRoundResult(RoundResult& items);

// The number of couples passed on: `validated` (round:<r>:nbSelected) when the round was
// validated, else `passOn` (round:<r>:nb) extended over every couple tied with the last one
// passed on. The extension never shrinks the number, never goes beyond the couples of the
// round and does not apply to a cut among couples without any cross (total 0).
int numberToPassOn(const RoundResult& result, int passOn, std::optional<int> validated = {});

// The proposal for the next round's own number (v:nbSelectNextRound:<next>): with `entering`
// the couples entering the next round and f = ceil(entering / 2), the proposal becomes f when
// it is below f or when the next round's stored number is at most f; otherwise it stays as it
// is (possibly absent).
std::optional<int> proposeNextRoundNumber(int entering, std::optional<int> proposal, int nextNb);

}  // namespace qz::scoring
