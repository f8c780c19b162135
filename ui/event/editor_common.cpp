/*
 * Builds and drives the widgets that the editor tabs share: help lines, record tables with their
 * competition button columns, context menus and control columns. A tab gets its columns from
 * competitionColumns and hands them with its rows to fillRecordTable, which sizes the table,
 * writes the cells, lets drawButtonCells add the buttons and then fits the text columns to the
 * width on the screen. RecordTab finds a tab's widgets through the interface record and maps
 * between table rows and record keys. State that outlives a call is kept per widget: the help key
 * in a Tcl array, the running error timers and the filled widths in static maps.
 */
#include "model/event_ops.hpp"
#include "model/preference.hpp"
#include "ui/event/editor.hpp"
#include "ui/table/table.hpp"
#include "ui/shell/window.hpp"

#include <algorithm>
#include <map>

namespace qz::ui {

using tcl::Obj;

void defineUi(Tcl_Interp* interp, const std::string& name, tcl::ArgsCommand fn) {
    tcl::defineSkating(interp, name, std::move(fn));
}

namespace {
// The pending timer of each help line, so that a second error restarts the 2000 ms.
std::map<std::string, std::string>& helpTimers() {
    static std::map<std::string, std::string> timers;
    return timers;
}

// Rewrites the help line from the catalogue. It also runs from the timer of helpLineErrorText,
// when the widget may have been destroyed in the meantime, hence the test for existence.
void helpLineFill(Tcl_Interp* interp, const std::string& path, const std::string& key) {
    if (!tk::exists(interp, path)) return;
    // A disabled Tk text widget ignores insert and delete, even from a program, so it is enabled
    // for the change and disabled again afterwards.
    tk::call(interp, {path, "configure", "-state", "normal"});
    tk::call(interp, {path, "delete", "1.0", "end"});
    std::vector<std::string> words = tcl::splitList(msg(interp, key));
    // The words are taken in pairs of text and tag. With five words the loop inserts two pairs,
    // and the fifth goes in below without a tag.
    for (size_t i = 0; i + 1 < words.size(); i += 2) tk::call(interp, {path, "insert", "end", words[i], words[i + 1]});
    if (words.size() % 2 == 1) tk::call(interp, {path, "insert", "end", words.back()});
    tk::call(interp, {path, "configure", "-state", "disabled"});
}
}  // namespace

void helpLineCreate(Tcl_Interp* interp, const std::string& path, const std::string& key) {
    tk::call(interp, {"text", path, "-height", 2, "-font", "tips", "-relief", "flat", "-bd", 0, "-tabs", 125,
                      "-background", tk::cget(interp, ".", "-background"), "-highlightthickness", 0, "-wrap", "none",
                      "-cursor", "arrow"});
    tk::call(interp, {path, "tag", "configure", "blue", "-foreground", "darkblue", "-font", "tips"});
    tk::call(interp, {path, "tag", "configure", "red", "-foreground", "red"});
    tk::call(interp, {path, "tag", "configure", "normal"});
    // Remembers which help text belongs to this path, so that helpLineErrorText can bring it back
    // without being told the key.
    tcl::setVar(interp, "::skating::helpKey(" + path + ")", Obj(key));
    helpLineFill(interp, path, key);
}

// Accepts a catalogue entry as well as plain text. The bell rings even when the help line does not
// exist, so a refusal is still noticed.
void helpLineErrorText(Tcl_Interp* interp, const std::string& path, const std::string& text) {
    tk::bell(interp);
    if (!tk::exists(interp, path)) return;
    // A catalogue error text is itself a text and style pair ("ERROR: ..." red).
    std::vector<std::string> words;
    // Plain text need not be a valid Tcl list: an unmatched brace, for example, makes the split
    // fail. The words then stay empty and the text is shown as it is.
    try {
        words = tcl::splitList(text);
    } catch (const tcl::Error&) {
    }
    std::string plain = words.size() == 2 && words[1] == "red" ? words[0] : text;
    tk::call(interp, {path, "configure", "-state", "normal"});
    tk::call(interp, {path, "delete", "1.0", "end"});
    tk::call(interp, {path, "insert", "end", plain, "red"});
    tk::call(interp, {path, "configure", "-state", "disabled"});
    auto& timers = helpTimers();
    // The timer of an earlier error has to go first; otherwise it would bring the help text back
    // before the new error had its 2000 ms.
    if (timers.count(path)) tk::afterCancel(interp, timers[path]);
    std::string key = tcl::getVar(interp, "::skating::helpKey(" + path + ")", "");
    timers[path] = tk::after(interp, 2000, [interp, path, key] {
        // Once the timer has fired its id is of no more use, so it is forgotten and the next error
        // has nothing to cancel.
        helpTimers().erase(path);
        helpLineFill(interp, path, key);
    });
}

void helpLineError(Tcl_Interp* interp, const std::string& path, const std::string& errorKey) {
    helpLineErrorText(interp, path, msg(interp, errorKey));
}

std::string RecordTab::table(Tcl_Interp* interp) const { return guiRecord(interp).get(tableKey); }
std::string RecordTab::help(Tcl_Interp* interp) const { return guiRecord(interp).get(helpKey); }

// Column -1 is the title column, where fillRecordTable writes the key next to its copy in column
// 0.
std::string RecordTab::rowKey(Tcl_Interp* interp, int row) const {
    return table::cellText(interp, table(interp), row, -1);
}

// A linear search that starts at row 1, since row 0 holds the headings. Keys are compared as text,
// so "07" does not match "7".
int RecordTab::rowOf(Tcl_Interp* interp, const std::string& key) const {
    const std::string t = table(interp);
    int rows = table::rowCount(interp, t);
    for (int r = 1; r < rows; ++r)
        if (table::cellText(interp, t, r, -1) == key) return r;
    return -1;
}

std::string RecordTab::currentKey(Tcl_Interp* interp) const {
    int row = table::currentRow(interp, table(interp));
    // Row 0 and a negative row are no records and give an empty key.
    return row >= 1 ? rowKey(interp, row) : std::string();
}

bool RecordTab::validateEdit(Tcl_Interp* interp) const {
    const std::string t = table(interp);
    // A table that does not exist has no edit to refuse, so it counts as valid and does not block
    // the caller's action.
    if (!tk::exists(interp, t) || table::validateEntry(interp, t)) return true;
    helpLineError(interp, help(interp), errorKey);
    return false;
}

void RecordTab::dropRow(Tcl_Interp* interp, const std::string& key) const {
    int row = rowOf(interp, key);
    if (row < 0) return;
    const std::string t = table(interp);
    // deleteCurrent takes no row, so the row to drop is made the current one first.
    table::select(interp, t, row, 0);
    table::deleteCurrent(interp, t);
}

void RecordTab::refuse(Tcl_Interp* interp, const std::string& text) const { helpLineErrorText(interp, help(interp), text); }

namespace {
// The widths a record table was filled with (title column, then its data columns), per table.
std::map<std::pair<Tcl_Interp*, std::string>, std::vector<int>>& filledWidths() {
    // The interpreter is part of the key because two interpreters can use the same widget path.
    static std::map<std::pair<Tcl_Interp*, std::string>, std::vector<int>> widths;
    return widths;
}

// Narrows the text columns of a record table (the name, and the school when there is one: data
// columns 1 and 2) so that, in the width the table has on the screen, they and the first two
// competition columns are seen without scrolling sideways. The name takes three fifths of the
// room; neither column goes below a readable width nor above the width it was filled with.
void fitTextColumns(Tcl_Interp* interp, const std::string& t) {
    // The upper limits come from the widths of the last fill and not from the table, whose columns
    // may already have been narrowed by an earlier run.
    auto filled = filledWidths().find({interp, t});
    if (filled == filledWidths().end() || !tk::exists(interp, t)) return;
    const std::vector<int>& full = filled->second;  // columns -1, 0, 1 [, 2]
    const int visible = tk::integer(interp, {"winfo", "width", t});
    // Tk reports a width of 1 for a window that has not been laid out yet; the <Configure> binding
    // calls again once there is a real width.
    if (visible <= 1) return;
    // Column widths are counted in characters, so pixels are converted by the width of "0"; the
    // lower limit of 1 keeps the division below from dividing by zero.
    const int charWidth = std::max(1, tk::integer(interp, {"font", "measure", tk::str(interp, {t, "cget", "-font"}), "0"}));
    const int pad = 2 * (tk::integer(interp, {t, "cget", "-padx"}) + tk::integer(interp, {t, "cget", "-bd"})) + 1;
    const int data = static_cast<int>(full.size()) - 1;
    const int buttons = tk::integer(interp, {t, "cget", "-cols"}) - 1 - data;
    // Room that is not up for sharing: the title and key columns and at most two button columns.
    // With 7-pixel characters, a pad of 5, both key columns 4 wide and two or more buttons, this
    // is 56 + 10 + 80 = 146 pixels.
    const int fixed = (full[0] + full[1]) * charWidth + 2 * pad + std::min(buttons, 2) * (5 * charWidth + pad);
    const int room = (visible - fixed - (data - 1) * pad - 4) / charWidth;  // characters for the text columns
    const bool school = data == 3;
    // Continuing with a table 400 pixels wide and a school column: (400 - 146 - 10 - 4) / 7 gives
    // 34 characters, of which the name gets 20. std::clamp needs its limits in order, so the
    // filled width of the name must be at least 14.
    int name = std::clamp(school ? room * 3 / 5 : room, 14, full[2]);
    if (tk::integer(interp, {t, "width", 1}) != name) tk::call(interp, {t, "width", 1, name});
    if (school) {
        // The school gets what the name leaves, 14 in the example. As the name is already limited
        // here, room it cannot use passes to the school. The filled width must be at least 8.
        int rest = std::clamp(room - name, 8, full[3]);
        if (tk::integer(interp, {t, "width", 2}) != rest) tk::call(interp, {t, "width", 2, rest});
    }
}
}  // namespace

// Every row must hold at least its key, as front() is read without a test. Data cells fill columns
// 0 to data - 1 and the buttons follow from column data on.
void fillRecordTable(Tcl_Interp* interp, const std::string& t, const RecordRows& rows,
                     const std::vector<CompetitionColumn>& columns,
                     const std::function<std::string(const CompetitionColumn&, const std::string&)>& styleOf) {
    const int data = static_cast<int>(rows.headings.size());
    const int buttons = static_cast<int>(columns.size());
    // One row more for the headings and one column more for the title column: 3 data columns and 2
    // competitions give -cols 6, while the cols entry set below leaves out the title column and is
    // 5.
    tk::call(interp, {t, "configure", "-rows", static_cast<int>(rows.rows.size()) + 1, "-cols", 1 + data + buttons});
    tcl::setVar(interp, "::skating::Table::data(" + t + ":cols)", Obj(data + buttons));
    table::clearCellTags(interp, t, "1,-1");
    std::vector<Obj> head(rows.headings.begin(), rows.headings.end());
    for (const auto& column : columns) head.emplace_back(column.heading);
    tk::call(interp, {t, "set", "row", "0,0", tcl::list(head)});
    std::vector<std::pair<int, std::string>> keys;
    std::vector<Obj> cells;
    for (size_t i = 0; i < rows.rows.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        const std::string rowPart = std::to_string(row) + ",";
        // The key twice: the title column and the key column.
        cells.insert(cells.end(), {Obj(rowPart + "-1"), Obj(rows.rows[i].front())});
        for (size_t c = 0; c < rows.rows[i].size(); ++c)
            cells.insert(cells.end(), {Obj(rowPart + std::to_string(c)), Obj(rows.rows[i][c])});
        keys.emplace_back(row, rows.rows[i].front());
    }
    table::setCells(interp, t, cells);
    drawButtonCells(interp, t, data, columns, keys, styleOf);
    std::vector<Obj> widths{t, "width"};
    for (size_t c = 0; c < rows.widths.size(); ++c) {
        // Table columns are numbered from -1, so the first width belongs to the title column and
        // the second to the key.
        widths.emplace_back(static_cast<int>(c) - 1);
        widths.emplace_back(rows.widths[c]);
    }
    for (int b = 0; b < buttons; ++b) {
        widths.emplace_back(data + b);
        widths.emplace_back(5);
    }
    tk::call(interp, widths);
    // Fitting needs a name column, whose width is the third entry; tables with fewer widths keep
    // them as filled.
    if (rows.widths.size() > 2) {
        filledWidths()[{interp, t}] = rows.widths;
        // The command takes the table as an argument, so one definition per interpreter serves all
        // tables and later fills skip this.
        if (!tcl::hasCommand(interp, "::skating::editor:fitTextColumns"))
            defineUi(interp, "editor:fitTextColumns", [](const tcl::Args& a) {
                a.expect(1, 1, "table");
                fitTextColumns(a.interp(), a[0]);
                return Obj("");
            });
        tk::bindScript(interp, t, "<Configure>", "skating::editor:fitTextColumns %W");
        // A refill need not change the size of the window, and then no <Configure> would follow;
        // the widths just set are therefore fitted here as well.
        fitTextColumns(interp, t);
    }
    if (rows.placeholder) table::activate(interp, t, 1, 0);
    else table::select(interp, t, 1, 0);
}

std::string proposeRowKey(Tcl_Interp* interp, const std::string& above, const std::string& below,
                          const std::string& last,
                          const std::function<model::Proposal(const std::string&, const std::string&)>& propose) {
    // A non-empty last means appending, and then above and below are ignored. Inserting with above
    // "12", below "0" and no last calls propose("12", ""), since "0" stands for a missing
    // neighbour.
    std::string a = last.empty() ? above : last, b = last.empty() ? below : std::string();
    if (a == "0") a.clear();
    if (b == "0") b.clear();
    model::Proposal proposal = propose(a, b);
    if (proposal.bells) {
        tk::bell(interp);
        tk::bell(interp);
    }
    return proposal.id;
}

bool fillCompletion(Tcl_Interp* interp, const std::string& list, const std::vector<std::string>& entries) {
    if (entries.empty()) return false;
    // All entries go into a single insert command, each as its own word, so an entry with blanks
    // stays one line of the list.
    std::vector<Obj> words{list, "insert", "end"};
    words.insert(words.end(), entries.begin(), entries.end());
    tk::call(interp, words);
    return true;
}

void warnBox(Tcl_Interp* interp, const std::string& text) {
    tk::messageBox(interp, {msg(interp, "dlg:information"), text, "warning", "ok", "", topWindow(interp)});
}

void controlButton(Tcl_Interp* interp, const std::string& path, const std::string& textKey, const std::string& command) {
    tk::call(interp, {"button", path, "-text", msg(interp, textKey), "-bd", 1, "-pady", 1, "-command", command});
    tk::call(interp, {"pack", path, "-side", "top", "-fill", "x", "-pady", 1});
}

void controlGap(Tcl_Interp* interp, const std::string& path, int pixels) {
    tk::call(interp, {"frame", path, "-height", pixels});
    tk::call(interp, {"pack", path, "-side", "top"});
}

void recordTableMenu(Tcl_Interp* interp, const std::string& menu, const std::string& t, const std::string& removeCommand) {
    // Menu labels reuse texts that may contain line breaks, which would spread a menu entry over
    // several lines.
    auto label = [interp](const std::string& key) {
        std::string text = msg(interp, key);
        std::replace(text.begin(), text.end(), '\n', ' ');
        return text;
    };
    tk::call(interp, {"menu", menu, "-tearoff", 0, "-bd", 1});
    // Building the command as a list keeps the table path a single word whatever characters it
    // has. removeCommand is passed on unchanged and must already be a complete script.
    tk::call(interp, {menu, "add", "command", "-label", label("insert:before"), "-command",
                      tcl::list({"skating::Table::insert:before", t}).str()});
    tk::call(interp, {menu, "add", "command", "-label", label("insert:after"), "-command",
                      tcl::list({"skating::Table::insert:after", t}).str()});
    tk::call(interp, {menu, "add", "separator"});
    tk::call(interp, {menu, "add", "command", "-label", label("remove"), "-command", removeCommand});
}

void layoutRecordTab(Tcl_Interp* interp, const std::string& frame, const std::string& table,
                     const std::string& controls, const std::string& help) {
    tk::call(interp, {"grid", table, "-row", 0, "-column", 0, "-sticky", "nsew"});
    tk::call(interp, {"grid", controls, "-row", 0, "-column", 1, "-rowspan", 2, "-sticky", "n", "-padx", Obj("10 0")});
    tk::call(interp, {"grid", help, "-row", 1, "-column", 0, "-sticky", "ew"});
    // Row 0 and column 0 alone carry weight, so extra space goes to the table, while the help line
    // keeps its height and the controls keep their width.
    tk::call(interp, {"grid", "rowconfigure", frame, 0, "-weight", 1});
    tk::call(interp, {"grid", "columnconfigure", frame, 0, "-weight", 1});
}

std::vector<CompetitionColumn> competitionColumns(Tcl_Interp* interp, bool withDances) {
    std::vector<CompetitionColumn> out;
    int number = 0;
    for (const auto& folder : eventRecord(interp).getList("folders")) {
        Record rec = folderRecord(interp, folder);
        // Counts competitions, not columns: the dances of the third competition share its number,
        // and the next competition is 4 however many dance columns lie between.
        ++number;
        const std::string label = rec.get("label");
        const bool ten = rec.get("mode", "normal") == "ten";
        out.push_back({folder, folder, "", ten, std::to_string(number), label});
        if (!ten || !withDances) continue;
        for (const auto& dance : rec.getList("dances"))
            out.push_back({folder, subFolderId(folder, dance), dance, false,
                           std::to_string(number) + "." + model::firstLetters(interp, dance), label + " (" + dance + ")"});
    }
    return out;
}

std::string columnTip(Tcl_Interp* interp, const CompetitionColumn& column, const std::string& rowName) {
    std::string tip = column.tip;
    if (preferenceInt(interp, "pref:tip:name") == 1) tip += "\n" + rowName;
    return tip;
}

// Run this before a script uses one of the tabs' commands. The fitting command is not among them,
// because fillRecordTable defines it when it is first needed.
void registerEditorCommands(Tcl_Interp* interp) {
    registerDatabaseCommands(interp);
    registerEventGeneralCommands(interp);
    registerEventCouplesCommands(interp);
    registerEventGroupingCommands(interp);
    registerEventJudgesCommands(interp);
    registerEventPanelsCommands(interp);
    registerManageGeneralCommands(interp);
    registerManageDancesCommands(interp);
    registerManageRoundsCommands(interp);
    registerManageCouplesCommands(interp);
    registerManageJudgesCommands(interp);
}

std::string buttonStyleText(Tcl_Interp* interp, const std::string& style) {
    if (style == "ON" || style == "PARTIAL") return msg(interp, "yes");
    if (style == "OFF") return msg(interp, "no");
    if (style == "BUTTON") return msg(interp, "all");
    return "---";
}

// Collects everything first and then hands it over in batches. styleOf is asked once per cell, and
// the style it returns serves both as the table tag and as the choice of text. Tags from an
// earlier drawing are not removed here; fillRecordTable clears them before it calls this.
void drawButtonCells(Tcl_Interp* interp, const std::string& table, int firstColumn,
                     const std::vector<CompetitionColumn>& columns,
                     const std::vector<std::pair<int, std::string>>& rows,
                     const std::function<std::string(const CompetitionColumn&, const std::string&)>& styleOf) {
    std::vector<tcl::Obj> setWords;
    setWords.reserve(2 * rows.size() * columns.size());
    // Per style its cells and its text, one shared object for every cell that shows it.
    std::map<std::string, std::pair<std::vector<tcl::Obj>, tcl::Obj>> byStyle;
    for (const auto& [row, id] : rows) {
        const std::string rowPart = std::to_string(row) + ",";
        for (size_t i = 0; i < columns.size(); ++i) {
            std::string style = styleOf(columns[i], id);
            auto at = byStyle.find(style);
            // The text is looked up when a style first appears, so a thousand cells in three
            // styles need three lookups.
            if (at == byStyle.end()) at = byStyle.emplace(style, std::make_pair(std::vector<tcl::Obj>{}, tcl::Obj(buttonStyleText(interp, style)))).first;
            // The index has the form "row,column": row 4 with firstColumn 3 and the third
            // competition (i = 2) gives "4,5".
            tcl::Obj index(rowPart + std::to_string(firstColumn + static_cast<int>(i)));
            // Index and text alternate in this list, two words per cell, which is why twice the
            // number of cells was reserved.
            setWords.push_back(index);
            setWords.push_back(at->second.second);
            at->second.first.push_back(index);
        }
    }
    table::setCells(interp, table, setWords);
    for (auto& [style, cellsAndText] : byStyle) table::tagCells(interp, table, style, cellsAndText.first);
}

}  // namespace qz::ui
