#pragma once
// The parsed marks lists of a competition's preliminary rounds, kept between reads.
//
// A round of the 768-couple competition holds 3,840 marks lists; looking each up in the
// competition's array and parsing it again every time a sheet, a page or the tree asks for the
// results costs several milliseconds. The index keeps each round's lists parsed, couple by
// couple and dance by dance, and a trace on each of those elements notes every list written or
// unset. Typing one mark therefore re-reads that list alone.
//
//   std::shared_ptr<const qz::RoundMarks> m = qz::roundMarks(folder, "quarter", couples, dances);
//   const qz::MarksList& l = m->at(c, d);   // notes:quarter:<couples[c]>:<dances[d]>
//
// The traces sit on the elements themselves, not on the array: the interpreter calls an
// element's traces for every write, whichever name reaches it (the array, an `upvar` alias of
// that one element in a plug-in, `array set`, `lappend`, an unset, the whole array deleted).
// A list that does not exist yet is traced too (the interpreter keeps an element without value
// for it, which no `array names`, `array get` or `info exists` shows), so that its first write
// through an alias is seen as well.
#include "model/record.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qz {

// One marks list as a round uses it: the core's crosses, each 0 or 1, and the values shown. A
// mark that is no cross (2, -1, 1e308, a word) counts as 0 and makes the list `outOfRange`: the
// round is then incomplete, whatever the counts say.
struct MarksList {
    bool present = false;  // the key exists
    bool outOfRange = false;
    std::vector<int> crosses;
    std::vector<double> values;  // finite numbers; 0 for a word
};

// A cross as stored: the number 0 or 1, in any form the interpreter reads as that number ("1",
// "1.0", "0x1"); nullopt for anything else.
std::optional<int> crossValue(Tcl_Obj* mark);

// Parses one stored marks list (null: the key is missing).
MarksList parseMarksList(Tcl_Obj* list);

// The marks lists of one round for the given couples and dances, couple-major.
struct RoundMarks {
    std::vector<std::string> couples;
    std::vector<std::string> dances;
    std::vector<MarksList> lists;
    const MarksList& at(std::size_t couple, std::size_t dance) const {
        return lists[couple * dances.size() + dance];
    }
};

// Reads: notes:<round>:<couple>:<dance> for every couple and dance given (from the index when
// none of the round's marks lists changed since). Writes nothing. With `keep` false a round the
// index does not hold yet is read without being kept or traced (a look at the whole event
// that nothing shows yet, such as the tree's colours at start); one it holds is used as usual.
std::shared_ptr<const RoundMarks> roundMarks(const Record& folder, const std::string& round,
                                             const std::vector<std::string>& couples,
                                             const std::vector<std::string>& dances, bool keep = true);

}  // namespace qz
