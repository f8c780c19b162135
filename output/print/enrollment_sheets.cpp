// The per-competition enrollment: for each chosen competition (or dance of a ten-dance
// competition) the couples of a round or the finalists by place, the number of couples to
// select, and the adjudicators and dances of that round. Also the choices of its selection
// dialog, kept in the table skating::enrollment.
#include "output/print/lists.hpp"

#include "output/print/sheet_data.hpp"
#include "output/print/sheets.hpp"

#include "model/couples.hpp"
#include "model/identifiers.hpp"
#include "model/record.hpp"
#include "engine/results_model.hpp"

#include <algorithm>
#include <cmath>

namespace qz::print {

namespace {

const char* const kTable = "enrollment";

std::string parentOf(const std::string& folder) { return folder.substr(0, folder.find('.')); }

// The couples of a round split into those judged (number order) and the prequalified ones.
void roundCouples(Tcl_Interp* interp, const std::string& folder, const std::string& round,
                  std::vector<std::string>& judged, std::vector<std::string>& prequalified) {
    for (const std::string& couple : folderRecord(interp, folder).getList(id::couplesKey(round)))
        (model::isPrequalified(interp, folder, couple, round) ? prequalified : judged).push_back(couple);
    judged = numericOrder(judged);
    prequalified = numericOrder(prequalified);
}

// Of two cursors of the same job, the one further on (a later page, or lower on the same page).
Cursor further(const Job& job, const Cursor& a, const Cursor& b) {
    if (a.page == b.page) return a.y >= b.y ? a : b;
    for (const auto& page : job.pages) {
        if (page.get() == a.page) return b;
        if (page.get() == b.page) return a;
    }
    return b;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The choices of the selection dialog.

std::vector<EnrollmentLine> enrollmentLines(Tcl_Interp* interp, const std::string& selectedFolder, bool fromTable) {
    std::vector<EnrollmentLine> lines;
    auto add = [&](const std::string& folder, const std::string& label) {
        EnrollmentLine line;
        line.folder = folder;
        line.label = label;
        Record f = folderRecord(interp, folder);
        // "Result" when the final can be placed; then the rounds that have couples, from the
        // last back to the first.
        if (competitionResults(interp, folder).final) {
            line.choices.push_back("result");
            line.choiceNames.push_back(msg(interp, "result"));
        }
        std::vector<std::string> levels = f.getList("levels");
        for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
            if (f.getList(id::couplesKey(*it)).empty()) continue;
            line.choices.push_back(*it);
            line.choiceNames.push_back(roundName(interp, folder, *it));
        }
        line.use = !line.choices.empty() &&
                   (selectedFolder.empty() || selectedFolder == folder || selectedFolder == parentOf(folder));
        lines.push_back(std::move(line));
    };
    for (const std::string& folder : eventRecord(interp).getList("folders")) {
        Record f = folderRecord(interp, folder);
        if (f.get("mode") == "ten") {
            for (const std::string& dance : f.getList("dances"))
                add(subFolderId(folder, dance), f.get("label") + " / " + dance);
        } else {
            add(folder, f.get("label"));
        }
    }
    Record table(interp, kTable);
    if (!fromTable || !table.exists()) return lines;
    for (EnrollmentLine& line : lines) {
        if (auto use = table.find(id::enrollmentUseKey(line.folder))) line.use = *use == "1" && !line.choices.empty();
        if (auto round = table.find(id::enrollmentRoundKey(line.folder))) {
            auto it = std::find(line.choiceNames.begin(), line.choiceNames.end(), *round);
            if (it != line.choiceNames.end()) line.choice = static_cast<int>(it - line.choiceNames.begin());
        }
    }
    return lines;
}

void storeEnrollmentLines(Tcl_Interp* interp, const std::vector<EnrollmentLine>& lines) {
    Record table(interp, kTable);
    table.clear();
    for (const EnrollmentLine& line : lines) {
        table.set(id::enrollmentUseKey(line.folder), line.use ? 1 : 0);
        table.set(id::enrollmentRoundKey(line.folder), line.choiceNames.empty() ? std::string() : line.choiceNames[line.choice]);
    }
}

void chooseRoundFromEnd(std::vector<EnrollmentLine>& lines, int k) {
    for (EnrollmentLine& line : lines) {
        const int n = static_cast<int>(line.choices.size());
        line.choice = k >= 1 && k <= n ? n - k : 0;
    }
}

// ---------------------------------------------------------------------------------------------
// The sheets.

namespace {

// One competition's part of the enrollment sheet.
void printOneEnrollment(Composer& c, Cursor& at, const EnrollmentLine& line, bool first) {
    Tcl_Interp* interp = c.interp();
    const Orientation orient = preferredOrientation(c);
    const std::string& folder = line.folder;
    const std::string& choice = line.choices[line.choice];
    const bool result = choice == "result";
    const bool subten = folder.find('.') != std::string::npos;
    const int hNormal = c.rowHeight("print:normal", 1.1), hBold = c.rowHeight("print:bold", 1.25);
    const int subtitleH = c.rowHeight("print:subtitle", 1.25);
    const bool withJudges = c.prefInt("pref:print:enrollment:judges") == 1;
    const bool withDances = c.prefInt("pref:print:enrollment:dances") == 1 && !subten;
    const bool withSelect = c.prefInt("pref:print:enrollment:select") == 1 && !result;
    const bool pageBreak = c.prefInt("pref:print:enrollment:pageBreak2") == 1;
    Record f = folderRecord(interp, folder);
    Record top = folderRecord(interp, parentOf(folder));

    if ((pageBreak && !first) || at.y + 5 + subtitleH + hBold + 10 + hBold + 3 * hNormal > c.layout().max)
        at = c.newPage({}, orient, HeaderMode::Header);
    const Layout& L = c.layout();
    const double cw = L.contentWidth();

    // The competition's label, then the round (and the dance of a ten-dance competition).
    at.y += 5;
    c.drawText(*at.page, L.l, at.y + std::floor(subtitleH / 2.0), top.get("label"), "print:subtitle", Anchor::W);
    at.y += subtitleH;
    c.drawText(*at.page, L.l, at.y + std::floor(hBold / 2.0) + 1, line.choiceNames[line.choice], "print:bold", Anchor::W);
    if (subten)
        c.drawText(*at.page, L.r, at.y + std::floor(hBold / 2.0) + 1, folder.substr(folder.find('.') + 1), "print:bold",
                   Anchor::E);
    at.y += hBold + 10;

    // Couples: the finalists by place, or the round's couples by number with the prequalified
    // couples set apart.
    std::vector<std::string> couples, prequalified;
    std::string round = choice;
    if (result) {
        round = "finale";
        if (auto d = finaleData(interp, competitionResults(interp, folder))) couples = d->byPlace;
    } else {
        roundCouples(interp, folder, round, couples, prequalified);
    }
    Composer::ListPlacement full;
    full.width = cw;
    full.justify = Justify::Left;
    full.hNormal = hNormal;
    full.hBold = hBold;
    c.couplesBlock(folder, couples, at, full, result ? 9 : -1);
    at.y += 10;
    if (withSelect) {
        const int h = c.lineSpacing("print:normal");
        if (at.y + 5 + h > c.layout().max) at = c.newPage({}, orient, HeaderMode::Header);
        at.y += 5;
        c.drawText(*at.page, c.layout().l, at.y, textNbToSelect(c, folder, round) + ".", "print:normal", Anchor::NW);
        at.y += h + 15;
    } else {
        at.y += 15;
    }
    if (!prequalified.empty()) {
        if (at.y + hNormal + hBold + hNormal > c.layout().max) at = c.newPage({}, orient, HeaderMode::Header);
        c.drawText(*at.page, c.layout().l, at.y + std::floor(hNormal / 2.0) + 1, c.text("prt:prequalified"),
                   "print:normal", Anchor::W);
        at.y += hNormal;
        c.couplesBlock(folder, prequalified, at, full);
        at.y += 10;
    }

    // Adjudicators and dances: side by side, or one list in two halves when it is long and
    // stands alone.
    const std::vector<std::string> judges = f.getList(id::judgesKey(round));
    const size_t dances = f.getList("dances").size();
    const double half = std::floor(cw / 2);
    c.setFolder(folder);
    auto placement = [&](double offset, Justify justify, double scale, int split) {
        Composer::ListPlacement p;
        p.offset = offset;
        p.width = half;
        p.justify = justify;
        p.scale = scale;
        p.split = split;
        p.hNormal = hNormal;
        p.hBold = hBold;
        return p;
    };
    // Two halves of a list; the right half continues on the page the left half overflowed to.
    auto halves = [&](auto draw) {
        Cursor left = at, right = at;
        draw(left, placement(0, Justify::Left, 0.95, 1));
        Composer::ListPlacement p = placement(half, Justify::Right, 0.95, 2);
        if (left.page != at.page) p.continuation = left.page;
        draw(right, p);
        return further(c.job(), left, right);
    };
    auto judgesList = [&](Cursor& cur, const Composer::ListPlacement& p) {
        if (!judges.empty()) c.judgesBlock(orient, judges, cur, p);
    };
    auto dancesList = [&](Cursor& cur, const Composer::ListPlacement& p) { c.dancesBlock(folder, round, cur, p); };
    const Cursor start = at;
    Cursor end = at;
    if (withJudges && !judges.empty()) {
        if (judges.size() > 5 && !withDances) {
            end = halves(judgesList);
        } else {
            Cursor cur = start;
            judgesList(cur, placement(0, Justify::Left, 1.0, 0));
            end = cur;
        }
        end.y += 10;
    }
    if (withDances) {
        const bool beside = withJudges && !judges.empty();
        Cursor cur = start;
        if (beside) {
            dancesList(cur, placement(half, Justify::Right, 0.95, 0));
        } else if (dances > 5) {
            cur = halves(dancesList);
        } else {
            dancesList(cur, placement(0, Justify::Left, 1.0, 0));
        }
        cur.y += 10;
        end = beside ? further(c.job(), end, cur) : cur;
    }
    c.setFolder({});
    at = end;
    at.y += 20;
}

}  // namespace

void printCompetitionsEnrollment(Composer& c, const std::vector<EnrollmentLine>& lines) {
    // Nothing chosen, nothing printed (not even an empty page).
    if (std::none_of(lines.begin(), lines.end(),
                     [](const EnrollmentLine& line) { return line.use && !line.choices.empty(); }))
        return;
    const Orientation orient = preferredOrientation(c);
    c.setFolder({});
    Cursor at = c.newPage({}, orient, HeaderMode::Header);
    bool first = true;
    for (const EnrollmentLine& line : lines) {
        if (!line.use || line.choices.empty()) continue;
        printOneEnrollment(c, at, line, first);
        first = false;
    }
    c.lastSheetEnd = at;
}

}  // namespace qz::print
