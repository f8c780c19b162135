// The template chooser (folder:template) and the templates file editor (folder:template:edit).
// The rules (pre-selection, what applying deletes and creates, reading and writing the file)
// are the model's (model/templates.hpp); this file draws them and takes the user's choices.
#include "ui/dialogs.hpp"
#include "ui/kit/dialog.hpp"
#include "ui/shell/window.hpp"

#include "model/templates.hpp"

#include <algorithm>

namespace qz::ui {

using tcl::Obj;

namespace {

// The fixed widget paths let any function that holds only the interpreter find its window again.
// The save and load commands test whether the chooser's path exists to decide if there are rows to
// refill.
constexpr const char* kChooser = ".templates";
constexpr const char* kEditor = ".templatesEdit";
// Height of a row in canvas units, shared by the drawing, the scrolling and the hit test of a
// click. The rows start at y = 2, an offset written out separately in fillChooser, showCursor and
// the click command, so those places must change together.
constexpr int kRowHeight = 16;
// Rows that Prior and Next move the cursor by; a fixed step, whatever the height of the window.
constexpr int kPage = 15;

// What the chooser shows: one flag per template of ::templates.
struct Chooser {
    // Which rows started out selected. It keeps the same length as the selected flags, because
    // paintRows reads both with one index.
    std::vector<bool> preselected;
    // The user's current choice. A position here is the position of the template's line in
    // ::templates, and the model receives the flags in that order when they are applied.
    std::vector<bool> selected;
    // Zero-based row of the cursor. It is also 0 for an empty list, so code that uses it as an
    // index must check the row count first.
    int cursor = 0;
};
// One state for the whole process. It outlives the window, so the state command still answers with
// the last flags and cursor after the chooser is closed.
Chooser& chooser() {
    static Chooser c;
    return c;
}

std::string canvasPath() { return std::string(kChooser) + ".sw.c"; }

// Reads the variable afresh on each call, one list element per template, so a refill picks up
// whatever a load or a save has put there.
std::vector<std::string> templateLines(Tcl_Interp* interp) { return tcl::splitList(tcl::getVar(interp, "::templates")); }

// Repaints the rows' colours, the cursor and the count line.
void paintRows(Tcl_Interp* interp) {
    Chooser& c = chooser();
    const std::string canvas = canvasPath();
    // The key and click commands can be called by script while no chooser is open; then there is
    // nothing to paint.
    if (!tk::exists(interp, canvas)) return;
    std::string selBg = guiColor(interp, "selection"), selFg = guiColor(interp, "selectionFG");
    std::string bg = tk::cget(interp, canvas, "-background");
    int count = 0;
    for (size_t i = 0; i < c.selected.size(); ++i) {
        // Must match the tags given in fillChooser: row 3 has its rectangle under "bgrow3" and its
        // recoloured texts under "textrow3".
        std::string tag = "row" + std::to_string(i);
        bool on = c.selected[i];
        count += on ? 1 : 0;
        // The cursor shows as a black outline only, so the fill can still tell whether its row is
        // selected. On the other rows the outline takes the colour of the fill and disappears.
        tk::call(interp, {canvas, "itemconfigure", "bg" + tag, "-fill", on ? selBg : bg,
                          "-outline", static_cast<int>(i) == c.cursor ? "black" : (on ? selBg : bg)});
        // A pre-selected row that was deselected is painted red: applying deletes its competition.
        std::string fg = on ? selFg : (c.preselected[i] ? "red" : "black");
        tk::call(interp, {canvas, "itemconfigure", "text" + tag, "-fill", fg});
    }
    // The count label is tied to this variable, so setting it is enough to update the label.
    tcl::setVar(interp, "::skating::templatesCount", Obj(model::templateSelectionText(interp, count)));
}

// Fills the list from ::templates: label, dances (after "(10)" for ten-dance templates) and
// attributes, each column 50 units right of the widest text of the one before.
void fillChooser(Tcl_Interp* interp) {
    Chooser& c = chooser();
    const std::string canvas = canvasPath();
    // The list is also refilled while the window is open, after a load or a save, so the old rows
    // must go first.
    tk::call(interp, {canvas, "delete", "all"});
    std::vector<std::string> lines = templateLines(interp);
    std::vector<model::Template> templates;
    for (const std::string& line : lines) {
        // A line that cannot be parsed keeps a row of its own, with its raw text as the label.
        // Dropping it would shift the later rows against ::templates and make the flags point at
        // the wrong templates.
        try {
            templates.push_back(model::parseTemplate(line));
        } catch (const tcl::Error&) {
            model::Template broken;
            broken.label = line;
            templates.push_back(broken);
        }
    }
    std::vector<std::vector<std::string>> pre = model::templatePreselection(interp);
    c.preselected.assign(templates.size(), false);
    // A template counts as pre-selected when its entry is not empty. Should the model return fewer
    // entries than there are rows, the remaining rows stay unselected.
    for (size_t i = 0; i < templates.size() && i < pre.size(); ++i) c.preselected[i] = !pre[i].empty();
    // Starts from the pre-selection again, so a refill discards what the user had toggled.
    c.selected = c.preselected;
    c.cursor = 0;

    auto joined = [](const std::vector<std::string>& v, const std::string& sep) {
        std::string out;
        for (size_t i = 0; i < v.size(); ++i) out += (i ? sep : "") + v[i];
        return out;
    };
    // Texts stand in the middle of their rows: at the top they would touch the row's outline
    // and selection colour, which then seem to cut off their first line of pixels.
    const int x0 = 4;
    // Each column needs its own pass over the rows: where it starts depends on the widest text of
    // the column before, known only once all those texts exist and have been measured.
    int y = 2;
    int widestLabel = 0, widestDances = 0;
    std::vector<std::string> dancesTexts, attributesTexts;
    for (size_t i = 0; i < templates.size(); ++i) {
        const model::Template& t = templates[i];
        std::string tag = "row" + std::to_string(i);
        // The rectangle is created before the row's texts because later canvas items lie on top.
        // It is far wider than the texts so the colour runs across the window, and ends one unit
        // before the next row: row 0 spans 2 to 17, row 1 starts at 18.
        tk::call(interp, {canvas, "create", "rectangle", 0, y, 2000, y + kRowHeight - 1, "-tags",
                          tcl::list({"bg" + tag, "row", tag})});
        Obj id = tk::call(interp, {canvas, "create", "text", x0, y + kRowHeight / 2, "-anchor", "w", "-text", t.label, "-font",
                                   "normal", "-tags", tcl::list({"text" + tag, "row", tag, "label"})});
        std::vector<std::string> bbox = tcl::splitList(tk::str(interp, {canvas, "bbox", id}));
        // The third number of the box is the right edge, so subtracting the column's start gives
        // the width of the text.
        if (bbox.size() == 4) widestLabel = std::max(widestLabel, tk::toInt(bbox[2]) - x0);
        dancesTexts.push_back(joined(t.dances, ", "));
        std::vector<std::string> attrs;
        for (const auto& [name, value] : t.attributes) attrs.push_back(name + "=" + value);
        attributesTexts.push_back(joined(attrs, " / "));
        y += kRowHeight;
    }
    // With a widest label of 120 units the dances start at 4 + 120 + 50 = 174.
    const int x1 = x0 + widestLabel + 50;
    y = 2;
    for (size_t i = 0; i < templates.size(); ++i) {
        std::string tag = "row" + std::to_string(i);
        // The mark stands in the middle of the gap between the columns, at 149 when the dances
        // start at 174. It lacks the "text" tag, so paintRows leaves it blue on selected rows too.
        if (templates[i].mode == "ten")
            tk::call(interp, {canvas, "create", "text", x1 - 25, y + kRowHeight / 2, "-anchor", "w", "-text", "(10)", "-fill", "blue",
                              "-font", "normal", "-tags", tcl::list({"row", tag})});
        Obj id = tk::call(interp, {canvas, "create", "text", x1, y + kRowHeight / 2, "-anchor", "w", "-text", dancesTexts[i], "-font",
                                   "normal", "-tags", tcl::list({"text" + tag, "row", tag})});
        std::vector<std::string> bbox = tcl::splitList(tk::str(interp, {canvas, "bbox", id}));
        if (bbox.size() == 4) widestDances = std::max(widestDances, tk::toInt(bbox[2]) - x1);
        y += kRowHeight;
    }
    // Continuing the example, dances at 174 that are at most 80 wide put the attributes at 174 +
    // 80 + 50 = 304.
    const int x2 = x1 + widestDances + 50;
    y = 2;
    for (size_t i = 0; i < templates.size(); ++i) {
        std::string tag = "row" + std::to_string(i);
        tk::call(interp, {canvas, "create", "text", x2, y + kRowHeight / 2, "-anchor", "w", "-text", attributesTexts[i], "-font",
                          "normal", "-tags", tcl::list({"text" + tag, "row", tag})});
        y += kRowHeight;
    }
    // The attributes are not measured; 400 units are allowed for them. The height is the end of
    // the last row plus the same margin of 2 as at the top, so three rows give 2 + 48 + 2 = 52.
    // showCursor reads this height back.
    tk::call(interp, {canvas, "configure", "-scrollregion", tcl::list({0, 0, x2 + 400, y + 2})});
    // Bound to the tag all row items share, so a click on the background or on a text counts
    // alike, and one below the last row does nothing. The coordinates are relative to the window;
    // the click command converts them.
    tk::call(interp, {canvas, "bind", "row", "<ButtonPress-1>", "skating::folder:template:click %x %y"});
    paintRows(interp);
}

void showCursor(Tcl_Interp* interp) {
    Chooser& c = chooser();
    const std::string canvas = canvasPath();
    int total = static_cast<int>(c.selected.size());
    if (total == 0) return;
    // Scroll so that the cursor row is visible.
    double top = 2.0 + c.cursor * kRowHeight;
    // The canvas reports its view as fractions of the scroll region, so the region's height is
    // needed to compare the view with the cursor's position in canvas units.
    std::vector<std::string> region = tcl::splitList(tk::cget(interp, canvas, "-scrollregion"));
    double height = region.size() == 4 ? tk::toReal(region[3]) : 1.0;
    std::vector<std::string> view = tcl::splitList(tk::str(interp, {canvas, "yview"}));
    if (view.size() == 2) {
        // Scrolls no further than needed. Say 40 rows, height 644, with units 0 to 320 in view:
        // row 20 spans 322 to 338, so the view is asked to start at 338 - 320 = 18, the fraction
        // 18 / 644.
        double first = tk::toReal(view[0]) * height, last = tk::toReal(view[1]) * height;
        if (top < first) tk::call(interp, {canvas, "yview", "moveto", top / height});
        else if (top + kRowHeight > last)
            tk::call(interp, {canvas, "yview", "moveto", (top + kRowHeight - (last - first)) / height});
    }
}

void moveCursor(Tcl_Interp* interp, const std::string& key) {
    Chooser& c = chooser();
    int total = static_cast<int>(c.selected.size());
    if (total == 0) return;
    if (key == "Up") c.cursor -= 1;
    else if (key == "Down") c.cursor += 1;
    else if (key == "Prior") c.cursor -= kPage;
    else if (key == "Next") c.cursor += kPage;
    else if (key == "Home") c.cursor = 0;
    else if (key == "End") c.cursor = total - 1;
    // Brings any overshoot back into the list: from row 5, Prior gives -10 and ends at row 0. The
    // early return for an empty list keeps the upper bound from being -1.
    c.cursor = std::clamp(c.cursor, 0, total - 1);
    paintRows(interp);
    showCursor(interp);
}

void toggle(Tcl_Interp* interp, int row) {
    Chooser& c = chooser();
    // Also covers the space key on an empty list, where the cursor is 0 but there is no row 0.
    if (row < 0 || row >= static_cast<int>(c.selected.size())) return;
    c.selected[row] = !c.selected[row];
    // The cursor follows a mouse click, so the arrow keys go on from the clicked row.
    c.cursor = row;
    paintRows(interp);
}

// folder:template:doit: asks before deleting competitions of deselected rows, then applies.
void chooserApply(Tcl_Interp* interp) {
    Chooser& c = chooser();
    // The question names the competitions that would be deleted.
    std::string question = model::templateDeleteQuestion(interp, c.selected);
    // An empty question means there is nothing to confirm. If the user declines, the chooser stays
    // open with the choice as it was.
    if (!question.empty() && !ask::confirmDelete(interp, question)) return;
    model::applyTemplateChoice(interp, c.selected);
    // Applying can delete competitions, so the selection is cleared before the display is drawn
    // again.
    clearSelection(interp);
    redisplay(interp);
    tk::destroy(interp, kChooser);
}

void openChooser(Tcl_Interp* interp) {
    kit::Dialog dialog(interp, {.path = kChooser, .titleKey = "competitions", .resizable = true});
    const std::string d = dialog.path();
    // The words are captured by value because the button runs them long after this function has
    // returned.
    auto run = [interp](std::vector<Obj> words) { return [interp, words] { tcl::eval(interp, words); }; };

    const std::string head = d + ".head";
    tk::call(interp, {"frame", head});
    tk::call(interp, {"pack", head, "-side", "top", "-fill", "x", "-padx", 5, "-pady", 5});
    // Tied to the variable, so the shown file name changes by itself when another file is loaded.
    tk::call(interp, {"entry", head + ".file", "-textvariable", "::fileTemplates", "-state", "readonly"});
    tk::call(interp, {"button", head + ".load", "-text", msg(interp, "load"), "-command", "skating::folder:template:loadDialog"});
    tk::call(interp, {"button", head + ".edit", "-text", msg(interp, "edit"), "-command", "skating::folder:template:edit"});
    // The buttons are packed before the entry: pack hands out space in that order, so a narrow
    // window shortens the entry first. The edit button, packed first, ends up at the far right.
    tk::call(interp, {"pack", head + ".edit", head + ".load", "-side", "right", "-padx", 2});
    tk::call(interp, {"pack", head + ".file", "-side", "left", "-fill", "x", "-expand", 1});

    dialog.buttons({{.id = "ok", .label = msg(interp, "dlg:ok"), .action = run({"skating::folder:template:doit"}),
                     .role = kit::Role::Default},
                    {.id = "cancel", .label = msg(interp, "dlg:cancel"), .action = [dialog] { dialog.close(); },
                     .role = kit::Role::Escape}});
    tk::call(interp, {"label", d + ".count", "-textvariable", "::skating::templatesCount", "-anchor", "w"});
    tk::call(interp, {"pack", d + ".count", "-side", "bottom", "-fill", "x", "-padx", 5});

    const std::string sw = d + ".sw";
    tk::call(interp, {"ScrolledWindow", sw, "-relief", "sunken", "-borderwidth", 1});
    // Scrolling moves in steps of one row, so the list does not stop at arbitrary positions within
    // a row.
    tk::call(interp, {"canvas", canvasPath(), "-background", "white", "-highlightthickness", 0, "-yscrollincrement",
                      kRowHeight});
    tk::call(interp, {sw, "setwidget", canvasPath()});
    tk::call(interp, {"pack", sw, "-side", "top", "-fill", "both", "-expand", 1, "-padx", 5});

    // The key name is passed on as the command's argument, and moveCursor compares against these
    // same names; a key added here needs a branch there.
    for (const char* key : {"Up", "Down", "Prior", "Next", "Home", "End"})
        tk::bindScript(interp, d, std::string("<Key-") + key + ">",
                       tcl::list({"skating::folder:template:key", key}).str());
    tk::bindScript(interp, d, "<Key-space>", "skating::folder:template:key space");

    fillChooser(interp);
    dialog.show(600, 500);
    // The keys are bound to the dialog itself, so it takes the focus and they work without a click
    // first.
    tk::call(interp, {"focus", d});
}

// Counts characters as Tcl does, since the text widget's indices count characters. The size of the
// std::string would count bytes and go too far: "é" is one character but two bytes in UTF-8.
int charCount(Tcl_Interp* interp, const std::string& s) {
    return tk::integer(interp, {"string", "length", s});
}

// The editor's search: the next match of the regular expression after the cursor, exactly the
// text it matched selected and shown, the cursor after it. Returns the match's start and end,
// or nothing (no match, or a pattern that is not a regular expression: that one is reported
// in a box).
std::optional<std::pair<std::string, std::string>> searchNext(Tcl_Interp* interp, const std::string& text,
                                                             const std::string& pattern) {
    if (pattern.empty()) return std::nullopt;
    const std::string countVar = "::skating::templatesEdit:count";
    std::string index;
    try {
        // The search stops at the end of the text and does not wrap round to the start. The "--"
        // lets a pattern begin with a dash without being taken for an option.
        index = tk::str(interp, {text, "search", "-regexp", "-count", countVar, "--", pattern, "insert", "end"});
    } catch (const tcl::Error& e) {
        errorBox(interp, msg(interp, "dlg:badPattern") + "\n\n" + e.what());
        return std::nullopt;
    }
    if (index.empty()) return std::nullopt;
    const std::string length = tcl::getVar(interp, countVar, "0");
    // A match at 2.5 with a count of 4 ends at 2.9.
    std::string end = tk::str(interp, {text, "index", index + " + " + length + " chars"});
    // Adding the tag only extends a selection, so the previous one is removed first.
    tk::call(interp, {text, "tag", "remove", "sel", "1.0", "end"});
    tk::call(interp, {text, "tag", "add", "sel", index, end});
    // The cursor goes after the match (one further for an empty match), so the next search
    // finds the next one.
    tk::call(interp, {text, "mark", "set", "insert", length == "0" ? index + " + 1 chars" : end});
    tk::call(interp, {text, "see", index});
    return std::make_pair(index, end);
}

std::string editorText() { return std::string(kEditor) + ".t.text"; }

void saveEditor(Tcl_Interp* interp, bool saveAs) {
    std::string file = tcl::getVar(interp, "::fileTemplates");
    // A plain save writes to the current templates file without asking; only saving under another
    // name opens the file dialog.
    if (saveAs) {
        tk::FileDialog d;
        d.save = true;
        d.parent = kEditor;
        d.fileTypes = {{msg(interp, "fileSkatingSkt"), ".skt"}, {msg(interp, "fileAll"), "*"}};
        d.defaultExtension = ".skt";
        if (!file.empty()) {
            std::string dir = tk::str(interp, {"file", "dirname", file});
            d.initialDir = dir;
            d.initialFile = tk::str(interp, {"file", "tail", file});
        }
        file = tk::fileDialog(interp, d);
        // An empty name means the dialog was cancelled: nothing has been written yet and the
        // editor stays open.
        if (file.empty()) return;
    }
    // The text widget always keeps a newline at its very end, and "end" includes it in what is
    // handed to the model.
    std::string text = tk::str(interp, {editorText(), "get", "1.0", "end"});
    model::Refusal refusal = model::saveTemplates(interp, file, text, !saveAs);
    // Comes before the refusal is examined, so an open chooser rereads ::templates whether or not
    // the save was accepted.
    if (tk::exists(interp, kChooser)) fillChooser(interp);
    // A file that could not be written, or lines that are not templates: the editor stays open
    // with the text as typed, so nothing is lost and the lines can be mended.
    if (refusal) {
        errorBox(interp, *refusal);
        return;
    }
    tk::destroy(interp, kEditor);
}

void openEditor(Tcl_Interp* interp) {
    const std::string d = kEditor;
    std::string file = tcl::getVar(interp, "::fileTemplates");
    // Two widgets cannot share a path, so an editor that is already open is closed first, along
    // with any unsaved text in it.
    tk::destroy(interp, d);
    std::optional<std::string> content = model::readTemplatesText(file);
    // The file is read before any widget is made, so a failure leaves no half-built window behind.
    if (!content) {
        errorBox(interp, msg(interp, "dlg:templatesFailed") + " (" + file + ")");
        return;
    }
    // No default button: Return belongs to the text.
    kit::Dialog dialog(interp, {.path = d, .titleKey = "competitions", .resizable = true});
    auto run = [interp](std::vector<Obj> words) { return [interp, words] { tcl::eval(interp, words); }; };
    // The trailing 0 or 1 is the save-as flag that the save command reads.
    dialog.buttons({{.id = "save", .label = msg(interp, "dlg:save"), .action = run({"skating::folder:template:save", 0}),
                     .width = 0},
                    {.id = "saveAs", .label = msg(interp, "dlg:saveAs"), .action = run({"skating::folder:template:save", 1}),
                     .width = 0},
                    {.id = "cancel", .label = msg(interp, "dlg:cancel"), .action = [dialog] { dialog.close(); },
                     .role = kit::Role::Escape, .width = 0}});

    // Each word serves as widget name, message key, variable suffix and command suffix, so
    // renaming one means changing the registered command and the variables it reads as well.
    // Packed from the bottom up, the replace row lies below the search row.
    for (const char* which : {"replace", "search"}) {
        std::string row = d + "." + which;
        tk::call(interp, {"frame", row});
        tk::call(interp, {"pack", row, "-side", "bottom", "-fill", "x", "-padx", 5, "-pady", 2});
        tk::call(interp, {"label", row + ".l", "-text", msg(interp, which), "-width", 10, "-anchor", "w"});
        tk::call(interp, {"entry", row + ".e", "-textvariable", std::string("::skating::templatesEdit:") + which});
        tk::call(interp, {"button", row + ".b", "-text", msg(interp, which), "-command",
                          std::string("skating::folder:template:") + which});
        tk::call(interp, {"pack", row + ".l", "-side", "left"});
        tk::call(interp, {"pack", row + ".b", "-side", "right"});
        tk::call(interp, {"pack", row + ".e", "-side", "left", "-fill", "x", "-expand", 1});
        bindEntry(interp, row + ".e", {}, true);
    }
    tk::call(interp, {"ScrolledWindow", d + ".t"});
    tk::call(interp, {"text", editorText(), "-wrap", "none", "-undo", 1});
    tk::call(interp, {d + ".t", "setwidget", editorText()});
    tk::call(interp, {"pack", d + ".t", "-side", "top", "-fill", "both", "-expand", 1, "-padx", 5, "-pady", 5});
    tk::call(interp, {editorText(), "insert", "1.0", *content});
    // Inserting leaves the cursor behind the text. As searchNext only looks forward from the
    // cursor, the first search would otherwise find nothing.
    tk::call(interp, {editorText(), "mark", "set", "insert", "1.0"});
    bindEntry(interp, editorText(), {}, true);
    dialog.show(600, 500);
    tk::call(interp, {"focus", editorText()});
}

}  // namespace

// Makes the commands that the buttons and key bindings above call by name. The handlers keep the
// interpreter pointer, so it must stay valid as long as the commands exist.
void registerTemplateCommands(Tcl_Interp* interp) {
    auto def = [interp](const std::string& name, tcl::ArgsCommand fn) { tcl::defineSkating(interp, name, std::move(fn)); };
    def("folder:template", [interp](const tcl::Args&) {
        openChooser(interp);
        return Obj();
    });
    def("folder:template:doit", [interp](const tcl::Args&) {
        chooserApply(interp);
        return Obj();
    });
    def("folder:template:key", [interp](const tcl::Args& a) {
        // Space toggles the row under the cursor; every other name goes to moveCursor, which
        // leaves the cursor in place for one it does not know.
        if (a.at(0) == "space") toggle(interp, chooser().cursor);
        else moveCursor(interp, a.at(0));
        return Obj();
    });
    def("folder:template:click", [interp](const tcl::Args& a) {
        // Adds the scroll offset, as the event's y is counted from the top of the visible part. A
        // canvas y of 35 gives (35 - 2) / 16, cut down to row 2, which starts at 34.
        double y = tk::real(interp, {canvasPath(), "canvasy", a.at(1)});
        toggle(interp, static_cast<int>((y - 2) / kRowHeight));
        return Obj();
    });
    // The chooser's state, for the tests and plug-ins: the selected flags, the cursor.
    def("folder:template:state", [](const tcl::Args&) {
        // Two elements, the flags and then the cursor: three rows with the first and last selected
        // and the cursor on the last give {1 0 1} 2.
        std::vector<std::string> flags;
        for (bool b : chooser().selected) flags.push_back(b ? "1" : "0");
        return tcl::list({tcl::list(flags), Obj(chooser().cursor)});
    });
    def("folder:template:loadDialog", [interp](const tcl::Args&) {
        tk::FileDialog d;
        d.parent = kChooser;
        d.fileTypes = {{msg(interp, "fileSkatingSkt"), ".skt"}, {msg(interp, "fileAll"), "*"}};
        std::string current = tcl::getVar(interp, "::fileTemplates");
        if (!current.empty()) {
            d.initialDir = tk::str(interp, {"file", "dirname", current});
            d.initialFile = tk::str(interp, {"file", "tail", current});
        }
        std::string file = tk::fileDialog(interp, d);
        if (file.empty()) return Obj();
        model::Refusal refusal = model::loadTemplates(interp, file);
        // The refusal is reported first, but the rows are refilled in either case and so match the
        // current ::templates.
        if (refusal) errorBox(interp, *refusal);
        if (tk::exists(interp, kChooser)) fillChooser(interp);
        return Obj();
    });
    def("folder:template:edit", [interp](const tcl::Args&) {
        openEditor(interp);
        return Obj();
    });
    def("folder:template:save", [interp](const tcl::Args& a) {
        // Without an argument this is a plain save.
        saveEditor(interp, a.booleanOr(0, false, "save-as"));
        return Obj();
    });
    def("folder:template:search", [interp](const tcl::Args&) {
        std::string pattern = tcl::getVar(interp, "::skating::templatesEdit:search");
        // The bell also follows the error box for a bad pattern, since searchNext returns nothing
        // in both cases.
        if (!searchNext(interp, editorText(), pattern)) tk::bell(interp);
        return Obj();
    });
    def("folder:template:replace", [interp](const tcl::Args&) {
        std::string pattern = tcl::getVar(interp, "::skating::templatesEdit:search");
        std::string replacement = tcl::getVar(interp, "::skating::templatesEdit:replace");
        const std::string text = editorText();
        // Replace does its own search from the cursor, so each press finds and replaces one match.
        auto match = searchNext(interp, text, pattern);
        if (!match) {
            tk::bell(interp);
            return Obj();
        }
        // Exactly the matched text is replaced; the replacement is then selected.
        const auto& [index, end] = *match;
        // The start index stays valid because only text after it is removed, but the old end does
        // not. Hence the new end is worked out after the insertion: a match from 1.4 to 1.7
        // replaced by "waltz" ends at 1.9.
        tk::call(interp, {text, "delete", index, end});
        tk::call(interp, {text, "insert", index, replacement});
        std::string newEnd =
            tk::str(interp, {text, "index", index + " + " + std::to_string(charCount(interp, replacement)) + " chars"});
        tk::call(interp, {text, "tag", "remove", "sel", "1.0", "end"});
        tk::call(interp, {text, "tag", "add", "sel", index, newEnd});
        // With the cursor behind the replacement, the next search skips the inserted text, so
        // replacing "a" by "aa" does not keep finding its own result.
        tk::call(interp, {text, "mark", "set", "insert", newEnd});
        return Obj();
    });
}

}  // namespace qz::ui
