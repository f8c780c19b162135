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
// name:<panel>:<number>: a judge's name in files that numbered judges per panel.
std::string oldJudgeNameKey(std::string_view panel, std::string_view number);

// ---- Keys of a competition record ------------------------------------------------------

std::string resultKey(std::string_view round);                          // result:<round>
std::string placesKey(std::string_view couple);                         // places:<couple>
std::string heatsKey(std::string_view round, std::string_view field);   // heats:<r>:<field>
std::string heatsPattern(std::string_view round);                       // heats:<round>:*
std::string exclusionPattern(std::string_view round);                   // exclusion:<round>:*
// Working and view keys of a competition (never saved).
std::string placeKey(std::string_view couple);                          // t:place:<couple>
std::string tabulationKey(int column);                                  // t:<k>+
std::string activeLevelKey(std::string_view round);                     // gui(t:active:level:<round>)
std::string activeJudgeKey(std::string_view judge);                     // gui(t:active:judge:<judge>)
std::string selectKey(std::string_view round);                          // t:select:<round>
std::string nbToNextRoundKey(std::string_view round);                   // v:nbToNextRound:<round>
std::string nbSelectNextRoundKey(std::string_view round);               // v:nbSelectNextRound:<round>
std::string overallFlagKey(std::string_view dance);                     // v:overall:<dance>
std::string danceResultsKey(std::string_view dance);                    // v:results:<dance>
// prt:<dance>:mark+:<couple> and prt:<dance>:marktotal:<couple>: the majority columns of a
// final dance as printed.
std::string markPlusKey(std::string_view dance, std::string_view couple);
std::string markTotalKey(std::string_view dance, std::string_view couple);

// ---- Keys of the enrollment sheets' choices (skating::enrollment) -------------------------

std::string enrollmentUseKey(std::string_view folder);                  // use:<competition>
std::string enrollmentRoundKey(std::string_view folder);                // round:<competition>

// ---- Preference keys of the interface record -------------------------------------------

std::string printPrefKey(std::string_view name);                        // pref:print:<name>
std::string htmlPrefKey(std::string_view name);                         // pref:print:html:<name>
std::string prefAttributesKey(std::string_view attribute);              // pref:attributes:<a>
std::string templateNameKey(std::string_view set);                      // pref:template:name:<set>
std::string templateDancesKey(std::string_view set);                    // pref:template:dances:<set>
std::string fontKey(std::string_view name);                             // pref:font:<name>
std::string formatTextKey(std::string_view zone);                       // pref:format:text:<zone>
std::string formatFontKey(std::string_view zone);                       // pref:format:font:<zone>
std::string formatBlockKey(std::string_view block);                     // pref:format:block:<block>

// ---- Window keys of the interface record (gui) -----------------------------------------

std::string colorKey(std::string_view name);          // color:<name>
// t:available:<competition>:<round>: the state last shown by a result tab of the main window.
std::string availableKey(std::string_view folder, std::string_view round);

// The components of a `notes:<round>:<couple>:<dance>` key. The dance is everything after
// the third colon, so dance names with colons survive; nullopt for other keys.
struct NotesKeyParts {
    std::string round, couple, dance;
};
std::optional<NotesKeyParts> splitNotesKey(std::string_view key);

// ---- Couple numbers --------------------------------------------------------------------

// The number column's pattern ^\d{0,4}(\.\d?)?$: up to four digits, then optionally a point
// and one digit (accepts the empty text and "12." while typing; 12345 is refused).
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
