/*
 * Builds the ranking backwards from the final. startRanking seeds the shared RankingState,
 * computePlaces then adds one round per call, and finishRanking sorts the items. The ranked set is
 * the memory between rounds: a couple is placed by the first round handed in that holds it, so the
 * order of the calls decides the outcome.
 */
#include "scoring/ranking.hpp"

#include <algorithm>

namespace qz::scoring {

RankingState startRanking(const Couples& finalists, const std::vector<Place>& places) {
    RankingState state;
    state.items.reserve(finalists.size());
    for (std::size_t i = 0; i < finalists.size(); ++i) {
        Place p = i < places.size() ? places[i] : 0;
        state.items.push_back({finalists[i], p, "finale", p, p});
        state.ranked.insert(finalists[i]);
    }
    state.nextPlace = static_cast<int>(finalists.size()) + 1;
    return state;
}

// With nextPlace at 7 and three newly ranked couples tied, a is 7 and b is 9, so each of them gets
// place 8.
void computePlaces(const RoundResult& result, const std::string& round, RankingState& state) {
    std::vector<const Couple*> group;
    int groupFirst = state.nextPlace;
    auto writeGroup = [&] {
        if (group.empty()) return;
        Place a = groupFirst;
        Place b = state.nextPlace - 1;
        for (const Couple* c : group) state.items.push_back({*c, a, round, b, (a + b) / 2});
        group.clear();
    };
    bool first = true;
    long previous = 0;
    for (const auto& item : result) {
        long total = item.total > kPrequalifiedBonus ? item.total - kPrequalifiedBonus : item.total;
        if (first || total != previous) {
            // The finished group must be written before groupFirst moves on, because writeGroup
            // reads groupFirst by reference.
            writeGroup();
            groupFirst = state.nextPlace;
            previous = total;
            first = false;
        }
        // The insert fails for a couple already ranked, which then neither joins the group nor
        // uses up a place.
        if (state.ranked.insert(item.couple).second) {
            group.push_back(&item.couple);
            ++state.nextPlace;
        }
    }
    writeGroup();
}

Ranking finishRanking(RankingState state) {
    std::stable_sort(state.items.begin(), state.items.end(),
                     [](const RankingItem& a, const RankingItem& b) { return a.first < b.first; });
    // A member of the parameter is not moved implicitly; without std::move the items would be
    // copied.
    return std::move(state.items);
}

Ranking completeRanking(const Couples& finalists, const std::vector<Place>& places,
                        const std::vector<RankedRound>& roundsFromLast) {
    RankingState state = startRanking(finalists, places);
    // Every couple of the competition danced the first round: size the state once.
    std::size_t couples = finalists.size();
    for (const auto& r : roundsFromLast) couples = std::max(couples, r.result.size());
    state.ranked.reserve(couples);
    state.items.reserve(couples);
    for (const auto& r : roundsFromLast) computePlaces(r.result, r.id, state);
    return finishRanking(std::move(state));
}

}  // namespace qz::scoring
