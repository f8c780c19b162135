/*
 * Turns the adjudicators' crosses into a ranked round result and derives from it how many couples
 * go on. computeRoundResult builds one item per couple with roundResultItem and sorts them with
 * rankRoundResult; numberToPassOn relies on that descending order. The functions keep no state
 * between calls.
 */
#include "scoring/qualification.hpp"

#include <algorithm>

namespace qz::scoring {

bool crossesComplete(const CrossesTable& crosses, std::size_t judges, int required) {
    CrossCount count(judges);
    for (const auto& list : crosses) count.add(list);
    return count.complete(required);
}

RoundResultItem roundResultItem(const Couple& couple, bool prequalified,
                                std::span<const std::vector<int>* const> dances) {
    RoundResultItem item{couple, prequalified ? kPrequalifiedBonus : 0, {}};
    item.subtotals.reserve(dances.size());
    for (const std::vector<int>* marks : dances) {
        // This 1 goes into the subtotal only, so a prequalified couple's total is the bonus plus
        // its crosses.
        long sub = prequalified ? 1 : 0;
        if (marks)
            for (int m : *marks) {
                sub += m;
                item.total += m;
            }
        item.subtotals.push_back(sub);
    }
    return item;
}

void rankRoundResult(RoundResult& items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const RoundResultItem& a, const RoundResultItem& b) { return a.total > b.total; });
}

RoundResult computeRoundResult(const std::vector<CoupleCrosses>& couples) {
    RoundResult result;
    result.reserve(couples.size());
    std::vector<const std::vector<int>*> dances;
    for (const auto& c : couples) {
        dances.clear();
        for (const auto& marks : c.dances) dances.push_back(&marks);
        result.push_back(roundResultItem(c.couple, c.prequalified, dances));
    }
    rankRoundResult(result);
    return result;
}

// With totals 9, 7, 5, 5, 2 and passOn 3, the fourth couple ties with the third and the fifth does
// not, so 4 is returned.
int numberToPassOn(const RoundResult& result, int passOn, std::optional<int> validated) {
    if (validated) return *validated;
    int n = passOn;
    int size = static_cast<int>(result.size());
    // There is nothing to extend here, and the early return keeps the index n - 1 valid below.
    if (n <= 0 || n >= size) return n;
    // The couple at position n (counted from 1) is the last one passed on.
    long t = result[static_cast<std::size_t>(n - 1)].total;
    while (t != 0 && n < size && result[static_cast<std::size_t>(n)].total == t) ++n;
    return n;
}

// 13 couples entering give f = 7: a proposal of 5 becomes 7, and a nextNb of 7 gives 7 even over a
// proposal of 10.
std::optional<int> proposeNextRoundNumber(int entering, std::optional<int> proposal, int nextNb) {
    int f = (entering + 1) / 2;
    if ((proposal && *proposal < f) || nextNb <= f) return f;
    return proposal;
}

}  // namespace qz::scoring
