// Value types shared by the whole Skating System core (finals, result over all dances,
// preliminary rounds, ten-dance result). Plain C++: no interpreter, no Tk.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qz::scoring {

// A couple by its start number as the records spell it ("12", "12.1" for an alias).
using Couple = std::string;
// An adjudicator by its id ("A" ... "ZZ").
using JudgeId = std::string;

using Couples = std::vector<Couple>;
using Judges = std::vector<JudgeId>;

// A place: a whole number or a shared place P + (k-1)/2, so always a multiple of 0.5.
// A double holds every such value (and their sums) exactly; 0 means "not yet placed".
using Place = double;

// A mark given in a final: 0 = not yet given, 1..N = the place given, or the fractional
// average mark N - (E-1)/2 of an excluded couple.
using Mark = double;

// The marks of one couple in one dance, one per adjudicator in the order of the final's
// adjudicators (or, for a combined dance of rule 11, all marks of all dances in order).
using MarkList = std::vector<Mark>;

// The marks of a dance, one MarkList per couple in the stored order of the couples.
using MarksTable = std::vector<MarkList>;

// Text of a place or a sum of places as the records hold it: whole values without a
// decimal point ("2"), others with the shortest exact decimals ("2.5", "9.5").
std::string formatPlace(Place place);

// Parses a place or a mark written by formatPlace (or by the interpreter: "2.0", "3.5").
// Returns false when the text is not a number.
bool parsePlace(const std::string& text, Place& out);

// The majority of an adjudicators' panel of `judges` members: floor(J/2) + 1.
inline int majorityOf(std::size_t judges) { return static_cast<int>(judges / 2) + 1; }

// The largest final the completeness check accepts: the required places of one adjudicator
// are kept as a bit set in one 31-bit word.
inline constexpr int kMaxFinalCouples = 30;

}  // namespace qz::scoring
