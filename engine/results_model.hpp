// The results of a competition as plain values: every round with each couple's crosses, totals
// and qualification; the final with each dance's places, majority counts and raised sums, the
// totals, places and the rule that decided each place with its explanation values; the
// complete ranking with the round each couple left; the ten-dance overall result; and the one
// rule that says which round or dance keeps a competition from being complete.
//
// Computed once from the records through the engine's core (scoring/), without writing a key:
// building the model leaves the event exactly as it was, so printing, publishing and every
// display may build it as often as they like. Result sheets, the published site, `qzcli
// results` and the result displays read this model; none of them asks the records or the
// interpreter commands (`class:*`, `check:*`, kept for plug-ins) for a result again.
//
//     qz::CompetitionResults r = qz::competitionResults(interp, "folder3");
//     if (!r.complete()) {
//         show(r.incomplete->round, r.incomplete->dance, r.incomplete->reason);   // where it stops
//     }
//     if (const qz::FinalResults* f = r.finalResults()) {
//         for (std::size_t c = 0; c < f->couples.size(); ++c)
//             print(f->couples[c], f->places[c], f->rules[c]);        // place and deciding rule
//         const qz::FinalDanceResults& waltz = f->dances[0];
//         double counted = waltz.explanations[0].markPlus[2];          // couple 1: marks 1-3
//     }
//     for (const qz::RoundResults& round : r.rounds)                   // preliminary rounds
//         for (const qz::RoundCouple& row : round.rows)
//             print(row.couple, row.total, row.qualified);
//     for (const scoring::RankingItem& item : r.ranking)               // complete ranking
//         print(item.first, item.last, item.couple, item.round);
#pragma once

#include "scoring/placing.hpp"
#include "engine/marks_index.hpp"
#include "scoring/qualification.hpp"
#include "scoring/ranking.hpp"
#include "scoring/ten_dance.hpp"
#include "scoring/types.hpp"

#include <tcl.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qz {

// Why a competition has no complete result: the first step of its round plan that is not
// complete. `round` is empty for the competition as a whole or a ten-dance overall result,
// `dance` is the incomplete dance or empty. Reasons: "no couples", "no round plan",
// "couples not selected", "marks incomplete", "dance incomplete" (a ten-dance sub-competition).
// Marks that are none (a cross other than 0 and 1, a place of the final outside 1 to the number
// of its couples) make the marks incomplete too, and `key` names the first list holding one.
struct Incomplete {
    std::string round;
    std::string dance;
    std::string reason;
    std::string key{};  // set only for marks that are none
};

// How a couple of a preliminary round went on.
enum class Qualified {
    Undecided,     // the next round has no couples yet
    No,            // eliminated in this round
    Yes,           // in the next round (or, in a split round, qualified directly)
    SecondChance,  // sent to the second-chance round of a split round
    Prequalified,  // starts in a later round; danced this one without being judged
};

// One couple of a preliminary round.
struct RoundCouple {
    std::string couple;
    bool prequalified = false;
    // The round result: crosses over the counted dances (a prequalified couple carries the
    // bonus of the core), and one subtotal per counted dance in the order of RoundResults::dances.
    long total = 0;
    std::vector<long> subtotals;
    Qualified qualified = Qualified::Undecided;

    // The mark of an adjudicator (stored position in the round's judges) in a dance (position in
    // the competition's `dances`, counted in this round or not): 1 for a cross, 0 for none. An
    // adjudicator without a mark in the list, or a dance without a list, reads as 0.
    double mark(std::size_t dance, std::size_t judge) const;
    // The same as the round counts it: 1 or 0, and 0 for a mark that is no cross.
    int cross(std::size_t dance, std::size_t judge) const;
    // Whether the couple has a marks list in that dance.
    bool hasMarks(std::size_t dance) const;

    // The round's parsed marks lists, shared by its rows (the couple is row `index`; the first
    // `dances` lists of a row are the competition's dances).
    std::shared_ptr<const RoundMarks> marks;
    std::size_t index = 0;
    std::size_t dances = 0;
};

// A preliminary round (any round of the plan but the final).
struct RoundResults {
    std::string id;                   // "quarter", "quarter.2", "prefinale"
    std::string name;                 // round:<r>:name, or the id
    std::vector<std::string> couples; // couples:<r>, stored order
    std::vector<std::string> judges;  // judges:<r>, stored order: the positions of the marks
    std::vector<std::string> dances;  // the dances counted in the round (dances:<r>, else all)
    int required = 0;                 // crosses each adjudicator gives per dance (round:<r>:nb)
    bool selected = false;            // the round has its couples (couples:<r> exists)
    bool split = false;               // split round whose second-chance round has its couples
    std::string next;                 // the next round of the plan
    bool nextSelected = false;        // the next round has its couples: this round was decided
    std::string incompleteDance;      // the first counted dance whose crosses are incomplete
    std::string outOfRangeKey;        // the first marks list of a counted dance holding a mark
                                      // that is no cross (its dance is incompleteDance)
    // The round's couples hold its marks: every couple not prequalified has a marks list in
    // each counted dance, and some adjudicator crossed one of them.
    bool danced = false;
    // Couples starting in a later round (startIn:<r> of the rounds after this one): they are
    // prequalified for this round, whether or not it lists them.
    std::vector<std::string> prequalified;
    std::vector<RoundCouple> rows;    // one per couple of couples:<r>, same order
    scoring::RoundResult result;      // the same totals sorted as the core ranks them

    bool complete() const { return selected && incompleteDance.empty(); }
    // Its result can be shown: complete, or already decided by the couples of the next round
    // (a round validated before its marks were changed still gives its couples on) while its
    // couples hold marks: a round never danced is decided by nothing. A mark that is no cross
    // is never shown as a result.
    bool available() const {
        return selected && outOfRangeKey.empty() && (incompleteDance.empty() || (nextSelected && danced));
    }
    const RoundCouple* row(const std::string& couple) const;
    bool isPrequalified(const std::string& couple) const;
    // A dance's position in `dances` (counted dances), or -1.
    int countedIndex(const std::string& dance) const;
};

// One dance of the final: rules 5 to 8.
struct FinalDanceResults {
    std::string dance;
    std::vector<std::string> excluded;            // excluded couples of the final (stored order)
    scoring::MarksTable marks;                    // per couple, per adjudicator (stored order)
    std::vector<scoring::Place> places;           // per couple
    // Per couple: element k-1 of markPlus is its majority count at column k (marks k or
    // better), element k-1 of markTotal the raised sum where a sum decided (0 elsewhere).
    std::vector<scoring::Explanation> explanations;
    bool isExcluded(const std::string& couple) const;
};

// The final: every dance, then rules 9 to 11 over all dances.
struct FinalResults {
    std::vector<std::string> couples;       // couples:finale, stored order (all lists below)
    std::vector<std::string> judges;        // judges:finale, stored order
    std::vector<std::string> danceNames;    // the competition's dances
    std::vector<FinalDanceResults> dances;  // same order
    std::vector<scoring::Place> totals;     // sum of dance places
    std::vector<scoring::Place> places;     // final place
    // The rule counter that decided each place: 0 rule 9 (sum of places), 10 rule 10, 11 and
    // more rule 11 (or rule 10 again after 11: each further tie raises it).
    std::vector<int> rules;
    // The explanation values of rules 10 and 11 per rule counter, per couple: a couple never
    // examined under a counter has empty lists; -1 marks a column not examined.
    std::map<int, std::vector<scoring::Explanation>> ruleExplanations;
    // A couple's dance places in the order of the dances.
    std::vector<scoring::Place> dancePlaces(std::size_t couple) const;
    int index(const std::string& couple) const;  // position in couples, or -1
};

// One couple of a ten-dance overall result.
struct OverallRow {
    std::string couple;
    scoring::Place place = 0;
    scoring::Place sum = 0;                 // sum of its places in the counted dances
    std::vector<scoring::Place> places;     // its place per counted dance
};

struct CompetitionResults {
    std::string id;        // "folder3", or "folder3.Waltz" for a dance of a ten-dance competition
    std::string label;
    std::string mode;      // "normal" or "ten"
    std::string dance;     // the dance of a ten-dance sub-competition, else empty
    std::vector<std::string> dances;  // the competition's dances
    std::vector<std::string> levels;  // the round plan, final included
    std::map<std::string, std::string> roundNames;  // per round of levels: round:<r>:name or the id
    std::optional<Incomplete> incomplete;

    // normal: the preliminary rounds of the plan in order (the final is `final`).
    std::vector<RoundResults> rounds;
    // The final, whenever it can be placed (couples, adjudicators and every dance complete),
    // even while an earlier round is not complete.
    std::optional<FinalResults> final;
    // The complete ranking (final by its places, then each round back to the first, sorted by
    // first place), whenever the final can be placed.
    scoring::Ranking ranking;

    // ten: the overall result when every dance is complete, sorted by place.
    std::vector<std::string> overallDances;   // the dances counted
    std::vector<OverallRow> overall;
    // Per counted dance: every overall couple's ranking in that dance (the ranking item, or
    // {couple, absent place, -} for a couple that did not dance it), in the order of `overall`'s
    // couples sorted by number.
    std::vector<std::vector<scoring::DanceRanking>> overallRankings;
    std::vector<CompetitionResults> subs;     // one per dance of `dances`

    bool complete() const { return !incomplete.has_value(); }
    const FinalResults* finalResults() const { return final ? &*final : nullptr; }
    const RoundResults* round(const std::string& id) const;
    const scoring::RankingItem* rankingOf(const std::string& couple) const;
};

struct ResultsOptions {
    // ten: count every dance in the overall result, whatever the user chose to count
    // (v:overall:dances); the published site shows the whole competition.
    bool countAllDances = false;
};

// The results of competition `id` (a competition of the event or a ten-dance sub-competition).
// Reads:  label, mode, dances, levels, couples:all, couples:<r>, judges:<r>, dances:<r>,
//         round:<r>:name, round:<r>:nb, round:<r>:split, startIn:<r>, notes:<r>:<couple>:<dance>,
//         exclusion:finale:<dance>, v:overall:dances; for ten, each <id>.<dance>
// Writes: nothing
CompetitionResults competitionResults(Tcl_Interp* interp, const std::string& id,
                                      const ResultsOptions& options = {});

// True when competitionResults(interp, id).final would be there (couples and adjudicators in
// the final, every dance's places complete), without reading any other round: what the tree's
// colours show. For a competition of mode normal or a ten-dance sub-competition.
bool finalCanBePlaced(Tcl_Interp* interp, const std::string& id);

// The round plan's first incomplete step of a normal competition (nullopt: complete); the
// same rule as competitionResults(...).incomplete.
std::optional<Incomplete> firstIncomplete(Tcl_Interp* interp, const std::string& id);

// competitionResults(interp, id).complete() for a competition of mode normal, without computing
// the final's result or the ranking: what the tree's colours show. With `keepMarks` false the
// marks of rounds the marks index does not hold yet are read without being kept or traced
// (engine/marks_index.hpp): the colours of a whole event being opened, whose marks no view
// reads yet.
bool resultsComplete(Tcl_Interp* interp, const std::string& id, bool keepMarks = true);

// The records' text of a place, a sum or a mark ("3", "2.5").
inline std::string placeText(scoring::Place p) { return scoring::formatPlace(p); }

}  // namespace qz
