// Placing the dances of a final on the competition records (rules 5 to 8), the completeness
// check of a dance and the exclusion of couples from a dance.
#pragma once

#include "model/record.hpp"
#include "scoring/placing.hpp"
#include "scoring/types.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qz::engine {

// The engine's shared working state: majority M, place under review P, current column K and
// number of couples N. One set per interpreter; valid only during one computation.
struct WorkingState {
    int majority = 0;
    int place = 1;
    int column = 1;
    int couples = 0;
    bool valid = false;  // a computation by steps (class:dance:part) is under way
};
WorkingState& workingState(Tcl_Interp* interp);

// The marks of one dance of the final as the core needs them.
// Reads: couples:finale, judges:finale, notes:finale:<couple>:<dance>
struct FinalDance {
    scoring::Couples couples;
    std::vector<std::string> judges;
    scoring::MarksTable marks;     // per couple (an empty list when it has none)
    std::vector<bool> hasMarks;    // the couple has a marks list for the dance
};
FinalDance readFinalDance(const Record& competition, const std::string& dance);

// One dance of the final as the records hold it now: its marks, whether it is complete
// (checkDance) and, once asked, its placing. Kept per competition record and dance, and read
// again only when one of the values it was read from is another one: the interpreter's value
// objects of couples:finale, judges:finale, exclusion:finale:<dance> and each finalist's
// notes:finale:<couple>:<dance> are held and compared by address. A held object cannot change
// (the interpreter copies a shared value before it changes it, whoever writes: a plug-in's
// `array set`, `lappend`, undo, a file read) and its address is not reused while it is held,
// so the same objects in the same elements are the same marks.
class DanceReading {
public:
    const FinalDance& dance() const { return dance_; }
    // checkDance (computed on first use; throws as it does for an exclusion list that is none).
    bool complete() const;
    // scoring::placeDance of the marks (computed on first use).
    const scoring::DancePlacing& placing() const;

private:
    friend std::shared_ptr<const DanceReading> readDance(const Record&, const std::string&);
    FinalDance dance_;
    bool hasCouples_ = false;   // couples:finale exists
    Tcl_Interp* interp_ = nullptr;
    tcl::Obj exclusion_;        // exclusion:finale:<dance> as read
    mutable std::optional<bool> complete_;
    mutable std::optional<scoring::DancePlacing> placing_;
};
// Reads: couples:finale, judges:finale, notes:finale:<couple>:<dance>, exclusion:finale:<dance>
std::shared_ptr<const DanceReading> readDance(const Record& competition, const std::string& dance);

// 1 when every adjudicator's marks of the dance are complete.
// Reads: couples:finale, judges:finale, notes:finale:<couple>:<dance>, exclusion:finale:<dance>
bool checkDance(const Record& competition, const std::string& dance);

// The first marks list of the dance (couples in the order of couples:finale) that holds, for an
// adjudicator of the final, a mark that is no place: a word, or a number outside 1 to the
// number of couples (0 is a place not yet entered); empty when there is none.
// Reads: couples:finale, judges:finale, notes:finale:<couple>:<dance>
std::string outOfRangePlaceKey(const Record& competition, const std::string& dance);

// Places every couple of the final in one dance; the caller made sure checkDance holds.
// Reads:  couples:finale, judges:finale, notes:finale:<couple>:<dance>
// Writes: t:place:<couple>, prt:<dance>:mark+:<couple>, prt:<dance>:marktotal:<couple>, t:<k>+
scoring::DancePlacing classDance(Record& competition, const std::string& dance);

// The recursive placing procedure on a group of couples of the final (rule != 0: single-step
// mode). Places already awarded are read from t:place and the place under review follows them;
// the majority is the panel's (t:majority for a combined dance __<r>__); the column carries over
// from the previous call of a computation by steps, else starts at 1.
// Reads:  couples:finale, judges:finale, t:majority (combined dances), notes:finale:<couple>:<dance>,
//         t:place:<couple>, prt:<dance>:mark+:<couple>, prt:<dance>:marktotal:<couple>
// Writes: t:place:<couple>, prt:<dance>:mark+:<couple>, prt:<dance>:marktotal:<couple>, t:<k>+
void classDancePart(Record& competition, const std::vector<std::string>& group,
                    const std::string& dance, int rule);

// Tabulates a group at a column; returns the ordered tabulation in the records' form.
// Reads:  couples:finale, notes:finale:<couple>:<dance>, t:place:<couple>
// Writes: t:<column>+, prt:<dance>:mark+:<couple> (element column-1 of unplaced couples)
std::string classDancePlaceOrBetter(Record& competition, const std::vector<std::string>& group,
                                    const std::string& dance, int column);

// Every dance of the final: gives false at the first incomplete dance.
// normal: Reads couples:finale, dances and the marks; Writes places:<couple> and every dance's keys.
// ten:    checks and places the final of every sub-competition <competition>.<dance> of dances.
bool classDances(Record& competition);

// Excluding a couple from a dance of the final and taking it back. The toggle also places
// the dance again when its marks are still complete (class:dance).
// Reads:  couples:finale, judges:finale, exclusion:finale:<dance>, notes:finale:<couple>:<dance>
// Writes: exclusion:finale:<dance>, notes:finale:<couple>:<dance>, gui(v:modified)
//         (toggle, complete dance: the keys of classDance)
void finaleExclusionToggle(Record& competition, const std::string& dance, const std::string& couple);
void finaleExclusionActivate(Record& competition, const std::string& dance, const std::string& couple);
void finaleExclusionDeactivate(Record& competition, const std::string& dance, const std::string& couple);
// Gives the couple, for every adjudicator, the average mark of the dance's excluded couples.
void finaleExclusionSetAverageNote(Record& competition, const std::string& dance,
                                   const std::string& couple);

// Defines check:dance, class:dance, class:dance:part, class:dance:placeOrBetter, class:sort,
// class:dances and the finale:exclusion:* commands in `skating`.
void registerFinalDanceCommands(Tcl_Interp* interp);

}  // namespace qz::engine
