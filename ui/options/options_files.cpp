// The Templates page (the dance sets and the templates file in use) and the Database page (the
// names database file, its completion switches, export and import) of the options window.
#include "ui/options/options.hpp"
#include "model/preference.hpp"

#include "model/command.hpp"
#include "model/identifiers.hpp"
#include "model/record.hpp"
#include "model/templates.hpp"
#include "ui/kit/ask.hpp"
#include "ui/kit/dialog.hpp"
#include "ui/shell/window.hpp"

#include <filesystem>

namespace qz::ui::options {

using tcl::Obj;

namespace {

namespace fs = std::filesystem;

// Lets the user edit the dance sets in a table, choose the templates file, and set the names
// database options. The table is only a view: fillSets copies the preferences into a Tcl array,
// the widget shows that array, and storeCell sends a changed cell back through the model's
// danceSet functions. Text is stored when a cell is left, on Return, before a button's command and
// by options:templates:setData. A column stands for a position in pref:templates, so after that
// list changes the table is refilled before another cell is activated. The helpers find the table
// through its path in the gui record and return early when it no longer exists.
constexpr const char* kSetsTable = "t:options:setsTable";
constexpr const char* kCells = "::skating::optionsDanceSets";  // the table's cells, row,col

// The recorded path can outlive its widget, so it counts only while the window exists; "" tells
// the callers that there is no table to work on.
std::string setsTable(Tcl_Interp* interp) {
    std::string t = guiRecord(interp).get(kSetsTable);
    return !t.empty() && tk::exists(interp, t) ? t : "";
}

// The order of this list is the order of the columns: the id at index 0 belongs to column 1, since
// column 0 holds the row numbers.
std::vector<std::string> setIds(Tcl_Interp* interp) { return preferenceList(interp, "pref:templates"); }

// Fills the table from the preferences: row 0 the sets' names, rows 1 to 19 their dances.
// Reads: gui(pref:templates), gui(pref:template:name:<id>), gui(pref:template:dances:<id>)
void fillSets(Tcl_Interp* interp) {
    std::string table = setsTable(interp);
    if (table.empty()) return;
    Record gui = guiRecord(interp);
    std::vector<std::string> ids = setIds(interp);
    // The whole array is dropped first, otherwise a removed set or a shortened dance list would
    // leave its old texts in cells that the loops below don't write.
    tcl::eval(interp, {"array", "unset", kCells});
    // One column more than there are sets, for the row numbers: three sets give four columns.
    tk::configure(interp, table, {"-cols", static_cast<int>(ids.size()) + 1});
    // The widget looks its texts up by the element name "row,col", so the third dance of the
    // second set is element "3,2".
    auto cell = [&](int r, int c, const std::string& text) {
        tcl::setVar(interp, std::string(kCells) + "(" + std::to_string(r) + "," + std::to_string(c) + ")", Obj(text));
    };
    for (int r = 1; r <= model::kMaxSetDances; ++r) cell(r, 0, std::to_string(r));
    for (size_t c = 0; c < ids.size(); ++c) {
        cell(0, static_cast<int>(c) + 1, gui.get(id::templateNameKey(ids[c])));
        std::vector<std::string> dances = gui.getList(id::templateDancesKey(ids[c]));
        // Rows past the end of a set's list stay unset, which storeCell reads as empty text.
        // Dances beyond the last row are not shown.
        for (size_t r = 0; r < dances.size() && r < static_cast<size_t>(model::kMaxSetDances); ++r)
            cell(static_cast<int>(r) + 1, static_cast<int>(c) + 1, dances[r]);
    }
}

// The active cell of the table (row, column), or nothing.
std::optional<std::pair<int, int>> activeCell(Tcl_Interp* interp) {
    std::string table = setsTable(interp);
    if (table.empty()) return std::nullopt;
    std::string index;
    try {
        // The table raises an error for "active" when no cell is active; that becomes an empty
        // result here.
        index = tk::str(interp, {table, "index", "active"});
    } catch (const tcl::Error&) {
        return std::nullopt;
    }
    // The index comes as "row,col": "4,2" gives row 4, column 2.
    size_t comma = index.find(',');
    if (comma == std::string::npos) return std::nullopt;
    return std::pair{tk::toInt(index.substr(0, comma)), tk::toInt(index.substr(comma + 1))};
}

// Stores the text of one cell: row 0 renames the set, rows 1 to 19 edit its dances.
void storeCell(Tcl_Interp* interp, int row, int col) {
    std::vector<std::string> ids = setIds(interp);
    // Column 0 and columns to the right of the last set belong to no set, so nothing is stored for
    // them.
    if (col < 1 || col > static_cast<int>(ids.size())) return;
    const std::string& id = ids[static_cast<size_t>(col - 1)];
    std::string text;
    try {
        // An element that does not exist raises an error, and the text then stays empty, the same
        // as a cell the user has cleared.
        text = tcl::getVar(interp, std::string(kCells) + "(" + std::to_string(row) + "," + std::to_string(col) + ")");
    } catch (const tcl::Error&) {
    }
    Record gui = guiRecord(interp);
    if (row == 0) {
        // The model is called only for a real change, so merely walking through the cells writes
        // nothing.
        if (text != gui.get(id::templateNameKey(id))) model::danceSetRename(interp, id, text);
        return;
    }
    std::vector<std::string> dances = gui.getList(id::templateDancesKey(id));
    // A row below the end of the list counts as empty before the edit. In a set of five dances,
    // leaving an empty row 7 compares "" with "" and stores nothing, while typing there passes row
    // 7 to the model.
    std::string before = row <= static_cast<int>(dances.size()) ? dances[static_cast<size_t>(row - 1)] : "";
    if (text != before) model::danceSetEditCell(interp, id, row, text);
}

// options:templates:setData: what the table shows goes into the preferences.
void storeActiveCell(Tcl_Interp* interp) {
    std::string table = setsTable(interp);
    if (table.empty()) return;
    // The cell being typed in holds its text in the table's edit buffer until it is left.
    try {
        tk::call(interp, {table, "activate", "active"});
    } catch (const tcl::Error&) {
    }
    if (auto cell = activeCell(interp)) storeCell(interp, cell->first, cell->second);
}

// Makes one cell active, scrolls it into view and leaves it as the sole selection. Changing the
// active cell also runs the table's browse command, which stores the cell being left, so the array
// must already match the preferences.
void activate(Tcl_Interp* interp, int row, int col) {
    std::string table = setsTable(interp);
    if (table.empty()) return;
    std::string index = std::to_string(row) + "," + std::to_string(col);
    tk::call(interp, {table, "activate", index});
    tk::call(interp, {table, "see", index});
    tk::call(interp, {table, "selection", "clear", "all"});
    tk::call(interp, {table, "selection", "set", index});
}

// Runs one of the six buttons on the active cell's set or dance, then redraws the table and
// activates the cell where the set or dance now stands. A refused command rings the bell and keeps
// the position.
void setsCommand(Tcl_Interp* interp, const std::string& what) {
    // Must come first: fillSets below rebuilds the cells from the preferences, and text still
    // being typed would be lost.
    storeActiveCell(interp);
    auto cell = activeCell(interp);
    int row = cell ? cell->first : 1, col = cell ? cell->second : 1;
    std::vector<std::string> ids = setIds(interp);
    // The id is empty when the active column has no set, for example when the list is empty. Only
    // "add" works then, which is why it is tested before the empty id.
    std::string id = col >= 1 && col <= static_cast<int>(ids.size()) ? ids[static_cast<size_t>(col - 1)] : "";
    bool ok = true;
    if (what == "add") {
        model::danceSetAdd(interp);
        // The ids are read again because the list has just changed; the last column's name cell
        // becomes the active one.
        col = static_cast<int>(setIds(interp).size());
        row = 0;
    } else if (id.empty()) {
        ok = false;
    } else if (what == "remove") {
        std::string question = model::danceSetRemoveQuestion(interp, id);
        // An empty question means that no confirmation is needed. A refusal leaves the table and
        // the active cell as they are.
        if (!question.empty() && !ask::confirmDelete(interp, question, kWindow)) return;
        model::danceSetRemove(interp, id);
        // Removing the last of three sets moves from column 3 to column 2. When no set remains the
        // column becomes 0, and the activation at the end is skipped.
        col = std::min(col, static_cast<int>(setIds(interp).size()));
    } else if (what == "left" || what == "right") {
        int delta = what == "left" ? -1 : 1;
        ok = model::danceSetMove(interp, id, delta);
        // The active cell follows the set, so repeated clicks keep moving the same one.
        if (ok) col += delta;
    } else if (what == "up" || what == "down") {
        int delta = what == "up" ? -1 : 1;
        // Row 0 holds the set's name, not a dance, so it is refused before the model is asked.
        ok = row >= 1 && model::danceSetMoveDance(interp, id, row, delta);
        if (ok) row += delta;
    }
    if (!ok) tk::bell(interp);
    // The refill must precede activate. After moving the second of two sets left, column 2 belongs
    // to the other set; with the old texts still in the array, leaving that column would store the
    // moved set's dance in the wrong set.
    fillSets(interp);
    if (col >= 1) activate(interp, row, col);
}

// The templates file in use: chosen by the user, stored in pref:templates:file and loaded.
void chooseTemplatesFile(Tcl_Interp* interp) {
    std::string current = model::templatesFilePath(interp);
    ask::FileDialog d;
    d.parent = kWindow;
    d.initialDir = fs::path(current).parent_path().generic_string();
    d.initialFile = fs::path(current).filename().string();
    d.fileTypes = {{msg(interp, "fileSkatingSkt"), ".skt"}, {msg(interp, "fileAll"), "*"}};
    std::string file = ask::openFile(interp, d);
    // An empty name means the dialog was cancelled; the preference and the loaded templates stay
    // unchanged.
    if (file.empty()) return;
    guiRecord(interp).set("pref:templates:file", file);
    // The load returns a message only when it refuses the file, and that message is shown over the
    // options window.
    if (auto refused = model::loadTemplates(interp, model::templatesFilePath(interp)))
        ask::error(interp, *refused, kWindow);
}

}  // namespace

void buildTemplatesPage(Tcl_Interp* interp, const std::string& frame) {
    const std::string sets = frame + ".sets";
    std::string f = titleFrame(interp, sets, "templates");
    const std::string table = f + ".t";
    tk::call(interp, {"ScrolledWindow", f + ".sw", "-auto", "both"});
    const std::string t = f + ".sw.t";
    // One row for the names plus one for each possible dance. The two columns are provisional, as
    // fillSets sets the real number; at most ten rows and six columns show at once and the rest is
    // scrolled.
    tk::call(interp, {"table", t, "-rows", model::kMaxSetDances + 1, "-cols", 2, "-titlerows", 1, "-titlecols", 1,
                      "-variable", kCells, "-colwidth", 14, "-height", 10, "-width", 6, "-selectmode", "single",
                      "-resizeborders", "col", "-anchor", "w", "-background", "white", "-multiline", 0,
                      "-font", "normal"});
    tk::call(interp, {t, "width", 0, 3});
    tk::call(interp, {t, "tag", "configure", "title", "-background", guiColor(interp, "lightyellow"),
                      "-foreground", "black", "-anchor", "center"});
    tk::call(interp, {f + ".sw", "setwidget", t});
    // The path must be recorded before the fillSets and activate calls at the end of this
    // function, which find the table through it.
    guiRecord(interp).set(kSetsTable, t);
    // The set's names in row 0 are edited like the dances.
    tk::configure(interp, t, {"-titlerows", 1});
    tk::call(interp, {t, "tag", "configure", "names", "-background", guiColor(interp, "yellow")});
    tk::call(interp, {t, "tag", "row", "names", 0});
    // Leaving a cell stores it.
    tk::configure(interp, t, {"-browsecommand", kit::ownedCallbackArgs(interp, owner(interp, t), [interp](const std::vector<std::string>& a) {
                                  if (!a.empty()) {
                                      // The %s of the browse command is the cell being left. On
                                      // the first activation there is none, so the missing
                                      // argument or missing comma means nothing to store.
                                      size_t comma = a[0].find(',');
                                      if (comma != std::string::npos)
                                          storeCell(interp, tk::toInt(a[0].substr(0, comma)),
                                                    tk::toInt(a[0].substr(comma + 1)));
                                  }
                                  return Obj();
                              }) + " %s"});
    // Return stores the cell and steps down one row in the same set, from row 4 to row 5, staying
    // put on the last row. The position is read before the refill, and the break keeps the table's
    // own Return binding from running as well.
    kit::ownedBind(interp, t, t, "<Return>", [interp](const tk::Event&) {
        storeActiveCell(interp);
        auto cell = activeCell(interp);
        fillSets(interp);
        if (cell) activate(interp, cell->first < model::kMaxSetDances ? cell->first + 1 : cell->first, cell->second);
        return std::string(tk::kBreak);
    });
    tk::call(interp, {"pack", f + ".sw", "-side", "left", "-fill", "both", "-expand", 1});

    const std::string b = f + ".b";
    tk::call(interp, {"frame", b});
    auto button = [&](const std::string& name, std::vector<Obj> look, const std::string& what) {
        std::vector<Obj> words = {"button", b + "." + name};
        words.insert(words.end(), look.begin(), look.end());
        // The button does not exist yet, so the callback is owned by the nearest window above it
        // and is freed with that window.
        words.insert(words.end(), {"-command", kit::ownedCallback(interp, owner(interp, b + "." + name), [interp, what] { setsCommand(interp, what); })});
        tk::call(interp, words);
    };
    button("add", {"-text", msg(interp, "add:template"), "-justify", "center"}, "add");
    button("remove", {"-text", msg(interp, "remove:template"), "-justify", "center"}, "remove");
    button("left", {"-image", "imgLeft"}, "left");
    button("right", {"-image", "imgRight"}, "right");
    button("up", {"-image", "imgUp"}, "up");
    button("down", {"-image", "imgDown"}, "down");
    tk::call(interp, {"grid", b + ".add", "-row", 0, "-column", 0, "-columnspan", 2, "-sticky", "we", "-pady", 1});
    tk::call(interp, {"grid", b + ".remove", "-row", 1, "-column", 0, "-columnspan", 2, "-sticky", "we", "-pady", 1});
    tk::call(interp, {"grid", b + ".left", "-row", 2, "-column", 0, "-pady", Obj("10 1")});
    tk::call(interp, {"grid", b + ".right", "-row", 2, "-column", 1, "-pady", Obj("10 1")});
    tk::call(interp, {"grid", b + ".up", "-row", 3, "-column", 0, "-pady", 1});
    tk::call(interp, {"grid", b + ".down", "-row", 3, "-column", 1, "-pady", 1});
    tk::call(interp, {"pack", b, "-side", "left", "-fill", "y", "-padx", 6});
    (void)table;

    helpText(interp, frame + ".help", "help:templates:edit", 2, 90);

    // The templates file in use and its editor.
    const std::string file = frame + ".file";
    f = titleFrame(interp, file, "templates:file");
    // The entry is tied to the preference itself, so a file picked with the button beside it shows
    // up without a redraw.
    tk::call(interp, {"entry", f + ".name", "-state", "readonly", "-textvariable", tk::recordVar("gui", "pref:templates:file")});
    tk::call(interp, {"button", f + ".choose", "-text", msg(interp, "choose"), "-command",
                      kit::ownedCallback(interp, owner(interp, f + ".choose"), [interp] { chooseTemplatesFile(interp); })});
    tk::call(interp, {"button", f + ".edit", "-text", msg(interp, "edit"), "-command",
                      kit::ownedCallback(interp, owner(interp, f + ".edit"), [interp] {
                          // The file in use is read again before the editor is started.
                          model::loadTemplates(interp, model::templatesFilePath(interp));
                          callIfExists(interp, {"skating::folder:template:edit"});
                      })});
    tk::call(interp, {"pack", f + ".name", "-side", "left", "-fill", "x", "-expand", 1, "-padx", 4});
    tk::call(interp, {"pack", f + ".edit", f + ".choose", "-side", "right", "-padx", 2});

    tk::call(interp, {"pack", sets, "-side", "top", "-fill", "both", "-expand", 1, "-padx", 5, "-pady", Obj("4 0")});
    tk::call(interp, {"pack", frame + ".help", "-side", "top", "-fill", "x", "-padx", 8});
    tk::call(interp, {"pack", file, "-side", "top", "-fill", "x", "-padx", 5, "-pady", Obj("0 4")});
    // Filling comes before activating, so the first active cell already has its text and the
    // buttons have a position to work from.
    fillSets(interp);
    activate(interp, 1, 1);
}

// The check buttons and the file name are bound straight to their preferences, so this page has
// nothing to store at closing. Choosing, exporting and importing are handed to Tcl commands called
// by name.
void buildDatabasePage(Tcl_Interp* interp, const std::string& frame) {
    const std::string activate = frame + ".activate";
    std::string f = titleFrame(interp, activate, "db:activate");
    buildRows(interp, f, {{Row::Check, "db:activate:couples", "pref:completion:couples"},
                          {Row::Check, "db:activate:judges", "pref:completion:judges"}});
    const std::string file = frame + ".file";
    f = titleFrame(interp, file, "db:file");
    tk::call(interp, {"label", f + ".l", "-text", msg(interp, "db:filename")});
    // Unlike the templates file's entry this one can be typed in, and each keystroke changes
    // pref:db directly.
    tk::call(interp, {"entry", f + ".name", "-textvariable", tk::recordVar("gui", "pref:db")});
    tk::call(interp, {"button", f + ".choose", "-text", msg(interp, "choose"), "-command",
                      kit::ownedCallback(interp, owner(interp, f + ".choose"),
                                         [interp] { callIfExists(interp, {"skating::options:database:setFile"}); })});
    tk::call(interp, {"frame", f + ".b"});
    tk::call(interp, {"button", f + ".b.export", "-text", msg(interp, "db:export"), "-command",
                      kit::ownedCallback(interp, owner(interp, f + ".b.export"),
                                         [interp] { callIfExists(interp, {"skating::event:database:export"}); })});
    tk::call(interp, {"button", f + ".b.import", "-text", msg(interp, "db:import"), "-command",
                      kit::ownedCallback(interp, owner(interp, f + ".b.import"),
                                         [interp] { callIfExists(interp, {"skating::event:database:import"}); })});
    tk::call(interp, {"pack", f + ".b.export", f + ".b.import", "-side", "left", "-padx", 4});
    tk::call(interp, {"grid", f + ".l", "-row", 0, "-column", 0, "-sticky", "w", "-padx", 4});
    tk::call(interp, {"grid", f + ".name", "-row", 0, "-column", 1, "-sticky", "we"});
    tk::call(interp, {"grid", f + ".choose", "-row", 0, "-column", 2, "-padx", 4});
    tk::call(interp, {"grid", f + ".b", "-row", 1, "-column", 0, "-columnspan", 3, "-sticky", "w", "-pady", 6});
    // Only the middle column takes up extra width, so the file name entry grows with the window
    // while the label and button keep their size.
    tk::call(interp, {"grid", "columnconfigure", f, 1, "-weight", 1});
    helpText(interp, frame + ".help", "db:help", 3, 70);
    tk::call(interp, {"pack", activate, "-side", "top", "-fill", "x", "-padx", 5, "-pady", 4});
    tk::call(interp, {"pack", file, "-side", "top", "-fill", "x", "-padx", 5, "-pady", 4});
    tk::call(interp, {"pack", frame + ".help", "-side", "top", "-fill", "x", "-padx", 8, "-pady", 4});
}

void registerFileOptionCommands(Tcl_Interp* interp) {
    // Lets scripts store the cell still being edited. It takes no arguments and does nothing when
    // the Templates page has no table.
    tcl::defineSkating(interp, "options:templates:setData", [](const tcl::Args& a) {
        a.expect(0, 0, "");
        storeActiveCell(a.interp());
        return Obj();
    });
}

}  // namespace qz::ui::options
