// The Table::* interpreter commands: for plug-ins and scripts, and for the layer's own bindings
// (key, click, drag, motion, hideTip, completion:*), which receive Tk's %-fields. Each is a thin
// wrapper over the C++ functions of the layer; numbers are decoded with the interpreter's rules
// and a bad one is refused with a message naming the command and the argument.
#include "ui/table/table_state.hpp"

#include "model/command.hpp"
#include "ui/shell/window.hpp"

namespace qz::ui::table {

using tcl::Args;
using tcl::Obj;

namespace {

// Runs a callback given to Table::create as a command prefix with the arguments appended.
Obj callPrefix(Tcl_Interp* interp, const std::vector<std::string>& prefix, std::vector<Obj> args) {
    // The prefix words come first, then one word per argument: prefix {edited main} with row 3 and
    // key 12 runs "edited main 3 12".
    std::vector<Obj> words(prefix.begin(), prefix.end());
    words.insert(words.end(), args.begin(), args.end());
    return tcl::eval(interp, words);
}
// A callback's answer counts as yes only when Tcl reads it as a true boolean. A missing result or
// a word such as "maybe" means no, and the null interpreter keeps the failed conversion from
// leaving an error message there.
bool truthy(const Obj& o) {
    int b = 0;
    if (!o || Tcl_GetBooleanFromObj(nullptr, o.get(), &b) != TCL_OK) return false;
    return b != 0;
}

// The callbacks of a script's table: each prefix becomes a function that evaluates it.
Callbacks prefixCallbacks(Tcl_Interp* interp, const Args& a) {
    // An argument left out and an empty list both give an empty prefix. The callback then stays an
    // empty function, which the layer tests for before calling, as in showButtonTip.
    auto prefix = [&](size_t i) { return a.has(i) ? a.list(i) : std::vector<std::string>{}; };
    Callbacks cb;
    // The numbers 7 to 14 are positions in the argument list of Table::create, so a change there
    // must be made here too. Each function keeps its own copy of the prefix, because it runs long
    // after the arguments of create are gone.
    if (auto p = prefix(7); !p.empty())
        cb.buttonDisplay = [interp, p](int row, const std::string& index) { callPrefix(interp, p, {row, index}); };
    if (auto p = prefix(8); !p.empty())
        cb.buttonHandle = [interp, p](const std::string& key, const std::string& index, int row, int button) {
            callPrefix(interp, p, {key, index, row, button});
        };
    if (auto p = prefix(9); !p.empty())
        cb.buttonTip = [interp, p](int button, const std::string& index) {
            return callPrefix(interp, p, {button, index}).str();
        };
    if (auto p = prefix(10); !p.empty())
        cb.getIndex = [interp, p](const std::string& above, const std::string& below, const std::string& last) {
            std::vector<Obj> args{above, below};
            // The script gets a third argument only when a row is appended at the end: "prefix 7 0
            // 7" after a last row 7, but "prefix 7 8" between rows 7 and 8.
            if (!last.empty()) args.emplace_back(last);
            return callPrefix(interp, p, args).str();
        };
    if (auto p = prefix(11); !p.empty())
        cb.validateIndex = [interp, p](const std::string& key) { return truthy(callPrefix(interp, p, {key})); };
    if (auto p = prefix(12); !p.empty())
        cb.modify = [interp, p](int row, int col, const std::string& index, const std::string& oldIndex,
                                const std::string& text) {
            // The script must return a true boolean to accept the edit; any other result refuses
            // it, and the previous text comes back.
            return truthy(callPrefix(interp, p, {row, col, index, oldIndex, text}));
        };
    if (auto p = prefix(13); !p.empty())
        cb.completion = [interp, p](const std::string& list, const std::string& stem, int col) {
            // The script fills the listbox itself; its result only says whether the list is shown.
            return truthy(callPrefix(interp, p, {list, stem, col}));
        };
    if (auto p = prefix(14); !p.empty())
        cb.canDelete = [interp, p](const std::string& key) { return truthy(callPrefix(interp, p, {key})); };
    return cb;
}

}  // namespace

void registerCommands(Tcl_Interp* interp) {
    // Setting an empty list makes data an array before any table exists, so scripts can store
    // settings ahead of create. Running it again leaves existing elements in place.
    tcl::evalScript(interp, "namespace eval ::skating::Table { variable data; array set data {}; variable cells }");
    auto def = [interp](const std::string& name, tcl::ArgsCommand fn) {
        tcl::define(interp, "::skating::Table::" + name, std::move(fn));
    };
    def("create", [](const Args& a) {
        // The order differs from that of Options: B stands at position 6, after the pattern, and
        // the callback prefixes follow from position 7.
        a.expect(14, 15, "path D expand resize popup pattern B button-display button-handle button-tip "
                         "get-index validate-index modify completion ?can-delete?");
        Options o;
        o.dataColumns = a.integer(1, "D");
        o.buttonColumns = a.integer(6, "B");
        o.expand = a.booleanOr(2, false, "expand");
        o.resize = a.integerOr(3, 0, "resize");
        o.popup = a[4];
        o.pattern = a[5];
        return Obj(create(a.interp(), a[0], o, prefixCallbacks(a.interp(), a)));
    });
    // Bound to the table's <Destroy> as "destroyed %W path": only the table itself counts,
    // not a child window being destroyed.
    def("destroyed", [](const Args& a) {
        // A wrong argument count is ignored like a child's event, with no error raised.
        if (a.size() == 2 && a[0] == a[1]) destroyed(a.interp(), a[1]);
        return Obj();
    });
    def("select", [](const Args& a) {
        a.expect(2, 2, "table cell");
        auto [r, c] = parseCell(a[1]);
        select(a.interp(), a[0], r, c);
        return Obj();
    });
    def("activate", [](const Args& a) {
        a.expect(2, 2, "table cell");
        auto [r, c] = parseCell(a[1]);
        activate(a.interp(), a[0], r, c);
        return Obj();
    });
    def("get:currentIndex", [](const Args& a) {
        a.expect(1, 1, "table");
        return Obj(currentIndex(a.interp(), a[0]));
    });
    def("get:currentRow", [](const Args& a) {
        a.expect(1, 1, "table");
        return Obj(currentRow(a.interp(), a[0]));
    });
    def("get:currentCol", [](const Args& a) {
        a.expect(1, 1, "table");
        return Obj(currentCol(a.interp(), a[0]));
    });
    def("get:mode", [](const Args& a) {
        a.expect(1, 1, "table");
        return Obj(editing(a.interp(), a[0]) ? "edit" : "navigation");
    });
    def("get:clipboard", [](const Args& a) { return Obj(clipboard(a.interp())); });
    def("setValue", [](const Args& a) {
        a.expect(3, 3, "table cell value");
        // The text goes straight to the widget, so neither validateIndex nor modify is asked. The
        // cell is not parsed here either, so it is the widget that interprets the index.
        tk::call(a.interp(), {a[0], "set", a[1], a[2]});
        return Obj();
    });
    def("deleteCurrent", [](const Args& a) {
        a.expect(1, 1, "table");
        deleteCurrent(a.interp(), a[0]);
        return Obj();
    });
    def("insert:before", [](const Args& a) {
        a.expect(1, 1, "table");
        insertBefore(a.interp(), a[0]);
        return Obj();
    });
    def("insert:after", [](const Args& a) {
        a.expect(1, 1, "table");
        insertAfter(a.interp(), a[0]);
        return Obj();
    });
    def("validate:entry", [](const Args& a) {
        a.expect(1, 1, "table");
        return Obj(validateEntry(a.interp(), a[0]) ? 1 : 0);
    });
    def("validate:input", [](const Args& a) {
        a.expect(3, 3, "table col text");
        // The same test that typing, deleting and pasting make on the whole resulting text before
        // they change the cell.
        return Obj(inputAccepted(a.interp(), a[0], a.integer(1, "col"), a[2]) ? 1 : 0);
    });
    def("moveCell", [](const Args& a) {
        a.expect(3, 4, "table dy dx ?activate?");
        // Rows come before columns: "1 0" goes one row down, "0 -1" one column left. Without the
        // last argument the move does not ask for edit mode.
        moveCell(a.interp(), a[0], a.integer(1, "dy"), a.integer(2, "dx"), a.booleanOr(3, false, "activate"));
        return Obj();
    });
    // The layer's own bindings (bindTable) call these with Tk's %-fields; an event that reaches
    // a table already destroyed does nothing.
    def("key", [](const Args& a) {
        a.expect(2, 4, "table keysym ?char? ?state?");
        // The state is a bit mask in which onKey tests 1 for Shift, 4 for Ctrl and 8 for Alt; 5 is
        // therefore Ctrl with Shift and takes the Ctrl branch.
        int modifiers = a.integerOr(3, 0, "state");
        if (isTable(a.interp(), a[0])) onKey(a.interp(), a[0], a[1], a.strOr(2, ""), modifiers);
        return Obj();
    });
    def("click", [](const Args& a) {
        a.expect(4, 6, "table x y clicks ?X Y?");
        int x = a.integer(1, "x"), y = a.integer(2, "y"), clicks = a.integer(3, "clicks");
        // A clicks value of 3 stands for the right button, not a triple click. Only that case uses
        // the screen position X Y, to post the menu, so the other bindings leave it out.
        int X = a.integerOr(4, 0, "X"), Y = a.integerOr(5, 0, "Y");
        if (isTable(a.interp(), a[0])) onClick(a.interp(), a[0], x, y, clicks, X, Y);
        return Obj();
    });
    def("drag", [](const Args& a) {
        a.expect(3, 3, "table x y");
        int x = a.integer(1, "x"), y = a.integer(2, "y");
        // This moves the border that onClick marked when the button went down. Errors are dropped,
        // so a drag event for a table that is gone does nothing.
        try {
            tk::call(a.interp(), {a[0], "border", "dragto", x, y});
        } catch (const tcl::Error&) {
        }
        return Obj();
    });
    def("motion", [](const Args& a) {
        a.expect(3, 3, "table x y");
        int x = a.integer(1, "x"), y = a.integer(2, "y");
        if (!isTable(a.interp(), a[0])) return Obj();
        auto [r, c] = cellAt(a.interp(), a[0], x, y);
        // This runs on every pointer movement, but showButtonTip returns early while the cell
        // stays the same, so the tooltip is rebuilt only on entering another button cell.
        showButtonTip(a.interp(), a[0], r, c);
        return Obj();
    });
    def("hideTip", [](const Args& a) {
        hideTip(a.interp());
        return Obj();
    });
    def("leave", [](const Args& a) {
        a.expect(2, 2, "X Y");
        // No table is passed, since both a table and the tooltip's label call this; pointerLeft
        // takes the table from the last tooltip cell.
        pointerLeft(a.interp(), a.integer(0, "X"), a.integer(1, "Y"));
        return Obj();
    });
    def("tipPressed", [](const Args& a) {
        a.expect(3, 3, "X Y button");
        tipPressed(a.interp(), a.integer(0, "X"), a.integer(1, "Y"), a.integer(2, "button"));
        return Obj();
    });
    def("tipExpired", [](const Args& a) {
        // The last tooltip cell is kept when the time runs out, so the tooltip does not reappear
        // on that cell until another cell is visited or hideTip runs.
        tipExpired(a.interp());
        return Obj();
    });
    def("showButtonTip", [](const Args& a) {
        a.expect(1, 1, "table");
        // Uses the current cell instead of the one under the pointer.
        showButtonTip(a.interp(), a[0], currentRow(a.interp(), a[0]), currentCol(a.interp(), a[0]));
        return Obj();
    });
    def("completion:init", [](const Args& a) {
        a.expect(1, 1, "table");
        completionInit(a.interp(), a[0]);
        return Obj();
    });
    def("completion:start", [](const Args& a) {
        a.expect(1, 1, "table");
        completionPlace(a.interp(), a[0]);
        return Obj();
    });
    def("completion:fill", [](const Args& a) {
        a.expect(1, 1, "table");
        completionFill(a.interp(), a[0]);
        return Obj();
    });
    def("completion:stop", [](const Args& a) {
        a.expect(1, 1, "table");
        // The <Unmap> binding calls this, which can happen while the table is going away, hence
        // the test.
        if (isTable(a.interp(), a[0])) completionHide(a.interp(), a[0]);
        return Obj();
    });
    def("completion:select", [](const Args& a) {
        a.expect(1, 2, "table ?commit?");
        completionSelect(a.interp(), a[0], a.booleanOr(1, false, "commit"));
        return Obj();
    });
    def("buttons:setStyle", [](const Args& a) {
        a.expect(4, 4, "table row button style");
        // Buttons count from 0 after the data columns: with D = 4, button 1 is column 5. Text and
        // tag change together, and an unknown style raises an error before either is touched.
        setButtonStyle(a.interp(), a[0], a.integer(1, "row"), a.integer(2, "button"), a[3]);
        return Obj();
    });
    def("buttons:getStyle", [](const Args& a) {
        a.expect(3, 3, "table row button");
        // The style is worked out from the cell's text, so PARTIAL reads back as ON, which shows
        // the same word.
        return Obj(buttonStyle(a.interp(), a[0], a.integer(1, "row"), a.integer(2, "button")));
    });
    // onClick records the table just before posting the menu, so a menu entry can ask which table
    // it was opened on.
    def("popup:table", [](const Args& a) { return Obj(layer(a.interp()).popupTable); });
}

}  // namespace qz::ui::table

namespace qz::ui {
void registerTableCommands(Tcl_Interp* interp) { table::registerCommands(interp); }
}  // namespace qz::ui
