// The final ranking page: the places over all dances by couple and by place (shared places in
// red), the summary of dance places, sums and remarks ("Rule 10", "Rule 10 & 11"), and the
// tables of rules 10 and 11. The ten-dance overall page shares the tables. Every value comes
// from the engine's final result.
#include "ui/canvas.hpp"
#include "model/preference.hpp"
#include "ui/entry/entry.hpp"
#include "ui/shell/window.hpp"

#include "model/couples.hpp"
#include "model/event_ops.hpp"
#include "model/identifiers.hpp"
#include "engine/final_dance.hpp"
#include "engine/final_keys.hpp"
#include "engine/final_result.hpp"
#include "engine/marks_entry.hpp"
#include "engine/results_model.hpp"
#include "engine/ten_dance.hpp"

#include <algorithm>
#include <numeric>

namespace qz::ui {

using tcl::Obj;

namespace {

constexpr const char* kTabOn = "#adf3b1";
constexpr const char* kTabOnActive = "#b6ffba";
constexpr const char* kTabOff = "#f3b4ad";
constexpr const char* kTabOffActive = "#ffffff";


// finale:mark: a count with its sum in brackets; nothing for -1 (or 0 where zeros are skipped).
std::string markCell(double count, double sum, bool skipZeros) {
    if (count < 0 || (skipZeros && count == 0)) return "";
    std::string t = shownNumber(count);
    if (sum >= 1) t += "(" + shownNumber(sum) + ")";
    return t;
}

bool sharedPlace(const std::vector<double>& places, double p) {
    return std::count(places.begin(), places.end(), p) > 1;
}

}  // namespace

// The tables of rules 10 and 11 under y; gives the bottom. Rows: couples whose rules value
// reaches the pair's first counter, in the final's order.
int drawRuleTables(Canvas& cv, Tcl_Interp* interp, int y, const std::vector<std::string>& couples,
                   const RuleTables& r, int colW, int tail) {
    const int n = static_cast<int>(couples.size());
    const std::string yellow = guiColor(interp, "yellow"), ly = guiColor(interp, "lightyellow");
    bool first = true;
    for (int counter : {10, 12, 14, 16}) {
        std::vector<int> rows;
        bool second = false;
        for (int c = 0; c < n; ++c)
            if (c < static_cast<int>(r.rules.size()) && r.rules[c] >= counter) {
                rows.push_back(c);
                second = second || r.rules[c] >= counter + 1;
            }
        if (rows.empty()) continue;
        const int partW = colW * n + tail;
        const int x0 = 10, x1 = x0 + 30, x2 = x1 + partW;
        if (first) {
            cv.rect(x1, y, x2, y + 20, ly, "black", {"explain"});
            cv.text(x1 + partW / 2, y + 10, msg(interp, "prt:rule") + " 10", "canvas:label", "center", "black", {"explain"});
            if (second) {
                cv.rect(x2, y, x2 + partW, y + 20, ly, "black", {"explain"});
                cv.text(x2 + partW / 2, y + 10,
                        msg(interp, "prt:rule") + " 11 (" + msg(interp, "prt:majority") + ": " + std::to_string(r.majority) + ")",
                        "canvas:label", "center", "black", {"explain"});
            }
            y += 20;
            for (int part = 0; part < (second ? 2 : 1); ++part)
                for (int k = 0; k < n; ++k) {
                    int x = (part ? x2 : x1) + colW * k;
                    cv.rect(x, y, x + colW + (k == n - 1 ? tail : 0), y + 20, ly, "black", {"explain"});
                    cv.text(x + colW / 2, y + 10, std::to_string(k + 1), "canvas:label", "center", "black", {"explain"});
                }
            y += 20;
            first = false;
        } else {
            y += 5;
        }
        for (int c : rows) {
            cv.rect(x0, y, x1, y + 20, yellow, "black", {"explain"});
            cv.text(x0 + 15, y + 10, couples[c], "canvas:label", "center", "black", {"explain"});
            for (int part = 0; part < 2; ++part) {
                int rc = counter + part;
                if (part == 1 && !second) break;
                auto it = r.explanations.find(rc);
                bool has = part == 0 || r.rules[c] >= rc;
                for (int k = 0; k < n; ++k) {
                    int x = (part ? x2 : x1) + colW * k;
                    cv.rect(x, y, x + colW + (k == n - 1 ? tail : 0), y + 20, "white", "black", {"explain"});
                    if (!has || it == r.explanations.end() || c >= static_cast<int>(it->second.size())) continue;
                    const auto& e = it->second[c];
                    double count = k < static_cast<int>(e.markPlus.size()) ? e.markPlus[k] : -1;
                    double sum = k < static_cast<int>(e.markTotal.size()) ? e.markTotal[k] : 0;
                    cv.text(x + colW / 2, y + 10, markCell(count, sum, false), "canvas:couple", "center", "black", {"explain"});
                }
            }
            y += 20;
        }
    }
    return y;
}

namespace {

// ranking:display: the final's result from the results model, and the whole page.
void drawRanking(Tcl_Interp* interp, const std::string& canvas, const std::string& folderId) {
    Canvas cv(interp, canvas);
    cv.clear();
    Record folder = folderRecord(interp, folderId);
    const CompetitionResults model = competitionResults(interp, folderId);
    const FinalResults* fin = model.finalResults();
    const auto couples = fin ? fin->couples : folder.getList(id::couplesKey("finale"));
    const auto dances = fin ? fin->danceNames : folder.getList("dances");
    const int n = static_cast<int>(couples.size()), nd = static_cast<int>(dances.size());
    const bool complete = fin != nullptr;
    RuleTables r;
    std::vector<std::vector<double>> dancePlaces(n);
    if (complete) {
        r.result = fin->places;
        r.totals = fin->totals;
        r.rules = fin->rules;
        r.explanations = fin->ruleExplanations;
        // Rule 11 joins every adjudicator's marks of every dance: its majority is over them all.
        r.majority = static_cast<int>(fin->judges.size() * fin->dances.size()) / 2 + 1;
        for (int c = 0; c < n; ++c) dancePlaces[c] = fin->dancePlaces(static_cast<std::size_t>(c));
    }
    const std::string yellow = guiColor(interp, "yellow"), ly = guiColor(interp, "lightyellow");
    // Final ranking box.
    int x0 = 10, y = 10;
    cv.rect(x0, y, x0 + 100 + 40 * n, y + 20, ly);
    cv.text(x0 + 5, y + 10, msg(interp, "rankingFinal"), "canvas:label", "w");
    y += 20;
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    if (complete) std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return r.result[a] < r.result[b]; });
    for (int row = 0; row < 2; ++row) {
        cv.rect(x0, y, x0 + 100, y + 60, yellow);
        cv.text(x0 + 5, y + 30, msg(interp, row == 0 ? "byCouple" : "byPlace"), "canvas:label", "w");
        for (int i = 0; i < n; ++i) {
            int x = x0 + 100 + 40 * i;
            int c = row == 0 ? i : order[i];
            std::string upper = row == 0 ? couples[i] : std::to_string(i + 1);
            std::string lower = !complete ? "?" : row == 0 ? shownNumber(r.result[i]) : couples[c];
            bool red = complete && sharedPlace(r.result, r.result[c]);
            int head = cv.rect(x, y, x + 40, y + 30, ly);
            cv.text(x + 20, y + 15, upper, "canvas:label");
            if (row == 0) cv.tooltip(head, model::coupleName(interp, folderId, couples[i]));
            cv.rect(x, y + 30, x + 40, y + 60, "white");
            cv.text(x + 20, y + 45, lower, "canvas:medium", "center", red ? "red" : "black",
                    {row == 0 ? "place:" + couples[i] : "byPlace:" + std::to_string(i + 1)});
        }
        y += 60;
    }
    // Summary.
    y += 30;
    const int sw = 30 + 40 * nd + 60 + 250;
    cv.rect(x0, y, x0 + sw, y + 20, ly);
    cv.text(x0 + 5, y + 10, msg(interp, "summary"), "canvas:label", "w");
    y += 20;
    cv.rect(x0, y, x0 + 30, y + 20, yellow);
    for (int d = 0; d < nd; ++d) {
        int x = x0 + 30 + 40 * d;
        int id = cv.rect(x, y, x + 40, y + 20, yellow, "black", {"dance" + std::to_string(d)});
        cv.text(x + 20, y + 10, model::firstLetters(interp, dances[d]), "canvas:label", "center", "black", {"dance" + std::to_string(d)});
        cv.tooltip(id, dances[d]);
        std::string tab = dances[d];
        std::replace(tab.begin(), tab.end(), ' ', '_');
        tk::call(interp, {canvas, "bind", "dance" + std::to_string(d), "<Button-1>",
                          tcl::list({"skating::ranking:showDance", folderId, tab}).str()});
    }
    int xt = x0 + 30 + 40 * nd;
    cv.rect(xt, y, xt + 60, y + 20, yellow);
    cv.text(xt + 30, y + 10, msg(interp, "tot"), "canvas:label");
    cv.rect(xt + 60, y, xt + 310, y + 20, yellow);
    cv.text(xt + 65, y + 10, msg(interp, "remarks"), "canvas:label", "w");
    y += 20;
    for (int c = 0; c < n; ++c) {
        cv.rect(x0, y, x0 + 30, y + 18, yellow);
        cv.text(x0 + 15, y + 9, couples[c], "canvas:label");
        std::string excluded;
        for (int d = 0; d < nd; ++d) {
            int x = x0 + 30 + 40 * d;
            cv.rect(x, y, x + 40, y + 18, "white");
            std::string t = complete && d < static_cast<int>(dancePlaces[c].size()) ? shownNumber(dancePlaces[c][d]) : "?";
            cv.text(x + 20, y + 9, t, "canvas:couple");
            if (engine::isExcluded(folder, dances[d], couples[c]))
                excluded += (excluded.empty() ? "" : ", ") + model::firstLetters(interp, dances[d]);
        }
        cv.rect(xt, y, xt + 60, y + 18, "white");
        cv.text(xt + 30, y + 9, complete ? shownNumber(r.totals[c]) : "?", "canvas:label");
        std::string remark;
        if (!excluded.empty()) remark = msg(interp, "excludedFrom") + " " + excluded + ". ";
        int rules = complete ? r.rules[c] : 0;
        if (rules >= 10) remark += msg(interp, "rule") + " 10";
        static const char* more[] = {" & 11", " & 10", " & 11", " & 10", " & 11"};
        for (int k = 11; k <= 15; ++k)
            if (rules >= k) remark += more[k - 11];
        cv.rect(xt + 60, y, xt + 310, y + 18, "white");
        cv.text(xt + 65, y + 9, remark, "canvas:couple", "w");
        y += 18;
    }
    if (complete && preferenceInt(interp, "pref:explain:finale") == 1 && preferenceInt(interp, "pref:print:explain") == 1)
        drawRuleTables(cv, interp, y + 15, couples, r, 40, 13);
    cv.fitScrollRegion();
}

std::string rankingCanvasKey(const std::string& folder) { return "w:ranking:" + folder; }

}  // namespace

bool rankingCheck(Tcl_Interp* interp, const std::string& folderId) {
    Record folder = folderRecord(interp, folderId);
    const bool complete = !folder.getList(id::couplesKey("finale")).empty() && engine::classDances(folder);
    Record gui = guiRecord(interp);
    if (folder.get("mode", "normal") == "normal" && folderId.find('.') == std::string::npos &&
        gui.get("t:resultTab") == folderId + ":finale" && mainWindowExists(interp)) {
        auto pages = tcl::splitList(tk::str(interp, {notebookPath(interp), "pages"}));
        if (std::find(pages.begin(), pages.end(), "result") != pages.end())
            tk::call(interp, {notebookPath(interp), "itemconfigure", "result", "-state", complete ? "normal" : "disabled",
                              "-background", complete ? kTabOn : kTabOff, "-activebackground",
                              complete ? kTabOnActive : kTabOffActive});
    }
    if (folderId.find('.') != std::string::npos) {
        auto dot = folderId.find('.');
        callIfExists(interp, {"skating::ten:rounds:check", folderId, folderId.substr(dot + 1)});
    }
    // The tree's colours follow the final's completeness; recoloured only when it changed.
    const std::string stateKey = id::availableKey(folderId, "finale");
    if (gui.get(stateKey) != (complete ? "1" : "0")) {
        gui.set(stateKey, complete ? 1 : 0);
        adjustTreeColor(interp, folderId.substr(0, folderId.find('.')));
    }
    return complete;
}

void registerRankingCommands(Tcl_Interp* interp) {
    auto def = [interp](const std::string& name, tcl::ArgsCommand fn) { tcl::defineSkating(interp, name, std::move(fn)); };
    // gui:ranking frame competition
    def("gui:ranking", [interp](const tcl::Args& a) {
        const std::string frame = a.at(0), folder = a.at(1);
        const std::string sw = frame + ".sw";
        if (!tk::exists(interp, sw)) {
            tk::call(interp, {"ScrolledWindow", sw, "-auto", "both"});
            tk::call(interp, {"pack", sw, "-side", "top", "-fill", "both", "-expand", 1, "-pady", Obj("5 0")});
            tk::call(interp, {"canvas", sw + ".c", "-background", "gray95", "-highlightthickness", 0});
            tk::call(interp, {sw, "setwidget", sw + ".c"});
            const std::string canvas = sw + ".c";
            bindScrollKeys(interp, canvas);
        }
        guiRecord(interp).set(rankingCanvasKey(folder), sw + ".c");
        return Obj(sw + ".c");
    });
    def("ranking:display", [interp](const tcl::Args& a) {
        std::string canvas = guiRecord(interp).get(rankingCanvasKey(a.at(0)));
        if (!canvas.empty() && tk::exists(interp, canvas)) {
            drawRanking(interp, canvas, a[0]);
            tk::call(interp, {"focus", canvas});
        }
        return Obj();
    });
    def("ranking:check", [interp](const tcl::Args& a) { return Obj(rankingCheck(interp, a.at(0)) ? 1 : 0); });
    def("ranking:showDance", [interp](const tcl::Args& a) {
        const std::string folder = a.at(0), tab = a.at(1);
        if (guiRecord(interp).get("v:round") != "finale") tcl::eval(interp, {"skating::gui:select", 0, folder + ".finale"});
        raiseTab(interp, tab);
        return Obj();
    });
}

}  // namespace qz::ui
