// The event pages of the site: home, couples, adjudicators and panels.
#include "output/html/html_site.hpp"

#include "model/identifiers.hpp"
#include "model/record.hpp"
#include "output/html/html_data.hpp"
#include "output/html/html_page.hpp"

#include <algorithm>

namespace qz::output::html {

// Reads:  event(general:title, general:date, general:comment, couples, judges, folders),
//         folder<N>(label, mode)
// Writes: event(general:date) when absent (set to empty)
void pageIndex(Site& site) {
    Tcl_Interp* interp = site.interp;
    Record event = eventRecord(interp);
    // Stores the empty date in the event record itself. In a live run this happens while the
    // writing flag is set, so the record's trace does not take it for a change and start another
    // run.
    if (!event.has("general:date")) event.set("general:date", "");
    std::string body = mainTitle(interp);
    std::string comment = event.get("general:comment");
    if (!comment.empty()) append(body, "main:comment", formatComment(comment));

    std::string rows;
    int i = 0;
    for (const auto& folder : event.getList("folders")) {
        // The label is escaped here because the finished link goes into the row as markup.
        std::string link = "<a class=\"show\" href=\"" + href(pageFile(folder)) + "\">" +
                           escape(folderRecord(interp, folder).get("label")) + "</a>";
        rows += subst("list:competition", "",
                      {{"CLASS", rowClass(i++)}, {"COMPETITION", link}, {"RESULTS", summaryNav(interp, folder, "")}});
    }
    // The rows are expanded first and then nested: rows into this table, and the table into the
    // statistics block below. An event without competitions still gets the table, with no rows.
    std::string results = subst("list:competitions", rows,
                                {{"COMPETITION", htmlPref(interp, "resultsLogo") + escape(text(interp, "prt:final"))}});
    // The number shown is the length of the event's own list, so it needs no couples page to have
    // been built.
    std::string couples = "<a href=\"couples.html\">" + std::to_string(event.getList("couples").size()) + " " +
                          escape(text(interp, "prt:couplesRegistered")) + "</a>";
    std::string judges = "<a href=\"judges.html\">" + std::to_string(event.getList("judges").size()) + " " +
                         escape(text(interp, "prt:judgesRegistered")) + "</a>";
    append(body, "main:stats", "", {{"COUPLES", couples}, {"JUDGES", judges}, {"RESULTS", results}});
    writePage(site, "index.html", body);
}

// Reads:  event(couples, name:<couple>, school:<couple>, useCountry)
void pageCouples(Site& site) {
    Tcl_Interp* interp = site.interp;
    auto couples = eventRecord(interp).getList("couples");
    // Start numbers are text, so they are compared as numbers to put "9" before "10". Text that is
    // no number counts as 0, and the stable sort leaves equal values in their entry order.
    std::stable_sort(couples.begin(), couples.end(),
                     [](const std::string& a, const std::string& b) { return toDouble(a) < toDouble(b); });
    // The empty folder asks for the couples as the event has them, not as one competition does.
    writePage(site, "couples.html", mainTitle(interp) + listCouples(interp, "", couples));
}

// Reads:  event(judges, name:<judge>)
void pageJudges(Site& site) {
    Tcl_Interp* interp = site.interp;
    writePage(site, "judges.html", mainTitle(interp) + listJudges(interp, eventRecord(interp).getList("judges")));
}

// Reads:  event(panels, panel:name:<panel>, panel:judges:<panel>)
void pagePanels(Site& site) {
    Tcl_Interp* interp = site.interp;
    Record event = eventRecord(interp);
    std::string rows;
    int i = 0;
    for (const auto& p : event.getList("panels")) {
        std::string judges;
        // A space is added only once something precedes it, so a panel of A, B and C reads "A B
        // C". A panel without adjudicators keeps its row with an empty cell.
        for (const auto& j : event.getList(id::panelJudgesKey(p))) judges += (judges.empty() ? "" : " ") + escape(j);
        rows += subst("list:panel", "", {{"CLASS", rowClass(i++)},
                                         {"PANEL", escapeNoWrap(event.get(id::panelNameKey(p)))},
                                         {"JUDGES", judges}});
    }
    std::string table = subst("list:panels", rows,
                              {{"PANEL", escape(text(interp, "prt:panel"))}, {"JUDGES", escape(text(interp, "prt:judges"))}});
    writePage(site, "panels.html", mainTitle(interp) + table);
}

}  // namespace qz::output::html
