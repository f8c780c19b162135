/*
 * Holds what the editor's tabs share: a help line that can show an error for a while, the list of
 * competition columns, and the drawing of their button cells. A help line keeps its catalogue key
 * in a Tcl variable, so that after an error a timer can fill in the normal text again. For the
 * tables, competitionColumns turns the event's folders into columns, and drawButtonCells then asks
 * the caller for a style per cell and writes texts and tags in batches. registerEditorCommands
 * sets up the commands of all the tabs in one call.
 */
#include "model/event_ops.hpp"
#include "ui/editor.hpp"
#include "ui/window.hpp"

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

// Also runs from a timer, when the window may already be closed, hence the check for the widget.
void helpLineFill(Tcl_Interp* interp, const std::string& path, const std::string& key) {
    if (!tk::exists(interp, path)) return;
    // A disabled Text widget ignores insert and delete even from the program, so it is opened for
    // the change and locked again at the end against typing.
    tk::call(interp, {path, "configure", "-state", "normal"});
    tk::call(interp, {path, "delete", "1.0", "end"});
    std::vector<std::string> words = tcl::splitList(msg(interp, key));
    // Takes the words two at a time as text and style. With three words, i = 0 inserts the first
    // pair and the loop stops at i = 2; the last word is then added below without a style.
    for (size_t i = 0; i + 1 < words.size(); i += 2) tk::call(interp, {path, "insert", "end", words[i], words[i + 1]});
    if (words.size() % 2 == 1) tk::call(interp, {path, "insert", "end", words.back()});
    tk::call(interp, {path, "configure", "-state", "disabled"});
}
}  // namespace

void helpLineCreate(Tcl_Interp* interp, const std::string& path, const std::string& key) {
    tk::call(interp, {"text", path, "-height", 2, "-font", "tips", "-relief", "flat", "-bd", 0, "-tabs", 125,
                      "-background", tk::cget(interp, ".", "-background"), "-highlightthickness", 0, "-wrap", "none",
                      "-cursor", "arrow"});
    // These tag names are the style words that the catalogue's pairs can use; helpLineErrorText
    // uses "red" as well.
    tk::call(interp, {path, "tag", "configure", "blue", "-foreground", "darkblue", "-font", "tips"});
    tk::call(interp, {path, "tag", "configure", "red", "-foreground", "red"});
    tk::call(interp, {path, "tag", "configure", "normal"});
    // Must be stored before the first error, since helpLineErrorText reads it to know which help
    // text to bring back.
    tcl::setVar(interp, "::skating::helpKey(" + path + ")", Obj(key));
    helpLineFill(interp, path, key);
}

// The bell rings even when the help line does not exist, so the refusal is still heard.
void helpLineErrorText(Tcl_Interp* interp, const std::string& path, const std::string& text) {
    tk::bell(interp);
    if (!tk::exists(interp, path)) return;
    // A catalogue error text is itself a text and style pair ("ERROR: ..." red).
    std::vector<std::string> words;
    // Free text need not be a valid Tcl list, for example with an unmatched brace. The words then
    // stay empty and the text is shown as it came.
    try {
        words = tcl::splitList(text);
    } catch (const tcl::Error&) {
    }
    // Unpacks a catalogue pair: {ERROR: no name} red shows as "ERROR: no name", without the braces
    // and the style word.
    std::string plain = words.size() == 2 && words[1] == "red" ? words[0] : text;
    tk::call(interp, {path, "configure", "-state", "normal"});
    tk::call(interp, {path, "delete", "1.0", "end"});
    tk::call(interp, {path, "insert", "end", plain, "red"});
    tk::call(interp, {path, "configure", "-state", "disabled"});
    auto& timers = helpTimers();
    // With errors at 0 and 1500 ms, the first timer would wipe the second message after only 500
    // ms. Cancelling it keeps that message until 3500 ms.
    if (timers.count(path)) tk::afterCancel(interp, timers[path]);
    std::string key = tcl::getVar(interp, "::skating::helpKey(" + path + ")", "");
    // The path and key are captured by value because the timer runs long after this function has
    // returned.
    timers[path] = tk::after(interp, 2000, [interp, path, key] {
        // The timer has fired, so its id is forgotten; otherwise the next error would try to
        // cancel a timer that no longer exists.
        helpTimers().erase(path);
        helpLineFill(interp, path, key);
    });
}

void helpLineError(Tcl_Interp* interp, const std::string& path, const std::string& errorKey) {
    helpLineErrorText(interp, path, msg(interp, errorKey));
}

// The number is the folder's position in the event, and dance columns do not advance it: a
// ten-dance competition with 10 dances followed by a normal one gives "1", ten columns starting
// with "1.", then "2", 12 in all.
std::vector<CompetitionColumn> competitionColumns(Tcl_Interp* interp, bool withDances) {
    std::vector<CompetitionColumn> out;
    int number = 0;
    for (const auto& folder : eventRecord(interp).getList("folders")) {
        Record rec = folderRecord(interp, folder);
        ++number;
        const std::string label = rec.get("label");
        const bool ten = rec.get("mode", "normal") == "ten";
        // A competition's own column uses the folder for both folder and record; the dance columns
        // below keep the folder but point record at the dance's sub-folder.
        out.push_back({folder, folder, "", ten, std::to_string(number), label});
        // The ten-dance competition's own column is already in the list, so withDances false drops
        // only its dances.
        if (!ten || !withDances) continue;
        for (const auto& dance : rec.getList("dances"))
            out.push_back({folder, subFolderId(folder, dance), dance, false,
                           std::to_string(number) + "." + model::firstLetters(interp, dance), label + " (" + dance + ")"});
    }
    return out;
}

std::string columnTip(Tcl_Interp* interp, const CompetitionColumn& column, const std::string& rowName) {
    std::string tip = column.tip;
    if (guiRecord(interp).getInt("pref:tip:name", 0) == 1) tip += "\n" + rowName;
    return tip;
}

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

// Walks the cells once, collecting index and text pairs for the one set call and grouping the same
// indexes by style. Two rows and three columns in two styles take three table calls: one set with
// six pairs and two tag calls.
void drawButtonCells(Tcl_Interp* interp, const std::string& table, int firstColumn,
                     const std::vector<CompetitionColumn>& columns,
                     const std::vector<std::pair<int, std::string>>& rows,
                     const std::function<std::string(const CompetitionColumn&, const std::string&)>& styleOf) {
    std::vector<tcl::Obj> setWords{table, "set"};
    std::map<std::string, std::vector<tcl::Obj>> byStyle;
    for (const auto& [row, id] : rows) {
        for (size_t i = 0; i < columns.size(); ++i) {
            std::string style = styleOf(columns[i], id);
            // Table indexes are "row,column": with firstColumn 4, the third column of row 2 is
            // "2,6".
            std::string index = std::to_string(row) + "," + std::to_string(firstColumn + static_cast<int>(i));
            setWords.push_back(index);
            setWords.push_back(buttonStyleText(interp, style));
            byStyle[style].push_back(index);
        }
    }
    // The first two words are the table and "set", so a size of 2 means there were no rows or no
    // columns and nothing to write. byStyle is then empty too, and no tag call follows.
    if (setWords.size() > 2) tk::call(interp, setWords);
    for (auto& [style, cells] : byStyle) {
        std::vector<tcl::Obj> words{table, "tag", "cell", style};
        words.insert(words.end(), cells.begin(), cells.end());
        tk::call(interp, words);
    }
}

}  // namespace qz::ui
