// The event editor's couples tab: the table of couples (number, name, school and one button
// column per competition), the controls on its right and the help line under it.
#include "model/couples.hpp"
#include "model/database.hpp"
#include "model/identifiers.hpp"
#include "engine/round_edit.hpp"
#include "engine/round_plan.hpp"
#include "engine/selection_edit.hpp"
#include "model/preference.hpp"
#include "i18n/format.hpp"
#include "ui/dialogs.hpp"
#include "ui/kit/ask.hpp"
#include "ui/event/editor.hpp"
#include "ui/table/table.hpp"
#include "ui/shell/window.hpp"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace qz::ui {

using tcl::Obj;

namespace {

// Number of text columns ahead of the competition buttons, so button b sits in table column kData
// + b: button 0 is column 3 and button 2 is column 5. The rows built in display and the headings
// from dataHeadings have to keep exactly this many entries.
constexpr int kData = 3;  // number, name, school

// The first two words are fields of the gui record, which init fills with the paths of the table
// and the help line.
const RecordTab kTab{"w:event:couples", "w:event:couplesHelp", "help:couples:error"};

std::string tablePath(Tcl_Interp* interp) { return kTab.table(interp); }

// Sorts a local copy; the order of the list stored in the event stays as it is.
std::vector<std::string> sortedCouples(Tcl_Interp* interp) {
    auto couples = eventRecord(interp).getList("couples");
    id::sortCouples(couples);
    return couples;
}

// The style of one couple's cell in one competition column.
std::string buttonStyle(Tcl_Interp* interp, const CompetitionColumn& column, const std::string& couple, bool known) {
    // The order of the tests matters. A ten column is settled first because it has no on or off
    // state of its own, and an unknown couple is answered with OFF before the competition record
    // is read.
    const bool alias = id::isAlias(couple);
    if (column.ten) return alias ? "BUTTON_DISABLED" : "BUTTON";
    if (alias && !column.dance.empty()) return "DISABLED";
    if (!known) return "OFF";
    return engine::manageCouplesIsSelected(folderRecord(interp, column.record), couple) ? "ON" : "OFF";
}

// Draws the competition cells of the given rows and leaves the others alone. Pass known as false
// while a row's number may not be a couple of the event yet; its cells then come out OFF, apart
// from the ten and disabled ones.
void drawButtons(Tcl_Interp* interp, const std::string& t, const std::vector<std::pair<int, std::string>>& rows,
                 bool known) {
    drawButtonCells(interp, t, kData, competitionColumns(interp), rows,
                    [&](const CompetitionColumn& column, const std::string& couple) {
                        return buttonStyle(interp, column, couple, known);
                    });
}

// Number, name, and school or country.
std::vector<std::string> dataHeadings(Tcl_Interp* interp) {
    return {msg(interp, "number"), msg(interp, "name"),
            msg(interp, eventRecord(interp).getInt("useCountry") == 1 ? "country" : "schoolClub")};
}

// Rewrites row 0 from column 0 on. The data headings go first and the competitions follow in the
// order of competitionColumns, so that each heading stands above its own buttons.
void setHeadings(Tcl_Interp* interp, const std::string& t) {
    auto headings = dataHeadings(interp);
    std::vector<Obj> words(headings.begin(), headings.end());
    for (const auto& column : competitionColumns(interp)) words.push_back(column.heading);
    tk::call(interp, {t, "set", "row", "0,0", tcl::list(words)});
}

// The couples of each competition column's record, read once for a whole table: a table of
// 1,000 couples and 60 competitions asks 60,000 times.
class SelectedCouples {
public:
    // Nothing is read here; each record is fetched when has first asks for it. The sets are not
    // refreshed afterwards, so an object should serve one fill of the table and then be dropped,
    // or couples toggled later would show their old state.
    explicit SelectedCouples(Tcl_Interp* interp) : interp_(interp) {}
    bool has(const std::string& record, const std::string& couple) {
        auto at = byRecord_.find(record);
        if (at == byRecord_.end()) {
            // Takes the names straight from the record, while a single cell asks
            // engine::manageCouplesIsSelected. The two must agree, or a cell would change its look
            // between a full display and a redraw of its own.
            auto names = folderRecord(interp_, record).getList("couples:names");
            at = byRecord_.emplace(record, std::unordered_set<std::string>(names.begin(), names.end())).first;
        }
        return at->second.count(couple) > 0;
    }

private:
    Tcl_Interp* interp_;
    std::unordered_map<std::string, std::unordered_set<std::string>> byRecord_;
};

// buttonStyle for every cell of a table, with the competitions' couples read once.
std::string buttonStyle(SelectedCouples& selected, const CompetitionColumn& column, const std::string& couple) {
    // Same tests in the same order as the overload above, and they must stay in step. There is no
    // known argument because display passes couples taken from the event's own list.
    const bool alias = id::isAlias(couple);
    if (column.ten) return alias ? "BUTTON_DISABLED" : "BUTTON";
    if (alias && !column.dance.empty()) return "DISABLED";
    return selected.has(column.record, couple) ? "ON" : "OFF";
}

// event:couples:display: one row per couple in numeric order; an event without couples gets
// couple 1 with an empty name and school, its number in edit mode.
void display(Tcl_Interp* interp) {
    const std::string t = tablePath(interp);
    if (!tk::exists(interp, t)) return;
    Record event = eventRecord(interp);
    Record gui = guiRecord(interp);
    RecordRows rows;
    if (event.getList("couples").empty()) {
        // The flag is saved before the placeholder couple is added and put back after it, so that
        // merely showing an empty event does not count as a change by the user.
        const std::string modified = gui.get("v:modified", "0");
        model::addCouple(interp, "1");
        gui.set("v:modified", modified);
        rows.placeholder = true;
    }
    rows.headings = dataHeadings(interp);
    // The list is read again here, after the placeholder may have been added, so an empty event
    // still yields the row for couple 1.
    for (const auto& c : sortedCouples(interp)) rows.rows.push_back({c, event.get(id::nameKey(c)), event.get(id::schoolKey(c))});
    rows.widths = {5, 5, 46, 20};
    SelectedCouples selected(interp);
    fillRecordTable(interp, t, rows, competitionColumns(interp), [&](const CompetitionColumn& column, const std::string& couple) {
        return buttonStyle(selected, column, couple);
    });
}

void redisplayTable(Tcl_Interp* interp) {
    const std::string t = tablePath(interp);
    if (!tk::exists(interp, t)) return;
    // display rewrites the whole table, so a cell still being edited has to pass its check first;
    // if it is refused, the table stays as it is.
    if (!table::validateEntry(interp, t)) return;
    display(interp);
}

// event:couples:modify: an edited cell; false refuses it (the message is on the help line).
bool modify(Tcl_Interp* interp, int row, int col, const std::string& index, const std::string& old,
            const std::string& text) {
    const std::string t = tablePath(interp);
    Record event = eventRecord(interp);
    if (col == 0) {
        // A number that cannot be normalized is passed on as typed, which leaves it to the model
        // to accept or refuse it.
        std::string number = id::normalizeCoupleNumber(index).value_or(index);
        // Two cases share column 0. An old value of 0 or a row without a key means a new couple to
        // add; otherwise the couple stored for the row gets a new number.
        if (old == "0" || kTab.rowKey(interp, row).empty()) {
            if (auto refused = model::addCouple(interp, number)) {
                kTab.refuse(interp, *refused);
                return false;
            }
            // Writing starts at column -1, which holds the row's key. For number 12 in row 4, the
            // cells from 4,-1 to 4,2 become 12, 12, the name and the school. Without the key,
            // later edits of the row would be taken for a new couple again.
            tk::call(interp, {t, "set", "row", std::to_string(row) + ",-1",
                              tcl::list({number, number, event.get(id::nameKey(number)), event.get(id::schoolKey(number))})});
            // The couple is in the event now, so its buttons can show the real selection.
            drawButtons(interp, t, {{row, number}}, true);
            return true;
        }
        std::string from = kTab.rowKey(interp, row);
        if (auto refused = model::renumberCouple(interp, from, number)) {
            kTab.refuse(interp, *refused);
            return false;
        }
        // Key and visible number change together. If the key kept the old number, the next edit or
        // button press in this row would look for a couple that has been renumbered.
        table::setCell(interp, t, row, -1, number);
        table::setCell(interp, t, row, 0, number);
        return true;
    }
    std::string couple = kTab.rowKey(interp, row);
    // A name or school is stored under the couple's number, so a row without a key has nowhere to
    // put it and the edit is refused before anything is written.
    if (couple.empty()) return false;
    if (col == 1) {
        // Must be read before the new name is set, because the database call needs both the old
        // and the new name.
        std::string previous = event.get(id::nameKey(couple));
        event.set(id::nameKey(couple), text);
        model::databaseReplaceName(interp, "couples", previous, text);
    } else if (col == 2) {
        event.set(id::schoolKey(couple), text);
        model::databaseAddSchool(interp, text);
    }
    // Edits of the number have returned by now, so this covers the text columns.
    model::markModified(interp);
    return true;
}

// event:couples:buttons:handle: a double click or the space bar flips a competition cell.
void buttonHandle(Tcl_Interp* interp, const std::string& key, const std::string& index, int row, int button) {
    if (key != "space") return;
    const std::string t = tablePath(interp);
    // The couple comes from the row's stored key, not from the index argument, so the press acts
    // on the couple the row really stands for.
    std::string couple = kTab.rowKey(interp, row);
    auto columns = competitionColumns(interp);
    // The lower bound matters as much as the upper one: button is cast to an unsigned type below,
    // where a negative value would turn into a huge index.
    if (couple.empty() || button < 0 || button >= static_cast<int>(columns.size())) {
        tk::bell(interp);
        return;
    }
    (void)index;
    const CompetitionColumn& column = columns[static_cast<size_t>(button)];
    // A cell showing --- cannot be switched, so the press ends with a bell before any record is
    // touched.
    if (table::cellText(interp, t, row, kData + button) == "---") {
        tk::bell(interp);
        return;
    }
    Record gui = guiRecord(interp);
    // The flag stays 1 while the engine changes the records and must return to 0 on every way out,
    // which is why the exception path resets it too before throwing on.
    gui.set("v:inEvent", 1);
    // Repaints one cell of this row from the record's state after the toggle; i counts competition
    // columns from 0, without the data columns.
    auto redraw = [&](size_t i) {
        table::setButtonStyle(interp, t, row, static_cast<int>(i), buttonStyle(interp, columns[i], couple, true));
    };
    try {
        if (column.ten) {
            // A press on a ten column adds the couple to the dance columns of the same folder and
            // takes it out of none. With three dances and the couple already in one, the other two
            // are toggled; a second press finds all three selected and changes nothing.
            for (size_t i = 0; i < columns.size(); ++i) {
                if (columns[i].folder != column.folder || columns[i].dance.empty()) continue;
                Record sub = folderRecord(interp, columns[i].record);
                // Toggling a selected couple would remove it, so those columns are passed over.
                if (engine::manageCouplesIsSelected(sub, couple)) continue;
                if (engine::manageCouplesToggle(sub, couple)) redraw(i);
            }
        } else {
            Record rec = folderRecord(interp, column.record);
            // The toggle reports whether it changed anything; if not, the cell keeps its look and
            // the bell tells the user.
            if (engine::manageCouplesToggle(rec, couple)) redraw(static_cast<size_t>(button));
            else tk::bell(interp);
        }
    } catch (...) {
        gui.set("v:inEvent", 0);
        throw;
    }
    gui.set("v:inEvent", 0);
}

std::string buttonTip(Tcl_Interp* interp, int button, const std::string& index) {
    auto columns = competitionColumns(interp);
    if (button < 0 || button >= static_cast<int>(columns.size())) return {};
    const CompetitionColumn& column = columns[static_cast<size_t>(button)];
    // Names and selections are looked up by the normalized number, so the index is brought to that
    // form first.
    std::string couple = id::normalizeCoupleNumber(index).value_or(index);
    std::string tip = columnTip(interp, column, eventRecord(interp).get(id::nameKey(couple)));
    // A ten column has no selection of its own, so its tip ends with the general text. In other
    // columns a selected couple also gets the name of its starting round, if one is found.
    if (!column.ten) {
        Record rec = folderRecord(interp, column.record);
        if (engine::manageCouplesIsSelected(rec, couple)) {
            std::string start = engine::startRoundGet(rec, id::startNumber(couple), true);
            if (!start.empty()) tip += "\n\n" + msg(interp, "startIn") + engine::roundsGetName(rec, start);
        }
    }
    return tip;
}

void removeCouple(Tcl_Interp* interp, std::string couple) {
    // Called without a number, as from the remove button, this works on the current row.
    if (couple.empty()) couple = kTab.currentKey(interp);
    if (couple.empty()) {
        tk::bell(interp);
        return;
    }
    if (auto refused = model::removeCouple(interp, couple)) {
        warnBox(interp, *refused);
        return;
    }
    // The row goes after the model has agreed, so a refusal leaves the table matching the event.
    kTab.dropRow(interp, couple);
    // When the last couple is gone, a full display brings back the placeholder row for couple 1.
    if (eventRecord(interp).getList("couples").empty()) display(interp);
}

void removeAll(Tcl_Interp* interp) {
    if (auto refused = model::removeAllCouples(interp)) warnBox(interp, *refused);
    // Runs after a refusal as well, so the table shows whatever the event now holds; if that is
    // nothing, the placeholder couple is added.
    display(interp);
}

void toClipboard(Tcl_Interp* interp) {
    // An entry still open in the table is checked first, and nothing is copied if it is refused.
    if (!kTab.validateEdit(interp)) return;
    tk::clipboardSet(interp, model::couplesClipboardText(interp));
}

bool fromClipboard(Tcl_Interp* interp) {
    if (!kTab.validateEdit(interp)) return false;
    auto text = tk::clipboardGet(interp);
    // A clipboard without text is reported on the help line and leaves the event untouched.
    if (!text) {
        helpLineError(interp, kTab.help(interp), "help:couples:paste1");
        return false;
    }
    if (auto refused = model::pasteCouples(interp, *text)) {
        kTab.refuse(interp, *refused);
        return false;
    }
    display(interp);
    return true;
}

// Remove all & paste: everything is checked first, then everything changes or nothing does.
void clearAndPaste(Tcl_Interp* interp) {
    if (!kTab.validateEdit(interp)) return;
    auto text = tk::clipboardGet(interp);
    if (!text) {
        helpLineError(interp, kTab.help(interp), "help:couples:paste1");
        return;
    }
    // Set by the model to tell which part was refused: true means the removal of the old couples,
    // shown in a warning box, and false means the pasted text, shown on the help line.
    bool removal = false;
    if (auto refused = model::replaceAllCouples(interp, *text, &removal)) {
        if (removal) warnBox(interp, *refused);
        else kTab.refuse(interp, *refused);
        return;
    }
    display(interp);
}

void fromToChanged(Tcl_Interp* interp, bool fromMoved);

// Create: couples that already exist in the range are never replaced without asking: Yes
// replaces their names and schools (they stay in their competitions), No keeps them and
// creates only the missing numbers, Cancel creates nothing.
void quickCreate(Tcl_Interp* interp) {
    Record gui = guiRecord(interp);
    int from = gui.getInt("t:couples:from", 1), to = gui.getInt("t:couples:to", 10);
    // Both stay false when the range holds no existing couple, since no question is asked then.
    bool keep = false, replace = false;
    const auto existing = model::existingCouplesInRange(interp, from, to);
    if (!existing.empty()) {
        std::string list;
        // The question names at most ten couples. With 12 existing ones it lists the first ten and
        // ends in an ellipsis.
        for (std::size_t i = 0; i < existing.size() && i < 10; ++i) list += (i ? ", " : "") + existing[i];
        if (existing.size() > 10) list += ", ...";
        const std::string answer =
            ask::question(interp, i18n::formatMessage(interp, "dlg:couplesReplace", {list}), "yesnocancel", "no");
        if (answer == "cancel") return;
        keep = answer == "no";
        replace = answer == "yes";
    }
    if (auto refused = model::quickCreateCouples(interp, from, to, replace, keep)) warnBox(interp, *refused);
    display(interp);
}

// From and To keep From <= To: raising From raises To, lowering To lowers From.
void fromToChanged(Tcl_Interp* interp, bool fromMoved) {
    Record gui = guiRecord(interp);
    int from = gui.getInt("t:couples:from", 1), to = gui.getInt("t:couples:to", 10);
    // Equal values are a valid range of one couple. With From 103 and To 50, moving From sets To
    // to 103, while moving To sets From to 50.
    if (from <= to) return;
    if (fromMoved) gui.set("t:couples:to", from);
    else gui.set("t:couples:from", to);
}

// event:couples:getIndex: the number proposed for a new row.
std::string proposeNumber(Tcl_Interp* interp, const std::string& above, const std::string& below,
                          const std::string& last) {
    return proposeRowKey(interp, above, below, last, [interp](const std::string& a, const std::string& b) {
        return model::proposeCoupleNumber(interp, a, b);
    });
}

// event:couples:validateIndex: a number typed for a new couple.
bool validateNumber(Tcl_Interp* interp, const std::string& number) {
    // This is a check and adds nothing; the couple enters the event when modify handles the
    // number.
    if (auto refused = model::validateNewCouple(interp, number)) {
        kTab.refuse(interp, *refused);
        return false;
    }
    return true;
}

// event:couples:completion: names from the database in column 1, schools in column 2.
bool completion(Tcl_Interp* interp, const std::string& list, const std::string& stem, int col) {
    // Numbers get no completion, and a preference value of 0 turns it off for names and schools
    // too.
    if (col == 0 || preferenceInt(interp, "pref:completion:couples") == 0) return false;
    return fillCompletion(interp, list, model::databaseCompletion(interp, col == 1 ? "couples" : "schools", stem));
}

// event:couples:canDeleteIndex: a row may be dropped while its number is no couple yet.
bool canDrop(Tcl_Interp* interp, const std::string& number) {
    auto couples = eventRecord(interp).getList("couples");
    // Normalized before the search, so that another spelling of an existing number is still
    // recognised as a couple and its row is kept.
    std::string n = id::normalizeCoupleNumber(number).value_or(number);
    return std::find(couples.begin(), couples.end(), n) == couples.end();
}

// The table's callbacks: the functions behind the event:couples:* commands.
table::Callbacks callbacks(Tcl_Interp* interp) {
    // The lambdas hold the interpreter pointer by value because they outlive this function; the
    // interpreter itself must outlive the table.
    table::Callbacks cb;
    cb.buttonDisplay = [interp](int row, const std::string& index) {
        // Passes known as false, since the row may have just been inserted and its number not yet
        // accepted. modify draws the buttons again once the couple is added.
        drawButtons(interp, tablePath(interp), {{row, index}}, false);
    };
    cb.buttonHandle = [interp](const std::string& key, const std::string& index, int row, int button) {
        buttonHandle(interp, key, index, row, button);
    };
    cb.buttonTip = [interp](int button, const std::string& index) { return buttonTip(interp, button, index); };
    cb.getIndex = [interp](const std::string& above, const std::string& below, const std::string& last) {
        return proposeNumber(interp, above, below, last);
    };
    cb.validateIndex = [interp](const std::string& number) { return validateNumber(interp, number); };
    cb.modify = [interp](int row, int col, const std::string& index, const std::string& old, const std::string& text) {
        return modify(interp, row, col, index, old, text);
    };
    cb.completion = [interp](const std::string& list, const std::string& stem, int col) {
        return completion(interp, list, stem, col);
    };
    cb.canDelete = [interp](const std::string& number) { return canDrop(interp, number); };
    return cb;
}

// event:couples:init: builds the tab once.
void init(Tcl_Interp* interp) {
    const std::string frame = tabFrame(interp, "couples");
    Record gui = guiRecord(interp);
    const std::string sw = frame + ".sw", t = sw + ".t", ctl = frame + ".ctl", help = frame + ".help";
    const std::string menu = frame + ".menu";
    // Both paths are stored before the widgets exist because tablePath and kTab find the table and
    // the help line through these fields.
    gui.set("w:event:couples", t);
    gui.set("w:event:couplesHelp", help);
    // Set just when missing, so the range last used survives when the tab is built again.
    if (!gui.has("t:couples:from")) gui.set("t:couples:from", 1);
    if (!gui.has("t:couples:to")) gui.set("t:couples:to", 10);

    tk::call(interp, {"ScrolledWindow", sw, "-auto", "both"});
    // The pattern also accepts unfinished input: up to four digits, then perhaps a dot with at
    // most one digit. The empty text, 12, 12. and 12.3 pass; 12345 and 12.34 do not.
    table::create(interp, t, {.dataColumns = kData, .expand = true, .popup = menu, .pattern = "^\\d{0,4}(\\.\\d?)?$"},
                  callbacks(interp));
    tk::call(interp, {sw, "setwidget", t});
    recordTableMenu(interp, menu, t, "skating::event:couples:remove");

    tk::call(interp, {"frame", ctl});
    controlButton(interp, ctl + ".remove", "remove", "skating::event:couples:remove");
    controlButton(interp, ctl + ".removeall", "removeall", "skating::event:couples:removeall");
    controlGap(interp, ctl + ".g1", 15);
    // Built as a Tcl list so that the table path stays one word of the command.
    controlButton(interp, ctl + ".before", "insert:before", tcl::list({"skating::Table::insert:before", t}).str());
    controlButton(interp, ctl + ".after", "insert:after", tcl::list({"skating::Table::insert:after", t}).str());
    controlGap(interp, ctl + ".g2", 15);
    controlButton(interp, ctl + ".groups", "numberSorting", "skating::event:couples:grouping:dialog");
    controlButton(interp, ctl + ".redisplay", "redisplay", "skating::event:couples:redisplay");
    controlGap(interp, ctl + ".g3", 25);
    controlButton(interp, ctl + ".copy", "toclip", "skating::event:couples:toClipboard");
    controlButton(interp, ctl + ".paste", "fromclip", "skating::event:couples:fromClipboard");
    controlButton(interp, ctl + ".paste2", "fromclip2", "skating::event:couples:clear&fromClipboard");
    controlGap(interp, ctl + ".g4", 35);
    for (const auto& [name, key] : std::vector<std::pair<std::string, std::string>>{{"from", "from"}, {"to", "to"}}) {
        std::string row = ctl + "." + name;
        tk::call(interp, {"frame", row});
        tk::call(interp, {"label", row + ".l", "-text", msg(interp, key), "-width", 10, "-anchor", "w"});
        // The box is tied to the gui field, so quickCreate and fromToChanged read what it shows.
        // The limits 1 and 1000 hold for the arrows.
        tk::call(interp, {"spinbox", row + ".s", "-from", 1, "-to", 1000, "-width", 4, "-textvariable",
                          tk::recordVar("gui", "t:couples:" + name), "-command",
                          tcl::list({"skating::event:couples:fromTo", name}).str(), "-bd", 1, "-background", "gray95"});
        tk::call(interp, {"pack", row + ".l", "-side", "left"});
        tk::call(interp, {"pack", row + ".s", "-side", "left", "-fill", "x", "-expand", 1});
        tk::call(interp, {"pack", row, "-side", "top", "-fill", "x", "-pady", 1});
        bindEntry(interp, row + ".s", {}, true);
        // The two boxes adjust each other when a value is committed (arrows, Return, leaving
        // the box), never on each keystroke: typing 110 in To after From 103 passes through 1.
        tk::bindScript(interp, row + ".s", "<FocusOut>", "+" + tcl::list({"skating::event:couples:fromTo", name}).str());
        // Without the leading plus used for FocusOut, this replaces an earlier Return binding of
        // the box instead of adding to it.
        tk::bindScript(interp, row + ".s", "<Return>", tcl::list({"skating::event:couples:fromTo", name}).str());
    }
    // Replaces the binding just made for the To box. The range is put in order before creating:
    // with From 20, typing 5 and Return lowers From to 5 and then creates couple 5 alone.
    tk::bindScript(interp, ctl + ".to.s", "<Return>", "skating::event:couples:fromTo to; skating::event:couples:quickCreate");
    controlButton(interp, ctl + ".create", "create", "skating::event:couples:quickCreate");
    controlGap(interp, ctl + ".g5", 10);
    // Tk writes the new value into the event record before it runs the command, so the command has
    // just the modified flag and the headings to look after.
    tk::call(interp, {"checkbutton", ctl + ".country", "-text", msg(interp, "useCountry"), "-justify", "left",
                      "-variable", tk::recordVar("event", "useCountry"), "-command", "skating::event:couples:useCountry"});
    tk::call(interp, {"pack", ctl + ".country", "-side", "top", "-anchor", "w"});

    helpLineCreate(interp, help, "help:couples:edit");
    layoutRecordTab(interp, frame, sw, ctl, help);
    // Filled once the display is idle, with the keyboard focus on the table.
    tk::afterIdle(interp, [interp, t] {
        // The tab may have been closed before the idle callback runs, so the table is looked for
        // again.
        if (!tk::exists(interp, t)) return;
        display(interp);
        tk::call(interp, {"focus", t});
    });
}

}  // namespace

// Makes the functions above callable from Tcl scripts. Yes or no results are returned as 1 or 0,
// and commands without a result return an empty object.
void registerEventCouplesCommands(Tcl_Interp* interp) {
    defineUi(interp, "event:couples:init", [interp](const auto&) {
        init(interp);
        return Obj();
    });
    defineUi(interp, "event:couples:display", [interp](const auto&) {
        display(interp);
        return Obj();
    });
    defineUi(interp, "event:couples:redisplay", [interp](const auto&) {
        redisplayTable(interp);
        return Obj();
    });
    defineUi(interp, "event:couples:getIndex", [interp](const tcl::Args& a) {
        a.expect(2, 3, "above below ?last?");
        return Obj(proposeNumber(interp, a[0], a[1], a.strOr(2, "")));
    });
    defineUi(interp, "event:couples:validateIndex", [interp](const tcl::Args& a) {
        return Obj(validateNumber(interp, a.at(0)) ? 1 : 0);
    });
    defineUi(interp, "event:couples:modify", [interp](const tcl::Args& a) {
        return Obj(modify(interp, a.integer(0), a.integer(1), a.at(2), a.at(3), a.at(4)) ? 1 : 0);
    });
    defineUi(interp, "event:couples:completion", [interp](const tcl::Args& a) {
        return Obj(completion(interp, a.at(0), a.at(1), a.integer(2)) ? 1 : 0);
    });
    defineUi(interp, "event:couples:canDeleteIndex", [interp](const tcl::Args& a) {
        return Obj(canDrop(interp, a.at(0)) ? 1 : 0);
    });
    defineUi(interp, "event:couples:buttons:display", [interp](const tcl::Args& a) {
        // Drawn as not yet known, like the buttonDisplay callback.
        drawButtons(interp, tablePath(interp), {{a.integer(0), a.at(1)}}, false);
        return Obj();
    });
    defineUi(interp, "event:couples:buttons:handle", [interp](const tcl::Args& a) {
        buttonHandle(interp, a.at(0), a.at(1), a.integer(2), a.integer(3));
        return Obj();
    });
    defineUi(interp, "event:couples:buttons:tip", [interp](const tcl::Args& a) {
        return Obj(buttonTip(interp, a.integer(0), a.at(1)));
    });
    defineUi(interp, "event:couples:remove", [interp](const tcl::Args& a) {
        removeCouple(interp, a.empty() ? std::string() : a[0]);
        return Obj();
    });
    defineUi(interp, "event:couples:removeall", [interp](const auto&) {
        removeAll(interp);
        return Obj();
    });
    defineUi(interp, "event:couples:toClipboard", [interp](const auto&) {
        toClipboard(interp);
        return Obj();
    });
    defineUi(interp, "event:couples:fromClipboard", [interp](const auto&) {
        fromClipboard(interp);
        return Obj();
    });
    defineUi(interp, "event:couples:clear&fromClipboard", [interp](const auto&) {
        clearAndPaste(interp);
        return Obj();
    });
    defineUi(interp, "event:couples:quickCreate", [interp](const auto&) {
        quickCreate(interp);
        return Obj();
    });
    defineUi(interp, "event:couples:fromTo", [interp](const tcl::Args& a) {
        // Any word other than from is taken as a move of the To box.
        fromToChanged(interp, a.at(0) == "from");
        return Obj();
    });
    defineUi(interp, "event:couples:useCountry", [interp](const auto&) {
        model::markModified(interp);
        const std::string t = tablePath(interp);
        // Redrawing the headings is enough: the third column shows the same stored field whether
        // it is called country or school.
        if (tk::exists(interp, t)) setHeadings(interp, t);
        return Obj();
    });
    defineUi(interp, "event:couples:error", [interp](const tcl::Args& a) {
        helpLineError(interp, kTab.help(interp), a.at(0));
        return Obj();
    });
}

}  // namespace qz::ui
