/*
 * Turns a GridSpec into a live table: create wraps the spec's functions into the Table layer's
 * callbacks, builds the widget and calls reload to fill it. The spec and the refusal bookkeeping
 * sit in one State, shared by the Grid handles, the callbacks and a per-interpreter registry keyed
 * by the table's path. Edits pass from the table through validateKey and apply, and a message
 * returned there goes to refuse, which borrows the help line until a timer gives it back.
 * Destroying the table restores that line and drops the registry's entry.
 */
#include "ui/kit/grid.hpp"

#include "model/command.hpp"
#include "model/record.hpp"

#include <map>

namespace qz::ui::kit {

using tcl::Obj;

struct Grid::State {
    GridSpec spec;
    std::string lastRefusal;
    // Meaningful only while helpTimer is set; refuse fills them with the first refusal and
    // restoreHelp writes them back.
    std::string helpText, helpColour;   // the help line as it was before a refusal
    // The pending timer's token. Empty means that the help line shows its own text, which is what
    // refuse and restoreHelp test.
    std::string helpTimer;
};

namespace {

constexpr const char* kGridsKey = "qz::kit::grids";
using Grids = std::map<std::string, std::shared_ptr<Grid::State>>;

// Gives the help line back its own text once a refusal's time is up (or its grid is gone).
void restoreHelp(Tcl_Interp* interp, Grid::State& st) {
    // Runs both from the timer and from the table's destruction, so whichever comes second finds
    // the token empty and leaves the label alone.
    if (st.helpTimer.empty()) return;
    tk::afterCancel(interp, st.helpTimer);
    st.helpTimer.clear();
    const std::string& help = st.spec.helpLine;
    // The label may have been destroyed before the table when a whole window is taken down.
    if (tk::exists(interp, help)) tk::configure(interp, help, {"-text", st.helpText, "-foreground", st.helpColour});
}

// The grids of one interpreter, and the two fixed commands their bindings and timers call, so
// that building a grid again and again registers nothing new.
Grids& grids(Tcl_Interp* interp) {
    auto* g = static_cast<Grids*>(Tcl_GetAssocData(interp, kGridsKey, nullptr));
    if (g) return *g;
    g = new Grids;
    // The interpreter owns the map: this function deletes it, and its shares of the states, when
    // the interpreter goes.
    Tcl_SetAssocData(interp, kGridsKey, [](ClientData d, Tcl_Interp*) { delete static_cast<Grids*>(d); }, g);
    tcl::define(interp, "::qz::kit::gridDestroyed", [](const tcl::Args& a) {
        // The first word is the window that the Destroy event is about. An event for another
        // window than the table must not drop the grid.
        if (a.size() != 2 || a[0] != a[1]) return Obj();
        Grids& all = grids(a.interp());
        auto it = all.find(a[1]);
        if (it == all.end()) return Obj();
        // Restoring comes before erasing, because restoreHelp reads the State that the map entry
        // may be keeping alive.
        restoreHelp(a.interp(), *it->second);
        all.erase(it);
        return Obj();
    });
    tcl::define(interp, "::qz::kit::gridHelpRestore", [](const tcl::Args& a) {
        a.expect(1, 1, "grid");
        Grids& all = grids(a.interp());
        // Looked up by path and not held by pointer, so a timer that outlives its grid finds
        // nothing and does nothing.
        if (auto it = all.find(a[0]); it != all.end()) restoreHelp(a.interp(), *it->second);
        return Obj();
    });
    return *g;
}

std::string settingVar(const std::string& t, const std::string& name) {
    return "::skating::Table::data(" + t + ":" + name + ")";
}

// Counts the key column too, so button b sits in table column dataColumns + b: with 2 columns and
// 3 buttons the buttons are columns 2, 3 and 4.
int dataColumns(const GridSpec& spec) { return static_cast<int>(spec.columns.size()); }

}  // namespace

const char* styleName(ButtonState state) {
    switch (state) {
        case ButtonState::On: return "ON";
        case ButtonState::Partial: return "PARTIAL";
        case ButtonState::Off: return "OFF";
        case ButtonState::All: return "BUTTON";
        case ButtonState::Disabled: return "DISABLED";
        case ButtonState::AllDisabled: return "BUTTON_DISABLED";
    }
    // Reached only with a value outside the enumeration.
    return "OFF";
}

Grid Grid::create(Tcl_Interp* interp, GridSpec spec) {
    // Column 0 supplies the row keys and the pattern read with front() below, which needs a
    // non-empty list.
    if (spec.columns.empty()) throw tcl::Error("a grid needs its key column");
    auto state = std::make_shared<State>();
    state->spec = std::move(spec);
    const GridSpec& s = state->spec;
    const std::string t = s.path;
    Grid grid(interp, state);

    table::Options o;
    o.dataColumns = dataColumns(s);
    o.buttonColumns = static_cast<int>(s.buttons.size());
    o.expand = s.expand;
    o.resize = s.resizeFrom;
    o.popup = s.popup;
    o.pattern = s.columns.front().pattern;

    table::Callbacks cb;
    cb.buttonDisplay = [grid](int row, const std::string&) mutable { grid.redrawButtons(row); };
    cb.buttonHandle = [grid, state](const std::string& key, const std::string& index, int row, int button) mutable {
        if (key != "space" || !state->spec.pressButton) return;
        // The press is refused with a bell before pressButton is reached, so the spec's function
        // never sees a cell without a button.
        if (table::buttonStyle(grid.interp(), grid.path(), row, button).empty()) {
            tk::bell(grid.interp());  // a "---" cell
            return;
        }
        state->spec.pressButton(index, button);
        grid.redrawButtons(row);
    };
    // Installed only when the spec has the function, so the lambda can call it untested. The Table
    // layer passes the button first, the spec takes the key first.
    if (s.buttonTip)
        cb.buttonTip = [state](int button, const std::string& index) { return state->spec.buttonTip(index, button); };
    if (s.proposeKey)
        cb.getIndex = [state](const std::string& above, const std::string& below, const std::string& last) {
            return state->spec.proposeKey(NewRow{above, below, last});
        };
    cb.validateIndex = [grid, state](const std::string& key) mutable {
        if (!state->spec.validateKey) return true;
        Refusal r = state->spec.validateKey(key);
        if (r) grid.refuse(*r);
        return !r;
    };
    cb.modify = [grid, state](int row, int col, const std::string& index, const std::string& oldIndex,
                              const std::string& text) mutable {
        if (state->spec.apply) {
            // The Table layer writes "0" for no previous key, which CellEdit carries as an empty
            // string. The records are asked before the cell is accepted; false tells the table to
            // refuse the text.
            Refusal r = state->spec.apply(CellEdit{row, col, index, oldIndex == "0" ? std::string() : oldIndex, text});
            if (r) {
                grid.refuse(*r);
                return false;
            }
        }
        // Column -1 repeats the key as the row's title, as reload fills it, so a changed key has
        // to be written there as well.
        if (col == 0) table::setCell(grid.interp(), grid.path(), row, -1, text);
        return true;
    };
    // The table has one completion callback for all its columns. It is installed when at least one
    // column has a source, and answers false for the columns without one.
    bool anyCompletion = false;
    for (const GridColumn& c : s.columns) anyCompletion = anyCompletion || static_cast<bool>(c.completion);
    if (anyCompletion)
        cb.completion = [interp, state](const std::string& list, const std::string& stem, int col) {
            const auto& columns = state->spec.columns;
            if (col < 0 || col >= static_cast<int>(columns.size()) || !columns[col].completion) return false;
            // The entries that begin with the typed text, ignoring case, in dictionary order.
            std::vector<Obj> matches;
            // The length is asked of Tcl, which counts characters where std::string counts bytes.
            // The stem "an" matches "Anna" and "ANDY" but not "Dan".
            for (const std::string& entry : columns[col].completion())
                if (tk::str(interp, {"string", "equal", "-nocase", "-length", tk::str(interp, {"string", "length", stem}),
                                     stem, entry}) == "1")
                    matches.emplace_back(entry);
            if (matches.empty()) return false;
            // Dictionary order puts "9" before "10". Entries differing only in case are not
            // repeats for it, so both stay.
            std::vector<std::string> sorted =
                tcl::splitList(tk::str(interp, {"lsort", "-dictionary", "-unique", tcl::list(matches)}));
            for (const std::string& m : sorted) tk::call(interp, {list, "insert", "end", m});
            return true;
        };
    if (s.canDrop) cb.canDelete = [state](const std::string& key) { return state->spec.canDrop(key); };

    table::create(interp, t, o, std::move(cb));
    tcl::setVar(interp, settingVar(t, "upperCaseInColumn0"), Obj(s.upperCaseKeys ? 1 : 0));
    tcl::setVar(interp, settingVar(t, "allowEmpty"), Obj(s.allowEmptyKey ? 1 : 0));
    tcl::setVar(interp, settingVar(t, "returnToCol"), Obj(s.returnMovesRight ? 1 : 0));

    // Headings and widths.
    std::vector<Obj> widths{t, "width", -1, s.titleColumnWidth};
    table::setCell(interp, t, 0, -1, s.titleColumnHeading);
    for (int c = 0; c < dataColumns(s); ++c) {
        table::setCell(interp, t, 0, c, s.columns[c].title);
        widths.emplace_back(c);
        widths.emplace_back(s.columns[c].width);
    }
    for (size_t b = 0; b < s.buttons.size(); ++b) {
        int c = dataColumns(s) + static_cast<int>(b);
        table::setCell(interp, t, 0, c, s.buttons[b].title);
        widths.emplace_back(c);
        widths.emplace_back(s.buttons[b].width);
    }
    tk::call(interp, widths);

    // The first call of grids() also defines gridDestroyed, the command that the binding below
    // runs.
    grids(interp)[t] = state;
    // The leading "+" adds this script to the Destroy bindings the table already has instead of
    // replacing them.
    tk::call(interp, {"bind", t, "<Destroy>", "+" + tcl::list({"::qz::kit::gridDestroyed", "%W", t}).str()});
    grid.reload();
    return grid;
}

std::optional<Grid> Grid::at(Tcl_Interp* interp, const std::string& path) {
    auto it = grids(interp).find(path);
    if (it == grids(interp).end()) return std::nullopt;
    return Grid(interp, it->second);
}

const std::string& Grid::path() const { return state_->spec.path; }

bool Grid::reload() {
    const GridSpec& s = state_->spec;
    const std::string& t = s.path;
    // A refused entry stops the refill before anything is touched, so the user's text is not
    // overwritten.
    if (table::editing(interp_, t) && !table::validateEntry(interp_, t)) return false;
    std::vector<std::string> keys = s.rows ? s.rows() : std::vector<std::string>{};
    // One heading row plus one row per key, but at least 2 so that an empty row is left to type
    // in: no keys give 2, five keys give 6.
    int wanted = std::max<int>(2, static_cast<int>(keys.size()) + 1);
    int have = table::rowCount(interp_, t);
    // The active cell moves to row 1, which is kept at every size, before rows are deleted.
    table::select(interp_, t, 1, 0);
    // Rows count from 0, so going from 8 to 6 deletes 2 rows starting at row 6, the last two.
    if (have > wanted) tk::call(interp_, {t, "delete", "rows", wanted, have - wanted});
    else if (have < wanted) tk::call(interp_, {t, "configure", "-rows", wanted});
    int lastColumn = dataColumns(s) + static_cast<int>(s.buttons.size()) - 1;
    for (int r = 1; r < wanted; ++r) {
        const bool real = r - 1 < static_cast<int>(keys.size());
        const std::string key = real ? keys[r - 1] : std::string();
        table::setCell(interp_, t, r, -1, key);
        table::setCell(interp_, t, r, 0, key);
        for (int c = 1; c < dataColumns(s); ++c) table::setCell(interp_, t, r, c, real && s.cell ? s.cell(key, c) : "");
        if (real) redrawButtons(r);
        else
            for (int c = dataColumns(s); c <= lastColumn; ++c) {
                // Only the blank row of an empty grid comes here. An empty tag name takes off the
                // button style left by the row that stood there before.
                tk::call(interp_, {t, "tag", "cell", "", std::to_string(r) + "," + std::to_string(c)});
                table::setCell(interp_, t, r, c, "");
            }
    }
    table::select(interp_, t, 1, 0);
    return true;
}

void Grid::redrawButtons(int row) {
    const GridSpec& s = state_->spec;
    if (!s.buttonState) return;
    // The key comes from the table and not from spec.rows, so the row is drawn for the key it
    // shows now.
    std::string key = table::cellText(interp_, s.path, row, 0);
    for (size_t b = 0; b < s.buttons.size(); ++b)
        table::setButtonStyle(interp_, s.path, row, static_cast<int>(b),
                              styleName(s.buttonState(key, static_cast<int>(b))));
}

int Grid::rowOf(const std::string& key) const {
    int n = table::rowCount(interp_, path());
    // Row 0 holds the headings, which leaves 0 free to mean not found. With repeated keys the
    // first row wins.
    for (int r = 1; r < n; ++r)
        if (table::cellText(interp_, path(), r, 0) == key) return r;
    return 0;
}

void Grid::refuse(const std::string& message) {
    State& st = *state_;
    st.lastRefusal = message;
    tk::bell(interp_);
    const std::string& help = st.spec.helpLine;
    if (help.empty() || !tk::exists(interp_, help)) return;
    // Saved only when no refusal is showing; a second one within the 2 seconds would otherwise
    // save the red message as the label's own text.
    if (st.helpTimer.empty()) {
        st.helpText = tk::cget(interp_, help, "-text");
        st.helpColour = tk::cget(interp_, help, "-foreground");
    }
    // Each refusal gets its full time: with refusals at 0 and 1,500 ms the label is restored at
    // 3,500 ms, not at 2,000.
    tk::afterCancel(interp_, st.helpTimer);
    tk::configure(interp_, help, {"-text", message, "-foreground", "red"});
    st.helpTimer = tk::afterCommand(interp_, 2000, {"::qz::kit::gridHelpRestore", st.spec.path});
}

std::string Grid::lastRefusal() const { return state_->lastRefusal; }

}  // namespace qz::ui::kit
