// The complete ranking of a competition: the couples of the final by their final places, then
// the couples eliminated in each earlier round, round by round back to the first.
#pragma once

#include "scoring/qualification.hpp"
#include "scoring/types.hpp"

#include <string>
#include <unordered_set>
#include <vector>

namespace qz::scoring {

// One item of the complete ranking: {couple, first place, round id, last place, place}.
// A couple of the final: {couple, place, finale, place, place}. A couple eliminated in a round:
// the first and the last of the places its group shares and their average.
struct RankingItem {
    Couple couple;
    Place first = 0;
    std::string round;
    Place last = 0;
    Place place = 0;
    bool operator==(const RankingItem&) const = default;
};
using Ranking = std::vector<RankingItem>;

// The running state of the ranking while the rounds are walked from the final back.
struct RankingState {
    int nextPlace = 1;                    // the next free place p
    std::unordered_set<Couple> ranked;    // couples already given a place
    Ranking items;
};

// Starts the ranking with the couples of the final and their final places (stored order).
// p becomes the number of couples of the final plus 1.
RankingState startRanking(const Couples& finalists, const std::vector<Place>& places);

// Ranks the couples eliminated in one round (class:computePlaces): walks its result in order;
// couples already ranked (they reached a later round) take no place; couples with equal totals
// (prequalified bonus taken off) share the places they take, each getting their average.
void computePlaces(const RoundResult& result, const std::string& round, RankingState& state);

// The items sorted by first place, ascending, stable.
Ranking finishRanking(RankingState state);

// One round of the competition as the complete ranking needs it.
struct RankedRound {
    std::string id;
    RoundResult result;
};

// The complete ranking: the final, then `rounds` from the one before the final back to the
// first (that is, `rounds` in reverse order of levels).
Ranking completeRanking(const Couples& finalists, const std::vector<Place>& places,
                        const std::vector<RankedRound>& roundsFromLast);

}  // namespace qz::scoring
