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

// Draws the final's ranking page and decides whether a final is complete. gui:ranking creates the
// canvas and stores its path in the gui record under a key built from the competition;
// ranking:display looks that path up and redraws the canvas from a newly fetched results model. A
// click on a dance heading goes through ranking:showDance, which selects the final and raises that
// dance's tab. rankingCheck is separate from the drawing: it asks the engine, then updates tab and
// tree colours. drawRuleTables is visible outside because the ten-dance page draws with it too.
constexpr const char* kTabOn = "#adf3b1";
constexpr const char* kTabOnActive = "#b6ffba";
constexpr const char* kTabOff = "#f3b4ad";
constexpr const char* kTabOffActive = "#ffffff";


// finale:mark: a count with its sum in brackets.
std::string markCell(const CountCell& cell) {
    // The sum is optional: count 3 with sum 5 gives "3(5)", count 3 alone gives "3". When both are
    // empty the result is empty, and drawRuleTables then draws no text in the cell.
    return cell.sum.empty() ? cell.count : cell.count + "(" + cell.sum + ")";
}

}  // namespace

// The tables of rules 10 and 11 under y; gives the bottom. Only the first table drawn has
// headings; each table shows its rule 11 part when one of its couples reached it.
int drawRuleTables(Canvas& cv, Tcl_Interp* interp, int y, const RuleTables& tables, int colW, int tail) {
    const int n = tables.columns;
    const std::string yellow = guiColor(interp, "yellow"), ly = guiColor(interp, "lightyellow");
    const int partW = colW * n + tail;
    // With 7 columns of 40 and a tail of 13, a part is 293 wide: the couple column runs from 10 to
    // 40, the rule 10 part from 40 to 333 and the rule 11 part from 333 to 626.
    const int x0 = 10, x1 = x0 + 30, x2 = x1 + partW;
    bool first = true;
    for (const RuleTable& table : tables.tables) {
        if (first) {
            cv.rect(x1, y, x2, y + 20, ly, "black", {"explain"});
            cv.text(x1 + partW / 2, y + 10, tables.title10, "canvas:label", "center", "black", {"explain"});
            if (table.second) {
                cv.rect(x2, y, x2 + partW, y + 20, ly, "black", {"explain"});
                cv.text(x2 + partW / 2, y + 10, tables.title11, "canvas:label", "center", "black", {"explain"});
            }
            y += 20;
            for (int part = 0; part < (table.second ? 2 : 1); ++part)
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
        for (const RuleTableRow& row : table.rows) {
            cv.rect(x0, y, x1, y + 20, yellow, "black", {"explain"});
            cv.text(x0 + 15, y + 10, row.couple, "canvas:label", "center", "black", {"explain"});
            for (int part = 0; part < (table.second ? 2 : 1); ++part) {
                // Both lists are indexed without a check: first needs at least n cells in each
                // row, and second too when the table has its rule 11 part.
                const std::vector<CountCell>& cells = part ? row.second : row.first;
                for (int k = 0; k < n; ++k) {
                    int x = (part ? x2 : x1) + colW * k;
                    cv.rect(x, y, x + colW + (k == n - 1 ? tail : 0), y + 20, "white", "black", {"explain"});
                    const std::string t = markCell(cells[static_cast<std::size_t>(k)]);
                    if (!t.empty()) cv.text(x + colW / 2, y + 10, t, "canvas:couple", "center", "black", {"explain"});
                }
            }
            y += 20;
        }
    }
    // y has moved past the last row, so this is its lower edge. With no tables the loop never runs
    // and the y passed in comes back unchanged.
    return y;
}

namespace {

// ranking:display: the final ranking box, the summary and the tables of rules 10 and 11.
void drawRanking(Tcl_Interp* interp, const std::string& canvas, const std::string& folderId) {
    Canvas cv(interp, canvas);
    cv.clear();
    const CompetitionResults model = competitionResults(interp, folderId);
    const FinalRankingTable t = finalRankingTable(interp, model);
    const int n = static_cast<int>(t.rows.size()), nd = static_cast<int>(t.dances.size());
    const std::string yellow = guiColor(interp, "yellow"), ly = guiColor(interp, "lightyellow");
    // Final ranking box: by couple, then by place; shared places in red.
    int x0 = 10, y = 10;
    cv.rect(x0, y, x0 + 100 + 40 * n, y + 20, ly);
    cv.text(x0 + 5, y + 10, msg(interp, "rankingFinal"), "canvas:label", "w");
    y += 20;
    for (int line = 0; line < 2; ++line) {
        cv.rect(x0, y, x0 + 100, y + 60, yellow);
        cv.text(x0 + 5, y + 30, msg(interp, line == 0 ? "byCouple" : "byPlace"), "canvas:label", "w");
        for (int i = 0; i < n; ++i) {
            int x = x0 + 100 + 40 * i;
            // The couple line follows the order of rows, while byPlace holds indexes into rows. If
            // byPlace begins with 2, the first cell of the second line shows the couple of
            // rows[2]. It needs n valid entries.
            const FinalRankingRow& row = t.rows[line == 0 ? static_cast<std::size_t>(i) : t.byPlace[static_cast<std::size_t>(i)]];
            std::string upper = line == 0 ? row.couple : std::to_string(i + 1);
            std::string lower = !t.placed ? "?" : line == 0 ? row.place : row.couple;
            int head = cv.rect(x, y, x + 40, y + 30, ly);
            cv.text(x + 20, y + 15, upper, "canvas:label");
            if (line == 0) cv.tooltip(head, row.name);
            cv.rect(x, y + 30, x + 40, y + 60, "white");
            cv.text(x + 20, y + 45, lower, "canvas:medium", "center", row.shared ? "red" : "black",
                    {line == 0 ? "place:" + row.couple : "byPlace:" + std::to_string(i + 1)});
        }
        y += 60;
    }
    // Summary.
    y += 30;
    // Couple 30, each dance 40, total 60, remarks 250. Five dances give 540, so the title ends at
    // 550, the same edge as xt + 310 with xt at 240. A changed width has to be changed in the
    // cells below as well.
    const int sw = 30 + 40 * nd + 60 + 250;
    cv.rect(x0, y, x0 + sw, y + 20, ly);
    cv.text(x0 + 5, y + 10, msg(interp, "summary"), "canvas:label", "w");
    y += 20;
    cv.rect(x0, y, x0 + 30, y + 20, yellow);
    for (int d = 0; d < nd; ++d) {
        int x = x0 + 30 + 40 * d;
        const std::string& dance = t.dances[static_cast<std::size_t>(d)];
        // Rectangle and abbreviation carry the same tag, so one binding on the tag catches a click
        // on either.
        int id = cv.rect(x, y, x + 40, y + 20, yellow, "black", {"dance" + std::to_string(d)});
        cv.text(x + 20, y + 10, t.abbreviations[static_cast<std::size_t>(d)], "canvas:label", "center", "black",
                {"dance" + std::to_string(d)});
        cv.tooltip(id, dance);
        std::string tab = dance;
        // Tabs are addressed with underscores for spaces, so "Slow Waltz" is passed on as
        // "Slow_Waltz"; ranking:showDance hands the name to raiseTab unchanged.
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
    for (const FinalRankingRow& row : t.rows) {
        cv.rect(x0, y, x0 + 30, y + 18, yellow);
        cv.text(x0 + 15, y + 9, row.couple, "canvas:label");
        for (int d = 0; d < nd; ++d) {
            int x = x0 + 30 + 40 * d;
            cv.rect(x, y, x + 40, y + 18, "white");
            cv.text(x + 20, y + 9, row.dancePlaces[static_cast<std::size_t>(d)], "canvas:couple");
        }
        cv.rect(xt, y, xt + 60, y + 18, "white");
        cv.text(xt + 30, y + 9, row.total, "canvas:label");
        cv.rect(xt + 60, y, xt + 310, y + 18, "white");
        cv.text(xt + 65, y + 9, row.remark, "canvas:couple", "w");
        y += 18;
    }
    // The rule tables need a placed final and both preferences set to 1; either one switched off
    // leaves them out.
    if (t.placed && preferenceInt(interp, "pref:explain:finale") == 1 && preferenceInt(interp, "pref:print:explain") == 1)
        drawRuleTables(cv, interp, y + 15, ruleTables(interp, model), 40, 13);
    cv.fitScrollRegion();
}

std::string rankingCanvasKey(const std::string& folder) { return "w:ranking:" + folder; }

}  // namespace

bool rankingCheck(Tcl_Interp* interp, const std::string& folderId) {
    Record folder = folderRecord(interp, folderId);
    // A final without couples counts as incomplete, and that test comes first so that classDances
    // is not called for it.
    const bool complete = !folder.getList(id::couplesKey("finale")).empty() && engine::classDances(folder);
    Record gui = guiRecord(interp);
    // The result tab is recoloured only when it belongs to this final: normal mode (also the
    // default), an id without a dot, and this final as the one on show. The window is tested
    // before its notebook is asked for pages.
    if (folder.get("mode", "normal") == "normal" && folderId.find('.') == std::string::npos &&
        gui.get("t:resultTab") == folderId + ":finale" && mainWindowExists(interp)) {
        auto pages = tcl::splitList(tk::str(interp, {notebookPath(interp), "pages"}));
        if (std::find(pages.begin(), pages.end(), "result") != pages.end())
            colourTab(interp, "result",
                      {{"-state", complete ? "normal" : "disabled"},
                       {"-background", complete ? kTabOn : kTabOff},
                       {"-activebackground", complete ? kTabOnActive : kTabOffActive}});
    }
    if (folderId.find('.') != std::string::npos) {
        auto dot = folderId.find('.');
        // For a dance of a ten-dance competition the part after the dot names the dance: "3.Samba"
        // passes "3.Samba" and "Samba".
        callIfExists(interp, {"skating::ten:rounds:check", folderId, folderId.substr(dot + 1)});
    }
    // The tree's colours follow the final's completeness; recoloured only when it changed.
    const std::string stateKey = id::availableKey(folderId, "finale");
    if (gui.get(stateKey) != (complete ? "1" : "0")) {
        gui.set(stateKey, complete ? 1 : 0);
        // Without a dot, find gives npos and substr keeps the whole id, so "3.Samba" and "3" both
        // recolour the tree for "3".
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
        // A second call for the same frame reuses the canvas; creating a widget under an existing
        // path is an error in Tk.
        if (!tk::exists(interp, sw)) {
            tk::call(interp, {"ScrolledWindow", sw, "-auto", "both"});
            tk::call(interp, {"pack", sw, "-side", "top", "-fill", "both", "-expand", 1, "-pady", Obj("5 0")});
            tk::call(interp, {"canvas", sw + ".c", "-background", "gray95", "-highlightthickness", 0});
            tk::call(interp, {sw, "setwidget", sw + ".c"});
            const std::string canvas = sw + ".c";
            bindScrollKeys(interp, canvas);
        }
        // Stored on each call, also when the widgets were there already, since ranking:display
        // finds the canvas by this key alone.
        guiRecord(interp).set(rankingCanvasKey(folder), sw + ".c");
        return Obj(sw + ".c");
    });
    def("ranking:display", [interp](const tcl::Args& a) {
        std::string canvas = guiRecord(interp).get(rankingCanvasKey(a.at(0)));
        // Does nothing when the page was never built or its canvas has since been destroyed, as
        // the stored path can outlive the widget.
        if (!canvas.empty() && tk::exists(interp, canvas)) {
            drawRanking(interp, canvas, a[0]);
            tk::call(interp, {"focus", canvas});
        }
        return Obj();
    });
    def("ranking:check", [interp](const tcl::Args& a) { return Obj(rankingCheck(interp, a.at(0)) ? 1 : 0); });
    def("ranking:showDance", [interp](const tcl::Args& a) {
        const std::string folder = a.at(0), tab = a.at(1);
        // The final has to be selected before its dance tab is raised; when it is already the
        // current round the selection is skipped.
        if (guiRecord(interp).get("v:round") != "finale") tcl::eval(interp, {"skating::gui:select", 0, folder + ".finale"});
        raiseTab(interp, tab);
        return Obj();
    });
}

}  // namespace qz::ui
