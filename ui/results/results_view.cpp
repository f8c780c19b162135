// The results of a whole competition: the complete ranking in a simple view (place, couple,
// name, the round it reached) and two detailed views (by place, by couple) with every
// adjudicator's marks of every round the couple danced; and the overall page of a ten-dance
// competition. The ranking and every mark shown are the engine's.
#include "ui/canvas.hpp"
#include "model/preference.hpp"
#include "ui/entry/entry.hpp"
#include "ui/shell/window.hpp"

#include "model/catalogue_keys.hpp"
#include "model/couples.hpp"
#include "engine/round_plan.hpp"
#include "model/event_ops.hpp"
#include "model/identifiers.hpp"
#include "engine/final_dance.hpp"
#include "engine/final_keys.hpp"
#include "engine/final_result.hpp"
#include "engine/folder_result.hpp"
#include "engine/marks_entry.hpp"
#include "engine/results_model.hpp"
#include "engine/round_result.hpp"
#include "engine/ten_dance.hpp"

#include <algorithm>
#include <cmath>
#include <set>

namespace qz::ui {

using tcl::Obj;

namespace {


// Draws the ranking of a whole competition and the overall page of a ten-dance one, each time from
// scratch out of a newly fetched results model. results:init builds a page once, with radio
// buttons that write the view's name into the gui record and then call results:draw; drawResults
// reads that name back and picks the simple or a detailed drawing. The overall page works alike
// with check buttons, whose toggle command changes the counted dances before drawOverall runs. In
// the simple view a shared place shows as a range such as "3-4", unless the preference for the
// average is set.
std::string placeShown(Tcl_Interp* interp, const scoring::RankingItem& item) {
    if (preferenceInt(interp, "pref:print:placeAverage") == 1) return shownNumber(item.place);
    if (item.first != item.last) return shownNumber(item.first) + "-" + shownNumber(item.last);
    return shownNumber(item.first);
}

// The view choice is kept under the part after the dot: "3.Samba" gives "v:result:Samba", while an
// id without a dot gives the bare "v:result:", so competitions without a dot share one choice.
std::string viewKey(const std::string& folder) {
    auto dot = folder.find('.');
    return "v:result:" + (dot == std::string::npos ? std::string() : folder.substr(dot + 1));
}

// Lays out four columns whose widths, headings and cells are parallel arrays; the third one, the
// name, is left-aligned and 5 pixels in, the others are centred. A new column has to be added to
// all three arrays and to the loop bounds.
void drawSimple(Tcl_Interp* interp, Canvas& cv, const std::string& folderId, const scoring::Ranking& ranking) {
    const std::string yellow = guiColor(interp, "yellow"), ly = guiColor(interp, "lightyellow");
    // The name column is as wide as the longest name, so none runs over the round's column.
    int nameW = 395;
    // The 10 covers the 5 pixels before the name and as many after it; 395 stays the minimum, so a
    // name of 420 pixels makes the column 430.
    for (const auto& item : ranking)
        nameW = std::max(nameW, 10 + tk::integer(interp, {"font", "measure", "canvas:couple",
                                                           model::coupleName(interp, folderId, item.couple)}));
    const int widths[] = {50, 50, nameW, 50};
    const char* heads[] = {"place", "Couple", "name", "best"};
    int x = 10;
    for (int i = 0; i < 4; ++i) {
        cv.rect(x, 10, x + widths[i], 30, yellow);
        cv.text(i == 2 ? x + 5 : x + widths[i] / 2, 20, msg(interp, heads[i]), "canvas:label", i == 2 ? "w" : "center");
        x += widths[i];
    }
    int y = 30;
    for (const auto& item : ranking) {
        x = 10;
        std::string cells[] = {placeShown(interp, item), item.couple, model::coupleName(interp, folderId, item.couple),
                               engine::roundsGetShortName(folderRecord(interp, folderId), item.round)};
        for (int i = 0; i < 4; ++i) {
            cv.rect(x, y, x + widths[i], y + 20, i == 0 ? ly : "white");
            cv.text(i == 2 ? x + 5 : x + widths[i] / 2, y + 10, cells[i], i < 2 ? "canvas:label" : "canvas:couple",
                    i == 2 ? "w" : "center", "black", {i == 0 ? "rank:" + item.couple : "cell"});
            x += widths[i];
        }
        y += 20;
    }
}

// The detailed views: for each couple a line per round it danced, every adjudicator's mark.
void drawExtended(Tcl_Interp* interp, Canvas& cv, const CompetitionResults& model, bool byCouple) {
    // From left to right: the couple block, for each dance one column per adjudicator and a 30
    // pixel result column, then 70 pixels for the place. The heading, the marks and the borders
    // each walk these widths again, so the numbers have to agree in all three.
    const SummaryTable t = summaryTable(interp, model, byCouple);
    const std::size_t nd = t.dances.size();
    // Column widths per dance (results:computeJudgesSizes): at least as wide as the font's
    // letters, so that no two marks touch; wider for an adjudicator who gave a half place.
    std::vector<std::vector<int>> widths(nd);
    const int letter = tk::integer(interp, {"font", "measure", "canvas:small", "W"}) + 4;
    for (std::size_t d = 0; d < nd; ++d)
        for (std::size_t j = 0; j < t.judges.size(); ++j) {
            // With a W of 9 pixels, letter is 13: "A" gets max(14, 13) = 14 and "AB" gets max(20,
            // 26) = 26.
            int w = std::max(t.judges[j].size() > 1 ? 20 : 14, letter * static_cast<int>(t.judges[j].size()));
            if (t.halfPlaces[d][j]) w = 20;
            widths[d].push_back(w);
        }
    const std::string yellow = guiColor(interp, "yellow"), ly = guiColor(interp, "lightyellow");
    const int left = 10, roundW = tk::integer(interp, {"font", "measure", "canvas:small", "1/16+"}) + 8;
    int textW = 150;
    for (const SummaryRow& row : t.rows)
        textW = std::max({textW, tk::integer(interp, {"font", "measure", "canvas:small", row.name}),
                          tk::integer(interp, {"font", "measure", "canvas:small", row.school})});
    // With textW 150 and roundW 30 the block is 228 wide: names start at 42 and end by 192, round
    // names end at 224.
    const int nameW = 48 + textW + roundW, top = 10;
    int x = left + nameW;
    cv.rect(left, top, x, top + 45, yellow);
    for (std::size_t d = 0; d < nd; ++d) {
        int w = 30;
        for (int cw : widths[d]) w += cw;
        cv.rect(x, top, x + w, top + 25, yellow);
        cv.text(x + w / 2, top + 12, t.abbreviations[d], "canvas:label");
        int xx = x;
        for (std::size_t j = 0; j < t.judges.size(); ++j) {
            cv.rect(xx, top + 25, xx + widths[d][j], top + 45, ly);
            cv.text(xx + widths[d][j] / 2, top + 35, t.judges[j], "canvas:small");
            xx += widths[d][j];
        }
        cv.rect(xx, top + 25, xx + 30, top + 45, ly);
        cv.text(xx + 15, top + 35, msg(interp, "prt:resultShort"), "canvas:small");
        x += w;
    }
    cv.rect(x, top, x + 70, top + 45, yellow);
    cv.text(x + 35, top + 22, msg(interp, "place"), "canvas:label");
    const int right = x + 70;
    int y = top + 45;
    for (const SummaryRow& row : t.rows) {
        // Sixteen pixels a round, but never under two lines, as name and school take 32 pixels:
        // one round gives 32, five give 80.
        const int h = 16 * std::max<int>(2, static_cast<int>(row.lines.size()));
        cv.rect(left, y, left + nameW, y + h, "white");
        cv.text(left + 20, y + h / 2, row.couple, "canvas:medium");
        cv.text(left + 42, y + 8, row.name, "canvas:small", "w");
        cv.text(left + 42, y + 24, row.school, "canvas:small", "w");
        for (std::size_t l = 0; l < row.lines.size(); ++l) {
            const SummaryLine& line = row.lines[l];
            int yy = y + 16 * static_cast<int>(l);
            cv.text(left + nameW - 4, yy + 8, line.shortName, "canvas:small", "e");
            int xx = left + nameW;
            for (std::size_t d = 0; d < nd; ++d) {
                for (std::size_t j = 0; j < t.judges.size(); ++j) {
                    // An empty mark draws nothing, yet xx still moves on, so later marks stay
                    // under their adjudicator.
                    if (!line.marks[d][j].empty()) cv.text(xx + widths[d][j] / 2, yy + 8, line.marks[d][j], "canvas:small");
                    xx += widths[d][j];
                }
                if (!line.results[d].empty()) cv.text(xx + 15, yy + 8, line.results[d], "canvas:label");
                xx += 30;
            }
        }
        // Column borders of the block.
        int xx = left + nameW;
        for (std::size_t d = 0; d < nd; ++d) {
            int w = 30;
            for (int cw : widths[d]) w += cw;
            cv.rect(xx, y, xx + w, y + h, "");
            cv.line(xx + w - 30, y, xx + w - 30, y + h, "gray60");
            xx += w;
        }
        cv.rect(xx, y, xx + 70, y + h, ly);
        cv.text(xx + 35, y + h / 2, row.place, "canvas:medium");
        cv.line(left, y + h, right, y + h);
        y += h;
    }
}

void drawResults(Tcl_Interp* interp, const std::string& canvas, const std::string& folderId) {
    Canvas cv(interp, canvas);
    cv.clear();
    const CompetitionResults model = competitionResults(interp, folderId);
    const scoring::Ranking* ranking = model.finalResults() ? &model.ranking : nullptr;
    // Without final results there is just a message on the cleared canvas, and none of the views
    // is drawn.
    if (!ranking) {
        cv.text(10, 10, msg(interp, "prt:notAvailable"), "canvas:medium", "nw");
        return;
    }
    // A view not yet chosen reads as "simple", and any value other than the two extended ones also
    // ends in drawSimple.
    const std::string view = guiRecord(interp).get(viewKey(folderId), "simple");
    if (view == "extended_place") drawExtended(interp, cv, model, false);
    else if (view == "extended_couple") drawExtended(interp, cv, model, true);
    else drawSimple(interp, cv, folderId, *ranking);
    cv.fitScrollRegion();
}

void bindScrolling(Tcl_Interp* interp, const std::string& canvas) {
    bindScrollKeys(interp, canvas);
}

// Builds the scrolled canvas of a page, creating the canvas before setwidget takes it. The path is
// fixed as the frame plus ".sw.c"; both callers write it out themselves, so a change here has to
// be made there too.
std::string makeCanvas(Tcl_Interp* interp, const std::string& frame) {
    const std::string sw = frame + ".sw";
    tk::call(interp, {"ScrolledWindow", sw, "-auto", "both"});
    tk::call(interp, {"pack", sw, "-side", "top", "-fill", "both", "-expand", 1, "-pady", Obj("5 0")});
    const std::string canvas = sw + ".c";
    tk::call(interp, {"canvas", canvas, "-background", "gray95", "-highlightthickness", 0});
    tk::call(interp, {sw, "setwidget", canvas});
    bindScrolling(interp, canvas);
    return canvas;
}

// The overall page of a ten-dance competition.
void drawOverall(Tcl_Interp* interp, const std::string& canvas, const std::string& folderId) {
    Canvas cv(interp, canvas);
    cv.clear();
    Record folder = folderRecord(interp, folderId);
    const CompetitionResults model = competitionResults(interp, folderId);
    const OverallTable t = overallTable(interp, model);
    const int nd = static_cast<int>(t.dances.size());
    const std::string yellow = guiColor(interp, "yellow"), ly = guiColor(interp, "lightyellow");
    const bool country = eventRecord(interp).getInt("useCountry") == 1;
    int x = 10, y = 10;
    int nameW = 200;
    // The text measured is "name (school)", with 10 pixels added for the margins; the column is
    // never narrower than 200.
    for (const OverallTableRow& row : t.rows)
        nameW = std::max(nameW, 10 + tk::integer(interp, {"font", "measure", "canvas:couple",
                                                           row.name + " (" + row.school + ")"}));
    cv.rect(x, y, x + 40, y + 20, yellow);
    cv.rect(x + 40, y, x + 40 + nameW, y + 20, yellow);
    cv.text(x + 45, y + 10, msg(interp, "name") + " (" + msg(interp, country ? "country" : "schoolClub") + ")", "canvas:label", "w");
    // With nameW 200 and ten dances, xd is 250 and xt 650, and the place column ends at 770. Rows
    // and headings use the same offsets.
    int xd = x + 40 + nameW;
    for (int d = 0; d < nd; ++d) {
        cv.rect(xd + 40 * d, y, xd + 40 * (d + 1), y + 20, yellow);
        cv.text(xd + 40 * d + 20, y + 10, t.abbreviations[static_cast<std::size_t>(d)], "canvas:label");
    }
    int xt = xd + 40 * nd;
    cv.rect(xt, y, xt + 60, y + 20, yellow);
    cv.text(xt + 30, y + 10, msg(interp, "total"), "canvas:label");
    cv.rect(xt + 60, y, xt + 120, y + 20, yellow);
    cv.text(xt + 90, y + 10, msg(interp, "place"), "canvas:label");
    y += 20;
    for (const OverallTableRow& row : t.rows) {
        cv.rect(x, y, x + 40, y + 20, ly);
        cv.text(x + 20, y + 10, row.couple, "canvas:label");
        cv.rect(x + 40, y, x + 40 + nameW, y + 20, "white");
        cv.text(x + 45, y + 10, row.nameWithSchool, "canvas:couple", "w");
        for (int d = 0; d < nd; ++d) {
            cv.rect(xd + 40 * d, y, xd + 40 * (d + 1), y + 20, "white");
            cv.text(xd + 40 * d + 20, y + 10, row.dancePlaces[static_cast<std::size_t>(d)], "canvas:couple");
        }
        cv.rect(xt, y, xt + 60, y + 20, "white");
        cv.text(xt + 30, y + 10, row.sumWithPoint, "canvas:couple");
        cv.rect(xt + 60, y, xt + 120, y + 20, "darkseagreen2");
        cv.text(xt + 90, y + 10, row.place, "canvas:label");
        y += 20;
    }
    if (preferenceInt(interp, "pref:explain:ten") == 1 && !model.overall.empty()) {
        // The explanation values of the overall ranking's rules 10 and 11 are the engine's
        // working lists of the parent record (the results model keeps the places only).
        engine::classFolderTen(folder);
        // Both engine calls work on the same record and in this order: classFolderTen first, then
        // classResult, whose rules, explanations and majority feed the tables. Drawing with
        // explanations on thus runs engine classification and is more than a read of the model.
        scoring::FinalResult fr = engine::classResult(folder);
        const auto couples = folder.getList(id::couplesKey("finale"));
        // From 26 couples on, the columns are 60 wide instead of 45 and the last one 80 instead of
        // 60, leaving room for longer entries such as "14(103)".
        const bool big = couples.size() > 25;
        drawRuleTables(cv, interp, y + 15, ruleTables(interp, folderId, couples, fr.rules, fr.explanations, fr.majority),
                       big ? 60 : 45, big ? 20 : 15);
    }
    cv.fitScrollRegion();
}

}  // namespace

void registerResultsViewCommands(Tcl_Interp* interp) {
    auto def = [interp](const std::string& name, tcl::ArgsCommand fn) { tcl::defineSkating(interp, name, std::move(fn)); };
    // results:init competition frame
    def("results:init", [interp](const tcl::Args& a) {
        const std::string folder = a.at(0), frame = a.at(1);
        // The scrolled window marks a frame as built. A second call just redraws, as the buttons
        // and canvas cannot be created twice under the same path.
        if (tk::exists(interp, frame + ".sw")) {
            tcl::eval(interp, {"skating::results:draw", folder, frame + ".sw.c"});
            return Obj();
        }
        Record gui = guiRecord(interp);
        const std::string key = viewKey(folder);
        // Set before the buttons exist, so that the one for "simple" shows as chosen; an earlier
        // choice is kept.
        if (!gui.has(key)) gui.set(key, "simple");
        const std::string top = frame + ".views";
        tk::call(interp, {"frame", top});
        tk::call(interp, {"pack", top, "-side", "top", "-fill", "x"});
        const std::string canvas = frame + ".sw.c";
        const std::vector<std::pair<std::string, std::string>> views = {
            {"simple", "result:simple"}, {"extended_place", "result:extended:place"}, {"extended_couple", "result:extended:couple"}};
        for (const auto& [value, label] : views) {
            std::string b = top + "." + value;
            // Tk writes the button's value to the variable before it runs the command, so
            // results:draw already reads the new view.
            tk::call(interp, {"radiobutton", b, "-text", msg(interp, label), "-value", value, "-variable",
                              tk::recordVar("gui", key), "-command", tcl::list({"skating::results:draw", folder, canvas}).str()});
            tk::call(interp, {"pack", b, "-side", "left", "-padx", 5});
        }
        makeCanvas(interp, frame);
        // The canvas takes the focus whenever the page comes on screen, so that the scroll keys
        // bound to it work at once. It must exist before it is bound.
        tk::bind(interp, canvas, "<Map>", [interp, canvas](const tk::Event&) {
            tk::call(interp, {"focus", canvas});
            return std::string(tk::kContinue);
        });
        drawResults(interp, canvas, folder);
        return Obj();
    });
    def("results:draw", [interp](const tcl::Args& a) {
        if (tk::exists(interp, a.at(1))) drawResults(interp, a[1], a[0]);
        return Obj();
    });
    // ten:overall:results competition frame
    def("ten:overall:results", [interp](const tcl::Args& a) {
        const std::string folderId = a.at(0), frame = a.at(1);
        Record folder = folderRecord(interp, folderId);
        // On first use all dances count. Testing with has, not for emptiness, leaves a stored but
        // empty list as it is.
        if (!folder.has("v:overall:dances")) folder.setList("v:overall:dances", folder.getList("dances"));
        const auto dances = folder.getList("dances");
        const auto counted = folder.getList("v:overall:dances");
        // Expects a fresh frame, as the widgets are created unconditionally and Tk refuses a path
        // already in use.
        std::string tf = tk::str(interp, {"TitleFrame", frame + ".sel", "-text", msg(interp, "dancesSelection")});
        std::string in = tk::str(interp, {tf, "getframe"});
        const std::string canvas = frame + ".sw.c";
        for (std::size_t d = 0; d < dances.size(); ++d) {
            std::string key = id::overallFlagKey(dances[d]);
            // The flags behind the check buttons are rebuilt from the list of counted dances,
            // which decides; 1 and 0 are a Tk check button's default on and off values.
            folder.set(key, std::find(counted.begin(), counted.end(), dances[d]) != counted.end() ? 1 : 0);
            // Named by index, since a Tk window name may not begin with a capital letter, as a
            // dance's name may.
            std::string b = in + ".d" + std::to_string(d);
            tk::call(interp, {"checkbutton", b, "-text", dances[d], "-variable", tk::recordVar(folderId, key), "-command",
                              tcl::list({"skating::ten:overall:toggle", folderId, dances[d], canvas}).str()});
            // Five buttons to a row: index 7 lands in row 1, column 2.
            tk::call(interp, {"grid", b, "-row", static_cast<int>(d / 5), "-column", static_cast<int>(d % 5), "-sticky", "w"});
        }
        tk::call(interp, {"pack", tf, "-side", "top", "-fill", "x", "-padx", 5});
        makeCanvas(interp, frame);
        drawOverall(interp, canvas, folderId);
        return Obj();
    });
    def("ten:overall:toggle", [interp](const tcl::Args& a) {
        Record folder = folderRecord(interp, a.at(0));
        // The engine is told of the change even when the canvas is gone; the redraw comes after
        // it, so that it shows the new selection.
        engine::tenOverallToggleDance(folder, a.at(1));
        if (tk::exists(interp, a.at(2))) drawOverall(interp, a[2], a[0]);
        return Obj();
    });
    def("ten:overall:draw", [interp](const tcl::Args& a) {
        if (tk::exists(interp, a.at(1))) drawOverall(interp, a[1], a[0]);
        return Obj();
    });
}

}  // namespace qz::ui
