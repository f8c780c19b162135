/*
 * Resolves the values that page writers ask for by trying sources in a fixed order. Texts and web
 * preferences come from the interpreter's records first and from the constant tables below second.
 * Couple fields, adjudicator order, dance abbreviations and prequalification go to a `::skating::`
 * command when it is installed, and are worked out from the records otherwise. The number helpers
 * turn stored strings into page text, and formatPlace builds on them. No result is kept between
 * calls, so the functions can be called in any order.
 */
#include "output/html_data.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace qz::output::html {

namespace {

// The program's English texts of the keys the site uses, for a catalogue that lacks them.
const std::map<std::string, std::string>& englishTexts() {
    // Built on the first call and kept until the program ends, so text() may hold iterators into
    // it.
    static const std::map<std::string, std::string> t = {
        {"prt:general", "Event"},
        {"prt:index", "Home"},
        {"prt:couples", "Couples"},
        {"prt:judges", "Adjudicators"},
        {"prt:panels", "List of adjudicators panels"},
        {"prt:dataForQZ", "Raw file for use with QZ software"},
        {"prt:siteArchive", "Web site ZIP archive"},
        {"prt:competitions", "Competitions"},
        {"prt:results", "Results"},
        {"result:simple", "Global results"},
        {"result:extended:place", "Details by place"},
        {"result:extended:couple", "Details by couple"},
        {"prt:idsf:report", "Competition Report"},
        {"prt:idsf:table", "Table of Results"},
        {"noName", "unknown"},
        {"prt:couplesRegistered", "registered couples"},
        {"prt:judgesRegistered", "registered adjudicators"},
        {"prt:final", "Final ranking"},
        {"prt:school", "School/Club"},
        {"prt:country", "Pays"},
        {"prt:panel", "Panel"},
        {"prt:notAvailable", "Not available"},
        {"prt:dances", "Dances"},
        {"prt:rounds", "Rounds"},
        {"prt:couplesNb", "#"},
        {"prt:result", "Result"},
        {"prt:total", "Total"},
        {"prt:keepLabel", "Kept"},
        {"prt:couple", "Cple"},
        {"prt:yes", "yes"},
        {"prt:placeAbbrev", "P"},
        {"prt:tot", "Tot."},
        {"prt:class", "Rank."},
        {"prt:rules", "Rules"},
        {"prt:rule", "Rule"},
        {"prt:majority", "majority"},
        {"prt:place", "Place"},
        {"prt:round", "Rnd"},
        {"prt:resultShort", "Re"},
        {"prt:place:short", "Plc"},
        {"prt:final:dances", "Ranking by dance"},
        {"prt:statistics", "Statistics"},
        {"prt:set", "Couples set"},
        {"prt:sumInFinale", "Sum of places in final"},
        {"prt:placeFrom", "Place from"},
        {"prt:placeTo", "to"},
        {"prt:nbcouples", "Number of couples in competition"},
        {"prt:dance", "Dance"},
        {"dlg:error", "Error"},
        {"dlg:information", "Information"},
        {"dlg:cannotWeb", "An error occured while generating the Web site part for '%s'."},
        {"dlg:cannotWrite",
         "The program cannot write '%s'.\n\nVerify that this is not a CD-ROM or that the permissions are correct."},
        {"dlg:webDone", "The Web site was successfully generated.\n\nThe main page is at \"%s\""},
        {"date", "Date"},
        {"title", "Title"},
        {"label", "Label"},
        {"attributes:level", "Level"},
        {"attributes:type", "Discipline"},
        {"attributes:agemin", "Minimal age"},
        {"attributes:agemax", "Maximal age"},
        {"attributes:ageext", "Extra info age"},
        {"attributes:_place", "Place"},
        {"attributes:_organizer", "Organizer"},
        {"attributes:_member", "Member"},
        {"attributes:_masterCeremony", "Master of ceremony"},
        {"attributes:_chairman", "Chairman"},
        {"attributes:_music", "Music"},
        {"attributes:_scrutineer", "Scrutineer"},
        {"attributes:_support", "Support"},
        {"round:short:128", "1/128"},
        {"round:short:64", "1/64"},
        {"round:short:32", "1/32"},
        {"round:short:16", "1/16"},
        {"round:short:eight", "1/8"},
        {"round:short:quarter", "1/4"},
        {"round:short:semi", "1/2"},
        {"round:short:prefinale", "PreF"},
        {"round:short:finale", "F"},
    };
    return t;
}

// Defaults of the web site preferences, for an interpreter whose start-up did not set them.
const std::map<std::string, std::string>& htmlDefaults() {
    // Numbers are kept as strings because preferences are read as strings; htmlPrefInt converts
    // them, so "40" becomes 40.
    static const std::map<std::string, std::string> d = {
        {"outputdir", "/tmp/html"},
        {"logo", ""},
        {"email", "webmaster@example.org"},
        {"dataFilename", "data.ska"},
        {"archiveFilename", "site.zip"},
        {"repeatCouples", "5"},
        {"repeatHeader", "40"},
        {"repeatHeaderSummary", "10"},
        {"resultsLogo", "<img src=\"cup1_big.gif\" align=\"middle\" alt=\"\">&nbsp;&nbsp;&nbsp;"},
        {"user:title", ""},
        {"user:links", ""},
    };
    return d;
}

}  // namespace

// The catalogue wins over the English table. After both, only second-chance rounds get a derived
// text.
std::string text(Tcl_Interp* interp, const std::string& key) {
    Record m = msgRecord(interp);
    if (auto v = m.find(key)) return *v;
    auto it = englishTexts().find(key);
    if (it != englishTexts().end()) return it->second;
    // A round id ending in ".2" borrows the English name of its main round and adds a plus:
    // "round:short:quarter.2" leaves the id "quarter.2", whose base "quarter" gives "1/4", so the
    // result is "1/4+". The 12 is the length of the prefix "round:short:".
    if (key.rfind("round:short:", 0) == 0) {
        std::string id = key.substr(12);
        // The size test demands a name before ".2" and also keeps `id.size() - 2` from wrapping
        // around on a very short id.
        if (id.size() > 2 && id.compare(id.size() - 2, 2, ".2") == 0) {
            auto base = englishTexts().find("round:short:" + id.substr(0, id.size() - 2));
            if (base != englishTexts().end()) return base->second + "+";
        }
    }
    // An unknown key comes back unchanged, so the page shows the key itself instead of a blank.
    return key;
}

// A name found neither in the gui record nor among the defaults gives an empty string, which
// htmlPrefInt then turns into 0.
std::string htmlPref(Tcl_Interp* interp, const std::string& name) {
    Record gui = guiRecord(interp);
    if (auto v = gui.find("pref:print:html:" + name)) return *v;
    auto it = htmlDefaults().find(name);
    return it == htmlDefaults().end() ? std::string() : it->second;
}

// Reads the leading decimal number and ignores what follows it: "40px" gives 40. An empty value or
// one without leading digits gives 0, so a caller cannot tell such a value from a real 0.
int htmlPrefInt(Tcl_Interp* interp, const std::string& name) {
    std::string v = htmlPref(interp, name);
    char* end = nullptr;
    long n = std::strtol(v.c_str(), &end, 10);
    if (v.empty() || end == v.c_str()) return 0;
    return static_cast<int>(n);
}

// The caller brings its own default here, because htmlDefaults covers only the `pref:print:html:`
// names.
int printPrefInt(Tcl_Interp* interp, const std::string& name, int fallback) {
    return guiRecord(interp).getInt("pref:print:" + name, fallback);
}

// Only the return value matters; `info` is there because the Tcl call needs somewhere to write.
bool hasCommand(Tcl_Interp* interp, const std::string& name) {
    Tcl_CmdInfo info;
    return Tcl_GetCommandInfo(interp, name.c_str(), &info) != 0;
}

namespace {

// Shared by coupleName and coupleSchool, which differ only in the command called and in the key
// prefix used in the event record.
std::string coupleField(Tcl_Interp* interp, const std::string& command, const std::string& field,
                        const std::string& folder, const std::string& couple) {
    if (hasCommand(interp, "::skating::" + command))
        return tcl::eval(interp, {"::skating::" + command, folder, couple}).str();
    // The entry under which the couple is entered in the competition: the element of
    // couples:names at the position of the start number in couples:all.
    std::string entry = couple;
    // The two lists run in parallel. With couples:all {12 15 20} and couples:names {12 15.1 20},
    // couple 15 is at position 1, so the key becomes "name:15.1". If the couple is not listed, or
    // couples:names is too short, the start number itself stays the entry.
    if (!folder.empty()) {
        Record f = folderRecord(interp, folder);
        auto names = f.getList("couples:names");
        auto all = f.getList("couples:all");
        int i = indexOf(all, couple);
        if (i >= 0 && i < static_cast<int>(names.size())) entry = names[static_cast<size_t>(i)];
    }
    return eventRecord(interp).get(field + ":" + entry);
}

}  // namespace

std::string coupleName(Tcl_Interp* interp, const std::string& folder, const std::string& couple) {
    return coupleField(interp, "couple:name", "name", folder, couple);
}

std::string coupleSchool(Tcl_Interp* interp, const std::string& folder, const std::string& couple) {
    return coupleField(interp, "couple:school", "school", folder, couple);
}

// Both branches use a stable sort, so ids that compare equal keep the order in which they were
// passed.
std::vector<std::string> sortJudges(Tcl_Interp* interp, std::vector<std::string> judges) {
    if (hasCommand(interp, "::skating::event:judges:sort")) {
        // The command acts as a three-way comparison, and a negative result puts `a` first. It
        // runs once per comparison, and must order the ids consistently or the sort has no defined
        // result.
        std::stable_sort(judges.begin(), judges.end(), [&](const std::string& a, const std::string& b) {
            tcl::Obj r = tcl::eval(interp, {"::skating::event:judges:sort", a, b});
            return std::atoi(r.str().c_str()) < 0;
        });
        return judges;
    }
    // Ids of equal length compare as text; otherwise the one-character id comes first.
    std::stable_sort(judges.begin(), judges.end(), [](const std::string& a, const std::string& b) {
        // Length decides before text does, so {AA Z B} becomes {B Z AA}.
        if (a.size() != b.size()) return a.size() < b.size();
        return a < b;
    });
    return judges;
}

// Duplicates are dropped before sorting, which spares the comparison command needless calls. The
// test is on equal text, so it does not need equal ids to be neighbours.
std::vector<std::string> sortJudgesUnique(Tcl_Interp* interp, std::vector<std::string> judges) {
    std::vector<std::string> unique;
    for (auto& j : judges)
        if (!contains(unique, j)) unique.push_back(j);
    return sortJudges(interp, std::move(unique));
}

std::string firstLetters(Tcl_Interp* interp, const std::string& dance) {
    if (hasCommand(interp, "::skating::firstLetters"))
        return tcl::eval(interp, {"::skating::firstLetters", dance}).str();
    Record gui = guiRecord(interp);
    auto names = gui.getList("pref:dances");
    auto shorts = gui.getList("pref:dances:short");
    // Names and abbreviations are matched by position. A dance that is not listed, or whose
    // abbreviation is missing or empty, falls through to the initials below.
    int i = indexOf(names, dance);
    if (i >= 0 && i < static_cast<int>(shorts.size()) && !shorts[static_cast<size_t>(i)].empty())
        return shorts[static_cast<size_t>(i)];
    // Takes the first character of each space-separated word in upper case: "slow foxtrot" gives
    // "SF". Repeated spaces add nothing, since `start` simply stays true.
    std::string out;
    bool start = true;
    for (char c : dance) {
        if (c == ' ') {
            start = true;
        } else if (start) {
            // The cast to unsigned char is required, as toupper is undefined for negative char
            // values.
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            start = false;
        }
    }
    return out;
}

// Relies on `levels` listing the rounds in the order they are danced.
bool isPrequalified(Tcl_Interp* interp, const std::string& folder, const std::string& couple,
                    const std::string& round) {
    if (hasCommand(interp, "::skating::isPrequalified")) {
        tcl::Obj r = tcl::eval(interp, {"::skating::isPrequalified", folder, couple, round});
        return r.str() == "1";
    }
    Record f = folderRecord(interp, folder);
    auto levels = f.getList("levels");
    int at = indexOf(levels, round);
    if (at < 0) return false;
    // The search begins one past `round`, so a couple that starts in `round` itself does not
    // count. With levels {quarter semi finale}, a couple in startIn:semi is prequalified for
    // quarter but not for semi.
    for (size_t i = static_cast<size_t>(at) + 1; i < levels.size(); ++i)
        if (contains(f.getList("startIn:" + levels[i]), couple)) return true;
    return false;
}

double toDouble(const std::string& value) { return std::strtod(value.c_str(), nullptr); }

std::string formatNumber(double v) {
    // The tolerance absorbs rounding left by arithmetic: 2.9999999999 prints as "3".
    if (std::fabs(v - std::round(v)) < 1e-9) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", std::round(v));
        return buf;
    }
    char buf[32];
    // %.10g drops trailing zeros, so 2.50 prints as "2.5".
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

std::string formatNumber(const std::string& value) {
    if (value.empty()) return value;
    char* end = nullptr;
    double v = std::strtod(value.c_str(), &end);
    // Only a string that is a number to its last character is reformatted: "3.0" becomes "3",
    // while "-" or "4a" passes through as it is.
    if (end == value.c_str() || *end != '\0') return value;
    return formatNumber(v);
}

// For first 4, last 5 and average 4.5 the result is "4.5" when averages are wanted and "4-5"
// otherwise. Places are compared as numbers, so "4" and "4.0" count as the same place and print
// once.
std::string formatPlace(Tcl_Interp* interp, const std::string& first, const std::string& last,
                        const std::string& average) {
    if (printPrefInt(interp, "placeAverage", 0) == 1) return formatNumber(average);
    if (!last.empty() && toDouble(first) != toDouble(last)) return formatNumber(first) + "-" + formatNumber(last);
    return formatNumber(first);
}

std::string roundShortName(Tcl_Interp* interp, const std::string& round) {
    return text(interp, "round:short:" + round);
}

std::string mainRound(const std::string& round) {
    size_t dot = round.find('.');
    return dot == std::string::npos ? round : round.substr(0, dot);
}

bool contains(const std::vector<std::string>& list, const std::string& word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

// Gives the first match when a word occurs twice. Callers must rule out -1 before casting the
// result to size_t for indexing.
int indexOf(const std::vector<std::string>& list, const std::string& word) {
    auto it = std::find(list.begin(), list.end(), word);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

}  // namespace qz::output::html
