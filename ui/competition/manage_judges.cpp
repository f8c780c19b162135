// The adjudicators tab of a competition: one line per adjudicator with one cell per round
// (a click on a cell toggles that round, on the name every active round), column headings that
// switch a round's column off and on, and the panels that can be applied per round.
#include "model/identifiers.hpp"
#include "engine/round_plan.hpp"
#include "engine/selection_edit.hpp"
#include "ui/dialogs.hpp"
#include "ui/event/editor.hpp"
#include "ui/shell/window.hpp"

#include <algorithm>

namespace qz::ui {

using tcl::Obj;

namespace {

// The lowest line of the grid, in pixels: its cells are squares of this less 4, their marks
// 6 less again.
constexpr int kMinLineHeight = 22;


// The grid and the heading strip both place round i at kFirstColumn + i * kColumn, so a heading
// stands over its cells: round 0 spans 300 to 330, round 2 spans 360 to 390. The space left of 300
// holds the adjudicators' names.
constexpr int kFirstColumn = 300;
constexpr int kColumn = 30;

// The widget paths and the competition id that the tab's functions share. init fills it; panels
// stays empty when the event has no panels, and repaintPanels relies on that.
struct JudgesView {
    std::string folder, frame, grid, heading, panels;
    // A starting value that init replaces by one of at least kMinLineHeight before anything is
    // drawn.
    int lineHeight = 18;
};
// One view for the whole process: the commands that name no competition act on the one last given
// to init, and a second init takes the view over.
JudgesView& view() {
    static JudgesView v;
    return v;
}

Record folderOf(Tcl_Interp* interp) { return folderRecord(interp, view().folder); }

// A round without a stored setting counts as active, so the default here must agree with the 1
// that init stores.
bool active(Tcl_Interp* interp, const std::string& round) {
    return guiRecord(interp).getInt(id::activeLevelKey(round), 1) != 0;
}

bool judges(const Record& folder, const std::string& round, const std::string& judge) {
    auto list = folder.getList(id::judgesKey(round));
    return std::find(list.begin(), list.end(), judge) != list.end();
}

// manage:judges:displayOneJudge: the name and the cells of one adjudicator's line.
void displayOneJudge(Tcl_Interp* interp, const std::string& judge) {
    // The line's place comes from the adjudicator's position in the event's list, so one line can
    // be redrawn without touching the others as long as that order has not changed.
    JudgesView& v = view();
    Record folder = folderOf(interp);
    Record gui = guiRecord(interp);
    auto levels = folder.getList("levels");
    auto list = eventRecord(interp).getList("judges");
    auto at = std::find(list.begin(), list.end(), judge);
    // An adjudicator who is not in the event's list has no line, so nothing is drawn and the
    // stored list of rounds is left as it was.
    if (at == list.end()) return;
    const int index = static_cast<int>(at - list.begin());
    // With lines of 22 pixels, the adjudicator at index 3 starts at 3 * 22 + 2 = 68.
    const int y = index * v.lineHeight + 2;
    const std::string c = v.grid, tag = "j" + std::to_string(index);
    // Each item of the line carries this tag, so one delete clears the old line before the new one
    // is created. The tag holds the index and not the adjudicator, which is why display wipes the
    // whole canvas when it redraws everything.
    tk::call(interp, {c, "delete", tag});
    bool any = false;
    std::vector<std::string> shown;
    for (const auto& round : levels)
        if (judges(folder, round, judge)) any = true, shown.push_back(round);
    // The "requested" list is kept under the same kind of key as a round's list. Being in it is
    // enough to colour the name as selected, but it adds no round to the list stored below.
    auto requested = folder.getList(id::judgesKey("requested"));
    if (std::find(requested.begin(), requested.end(), judge) != requested.end()) any = true;
    // Drawing also refreshes the stored list of rounds this adjudicator judges, in the order of
    // the levels and including rounds whose column is switched off.
    gui.setList(id::activeJudgeKey(judge), shown);
    std::string name = eventRecord(interp).get(id::nameKey(judge));
    std::string text = name.empty() ? judge : judge + " (" + name + ")";
    tk::call(interp, {c, "create", "text", 5, y + v.lineHeight / 2, "-anchor", "w", "-text", text, "-font", "canvas:label",
                      "-fill", any ? guiColor(interp, "selected") : guiColor(interp, "notselected"),
                      "-tags", tcl::list({tag, "name", "name:" + judge})});
    const std::string colsel = guiColor(interp, "colselected");
    for (size_t i = 0; i < levels.size(); ++i) {
        const std::string& round = levels[i];
        const int x = kFirstColumn + static_cast<int>(i) * kColumn;
        // A line of 22 gives a square of min(30, 22) - 4 = 18. It is centred in its column and
        // line: x0 = x + 6 and y0 = y + 2.
        const int size = std::min(kColumn, v.lineHeight) - 4;
        const int x0 = x + (kColumn - size) / 2, y0 = y + (v.lineHeight - size) / 2;
        const bool on = active(interp, round);
        const std::string cellTag = "cell:" + judge + ":" + round;
        // The cell of an inactive round takes the canvas's own background, so its column loses its
        // tint while the outline and any mark stay visible.
        std::string background = on ? colsel : tk::cget(interp, c, "-background");
        tk::call(interp, {c, "create", "rectangle", x0, y0, x0 + size, y0 + size, "-outline", "black", "-fill", background,
                          "-tags", tcl::list({tag, "cell", cellTag})});
        // The mark is inset by 3 on each side, 12 pixels wide in a cell of 18. When the round is
        // not judged it is painted in the cell's background, which hides it; it shares the cell's
        // tag, so a click on it counts as a click on the cell.
        tk::call(interp, {c, "create", "rectangle", x0 + 3, y0 + 3, x0 + size - 3, y0 + size - 3, "-outline", "",
                          "-fill", judges(folder, round, judge) ? guiColor(interp, "choosengood") : background,
                          "-tags", tcl::list({tag, "cell", cellTag})});
        // Created last so that it lies above the cell, and hidden until flashPanel shows it. Its
        // own tag names the adjudicator and the round, so flashPanel can address it without
        // knowing the line's index.
        tk::call(interp, {c, "create", "rectangle", x0 + 2, y0 + 2, x0 + size - 2, y0 + size - 2, "-outline",
                          guiColor(interp, "flash"), "-width", 3, "-state", "hidden",
                          "-tags", tcl::list({tag, "flash", "flash:" + judge + ":" + round})});
        // Bound to the tag and not to an item, so the square and its mark share one script.
        // Building the script as a Tcl list keeps an id with spaces or special characters as a
        // single argument.
        tk::call(interp, {c, "bind", cellTag, "<Button-1>", tcl::list({"skating::manage:judges:toggleJudge", judge, round}).str()});
    }
    // "ALL" takes the place of a round id and reaches the engine's toggle unchanged.
    tk::call(interp, {c, "bind", "name:" + judge, "<Button-1>", tcl::list({"skating::manage:judges:toggleJudge", judge, "ALL"}).str()});
}

// Runs after each full redraw and on each resize of the grid, since the scroll regions depend on
// both the content and the window's size.
void adjustScrolling(Tcl_Interp* interp) {
    JudgesView& v = view();
    if (!tk::exists(interp, v.grid)) return;
    auto levels = folderOf(interp).getList("levels");
    // Eight rounds need 300 + 8 * 30 + 60 = 600 pixels.
    int contentWidth = kFirstColumn + static_cast<int>(levels.size()) * kColumn + 60;
    int contentHeight = static_cast<int>(eventRecord(interp).getList("judges").size()) * v.lineHeight + 4;
    int width = tk::integer(interp, {"winfo", "width", v.grid}), height = tk::integer(interp, {"winfo", "height", v.grid});
    // The margin is added only when the content is already too wide: 600 in a window of 500
    // becomes 640, in a window of 700 it stays 600.
    if (contentWidth > width) contentWidth += 40;
    // The region is never smaller than the window, so a grid that fits entirely cannot be scrolled
    // away from its origin.
    tk::call(interp, {v.grid, "configure", "-scrollregion",
                      tcl::list({0, 0, std::max(width, contentWidth), std::max(height, contentHeight)})});
    // The heading gets the same region width as the grid. The xscroll command hands the grid's
    // left fraction to the heading, and equal widths make that fraction mean the same x in both.
    tk::call(interp, {v.heading, "configure", "-scrollregion", tcl::list({0, 0, std::max(width, contentWidth), 1})});
}

// Rebuilds the column headings from scratch, so a changed set of rounds or a switched column needs
// no special handling.
void drawHeading(Tcl_Interp* interp) {
    JudgesView& v = view();
    Record folder = folderOf(interp);
    auto levels = folder.getList("levels");
    const std::string h = v.heading;
    tk::call(interp, {h, "delete", "col"});
    // The same formula as headHeight in init; the two must stay equal or the boxes no longer fill
    // the strip.
    int height = tk::integer(interp, {"font", "metrics", "canvas:label", "-linespace"}) + 6;
    for (size_t i = 0; i < levels.size(); ++i) {
        const std::string& round = levels[i];
        const int x = kFirstColumn + static_cast<int>(i) * kColumn;
        const bool on = active(interp, round);
        // Box and text share this tag, so a click on either one switches the round's column.
        std::string tag = "col:" + round;
        tk::call(interp, {h, "create", "rectangle", x, 0, x + kColumn, height - 1, "-outline", "black", "-fill",
                          on ? guiColor(interp, "colselected") : tk::cget(interp, h, "-background"),
                          "-tags", tcl::list({"col", tag})});
        tk::call(interp, {h, "create", "text", x + kColumn / 2, height / 2, "-text", engine::roundsGetShortName(folder, round),
                          "-font", "canvas:label", "-tags", tcl::list({"col", tag})});
        tk::call(interp, {h, "bind", tag, "<Button-1>", tcl::list({"skating::manage:judges:level", round}).str()});
    }
    // The "all" button sits just right of the last heading, at 300 + 8 * 30 + 2 = 542 for eight
    // rounds. It is placed here and not in init because its position follows the number of rounds.
    tk::call(interp, {"place", h + ".all", "-x", kFirstColumn + static_cast<int>(levels.size()) * kColumn + 2, "-y", 0,
                      "-height", height});
}

// manage:judges:display: every adjudicator's line.
void display(Tcl_Interp* interp) {
    JudgesView& v = view();
    // The display command can be called when the tab is not built or already destroyed; there is
    // then nothing to draw.
    if (!tk::exists(interp, v.grid)) return;
    tk::call(interp, {v.grid, "delete", "all"});
    for (const auto& judge : eventRecord(interp).getList("judges")) displayOneJudge(interp, judge);
    drawHeading(interp);
    adjustScrolling(interp);
}

// Brings the panel buttons in line with the competition without rebuilding them, so it is cheap
// enough to run after each change.
void repaintPanels(Tcl_Interp* interp) {
    JudgesView& v = view();
    if (v.panels.empty() || !tk::exists(interp, v.panels)) return;
    Record folder = folderOf(interp);
    auto levels = folder.getList("levels");
    std::string normal = tk::cget(interp, ".", "-background");
    for (const auto& panel : eventRecord(interp).getList("panels")) {
        std::string usage = engine::panelUsage(folder, panel);
        // The usage is either the word "all" or a Tcl list of rounds; "all" is spread out to every
        // level.
        std::vector<std::string> rounds = usage == "all" ? levels : tcl::splitList(usage);
        // Button 0 stands for all rounds and button i for levels[i - 1], the numbering buildPanels
        // uses. A usage naming the first and third rounds sinks buttons 1 and 3; "all" sinks the
        // whole row, button 0 included.
        for (size_t i = 0; i <= levels.size(); ++i) {
            std::string b = v.panels + ".p" + panel + "_" + std::to_string(i);
            // The buttons date from the last init, while the levels and panels are read now, so a
            // button may not exist for each of them.
            if (!tk::exists(interp, b)) continue;
            bool on = i == 0 ? usage == "all"
                             : (usage == "all" || std::find(rounds.begin(), rounds.end(), levels[i - 1]) != rounds.end());
            tk::configure(interp, b, {"-relief", on ? "sunken" : "raised", "-background",
                                      on ? guiColor(interp, "exclusion:on:bg") : normal, "-activebackground",
                                      on ? guiColor(interp, "exclusion:on:abg") : normal});
        }
    }
}

// Shows or hides the frames that displayOneJudge created hidden. A tag without an item is ignored
// by the canvas, so a panel member without a line in the grid does no harm.
void flashPanel(Tcl_Interp* interp, const std::string& panel, const std::string& round, bool show) {
    JudgesView& v = view();
    auto levels = folderOf(interp).getList("levels");
    std::vector<std::string> rounds = round == "all" ? levels : std::vector<std::string>{round};
    for (const auto& judge : eventRecord(interp).getList(id::panelJudgesKey(panel)))
        for (const auto& r : rounds)
            tk::call(interp, {v.grid, "itemconfigure", "flash:" + judge + ":" + r, "-state", show ? "normal" : "hidden"});
}

// Must run before init packs the grid: the packer serves widgets in order, so the panels at the
// bottom keep their height and the grid takes what is left.
void buildPanels(Tcl_Interp* interp, const std::string& parent) {
    JudgesView& v = view();
    auto panels = eventRecord(interp).getList("panels");
    // Cleared before the early return, so that without panels repaintPanels finds an empty path
    // and stops.
    v.panels.clear();
    if (panels.empty()) return;
    // TitleFrame, ScrolledWindow and ScrollableFrame are BWidget widgets. Their content goes into
    // the frame that getframe returns, not into the widget itself.
    std::string tf = tk::str(interp, {"TitleFrame", parent + ".panels", "-text", msg(interp, "selectByPanel")});
    std::string in = tk::str(interp, {tf, "getframe"});
    tk::call(interp, {"ScrolledWindow", in + ".sw", "-auto", "vertical", "-scrollbar", "vertical"});
    tk::call(interp, {"ScrollableFrame", in + ".sw.f", "-constrainedwidth", 1});
    tk::call(interp, {in + ".sw", "setwidget", in + ".sw.f"});
    std::string f = tk::str(interp, {in + ".sw.f", "getframe"});
    // Stored before repaintPanels is called below, which finds the buttons through this path.
    v.panels = f;
    Record folder = folderOf(interp);
    auto levels = folder.getList("levels");
    Record event = eventRecord(interp);
    int row = 0;
    for (const auto& panel : panels) {
        tk::call(interp, {"label", f + ".n" + panel, "-text", event.get(id::panelNameKey(panel)), "-anchor", "w"});
        tk::call(interp, {"grid", f + ".n" + panel, "-row", row, "-column", 0, "-sticky", "w"});
        for (size_t i = 0; i <= levels.size(); ++i) {
            std::string round = i == 0 ? "all" : levels[i - 1];
            std::string label = i == 0 ? msg(interp, "round:short:all") : engine::roundsGetShortName(folder, round);
            std::string b = f + ".p" + panel + "_" + std::to_string(i);
            tk::call(interp, {"button", b, "-text", label, "-width", 7, "-bd", 1, "-command",
                              tcl::list({"skating::manage:judges:selectPanel", panel, round}).str()});
            // Pointing at a button previews the cells its panel covers; the Leave script undoes
            // exactly what the Enter script showed.
            tk::bindScript(interp, b, "<Enter>", tcl::list({"skating::manage:judges:flash", panel, round, 1}).str());
            tk::bindScript(interp, b, "<Leave>", tcl::list({"skating::manage:judges:flash", panel, round, 0}).str());
            tk::call(interp, {"grid", b, "-row", row, "-column", static_cast<int>(i) + 1, "-padx",
                              i == 0 ? Obj("15 0") : Obj(0)});
        }
        ++row;
    }
    tk::call(interp, {"pack", in + ".sw", "-fill", "both", "-expand", 1});
    tk::call(interp, {"pack", tf, "-side", "bottom", "-fill", "x"});
    repaintPanels(interp);
    // The requested height is known only after the pending geometry work is done, so this must
    // come before the measurement.
    tk::call(interp, {"update", "idletasks"});
    // As high as it needs, at most half of the tab.
    int need = tk::integer(interp, {"winfo", "reqheight", f}) + 4;
    // In a tab 400 pixels high, a need of 350 is cut to 200 and the rest scrolls. The floor of 60
    // counts when the tab has no real height yet, as Tk reports 1 for a window that was never laid
    // out.
    int half = std::max(60, tk::integer(interp, {"winfo", "height", parent}) / 2);
    tk::call(interp, {in + ".sw.f", "configure", "-height", std::min(need, half)});
}

// Builds the tab anew for one competition. An empty frame means the event editor's own tab for
// adjudicators.
void init(Tcl_Interp* interp, const std::string& folderId, std::string frame) {
    if (frame.empty()) frame = tabFrame(interp, "judges");
    JudgesView& v = view();
    // Drops the paths of the previous tab before any of the functions below can use them.
    v = JudgesView{};
    v.folder = folderId;
    v.frame = frame;
    // The new widgets reuse the same names, and Tk refuses to create a widget whose path still
    // exists.
    for (const auto& child : tcl::splitList(tk::str(interp, {"winfo", "children", frame}))) tk::destroy(interp, child);
    Record gui = guiRecord(interp);
    // Only missing settings are filled in, so columns the user switched off stay off when the tab
    // is opened again.
    for (const auto& round : folderOf(interp).getList("levels"))
        if (!gui.has(id::activeLevelKey(round))) gui.set(id::activeLevelKey(round), 1);
    // 1.2 times the font's line spacing, and never less than what keeps the mark of a judged
    // round readable at a glance (a square of 12 pixels).
    v.lineHeight = std::max(kMinLineHeight, tk::integer(interp, {"font", "metrics", "canvas:couple", "-linespace"}) * 12 / 10);
    const int headHeight = tk::integer(interp, {"font", "metrics", "canvas:label", "-linespace"}) + 6;
    const std::string h = frame + ".head", sw = frame + ".sw", c = sw + ".c";
    tk::call(interp, {"canvas", h, "-height", headHeight, "-highlightthickness", 0, "-xscrollincrement", 16});
    tk::call(interp, {"button", h + ".deselect", "-text", msg(interp, "deselectAll"), "-bd", 1, "-pady", 0, "-command",
                      "skating::manage:judges:deselectAll"});
    tk::call(interp, {"button", h + ".none", "-text", msg(interp, "none"), "-bd", 1, "-pady", 0, "-command",
                      tcl::list({"skating::manage:judges:multilevel", 0}).str()});
    tk::call(interp, {"button", h + ".all", "-text", msg(interp, "all"), "-bd", 1, "-pady", 0, "-command",
                      tcl::list({"skating::manage:judges:multilevel", 1}).str()});
    tk::call(interp, {"place", h + ".deselect", "-x", 0, "-y", 0, "-height", headHeight});
    // Anchored by its top right corner, so the button ends where the first round's column begins,
    // whatever the width of its text.
    tk::call(interp, {"place", h + ".none", "-x", kFirstColumn, "-y", 0, "-anchor", "ne", "-height", headHeight});
    tk::call(interp, {"pack", h, "-side", "top", "-fill", "x", "-pady", Obj("5 0")});
    tk::call(interp, {"ScrolledWindow", sw, "-auto", "both"});
    tk::call(interp, {"canvas", c, "-background", "gray95", "-highlightthickness", 0, "-yscrollincrement", 16,
                      "-xscrollincrement", 16, "-takefocus", 1});
    tk::call(interp, {sw, "setwidget", c});
    // The paths are set before display runs, which does nothing unless the grid can be found
    // through them.
    v.grid = c;
    v.heading = h;
    gui.set("w:listJudges", c);
    gui.set("w:titleJudges", h);
    buildPanels(interp, frame);
    tk::call(interp, {"pack", sw, "-side", "top", "-fill", "both", "-expand", 1});
    // The heading strip scrolls sideways with the grid.
    tk::call(interp, {c, "configure", "-xscrollcommand",
                      tcl::list({"skating::manage:judges:xscroll", sw + ".hscroll"}).str()});
    // A resize changes the scroll regions but not the items, so nothing is redrawn.
    tk::bindScript(interp, c, "<Configure>", "skating::manage:judges:adjustScrolling");
    // The key bindings below work only while the canvas has the focus, so it takes it whenever it
    // appears.
    tk::bindScript(interp, c, "<Map>", "focus %W");
    // Home and End move sideways by a page, not to the edges. The "break" added to each script
    // keeps the key from reaching further bindings.
    for (const auto& [key, cmd] : std::vector<std::pair<std::string, std::string>>{
             {"Up", "yview scroll -1 units"}, {"Down", "yview scroll 1 units"}, {"Prior", "yview scroll -1 pages"},
             {"Next", "yview scroll 1 pages"}, {"Left", "xview scroll -1 units"}, {"Right", "xview scroll 1 units"},
             {"Home", "xview scroll -1 pages"}, {"End", "xview scroll 1 pages"}})
        tk::bindScript(interp, c, "<Key-" + key + ">", "%W " + cmd + "; break");
    display(interp);
    callIfExists(interp, {"skating::fastentry:mode", "init:judges"});
}

// For changes to the selection itself. Switching a column changes only the view, so those commands
// call display alone.
void afterChange(Tcl_Interp* interp) {
    display(interp);
    repaintPanels(interp);
    // The extra check is for competitions whose id contains a dot, and it is skipped when that
    // command is not defined.
    if (view().folder.find('.') != std::string::npos) callIfExists(interp, {"skating::ten:rounds:check", view().folder});
}

}  // namespace

void registerManageJudgesCommands(Tcl_Interp* interp) {
    defineUi(interp, "manage:judges:init", [interp](const tcl::Args& a) {
        init(interp, a.at(0), a.size() > 1 ? a[1] : std::string());
        return Obj();
    });
    defineUi(interp, "manage:judges:display", [interp](const auto&) {
        display(interp);
        return Obj();
    });
    defineUi(interp, "manage:judges:adjustScrolling", [interp](const auto&) {
        adjustScrolling(interp);
        return Obj();
    });
    // Tk appends the first and last visible fractions to the scrollbar's path. The scrollbar must
    // be fed here because this command took the place of the grid's direct link to it; the heading
    // needs just the first fraction.
    defineUi(interp, "manage:judges:xscroll", [interp](const tcl::Args& a) {
        JudgesView& v = view();
        if (tk::exists(interp, a.at(0))) tk::call(interp, {a[0], "set", a.at(1), a.at(2)});
        if (tk::exists(interp, v.heading)) tk::call(interp, {v.heading, "xview", "moveto", a.at(1)});
        return Obj();
    });
    defineUi(interp, "manage:judges:toggleJudge", [interp](const tcl::Args& a) {
        Record folder = folderOf(interp);
        // The number of arguments tells the forms apart: a click in the grid sends two,
        // adjudicator and round.
        if (a.size() > 2) {
            // The full form: competition letter round update [new-state] [check].
            Record other = folderRecord(interp, a.at(0));
            // Left unset when the argument is missing or empty, which is different from false: "1"
            // and "in" give true, other text gives false.
            std::optional<bool> state;
            if (a.size() > 4 && !a[4].empty()) state = a[4] == "1" || a[4] == "in";
            bool check = a.size() <= 5 || a[5] != "0";
            bool done = engine::manageJudgesToggleJudge(other, a.at(1), a.at(2), a.integer(3), state, check);
            // The change may concern a competition that is not on show, so the tab is redrawn only
            // if it displays this one.
            if (done && a[0] == view().folder && tk::exists(interp, view().grid)) afterChange(interp);
            return Obj(done ? 1 : 0);
        }
        engine::manageJudgesToggleJudge(folder, a.at(0), a.at(1), engine::kJudgeRedraw);
        afterChange(interp);
        return Obj(1);
    });
    defineUi(interp, "manage:judges:level", [interp](const tcl::Args& a) {
        Record gui = guiRecord(interp);
        // A round with no setting reads as active, so its first click switches it off.
        gui.set(id::activeLevelKey(a.at(0)), active(interp, a[0]) ? 0 : 1);
        display(interp);
        return Obj();
    });
    defineUi(interp, "manage:judges:multilevel", [interp](const tcl::Args& a) {
        Record gui = guiRecord(interp);
        for (const auto& round : folderOf(interp).getList("levels")) gui.set(id::activeLevelKey(round), a.at(0) == "1" ? 1 : 0);
        display(interp);
        return Obj();
    });
    defineUi(interp, "manage:judges:deselectAll", [interp](const auto&) {
        Record folder = folderOf(interp);
        // The check comes before anything is removed; if it refuses, the selection and the display
        // stay as they are.
        if (!engine::manageJudgesCheck(folder, "all")) return Obj();
        engine::manageJudgesDeselectAll(folder);
        afterChange(interp);
        return Obj();
    });
    defineUi(interp, "manage:judges:selectPanel", [interp](const tcl::Args& a) {
        // From the event editor: competition panel round update; from the buttons: panel round.
        if (a.size() >= 3) {
            // This form reports the result as 1 or 0 and leaves the redrawing to its caller.
            Record other = folderRecord(interp, a.at(0));
            return Obj(engine::manageJudgesSelectPanel(other, a.at(1), a.at(2)) ? 1 : 0);
        }
        Record folder = folderOf(interp);
        // A panel without adjudicators would empty the round: a bell, nothing changes.
        if (eventRecord(interp).getList(id::panelJudgesKey(a.at(0))).empty()) {
            tk::bell(interp);
            return Obj();
        }
        // A refused selection changes nothing, so there is no redraw.
        if (engine::manageJudgesSelectPanel(folder, a.at(0), a.at(1))) afterChange(interp);
        return Obj();
    });
    defineUi(interp, "manage:judges:flash", [interp](const tcl::Args& a) {
        flashPanel(interp, a.at(0), a.at(1), a.at(2) == "1");
        return Obj();
    });
    defineUi(interp, "manage:judges:panel:buttonLineColor", [interp](const auto&) {
        repaintPanels(interp);
        return Obj();
    });
}

}  // namespace qz::ui
