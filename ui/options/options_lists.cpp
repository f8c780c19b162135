// The Attributes and Dances pages of the options window, and the dance editor.
#include "ui/options/options.hpp"
#include "model/preference.hpp"

#include "model/command.hpp"
#include "model/preference_lists.hpp"
#include "model/record.hpp"
#include "ui/kit/dialog.hpp"
#include "ui/shell/window.hpp"

#include <algorithm>

namespace qz::ui::options {

using tcl::Obj;

namespace {

constexpr const char* kAttributeFields = "t:options:attributeFields";  // attribute, text widget, ...
constexpr const char* kDanceList = "t:options:danceList";              // the list box of the page

// Path of the dance list box, or an empty string when the page is not on screen. The record keeps
// the path after the widget is destroyed, so its existence is checked at each call.
std::string danceList(Tcl_Interp* interp) {
    std::string list = guiRecord(interp).get(kDanceList);
    return !list.empty() && tk::exists(interp, list) ? list : "";
}

// Row selected in the dance list; no value when the page is absent or when the selection is not
// exactly one row.
std::optional<int> selectedDance(Tcl_Interp* interp) {
    std::string list = danceList(interp);
    if (list.empty()) return std::nullopt;
    std::vector<std::string> sel = tcl::splitList(tk::str(interp, {list, "curselection"}));
    if (sel.size() != 1) return std::nullopt;
    return tk::toInt(sel[0]);
}

// Makes the row the only selected one, gives it the keyboard cursor and scrolls it into view.
// Without the page it does nothing, so commands that change the dances can call it regardless.
void selectDance(Tcl_Interp* interp, int index) {
    std::string list = danceList(interp);
    if (list.empty()) return;
    tk::call(interp, {list, "selection", "clear", 0, "end"});
    tk::call(interp, {list, "selection", "set", index});
    tk::call(interp, {list, "activate", index});
    tk::call(interp, {list, "see", index});
}

// options:dances:adjust up|down|remove on the selected entry; a bell when refused.
void dancesAdjustSelected(Tcl_Interp* interp, model::DanceMove move) {
    std::optional<int> index = selectedDance(interp);
    model::DanceAdjust r;
    if (index) r = model::dancesAdjust(interp, *index, move);
    if (!r.done) {
        tk::bell(interp);
        return;
    }
    // The model names the row to select after the change, since a moved entry has another index.
    // Without one, the selection is left as Tk has it.
    if (r.select) selectDance(interp, *r.select);
}

// The model adds the separator first and returns its index, which is then selected.
void dancesAddSeparator(Tcl_Interp* interp) { selectDance(interp, model::dancesAddSeparator(interp)); }

// The placeholders of competition names and page headers (the attributes in dark blue).
void placeholderHelp(Tcl_Interp* interp, const std::string& path) {
    // The height of 4 matches the four rows of the table below. The background is that of the
    // parent, whose path is everything before the last dot (".a.b.help" gives ".a.b"), so the
    // parent must exist and the text looks like a plain label.
    tk::call(interp, {"text", path, "-font", "tips", "-height", 4, "-width", 40, "-relief", "flat", "-bd", 0,
                      "-highlightthickness", 0, "-tabs", 60, "-background",
                      tk::cget(interp, path.substr(0, path.rfind('.')), "-background")});
    tk::call(interp, {path, "tag", "configure", "blue", "-foreground", "darkblue"});
    // One inner list for each displayed row; true marks a competition attribute, which gets the
    // blue tag.
    const std::vector<std::vector<std::pair<const char*, bool>>> help = {
        {{"%title", false}, {"%dance", false}, {"%type", true}, {"%agemin", true}},
        {{"%date", false}, {"%round", false}, {"%level", true}, {"%agemax", true}},
        {{"%label", false}, {"%ageextra", true}},
        {{"%index", false}},
    };
    for (size_t line = 0; line < help.size(); ++line) {
        for (size_t k = 0; k < help[line].size(); ++k) {
            auto [text, attribute] = help[line][k];
            // Tabs separate the columns and none follows the last piece: the third row becomes
            // "%label", a tab, "%ageextra". The columns are aligned by the 60 pixel tab stops set
            // above.
            std::string piece = std::string(text) + (k + 1 < help[line].size() ? "\t" : "");
            tk::call(interp, {path, "insert", "end", piece, attribute ? "blue" : ""});
        }
        // No newline after the last row, so that the text fits the widget's four lines.
        if (line + 1 < help.size()) tk::call(interp, {path, "insert", "end", "\n"});
    }
    // Disabled only once filled, because a disabled text would ignore the inserts.
    tk::call(interp, {path, "configure", "-state", "disabled"});
}

}  // namespace

// Makes the helper of the unnamed namespace available outside this file.
void buildPlaceholderHelp(Tcl_Interp* interp, const std::string& path) { placeholderHelp(interp, path); }

// Builds one column for each editable attribute, with one value per line, and the naming pattern
// below. The two parts are saved differently: the columns reach the preferences only through
// attributesRebuild, while the pattern is tied to its preference and changes as it is typed.
void buildAttributesPage(Tcl_Interp* interp, const std::string& frame) {
    Record gui = guiRecord(interp);
    const std::string values = frame + ".values";
    std::string f = titleFrame(interp, values, "options:attributes");
    std::vector<std::string> fields;
    int n = 0;
    for (const std::string& attribute : model::editableAttributes(interp)) {
        // Columns are numbered, so a widget path does not depend on the characters of the
        // attribute's name.
        const std::string col = f + ".a" + std::to_string(n);
        tk::call(interp, {"frame", col, "-relief", "raised", "-bd", 1});
        tk::call(interp, {"label", col + ".l", "-text", msg(interp, "attributes:" + attribute)});
        tk::call(interp, {"pack", col + ".l", "-side", "top", "-fill", "x"});
        tk::call(interp, {"ScrolledWindow", col + ".sw", "-auto", "both"});
        const std::string text = col + ".sw.t";
        tk::call(interp, {"text", text, "-width", 10, "-height", 8, "-font", "normal", "-background", "gray95",
                          "-wrap", "none"});
        tk::call(interp, {col + ".sw", "setwidget", text});
        tk::call(interp, {text, "insert", "1.0", model::attributeValuesText(interp, attribute)});
        // Every key typed here is the field's own (Return is a new value, not OK).
        tk::call(interp, {"bindtags", text, tcl::list({text, "Text"})});
        // Flags that the fields may differ from the preferences. Any key release sets it, even
        // that of a cursor key, so 1 means possibly changed. attributesRebuild puts it back to 0.
        kit::ownedBind(interp, text, text, "<KeyRelease>", [interp](const tk::Event&) {
            guiRecord(interp).set("t:options:attributes", 1);
            return std::string();
        });
        tk::call(interp, {"pack", col + ".sw", "-side", "top", "-fill", "both", "-expand", 1});
        tk::call(interp, {"pack", col, "-side", "left", "-fill", "both", "-expand", 1, "-padx", 2, "-pady", 2});
        // The list is flat and alternates name and widget: two attributes give name, ".a0.sw.t"
        // path, name, ".a1.sw.t" path. attributesRebuild walks it in steps of two, so both must be
        // added together and in this order.
        fields.push_back(attribute);
        fields.push_back(text);
        ++n;
    }
    gui.setList(kAttributeFields, fields);
    const std::string naming = frame + ".naming";
    f = titleFrame(interp, naming, "folderNaming");
    tk::call(interp, {"entry", f + ".e", "-textvariable", tk::recordVar("gui", "pref:folderNaming")});
    tk::call(interp, {"pack", f + ".e", "-side", "top", "-fill", "x", "-padx", 4});
    tk::call(interp, {"frame", f + ".gap", "-height", 5});
    tk::call(interp, {"pack", f + ".gap", "-side", "top"});
    placeholderHelp(interp, f + ".help");
    tk::call(interp, {"pack", f + ".help", "-side", "top", "-fill", "x", "-padx", 4});
    tk::call(interp, {"pack", values, "-side", "top", "-fill", "both", "-expand", 1, "-padx", 5, "-pady", 4});
    tk::call(interp, {"pack", naming, "-side", "top", "-fill", "x", "-padx", 5, "-pady", 4});
}

// options:attributes:rebuild: each field's non-empty lines and an empty value become the list.
// Reads: gui(t:options:attributeFields). Writes: gui(pref:attributes:<attribute>)
void attributesRebuild(Tcl_Interp* interp) {
    Record gui = guiRecord(interp);
    std::vector<std::string> fields = gui.getList(kAttributeFields);
    // The test on i + 1 guarantees that a name is read only together with its widget path; an
    // empty list runs no step.
    for (size_t i = 0; i + 1 < fields.size(); i += 2) {
        // The recorded paths outlive the page. A field whose widget is gone is skipped and its
        // preference keeps its value.
        if (!tk::exists(interp, fields[i + 1])) continue;
        // "end-1c" leaves out the newline that Tk adds at the end of a text widget, so the model
        // receives only what the field holds.
        model::attributeValuesStore(interp, fields[i], tk::str(interp, {fields[i + 1], "get", "1.0", "end-1c"}));
    }
    // Cleared once the fields are stored, so that a later check does not find them changed.
    gui.set("t:options:attributes", 0);
    // The drop-down lists of an open competition are built from the lists again.
    std::string selection = gui.get("v:folder");
    std::string nb = notebookPath(interp);
    // Without a selected competition or its notebook, no drop-down list needs rebuilding.
    if (selection.empty() || nb.empty() || !tk::exists(interp, nb)) return;
    std::vector<std::string> pages = tcl::splitList(tk::str(interp, {nb, "pages"}));
    // The rebuild is asked for only if the notebook has a "general" page.
    if (std::find(pages.begin(), pages.end(), "general") != pages.end())
        callIfExists(interp, {"skating::manage:general:init", selection});
}

void buildDancesPage(Tcl_Interp* interp, const std::string& frame) {
    Record gui = guiRecord(interp);
    const std::string top = frame + ".top";
    tk::call(interp, {"frame", top});
    tk::call(interp, {"ScrolledWindow", top + ".sw", "-auto", "horizontal"});
    const std::string list = top + ".sw.list";
    // The list box shows gui(pref:dances) through -listvariable, so its rows follow each change of
    // the preference and no code here refills it. With -exportselection 0 the row stays selected
    // while text is selected elsewhere, as in the entries of the dance editor.
    tk::call(interp, {"listbox", list, "-width", 25, "-height", 14, "-background", "gray95", "-selectmode", "browse",
                      "-exportselection", 0, "-selectbackground", guiColor(interp, "selection"),
                      "-selectforeground", guiColor(interp, "selectionFG"), "-listvariable",
                      tk::recordVar("gui", "pref:dances")});
    tk::call(interp, {top + ".sw", "setwidget", list});
    // Must be set before selectDance is called at the end, which finds the list through it.
    gui.set(kDanceList, list);

    const std::string b = top + ".buttons";
    tk::call(interp, {"frame", b});
    // Creates and packs one button of the column. The look options are placed between the widget
    // path and -command, so a caller can pass any button options.
    auto button = [&](const std::string& name, std::vector<Obj> look, std::function<void()> fn) {
        std::vector<Obj> words = {"button", b + "." + name};
        words.insert(words.end(), look.begin(), look.end());
        words.insert(words.end(), {"-command", kit::ownedCallback(interp, owner(interp, b + "." + name), std::move(fn))});
        tk::call(interp, words);
        tk::call(interp, {"pack", b + "." + name, "-side", "top", "-fill", "x", "-pady", 1});
    };
    button("new", {"-text", msg(interp, "dances:new")}, [interp] { dancesChange(interp, true); });
    button("edit", {"-text", msg(interp, "dances:edit")}, [interp] { dancesChange(interp, false); });
    button("remove", {"-text", msg(interp, "remove")}, [interp] { dancesAdjustSelected(interp, model::DanceMove::Remove); });
    button("separator", {"-text", msg(interp, "dances:separator")}, [interp] { dancesAddSeparator(interp); });
    tk::call(interp, {"frame", b + ".gap", "-height", 15});
    tk::call(interp, {"pack", b + ".gap", "-side", "top"});
    tk::call(interp, {"frame", b + ".move"});
    tk::call(interp, {"pack", b + ".move", "-side", "top"});
    for (auto [name, image, move] : {std::tuple{"up", "imgUp", model::DanceMove::Up}, {"down", "imgDown", model::DanceMove::Down}}) {
        std::string w = b + ".move." + name;
        // Copied because a structured binding cannot be captured by a lambda in C++17.
        model::DanceMove m = move;
        tk::call(interp, {"button", w, "-image", image, "-command",
                          kit::ownedCallback(interp, owner(interp, w), [interp, m] { dancesAdjustSelected(interp, m); })});
        tk::call(interp, {"pack", w, "-side", "left", "-padx", 2});
    }
    tk::call(interp, {"pack", top + ".sw", "-side", "left", "-fill", "y"});
    tk::call(interp, {"pack", b, "-side", "left", "-fill", "y", "-padx", 10, "-anchor", "n"});
    tk::call(interp, {"pack", top, "-side", "top", "-fill", "both", "-expand", 1, "-padx", 5, "-pady", 5});
    helpText(interp, frame + ".help", "dances:help", 3, 150);
    tk::call(interp, {"pack", frame + ".help", "-side", "top", "-fill", "x", "-padx", 5, "-pady", Obj("0 5")});

    // Keys of the list: the list's own Up and Down select; the others edit.
    struct Key {
        const char* sequence;
        std::function<void()> fn;
    };
    // The same actions as the buttons, for use from the keyboard, with a double click for editing.
    const std::vector<Key> keys = {
        {"<Shift-Up>", [interp] { dancesAdjustSelected(interp, model::DanceMove::Up); }},
        {"<Shift-Down>", [interp] { dancesAdjustSelected(interp, model::DanceMove::Down); }},
        {"<Insert>", [interp] { dancesChange(interp, true); }},
        {"<Double-Button-1>", [interp] { dancesChange(interp, false); }},
        {"<Return>", [interp] { dancesChange(interp, false); }},
        {"<KP_Enter>", [interp] { dancesChange(interp, false); }},
        {"<Delete>", [interp] { dancesAdjustSelected(interp, model::DanceMove::Remove); }},
    };
    for (const Key& k : keys) {
        std::function<void()> fn = k.fn;
        // The closure holds its own copy of the function, as the table is gone when the page has
        // been built. The break stops the bindings that would come next, those of the Listbox
        // class and of the window, so Return edits a dance and does nothing else.
        kit::ownedBind(interp, list, list, k.sequence, [fn](const tk::Event&) {
            fn();
            return std::string(tk::kBreak);
        });
    }
    // An empty list has no row 0 to select.
    if (!preferenceList(interp, "pref:dances").empty()) selectDance(interp, 0);
    tk::call(interp, {"focus", list});
}

// options:dances:change new|edit: the dance editor, 15 pixels left of and 32 above the pointer.
// Writes: gui(pref:dances), gui(pref:dances:short)
void dancesChange(Tcl_Interp* interp, bool isNew) {
    // Index and list are read before the dialog opens. For a new dance the index may be missing;
    // it is dereferenced only when editing, after the test below.
    std::optional<int> index = selectedDance(interp);
    std::vector<std::string> dances = preferenceList(interp, "pref:dances");
    if (!isNew) {
        // Editing needs a selected row that exists in the preference. A separator is refused too,
        // as it has no names to edit.
        if (!index || *index >= static_cast<int>(dances.size())) return;
        if (dances[static_cast<size_t>(*index)] == model::kDanceSeparator) return;
    }
    const std::string v = "::skating::danceEditor";
    // The entries are linked to these global Tcl variables, so they are set before the dialog is
    // built and replace what an earlier use left there.
    tcl::setVar(interp, v + "(name)", Obj(isNew ? std::string() : dances[static_cast<size_t>(*index)]));
    tcl::setVar(interp, v + "(short)", Obj(isNew ? std::string() : model::danceShortName(interp, *index)));
    tcl::setVar(interp, v + "(ok)", Obj(0));

    // The editor can be opened without the options window; the main window or the root is then its
    // parent.
    std::string parent = tk::exists(interp, kWindow) ? kWindow : kit::mainWindowOrRoot(interp);
    kit::Dialog d(interp, {.path = ".editDance", .titleKey = "dlg:editdance", .parent = parent});
    const std::string f = d / "f";
    tk::call(interp, {"frame", f});
    tk::call(interp, {"pack", f, "-side", "top", "-fill", "both", "-padx", 10, "-pady", 8});
    tk::call(interp, {"label", f + ".lname", "-text", msg(interp, "dlg:editdanceLabel"), "-anchor", "w"});
    tk::call(interp, {"entry", f + ".name", "-width", 30, "-textvariable", v + "(name)"});
    tk::call(interp, {"frame", f + ".gap", "-height", 5});
    tk::call(interp, {"label", f + ".lshort", "-text", msg(interp, "dlg:editdanceShortLabel"), "-anchor", "w"});
    tk::call(interp, {"entry", f + ".short", "-width", 30, "-textvariable", v + "(short)"});
    for (const char* w : {".lname", ".name", ".gap", ".lshort", ".short"})
        tk::call(interp, {"pack", f + w, "-side", "top", "-fill", "x"});
    d.buttons({{.id = "ok", .label = msg(interp, "dlg:ok"),
                .action =
                    [interp, d, v, isNew, index] {
                        // Read from the variables when the button is pressed, so the values are
                        // those in the entries at that moment.
                        std::string name = tcl::getVar(interp, v + "(name)");
                        std::string shortName = tcl::getVar(interp, v + "(short)");
                        if (isNew) {
                            std::optional<int> at = model::dancesAppend(interp, name, shortName);
                            // A refused name rings the bell and returns before close, so the
                            // dialog stays open with what was typed.
                            if (!at) {
                                tk::bell(interp);
                                return;
                            }
                            selectDance(interp, *at);
                        } else if (!model::dancesReplace(interp, *index, name, shortName)) {
                            tk::bell(interp);
                            return;
                        } else {
                            selectDance(interp, *index);
                        }
                        // Reached only when the model accepted the change; a cancelled editor
                        // leaves it at 0.
                        tcl::setVar(interp, v + "(ok)", Obj(1));
                        d.close();
                    },
                .role = kit::Role::Default,
                .width = 6},
               {.id = "cancel", .label = msg(interp, "dlg:cancel"), .action = [d] { d.close(); },
                .role = kit::Role::Escape, .width = 6}});
    // Alt+A cancels too; the window manager's close button does nothing.
    d.bind("<Alt-Key-a>", [d](const tk::Event&) {
        d.close();
        return std::string(tk::kBreak);
    });
    d.onClose([] {});
    d.show();
    // Placed once the window is shown. A pointer at 400,300 gives +385+268; one at 10,20 would
    // give negative offsets, which are raised to +0+0 to keep the title bar on screen.
    int x = tk::integer(interp, {"winfo", "pointerx", d.path()}) - 15;
    int y = tk::integer(interp, {"winfo", "pointery", d.path()}) - 32;
    tk::call(interp, {"wm", "geometry", d.path(), "+" + std::to_string(std::max(0, x)) + "+" + std::to_string(std::max(0, y))});
    // The focus is set before runModal, so that typing goes to the name at once.
    tk::call(interp, {"focus", f + ".name"});
    d.runModal();
    // The list is looked up again, since the page may be absent or may have been closed while the
    // editor was open.
    if (!danceList(interp).empty()) tk::call(interp, {"focus", danceList(interp)});
}

void registerListOptionCommands(Tcl_Interp* interp) {
    tcl::defineSkating(interp, "options:dances:adjust", [](const tcl::Args& a) {
        a.expect(1, 1, "up|down|remove");
        std::string how = a.str(0);
        // Checked before the conversion, whose last branch would otherwise turn any unknown word
        // into a removal.
        if (how != "up" && how != "down" && how != "remove")
            throw tcl::Error("options:dances:adjust: expected up, down or remove but got \"" + how + "\"");
        dancesAdjustSelected(a.interp(), how == "up"     ? model::DanceMove::Up
                                         : how == "down" ? model::DanceMove::Down
                                                         : model::DanceMove::Remove);
        return Obj();
    });
    tcl::defineSkating(interp, "options:dances:change", [](const tcl::Args& a) {
        a.expect(1, 1, "new|edit");
        dancesChange(a.interp(), a.str(0) == "new");
        return Obj();
    });
    tcl::defineSkating(interp, "options:dances:addSeparator", [](const tcl::Args& a) {
        a.expect(0, 0, "");
        dancesAddSeparator(a.interp());
        return Obj();
    });
    tcl::defineSkating(interp, "options:dances:scroll", [](const tcl::Args& a) {
        a.expect(1, 1, "index");
        // Goes further than scrolling: selectDance also makes the row the selected and active one.
        selectDance(a.interp(), a.integer(0, "index"));
        return Obj();
    });
}

}  // namespace qz::ui::options
