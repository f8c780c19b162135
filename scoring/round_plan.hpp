// Round plan arithmetic: which rounds a competition dances, how many couples each passes on,
// the numbers a user may choose, the 50% rule and the names counted back from the final.
// Plain C++ on round ids as the records spell them ("128" ... "semi", "prefinale", "finale",
// second-chance rounds "<round>.2").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qz::scoring {

// The main rounds in playing order without the pre-final ("the fixed order").
const std::vector<std::string>& fixedOrder();

// The sort rank of a round id (128: 30 ... finale: 100, "<r>.2": rank of r plus 1), and of the
// pseudo-ids names (0), all (1), requested (2). -1 for anything else.
int roundRank(std::string_view id);

// "quarter.2" -> true.
bool isSecondChance(std::string_view id);
// The main round of an id: "quarter.2" -> "quarter"; a main id is returned unchanged.
std::string mainRound(std::string_view id);
// The second-chance id of a main round: "quarter" -> "quarter.2".
std::string secondChance(std::string_view id);

// One row of the automatic plan: the round is used when the competition has more than
// `usedAbove` couples, and then passes on `passOn` couples.
struct AutomaticRound {
    const char* id;
    int usedAbove;
    int passOn;
};
// The rows from 128 down to the final.
const std::vector<AutomaticRound>& automaticPlanTable();
// The round ids an automatic plan uses for `couples` couples, first round first.
std::vector<std::string> automaticLevels(int couples);

// The id whose catalogue names a round standing `distanceFromEnd` places before the end of
// `levels` when explicit names are off: 0 -> finale, 1 -> semi, 2 -> quarter, 3 -> eight,
// 4 -> 16, ... 10 -> 1024 (and 1024 beyond).
std::string countedBackId(std::size_t distanceFromEnd);
// The id whose catalogue names `round` within `levels`: the round itself with explicit names,
// else its counted-back id. A round outside `levels` is named by its own id.
std::string namingId(const std::vector<std::string>& levels, std::string_view round,
                     bool explicitNames);

// Navigation in the fixed order; a second-chance id is reduced to its main id first; the
// pre-final stands before the final when `withPrefinale`. next gives finale after the last,
// previous gives 128 before the first (and for ids it does not know).
std::string roundsNext(std::string_view round, bool withPrefinale);
std::string roundsPrevious(std::string_view round, bool withPrefinale);

// ceil(n / 2) for n >= 0, computed as floor((n + 1) / 2).
inline int halfUp(int n) { return (n + 1) / 2; }

// The number a round added by hand in front of the plan passes on: with `min` the couples the
// following round needs (its nb + .2:nb) and `max` the couples entering the new round,
// min + floor((max - min) / 2), raised to ceil(max / 2) when lower.
int addedRoundPassOn(int min, int max);

// The numbers of one main round of a plan, as the rounds tab edits them.
struct RoundNumbers {
    std::string id;
    bool used = false;
    bool split = false;
    int nb = 0;   // round:<r>:nb
    int nb2 = 0;  // round:<r>.2:nb
    int passOn() const { return nb + nb2; }
};

// An inclusive range of allowed values.
struct Range {
    int min = 0;
    int max = 0;
    bool operator==(const Range&) const = default;
};

// Allowed values of round:<r>:nb for a main round other than the final: from
// max(1, needed - nb2) to entering - nb2, where `needed` is nb + .2:nb of the following round;
// for the semi-final 2 to min(9, that maximum).
Range passOnRange(std::string_view round, int entering, int needed, int nb2);
// Allowed values of round:<r>.2:nb: max(0, needed - nb) to entering - nb.
Range secondChanceRange(int entering, int needed, int nb);

// Lowers every round whose nb + nb2 exceeds `couples`, one at a time, the second-chance number
// first, until it fits (never below 0).
void clampToCouples(std::vector<RoundNumbers>& rounds, int couples);

// The 50% rule on the main rounds of a plan, first round first and ending with the final:
// every round passes on at least half (rounded up) of the couples entering it, and a round
// whose next round is the final passes on at most 9.
void applyHalfRule(std::vector<RoundNumbers>& rounds, int couples);

}  // namespace qz::scoring
