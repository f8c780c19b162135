/*
 * Turns round ids, couple numbers, judge letters and dance names into the colon-joined keys under
 * which records store their values, and holds the text rules for those ids. The key builders share
 * one joining helper, so a key's shape is fixed by the order of the parts passed to it. Ranking,
 * validation, ordering and succession work on plain text and keep no state beyond constant tables.
 * Unfit input is reported through the return value: -1, false, an empty optional, 0, or the id
 * unchanged. The sorts rest on the comparison functions here, so changing a comparison changes the
 * stored order too.
 */
#include "model/identifiers.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qz::id {

namespace {

// The ids are views of string literals, so the table can be constexpr and its entries stay valid
// for the whole run.
struct RankEntry {
    std::string_view id;
    int rank;
};

// Ranks leave a gap after each main round for its second-chance round (rank + 1).
constexpr RankEntry kRanks[] = {
    {"names", 0},    {"all", 1},      {"requested", 2}, {"128", 30},       {"64", 40},
    {"32", 50},      {"16", 60},      {"eight", 70},    {"quarter", 80},   {"semi", 90},
    {"prefinale", 98}, {"finale", 100},
};

// Shared by the code that adds the suffix and the code that detects or strips it, so the two
// directions stay in step.
constexpr std::string_view kSecondChanceSuffix = ".2";

std::string join(std::initializer_list<std::string_view> parts) {
    std::string out;
    // A flag rather than a test for empty output: an empty first part still gets its colon, so the
    // number of parts in a key stays fixed.
    bool first = true;
    for (auto p : parts) {
        if (!first) out += ':';
        out += p;
        first = false;
    }
    return out;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }

// The successor mapping of judge letters: A→B ... Y→Z, 0→1 ... 8→9; Z and 9 have none.
std::optional<char> successor(char c) {
    if ((isUpper(c) && c != 'Z') || (isDigit(c) && c != '9')) return static_cast<char>(c + 1);
    return std::nullopt;
}

}  // namespace

// Built once on first use, so the returned reference stays valid. A round added here needs a row
// in kRanks as well, or roundRank answers -1 for it.
const std::vector<std::string>& mainRounds() {
    static const std::vector<std::string> rounds = {"128",  "64",   "32",        "16",    "eight",
                                                    "quarter", "semi", "prefinale", "finale"};
    return rounds;
}

int roundRank(std::string_view round) {
    bool second = false;
    // The strict size comparison keeps a bare ".2" from being read as the second chance of an
    // empty round.
    if (round.size() > kSecondChanceSuffix.size() && round.ends_with(kSecondChanceSuffix)) {
        round.remove_suffix(kSecondChanceSuffix.size());
        second = true;
    }
    for (const auto& e : kRanks) {
        if (e.id == round) {
            // Only real rounds have second-chance rounds.
            if (second && e.rank < 30) return -1;
            // With the suffix, `quarter.2` gives 80 + 1 = 81, between quarter (80) and semi (90);
            // `prefinale.2` gives 99, still below finale (100).
            return e.rank + (second ? 1 : 0);
        }
    }
    return -1;
}

// Appends without looking at the id, so pass a main round: `quarter.2` would become `quarter.2.2`.
std::string secondChanceId(std::string_view round) {
    return std::string(round) + std::string(kSecondChanceSuffix);
}

// A test of the text alone: `names.2` passes here although roundRank gives it -1.
bool isSecondChance(std::string_view round) {
    return round.size() > kSecondChanceSuffix.size() && round.ends_with(kSecondChanceSuffix);
}

// Strips one suffix at most; the parameter is a view taken by value, so the caller's text is
// untouched.
std::string mainRoundOf(std::string_view round) {
    if (isSecondChance(round)) round.remove_suffix(kSecondChanceSuffix.size());
    return std::string(round);
}

// The order round, couple, dance is what splitNotesKey takes apart; change both together.
std::string notesKey(std::string_view round, std::string_view couple, std::string_view dance) {
    return join({"notes", round, couple, dance});
}
std::string couplesKey(std::string_view round) { return join({"couples", round}); }
std::string judgesKey(std::string_view round) { return join({"judges", round}); }
std::string dancesKey(std::string_view round) { return join({"dances", round}); }
std::string startInKey(std::string_view round) { return join({"startIn", round}); }
std::string commentsKey(std::string_view round) { return join({"comments", round}); }
// The round is fixed to `finale` here, while exclusionPattern takes the round as an argument.
std::string exclusionKey(std::string_view dance) { return join({"exclusion", "finale", dance}); }
std::string roundKey(std::string_view round, std::string_view field) {
    return join({"round", round, field});
}
// The colon before the star keeps rounds apart: the pattern for `quarter` does not match the keys
// of `quarter.2`.
std::string notesPattern(std::string_view round) { return join({"notes", round, "*"}); }
std::string useHeatsKey(std::string_view round, std::string_view dance) {
    return join({"t", "useHeats", round, dance});
}
std::string useInResultKey(std::string_view folder, std::string_view round, std::string_view dance) {
    return join({"t", "useInResult", folder, round, dance});
}
std::string nameKey(std::string_view x) { return join({"name", x}); }
std::string schoolKey(std::string_view couple) { return join({"school", couple}); }
std::string panelNameKey(std::string_view panel) { return join({"panel", "name", panel}); }
std::string panelJudgesKey(std::string_view panel) { return join({"panel", "judges", panel}); }
std::string attributeKey(std::string_view name) { return join({"attributes", name}); }
// Starts with `name:` like nameKey but has three parts, so a scan of `name:*` meets both kinds.
std::string oldJudgeNameKey(std::string_view panel, std::string_view number) {
    return join({"name", panel, number});
}

std::string resultKey(std::string_view round) { return join({"result", round}); }
std::string placesKey(std::string_view couple) { return join({"places", couple}); }
std::string heatsKey(std::string_view round, std::string_view field) { return join({"heats", round, field}); }
std::string heatsPattern(std::string_view round) { return join({"heats", round, "*"}); }
std::string exclusionPattern(std::string_view round) { return join({"exclusion", round, "*"}); }
std::string placeKey(std::string_view couple) { return join({"t", "place", couple}); }
// Built by hand because the plus sign follows the number without a colon: column 3 gives `t:3+`.
std::string tabulationKey(int column) { return "t:" + std::to_string(column) + "+"; }
std::string activeLevelKey(std::string_view round) { return join({"t", "active", "level", round}); }
std::string activeJudgeKey(std::string_view judge) { return join({"t", "active", "judge", judge}); }
std::string selectKey(std::string_view round) { return join({"t", "select", round}); }
std::string nbToNextRoundKey(std::string_view round) { return join({"v", "nbToNextRound", round}); }
std::string nbSelectNextRoundKey(std::string_view round) { return join({"v", "nbSelectNextRound", round}); }
std::string overallFlagKey(std::string_view dance) { return join({"v", "overall", dance}); }
std::string danceResultsKey(std::string_view dance) { return join({"v", "results", dance}); }
std::string markPlusKey(std::string_view dance, std::string_view couple) {
    return join({"prt", dance, "mark+", couple});
}
std::string markTotalKey(std::string_view dance, std::string_view couple) {
    return join({"prt", dance, "marktotal", couple});
}

std::string enrollmentUseKey(std::string_view folder) { return join({"use", folder}); }
// Two parts after the same first word as roundKey, which has three; the two families belong to
// different records.
std::string enrollmentRoundKey(std::string_view folder) { return join({"round", folder}); }

std::string printPrefKey(std::string_view name) { return join({"pref", "print", name}); }
// Lies inside the printPrefKey family: a scan of `pref:print:*` also returns these keys.
std::string htmlPrefKey(std::string_view name) { return join({"pref", "print", "html", name}); }
std::string prefAttributesKey(std::string_view attribute) { return join({"pref", "attributes", attribute}); }
std::string templateNameKey(std::string_view set) { return join({"pref", "template", "name", set}); }
std::string templateDancesKey(std::string_view set) { return join({"pref", "template", "dances", set}); }
std::string fontKey(std::string_view name) { return join({"pref", "font", name}); }
std::string formatTextKey(std::string_view zone) { return join({"pref", "format", "text", zone}); }
std::string formatFontKey(std::string_view zone) { return join({"pref", "format", "font", zone}); }
std::string formatBlockKey(std::string_view block) { return join({"pref", "format", "block", block}); }

std::string colorKey(std::string_view name) { return join({"color", name}); }
std::string availableKey(std::string_view folder, std::string_view round) {
    return join({"t", "available", folder, round});
}

// Cuts at the first two colons after the prefix: `notes:semi:12.1:Cha:Cha` gives `semi`, `12.1`
// and `Cha:Cha`. Empty components are accepted, so `notes:::` yields three empty strings.
std::optional<NotesKeyParts> splitNotesKey(std::string_view key) {
    constexpr std::string_view prefix = "notes:";
    if (!key.starts_with(prefix)) return std::nullopt;
    key.remove_prefix(prefix.size());
    auto c1 = key.find(':');
    if (c1 == std::string_view::npos) return std::nullopt;
    auto c2 = key.find(':', c1 + 1);
    if (c2 == std::string_view::npos) return std::nullopt;
    return NotesKeyParts{std::string(key.substr(0, c1)), std::string(key.substr(c1 + 1, c2 - c1 - 1)),
                         std::string(key.substr(c2 + 1))};
}

// Consumes what the pattern allows and accepts only if nothing is left. "12.55" stops after the
// first decimal and "12345" after four digits, so both fail; "" and "." pass, which lets a number
// be typed step by step.
bool matchesCouplePattern(std::string_view text) {
    size_t i = 0, digits = 0;
    while (i < text.size() && isDigit(text[i]) && digits < 4) ++i, ++digits;
    // The one decimal digit only after the point: 12345 is no couple number.
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (i < text.size() && isDigit(text[i])) ++i;
    }
    return i == text.size();
}

// Stricter than matchesCouplePattern on form but without its length limit: "007.0" becomes "7" and
// "012.5" becomes "12.5", while "12." and ".5" are refused. Comparing couples as text works only
// on this form.
std::optional<std::string> normalizeCoupleNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isDigit(text[i])) ++i;
    std::string_view whole = text.substr(0, i);
    std::string_view decimal;
    if (i < text.size()) {
        // After the digits exactly two characters may remain, a point and a digit; the size test
        // comes before the read of text[i + 1], keeping it in bounds.
        if (text[i] != '.' || i + 2 != text.size() || !isDigit(text[i + 1])) return std::nullopt;
        decimal = text.substr(i + 1, 1);
    }
    if (whole.empty()) return std::nullopt;
    while (whole.size() > 1 && whole.front() == '0') whole.remove_prefix(1);
    std::string out(whole);
    if (!decimal.empty() && decimal != "0") {
        out += '.';
        out += decimal;
    }
    return out;
}

// Does no checking: text without a point comes back whole.
std::string startNumber(std::string_view couple) {
    auto dot = couple.find('.');
    return std::string(dot == std::string_view::npos ? couple : couple.substr(0, dot));
}

// Any point counts, so a raw "12.0" is an alias until normalizeCoupleNumber reduces it to "12".
bool isAlias(std::string_view couple) { return couple.find('.') != std::string_view::npos; }

double coupleValue(std::string_view couple) {
    // strtod needs a terminated string, which a view does not promise. It reads the longest
    // numeric start, so "12x" counts as 12.
    std::string s(couple);
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // A NaN would break the strict order that sorting relies on.
    return end == s.c_str() || std::isnan(v) ? 0.0 : v;
}

// Numeric order puts 9 before 10 and 12 before 12.1 and 12.2; text that is not a number counts as
// 0 and moves to the front.
void sortCouples(std::vector<std::string>& couples) {
    std::stable_sort(couples.begin(), couples.end(), [](const std::string& a, const std::string& b) {
        return coupleValue(a) < coupleValue(b);
    });
}

bool isJudgeId(std::string_view id) {
    // The first character must be an upper-case letter, so "1A" and "a" fail; the second may also
    // be a digit, as in "A1".
    if (id.empty() || id.size() > 2 || !isUpper(id[0])) return false;
    return id.size() == 1 || isUpper(id[1]) || isDigit(id[1]);
}

int compareJudges(std::string_view a, std::string_view b) {
    // Length decides first, so Z comes before AA, matching the sequence of nextJudgeLetter. At
    // equal length digits sort before letters: A1 before AA.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Expects an empty id or one that isJudgeId accepts, since at most two characters are looked at. A
// result equal to the argument means the sequence has ended, and callers must test for that.
std::string nextJudgeLetter(std::string_view id) {
    if (id.empty()) return "A";
    if (id.size() == 1) {
        if (id[0] == 'Z') return "AA";
        auto s = successor(id[0]);
        return s ? std::string(1, *s) : std::string(id);
    }
    char first = id[0], second = id[1];
    if (auto s = successor(second)) return std::string{first, *s};
    // The second character ran out: next first character, second back to the start of its
    // kind (A9 → B1, AZ → BA). Past Z in first position the sequence stops (ZZ → ZZ).
    auto f = successor(first);
    // The second test stops an id whose first character is a digit from being carried on to
    // another digit.
    if (!f || !isUpper(*f)) return std::string(id);
    return std::string{*f, isDigit(second) ? '1' : 'A'};
}

// Gives the order A, B, ..., Z, A1, AA, so the last element is the one from which a further letter
// can be derived.
void sortJudges(std::vector<std::string>& judges) {
    std::stable_sort(judges.begin(), judges.end(), [](const std::string& a, const std::string& b) {
        return compareJudges(a, b) < 0;
    });
}

}  // namespace qz::id
