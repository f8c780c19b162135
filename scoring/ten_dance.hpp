// The overall ranking of a ten-dance competition: each couple's place in every counted dance
// (its ranking in that dance's own competition, or the absent place for a couple that did not
// dance it), added up and broken by rules 10 and 11 (final_result.hpp) with the ten-dance
// form of the combined dance.
#pragma once

#include "scoring/types.hpp"

#include <string>
#include <vector>

namespace qz::scoring {

// A couple's ranking in one dance's competition: its first place (a finalist's place, which
// may be a shared half place, or the first place of its group for a couple eliminated early).
// `item` is the whole ranking item as the records hold it ({couple, first, round, last, avg}).
struct DanceRanking {
    Couple couple;
    Place place = 0;
    std::vector<std::string> item;
};

// Orders couple numbers numerically (as real numbers), stably.
void sortCouplesNumerically(std::vector<Couple>& couples);
bool coupleLess(const Couple& a, const Couple& b);

// The place given in a dance to a couple that did not dance it, with `all` couples overall and
// `danced` couples in the dance: the mean of the places danced+1 .. all.
inline Place absentPlace(std::size_t all, std::size_t danced) {
    return (static_cast<double>(all) + static_cast<double>(danced) + 1) / 2;
}

struct TenDancePlaces {
    Couples couples;                          // A: every couple of any counted dance, ascending
    // Per counted dance: one item per couple of A, in the order of A; absent couples have
    // place = absentPlace and item {couple, absent place, -}.
    std::vector<std::vector<DanceRanking>> rankings;
    std::vector<std::vector<Place>> places;   // per couple of A: its place in each counted dance
};

// Builds the places per dance from each counted dance's ranking (any order of couples).
TenDancePlaces tenDancePlaces(const std::vector<std::vector<DanceRanking>>& perDance);

// One counted dance's final as rule 11 sees it: its couples, its number of adjudicators and
// each finalist's marks (in the order of `couples`).
struct DanceFinal {
    Couples couples;
    int judges = 0;
    MarksTable marks;
};

// The combined dance of one couple for rule 11: over the counted dances in order, its marks in
// that dance's final, or, when its place p in the dance is beyond that final's couples (it did
// not dance the final), p once per adjudicator of that final.
MarkList tenCombinedDance(const Couple& couple, const std::vector<Place>& places,
                          const std::vector<DanceFinal>& finals);

}  // namespace qz::scoring
