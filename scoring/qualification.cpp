#include "scoring/qualification.hpp"

#include <algorithm>

namespace qz::scoring {

bool crossesComplete(const CrossesTable& crosses, std::size_t judges, int required) {
    CrossCount count(judges);
    for (const auto& list : crosses) count.add(list);
    return count.complete(required);
}

RoundResult computeRoundResult(const std::vector<CoupleCrosses>& couples) {
    RoundResult result;
    result.reserve(couples.size());
    for (const auto& c : couples) {
        RoundResultItem item{c.couple, c.prequalified ? kPrequalifiedBonus : 0, {}};
        item.subtotals.reserve(c.dances.size());
        for (const auto& marks : c.dances) {
            long sub = c.prequalified ? 1 : 0;
            for (int m : marks) {
                sub += m;
                item.total += m;
            }
            item.subtotals.push_back(sub);
        }
        result.push_back(std::move(item));
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const RoundResultItem& a, const RoundResultItem& b) { return a.total > b.total; });
    return result;
}

int numberToPassOn(const RoundResult& result, int passOn, std::optional<int> validated) {
    if (validated) return *validated;
    int n = passOn;
    int size = static_cast<int>(result.size());
    if (n <= 0 || n >= size) return n;
    // The couple at position n (counted from 1) is the last one passed on.
    long t = result[static_cast<std::size_t>(n - 1)].total;
    while (t != 0 && n < size && result[static_cast<std::size_t>(n)].total == t) ++n;
    return n;
}

std::optional<int> proposeNextRoundNumber(int entering, std::optional<int> proposal, int nextNb) {
    int f = (entering + 1) / 2;
    if ((proposal && *proposal < f) || nextNb <= f) return f;
    return proposal;
}

}  // namespace qz::scoring
