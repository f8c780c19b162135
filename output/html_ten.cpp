// The pages of a ten-dance competition: the overall results, the list of dances, and for each
// dance all the pages of its own competition.
#include "model/record.hpp"
#include "output/html_competition.hpp"
#include "output/html_data.hpp"
#include "output/html_site.hpp"

#include <algorithm>
#include <map>
#include <optional>

namespace qz::output::html {

namespace {


// The value is a bare attribute for td's extra argument: spanAttr("rowspan", 2) gives rowspan="2".
std::string spanAttr(const char* what, int n) { return std::string(what) + "=\"" + std::to_string(n) + "\""; }

// The simple overall result: place, couple with school, number, dance places, total, place.
std::string tenSimple(Tcl_Interp* interp, const std::string& folder, const Items& results,
                      const std::vector<std::string>& dances) {
    int repeatHeader = htmlPrefInt(interp, "repeatHeader");
    // The value is the divisor of the modulo in the row loop below, so zero has to be refused
    // before any row is built.
    if (repeatHeader < 1) throw tcl::Error("pref:print:html:repeatHeader must be 1 or more");
    // Each content cell is followed by a border cell, and one more border cell opens the row.
    // Three cells stand before the dances and two after, so ten dances give 2 * (3 + 10 + 2) + 1 =
    // 31. A cell added to the rows must be counted here too, or the border rows no longer match
    // the table.
    int columns = 2 * (3 + static_cast<int>(dances.size()) + 2) + 1;
    std::string head = "<tr class=\"header\">" + borderCell() + td("center", escape(text(interp, "prt:place:short"))) + borderCell() +
                       td("left", escape(text(interp, "prt:couples"))) + borderCell() +
                       td("centerHeader", escape(text(interp, "prt:couplesNb"))) + borderCell();
    for (const auto& d : dances) head += td("center2", escape(firstLetters(interp, d))) + borderCell();
    head += td("center", escape(text(interp, "prt:total"))) + borderCell() + td("center", escape(text(interp, "prt:place:short"))) +
            borderCell() + "</tr>\n";
    std::string t = tableOpen() + borderRow(columns) + head;
    for (size_t i = 0; i < results.size(); ++i) {
        const auto& item = results[i];
        // The fields used are the couple's number, the place, the total and a Tcl list of dance
        // places. A shorter item gets no row, but its index still counts for the row class and the
        // repeated header.
        if (item.size() < 4) continue;
        // The first header is already in t, so index 0 is left out. With a setting of 20 the
        // header comes again before indexes 20, 40 and so on.
        if (i > 0 && i % static_cast<size_t>(repeatHeader) == 0) t += head;
        const std::string& c = item[0];
        std::string name = escapeNoWrap(coupleName(interp, "", c));
        std::string school = coupleSchool(interp, "", c);
        if (!school.empty()) name += " (" + escapeNoWrap(school) + ")";
        auto places = tcl::splitList(item[3]);
        std::string row = "<tr class=\"" + std::string(rowClass(static_cast<int>(i))) + "\">" + borderCell() +
                          td("centerPlace", formatNumber(item[1])) + borderCell() + td("left", name) + borderCell() +
                          td("centerHeader", escape(c)) + borderCell();
        // The loop runs over the dances and not over the places, so a couple with a short list
        // still gets one cell per dance and the columns stay aligned.
        for (size_t d = 0; d < dances.size(); ++d)
            row += td("center2", d < places.size() ? formatNumber(places[d]) : kNbsp) + borderCell();
        row += td("centerTotal", formatNumber(item[2])) + borderCell() + td("centerPlace", formatNumber(item[1])) + borderCell() +
               "</tr>\n";
        t += row;
    }
    return t + borderRow(columns) + "</table>\n";
}

// What the detail table needs of one dance, gathered once before any row is written. The header,
// the column count and the rows all take their judge columns from the same judges list, which
// keeps them in step.
struct DanceInfo {
    std::string dance, id;
    std::vector<std::string> levels, judges, dances;
    std::map<std::string, std::vector<std::string>> item;  // couple -> ranking item of the dance
};

// The overall details: each dance's path of every couple side by side.
void tenExtended(Site& site, const std::string& folder, Items results, const std::vector<std::string>& dances,
                 const std::string& order, const std::string& file) {
    Tcl_Interp* interp = site.interp;
    Record parent = folderRecord(interp, folder);
    int repeatHeader = htmlPrefInt(interp, "repeatHeaderSummary");
    if (repeatHeader < 1) throw tcl::Error("pref:print:html:repeatHeaderSummary must be 1 or more");
    bool useLetters = printPrefInt(interp, "useLetters", 1) == 1;
    bool country = eventRecord(interp).get("useCountry") == "1";
    // The results came in by value, so sorting leaves the caller's list alone. Numbers are
    // compared as numbers, which puts 9 before 10, and any order other than "couple" keeps the
    // incoming sequence.
    if (order == "couple")
        std::stable_sort(results.begin(), results.end(), [](const auto& a, const auto& b) { return toDouble(a[0]) < toDouble(b[0]); });

    std::vector<DanceInfo> info;
    for (const auto& d : dances) {
        DanceInfo di;
        di.dance = d;
        di.id = subFolderId(folder, d);
        Record f = folderRecord(interp, di.id);
        di.levels = f.getList("levels");
        di.dances = f.getList("dances");
        // Judges are collected over all rounds of the dance, because each round has its own list.
        // A judge who sat in one round only still needs a column, and that column stays blank in
        // the other rounds.
        std::vector<std::string> all;
        for (const auto& r : di.levels)
            for (const auto& j : f.getList("judges:" + r)) all.push_back(j);
        di.judges = sortJudgesUnique(interp, all);
        // The ranking items of a dance are read from the parent folder, not from the dance's own
        // record. They are keyed by couple for the lookup in the row loop; if a couple came twice,
        // the later item would stand.
        for (const auto& item : splitItems(parent.getObj("v:results:" + d)))
            if (!item.empty()) di.item[item[0]] = item;
        info.push_back(std::move(di));
    }

    // Builds both header rows afresh at each call, for the top of the table and for each repeat.
    // Cells with a rowspan of 2 reach into the second row, so that row supplies only the border
    // cells around them and the sub-headings of the dances.
    auto header = [&]() {
        std::string h1 = "<tr class=\"header\">" + borderCell() + td("centerHeader", escape(text(interp, "prt:couplesNb")), spanAttr("rowspan", 2)) +
                         borderCell() +
                         td("left", escape(text(interp, "prt:couples")) + "<br>" + escape(text(interp, country ? "prt:country" : "prt:school")),
                            spanAttr("rowspan", 2)) +
                         borderCell();
        std::string h2 = "<tr class=\"subheader\">" + borderCell() + borderCell() + borderCell();
        for (const auto& di : info) {
            // A dance covers its judges plus three cells: round, result and place. Five judges
            // give a colspan of 8, and the border cell after it is not included.
            h1 += td("center", escapeNoWrap(di.dance), spanAttr("colspan", static_cast<int>(di.judges.size()) + 3)) + borderCell();
            h2 += td("center2", escape(text(interp, "prt:round")));
            for (const auto& j : di.judges) h2 += td("center2", escape(j));
            h2 += td("center2", escape(text(interp, "prt:resultShort"))) + td("center2", escape(text(interp, "prt:place:short"))) + borderCell();
        }
        h1 += td("center", escape(text(interp, "prt:total")), spanAttr("rowspan", 2)) + borderCell() +
              td("center", escape(text(interp, "prt:place")), spanAttr("rowspan", 2)) + borderCell() + "</tr>\n";
        h2 += borderCell() + borderCell() + "</tr>\n";
        return h1 + h2;
    };
    // Five cells stand before the dances (border, number, border, couple, border) and four after
    // them (total, border, place, border). Each dance adds its judges, three more cells and a
    // border, so ten dances with five judges each give 9 + 10 * 9 = 99.
    int columns = 5 + 4;
    for (const auto& di : info) columns += static_cast<int>(di.judges.size()) + 4;

    std::string t = tableOpen() + borderRow(columns) + header();
    for (size_t ci = 0; ci < results.size(); ++ci) {
        const auto& res = results[ci];
        if (res.size() < 4) continue;
        if (ci > 0 && ci % static_cast<size_t>(repeatHeader) == 0) t += header();
        const std::string& c = res[0];
        auto places = tcl::splitList(res[3]);
        // Rows: the longest path through the rounds of any dance, at least 2.
        size_t rows = 2;
        // For each dance, the index in its levels of the round named by the couple's ranking item,
        // or -1 when there is no usable item. The entries follow the order of info, so both are
        // read with the same index d.
        std::vector<int> reached;
        for (const auto& di : info) {
            int at = -1;
            auto it = di.item.find(c);
            if (it != di.item.end() && it->second.size() >= 3) at = indexOf(di.levels, it->second[2]);
            reached.push_back(at);
            // One is added before the cast, so -1 becomes 0 and not a huge unsigned number. A
            // couple whose item names the third level has index 2 and needs 3 rows.
            rows = std::max(rows, static_cast<size_t>(at + 1));
        }
        // Number, name, dance places, total and overall place are written once, in row 0, and span
        // all the couple's rows. The later rows must leave these cells out, yet still write the
        // border cells between them.
        std::string rs = spanAttr("rowspan", static_cast<int>(rows));
        std::string cls = rowClass(static_cast<int>(ci));
        for (size_t k = 0; k < rows; ++k) {
            std::string row = "<tr class=\"" + cls + "\">" + borderCell();
            if (k == 0) row += td("centerHeaderBig", escape(c), rs);
            row += borderCell();
            if (k == 0) {
                std::string school = coupleSchool(interp, "", c);
                row += td("left", "<span class=\"coupleName\">" + escapeNoWrap(coupleName(interp, "", c)) +
                                      "</span><br><span class=\"coupleSchool\">" + escapeNoWrap(school) + "</span>",
                          rs);
            }
            row += borderCell();
            for (size_t d = 0; d < info.size(); ++d) {
                const auto& di = info[d];
                Record f = folderRecord(interp, di.id);
                int J = static_cast<int>(di.judges.size());
                // Below the last round reached, the dance is filled with blanks for the round,
                // each judge and the result. That is J + 2 cells and not J + 3, because the place
                // cell spans down from the first row.
                if (static_cast<int>(k) > reached[d]) {
                    for (int j = 0; j < J + 2; ++j) row += td("centerRound", kNbsp);
                } else {
                    const std::string& r = di.levels[k];
                    auto judgesRound = f.getList("judges:" + r);
                    // Marks are stored in the order of this round's own judges, which can differ
                    // from the column order. Each column's judge is therefore looked up in
                    // judgesRound and the position found there picks the mark.
                    auto m = f.getList("notes:" + r + ":" + c + ":" + di.dance);
                    row += td("centerSubheader", escape(roundShortName(interp, r)));
                    // In the final the marks are printed as numbers, and the result cell takes the
                    // first entry of the couple's places. The other rounds print symbols instead,
                    // worked out below.
                    if (r == "finale") {
                        for (const auto& j : di.judges) {
                            int pos = indexOf(judgesRound, j);
                            row += td("center", pos < 0 || pos >= static_cast<int>(m.size()) ? kNbsp : formatNumber(m[static_cast<size_t>(pos)]));
                        }
                        auto pl = f.getList("places:" + c);
                        row += td("centerPlace", pl.empty() ? kNbsp : formatNumber(pl[0]));
                    } else {
                        bool preq = isPrequalified(interp, di.id, c, r);
                        // A round may have its own list of dances; without one, the list of the
                        // whole sub-competition applies. The outcome decides between a dot and a
                        // dash for a missing mark.
                        auto dancesRound = f.has("dances:" + r) ? f.getList("dances:" + r) : di.dances;
                        bool danced = contains(dancesRound, di.dance);
                        for (const auto& j : di.judges) {
                            int pos = indexOf(judgesRound, j);
                            std::string v = kNbsp;
                            // A judge who was not in this round leaves a blank. For one who was, a
                            // mark missing from the list counts as "0". A nonzero mark prints "+"
                            // for a prequalified couple, else the judge's letter or "X" by
                            // preference; zero prints "." if the dance was danced in this round
                            // and "-" if not.
                            if (pos >= 0) {
                                std::string mark = pos < static_cast<int>(m.size()) ? m[static_cast<size_t>(pos)] : "0";
                                if (toDouble(mark) != 0) v = preq ? "+" : (useLetters ? escape(j) : "X");
                                else v = danced ? "." : "-";
                            }
                            row += td("centerRound", v);
                        }
                        // The result cell shows "+" for a prequalified couple, the third field of
                        // the couple's result item if the dance was danced, and a blank otherwise.
                        std::string re = kNbsp;
                        if (preq) re = "+";
                        else if (danced) {
                            for (const auto& item : splitItems(f.getObj("result:" + r)))
                                if (item.size() >= 3 && item[0] == c) re = formatNumber(item[2]);
                        }
                        row += td("centerRound", re);
                    }
                }
                // places follows the order of dances, as info does, so index d fits both. A
                // missing place gives a blank cell, which still spans the couple's rows.
                if (k == 0) row += td("centerPlace", d < places.size() ? formatNumber(places[d]) : kNbsp, rs);
                row += borderCell();
            }
            if (k == 0) row += td("centerTotal", formatNumber(res[2]), rs);
            row += borderCell();
            if (k == 0) row += td("centerBig", formatNumber(res[1]), rs);
            row += borderCell() + "</tr>\n";
            t += row;
        }
    }
    t += borderRow(columns) + "</table>\n";
    writePage(site, file, folderTitle(interp, folder) + summaryNav(interp, folder, file) + t);
}

}  // namespace

// Reads:  dances, v:overall:dances, the dances' sub-competitions, v:results, v:results:<dance>
// Writes: v:overall:dances (restored afterwards), the engine's overall result keys
void summaryTen(Site& site, const std::string& folder) {
    Tcl_Interp* interp = site.interp;
    Record f = folderRecord(interp, folder);
    std::string res = pageFile(folder, "res"), psum = pageFile(folder, "psum"), csum = pageFile(folder, "csum");
    auto dances = f.getList("dances");
    // The overall result needs at least one dance, and each of them must be placeable. After the
    // first that is not, the remaining ones are no longer asked.
    bool placeable = !dances.empty();
    for (const auto& d : dances)
        if (placeable && !finalPlaceable(interp, subFolderId(folder, d))) placeable = false;
    if (!placeable) {
        // All three pages are written even without a result, so pages from an earlier run do not
        // stay behind. Returning here leaves v:overall:dances untouched.
        for (const auto& file : {res, csum, psum}) writePage(site, file, notAvailable(interp));
        return;
    }
    // The overall pages count every dance; the user's choice of counted dances comes back after.
    std::optional<std::string> saved = f.find("v:overall:dances");
    f.setList("v:overall:dances", dances);
    try {
        // The command is given only the folder, so the choice of dances has to be in the record
        // before this call.
        Items results = splitItems(tcl::eval(interp, {"::skating::class:folder", folder}));
        writePage(site, res, folderTitle(interp, folder) + summaryNav(interp, folder, res) + tenSimple(interp, folder, results, dances));
        // Both detail pages come from the same results: "place" keeps the order the engine gave,
        // "couple" sorts by number.
        tenExtended(site, folder, results, dances, "place", psum);
        tenExtended(site, folder, results, dances, "couple", csum);
    } catch (...) {
        // The engine call and the page writing can both throw, and the user's choice must come
        // back in that case too. The same restore follows the try block for the normal path; keep
        // the two alike.
        if (saved) f.set("v:overall:dances", *saved);
        else f.unset("v:overall:dances");
        throw;
    }
    if (saved) f.set("v:overall:dances", *saved);
    else f.unset("v:overall:dances");
}

// Reads:  label, dances, and everything the dance pages read
void folderTen(Site& site, const std::string& folder) {
    Tcl_Interp* interp = site.interp;
    Record f = folderRecord(interp, folder);
    summaryTen(site, folder);
    auto dances = f.getList("dances");
    // Each dance is a competition of its own under a sub-folder id, so the ordinary page writer
    // handles it without knowing about the ten-dance.
    for (const auto& d : dances) folderNormal(site, subFolderId(folder, d));

    // Border, dance link, border, page links, border. The heading cell spans the middle three, so
    // the header row also comes to five.
    int columns = 5;
    std::string rows;
    int i = 0;
    for (const auto& d : dances) {
        std::string id = subFolderId(folder, d);
        std::string link = "<a class=\"show\" href=\"" + href(pageFile(id)) + "\">" + escapeNoWrap(d) + "</a>";
        rows += "<tr class=\"" + std::string(rowClass(i++)) + "\">" + borderCell() + td("center", link) + borderCell() +
                td("left", summaryNav(interp, id, "")) + borderCell() + "</tr>\n";
    }
    std::string table = tableOpen() + borderRow(columns) + "<tr class=\"header\">" + borderCell() +
                        td("left", htmlPref(interp, "resultsLogo") + escape(text(interp, "prt:final:dances")), spanAttr("colspan", 3)) +
                        borderCell() + "</tr>\n" + rows + borderRow(columns) + "</table>\n";
    // The folder's main page is this list of dances; the overall results lie in the separate files
    // written by summaryTen.
    writePage(site, pageFile(folder), folderTitle(interp, folder) + summaryNav(interp, folder, pageFile(folder)) + table);
}

}  // namespace qz::output::html
