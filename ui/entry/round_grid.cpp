// The crosses grid of a preliminary round: couples by adjudicators for one dance, crosses set
// and cleared with the mouse, the grid's own keyboard cursor or fast entry; each adjudicator's
// count against the required number painted at once; heats and prequalified couples shown.
#include "ui/canvas.hpp"
#include "model/preference.hpp"
#include "ui/entry/entry.hpp"
#include "ui/entry/grid_layout.hpp"
#include "ui/shell/window.hpp"

#include "model/identifiers.hpp"
#include "model/couples.hpp"
#include "scoring/heats.hpp"
#include "engine/marks_entry.hpp"
#include "engine/round_heats.hpp"
#include "engine/round_result.hpp"

#include <algorithm>
#include <map>
#include <memory>

namespace qz::ui {

using tcl::Obj;

namespace {

// Holds what one canvas shows of one dance of a round, found again by interpreter and canvas path.
// draw() rebuilds it from the folder record: settings first, then the layout, the canvas items and
// the marks. Clicks and keys are turned into a couple and an adjudicator position, the engine
// changes the record, and afterChange() reads the marks back and repaints. The vectors are indexed
// by display position, so a position holds only until the next draw. The keyboard cursor and the
// fast entry mode live in the gui record, which all grids of an interpreter share.
struct RoundGrid {
    Tcl_Interp* interp = nullptr;
    std::string canvas, folder, round, dance;
    std::vector<std::string> couples;  // display order
    std::vector<std::string> judges;   // judges:<round> (adjudicator order)
    std::vector<char> prequalified;
    std::vector<std::string> headFill;
    // Entries are summed as numbers to get an adjudicator's total, so a cross counts as 1 and an
    // empty cell as 0.
    std::vector<std::vector<int>> marks;   // [couple][judge]
    // Item ids here and in the vectors below belong to the last draw; clearing the canvas makes
    // them stale.
    std::vector<std::vector<int>> square;  // item ids
    std::vector<std::vector<int>> frame;   // keyboard frames
    std::vector<int> coupleHead;
    // The adjudicator rows repeat in every block, so one adjudicator has a cell per block and
    // lighting him means a loop over the blocks.
    std::vector<std::vector<int>> judgeCell;  // [block][judge]
    // Totals as last painted. paintCross() takes its colour from them, so they must be current
    // before a cross is painted.
    std::vector<int> counts;
    int required = 0;
    PrelimLayout layout;
    // Position lit by highlight(), -1 for none. Either may be set alone: a couple's heading or an
    // adjudicator's row.
    int hlCouple = -1, hlJudge = -1;
    // Empty when no highlight is waiting to expire; draw() relies on this to know whether there is
    // one to carry over.
    std::string hlTimer;
    int fastJudge = -1;  // the adjudicator fast entry shows
    // Starts at -1 so that the first <Configure> differs from it and draws the grid.
    int drawnWidth = -1;
    // True only after a complete draw. It stays false for a dance left out of the round or a
    // canvas too narrow, and the mouse handlers then ignore clicks even though an old layout may
    // remain.
    bool drawn = false;
};

// The map owns the grids. The interpreter is part of the key because two interpreters may use the
// same canvas path.
std::map<std::pair<Tcl_Interp*, std::string>, std::unique_ptr<RoundGrid>>& grids() {
    static std::map<std::pair<Tcl_Interp*, std::string>, std::unique_ptr<RoundGrid>> g;
    return g;
}

// Bindings and timers keep the canvas path and come here each time instead of holding a pointer,
// so a grid erased in the meantime is found as null.
RoundGrid* gridAt(Tcl_Interp* interp, const std::string& canvas) {
    auto it = grids().find({interp, canvas});
    return it == grids().end() ? nullptr : it->second.get();
}

// The order is folder, round, dance, while the Tcl commands gui:round and round:draw take the
// dance before the round; their arguments are swapped on the way here.
std::string gridKey(const std::string& folder, const std::string& round, const std::string& dance) {
    return "w:canvas:" + folder + ":" + round + ":" + dance;
}


bool heatsShown(const Record& folder, const std::string& round, const std::string& dance) {
    return folder.getInt(id::useHeatsKey(round, dance)) == 1;
}

// Keeps judges:<round> in adjudicator order; the marks lists follow their adjudicators.
// Reads and writes: judges:<round>, notes:<round>:*
void sortRoundJudges(Record& folder, const std::string& round) {
    std::vector<std::string> judges = folder.getList(id::judgesKey(round));
    std::vector<std::string> sorted = judges;
    id::sortJudges(sorted);
    // Already in order: nothing is written, so a redraw does not touch the record.
    if (sorted == judges) return;
    std::vector<std::size_t> from;
    // from[i] is the old position of the adjudicator who now stands at i. If B A C becomes A B C,
    // from is 1 0 2 and the marks 1 0 0 become 0 1 0.
    for (const auto& j : sorted) from.push_back(static_cast<std::size_t>(std::find(judges.begin(), judges.end(), j) - judges.begin()));
    for (const std::string& key : folder.keys(id::notesPattern(round))) {
        auto marks = folder.getList(key);
        // The old positions only make sense for a list with one mark per adjudicator; a list of
        // another length is left as it is, since indexing it could run past its end.
        if (marks.size() != judges.size()) continue;
        std::vector<std::string> moved;
        for (std::size_t i : from) moved.push_back(marks[i]);
        folder.setList(key, moved);
    }
    folder.setList(id::judgesKey(round), sorted);
}

// A prequalified couple's colour wins over any mark. An empty cell gets the background grey, which
// is how a cleared cross disappears.
void paintCross(RoundGrid& g, int c, int j) {
    Canvas cv(g.interp, g.canvas);
    std::string fill = "gray95";
    if (g.prequalified[c]) fill = guiColor(g.interp, "choosenprequalif");
    else if (g.marks[c][j])
        fill = g.counts[j] == g.required ? guiColor(g.interp, "choosengood") : guiColor(g.interp, "choosenbad");
    cv.configure(g.square[c][j], {"-fill", fill});
}

// The adjudicator's total against the required number: every cross of the adjudicator in
// salmon while it differs, in steelblue when it is right.
void checkJudge(RoundGrid& g, int j) {
    int count = 0;
    for (std::size_t c = 0; c < g.couples.size(); ++c) count += g.marks[c][j];
    // Must be read before the new total is stored, as the comparison below needs the old state.
    const bool wasRight = g.counts[j] == g.required;
    g.counts[j] = count;
    // The colour depends only on right or not right. With 6 required, going from 4 to 5 changes
    // nothing on the other crosses, while 5 to 6 or 6 to 7 repaints them all.
    if (wasRight == (count == g.required) && g.drawn) return;
    // Only set crosses are repainted here; a square just cleared has to be painted by the caller.
    for (std::size_t c = 0; c < g.couples.size(); ++c)
        if (g.marks[c][j] && !g.prequalified[c]) paintCross(g, static_cast<int>(c), j);
}

// The row is taken from the record and not worked out from the click, so the grid shows what the
// engine stored.
void readMarks(RoundGrid& g, int c) {
    Record folder = folderRecord(g.interp, g.folder);
    auto crosses = engine::crossesOf(folder, g.round, g.couples[c], g.dance);
    g.marks[c] = crosses;
}

// Declared ahead because highlight() starts a timer that runs endHighlight(), which calls
// highlight() again to put the colours back.
void highlight(RoundGrid& g, int couple, int judge);

void endHighlight(Tcl_Interp* interp, const std::string& canvas) {
    RoundGrid* g = gridAt(interp, canvas);
    if (!g) return;
    // The timer has just fired, so its id is dropped first; otherwise highlight() would try to
    // cancel it.
    g->hlTimer.clear();
    highlight(*g, -1, -1);
}

// round:highlight: the couple's heading and the adjudicator's cells in orange until the next
// highlight or for 15 s; the grid scrolls to the couple's block.
void highlight(RoundGrid& g, int couple, int judge) {
    Canvas cv(g.interp, g.canvas);
    // The old highlight is undone before the new one is painted. The range checks cover a position
    // that the present vectors no longer hold.
    if (g.hlCouple >= 0 && g.hlCouple < static_cast<int>(g.coupleHead.size()))
        cv.configure(g.coupleHead[g.hlCouple], {"-fill", g.headFill[g.hlCouple]});
    // The adjudicator of fast entry goes back to orange, not yellow, so his row stays marked after
    // the 15 seconds are over.
    if (g.hlJudge >= 0) {
        for (auto& block : g.judgeCell)
            if (g.hlJudge < static_cast<int>(block.size()))
                cv.configure(block[g.hlJudge], {"-fill", g.hlJudge == g.fastJudge ? guiColor(g.interp, "orange") : guiColor(g.interp, "yellow")});
    }
    g.hlCouple = couple;
    g.hlJudge = judge;
    // Without this the timer of the previous highlight would put out the new one too early.
    if (!g.hlTimer.empty()) tk::afterCancel(g.interp, g.hlTimer);
    g.hlTimer.clear();
    // Called with -1 and -1 it only clears: nothing is lit and no new timer starts.
    if (couple < 0 && judge < 0) return;
    if (couple >= 0 && couple < static_cast<int>(g.coupleHead.size()))
        cv.configure(g.coupleHead[couple], {"-fill", guiColor(g.interp, "lightorange")});
    if (judge >= 0)
        for (auto& block : g.judgeCell)
            if (judge < static_cast<int>(block.size())) cv.configure(block[judge], {"-fill", guiColor(g.interp, "orange")});
    if (couple >= 0) {
        // Scroll so that the couple's block is visible.
        int top = g.layout.blockTop(g.layout.blockOf(couple));
        int bottom = top + g.layout.blockHeight();
        // The fourth number of the scroll region serves as the full height, because yview moveto
        // wants a fraction. With 5 adjudicators a block is 120 high and block 1 starts at 10 + 135
        // = 145; for a region of 420 the view moves to 140 / 420, a third of the way down.
        auto region = tcl::splitList(tk::str(g.interp, {g.canvas, "cget", "-scrollregion"}));
        double total = region.size() == 4 ? tk::toReal(region[3]) : 0;
        if (total > 0) {
            double y0 = tk::real(g.interp, {g.canvas, "canvasy", 0});
            double h = cv.height();
            // A block already wholly in view is left where it is, so the grid does not jump at
            // each cross.
            if (top < y0 || bottom > y0 + h)
                tk::call(g.interp, {g.canvas, "yview", "moveto", std::max(0.0, (top - 5) / total)});
        }
    }
    // The timer captures copies of the path and interpreter, not the grid, which may be gone when
    // it fires.
    std::string canvas = g.canvas;
    Tcl_Interp* interp = g.interp;
    g.hlTimer = tk::after(interp, 15000, [interp, canvas] { endHighlight(interp, canvas); });
}

// Takes the cell from the gui record, so to move the cursor the old frame must be switched off
// before the record changes. A position outside this grid, or -1 for no cursor, does nothing.
// Switching on also lights the couple and the adjudicator; switching off leaves that highlight
// alone.
void showKeyboard(RoundGrid& g, bool on) {
    Record gui = guiRecord(g.interp);
    int x = gui.getInt("v:activeX", -1), y = gui.getInt("v:activeY", -1);
    if (x < 0 || y < 0 || x >= static_cast<int>(g.couples.size()) || y >= static_cast<int>(g.judges.size())) return;
    Canvas(g.interp, g.canvas).configure(g.frame[x][y], {"-outline", on ? "red" : ""});
    if (on) highlight(g, x, y);
}

void draw(RoundGrid& g);

// Marks changed: repaint the couple's crosses, check the adjudicators' totals and the round.
void afterChange(RoundGrid& g, int c, int judge) {
    // Comes first, as both the painting and the totals below work from g.marks.
    readMarks(g, c);
    // All adjudicators are gone through because inverting a couple can change its whole row.
    // paintCross() handles this couple's square, set or cleared, and checkJudge() then recolours
    // the column if its total became right or stopped being so.
    for (std::size_t j = 0; j < g.judges.size(); ++j) {
        paintCross(g, c, static_cast<int>(j));
        checkJudge(g, static_cast<int>(j));
    }
    roundResultChanged(g.interp, g.folder, g.round);
    highlight(g, c, judge);
}

// round:toggle.
void toggle(RoundGrid& g, int c, int judge) {
    // The position may come from a command or the keyboard as well as from a hit, so it is checked
    // here before it is used as an index.
    if (c < 0 || c >= static_cast<int>(g.couples.size())) return;
    if (g.prequalified[c]) {
        entryRefuse(g.interp, "entry:prequalified");
        return;
    }
    Record folder = folderRecord(g.interp, g.folder);
    auto out = engine::toggleCross(folder, g.round, g.dance, g.couples[c], judge);
    // No change can come with or without a reason; only a reason is shown to the user. Focus goes
    // back to the canvas so that the keys keep working on the grid.
    if (!out.changed) {
        if (!out.refusal.empty()) entryRefuse(g.interp, out.refusal);
        tk::call(g.interp, {"focus", g.canvas});
        return;
    }
    afterChange(g, c, judge);
    // Told last, when the cell is already lit: roundGridShowJudge() keeps a couple's highlight
    // only if it finds one set.
    fastEntry(g.interp).crossToggled(g.folder, g.round, g.dance, judge);
    refreshHelpLine(g.interp);
}

// Inverts one adjudicator's whole column through the engine, which may refuse; then nothing is
// repainted.
void toggleMultiJudge(RoundGrid& g, int judge) {
    Record folder = folderRecord(g.interp, g.folder);
    auto out = engine::invertJudgeCrosses(folder, g.round, g.dance, judge);
    if (!out.changed) {
        if (!out.refusal.empty()) entryRefuse(g.interp, out.refusal);
        return;
    }
    for (std::size_t c = 0; c < g.couples.size(); ++c) readMarks(g, static_cast<int>(c));
    // checkJudge() alone would not do: it skips cleared squares and returns early when the total
    // is as right or wrong as before. So every square is painted first, and recoloured below if
    // that state flips.
    for (std::size_t c = 0; c < g.couples.size(); ++c) paintCross(g, static_cast<int>(c), judge);
    checkJudge(g, judge);
    roundResultChanged(g.interp, g.folder, g.round);
    highlight(g, -1, judge);
}

// Uses c as an index unchecked; the caller passes a couple from PrelimLayout::hit(), which gives
// only positions inside the grid. The -1 at the end lights the couple's heading without an
// adjudicator.
void toggleMultiCouple(RoundGrid& g, int c) {
    if (g.prequalified[c]) {
        entryRefuse(g.interp, "entry:prequalified");
        return;
    }
    Record folder = folderRecord(g.interp, g.folder);
    auto out = engine::invertCoupleCrosses(folder, g.round, g.dance, g.couples[c]);
    if (!out.changed) {
        if (!out.refusal.empty()) entryRefuse(g.interp, out.refusal);
        return;
    }
    afterChange(g, c, -1);
}

// round:draw.
void draw(RoundGrid& g) {
    Tcl_Interp* interp = g.interp;
    Canvas cv(interp, g.canvas);
    cv.clear();
    // From here the item ids are stale, so the grid counts as undrawn until the end; every early
    // return leaves it so.
    g.drawn = false;
    // A highlight still running (the cell just hit) survives the redraw that a change of the
    // grid's size brings, by couple number since heats may reorder the couples.
    std::string litCouple;
    int litJudge = -1;
    if (!g.hlTimer.empty()) {
        if (g.hlCouple >= 0 && g.hlCouple < static_cast<int>(g.couples.size())) litCouple = g.couples[g.hlCouple];
        litJudge = g.hlJudge;
        tk::afterCancel(interp, g.hlTimer);
        g.hlTimer.clear();
    }
    // Reset directly and not through highlight(), which would try to recolour items that have just
    // been deleted.
    g.hlCouple = g.hlJudge = -1;
    Record folder = folderRecord(interp, g.folder);
    Record gui = guiRecord(interp);
    auto counted = engine::roundDances(folder, g.round);
    // The dance is left out of the round: the canvas stays empty and the couples are cleared, so
    // that no position is valid any more, but the round's result is still brought up to date.
    if (std::find(counted.begin(), counted.end(), g.dance) == counted.end()) {
        g.couples.clear();
        roundResultChanged(interp, g.folder, g.round);
        return;
    }
    // Must run before the adjudicators and marks are read, since it may reorder both in the
    // record.
    sortRoundJudges(folder, g.round);
    g.judges = folder.getList(id::judgesKey(g.round));
    const bool heats = heatsShown(folder, g.round, g.dance);
    const auto settings = engine::heatSettings(folder, g.round);
    // With heats shown the couples stand in heat order, so a couple's position can change between
    // two draws.
    g.couples = heats ? engine::computeHeats(folder, g.round, settings) : folder.getList(id::couplesKey(g.round));
    engine::prepareRoundMarks(folder, g.round, g.dance);
    g.required = engine::requiredCrosses(folder, g.round);
    const int nc = static_cast<int>(g.couples.size()), nj = static_cast<int>(g.judges.size());
    g.prequalified.assign(nc, 0);
    for (int c = 0; c < nc; ++c) g.prequalified[c] = engine::isPrequalifiedFor(folder, g.round, g.couples[c]) ? 1 : 0;

    const bool names = preferenceInt(interp, "pref:names:rounds") == 1;
    int judgeCol = 30;
    std::vector<std::string> judgeNames;
    Record event = eventRecord(interp);
    for (const auto& j : g.judges) judgeNames.push_back(event.get(id::nameKey(j)));
    if (names) {
        int widest = 0;
        for (const auto& n : judgeNames) widest = std::max(widest, tk::integer(interp, {"font", "measure", "canvas:label", n}));
        // The letter keeps the first 30 pixels and the name starts 5 after the dividing line. A
        // widest name of 60 gives a column of 100, from x 10 to 110, with the name running from 45
        // to 105.
        judgeCol += widest + 10;
    }
    const int width = cv.width();
    g.drawnWidth = width;
    // Tk gives a window not yet laid out a width of 1. The later <Configure> with the real width
    // differs from drawnWidth and draws the grid.
    if (width < 10) return;
    // For a width of 800 and a column of 30, (800 - 30 - 20) / 30 gives 25 couples per block.
    // Couple position 27 is then in block 1, column 2, with its left edge at 10 + 30 + 60 = 100.
    g.layout = PrelimLayout::make(width, nc, nj, judgeCol);
    const PrelimLayout& L = g.layout;

    // Heading fills: with heats the colour changes with every heat of the couples that dance.
    const std::string ly = guiColor(interp, "lightyellow"), ly2 = guiColor(interp, "lightyellow2");
    g.headFill.assign(nc, ly);
    if (heats) {
        int dancing = 0;
        // Heats are made up of dancing couples only, so prequalified ones are left out of both the
        // total and the running index. They keep the plain heading colour and do not shift the
        // heats of those after them.
        for (int c = 0; c < nc; ++c) dancing += g.prequalified[c] ? 0 : 1;
        int index = 0;
        for (int c = 0; c < nc; ++c) {
            if (g.prequalified[c]) continue;
            int heat = scoring::inHeat(dancing, settings.size, settings.type, index++);
            g.headFill[c] = heat % 2 == 0 ? ly : ly2;
        }
    }
    const std::string yellow = guiColor(interp, "yellow");
    g.judgeCell.assign(L.blocks(), std::vector<int>(nj, 0));
    for (int b = 0; b < L.blocks(); ++b) {
        int top = L.blockTop(b);
        cv.rect(10, top, 10 + judgeCol, top + 20, yellow);
        for (int j = 0; j < nj; ++j) {
            // The literal 10, 20 and 30 used in drawing repeat kMargin, kCellH and kCellW of
            // PrelimLayout. Change them together, or clicks will land on other cells than those
            // drawn.
            int y = top + (j + 1) * 20;
            int id = cv.rect(10, y, 10 + judgeCol, y + 20, yellow, "black", {"judge"});
            g.judgeCell[b][j] = id;
            int letter = cv.text(25, y + 10, g.judges[j], "canvas:label", "center", "black", {"judge"});
            if (names) {
                cv.line(40, y, 40, y + 20);
                cv.text(45, y + 10, judgeNames[j], "canvas:label", "w", "black", {"judge"});
            } else {
                // Without a name column the name is offered as a tooltip on both the cell and its
                // letter, as the letter lies on top of the cell.
                cv.tooltip("tipJudge" + std::to_string(b) + "_" + std::to_string(j), {id, letter}, judgeNames[j]);
            }
        }
    }
    g.marks.assign(nc, std::vector<int>(nj, 0));
    g.square.assign(nc, std::vector<int>(nj, 0));
    g.frame.assign(nc, std::vector<int>(nj, 0));
    g.coupleHead.assign(nc, 0);
    for (int c = 0; c < nc; ++c) {
        int x = L.coupleLeft(c), top = L.rowTop(c, -1);
        g.coupleHead[c] = cv.rect(x, top, x + 30, top + 20, g.headFill[c], "black", {"couple"});
        int number = cv.text(x + 15, top + 10, g.couples[c], "canvas:label", "center", "black", {"couple"});
        cv.tooltip("tipCouple" + std::to_string(c), {g.coupleHead[c], number},
                   model::coupleName(interp, g.folder, g.couples[c]));
        for (int j = 0; j < nj; ++j) {
            int y = L.rowTop(c, j);
            // Each cell is three items: the bordered box, the inner square that paintCross()
            // fills, and a frame without colour that showKeyboard() outlines in red.
            cv.rect(x, y, x + 30, y + 20, "gray95", "black");
            g.square[c][j] = cv.rect(x + 5, y + 5, x + 25, y + 15, "gray95", "");
            g.frame[c][j] = cv.rect(x + 2, y + 2, x + 28, y + 18, "", "");
        }
        readMarks(g, c);
    }
    gui.set("v:nbPerRow", L.perBlock);
    g.counts.assign(nj, -1);
    // round:setFromDance: every cross painted, every total checked.
    for (int j = 0; j < nj; ++j) {
        int count = 0;
        for (int c = 0; c < nc; ++c) count += g.marks[c][j];
        g.counts[j] = count;
        for (int c = 0; c < nc; ++c) paintCross(g, c, j);
    }
    // Set before the calls below, because roundGridShowJudge() does nothing on an undrawn grid.
    g.drawn = true;
    roundResultChanged(interp, g.folder, g.round);
    if (!litCouple.empty() || litJudge >= 0) {
        // The couple is looked up again by number and lit at its new position. If it is no longer
        // in the round, or only an adjudicator was lit, the search fails and gives -1.
        auto at = std::find(g.couples.begin(), g.couples.end(), litCouple);
        highlight(g, at == g.couples.end() ? -1 : static_cast<int>(at - g.couples.begin()), litJudge < nj ? litJudge : -1);
    }
    showKeyboard(g, true);
    // Only the grid that fast entry is working on shows its adjudicator. If none is chosen yet the
    // first is preselected, which is why v:judge is read again for the call.
    if (gui.get("v:mode") == g.round && gui.get("v:dance") == g.dance) {
        if (gui.getInt("v:judge", -1) == -1) fastEntry(interp).preselect(0);
        roundGridShowJudge(interp, g.folder, g.round, g.dance, gui.getInt("v:judge", -1), true);
    }
    cv.fitScrollRegion();
}

// The grid's own keyboard cursor (round:keyboard). The first key only turns it on.
void keyboard(RoundGrid& g, PrelimLayout::Move move) {
    Record gui = guiRecord(g.interp);
    if (g.couples.empty() || g.judges.empty()) return;
    int x = gui.getInt("v:activeX", -1), y = gui.getInt("v:activeY", -1);
    // Cursor and fast entry exclude each other: turning the cursor on ends the fast entry mode and
    // takes away its orange row, then starts at the first cell.
    if (x < 0 || y < 0) {
        fastEntry(g.interp).setMode("");
        gui.set("v:judge", -1);
        roundGridShowJudge(g.interp, g.folder, g.round, g.dance, g.fastJudge, false);
        gui.set("v:activeX", 0);
        gui.set("v:activeY", 0);
        showKeyboard(g, true);
        return;
    }
    showKeyboard(g, false);
    // With 25 couples per block, 27 couples and 5 adjudicators, Down from couple 3, adjudicator 4
    // goes to the next block. Couple 28 does not exist, so the cursor stops at the last one, 26,
    // with adjudicator 0.
    auto next = g.layout.move({x, y}, move);
    gui.set("v:activeX", next.couple);
    gui.set("v:activeY", next.judge);
    showKeyboard(g, true);
}

// Gives the keys back to fast entry, at this dance's first adjudicator. The frame is removed while
// the record still holds its position, and the highlight is cleared before roundGridShowJudge(),
// which would otherwise keep the old couple lit.
void unkeyboard(RoundGrid& g) {
    Record gui = guiRecord(g.interp);
    showKeyboard(g, false);
    gui.set("v:activeX", -1);
    gui.set("v:activeY", -1);
    highlight(g, -1, -1);
    fastEntry(g.interp).setMode(g.round);
    gui.set("v:dance", g.dance);
    fastEntry(g.interp).preselect(0);
    roundGridShowJudge(g.interp, g.folder, g.round, g.dance, 0, true);
}

void bindGrid(Tcl_Interp* interp, const std::string& canvas) {
    auto at = [interp, canvas](const tk::Event& e) {
        RoundGrid* g = gridAt(interp, canvas);
        // Event coordinates are relative to the window; canvasx and canvasy add the scrolling, so
        // that a click in a lower block finds the right row.
        double x = tk::real(interp, {canvas, "canvasx", e.x});
        double y = tk::real(interp, {canvas, "canvasy", e.y});
        return std::make_pair(g, g ? g->layout.hit(x, y) : PrelimLayout::Hit{});
    };
    tk::bind(interp, canvas, "<Button-1>", [=](const tk::Event& e) {
        tk::call(interp, {"focus", canvas});
        auto [g, hit] = at(e);
        if (!g || !g->drawn) return std::string(tk::kContinue);
        if (hit.kind == PrelimLayout::Hit::Mark) toggle(*g, hit.couple, hit.judge);
        else if (hit.kind == PrelimLayout::Hit::Judge) fastEntry(interp).selectJudgeByCode(g->judges[hit.judge]);
        return std::string(tk::kContinue);
    });
    // Tk runs <Button-1> for the first press and this more specific binding for the second. A
    // double click on an adjudicator therefore first selects him and then inverts his crosses.
    tk::bind(interp, canvas, "<Double-Button-1>", [=](const tk::Event& e) {
        auto [g, hit] = at(e);
        if (!g || !g->drawn) return std::string(tk::kBreak);
        // Two quick clicks on two crosses are two crosses, not an inversion.
        if (hit.kind == PrelimLayout::Hit::Mark) toggle(*g, hit.couple, hit.judge);
        else if (hit.kind == PrelimLayout::Hit::Judge) toggleMultiJudge(*g, hit.judge);
        else if (hit.kind == PrelimLayout::Hit::Couple && !g->prequalified[hit.couple]) toggleMultiCouple(*g, hit.couple);
        return std::string(tk::kBreak);
    });
    tk::bind(interp, canvas, "<Configure>", [=](const tk::Event&) {
        RoundGrid* g = gridAt(interp, canvas);
        // The layout depends on the width alone, so a change of height needs no redraw.
        if (g && tk::integer(interp, {"winfo", "width", canvas}) != g->drawnWidth) draw(*g);
        return std::string(tk::kContinue);
    });
    // Takes the focus when the grid becomes visible, so the keys work without a click first.
    tk::bind(interp, canvas, "<Map>", [=](const tk::Event&) {
        tk::call(interp, {"focus", canvas});
        return std::string(tk::kContinue);
    });
    const std::vector<std::pair<std::string, PrelimLayout::Move>> moves = {
        {"<Left>", PrelimLayout::Move::Left},       {"<Right>", PrelimLayout::Move::Right},
        {"<Home>", PrelimLayout::Move::Home},       {"<End>", PrelimLayout::Move::End},
        {"<Up>", PrelimLayout::Move::Up},           {"<Down>", PrelimLayout::Move::Down},
        {"<Prior>", PrelimLayout::Move::PageUp},    {"<Next>", PrelimLayout::Move::PageDown}};
    for (const auto& [seq, move] : moves) {
        PrelimLayout::Move m = move;
        tk::bind(interp, canvas, seq, [=](const tk::Event&) {
            if (RoundGrid* g = gridAt(interp, canvas)) keyboard(*g, m);
            return std::string(tk::kBreak);
        });
    }
    // The plain arrow and page keys move the cursor, so scrolling by keyboard is put on Shift.
    const std::vector<std::pair<std::string, std::string>> scrolls = {
        {"<Shift-Up>", "-1 units"}, {"<Shift-Down>", "1 units"}, {"<Shift-Prior>", "-1 pages"}, {"<Shift-Next>", "1 pages"}};
    for (const auto& [seq, amount] : scrolls) {
        auto words = tcl::splitList(amount);
        tk::bind(interp, canvas, seq, [=](const tk::Event&) {
            tk::call(interp, {canvas, "yview", "scroll", words[0], words[1]});
            return std::string(tk::kBreak);
        });
    }
    // The cross under the cursor; without the cursor the keys go on to fast entry.
    for (const char* seq : {"<space>", "<Return>", "<comma>", "<period>", "<KP_Enter>", "<KP_Delete>"}) {
        tk::bind(interp, canvas, seq, [=](const tk::Event&) {
            RoundGrid* g = gridAt(interp, canvas);
            Record gui = guiRecord(interp);
            int x = gui.getInt("v:activeX", -1), y = gui.getInt("v:activeY", -1);
            if (!g || x < 0 || y < 0) return std::string(tk::kContinue);
            // On a prequalified couple the key is swallowed silently, whereas a click on such a
            // cell goes through toggle() and shows the refusal.
            if (!g->prequalified[x]) toggle(*g, x, y);
            return std::string(tk::kBreak);
        });
    }
    tk::bind(interp, canvas, "<Escape>", [=](const tk::Event&) {
        if (RoundGrid* g = gridAt(interp, canvas)) unkeyboard(*g);
        return std::string(tk::kBreak);
    });
    tk::bind(interp, canvas, "<Destroy>", [=](const tk::Event& e) {
        if (e.W == canvas) {
            // The timer id is stored in the grid, so it has to be cancelled before the grid is
            // erased.
            if (RoundGrid* g = gridAt(interp, canvas); g && !g->hlTimer.empty()) tk::afterCancel(interp, g->hlTimer);
            grids().erase({interp, canvas});
        }
        return std::string(tk::kContinue);
    });
}

// The gui record may still name a canvas that has been destroyed; gridAt() then finds no grid, so
// callers get null in both cases.
RoundGrid* gridFor(Tcl_Interp* interp, const std::string& folder, const std::string& round, const std::string& dance) {
    std::string path = guiRecord(interp).get(gridKey(folder, round, dance));
    return path.empty() ? nullptr : gridAt(interp, path);
}

}  // namespace

std::string roundGridPath(Tcl_Interp* interp, const std::string& folder, const std::string& round,
                          const std::string& dance) {
    RoundGrid* g = gridFor(interp, folder, round, dance);
    return g ? g->canvas : std::string();
}

void roundGridMarksChanged(Tcl_Interp* interp, const std::string& folder, const std::string& round,
                           const std::string& dance, const std::string& couple, int judge) {
    RoundGrid* g = gridFor(interp, folder, round, dance);
    // With no cells to repaint, the round's result still has to follow the changed marks.
    if (!g || !g->drawn) {
        roundResultChanged(interp, folder, round);
        return;
    }
    auto it = std::find(g->couples.begin(), g->couples.end(), couple);
    if (it == g->couples.end()) return;
    afterChange(*g, static_cast<int>(it - g->couples.begin()), judge);
}

void roundGridsRedraw(Tcl_Interp* interp) {
    // The map holds the grids of every interpreter, hence the test on the key. Undrawn grids are
    // passed over, as they read the record afresh when they are drawn.
    for (auto& [key, g] : grids())
        if (key.first == interp && g->drawn && tk::exists(interp, g->canvas)) draw(*g);
}

void roundGridRedraw(Tcl_Interp* interp, const std::string& folder, const std::string& round, const std::string& dance) {
    RoundGrid* g = gridFor(interp, folder, round, dance);
    if (g && g->drawn) draw(*g);
    else roundResultChanged(interp, folder, round);
}

void roundGridShowJudge(Tcl_Interp* interp, const std::string& folder, const std::string& round,
                        const std::string& dance, int judge, bool on) {
    RoundGrid* g = gridFor(interp, folder, round, dance);
    if (!g || !g->drawn) return;
    Canvas cv(interp, g->canvas);
    const std::string yellow = guiColor(interp, "yellow");
    // The previous fast entry row goes back to yellow first, also when the call only switches the
    // display off.
    if (g->fastJudge >= 0)
        for (auto& block : g->judgeCell)
            if (g->fastJudge < static_cast<int>(block.size())) cv.configure(block[g->fastJudge], {"-fill", yellow});
    g->fastJudge = -1;
    if (!on || judge < 0 || judge >= static_cast<int>(g->judges.size())) return;
    g->fastJudge = judge;
    // A cell just hit keeps its couple and adjudicator lit, so the scrutineer sees which cell
    // took the cross; the adjudicator fast entry works on shows in orange beside them.
    if (g->hlCouple >= 0) {
        const std::string orange = guiColor(interp, "orange");
        // The lit adjudicator is painted again too, because he may be the previous fast entry
        // adjudicator whose cells were just turned yellow.
        for (auto& block : g->judgeCell)
            for (int j : {judge, g->hlJudge})
                if (j >= 0 && j < static_cast<int>(block.size())) cv.configure(block[j], {"-fill", orange});
        return;
    }
    // The highlight expires after 15 seconds, but as fastJudge is already set the row then stays
    // orange.
    highlight(*g, -1, judge);
}

void registerRoundGridCommands(Tcl_Interp* interp) {
    auto def = [interp](const std::string& name, tcl::ArgsCommand fn) { tcl::defineSkating(interp, name, std::move(fn)); };
    // gui:round container competition dance round: the grid in the scrolled window.
    def("gui:round", [interp](const tcl::Args& a) {
        if (a.size() != 4) throw tcl::Error("wrong # args: should be \"gui:round container folder dance round\"");
        const std::string canvas = a[0] + ".c";
        tk::call(interp, {"canvas", canvas, "-background", "gray95", "-highlightthickness", 0, "-takefocus", 1});
        try {
            // A container without a setwidget command raises an error, and the canvas is then
            // simply packed into it.
            tk::call(interp, {a[0], "setwidget", canvas});  // a ScrolledWindow
        } catch (const tcl::Error&) {
            tk::call(interp, {"pack", canvas, "-fill", "both", "-expand", 1});
        }
        auto g = std::make_unique<RoundGrid>();
        g->interp = interp;
        g->canvas = canvas;
        g->folder = a[1];
        g->dance = a[2];
        g->round = a[3];
        guiRecord(interp).set(gridKey(a[1], a[3], a[2]), canvas);
        Record gui = guiRecord(interp);
        // The cursor position is shared between grids, so a new grid starts with the cursor off
        // instead of inheriting a cell from another one.
        gui.set("v:activeX", -1);
        gui.set("v:activeY", -1);
        forgetWithInterp(interp, grids());
        grids()[{interp, canvas}] = std::move(g);
        bindGrid(interp, canvas);
        return Obj(canvas);
    });
    def("round:draw", [interp](const tcl::Args& a) {
        // round:draw grid competition dance round (the grid may be given as "")
        RoundGrid* g = a.size() == 4 ? (a[0].empty() ? gridFor(interp, a[1], a[3], a[2]) : gridAt(interp, a[0])) : nullptr;
        if (g) draw(*g);
        return Obj();
    });
    def("round:toggle", [interp](const tcl::Args& a) {
        // round:toggle competition grid dance round couple judge-position
        if (a.size() != 6) throw tcl::Error("wrong # args: should be \"round:toggle folder grid dance round couple judge\"");
        if (RoundGrid* g = gridAt(interp, a[1])) {
            // Scripts name the couple by number; it is turned into the display position here, and
            // an unknown number is ignored.
            auto it = std::find(g->couples.begin(), g->couples.end(), a[4]);
            if (it != g->couples.end()) toggle(*g, static_cast<int>(it - g->couples.begin()), a.integer(5));
        }
        return Obj();
    });
    // The "Take or skip" box of a dance: the engine leaves the dance out of the round (or takes
    // it back after the reset check); the grid is cleared or drawn again and the dance's tab
    // is coloured while the dance is left out.
    def("round:skip", [interp](const tcl::Args& a) {
        if (a.size() != 3) throw tcl::Error("wrong # args: should be \"round:skip folder round dance\"");
        Obj used = tcl::eval(interp, {"skating::selection:skip", a[0], a[1], a[2]});
        // Drawn even if the grid is marked undrawn, unlike in roundGridRedraw(): a dance that was
        // left out has drawn false, and taking it back must fill the grid again.
        if (RoundGrid* g = gridFor(interp, a[0], a[1], a[2])) draw(*g);
        std::string tab = a[2];
        // Notebook pages are named with underscores for spaces, so a dance "Slow Waltz" is looked
        // up as "Slow_Waltz".
        std::replace(tab.begin(), tab.end(), ' ', '_');
        if (mainWindowExists(interp)) {
            const std::string nb = notebookPath(interp);
            auto pages = tcl::splitList(tk::str(interp, {nb, "pages"}));
            if (std::find(pages.begin(), pages.end(), tab) != pages.end()) {
                const bool counted = used.str() == "1";
                std::string normal = tk::str(interp, {nb, "cget", "-background"});
                tk::call(interp, {nb, "itemconfigure", tab, "-background", counted ? normal : "#ffc37b"});
            }
        }
        // Needed for a dance without a grid, where no draw() has reported the change.
        roundResultChanged(interp, a[0], a[1]);
        return used;
    });
    def("round:deselectAll", [interp](const tcl::Args&) {
        Record gui = guiRecord(interp);
        // Every grid of this interpreter is cleared at the shared position, as the record does not
        // say which one shows the frame. The position is reset only after the loop, which still
        // reads it.
        for (auto& [key, g] : grids()) {
            if (key.first != interp) continue;
            int x = gui.getInt("v:activeX", -1), y = gui.getInt("v:activeY", -1);
            if (x >= 0 && y >= 0 && x < static_cast<int>(g->frame.size()) && y < static_cast<int>(g->judges.size()))
                Canvas(interp, g->canvas).configure(g->frame[x][y], {"-outline", ""});
        }
        gui.set("v:activeX", -1);
        gui.set("v:activeY", -1);
        return Obj();
    });
}

}  // namespace qz::ui
