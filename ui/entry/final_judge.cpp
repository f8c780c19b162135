// One tab per adjudicator of the final: that adjudicator's sheet copied as a grid of couples by
// dances. Places are typed with the digit keys, duplicates turn salmon at once, and the cursor
// moves down by itself (on to the next dance after the last couple).
#include "ui/canvas.hpp"
#include "ui/entry/entry.hpp"
#include "ui/shell/window.hpp"

#include "model/couples.hpp"
#include "model/event_ops.hpp"
#include "model/identifiers.hpp"
#include "engine/marks_entry.hpp"

#include <algorithm>
#include <map>
#include <memory>

namespace qz::ui {

using tcl::Obj;

namespace {

// Pixel measures shared by drawing, scrolling and hit testing, which must agree: dance d starts at
// x = 60 + 30d and couple c at y = 36 + 20c.
constexpr int kMargin = 10, kHeadH = 26, kRowH = 20, kCoupleW = 50, kDanceW = 30;

// What one adjudicator's tab remembers between events. The couples and dances are copies taken by
// draw, and the two tables of canvas items are sized to match them; the marks themselves are not
// kept here but read from the folder record on each paint.
struct JudgeSheet {
    Tcl_Interp* interp = nullptr;
    std::string canvas, folder, judge;
    std::vector<std::string> couples, dances;
    std::vector<std::vector<int>> cell, text;  // [dance][couple]
    int dance = 0, couple = 0;                 // the current cell (v:activeX, v:activeY)
    std::string typed;                         // adjudicator code typed so far
};

// Keyed by interpreter and canvas path. The sheets are held by pointer and leave the map when
// their canvas is destroyed.
std::map<std::pair<Tcl_Interp*, std::string>, std::unique_ptr<JudgeSheet>>& sheets() {
    static std::map<std::pair<Tcl_Interp*, std::string>, std::unique_ptr<JudgeSheet>> s;
    return s;
}
// Event handlers look the sheet up by path each time instead of keeping a pointer, because it may
// have gone by the time they run; null means there is nothing to act on.
JudgeSheet* sheetAt(Tcl_Interp* interp, const std::string& canvas) {
    auto it = sheets().find({interp, canvas});
    return it == sheets().end() ? nullptr : it->second.get();
}
int judgePosition(const Record& folder, const std::string& judge) {
    auto judges = folder.getList(id::judgesKey("finale"));
    auto it = std::find(judges.begin(), judges.end(), judge);
    return it == judges.end() ? -1 : static_cast<int>(it - judges.begin());
}

// finale:setFromData and finale:showError for every dance, and the current cell.
void paint(JudgeSheet& s) {
    // Recolours the items made by draw without creating any. It walks the couples and dances
    // copied there, so after a change to those lists draw has to run first.
    Canvas cv(s.interp, s.canvas);
    Record folder = folderRecord(s.interp, s.folder);
    const int pos = judgePosition(folder, s.judge);
    for (std::size_t d = 0; d < s.dances.size(); ++d) {
        // The places this adjudicator has given more than once in the dance; each cell holding one
        // of them is marked, not just the last typed.
        const auto conflicts = engine::duplicatePlaces(folder, s.dances[d], pos);
        for (std::size_t c = 0; c < s.couples.size(); ++c) {
            std::string t;
            bool bad = false;
            if (engine::isExcluded(folder, s.dances[d], s.couples[c])) t = "E";
            else {
                auto places = engine::placesOf(folder, s.couples[c], s.dances[d]);
                // An adjudicator not found, or a list of places too short, counts as 0, shown as a
                // question mark.
                int p = pos >= 0 && pos < static_cast<int>(places.size()) ? static_cast<int>(places[pos]) : 0;
                t = p == 0 ? "?" : std::to_string(p);
                bad = p > 0 && conflicts.count(p);
            }
            const bool current = static_cast<int>(d) == s.dance && static_cast<int>(c) == s.couple;
            // The cursor's colour wins over the one for duplicates, so a duplicate under the
            // cursor shows its colour after the cursor moves off.
            std::string fill = current ? guiColor(s.interp, "selection") : bad ? guiColor(s.interp, "placebad") : "gray95";
            cv.configure(s.cell[d][c], {"-fill", fill});
            cv.configure(s.text[d][c], {"-text", t, "-fill", current ? guiColor(s.interp, "selectionFG") : "black"});
        }
    }
}

// Scrolls the current row into view if it is outside. Couple 10 spans y 236 to 256. In a canvas
// 100 high with a total of 400, a row below the view is brought to the top, at 236/400 = 0.59, and
// a row above it to the bottom, at (256 - 100)/400 = 0.39. Moving steadily in one direction
// therefore scrolls about a page at a time.
void see(JudgeSheet& s) {
    Tcl_Interp* interp = s.interp;
    Canvas cv(interp, s.canvas);
    auto region = tcl::splitList(tk::str(interp, {s.canvas, "cget", "-scrollregion"}));
    // The scroll region is a list of left, top, right and bottom; without all four there is no
    // height to take a fraction of.
    if (region.size() != 4) return;
    double total = tk::toReal(region[3]);
    if (total <= 0) return;
    double top = kMargin + kHeadH + kRowH * s.couple, bottom = top + kRowH;
    double y0 = tk::real(interp, {s.canvas, "canvasy", 0});
    double h = cv.height();
    if (top < y0) tk::call(interp, {s.canvas, "yview", "moveto", std::max(0.0, (bottom - h) / total)});
    else if (bottom > y0 + h) tk::call(interp, {s.canvas, "yview", "moveto", top / total});
}

// finale:draw.
void draw(JudgeSheet& s) {
    Tcl_Interp* interp = s.interp;
    Canvas cv(interp, s.canvas);
    // This invalidates the item ids in cell and text, which are filled again below.
    cv.clear();
    Record folder = folderRecord(interp, s.folder);
    s.couples = folder.getList(id::couplesKey("finale"));
    s.dances = folder.getList("dances");
    const std::size_t judges = folder.getList(id::judgesKey("finale")).size();
    for (const auto& d : s.dances)
        for (const auto& c : s.couples) {
            std::string key = id::notesKey("finale", c, d);
            // Couples without marks in a dance get one 0 for each adjudicator, so that each has a
            // slot to be read and set. Lists that exist are left alone.
            if (!folder.has(key)) folder.setList(key, std::vector<std::string>(judges, "0"));
        }
    const std::string ly = guiColor(interp, "lightyellow"), yellow = guiColor(interp, "yellow");
    cv.rect(kMargin, kMargin, kMargin + kCoupleW, kMargin + kHeadH, ly);
    for (std::size_t d = 0; d < s.dances.size(); ++d) {
        int x = kMargin + kCoupleW + kDanceW * static_cast<int>(d);
        int id = cv.rect(x, kMargin, x + kDanceW, kMargin + kHeadH, ly);
        cv.text(x + kDanceW / 2, kMargin + kHeadH / 2, model::firstLetters(interp, s.dances[d]), "bold");
        cv.tooltip(id, s.dances[d]);
    }
    // Both tables are indexed by dance first, although the loop below fills them one couple at a
    // time.
    s.cell.assign(s.dances.size(), std::vector<int>(s.couples.size(), 0));
    s.text = s.cell;
    for (std::size_t c = 0; c < s.couples.size(); ++c) {
        int y = kMargin + kHeadH + kRowH * static_cast<int>(c);
        int id = cv.rect(kMargin, y, kMargin + kCoupleW, y + kRowH, yellow);
        cv.text(kMargin + kCoupleW / 2, y + kRowH / 2, s.couples[c], "bold");
        cv.tooltip(id, model::coupleName(interp, s.folder, s.couples[c]));
        for (std::size_t d = 0; d < s.dances.size(); ++d) {
            int x = kMargin + kCoupleW + kDanceW * static_cast<int>(d);
            s.cell[d][c] = cv.rect(x, y, x + kDanceW, y + kRowH, "gray95");
            s.text[d][c] = cv.text(x + kDanceW / 2, y + kRowH / 2, "?", "normal");
        }
    }
    // The cursor goes back to the first cell; a caller that wants to keep its place has to save it
    // before, as finale:refresh does.
    s.dance = 0;
    s.couple = 0;
    // Replaces the placeholder text with the marks; it needs the whole table of items, so it comes
    // after the loops.
    paint(s);
    cv.fitScrollRegion();
}

void moveTo(JudgeSheet& s, int dance, int couple) {
    const int nd = static_cast<int>(s.dances.size()), nc = static_cast<int>(s.couples.size());
    // Besides leaving no cell to go to, an empty list would give clamp an upper bound below its
    // lower one, which is undefined.
    if (nd == 0 || nc == 0) return;
    // Out-of-range targets stop at the edge, which lets the arrow keys pass plus or minus one
    // unchecked: Left in the first dance stays there.
    s.dance = std::clamp(dance, 0, nd - 1);
    s.couple = std::clamp(couple, 0, nc - 1);
    Record gui = guiRecord(s.interp);
    // The gui record gets a copy of the position after clamping, not the one asked for.
    gui.set("v:activeX", s.dance);
    gui.set("v:activeY", s.couple);
    // The whole sheet is painted, as the cell just left must lose its highlight and the new one
    // gain it.
    paint(s);
    see(s);
}

// After a place: down, past the last couple to the first couple of the next dance; the last
// cell of the last dance stays.
void moveOn(JudgeSheet& s) {
    // With three dances of six couples, dance 0 couple 5 leads to dance 1 couple 0, and dance 2
    // couple 5 leads nowhere. That last case still goes through moveTo, whose repaint shows the
    // place just typed.
    const int nc = static_cast<int>(s.couples.size()), nd = static_cast<int>(s.dances.size());
    if (s.couple + 1 < nc) moveTo(s, s.dance, s.couple + 1);
    else if (s.dance + 1 < nd) moveTo(s, s.dance + 1, 0);
    else moveTo(s, s.dance, s.couple);
}

// finale:keyboard:input.
void input(JudgeSheet& s, int place) {
    if (s.dances.empty() || s.couples.empty()) return;
    Record folder = folderRecord(s.interp, s.folder);
    const std::string& dance = s.dances[s.dance];
    // The adjudicator's position is worked out for each place, so it follows the current list
    // rather than the one at drawing time.
    auto out = engine::setPlace(folder, dance, s.couples[s.couple], judgePosition(folder, s.judge), place);
    if (!out.changed) {
        // A place not taken leaves the cursor where it is, ready for another digit.
        tk::bell(s.interp);
        return;
    }
    finalMarksChanged(s.interp, s.folder, dance);
    moveOn(s);
}

void bindSheet(Tcl_Interp* interp, const std::string& canvas) {
    // Wraps a cursor movement as an event handler. Returning break keeps the key from going on to
    // the window's own bindings; where the sheet has gone, the key is swallowed without effect.
    auto with = [interp, canvas](std::function<void(JudgeSheet&)> fn) {
        return [interp, canvas, fn](const tk::Event&) {
            if (JudgeSheet* s = sheetAt(interp, canvas)) fn(*s);
            return std::string(tk::kBreak);
        };
    };
    tk::bind(interp, canvas, "<Left>", with([](JudgeSheet& s) { moveTo(s, s.dance - 1, s.couple); }));
    tk::bind(interp, canvas, "<Right>", with([](JudgeSheet& s) { moveTo(s, s.dance + 1, s.couple); }));
    tk::bind(interp, canvas, "<Up>", with([](JudgeSheet& s) { moveTo(s, s.dance, s.couple - 1); }));
    tk::bind(interp, canvas, "<Down>", with([](JudgeSheet& s) { moveTo(s, s.dance, s.couple + 1); }));
    tk::bind(interp, canvas, "<Home>", with([](JudgeSheet& s) { moveTo(s, 0, 0); }));
    tk::bind(interp, canvas, "<End>", with([](JudgeSheet& s) {
        moveTo(s, static_cast<int>(s.dances.size()) - 1, static_cast<int>(s.couples.size()) - 1);
    }));
    // Tk prefers the most specific binding of a widget, so the arrows, Home and End bound above do
    // not come through here.
    tk::bind(interp, canvas, "<KeyPress>", [interp, canvas](const tk::Event& e) {
        JudgeSheet* s = sheetAt(interp, canvas);
        // Control and Alt combinations are passed on for shortcuts elsewhere.
        if (!s || (e.s & (4 | 8))) return std::string(tk::kContinue);
        KeyInfo k = classifyKey(e.K);
        // An adjudicator's code raises that adjudicator's tab. A code that begins a longer one
        // (A beside A1 and AB) waits for the next key: a letter or digit that makes a longer
        // code raises it, a commit raises the code typed, anything else rings the bell. A digit
        // is a place only while no code is being typed.
        const bool extending = !s->typed.empty() && (k.cls == KeyClass::Letter || k.cls == KeyClass::Digit);
        if (k.cls == KeyClass::Letter || extending || (!s->typed.empty() && k.cls == KeyClass::Commit)) {
            Record folder = folderRecord(interp, s->folder);
            auto judges = folder.getList(id::judgesKey("finale"));
            auto isCode = [&](const std::string& c) { return std::find(judges.begin(), judges.end(), c) != judges.end(); };
            std::string code = s->typed;
            if (k.cls != KeyClass::Commit) code += k.ch;
            // True if some other code continues the one typed. With A, A1 and AB, typing A finds
            // longer ones and waits; 1 then makes A1, which nothing continues, and its tab is
            // raised, while Return instead raises the tab of A.
            const bool longer = std::any_of(judges.begin(), judges.end(), [&](const std::string& j) {
                return j.size() > code.size() && j.rfind(code, 0) == 0;
            });
            // Cleared before the tab changes, so this sheet does not keep half a code for when it
            // is shown again.
            s->typed.clear();
            if (isCode(code) && (!longer || k.cls == KeyClass::Commit)) raiseTab(interp, "__" + code);
            else if (longer && k.cls != KeyClass::Commit) s->typed = code;
            else tk::bell(interp);
            return std::string(tk::kBreak);
        }
        if (k.cls == KeyClass::Digit) {
            // 0 is not a place. It is swallowed rather than passed on, so the window's fast entry
            // does not receive it.
            if (k.ch == '0') return std::string(tk::kBreak);
            input(*s, k.ch - '0');
            return std::string(tk::kBreak);
        }
        // Other keys, including a commit with no code typed, go on to the window.
        return std::string(tk::kContinue);
    });
    tk::bind(interp, canvas, "<Button-1>", [interp, canvas](const tk::Event& e) {
        tk::call(interp, {"focus", canvas});
        JudgeSheet* s = sheetAt(interp, canvas);
        if (!s) return std::string(tk::kContinue);
        // The event's position is relative to the visible part; canvasx and canvasy add the
        // scrolling, so a click on a scrolled sheet finds the right row.
        double x = tk::real(interp, {canvas, "canvasx", e.x});
        double y = tk::real(interp, {canvas, "canvasy", e.y});
        int d = static_cast<int>((x - kMargin - kCoupleW) / kDanceW), c = static_cast<int>((y - kMargin - kHeadH) / kRowH);
        // The cast truncates towards zero, so x = 50, in the column of couple numbers, would give
        // dance 0; hence the separate test of x and y. A click at x = 125, y = 80 gives dance 2
        // and couple 2.
        if (x >= kMargin + kCoupleW && y >= kMargin + kHeadH && d < static_cast<int>(s->dances.size()) &&
            c < static_cast<int>(s->couples.size()))
            moveTo(*s, d, c);
        return std::string(tk::kContinue);
    });
    // Raising the tab maps its canvas, which then takes the focus so that digits go to this sheet
    // without a click.
    tk::bind(interp, canvas, "<Map>", [interp, canvas](const tk::Event&) {
        tk::call(interp, {"focus", canvas});
        return std::string(tk::kContinue);
    });
    tk::bind(interp, canvas, "<Configure>", [interp, canvas](const tk::Event&) {
        if (JudgeSheet* s = sheetAt(interp, canvas)) Canvas(interp, s->canvas).fitScrollRegion();
        return std::string(tk::kContinue);
    });
    tk::bind(interp, canvas, "<Destroy>", [interp, canvas](const tk::Event& e) {
        // From here on sheetAt gives null for this path, and a late event does nothing.
        if (e.W == canvas) sheets().erase({interp, canvas});
        return std::string(tk::kContinue);
    });
}

// The help text: pieces of text and their styles from the catalogue.
void helpText(Tcl_Interp* interp, const std::string& path, const std::string& key) {
    tk::call(interp, {"text", path, "-height", 3, "-width", 40, "-font", "tips", "-relief", "flat", "-tabs", "200",
                      "-background", tk::cget(interp, ".", "-background"),
                      "-highlightthickness", 0, "-takefocus", 0});
    tk::call(interp, {path, "tag", "configure", "blue", "-foreground", "#00008b"});
    tk::call(interp, {path, "tag", "configure", "red", "-foreground", "red"});
    // The catalogue's text is a list alternating a piece and its tag, blue or red for the coloured
    // ones. The loop needs both halves, so a last piece without a tag is left out.
    auto pieces = tcl::splitList(msg(interp, key));
    for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) tk::call(interp, {path, "insert", "end", pieces[i], pieces[i + 1]});
    // Comes last, because a disabled text widget ignores insertions made by the program as well as
    // by the user.
    tk::call(interp, {path, "configure", "-state", "disabled"});
}

JudgeSheet* sheetFor(Tcl_Interp* interp, const std::string& folder, const std::string& judge) {
    std::string path = guiRecord(interp).get("w:finale:" + judge);
    JudgeSheet* s = path.empty() ? nullptr : sheetAt(interp, path);
    // The path is stored under the adjudicator's code alone, so it may belong to another
    // competition's tab; the folder has to match too.
    return s && s->folder == folder ? s : nullptr;
}

}  // namespace

void registerFinalJudgeCommands(Tcl_Interp* interp) {
    auto def = [interp](const std::string& name, tcl::ArgsCommand fn) { tcl::defineSkating(interp, name, std::move(fn)); };
    // finale:init competition letter (the page is the adjudicator's tab), or page competition letter.
    def("finale:init", [interp](const tcl::Args& a) {
        if (a.size() < 2) throw tcl::Error("wrong # args: should be \"finale:init ?page? folder letter\"");
        // Counted from the end, so the competition and the letter are found whether or not a page
        // comes first.
        const std::string folder = a[a.size() - 2], judge = a[a.size() - 1];
        const std::string page = a.size() > 2 ? a[0] : tabFrame(interp, "__" + judge);
        tk::call(interp, {"label", page + ".name", "-text", eventRecord(interp).get(id::nameKey(judge)), "-font",
                          "canvas:medium", "-anchor", "w"});
        tk::call(interp, {"pack", page + ".name", "-side", "top", "-fill", "x", "-padx", 5});
        helpText(interp, page + ".help", "help:finale");
        // Packed before the scrolled grid: the packer hands out space in order, so the help keeps
        // its height when the window is small.
        tk::call(interp, {"pack", page + ".help", "-side", "bottom", "-fill", "x", "-padx", 5, "-pady", 2});
        tk::call(interp, {"ScrolledWindow", page + ".sw", "-auto", "both"});
        tk::call(interp, {"pack", page + ".sw", "-side", "top", "-fill", "both", "-expand", 1});
        const std::string canvas = page + ".sw.c";
        tk::call(interp, {"canvas", canvas, "-background", "gray95", "-highlightthickness", 0, "-takefocus", 1});
        tk::call(interp, {page + ".sw", "setwidget", canvas});
        auto s = std::make_unique<JudgeSheet>();
        s->interp = interp;
        s->canvas = canvas;
        s->folder = folder;
        s->judge = judge;
        // This is where sheetFor finds the canvas again from the adjudicator's code.
        guiRecord(interp).set("w:finale:" + judge, canvas);
        forgetWithInterp(interp, sheets());
        // The sheet has to be in the map before the next two lines, since the handlers and the
        // call to draw both find it there. An earlier sheet under the same path is replaced.
        sheets()[{interp, canvas}] = std::move(s);
        bindSheet(interp, canvas);
        draw(*sheetAt(interp, canvas));
        return Obj();
    });
    def("finale:refresh", [interp](const tcl::Args& a) {
        if (JudgeSheet* s = sheetFor(interp, a.at(0), a.at(1))) {
            // Saved because draw resets the cursor. If the new lists are shorter, moveTo brings
            // the saved cell back inside them.
            int d = s->dance, c = s->couple;
            draw(*s);
            moveTo(*s, d, c);
            tk::call(interp, {"focus", s->canvas});
        }
        return Obj();
    });
    // Every adjudicator tab of the competition shows the marks again (after a change elsewhere).
    def("finale:refreshAll", [interp](const tcl::Args& a) {
        // Painting keeps each sheet's cursor and items. It suits changed marks; a changed list of
        // couples or dances needs finale:refresh.
        for (auto& [key, s] : sheets())
            if (key.first == interp && s->folder == a.at(0)) paint(*s);
        return Obj();
    });
    def("finale:keyboard:input", [interp](const tcl::Args& a) {
        // finale:keyboard:input competition grid letter place
        if (JudgeSheet* s = sheetAt(interp, a.at(1))) input(*s, a.integer(3));
        return Obj();
    });
}

}  // namespace qz::ui
