// The final result over all dances: rule 9 (sum of places), rule 10 (more places at or better
// than the place under review, then their lower sum) and rule 11 (the tied couples' marks of
// all dances placed as one combined dance by the majority procedure of placing.hpp).
#pragma once

#include "scoring/placing.hpp"
#include "scoring/types.hpp"

#include <functional>
#include <map>
#include <vector>

namespace qz::scoring {

struct FinalInput {
    // Per couple in the final's order: its place in each dance, in the order of the dances.
    std::vector<std::vector<Place>> places;
    // Per couple: its combined dance for rule 11 (all its marks of all dances in order). Every
    // tied couple's list must have the same length L; the majority of rule 11 is floor(L/2)+1.
    MarksTable combined;
};

struct FinalResult {
    std::vector<Place> totals;  // sum of places per couple
    std::vector<Place> result;  // final place per couple
    std::vector<int> rules;     // the rule counter recorded per couple (0: rule 9 decided)
    // Explanation lists per rule counter r (10, 11, 12, ...), per couple; a couple that never
    // was a candidate under r has empty lists. Elements are -1 where nothing was examined.
    std::map<int, std::vector<Explanation>> explanations;
    // The combined dances built, as (counter r+1, couple) in the order the rule 11 steps ran.
    std::vector<std::pair<int, int>> combinedBuilt;
    int majority = 0;           // the majority of the last rule 11 step; 0 when none ran
    std::vector<Tabulation> tabulations;  // element k-1: last tabulation at column k
};

// Called after each group of rule 9 with the next place to award and the number of couples.
using Progress = std::function<void(int nextPlace, int couples)>;

// Ranks the couples of a final by rules 9 to 11.
FinalResult computeFinalResult(const FinalInput& input, const Progress& progress = {});

// Rules 10 and 11 for one group tied by rule 9, from the place under review state.place:
// awards exactly the places P .. P+|group|-1 in state.places (indexed like input.places) and
// records rules, explanation lists, combined dances and the majority in `out`.
void placeTiedGroup(const FinalInput& input, FinalResult& out, PlacingState& state,
                    const std::vector<int>& group);

// Rule-10 tabulation of `group` at the place under review `place` (the column is the place):
// per unplaced couple the number of its dance places <= place and their sum, the number being
// stored as element place-1 of its markPlus list under `lists` (when it has lists).
Tabulation resultPlaceOrBetter(const std::vector<std::vector<Place>>& places,
                               const std::vector<Place>& placed, const std::vector<int>& group,
                               int place, std::vector<Explanation>* lists);

}  // namespace qz::scoring
