/*
 * Turns preferences, catalogue texts, couple data and ranking places into the strings the pages
 * print, keeping no state of its own. Preference lookups build the full key from a short name, and
 * the couple and round lookups go straight to the model or the round plan. Numbers mostly arrive
 * as text: formatNumber parses and rewrites them, and both formatPlace overloads build on it once
 * the placeAverage preference has chosen between average and range.
 */
#include "output/html/html_data.hpp"
#include "model/preference.hpp"

#include "host/preferences.hpp"
#include "model/catalogue_keys.hpp"
#include "model/couples.hpp"
#include "model/identifiers.hpp"
#include "engine/round_plan.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qz::output::html {

std::string text(Tcl_Interp* interp, const std::string& key) { return qz::msg(interp, key); }

std::string htmlPref(Tcl_Interp* interp, const std::string& name) { return preference(interp, id::htmlPrefKey(name)); }

// A value with no leading number gives 0, and text after the number is ignored, so "12px" gives
// 12.
int htmlPrefInt(Tcl_Interp* interp, const std::string& name) {
    std::string v = htmlPref(interp, name);
    char* end = nullptr;
    long n = std::strtol(v.c_str(), &end, 10);
    if (v.empty() || end == v.c_str()) return 0;
    return static_cast<int>(n);
}

int printPrefInt(Tcl_Interp* interp, const std::string& name) { return preferenceInt(interp, id::printPrefKey(name)); }

std::string coupleName(Tcl_Interp* interp, const std::string& folder, const std::string& couple) {
    return model::coupleName(interp, folder, couple);
}

std::string coupleSchool(Tcl_Interp* interp, const std::string& folder, const std::string& couple) {
    return model::coupleSchool(interp, folder, couple);
}

std::vector<std::string> sortJudgesUnique(std::vector<std::string> judges) {
    std::vector<std::string> unique;
    for (auto& j : judges)
        if (!contains(unique, j)) unique.push_back(j);
    id::sortJudges(unique);
    return unique;
}

std::vector<std::string> sortedJudges(std::vector<std::string> judges) {
    id::sortJudges(judges);
    return judges;
}

double toDouble(const std::string& value) { return std::strtod(value.c_str(), nullptr); }

std::string formatNumber(double v) {
    // The tolerance absorbs rounding error in averages: 2.9999999999 prints as "3", while 2.5
    // falls through to the second format and prints as "2.5".
    if (std::fabs(v - std::round(v)) < 1e-9) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", std::round(v));
        return buf;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

std::string formatNumber(const std::string& value) {
    if (value.empty()) return value;
    char* end = nullptr;
    double v = std::strtod(value.c_str(), &end);
    // Text that is not wholly a number, such as "3-4", comes back unchanged.
    if (end == value.c_str() || *end != '\0') return value;
    return formatNumber(v);
}

std::string formatPlace(Tcl_Interp* interp, const std::string& first, const std::string& last,
                        const std::string& average) {
    if (printPrefInt(interp, "placeAverage") == 1) return formatNumber(average);
    // The ends are compared as numbers, so "4" and "4.0" count as one place; "4" and "5" give
    // "4-5", and an empty last gives the first alone.
    if (!last.empty() && toDouble(first) != toDouble(last)) return formatNumber(first) + "-" + formatNumber(last);
    return formatNumber(first);
}

std::string formatPlace(Tcl_Interp* interp, const scoring::RankingItem& item) {
    if (printPrefInt(interp, "placeAverage") == 1) return formatNumber(item.place);
    if (item.first != item.last) return formatNumber(item.first) + "-" + formatNumber(item.last);
    return formatNumber(item.first);
}

std::string roundShortName(Tcl_Interp* interp, const std::string& folder, const std::string& round) {
    return engine::roundsGetShortName(folderRecord(interp, folder), round);
}

bool contains(const std::vector<std::string>& list, const std::string& word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

// With duplicates the first position counts.
int indexOf(const std::vector<std::string>& list, const std::string& word) {
    auto it = std::find(list.begin(), list.end(), word);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

}  // namespace qz::output::html
