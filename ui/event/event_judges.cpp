// The event editor's adjudicators tab: the table of adjudicators (letter, name and one button
// column per competition), the controls on its right and the help line under it.
#include "model/database.hpp"
#include "model/identifiers.hpp"
#include "i18n/format.hpp"
#include "model/judges.hpp"
#include "engine/selection_edit.hpp"
#include "model/preference.hpp"
#include "ui/dialogs.hpp"
#include "ui/event/editor.hpp"
#include "ui/table/table.hpp"
#include "ui/shell/window.hpp"

#include <algorithm>
#include <map>

namespace qz::ui {

using tcl::Obj;

namespace {

// Shows the event's adjudicators in a table and carries edits from it into the model. reinit
// builds the widgets, stores their paths in the gui record and gives the table a set of callbacks;
// the Tcl commands registered at the end lead to the same functions, so scripts and the table
// behave alike. Adding, renaming, removing and pasting are put to the model first, and a refusal
// goes to the help line or a warning box. Button cells are numbered by their place in the column
// list, which is computed afresh for each drawing or click.
constexpr int kData = 2;  // letter, name

// The first two are the gui record fields in which reinit puts the paths of the table and the help
// line, so both must keep the same names there.
const RecordTab kTab{"w:event:judges", "w:event:judgesHelp", "help:judges:error"};

std::string tablePath(Tcl_Interp* interp) { return kTab.table(interp); }

// Dance columns follow a ten-dance competition only while the compact mode is off.
std::vector<CompetitionColumn> columns(Tcl_Interp* interp) {
    // Compact mode gives a ten-dance competition a single column. The mode is read on each call,
    // so a button's number has a meaning just for the list computed under the same mode.
    return competitionColumns(interp, preferenceInt(interp, "pref:judges:button:compact") == 0);
}
bool compact(Tcl_Interp* interp) { return preferenceInt(interp, "pref:judges:button:compact") != 0; }

std::string buttonStyle(Tcl_Interp* interp, const CompetitionColumn& column, const std::string& judge, bool known) {
    // The cell of a ten-dance competition beside its dance columns acts as a push button without a
    // state of its own. A letter that is not an adjudicator yet shows OFF without asking the
    // engine. In the remaining cases, a compact ten-dance cell included, the engine gives the
    // state for the column's record.
    if (column.ten && !compact(interp)) return "BUTTON";
    if (!known) return "OFF";
    return engine::manageJudgesIsSelected(interp, column.record, judge);
}

void drawButtons(Tcl_Interp* interp, const std::string& t, const std::vector<std::pair<int, std::string>>& rows,
                 bool known) {
    drawButtonCells(interp, t, kData, columns(interp), rows,
                    [&](const CompetitionColumn& column, const std::string& judge) {
                        return buttonStyle(interp, column, judge, known);
                    });
}

// event:judges:display: one row per adjudicator in the order of event(judges); an event without
// adjudicators gets A with an empty name, its letter in edit mode.
void display(Tcl_Interp* interp) {
    const std::string t = tablePath(interp);
    if (!tk::exists(interp, t)) return;
    Record event = eventRecord(interp);
    Record gui = guiRecord(interp);
    RecordRows rows;
    if (event.getList("judges").empty()) {
        // addJudge may set the modified flag, so the old value is put back: showing the tab on an
        // empty event must not make it look changed.
        const std::string modified = gui.get("v:modified", "0");
        model::addJudge(interp, "A");
        gui.set("v:modified", modified);
        rows.placeholder = true;
    }
    model::judgesSetMode(interp);
    rows.headings = {msg(interp, "letter"), msg(interp, "name")};
    for (const auto& judge : event.getList("judges")) rows.rows.push_back({judge, event.get(id::nameKey(judge))});
    rows.widths = {5, 5, 60};
    fillRecordTable(interp, t, rows, columns(interp), [&](const CompetitionColumn& column, const std::string& judge) {
        return buttonStyle(interp, column, judge, true);
    });
}

void panelsNeedRebuild(Tcl_Interp* interp) { guiRecord(interp).set("v:tab:panels:pendingReinit", 1); }

// event:judges:modify: an edited cell; false refuses it (the message is on the help line).
bool modify(Tcl_Interp* interp, int row, int col, const std::string& index, const std::string& old, const std::string& text) {
    const std::string t = tablePath(interp);
    Record event = eventRecord(interp);
    if (col == 0) {
        // The row's key tells a new adjudicator from a rename: with no key, or with an old value
        // of 0, the letter in index is added; otherwise the adjudicator under the key is renamed
        // to it.
        std::string current = kTab.rowKey(interp, row);
        if (old == "0" || current.empty()) {
            if (auto refused = model::addJudge(interp, index)) {
                kTab.refuse(interp, *refused);
                return false;
            }
            // The letter goes into column -1 too, and the buttons, drawn OFF while the letter was
            // unknown, are drawn again from the engine's state.
            table::setCell(interp, t, row, -1, index);
            drawButtons(interp, t, {{row, index}}, true);
            panelsNeedRebuild(interp);
            return true;
        }
        if (auto refused = model::renameJudge(interp, current, index)) {
            kTab.refuse(interp, *refused);
            return false;
        }
        table::setCell(interp, t, row, -1, index);
        panelsNeedRebuild(interp);
        return true;
    }
    std::string judge = kTab.rowKey(interp, row);
    if (judge.empty()) return false;
    // The old name has to be read before it is overwritten, because the database entry is replaced
    // from the old name to the new one.
    std::string previous = event.get(id::nameKey(judge));
    event.set(id::nameKey(judge), text);
    model::databaseReplaceName(interp, "judges", previous, text);
    // The name is written straight into the record here, so the event is marked as modified
    // explicitly.
    model::markModified(interp);
    panelsNeedRebuild(interp);
    return true;
}

void buttonHandle(Tcl_Interp* interp, const std::string& key, int row, int button) {
    // Keys other than space are left alone without a sound; a space on a row without a letter, or
    // outside the columns, rings the bell.
    if (key != "space") return;
    const std::string t = tablePath(interp);
    std::string judge = kTab.rowKey(interp, row);
    auto cols = columns(interp);
    if (judge.empty() || button < 0 || button >= static_cast<int>(cols.size())) {
        tk::bell(interp);
        return;
    }
    const CompetitionColumn& column = cols[static_cast<size_t>(button)];
    // The cell's displayed style, not the engine, decides which way the click goes.
    std::string style = table::buttonStyle(interp, t, row, button);
    Record gui = guiRecord(interp);
    // v:inEvent stays 1 while the records are changed. It is put back to 0 on both ways out, so an
    // exception from the engine cannot leave it set; the exception itself goes on to the caller.
    gui.set("v:inEvent", 1);
    auto redraw = [&](size_t i) {
        table::setButtonStyle(interp, t, row, static_cast<int>(i), buttonStyle(interp, cols[i], judge, true));
    };
    auto toggle = [&](const std::string& record, bool in) {
        Record rec = folderRecord(interp, record);
        return engine::manageJudgesToggleJudge(rec, judge, "ALL", 0, in, true);
    };
    try {
        if (column.ten) {
            Record parent = folderRecord(interp, column.folder);
            // Compact: an ON cell takes the adjudicator from every dance, else gives it to all;
            // the "All" cell always gives it to every dance.
            bool in = !(compact(interp) && style == "ON");
            for (const auto& dance : parent.getList("dances")) toggle(subFolderId(column.folder, dance), in);
            // One click may change every dance, so each column of the competition is redrawn: its
            // own cell and, outside compact mode, those of its dances.
            for (size_t i = 0; i < cols.size(); ++i)
                if (cols[i].folder == column.folder) redraw(i);
        } else {
            // Any style but OFF counts as selected, so a click takes the adjudicator out. One cell
            // is enough to redraw: when the column is a single dance, the ten-dance cell beside it
            // keeps the style BUTTON.
            bool in = style == "OFF";
            toggle(column.record, in);
            redraw(static_cast<size_t>(button));
        }
    } catch (...) {
        gui.set("v:inEvent", 0);
        throw;
    }
    gui.set("v:inEvent", 0);
}

// With no letter given, the current row's adjudicator is removed. Order matters afterwards: the
// model removes first and may refuse, in which case the row stays; the row is dropped next, and
// when the list is empty display puts the A row back.
void removeJudge(Tcl_Interp* interp, std::string judge) {
    if (judge.empty()) judge = kTab.currentKey(interp);
    if (judge.empty()) {
        tk::bell(interp);
        return;
    }
    if (auto refused = model::removeJudge(interp, judge)) {
        warnBox(interp, *refused);
        return;
    }
    panelsNeedRebuild(interp);
    kTab.dropRow(interp, judge);
    if (eventRecord(interp).getList("judges").empty()) display(interp);
}

// Returns true once the list has been pasted and redrawn. On false this function has not redrawn
// the table, and the reason for a missing text or a refused paste is on the help line; the
// clear-and-paste command relies on this to know when to redraw.
bool fromClipboard(Tcl_Interp* interp) {
    if (!kTab.validateEdit(interp)) return false;
    auto text = tk::clipboardGet(interp);
    if (!text) {
        helpLineError(interp, kTab.help(interp), "help:judges:paste1");
        return false;
    }
    if (auto refused = model::pasteJudges(interp, *text)) {
        kTab.refuse(interp, *refused);
        return false;
    }
    panelsNeedRebuild(interp);
    display(interp);
    return true;
}

// event:judges:getIndex: the letter proposed for a new row.
std::string proposeLetter(Tcl_Interp* interp, const std::string& above, const std::string& below,
                          const std::string& last) {
    return proposeRowKey(interp, above, below, last, [interp](const std::string& a, const std::string& b) {
        return model::proposeJudgeLetter(interp, a, b);
    });
}

// event:judges:validateIndex: a letter typed for a new adjudicator.
bool validateLetter(Tcl_Interp* interp, const std::string& letter) {
    auto judges = eventRecord(interp).getList("judges");
    // The form is checked as well as the list: an ill-formed letter and one already in use give
    // the same message.
    if (!id::isJudgeId(letter) || std::find(judges.begin(), judges.end(), letter) != judges.end()) {
        helpLineError(interp, kTab.help(interp), "help:judges:error");
        return false;
    }
    return true;
}

// event:judges:completion: names from the database in the name column.
bool completion(Tcl_Interp* interp, const std::string& list, const std::string& stem, int col) {
    if (col == 0 || preferenceInt(interp, "pref:completion:judges") == 0) return false;
    return fillCompletion(interp, list, model::databaseCompletion(interp, "judges", stem));
}

// event:judges:canDeleteIndex: a row may be dropped while its letter is no adjudicator yet.
bool canDrop(Tcl_Interp* interp, const std::string& letter) {
    // An existing adjudicator has to go through removeJudge, which asks the model.
    auto judges = eventRecord(interp).getList("judges");
    return std::find(judges.begin(), judges.end(), letter) == judges.end();
}

// event:judges:buttons:tip: the competition, and with pref:tip:name the adjudicator's name.
std::string buttonTip(Tcl_Interp* interp, int button, const std::string& letter) {
    auto cols = columns(interp);
    if (button < 0 || button >= static_cast<int>(cols.size())) return {};
    return columnTip(interp, cols[static_cast<size_t>(button)], eventRecord(interp).get(id::nameKey(letter)));
}

// The table's callbacks: the functions behind the event:judges:* commands.
table::Callbacks callbacks(Tcl_Interp* interp) {
    table::Callbacks cb;
    // The table asks for the buttons of a row by a letter that may not be in the event, so they
    // are drawn as unknown: OFF, or BUTTON for a ten-dance cell outside compact mode.
    cb.buttonDisplay = [interp](int row, const std::string& index) {
        drawButtons(interp, tablePath(interp), {{row, index}}, false);
    };
    cb.buttonHandle = [interp](const std::string& key, const std::string&, int row, int button) {
        buttonHandle(interp, key, row, button);
    };
    cb.buttonTip = [interp](int button, const std::string& index) { return buttonTip(interp, button, index); };
    cb.getIndex = [interp](const std::string& above, const std::string& below, const std::string& last) {
        return proposeLetter(interp, above, below, last);
    };
    cb.validateIndex = [interp](const std::string& letter) { return validateLetter(interp, letter); };
    cb.modify = [interp](int row, int col, const std::string& index, const std::string& old, const std::string& text) {
        return modify(interp, row, col, index, old, text);
    };
    cb.completion = [interp](const std::string& list, const std::string& stem, int col) {
        return completion(interp, list, stem, col);
    };
    cb.canDelete = [interp](const std::string& letter) { return canDrop(interp, letter); };
    return cb;
}

// event:judges:reinit: builds (or rebuilds) the whole tab.
void reinit(Tcl_Interp* interp) {
    const std::string frame = tabFrame(interp, "judges");
    Record gui = guiRecord(interp);
    // Every child of the tab's frame goes first, so init and reinit can share this function and
    // the same widget paths can be created again.
    for (const auto& child : tcl::splitList(tk::str(interp, {"winfo", "children", frame}))) tk::destroy(interp, child);
    // Cleared here so that the next refresh does not build the tab a second time.
    gui.set("v:tab:judges:pendingReinit", 0);
    const std::string sw = frame + ".sw", t = sw + ".t", ctl = frame + ".ctl", help = frame + ".help";
    const std::string menu = frame + ".menu";
    gui.set("w:event:judges", t);
    gui.set("w:event:judgesHelp", help);
    // A count typed earlier survives a rebuild; 5 is just the first value.
    if (!gui.has("t:judges:nb")) gui.set("t:judges:nb", 5);

    tk::call(interp, {"ScrolledWindow", sw, "-auto", "both"});
    // Letters are typed upper-cased.
    tcl::setVar(interp, "::skating::Table::data(" + t + ":upperCaseInColumn0)", Obj(1));
    // The pattern takes an empty cell, one capital, or a capital followed by a capital or digit:
    // A, AB and B7 pass, 7A and ABC do not.
    table::create(interp, t, {.dataColumns = kData, .expand = true, .popup = menu, .pattern = "^([A-Z]?|[A-Z][A-Z0-9]?)$"},
                  callbacks(interp));
    tk::call(interp, {sw, "setwidget", t});
    recordTableMenu(interp, menu, t, "skating::event:judges:remove");

    tk::call(interp, {"frame", ctl});
    controlButton(interp, ctl + ".remove", "remove", "skating::event:judges:remove");
    controlButton(interp, ctl + ".removeall", "removeall", "skating::event:judges:removeall");
    controlGap(interp, ctl + ".g1", 20);
    controlButton(interp, ctl + ".before", "insert:before", tcl::list({"skating::Table::insert:before", t}).str());
    controlButton(interp, ctl + ".after", "insert:after", tcl::list({"skating::Table::insert:after", t}).str());
    controlGap(interp, ctl + ".g2", 20);
    controlButton(interp, ctl + ".redisplay", "redisplay2", "skating::event:judges:redisplay");
    controlGap(interp, ctl + ".g3", 35);
    controlButton(interp, ctl + ".copy", "toclip", "skating::event:judges:toClipboard");
    controlButton(interp, ctl + ".paste", "fromclip", "skating::event:judges:fromClipboard");
    controlButton(interp, ctl + ".paste2", "fromclip2", "skating::event:judges:clear&fromClipboard");
    controlGap(interp, ctl + ".g4", 35);
    std::string row = ctl + ".nb";
    tk::call(interp, {"frame", row});
    tk::call(interp, {"label", row + ".l", "-text", msg(interp, "Nb"), "-width", 5, "-anchor", "w"});
    // Only a whole number from 1 to the most quick creation makes can be typed.
    if (!tcl::hasCommand(interp, "::skating::event:judges:nbAccepts"))
        defineUi(interp, "event:judges:nbAccepts", [](const tcl::Args& a) {
            const std::string text = a.at(0);
            // An empty field has to pass, or the last digit could not be deleted before typing
            // another number.
            if (text.empty()) return Obj(1);
            if (text.size() > 3 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return Obj(0);
            const int n = std::stoi(text);
            return Obj(n >= 1 && n <= model::kCreateJudgesMax ? 1 : 0);
        });
    // %P is the text as it would be after the edit; a result of 0 rejects the edit and rings the
    // bell. Since an empty field passes here, quickCreate tests the count again.
    tk::call(interp, {"spinbox", row + ".s", "-from", 1, "-to", model::kCreateJudgesMax, "-width", 4, "-bd", 1,
                      "-background", "gray95", "-textvariable", tk::recordVar("gui", "t:judges:nb"), "-validate", "key",
                      "-validatecommand", "skating::event:judges:nbAccepts %P", "-invalidcommand", "bell"});
    bindEntry(interp, row + ".s", {}, true);
    tk::call(interp, {"pack", row + ".l", "-side", "left"});
    tk::call(interp, {"pack", row + ".s", "-side", "left", "-fill", "x", "-expand", 1});
    tk::call(interp, {"pack", row, "-side", "top", "-fill", "x", "-pady", 1});
    controlButton(interp, ctl + ".create", "create", "skating::event:judges:quickCreate");

    helpLineCreate(interp, help, "help:judges:edit");
    layoutRecordTab(interp, frame, sw, ctl, help);
    display(interp);
    tk::call(interp, {"focus", t});
}

}  // namespace

void registerEventJudgesCommands(Tcl_Interp* interp) {
    defineUi(interp, "event:judges:init", [interp](const auto&) {
        reinit(interp);
        return Obj();
    });
    defineUi(interp, "event:judges:reinit", [interp](const auto&) {
        reinit(interp);
        return Obj();
    });
    defineUi(interp, "event:judges:refresh", [interp](const auto&) {
        Record gui = guiRecord(interp);
        // A rebuild needs both the raised flag and a table built before; a tab not yet opened is
        // left to init.
        if (gui.getInt("v:tab:judges:pendingReinit") == 1 && tk::exists(interp, gui.get("w:event:judges"))) reinit(interp);
        return Obj();
    });
    defineUi(interp, "event:judges:display", [interp](const auto&) {
        display(interp);
        return Obj();
    });
    defineUi(interp, "event:judges:redisplay", [interp](const auto&) {
        if (kTab.validateEdit(interp)) display(interp);
        return Obj();
    });
    defineUi(interp, "event:judges:getIndex", [interp](const tcl::Args& a) {
        a.expect(2, 3, "above below ?last?");
        return Obj(proposeLetter(interp, a[0], a[1], a.strOr(2, "")));
    });
    defineUi(interp, "event:judges:validateIndex", [interp](const tcl::Args& a) {
        return Obj(validateLetter(interp, a.at(0)) ? 1 : 0);
    });
    defineUi(interp, "event:judges:modify", [interp](const tcl::Args& a) {
        return Obj(modify(interp, a.integer(0), a.integer(1), a.at(2), a.at(3), a.at(4)) ? 1 : 0);
    });
    defineUi(interp, "event:judges:completion", [interp](const tcl::Args& a) {
        return Obj(completion(interp, a.at(0), a.at(1), a.integer(2)) ? 1 : 0);
    });
    defineUi(interp, "event:judges:canDeleteIndex", [interp](const tcl::Args& a) {
        return Obj(canDrop(interp, a.at(0)) ? 1 : 0);
    });
    defineUi(interp, "event:judges:buttons:display", [interp](const tcl::Args& a) {
        drawButtons(interp, tablePath(interp), {{a.integer(0), a.at(1)}}, false);
        return Obj();
    });
    defineUi(interp, "event:judges:buttons:handle", [interp](const tcl::Args& a) {
        buttonHandle(interp, a.at(0), a.integer(2), a.integer(3));
        return Obj();
    });
    defineUi(interp, "event:judges:buttons:tip", [interp](const tcl::Args& a) {
        return Obj(buttonTip(interp, a.integer(0), a.at(1)));
    });
    defineUi(interp, "event:judges:remove", [interp](const tcl::Args& a) {
        removeJudge(interp, a.empty() ? std::string() : a[0]);
        return Obj();
    });
    defineUi(interp, "event:judges:removeall", [interp](const auto&) {
        // After a refusal the table is redrawn too, so it shows what the event still holds.
        if (auto refused = model::removeAllJudges(interp)) warnBox(interp, *refused);
        panelsNeedRebuild(interp);
        display(interp);
        return Obj();
    });
    defineUi(interp, "event:judges:toClipboard", [interp](const auto&) {
        if (kTab.validateEdit(interp)) tk::clipboardSet(interp, model::judgesClipboardText(interp));
        return Obj();
    });
    defineUi(interp, "event:judges:fromClipboard", [interp](const auto&) {
        fromClipboard(interp);
        return Obj();
    });
    defineUi(interp, "event:judges:clear&fromClipboard", [interp](const auto&) {
        if (auto refused = model::removeAllJudges(interp)) {
            warnBox(interp, *refused);
            display(interp);
        } else if (!fromClipboard(interp)) {
            // fromClipboard redraws on success. After a failed paste the list has already been
            // cleared, so the table is redrawn here to match the event.
            display(interp);
        }
        return Obj();
    });
    defineUi(interp, "event:judges:quickCreate", [interp](const auto&) {
        const std::string text = guiRecord(interp).get("t:judges:nb", "5");
        int count = 0;
        // The tests run from left to right, so std::stoi sees one to three digits and nothing
        // else; an empty field, 0 or 12a ends at the help line. A missing value reads as 5.
        if (text.empty() || text.size() > 3 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            (count = std::stoi(text)) < 1 || count > model::kCreateJudgesMax) {
            helpLineError(interp, kTab.help(interp), "help:judges:nb");
            return Obj();
        }
        // The adjudicators already typed go only when the scrutineer says so (No by default).
        const std::vector<std::string> replaced = model::judgesQuickCreateReplaces(interp);
        // Nothing has changed up to this point, so any answer but yes leaves the event as it was.
        if (!replaced.empty() &&
            questionBox(interp, i18n::formatMessage(interp, "dlg:judgesReplace",
                                                   {std::to_string(replaced.size()), std::to_string(count)}),
                        "yesno", "no") != "yes")
            return Obj();
        if (auto refused = model::quickCreateJudges(interp, count, false))
            warnBox(interp, *refused);
        panelsNeedRebuild(interp);
        display(interp);
        return Obj();
    });
    defineUi(interp, "event:judges:error", [interp](const tcl::Args& a) {
        helpLineError(interp, kTab.help(interp), a.at(0));
        return Obj();
    });
}

}  // namespace qz::ui
