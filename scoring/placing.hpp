// Placing the couples of one dance final by the majority rules 5 to 8 of the Skating System,
// and the completeness check of a dance's marks. Plain C++ on value types.
//
// The procedure is also the engine of rule 11 (final_result.hpp): there the "dance" is the
// combined dance of the tied couples, the explanation lists are those of a rule counter and
// the procedure runs in single-step mode, awarding one place (or one shared place) per call.
#pragma once

#include "scoring/types.hpp"

#include <vector>

namespace qz::scoring {

// One line of a tabulation at a column: a couple (by its index in the final's couples), its
// count of marks at that column or better and their sum. A couple already placed appears as
// (couple, -1, -1) so that it sorts after every unplaced couple.
struct Entry {
    int couple = 0;
    int count = 0;
    double sum = 0;
    bool operator==(const Entry&) const = default;
};
using Tabulation = std::vector<Entry>;

// The order of a tabulation: higher count first, then lower sum; returns a negative number
// when `a` goes before `b`, a positive one when after, 0 when equal (equal entries keep the
// group's order because every sort of couples is stable).
int compareEntries(const Entry& a, const Entry& b);

// Orders a tabulation by compareEntries, stably.
void sortTabulation(Tabulation& tab);

// The explanation lists of one couple: element k-1 of `markPlus` is its count at column k,
// element k-1 of `markTotal` its sum there where a sum decided. A dance's lists start at N
// zeros; the lists of a rule counter start at N times -1 ("nothing to show"). An empty vector
// means the lists do not exist (a rule counter's lists of a couple never a candidate).
struct Explanation {
    std::vector<double> markPlus;
    std::vector<double> markTotal;
};

// Cumulative counts and sums of every couple's marks per column 1..N, computed once so that a
// tabulation costs one look-up per couple whatever the number of marks. A mark m counts from
// column ceil(m) on (a mark 2.5 of an excluded couple first counts at column 3); marks above N
// never count and a mark of 0 counts everywhere, as "numerically <= k" says.
class ColumnCounts {
public:
    ColumnCounts() = default;
    ColumnCounts(const MarksTable& marks, int columns);
    int count(int couple, int column) const;
    double sum(int couple, int column) const;
    int columns() const { return columns_; }

private:
    int columns_ = 0;
    std::vector<int> counts_;    // couple * (columns_ + 1) + column
    std::vector<double> sums_;
};

// The shared working state of one computation: the majority M, the place under review P, the
// current column K and the number of couples N, with the places and explanation lists the
// procedure writes. `places` and `explanations` are indexed by couple in the final's order.
struct PlacingState {
    int couples = 0;   // N: couples of the final, also the number of columns
    int majority = 0;  // M
    int place = 1;     // P
    int column = 1;    // K
    std::vector<Place> places;                    // 0 while not placed
    std::vector<Explanation>* explanations = nullptr;
    std::vector<Tabulation> tabulations;          // element k-1: the last tabulation at column k
};

// Tabulates `group` at `column` (rules 5 to 8 count marks at that column or better): a placed
// couple gives (couple, -1, -1); an unplaced one its count and sum, and its count is stored
// as element column-1 of its markPlus list. The ordered tabulation is kept as the column's.
const Tabulation& placeOrBetter(PlacingState& state, const ColumnCounts& marks,
                                const std::vector<int>& group, int column);

// Places `group` starting at state.place and state.column (rules 5 to 8 in their order of
// evaluation). With singleStep the procedure returns after its first award, which may be one
// shared place; the mode carries into the call that separates a full tie.
void placeGroup(PlacingState& state, const ColumnCounts& marks, const std::vector<int>& group,
                bool singleStep);

// The places of a whole dance with its explanation lists and tabulations.
struct DancePlacing {
    std::vector<Place> places;
    std::vector<Explanation> explanations;
    std::vector<Tabulation> tabulations;
    int majority = 0;
};

// Places every couple of a complete dance. `marks` holds, per couple in the final's order, the
// marks of the `judges` adjudicators (an excluded couple's average mark included).
DancePlacing placeDance(const MarksTable& marks, int judges);

// The average mark of each of `excluded` couples excluded from a dance of a final of
// `couples`: they share the places N-E+1 to N, that is N - (E-1)/2.
inline Mark averageMark(int couples, int excluded) {
    return couples - (excluded - 1) / 2.0;
}

// Completeness of a dance: for every adjudicator, the marks of the couples cover every place
// from 1 to N-E (the E excluded couples take the places above). `marks[c]` is null when the
// couple has no marks list for the dance. A final without couples or adjudicators, or with
// more than kMaxFinalCouples couples, is never complete; nor is a dance where an adjudicator's
// mark is outside 1 to N (0 is a mark not yet entered).
bool danceComplete(const std::vector<const MarkList*>& marks, int judges, int excluded);

}  // namespace qz::scoring
