// The couples tab of a competition: every couple of the event as one line of a list (a click
// chooses it or takes it out), its starting round, the count, All/None (or the same couples
// as another dance of a ten-dance competition) and the sort order.
//
// The list is a canvas with three items per couple (picture, starting-round mark, text), so a
// toggle reconfigures only the line concerned, whatever the size of the event.
#include "model/identifiers.hpp"
#include "engine/round_edit.hpp"
#include "engine/round_plan.hpp"
#include "engine/selection_edit.hpp"
#include "ui/dialogs.hpp"
#include "ui/event/editor.hpp"
#include "ui/shell/window.hpp"
#include "ui/entry/entry.hpp"

#include <algorithm>
#include <map>

namespace qz::ui {

using tcl::Obj;

namespace {

// Also the canvas's -yscrollincrement, so scrolling by one unit moves the list by exactly one
// couple.
constexpr int kLine = 20;    // pixels between lines
constexpr int kIndent = 20;  // left indent of the items

// `shown` and `line` are two directions of one mapping and are rebuilt together by fill. A
// position in them is also the number in the canvas tag of that line, "l3" for position 3.
struct CouplesView {
    std::string folder;                // the record shown (a competition or a dance sub-competition)
    std::string canvas, count;         // widgets
    std::vector<std::string> shown;    // the couples in display order (t:nav:all)
    std::map<std::string, int> line;   // couple -> position in `shown`
    int markWidth = 0;                 // width of the starting-round marks column
    int current = -1, anchor = -1;     // keyboard cursor and anchor (t:nav:current, t:nav:anchor)
    // Positions in `shown`, ordered from the anchor to the cursor, so the last element is the
    // cursor's line. They lose their meaning when the list is sorted anew.
    std::vector<int> highlighted;      // t:nav:selected
};
// One view is shared by all the commands below, so building the tab for another folder replaces
// what they act on.
CouplesView& view() {
    static CouplesView v;
    return v;
}

// The school appears only beside a name: a couple 12 with a school but no name shows as "12".
std::string itemText(Tcl_Interp* interp, const std::string& couple) {
    Record event = eventRecord(interp);
    std::string name = event.get(id::nameKey(couple)), school = event.get(id::schoolKey(couple));
    if (!name.empty() && !school.empty()) return couple + " - " + name + ", " + school;
    if (!name.empty()) return couple + " - " + name;
    return couple;
}

// The short name of the round a chosen couple starts in, when past the first round.
std::string startMark(const Record& folder, const std::string& couple) {
    if (!engine::manageCouplesIsSelected(folder, couple)) return {};
    std::string round = engine::startRoundGet(folder, id::startNumber(couple), true);
    return round.empty() ? std::string() : engine::roundsGetShortName(folder, round);
}

// The number comes from the folder's stored selection, not from the lines drawn, so it can be
// refreshed without refilling the list. Nothing happens when the label is not on the screen.
void updateCount(Tcl_Interp* interp) {
    CouplesView& v = view();
    if (!tk::exists(interp, v.count)) return;
    size_t n = folderRecord(interp, v.folder).getList(id::couplesKey("names")).size();
    std::string text = n == 0 ? msg(interp, "couples:none")
                              : std::to_string(n) + " " + msg(interp, n == 1 ? "couples:one" : "couples:twoAndMore");
    tk::configure(interp, v.count, {"-text", text});
}

// Redraws one line: picture, colour and starting-round mark.
void drawLine(Tcl_Interp* interp, const std::string& couple) {
    CouplesView& v = view();
    auto it = v.line.find(couple);
    if (it == v.line.end()) return;
    Record folder = folderRecord(interp, v.folder);
    const bool chosen = engine::manageCouplesIsSelected(folder, couple);
    // Three items share the tag of a line; the tag expressions below, such as "l3&&img", narrow it
    // to the one meant.
    const std::string tag = "l" + std::to_string(it->second);
    tk::call(interp, {v.canvas, "itemconfigure", tag + "&&img", "-image", chosen ? "imgOK" : "imgNOK"});
    tk::call(interp, {v.canvas, "itemconfigure", tag + "&&txt", "-fill",
                      chosen ? guiColor(interp, "selected") : guiColor(interp, "notselected")});
    std::string mark = startMark(folder, couple);
    tk::call(interp, {v.canvas, "itemconfigure", tag + "&&mark", "-text", mark.empty() ? "" : "<" + mark + ">"});
}

// The marks column is as wide as the widest "<short name>" of the rounds after the first that
// have couples starting in them; absent when there are none.
int marksWidth(Tcl_Interp* interp, const Record& folder) {
    auto levels = folder.getList("levels");
    int widest = 0;
    // Starts at 1 because the first round gets no mark. The 4 pixels added to each measured text
    // keep the mark clear of the couple's own text.
    for (size_t i = 1; i < levels.size(); ++i) {
        if (folder.getList(id::startInKey(levels[i])).empty()) continue;
        std::string text = "<" + engine::roundsGetShortName(folder, levels[i]) + ">";
        widest = std::max(widest, tk::integer(interp, {"font", "measure", "normal", text}) + 4);
    }
    return widest;
}

std::vector<std::string> sortedCouples(Tcl_Interp* interp, const Record& folder) {
    Record event = eventRecord(interp);
    auto couples = event.getList("couples");
    // A dance of a ten-dance competition does not list aliases.
    if (folder.name().find('.') != std::string::npos)
        couples.erase(std::remove_if(couples.begin(), couples.end(), [](const std::string& c) { return id::isAlias(c); }),
                      couples.end());
    // Sorting by number comes first in every case, because the stable sort below relies on it for
    // couples with equal texts.
    id::sortCouples(couples);
    std::string order = guiRecord(interp).get("t:couples:sortby", "number");
    if (order != "number") {
        // By the event's name or school, without regard to case; equal texts keep number order.
        std::string key = order == "name" ? "name" : "school";
        std::vector<std::pair<std::string, std::string>> keyed;
        for (const auto& c : couples)
            keyed.emplace_back(tk::str(interp, {"string", "tolower", event.get(key == "name" ? id::nameKey(c) : id::schoolKey(c))}), c);
        // Only the lowered text is compared. Comparing whole pairs would settle ties by the couple
        // as a string and put "10" before "2".
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        couples.clear();
        for (auto& [k, c] : keyed) couples.push_back(c);
    }
    return couples;
}

// manage:couples:set: (re)fills the list; the scroll position survives.
void fill(Tcl_Interp* interp) {
    CouplesView& v = view();
    if (!tk::exists(interp, v.canvas)) return;
    Record folder = folderRecord(interp, v.folder);
    Record gui = guiRecord(interp);
    auto couples = sortedCouples(interp, folder);
    // The dialog appears from 101 couples on, and is closed again once the list is drawn.
    const bool wait = couples.size() > 100;
    if (wait) waitDialogOpen(interp, msg(interp, "dlg:pleaseWait"));
    // Read before the items are deleted. It is a fraction of the list's height, so the same line
    // returns to the top only while the number of lines is unchanged.
    std::string yview = tcl::splitList(tk::str(interp, {v.canvas, "yview"})).at(0);
    tk::call(interp, {v.canvas, "delete", "all"});
    v.shown = couples;
    v.line.clear();
    // Highlighted positions may point at other couples after a refill, so they are dropped here; a
    // caller that wants to keep them must save them first, as keyboard does.
    v.highlighted.clear();
    v.current = v.anchor = -1;
    v.markWidth = marksWidth(interp, folder);
    const std::string selected = guiColor(interp, "selected"), notSelected = guiColor(interp, "notselected");
    int widest = 0;
    for (size_t i = 0; i < couples.size(); ++i) {
        const std::string& c = couples[i];
        v.line[c] = static_cast<int>(i);
        const bool chosen = engine::manageCouplesIsSelected(folder, c);
        // The vertical centre of the line, as the items are anchored "w". Position 3 gives 60 + 10
        // + 2 = 72, the middle of the band from 62 to 82; lineAt and highlight use the same offset
        // of 2.
        const int y = static_cast<int>(i) * kLine + kLine / 2 + 2;
        const std::string tag = "l" + std::to_string(i);
        tk::call(interp, {v.canvas, "create", "image", kIndent, y, "-image", chosen ? "imgOK" : "imgNOK", "-anchor", "w",
                          "-tags", tcl::list({tag, "img", "item"})});
        // A width of 0 means that no later round has couples starting in it, which saves looking
        // up the mark of each couple.
        std::string mark = v.markWidth > 0 ? startMark(folder, c) : std::string();
        // The mark item is created even when its text is empty, so that drawLine always has
        // something to configure.
        tk::call(interp, {v.canvas, "create", "text", kIndent + 20, y, "-anchor", "w", "-fill", "blue", "-font", "normal",
                          "-text", mark.empty() ? "" : "<" + mark + ">", "-tags", tcl::list({tag, "mark"})});
        tk::call(interp, {v.canvas, "create", "text", kIndent + 20 + v.markWidth, y, "-anchor", "w", "-font", "normal",
                          "-fill", chosen ? selected : notSelected, "-text", itemText(interp, c),
                          "-tags", tcl::list({tag, "txt", "item"})});
        // Counts bytes, which the scroll region turns into pixels at 8 each, an estimate that
        // avoids measuring every text: 30 bytes give 240 pixels.
        widest = std::max(widest, static_cast<int>(itemText(interp, c).size()));
    }
    // The 4 pixels are the offset of 2 above the first line and as much below the last: 50 couples
    // give 1004. highlight computes with the same height.
    int height = static_cast<int>(couples.size()) * kLine + 4;
    tk::call(interp, {v.canvas, "configure", "-scrollregion",
                      tcl::list({0, 0, kIndent + 20 + v.markWidth + widest * 8 + 20, height})});
    // Must follow the new scroll region, since Tk applies the fraction to the region in force.
    tk::call(interp, {v.canvas, "yview", "moveto", yview});
    gui.setList("t:nav:all", couples);
    if (wait) waitDialogClose(interp);
    updateCount(interp);
}

int lineAt(Tcl_Interp* interp, int y) {
    CouplesView& v = view();
    int cy = static_cast<int>(tk::real(interp, {v.canvas, "canvasy", y}));
    int line = (cy - 2) / kLine;
    return line >= 0 && line < static_cast<int>(v.shown.size()) ? line : -1;
}

// manage:couples:toggle: one couple joins or leaves; only its line is redrawn, unless a
// starting-round mark appears or disappears (the column then changes width).
bool toggle(Tcl_Interp* interp, const std::string& couple) {
    CouplesView& v = view();
    Record folder = folderRecord(interp, v.folder);
    // Read before the toggle, since a couple that is taken out has no mark afterwards.
    bool hadMark = !startMark(folder, couple).empty();
    // When the engine refuses the change, the bell sounds and the list stays as drawn.
    if (!engine::manageCouplesToggle(folder, couple)) {
        tk::bell(interp);
        return false;
    }
    // The width comparison catches a mark that widens the column or makes it appear. A refill also
    // clears the keyboard highlight, which redrawing a single line leaves alone.
    if (hadMark || marksWidth(interp, folder) != v.markWidth) fill(interp);
    else drawLine(interp, couple);
    updateCount(interp);
    return true;
}

void highlight(Tcl_Interp* interp) {
    CouplesView& v = view();
    // The old rectangles go first, so calling this with nothing highlighted simply removes the
    // highlight.
    tk::call(interp, {v.canvas, "delete", "nav"});
    std::vector<std::string> selected;
    for (int i : v.highlighted) {
        int y = i * kLine + 2;
        // The rectangle runs to x 2000 instead of following the width of the text.
        tk::call(interp, {v.canvas, "create", "rectangle", kIndent - 12, y, 2000, y + kLine, "-fill",
                          guiColor(interp, "selection"), "-outline", "", "-tags", "nav"});
        selected.push_back(v.shown[static_cast<size_t>(i)]);
    }
    // New canvas items lie on top, so without this the rectangles would cover the pictures and
    // texts.
    tk::call(interp, {v.canvas, "lower", "nav"});
    guiRecord(interp).setList("t:nav:selected", selected);
    guiRecord(interp).set("t:nav:current", v.current);
    guiRecord(interp).set("t:nav:anchor", v.anchor);
    if (!v.highlighted.empty()) {
        // The last element is the cursor's line, the one that has to stay in sight when a range is
        // larger than the window.
        int last = v.highlighted.back();
        double total = std::max<double>(1.0, static_cast<double>(v.shown.size()) * kLine + 4);
        auto yv = tcl::splitList(tk::str(interp, {v.canvas, "yview"}));
        // yview gives fractions of the whole height; multiplied by the total they become pixels
        // comparable with line positions.
        double top = tk::toReal(yv.at(0)) * total, bottom = tk::toReal(yv.at(1)) * total;
        if (last * kLine < top) tk::call(interp, {v.canvas, "yview", "moveto", last * kLine / total});
        else if ((last + 1) * kLine + 4 > bottom)
            tk::call(interp, {v.canvas, "yview", "moveto", ((last + 1) * kLine + 4 - (bottom - top)) / total});
    }
}

// manage:couples:keyboard: the cursor moves by items or pages; Shift extends or shrinks the
// highlighted range from the anchor; the toggle keys flip every highlighted couple.
void keyboard(Tcl_Interp* interp, const std::string& key, bool shift) {
    CouplesView& v = view();
    // A couple number being typed: its commit keys (and the full stop of an alias) are fast
    // entry's, whichever widget has the focus; the list's own keys act only when no number is.
    static const char* const kCommits[] = {"space", "Return", "comma", "period", "KP_Enter", "KP_Delete", "KP_Decimal"};
    const bool commit = std::find(std::begin(kCommits), std::end(kCommits), key) != std::end(kCommits);
    Record gui = guiRecord(interp);
    // Both conditions count: with no digits typed yet, the same keys fall through and toggle the
    // highlighted couples.
    if (commit && gui.get("v:mode") == "init:couples" && !gui.get("v:couple").empty()) {
        fastEntry(interp).key(key);
        return;
    }
    // Any key that gets this far belongs to the list, so fast entry's mode is emptied; Escape sets
    // it back to "init:couples".
    callIfExists(interp, {"skating::fastentry:mode", ""});
    const int n = static_cast<int>(v.shown.size());
    if (n == 0) return;
    // A page is the number of whole lines in the window, 15 for a height of 310, and at least 1 so
    // that a very low window still moves the cursor.
    int page = std::max(1, tk::integer(interp, {"winfo", "height", v.canvas}) / kLine);
    int target = v.current;
    if (key == "Up") target = v.current - 1;
    else if (key == "Down") target = v.current + 1;
    else if (key == "Prior") target = v.current - page;
    else if (key == "Next") target = v.current + page;
    else if (key == "Home") target = 0;
    else if (key == "End") target = n - 1;
    else if (key == "Escape") {
        v.highlighted.clear();
        v.current = v.anchor = -1;
        highlight(interp);
        callIfExists(interp, {"skating::fastentry:mode", "init:couples"});
        return;
    } else {
        // Reached by every key that is neither a movement nor Escape, which with the bindings made
        // in init means the toggle keys. Without a highlight they do nothing.
        if (v.highlighted.empty()) return;
        std::vector<std::string> couples;
        for (int i : v.highlighted) couples.push_back(v.shown[static_cast<size_t>(i)]);
        Record folder = folderRecord(interp, v.folder);
        int bells = 0;
        // The whole range goes to the engine in one call, which reports through `bells` how often
        // to sound the bell. When it returns false, nothing is redrawn.
        if (!engine::manageCouplesToggleSet(folder, couples, &bells)) return;
        for (int b = 0; b < bells; ++b) tk::bell(interp);
        if (marksWidth(interp, folder) != v.markWidth) {
            // fill resets the highlight and the cursor, so they are saved around it. The positions
            // still fit afterwards, because the sort order does not depend on which couples are
            // chosen.
            auto keep = v.highlighted;
            int current = v.current, anchor = v.anchor;
            fill(interp);
            v.highlighted = keep, v.current = current, v.anchor = anchor;
        } else {
            for (const auto& c : couples) drawLine(interp, c);
        }
        updateCount(interp);
        // Needed after either branch: a refill has deleted the rectangles along with everything
        // else, and the gui record must match the restored state.
        highlight(interp);
        return;
    }
    // From the start position (before the first item) an upward move does nothing.
    if (v.current < 0 && (key == "Up" || key == "Prior")) return;
    // Keeps the cursor inside the list. From the start position -1, Down gives 0; Page Down near
    // the end stops at the last couple.
    target = std::clamp(target, 0, n - 1);
    v.current = target;
    // Without Shift the anchor follows the cursor and the range is a single line. With Shift it
    // stays put, unless there is none yet.
    if (!shift || v.anchor < 0) v.anchor = target;
    v.highlighted.clear();
    // The range is filled from the anchor towards the cursor. Anchor 5 and cursor 3 give 5, 4, 3,
    // so that highlight finds the cursor's line at the back and scrolls to it.
    int from = std::min(v.anchor, v.current), to = std::max(v.anchor, v.current);
    if (v.current >= v.anchor)
        for (int i = from; i <= to; ++i) v.highlighted.push_back(i);
    else
        for (int i = to; i >= from; --i) v.highlighted.push_back(i);
    highlight(interp);
}

void startRoundMenu(Tcl_Interp* interp, const std::string& couple, int x, int y) {
    CouplesView& v = view();
    Record folder = folderRecord(interp, v.folder);
    // A couple that does not take part has no starting round to choose, so no menu opens.
    if (!engine::manageCouplesIsSelected(folder, couple)) return;
    const std::string menu = v.canvas + ".start";
    // The same widget path serves each time, and Tk refuses to create a widget whose path is still
    // in use.
    tk::destroy(interp, menu);
    tk::call(interp, {"menu", menu, "-tearoff", 0, "-bd", 1});
    tk::call(interp, {menu, "add", "command", "-label", msg(interp, "startingRound") + " " + couple, "-state", "disabled"});
    tk::call(interp, {menu, "add", "separator"});
    std::string start = engine::startRoundGet(folder, id::startNumber(couple));
    // The radio buttons share this variable, so setting it to the present round marks that entry
    // when the menu opens.
    tcl::setVar(interp, "::skating::t_startRound", Obj(start));
    for (const auto& round : folder.getList("levels")) {
        if (id::isSecondChance(round)) continue;
        tk::call(interp, {menu, "add", "radiobutton", "-label", engine::roundsGetName(folder, round), "-value", round,
                          "-variable", "::skating::t_startRound", "-command",
                          tcl::list({"skating::manage:couples:startRound:choose", couple, round}).str()});
    }
    tk::call(interp, {"tk_popup", menu, x, y});
}

void init(Tcl_Interp* interp, const std::string& folderId, std::string frame) {
    if (frame.empty()) frame = tabFrame(interp, "couples");
    CouplesView& v = view();
    // Drops the previous folder's lines, cursor and widget paths in one go, before any widget of
    // the new tab exists.
    v = CouplesView{};
    v.folder = folderId;
    Record gui = guiRecord(interp);
    gui.set("t:couples:sortby", "number");
    // Emptying the frame lets the tab be built again in the same place, since the widget names
    // below are fixed.
    for (const auto& child : tcl::splitList(tk::str(interp, {"winfo", "children", frame}))) tk::destroy(interp, child);
    const std::string sw = frame + ".sw", c = sw + ".c", bottom = frame + ".bottom";
    tk::call(interp, {"ScrolledWindow", sw, "-auto", "horizontal", "-scrollbar", "both"});
    tk::call(interp, {"canvas", c, "-background", "gray95", "-highlightthickness", 0, "-width", 20 * 8,
                      "-yscrollincrement", kLine, "-takefocus", 1});
    tk::call(interp, {sw, "setwidget", c});
    tk::call(interp, {"pack", sw, "-side", "top", "-fill", "both", "-expand", 1, "-pady", 5});
    v.canvas = c;
    gui.set("w:listCouples", c);

    tk::call(interp, {"frame", bottom});
    tk::call(interp, {"pack", bottom, "-side", "top", "-fill", "x"});
    std::string sel = tk::str(interp, {"TitleFrame", bottom + ".sel", "-text", msg(interp, "selection")});
    std::string selIn = tk::str(interp, {sel, "getframe"});
    tk::call(interp, {"label", selIn + ".count", "-width", 22, "-anchor", "w", "-font", "normal"});
    tk::call(interp, {"pack", selIn + ".count", "-side", "left", "-fill", "x"});
    v.count = selIn + ".count";

    // A dot in the folder id marks a dance of a ten-dance competition. It gets a menu to copy the
    // couples of another dance in place of the All and None buttons.
    const bool dance = folderId.find('.') != std::string::npos;
    if (!dance) {
        std::string input = tk::str(interp, {"TitleFrame", bottom + ".input", "-text", msg(interp, "input")});
        std::string inputIn = tk::str(interp, {input, "getframe"});
        // The command is made from a list, so Tcl reads each word back as it was, whatever
        // characters it holds.
        tk::call(interp, {"button", inputIn + ".all", "-text", msg(interp, "all"), "-width", 5, "-bd", 1, "-command",
                          tcl::list({"skating::manage:couples:quick", "all"}).str()});
        tk::call(interp, {"button", inputIn + ".none", "-text", msg(interp, "none"), "-width", 5, "-bd", 1, "-command",
                          tcl::list({"skating::manage:couples:quick", "none"}).str()});
        tk::call(interp, {"pack", inputIn + ".all", inputIn + ".none", "-side", "left", "-padx", 2});
        tk::call(interp, {"pack", input, "-side", "right", "-padx", 5});
    } else {
        std::string copy = tk::str(interp, {"TitleFrame", bottom + ".copy", "-text", msg(interp, "copyFrom")});
        std::string copyIn = tk::str(interp, {copy, "getframe"});
        tk::call(interp, {"menubutton", copyIn + ".mb", "-text", msg(interp, "sameAs"), "-width", 22, "-font", "normal",
                          "-menu", copyIn + ".mb.m", "-relief", "raised", "-bd", 1});
        tk::call(interp, {"menu", copyIn + ".mb.m", "-tearoff", 0});
        // Split at the first dot: "folder9.X" gives the parent "folder9" and the dance "X", which
        // is left out of the menu so that a dance is not offered as its own source.
        std::string parent = folderId.substr(0, folderId.find('.'));
        std::string self = folderId.substr(folderId.find('.') + 1);
        for (const auto& d : folderRecord(interp, parent).getList("dances"))
            if (d != self)
                tk::call(interp, {copyIn + ".mb.m", "add", "command", "-label", d, "-command",
                                  tcl::list({"skating::manage:couples:sameAs", subFolderId(parent, d)}).str()});
        tk::call(interp, {"pack", copyIn + ".mb", "-side", "left"});
        tk::call(interp, {"pack", copy, "-side", "right", "-padx", 5});
    }
    std::string sort = tk::str(interp, {"TitleFrame", bottom + ".sort", "-text", msg(interp, "sortby")});
    std::string sortIn = tk::str(interp, {sort, "getframe"});
    // Only the caption of the third button depends on this; its value stays "school", and
    // sortedCouples reads the school key in both cases.
    bool country = eventRecord(interp).getInt("useCountry") == 1;
    for (const auto& [value, key] : std::vector<std::pair<std::string, std::string>>{
             {"number", "sortby:number"}, {"name", "sortby:name"}, {"school", country ? "sortby:country" : "sortby:school"}}) {
        // Tk writes the chosen value into the gui record before it runs the command, so the refill
        // already finds the new order there.
        tk::call(interp, {"radiobutton", sortIn + "." + value, "-text", msg(interp, key), "-font", "normal", "-value", value, "-variable",
                          tk::recordVar("gui", "t:couples:sortby"), "-command", "skating::manage:couples:set"});
        tk::call(interp, {"pack", sortIn + "." + value, "-side", "left"});
    }
    // -before needs a neighbour that is already packed. Coming earlier in the packing order puts
    // the sort box at the far right; the selection box, packed last, takes the space left over.
    tk::call(interp, {"pack", sort, "-side", "right", "-before", bottom + (dance ? ".copy" : ".input")});
    tk::call(interp, {"pack", sel, "-side", "left", "-fill", "x", "-expand", 1});

    // The click gets window coordinates only; the popup also needs %X and %Y, screen coordinates,
    // to place its menu.
    tk::bindScript(interp, c, "<Button-1>", "skating::manage:couples:click %x %y");
    tk::bindScript(interp, c, "<Button-3>", "skating::manage:couples:popup %x %y %X %Y");
    // Keys reach the canvas only while it has the focus, so it takes it when the pointer enters
    // and when the tab is shown.
    tk::bindScript(interp, c, "<Enter>", "focus %W");
    tk::bindScript(interp, c, "<Map>", "focus %W");
    for (const char* key : {"Up", "Down", "Prior", "Next", "Home", "End", "space", "Return", "comma", "period",
                            "KP_Enter", "KP_Delete", "Escape"}) {
        // The last argument tells keyboard whether Shift was held, and break stops any further
        // binding from handling the key as well.
        tk::bindScript(interp, c, std::string("<Key-") + key + ">", std::string("skating::manage:couples:keyboard ") + key + " 0; break");
        tk::bindScript(interp, c, std::string("<Shift-Key-") + key + ">", std::string("skating::manage:couples:keyboard ") + key + " 1; break");
    }
    // A wheel step of 120 gives -1, one line up. Under X11 the wheel arrives as buttons 4 and 5
    // instead.
    tk::bindScript(interp, c, "<MouseWheel>", "%W yview scroll [expr {-%D / 120}] units");
    tk::bindScript(interp, c, "<Button-4>", "%W yview scroll -1 units");
    tk::bindScript(interp, c, "<Button-5>", "%W yview scroll 1 units");
    // Comes last because it draws on the canvas and updates the count label, and does nothing if
    // the canvas is missing.
    fill(interp);
}

}  // namespace

void registerManageCouplesCommands(Tcl_Interp* interp) {
    defineUi(interp, "manage:couples:init", [interp](const tcl::Args& a) {
        init(interp, a.at(0), a.size() > 1 ? a[1] : std::string());
        return Obj();
    });
    defineUi(interp, "manage:couples:set", [interp](const auto&) {
        fill(interp);
        return Obj();
    });
    // The two forms are told apart by whether the first argument names an existing folder record.
    // The result is 0 on success and -1 when the engine refuses.
    defineUi(interp, "manage:couples:toggle", [interp](const tcl::Args& a) {
        // manage:couples:toggle couple ?update?, or (fast entry) folder couple.
        if (a.size() >= 2 && folderRecord(interp, a[0]).exists()) {
            // The folder on the screen goes through toggle so that its line is redrawn; for
            // another folder only the record changes.
            if (a[0] == view().folder && tk::exists(interp, view().canvas)) return Obj(toggle(interp, a[1]) ? 0 : -1);
            Record folder = folderRecord(interp, a[0]);
            return Obj(engine::manageCouplesToggle(folder, a[1]) ? 0 : -1);
        }
        return Obj(toggle(interp, a.at(0)) ? 0 : -1);
    });
    defineUi(interp, "manage:couples:click", [interp](const tcl::Args& a) {
        CouplesView& v = view();
        int line = lineAt(interp, a.integer(1));
        if (line < 0) return Obj();
        // Only a click on the picture or the text toggles.
        std::string x = tk::str(interp, {v.canvas, "canvasx", a.at(0)});
        std::string y = tk::str(interp, {v.canvas, "canvasy", a.at(1)});
        // A rectangle without extent finds all items under the point, possibly a highlight
        // rectangle or a round mark too. Neither carries the tag "item", so a click that meets
        // only those changes nothing.
        auto hits = tcl::splitList(tk::str(interp, {v.canvas, "find", "overlapping", x, y, x, y}));
        bool onItem = false;
        for (const auto& h : hits)
            if (tk::str(interp, {v.canvas, "gettags", h}).find("item") != std::string::npos) onItem = true;
        if (onItem) toggle(interp, v.shown[static_cast<size_t>(line)]);
        return Obj();
    });
    defineUi(interp, "manage:couples:popup", [interp](const tcl::Args& a) {
        CouplesView& v = view();
        int line = lineAt(interp, a.integer(1));
        // Unlike a click, this works anywhere along the line; startRoundMenu itself turns away
        // couples that are not chosen.
        if (line >= 0) startRoundMenu(interp, v.shown[static_cast<size_t>(line)], a.integer(2), a.integer(3));
        return Obj();
    });
    defineUi(interp, "manage:couples:startRound:choose", [interp](const tcl::Args& a) {
        CouplesView& v = view();
        Record folder = folderRecord(interp, v.folder);
        // The whole list is refilled because a new starting round can change the width of the
        // marks column and so shift every text.
        if (engine::startRoundSet(folder, a.at(0), a.at(1))) fill(interp);
        return Obj();
    });
    defineUi(interp, "manage:couples:keyboard", [interp](const tcl::Args& a) {
        keyboard(interp, a.at(0), a.size() > 1 && a[1] == "1");
        return Obj();
    });
    defineUi(interp, "manage:couples:quick", [interp](const tcl::Args& a) {
        Record folder = folderRecord(interp, view().folder);
        // Any argument other than "all" takes the couples out.
        engine::manageCouplesQuick(folder, a.at(0) == "all");
        fill(interp);
        return Obj();
    });
    defineUi(interp, "manage:couples:sameAs", [interp](const tcl::Args& a) {
        Record folder = folderRecord(interp, view().folder);
        // The argument is the folder to copy from, and the list is redrawn only when the engine
        // reports success.
        if (engine::manageCouplesSameAs(folder, folderRecord(interp, a.at(0)))) fill(interp);
        return Obj();
    });
    defineUi(interp, "manage:couples:nbCouples", [interp](const auto&) {
        updateCount(interp);
        return Obj();
    });
}

}  // namespace qz::ui
