// A typed description of an editable grid over the Table layer (ui/table/table.hpp): the columns with
// their titles, widths, typed-text patterns and completion sources, the button columns with
// their states and tooltips, and the callbacks that bind the rows to records. A new editor grid
// is one GridSpec (the event editor's couples, adjudicators and panels tables, older, still give
// the Table layer their callbacks directly, through ui/table/table.hpp).
//
// The whole example, a couples grid with one button column per competition, is
// tests/ui/grid_example_test.cpp (compiled and driven there, shown in docs/architecture.md):
//
//     kit::GridSpec spec;
//     spec.path = tab + ".couples";
//     spec.helpLine = tab + ".help";                     // refusals show here in red for 2 s
//     spec.columns = {{.title = msg(interp, "number"), .width = 5, .pattern = R"(^\d{0,4}(\.\d?)?$)"},
//                     {.title = msg(interp, "name"), .width = 46,
//                      .completion = [=] { return Record(interp, "db").getList("couples"); }}};
//     spec.rows = [=] { return eventRecord(interp).getList("couples"); };      // the row keys
//     spec.cell = [=](const std::string& couple, int) { return eventRecord(interp).get(id::nameKey(couple)); };
//     spec.validateKey = [=](const std::string& number) { return model::validateNewCouple(interp, number); };
//     spec.apply = [=](const kit::CellEdit& e) -> kit::Refusal { ... };        // a message refuses
//     kit::Grid grid = kit::Grid::create(interp, spec);   // builds and fills the table
//     ...
//     grid.reload();                                      // after the records changed elsewhere
//
// A refusal (validateKey or apply returning a message) rings the bell, keeps the cell's previous
// text (or, for a key, stays in edit mode) and shows the message in red on the help line for
// 2,000 ms, after which the help line's own text returns. A pressed button is redrawn from
// buttonState. Completion lists show the source's entries that begin with the typed text,
// ignoring case, in dictionary order without repeats.
//
// Everything the grid keeps lives with its table: per table, per interpreter, dropped when the
// table is destroyed (a help line still red then gets its own text back at once). Its bindings
// and timers call fixed commands, so building a grid again and again registers nothing new.
#pragma once

#include "ui/table/table.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qz::ui::kit {

using Refusal = std::optional<std::string>;

struct GridColumn {
    std::string title;                  // heading (row 0)
    int width = 10;                     // in characters
    std::string pattern{};              // the key column (0): every typed text must match it
    std::function<std::vector<std::string>()> completion{};  // candidates offered while typing
};

enum class ButtonState { On, Partial, Off, All, Disabled, AllDisabled };

struct GridButtonColumn {
    std::string title;                  // heading ("1", "3.WA")
    int width = 5;
};

struct CellEdit {
    int row = 0;
    int column = 0;                     // 0 the key, 1.. the data columns
    std::string key;                    // the row's key after the edit
    std::string oldKey;                 // the previous key when column 0 of an existing row changed, else ""
    std::string text;                   // what was typed
};

struct NewRow {
    std::string above, below;           // keys of the neighbours, "0" when missing
    std::string last;                   // when appending at the end: the key of the last row
};

struct GridSpec {
    std::string path;
    std::string helpLine;               // a label (optional) where refusals are shown
    std::string titleColumnHeading;
    int titleColumnWidth = 5;
    std::vector<GridColumn> columns;    // column 0 is the key column
    std::vector<GridButtonColumn> buttons;
    bool expand = false;                // moving past the last row appends a row
    bool upperCaseKeys = false;
    bool allowEmptyKey = false;
    bool returnMovesRight = true;
    int resizeFrom = 0;
    std::string popup;

    // The rows, bound to records: their keys in order, and the text of each data cell.
    std::function<std::vector<std::string>()> rows;
    std::function<std::string(const std::string& key, int column)> cell;
    // Button columns.
    std::function<ButtonState(const std::string& key, int button)> buttonState;
    std::function<void(const std::string& key, int button)> pressButton;   // space or double click
    std::function<std::string(const std::string& key, int button)> buttonTip;
    // New rows, keys and edits.
    std::function<std::string(const NewRow&)> proposeKey;
    std::function<Refusal(const std::string& key)> validateKey;
    std::function<Refusal(const CellEdit&)> apply;
    std::function<bool(const std::string& key)> canDrop;
};

// The text a button state shows and its Table style name (ON, PARTIAL, ...).
const char* styleName(ButtonState state);

class Grid {
public:
    // Builds the table described and fills it from spec.rows.
    static Grid create(Tcl_Interp* interp, GridSpec spec);
    // A handle on the grid built at path (empty handle when there is none).
    static std::optional<Grid> at(Tcl_Interp* interp, const std::string& path);

    const std::string& path() const;
    Tcl_Interp* interp() const { return interp_; }
    // Refills every row from the records (the cell being edited is validated first; false when
    // it was refused and nothing was refilled).
    bool reload();
    // Redraws the button cells of one row from buttonState.
    void redrawButtons(int row);
    // The row showing a key (0 when none).
    int rowOf(const std::string& key) const;
    // Shows a refusal: bell, red text on the help line for 2,000 ms.
    void refuse(const std::string& message);
    // The refusal shown last ("" when none), for tests.
    std::string lastRefusal() const;

    struct State;

private:
    Grid(Tcl_Interp* interp, std::shared_ptr<State> state) : interp_(interp), state_(std::move(state)) {}
    Tcl_Interp* interp_;
    std::shared_ptr<State> state_;
};

}  // namespace qz::ui::kit
