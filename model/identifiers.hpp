// Identifiers of the event and the keys built from them.
//
// Every key string of a competition record is built here, one function per family, so that a
// search for `notesKey` finds every place that reads or writes marks. The identifier rules
// (couple numbers with aliases, judge letters, round ids and their ranks) are plain text
// functions: no interpreter needed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qz::id {

// ---- Round ids -------------------------------------------------------------------------

// The main rounds in playing order: 128 ... eight, quarter, semi, prefinale, finale.
const std::vector<std::string>& mainRounds();

// Sort rank of a round id or pseudo-id: 128 → 30 ... finale → 100, `<r>.2` → rank(r) + 1,
// `names` 0, `all` 1, `requested` 2. Unknown ids give -1.
int roundRank(std::string_view round);
// `quarter` → `quarter.2`.
std::string secondChanceId(std::string_view round);
bool isSecondChance(std::string_view round);
// `quarter.2` → `quarter`; a main round is its own main round.
std::string mainRoundOf(std::string_view round);

// ---- Key builders ----------------------------------------------------------------------

std::string notesKey(std::string_view round, std::string_view couple, std::string_view dance);
std::string couplesKey(std::string_view round);   // couples:<round>  (names, all, <round>)
std::string judgesKey(std::string_view round);    // judges:<round>   (requested, <round>)
std::string dancesKey(std::string_view round);    // dances:<round>
std::string startInKey(std::string_view round);   // startIn:<round>
std::string commentsKey(std::string_view round);  // comments:<round>
std::string exclusionKey(std::string_view dance); // exclusion:finale:<dance>
std::string roundKey(std::string_view round, std::string_view field);  // round:<r>:<field>
// Glob pattern of every marks list of a round: notes:<round>:*
std::string notesPattern(std::string_view round);
// t:useHeats:<round>:<dance>: the marks grid of a dance shows its heats (working key).
std::string useHeatsKey(std::string_view round, std::string_view dance);
// gui(t:useInResult:<competition>:<round>:<dance>): the "Dance used in result computation"
// check box of a dance of a round, in the interface record.
std::string useInResultKey(std::string_view folder, std::string_view round, std::string_view dance);
std::string nameKey(std::string_view coupleOrJudge);                    // name:<x>
std::string schoolKey(std::string_view couple);                         // school:<couple>
std::string panelNameKey(std::string_view panel);                       // panel:name:<p>
std::string panelJudgesKey(std::string_view panel);                     // panel:judges:<p>
std::string attributeKey(std::string_view name);                        // attributes:<name>

// The components of a `notes:<round>:<couple>:<dance>` key. The dance is everything after
// the third colon, so dance names with colons survive; nullopt for other keys.
struct NotesKeyParts {
    std::string round, couple, dance;
};
std::optional<NotesKeyParts> splitNotesKey(std::string_view key);

// ---- Couple numbers --------------------------------------------------------------------

// The number column's pattern ^\d{0,4}\.?\d?$ (accepts the empty text while typing).
bool matchesCouplePattern(std::string_view text);
// The canonical form of a couple number: leading zeros dropped, a decimal part of zero
// dropped (12.0 → 12), "12.5" kept. nullopt for anything that is not digits with an optional
// point and one digit. No length limit: renumbering moves couples through old + 10000.
std::optional<std::string> normalizeCoupleNumber(std::string_view text);
// The start number (integer part) of a couple number: 12.1 → 12.
std::string startNumber(std::string_view couple);
bool isAlias(std::string_view couple);
// Numeric value of a couple number (0 for text that is not a number).
double coupleValue(std::string_view couple);
// Stable numeric sort (equal values keep their order).
void sortCouples(std::vector<std::string>& couples);

// ---- Judge ids -------------------------------------------------------------------------

// ^([A-Z]?|[A-Z][A-Z0-9]?)$ without the empty text.
bool isJudgeId(std::string_view id);
// The judge order: equal lengths compare as text; otherwise the shorter id first.
// Negative, 0 or positive.
int compareJudges(std::string_view a, std::string_view b);
// Successor in A, B, ..., Z, AA, AB, ..., AZ, BA, ..., ZZ (ZZ stays ZZ); ids with a digit run
// A1 ... A9, B1 ... (Z9 stays Z9). The empty id gives A.
std::string nextJudgeLetter(std::string_view id);
void sortJudges(std::vector<std::string>& judges);

}  // namespace qz::id
