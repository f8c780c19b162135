// Lists about the whole event: competitions, panels, and the two enrollment tables that let
// couples and adjudicators check what they are entered in.
#include "output/print/lists.hpp"
#include "model/preference.hpp"

#include "output/print/commands.hpp"
#include "output/print/sheet_data.hpp"
#include "output/print/sheets.hpp"

#include "model/catalogue_keys.hpp"
#include "model/command.hpp"
#include "model/couples.hpp"
#include "model/event_ops.hpp"
#include "engine/round_plan.hpp"
#include "model/identifiers.hpp"
#include "model/record.hpp"
#include "engine/results_model.hpp"
#include "engine/selection_edit.hpp"

#include <algorithm>
#include <cmath>

namespace qz::print {

namespace {

// Exact, case-sensitive match by linear search; an empty list gives false.
bool contains(const std::vector<std::string>& list, const std::string& word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

// Only ASCII A to Z change. The bytes of a multi-byte UTF-8 character lie outside that range, so
// accented letters pass through intact, but "É" and "é" still compare as different in the sorts
// below.
std::string lower(std::string s) {
    for (char& ch : s)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return s;
}

// The first `n` characters of a UTF-8 text (never cutting a character in two).
std::string utf8Head(const std::string& s, size_t n) {
    size_t chars = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character already counted, so only the byte that
        // starts a character reaches the test below.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        // Here i is the first byte of character n + 1, so the cut falls between two characters:
        // "Zoë!" with n = 3 stops at byte 4 and gives "Zoë", although ë takes two bytes.
        if (chars == n) return s.substr(0, i);
        ++chars;
    }
    // The text has n characters or fewer and is returned whole.
    return s;
}

// Counts characters by counting the bytes that are not continuation bytes; this is the same rule
// as in utf8Head, so the two agree on what a character is.
size_t utf8Length(const std::string& s) {
    size_t n = 0;
    for (char ch : s)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
    return n;
}

// A competition label in the list of competitions: longer than 80 characters, it is cut to
// 81 and "..." added.
std::string listLabel(const std::string& label) {
    return utf8Length(label) > 80 ? utf8Head(label, 81) + "..." : label;
}

// The vertical position given to textInBox for a line of height h starting at top: top 100 and h
// 15 give 100 + 7 + 1 = 108.
double mid(double top, double h) { return top + std::floor(h / 2) + 1; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// List of competitions.

void printCompetitionsList(Composer& c) {
    // Works in two passes: the rows of all competitions are collected first, because the column
    // widths depend on the longest rounds text, and only then is anything drawn below the page
    // header.
    Tcl_Interp* interp = c.interp();
    const Orientation orient = preferredOrientation(c);
    c.setFolder({});
    Cursor at = c.newPage({}, orient, HeaderMode::Header, c.text("prt:competitions:list"));
    const int hBold = c.rowHeight("print:bold", 1.25);
    const double cw = c.layout().contentWidth();
    // The two number columns are 60 wide, widened (from the label column) when their heading
    // is wider, so that "Couples" and "Adjudicators" never run into each other.
    const char* titles[] = {"prt:competitions", "prt:couples", "prt:judges", "prt:rounds"};
    // The label column starts at 0 as a placeholder; it receives what the other three leave once
    // they are final.
    double widths[] = {0, 60, 60, 130};
    // A heading 71.2 wide gives 72 + 10 = 82, while one 45 wide gives 55 and keeps the minimum of
    // 60.
    for (int k : {1, 2}) widths[k] = std::max(60.0, std::ceil(c.textWidth(c.text(titles[k]), "print:bold")) + 10);

    // Captures by reference, so it draws on whatever page the cursor is on and with the widths as
    // they stand at the call. It must not be called before the widths are settled below.
    auto headerRow = [&] {
        double x = c.layout().l;
        for (int k = 0; k < 4; ++k) {
            c.textCell(*at.page, x, at.y, x + widths[k], at.y + hBold, c.text(titles[k]), "print:bold", c.dark());
            x += widths[k];
        }
        at.y += hBold;
    };
    struct Row {
        std::string label, couples, judges, rounds;
    };
    // Builds one line from a competition's record, or from the record of one dance of a ten-dance
    // competition; the label comes from the caller because dances are labelled differently.
    auto rowOf = [&](const Record& f, const std::string& label) {
        Row r;
        r.label = label;
        r.couples = std::to_string(f.getList("couples:names").size());
        // The adjudicators counted are those stored for the final, whatever panels the earlier
        // rounds have.
        r.judges = std::to_string(f.getList(id::judgesKey("finale")).size());
        std::string rounds;
        for (const std::string& round : f.getList("levels")) {
            if (!rounds.empty()) rounds += ", ";
            rounds += engine::roundsGetShortName(f, round);
        }
        r.rounds = rounds;
        return r;
    };

    // One inner vector per competition, so that the drawing loop can test the height of the whole
    // group before it starts.
    std::vector<std::vector<Row>> competitions;
    for (const std::string& folder : eventRecord(interp).getList("folders")) {
        Record f = folderRecord(interp, folder);
        const std::string label = listLabel(f.get("label"));
        std::vector<Row> rows;
        // A ten-dance competition gets a title line with empty number cells, then one indented
        // line per dance with the figures of that dance's own record.
        if (f.get("mode") == "ten") {
            rows.push_back({label, {}, {}, {}});
            for (const std::string& dance : f.getList("dances"))
                rows.push_back(rowOf(folderRecord(interp, subFolderId(folder, dance)), "    " + label + "  (" + dance + ")"));
        } else {
            rows.push_back(rowOf(f, label));
        }
        competitions.push_back(std::move(rows));
    }
    // The rounds column widens (from the label column, which keeps at least a third of the width)
    // when a competition's rounds would otherwise be cut: "1/16, 1/8, 1/4, 1/2, F" must show its
    // final.
    for (const auto& rows : competitions)
        for (const Row& r : rows)
            widths[3] = std::max(widths[3], std::ceil(c.textWidth(r.rounds, "print:normal")) + 10);
    // With a content width of 540 and two columns of 60, the cap is 360 - 120 = 240: rounds
    // needing 300 get 240, and the label column keeps 540 - 120 - 240 = 180. The cap itself is
    // never below 130.
    widths[3] = std::min(widths[3], std::max(130.0, cw * 2 / 3 - widths[1] - widths[2]));
    // Has to come after the other three are final, so that the four columns add up to the content
    // width exactly.
    widths[0] = cw - widths[1] - widths[2] - widths[3];

    headerRow();
    for (const std::vector<Row>& rows : competitions) {
        // A competition's rows stay together.
        if (at.y + hBold * static_cast<double>(rows.size()) > c.layout().max) {
            // Follow-on pages are opened without the list's subtitle, and the column headings are
            // repeated on them.
            at = c.newPage({}, orient, HeaderMode::Header);
            headerRow();
        }
        for (const Row& r : rows) {
            Page& page = *at.page;
            double x = c.layout().l;
            const double ty = mid(at.y, hBold);
            c.cell(page, x, at.y, x + widths[0], at.y + hBold);
            c.textInBox(page, r.label, x, x + widths[0], ty, "print:normal", "left", false);
            x += widths[0];
            c.textCell(page, x, at.y, x + widths[1], at.y + hBold, r.couples, "print:normal");
            x += widths[1];
            c.textCell(page, x, at.y, x + widths[2], at.y + hBold, r.judges, "print:normal");
            x += widths[2];
            c.cell(page, x, at.y, x + widths[3], at.y + hBold);
            c.textInBox(page, r.rounds, x, x + widths[3], ty, "print:normal");
            at.y += hBold;
        }
    }
    // Leaves the position below the last row for a sheet that continues on the same page, as
    // printJudgesEnrollment can.
    c.lastSheetEnd = at;
}

// ---------------------------------------------------------------------------------------------
// Panels list.

void printPanelsList(Composer& c) {
    // Panels are laid out as small tables side by side, perRow of them in a row. A row is measured
    // by its tallest panel and moves to a new page as a whole.
    Tcl_Interp* interp = c.interp();
    Record event = eventRecord(interp);
    const Orientation orient = preferredOrientation(c);
    c.setFolder({});
    Cursor at = c.newPage({}, orient, HeaderMode::Header, c.text("prt:panels"));
    const int hNormal = c.rowHeight("print:normal", 1.1), hBold = c.rowHeight("print:bold", 1.25);
    // Values outside 2 to 6 go to the nearer end, so 0 becomes 2 and 9 becomes 6; this also keeps
    // the division below away from zero.
    const int perRow = std::clamp(c.prefInt("pref:print:panelsPerRow"), 2, 6);
    const double cw = c.layout().contentWidth();
    // Each panel has a 30 wide letter column, and 40 separates neighbours. For a width of 540 and
    // 3 per row: (540 - 80) / 3 - 30 = 123.3, so names get 123 and a panel 153; three panels and
    // two gaps take 539.
    const double nameW = std::floor((cw - (perRow - 1) * 40.0) / perRow - 30);
    const double panelW = 30 + nameW;

    const std::vector<std::string> panels = event.getList("panels");
    for (size_t first = 0; first < panels.size(); first += static_cast<size_t>(perRow)) {
        // The last row may hold fewer panels than perRow; they keep the normal width and start
        // from the left.
        const size_t last = std::min(panels.size(), first + static_cast<size_t>(perRow));
        size_t tallest = 0;
        for (size_t k = first; k < last; ++k)
            tallest = std::max(tallest, event.getList(id::panelJudgesKey(panels[k])).size());
        // The height of the heading plus the longest adjudicator list in this row; a row of empty
        // panels is just its headings.
        const double h = hBold + hNormal * static_cast<double>(tallest);
        if (at.y + h > c.layout().max) at = c.newPage({}, orient, HeaderMode::Header);
        for (size_t k = first; k < last; ++k) {
            const double x = c.layout().l + static_cast<double>(k - first) * (panelW + 40);
            Page& page = *at.page;
            // Each panel runs down with its own y, while at.y stays at the top of the row until
            // all its panels are drawn.
            double y = at.y;
            c.textCell(page, x, y, x + panelW, y + hBold, event.get(id::panelNameKey(panels[k])), "print:bold", c.dark());
            y += hBold;
            for (const std::string& judge : event.getList(id::panelJudgesKey(panels[k]))) {
                c.textCell(page, x, y, x + 30, y + hNormal, judge, "print:normal", c.light());
                c.cell(page, x + 30, y, x + panelW, y + hNormal);
                // The panel stores only the adjudicators' letters; the name is looked up in the
                // event record by letter.
                c.textInBox(page, event.get(id::nameKey(judge)), x + 30, x + panelW, mid(y, hNormal), "print:normal");
                y += hNormal;
            }
        }
        // Moves on by the tallest panel, not the last one drawn, plus the same gap of 40 as
        // between panels across.
        at.y += h + 40;
    }
    c.lastSheetEnd = at;
}

// ---------------------------------------------------------------------------------------------
// Couples against competitions.

std::map<std::string, EnrollmentPlaces> enrollmentPlaces(Tcl_Interp* interp) {
    // Computes the results of each competition once, so that the couples table can look places up
    // instead of recomputing them for every couple.
    std::map<std::string, EnrollmentPlaces> out;
    for (const std::string& folder : eventRecord(interp).getList("folders")) {
        const CompetitionResults r = competitionResults(interp, folder);
        // Creates the entry even when there are no results yet; such a competition stays in the
        // map with computed false, which prints as "?".
        EnrollmentPlaces& p = out[folder];
        // A ten-dance competition takes its places from the overall result over the dances, an
        // ordinary one from its ranking.
        if (r.mode == "ten") {
            p.computed = !r.overall.empty();
            for (const OverallRow& row : r.overall) p.places[row.couple] = placeText(row.place);
            continue;
        }
        p.computed = !r.ranking.empty();
        // A couple's best place, should the ranking hold it more than once.
        std::map<std::string, double> best;
        for (const scoring::RankingItem& item : r.ranking) {
            auto it = best.find(item.couple);
            // The lowest number wins: a couple held at 6 and at 4 is listed at 4, in whichever
            // order the items come.
            if (it == best.end() || item.first < it->second) best[item.couple] = item.first;
        }
        // Places are compared as numbers above and turned into text only here, since as text "10"
        // would sort before "9".
        for (const auto& [couple, place] : best) p.places[couple] = placeText(place);
    }
    return out;
}

// Tells two cases apart: "?" when the competition has no result yet, and an empty text when it has
// one but this couple has no place in it. The lookup uses the start number, so the keys of places
// have to be start numbers too.
std::string EnrollmentPlaces::of(const std::string& couple) const {
    if (!computed) return "?";
    auto it = places.find(id::startNumber(couple));
    return it == places.end() ? std::string() : it->second;
}

namespace {

// One line of a couple's competitions column; place stays empty when results are not printed.
struct CoupleEntry {
    std::string text, place;
};

// The competitions a couple is entered in, in event order: an ordinary competition when the
// couple is among its couples:names; a ten-dance competition when it dances at least one of
// its dances, followed by the dances it misses: "Adults (except SA, JV)".
std::vector<CoupleEntry> coupleEntries(Composer& c, const std::string& couple,
                                       const std::map<std::string, EnrollmentPlaces>* places) {
    // A null places pointer means that the places were not asked for; the entries are then built
    // without them.
    Tcl_Interp* interp = c.interp();
    std::vector<CoupleEntry> out;
    for (const std::string& folder : eventRecord(interp).getList("folders")) {
        Record f = folderRecord(interp, folder);
        std::string text;
        if (f.get("mode") == "ten") {
            std::vector<std::string> missing;
            bool any = false;
            for (const std::string& dance : f.getList("dances")) {
                // Each dance keeps its own couples list in its sub-competition, so membership is
                // tested dance by dance and the dances not danced are gathered for the "except"
                // note.
                if (contains(folderRecord(interp, subFolderId(folder, dance)).getList("couples:names"), couple)) any = true;
                else missing.push_back(model::firstLetters(interp, dance));
            }
            // Missing every dance means not being entered at all, so the competition is left out
            // rather than listed with all its dances excepted.
            if (!any) continue;
            text = f.get("label");
            if (!missing.empty()) {
                text += " (" + c.text("except") + " ";
                for (size_t k = 0; k < missing.size(); ++k) text += (k ? ", " : "") + missing[k];
                text += ")";
            }
        } else {
            if (!contains(f.getList("couples:names"), couple)) continue;
            text = f.get("label");
        }
        CoupleEntry e{text, {}};
        // A competition absent from the map leaves the place empty, unlike one present without
        // results, which shows "?".
        if (places) {
            auto it = places->find(folder);
            if (it != places->end()) e.place = it->second.of(couple);
        }
        out.push_back(e);
    }
    return out;
}

}  // namespace

void printCouplesEnrollment(Composer& c, const std::string& order) {
    // Each couple is one block that is never split over pages. The couples are sorted first, then
    // drawn in order, with a band and a header row wherever the school changes when grouping is
    // on.
    Tcl_Interp* interp = c.interp();
    Record event = eventRecord(interp);
    const Orientation orient = preferredOrientation(c);
    c.setFolder({});
    Cursor at = c.newPage({}, orient, HeaderMode::Header, c.text("prt:enrollment:couples"));
    const int hSmall = c.lineSpacing("print:normal");
    const int hNormal = c.rowHeight("print:normal", 1.1), hBold = c.rowHeight("print:bold", 1.25);
    const int hBig = c.rowHeight("print:big", 1.25);
    const bool withResults = c.prefInt("pref:print:enrollment:results") == 1;
    const bool grouping = c.prefInt("pref:print:enrollment:bySchool") == 1;
    const bool pageBreak = c.prefInt("pref:print:enrollment:pageBreak") == 1;
    // Affects the column heading only; the text below it comes from coupleSchool either way.
    const bool country = event.getInt("useCountry", 0) == 1;

    struct Couple {
        std::string number, name, school;
    };
    // Couples are collected in numeric order, and the sorts that follow are stable, so couples
    // with equal names or schools stay in order of number.
    std::vector<Couple> couples;
    size_t longest = 0;
    for (const std::string& number : numericOrder(event.getList("couples"))) {
        couples.push_back({number, model::coupleName(interp, {}, number), model::coupleSchool(interp, {}, number)});
        longest = std::max(longest, utf8Length(number));
    }
    // Any order other than "alphabetic" keeps the numeric order.
    if (order == "alphabetic")
        std::stable_sort(couples.begin(), couples.end(),
                         [](const Couple& a, const Couple& b) { return lower(a.name) < lower(b.name); });
    // Must run after the sort by name: being stable, it brings each school together and keeps the
    // chosen order inside it. It also guarantees that a school forms one run, which the band logic
    // below relies on.
    if (grouping)
        std::stable_sort(couples.begin(), couples.end(),
                         [](const Couple& a, const Couple& b) { return lower(a.school) < lower(b.school); });

    const double L = static_cast<double>(longest);
    const double cw = c.layout().contentWidth();
    // The column grows with the longest start number: 3 characters and a row height of 20 give (1
    // + 0.75) * 20 = 35.
    const double numW = std::floor((1 + 0.25 * L) * hBig);
    const double nameW = std::floor((cw - numW) / 2);
    // Leaves room for two characters more than the longest number: with 3 characters and a height
    // of 12, (1 + 0.35 * 5) * 12 = 33. It is 0 without results, and the competitions column then
    // takes the space.
    const double placeW = withResults ? std::floor((1 + 0.35 * (L + 2)) * hNormal) : 0;
    const double compW = cw - numW - nameW - placeW;
    std::map<std::string, EnrollmentPlaces> places;
    // Results are computed only when they are to be printed.
    if (withResults) places = enrollmentPlaces(interp);

    auto headerRow = [&] {
        Page& page = *at.page;
        double x = c.layout().l;
        c.cell(page, x, at.y, x + numW, at.y + hBold, c.dark());
        x += numW;
        c.textCell(page, x, at.y, x + nameW, at.y + hBold,
                   c.text("prt:name") + " & " + c.text(country ? "prt:country" : "prt:school"), "print:bold", c.dark());
        x += nameW;
        c.textCell(page, x, at.y, x + compW, at.y + hBold, c.text("prt:competitions"), "print:bold", c.dark());
        x += compW;
        if (withResults) c.textCell(page, x, at.y, x + placeW, at.y + hBold, c.text("prt:place:short"), "print:bold", c.dark());
        at.y += hBold;
    };

    // With grouping, the header row is drawn under each band instead.
    if (!grouping) headerRow();
    bool first = true;
    // The lowercased school of the current band, so "Dance Club" and "dance club" share one band.
    // It starts empty, which is why first is tested as well: a first group without a school would
    // otherwise get no band.
    std::string group;
    for (const Couple& couple : couples) {
        const std::vector<CoupleEntry> entries = coupleEntries(c, couple.number, withResults ? &places : nullptr);
        // At least two lines, because the left cell always holds the name and the school; a couple
        // with 5 competitions takes 5 lines.
        const double blockH = hSmall * static_cast<double>(std::max<size_t>(2, entries.size()));
        if (grouping && (first || lower(couple.school) != group)) {
            // A new school/club: its band over the whole width and the header row, at the top
            // of a new page when asked (never before the first group) or when the band, the
            // header and two lines do not fit.
            group = lower(couple.school);
            // The two hBig are the gap and the band, and the three hBold are the header row and
            // room for two lines, so a band is not left alone at the foot of a page.
            if ((pageBreak && !first) || at.y + 2 * hBig + 3 * hBold > c.layout().max) {
                at = c.newPage({}, orient, HeaderMode::Header);
            } else if (!first) {
                // The gap separates the band from the group above it; on a new page or before the
                // first group there is nothing to separate.
                at.y += hBig;
            }
            c.textCell(*at.page, c.layout().l, at.y, c.layout().r, at.y + hBig, couple.school, "print:big", c.light());
            at.y += hBig;
            headerRow();
        }
        first = false;
        // Tested after the band is placed, as a tall block may need more than the room reserved
        // there. The new page repeats the header row but not the band.
        if (at.y + blockH > c.layout().max) {
            at = c.newPage({}, orient, HeaderMode::Header);
            headerRow();
        }
        Page& page = *at.page;
        double x = c.layout().l;
        c.textCell(page, x, at.y, x + numW, at.y + blockH, couple.number, "print:big", c.light());
        x += numW;
        c.cell(page, x, at.y, x + nameW, at.y + blockH);
        c.textInBox(page, couple.name, x, x + nameW, mid(at.y, hSmall), "print:bold");
        c.textInBox(page, couple.school, x, x + nameW, mid(at.y + hSmall, hSmall), "print:normal");
        x += nameW;
        c.cell(page, x, at.y, x + compW, at.y + blockH);
        if (withResults) c.cell(page, x + compW, at.y, x + compW + placeW, at.y + blockH);
        // Text and place share the same y, so each place stands beside its competition; at.y is
        // kept until the block is finished.
        double y = at.y;
        for (const CoupleEntry& e : entries) {
            c.textInBox(page, e.text, x, x + compW, mid(y, hSmall), "print:normal");
            if (withResults) c.textInBox(page, e.place, x + compW, x + compW + placeW, mid(y, hSmall), "print:normal", "center");
            y += hSmall;
        }
        at.y += blockH;
    }
    c.lastSheetEnd = at;
}

// ---------------------------------------------------------------------------------------------
// Adjudicators against competitions.

JudgeEnrollment judgeEnrollment(Tcl_Interp* interp, const std::string& folder, const std::string& judge) {
    // For an ordinary competition the selection state maps directly: "ON" is Full, "OFF" is None,
    // and any other state counts as Partial.
    Record f = folderRecord(interp, folder);
    if (f.get("mode") != "ten") {
        const std::string state = engine::manageJudgesIsSelected(interp, folder, judge);
        return state == "ON" ? JudgeEnrollment::Full : state == "OFF" ? JudgeEnrollment::None : JudgeEnrollment::Partial;
    }
    // Over the dances: every dance ON is enrolled, ON (or partly on) in some but not all is
    // partial, ON in none is not enrolled — one dance is enough to show the letter in italics.
    const std::vector<std::string> dances = f.getList("dances");
    // Counts the dances fully on; a dance partly on is noted separately, so it can prevent None
    // but never adds up to Full.
    size_t on = 0;
    bool partial = false;
    for (const std::string& dance : dances) {
        const std::string state = engine::manageJudgesIsSelected(interp, subFolderId(folder, dance), judge);
        if (state == "ON") ++on;
        else if (state == "PARTIAL") partial = true;
    }
    // Without the test for an empty list, a competition with no dances would compare 0 with 0 and
    // count as Full.
    if (!dances.empty() && on == dances.size()) return JudgeEnrollment::Full;
    // Of five dances, two "ON" give Partial, and so does a single "PARTIAL" with the rest off; all
    // five off give None.
    return on > 0 || partial ? JudgeEnrollment::Partial : JudgeEnrollment::None;
}

void printJudgesEnrollment(Composer& c) {
    // The table has one row per competition and one 20 wide column per adjudicator. When the
    // columns do not all fit across, it is cut into slices of perPage adjudicators, each with all
    // the competitions.
    Tcl_Interp* interp = c.interp();
    Record event = eventRecord(interp);
    const Orientation orient = preferredOrientation(c);
    c.setFolder({});
    const std::string subtitle = c.text("prt:enrollment:judges");
    const int hBold = c.rowHeight("print:bold", 1.25);
    const std::vector<std::string> judges = event.getList("judges");
    const std::vector<std::string> folders = event.getList("folders");

    // The layout of a page decides how many adjudicators go across; a page of the table's
    // orientation is measured before any is drawn.
    // The sheet printed just before, when it is a page of this job.
    Cursor at = c.lastSheetEnd;
    // Looks for the cursor's page among the pages of the job by address. If it is there, the table
    // can go on below that sheet; otherwise the cursor is replaced by a new page before it is used
    // for drawing.
    const bool continuing = std::any_of(c.job().pages.begin(), c.job().pages.end(),
                                        [&](const std::unique_ptr<Page>& page) { return page.get() == at.page; });
    if (!continuing) at = c.newPage({}, orient, HeaderMode::Header, subtitle);
    const double cw = c.layout().contentWidth();
    double widest = 0;
    for (const std::string& folder : folders)
        widest = std::max(widest, c.textWidth(folderRecord(interp, folder).get("label"), "print:normal"));
    // A tenth more than the widest label, but at most a third of the page, so long labels cannot
    // crowd out the adjudicators.
    double labelW = std::min(std::floor(1.1 * widest), std::floor(cw / 3));
    // A width of 550 with long labels gives a label column of 183 and (550 - 183) / 20 = 18
    // adjudicators. The minimum of 1 keeps the slice loop moving forward.
    const size_t perPage = std::max<size_t>(1, static_cast<size_t>((cw - labelW) / 20));
    const bool allFit = judges.size() <= perPage;
    // When the table is cut, the labels take what whole columns leave over: 550 - 18 * 20 = 190.
    // Each slice uses this width, so a shorter last slice is simply narrower.
    if (!allFit) labelW = cw - 20.0 * static_cast<double>(perPage);

    std::vector<JudgeEnrollment> states;  // per competition, per adjudicator
    // Filled competition by competition, so the state of adjudicator k in a row is at row *
    // judges.size() + k; the lookup below depends on this order.
    for (const std::string& folder : folders)
        for (const std::string& judge : judges) states.push_back(judgeEnrollment(interp, folder, judge));

    // The test for first == 0 lets the body run once without adjudicators, which still prints the
    // header and the competition labels.
    for (size_t first = 0; first < judges.size() || first == 0; first += perPage) {
        const size_t last = std::min(judges.size(), first + perPage);
        // Defined inside the loop because it draws the letters of the current slice, and called
        // again after each page break.
        auto headerRow = [&] {
            Page& page = *at.page;
            double x = c.layout().l;
            c.cell(page, x, at.y, x + labelW, at.y + hBold, c.dark());
            x += labelW;
            for (size_t k = first; k < last; ++k, x += 20)
                c.textCell(page, x, at.y, x + 20, at.y + hBold, judges[k], "print:bold", c.dark());
            at.y += hBold;
        };
        if (allFit) {
            // Sets the table apart from the sheet above it on the same page; the next test moves
            // it to a new page unless the header and at least one row fit.
            if (continuing) at.y += 50;
            if (at.y + 2 * hBold > c.layout().max) at = c.newPage({}, orient, HeaderMode::Header);
        } else if (first > 0 || continuing) {
            // Each slice starts its own page. The first one skips this when a fresh page was
            // already opened above.
            at = c.newPage({}, orient, HeaderMode::Header, subtitle);
        }
        headerRow();
        for (size_t row = 0; row < folders.size(); ++row) {
            if (at.y + hBold > c.layout().max) {
                at = c.newPage({}, orient, HeaderMode::Header);
                headerRow();
            }
            // Taken after the page break test, as a break makes the cursor point to another page.
            Page& page = *at.page;
            double x = c.layout().l;
            c.cell(page, x, at.y, x + labelW, at.y + hBold, c.light());
            c.textInBox(page, folderRecord(interp, folders[row]).get("label"), x, x + labelW, mid(at.y, hBold),
                        "print:normal");
            x += labelW;
            for (size_t k = first; k < last; ++k, x += 20) {
                const JudgeEnrollment state = states[row * judges.size() + k];
                c.cell(page, x, at.y, x + 20, at.y + hBold);
                // An adjudicator not enrolled leaves an empty cell; otherwise the letter is
                // repeated in the cell, upright for Full and in italics for Partial.
                if (state != JudgeEnrollment::None)
                    c.textInBox(page, judges[k], x, x + 20, mid(at.y, hBold),
                                state == JudgeEnrollment::Full ? "print:normal" : "print:normal:italic", "center");
            }
            at.y += hBold;
        }
        if (judges.empty()) break;
    }
    c.lastSheetEnd = at;
}

// ---------------------------------------------------------------------------------------------
// The job kinds of these sheets.

bool isListJob(const std::string& kind) {
    // These are the same kinds that composeListJob handles; a new kind has to be added in both
    // places.
    static const char* const kinds[] = {"event:competitions", "event:panels", "event:enrollment:couples",
                                        "event:enrollment:judges", "event:enrollment:competitions",
                                        "enrollment:round"};
    return std::any_of(std::begin(kinds), std::end(kinds), [&](const char* k) { return kind == k; });
}

bool composeListJob(Composer& c, const std::string& kind, const std::string& folder, const std::string& round) {
    // Chooses the sheet for the kind and fills in the options it needs. It returns false, with
    // nothing drawn, for a kind not listed here or for the single-round print without a
    // competition or a round.
    Tcl_Interp* interp = c.interp();
    Record gui = guiRecord(interp);
    if (kind == "event:competitions") {
        printCompetitionsList(c);
    } else if (kind == "event:panels") {
        printPanelsList(c);
    } else if (kind == "event:enrollment:couples") {
        printCouplesEnrollment(c, preference(interp, "pref:print:enrollment"));
    } else if (kind == "event:enrollment:judges") {
        // The adjudicators list of the event, then the table below it.
        gui.set("pref:print:names:judges", 1);
        // With the line above, limits the event sheet to the adjudicators. Both are written to the
        // stored preferences and are not put back in this function.
        gui.set("pref:print:names:couples", 0);
        c.setFolder({});
        printEventSheet(c, SheetContext{}, false, c.text("prt:enrollment:judges"));
        printJudgesEnrollment(c);
    } else if (kind == "event:enrollment:competitions") {
        // The round may be given by its key or by its displayed name; a line that offers neither
        // keeps the choice it came with.
        std::vector<EnrollmentLine> lines = enrollmentLines(interp, folder);
        // A round asked for (qzcli --round) is chosen wherever a line offers it.
        if (!round.empty())
            for (EnrollmentLine& line : lines)
                for (size_t k = 0; k < line.choices.size(); ++k)
                    if (line.choices[k] == round || line.choiceNames[k] == round) line.choice = static_cast<int>(k);
        printCompetitionsEnrollment(c, lines);
    } else if (kind == "enrollment:round") {
        // The quick print of the next round: one competition with its adjudicators, dances and
        // the number of couples to select.
        if (folder.empty() || round.empty()) return false;
        // The line is built by hand with the requested round as its only choice, instead of being
        // picked from the enrollment table.
        EnrollmentLine line;
        line.folder = folder;
        line.use = true;
        line.choices = {round};
        // "result" is not one of the rounds, so its name comes from the text catalogue rather than
        // from roundName.
        line.choiceNames = {round == "result" ? c.text("result") : roundName(interp, folder, round)};
        // Switches the three parts on whatever the stored preferences say; this has to precede the
        // drawing call.
        for (const char* key : {"judges", "dances", "select"}) gui.set(id::printPrefKey(std::string("enrollment:") + key), 1);
        printCompetitionsEnrollment(c, {line});
    } else {
        return false;
    }
    return true;
}

void registerListCommands(Tcl_Interp* interp) {
    // Each draws into the job being composed (or the one print:ps:setup began).
    tcl::defineSkating(interp, "print:ps:competitions", [interp](const tcl::Args& a) {
        a.expect(0, 1, "?competition?");
        printCompetitionsList(currentComposer(interp));
        return tcl::Obj();
    });
    tcl::defineSkating(interp, "print:ps:panels", [interp](const tcl::Args& a) {
        a.expect(0, 1, "?competition?");
        printPanelsList(currentComposer(interp));
        return tcl::Obj();
    });
    tcl::defineSkating(interp, "print:ps:enrollment:couples", [interp](const tcl::Args& a) {
        a.expect(0, 2, "?competition? ?order?");
        // The order is the second argument; when it is left out, the print preference decides.
        const std::string order = a.strOr(1, preference(interp, "pref:print:enrollment"));
        // printCouplesEnrollment treats an unknown order as numeric, so a misspelt one is rejected
        // here before anything is drawn.
        if (order != "number" && order != "alphabetic")
            throw tcl::Error("print:ps:enrollment:couples: expected number or alphabetic but got \"" + order + "\"");
        printCouplesEnrollment(currentComposer(interp), order);
        return tcl::Obj();
    });
    tcl::defineSkating(interp, "print:ps:enrollment:judges", [interp](const tcl::Args& a) {
        a.expect(0, 0, "");
        printJudgesEnrollment(currentComposer(interp));
        return tcl::Obj();
    });
    // The lines named (competitions, or dances of a ten-dance competition "folder3.Samba"; a
    // ten-dance competition names all its dances), with the rounds of the table
    // skating::enrollment; without names, the lines the table has in use.
    tcl::defineSkating(interp, "print:ps:enrollment:competitions", [interp](const tcl::Args& a) {
        a.expect(0, 1, "?competitions?");
        // The empty folder asks for the lines without naming a competition; the arguments then
        // narrow them down.
        std::vector<EnrollmentLine> lines = enrollmentLines(interp, {});
        if (a.has(0)) {
            const std::vector<std::string> names = a.list(0);
            // The part before the dot is compared too, so the name "folder3" selects
            // "folder3.Samba"; a folder without a dot is compared whole. A line with no round to
            // choose stays out even when named, and lines not named are switched off.
            for (EnrollmentLine& line : lines)
                line.use = !line.choices.empty() && (contains(names, line.folder) ||
                                                     contains(names, line.folder.substr(0, line.folder.find('.'))));
        }
        printCompetitionsEnrollment(currentComposer(interp), lines);
        return tcl::Obj();
    });
    // One competition (or dance) at a round, "result" for its final result.
    tcl::defineSkating(interp, "print:ps:enrollment:competition", [interp](const tcl::Args& a) {
        a.expect(2, 2, "competition round");
        const Record f = folderRecord(interp, a[0]);
        // The competition and the round are checked before the job is touched; "result" is let
        // through separately because it is not among the levels.
        if (!f.exists() || (a[1] != "result" && !contains(f.getList("levels"), a[1])))
            throw tcl::Error("print:ps:enrollment:competition: no round \"" + a[1] + "\" in \"" + a[0] + "\"");
        composeListJob(currentComposer(interp), "enrollment:round", a[0], a[1]);
        return tcl::Obj();
    });
}

}  // namespace qz::print

