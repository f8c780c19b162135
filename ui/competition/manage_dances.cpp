// The dances tab of a competition: one button per dance of the preferences (and Other), the
// marking system, the competition's dances with Remove and the move buttons, and the dance
// templates.
#include "model/folders.hpp"
#include "model/identifiers.hpp"
#include "engine/dances_edit.hpp"
#include "engine/round_plan.hpp"
#include "model/preference.hpp"
#include "i18n/format.hpp"
#include "ui/dialogs.hpp"
#include "ui/kit/ask.hpp"
#include "ui/event/editor.hpp"
#include "ui/shell/window.hpp"

#include <algorithm>
#include <optional>

namespace qz::ui {

using tcl::Obj;

namespace {

// Builds the dances tab for one competition and applies the edits made there. The widget paths and
// the folder id sit in one static record, so one dances tab is live at a time and a new init
// replaces the previous one. Buttons run Tcl commands registered at the end of the file; these
// pass the edit to the engine or model and then, except for a mode change, refill the list through
// set and bring the tree up to date through treeFollows. The list and button states are redrawn
// from the folder record and are not themselves the stored data.
struct DancesView {
    std::string folder, frame, list, buttons, templates, other;
};
// Created on first use and shared by the functions here. The reference stays valid for the life of
// the program, while init overwrites the content in place.
DancesView& view() {
    static DancesView v;
    return v;
}

// manage:dances:set: the list and the buttons of the dances already in.
void set(Tcl_Interp* interp) {
    DancesView& v = view();
    // The command can be called while the tab is not built or after its widgets are gone; the
    // missing listbox then ends the refresh quietly.
    if (!tk::exists(interp, v.list)) return;
    auto dances = folderRecord(interp, v.folder).getList("dances");
    // Emptying the listbox also drops its selection, so a caller that wants a line to stay
    // selected must select it again afterwards.
    tk::call(interp, {v.list, "delete", 0, "end"});
    for (const auto& d : dances) tk::call(interp, {v.list, "insert", "end", d});
    auto all = preferenceList(interp, "pref:dances");
    for (size_t i = 0; i < all.size(); ++i) {
        // The button name carries the position in pref:dances, the same numbering that init uses.
        // Both loops have to keep counting in the same way.
        std::string b = v.buttons + ".d" + std::to_string(i);
        // A separator uses up a position but has no .d button, so its index is skipped here.
        if (!tk::exists(interp, b)) continue;
        bool in = std::find(dances.begin(), dances.end(), all[i]) != dances.end();
        // A dance already in the competition has its button disabled and gets it back once the
        // dance is removed.
        tk::configure(interp, b, {"-state", in ? "disabled" : "normal"});
    }
}

// After a change: the tree follows (colours, or the dance nodes of a ten-dance competition).
void treeFollows(Tcl_Interp* interp) {
    DancesView& v = view();
    Record folder = folderRecord(interp, v.folder);
    // In a ten-dance competition the rounds are generated again after a change of dances; a folder
    // without a stored mode counts as normal and only has its colours adjusted.
    if (folder.get("mode", "normal") == "ten") engine::manageRoundsGenerate(interp, v.folder, "auto");
    callIfExists(interp, {"skating::manage:rounds:adjustTreeColor", v.folder});
}

// Gives -1 unless exactly one line is selected, so callers can treat no selection as an index
// below zero.
int selectedIndex(Tcl_Interp* interp) {
    auto sel = tcl::splitList(tk::str(interp, {view().list, "curselection"}));
    return sel.size() == 1 ? tk::toInt(sel[0]) : -1;
}

// manage:dances:adjust: add (the dance), addother, remove, up, down (the index given, else the
// selected line); 0, or -1 when refused.
int adjust(Tcl_Interp* interp, const std::string& command, const std::string& dance, std::optional<int> given) {
    DancesView& v = view();
    if (command == "add" || command == "addother") {
        // The free entry is trimmed by Tcl's string trim, so a name typed as " Polka " is added as
        // "Polka"; for add, the name comes from the button's script.
        const std::string added =
            command == "addother" ? tk::str(interp, {"string", "trim", tk::str(interp, {v.other, "get"})}) : dance;
        // The engine decides whether the name is acceptable. A refusal rings the bell and leaves
        // the list, the tree and the typed text as they were.
        if (!engine::manageDancesAdd(interp, v.folder, added)) {
            tk::bell(interp);
            return -1;
        }
        // Cleared only after a successful add, so a refused name remains in the entry to be
        // corrected.
        if (command == "addother") tk::call(interp, {v.other, "delete", 0, "end"});
        set(interp);
        treeFollows(interp);
        return 0;
    }
    // Read from the record rather than from the listbox, so the bounds check below is made against
    // the stored dances.
    auto dances = folderRecord(interp, v.folder).getList("dances");
    // An explicit index wins over the selection; the tab's own buttons give none and so act on the
    // selected line.
    int index = given ? *given : selectedIndex(interp);
    if (command == "remove") {
        // Covers both the -1 of an empty selection and an index past the end, and must come before
        // the cast to size_t, which would turn -1 into a huge position.
        if (index < 0 || index >= static_cast<int>(dances.size())) {
            if (folderRecord(interp, v.folder).get("mode") == "ten") tk::bell(interp);
            return -1;
        }
        // The engine takes the dance by name, so the index is translated through the list read
        // above.
        if (!engine::manageDancesRemove(interp, v.folder, dances[static_cast<size_t>(index)])) return -1;
        set(interp);
        treeFollows(interp);
        return 0;
    }
    if (command == "up" || command == "down") {
        // Only the lower bound is tested here; whether the move is possible at the ends of the
        // list is left to the result of manageDancesMove.
        if (index < 0) {
            tk::bell(interp);
            return -1;
        }
        int delta = command == "up" ? -1 : 1;
        // When the engine makes no move the result is still 0, and the list and its selection are
        // left untouched.
        if (!engine::manageDancesMove(interp, v.folder, index, delta)) return 0;
        set(interp);
        tk::call(interp, {v.list, "selection", "set", index + delta});
        treeFollows(interp);
        return 0;
    }
    // Reached by a command word that none of the branches above handles; it surfaces as a Tcl
    // error instead of being ignored.
    throw tcl::Error("unknown command \"" + command + "\"");
}

// manage:dances:buildTemplates: one button per template, its tooltip listing the dances.
void buildTemplates(Tcl_Interp* interp) {
    DancesView& v = view();
    if (!tk::exists(interp, v.templates)) return;
    // The buttons are named .t0, .t1 and so on at each build, and Tk refuses to create a widget
    // whose path exists, so the old ones go first.
    for (const auto& child : tcl::splitList(tk::str(interp, {"winfo", "children", v.templates}))) tk::destroy(interp, child);
    int i = 0;
    for (const auto& t : preferenceList(interp, "pref:templates")) {
        std::string b = v.templates + ".t" + std::to_string(i);
        // A dance set added by hand without a name shows its id.
        std::string name = preference(interp, id::templateNameKey(t));
        // Building the script as a Tcl list keeps the template id a single word even when it
        // contains spaces or braces.
        tk::call(interp, {"button", b, "-text", name.empty() ? t : name, "-bd", 1, "-font", "normal", "-command",
                          tcl::list({"skating::manage:dances:useTemplate", t}).str()});
        std::string tip;
        // Pads each name with a blank on both sides and puts a newline between names, not after
        // the last: Waltz and Tango give " Waltz " over " Tango ". A template without dances
        // leaves the text empty.
        for (const auto& d : preferenceList(interp, id::templateDancesKey(t))) tip += (tip.empty() ? "" : "\n") + (" " + d + " ");
        tk::call(interp, {"DynamicHelp::register", b, "balloon", tip});
        // Fills two columns row by row: template 0 goes to row 0 column 0, template 1 beside it,
        // and template 3 to row 1 column 1.
        tk::call(interp, {"grid", b, "-row", i / 2, "-column", i % 2, "-sticky", "ew", "-padx", 1, "-pady", 1});
        ++i;
    }
}

// Rebuilds the tab from nothing inside the given frame. The paths are stored in the view as the
// widgets are created, and the final calls fill them.
void init(Tcl_Interp* interp, const std::string& folderId, const std::string& frame) {
    DancesView& v = view();
    // Resetting the whole record keeps paths of the previously shown competition from surviving if
    // one of them is not set again.
    v = DancesView{};
    v.folder = folderId;
    v.frame = frame;
    for (const auto& child : tcl::splitList(tk::str(interp, {"winfo", "children", frame}))) tk::destroy(interp, child);
    Record gui = guiRecord(interp);
    const std::string f = frame + ".d";
    tk::call(interp, {"frame", f});
    tk::call(interp, {"pack", f, "-fill", "both", "-expand", 1, "-padx", 5, "-pady", 5});

    // Column 0: the dance buttons, a gap for each separator, then Other and its entry.
    const std::string buttons = f + ".buttons";
    v.buttons = buttons;
    tk::call(interp, {"frame", buttons});
    auto dances = preferenceList(interp, "pref:dances");
    for (size_t i = 0; i < dances.size(); ++i) {
        // The separator takes the .s name but still uses up its position: Waltz, ----, Tango
        // become .d0, .s1 and .d2, which is what set expects when it looks the buttons up.
        if (dances[i] == "----") {
            tk::call(interp, {"frame", buttons + ".s" + std::to_string(i), "-height", 8});
            tk::call(interp, {"pack", buttons + ".s" + std::to_string(i), "-side", "top"});
            continue;
        }
        std::string b = buttons + ".d" + std::to_string(i);
        // The competition's id is part of the script, so the adjust command can tell whether the
        // button belongs to the competition the tab shows now.
        tk::call(interp, {"button", b, "-text", dances[i], "-bd", 1, "-pady", 0, "-command",
                          tcl::list({"skating::manage:dances:adjust", folderId, "add", dances[i]}).str()});
        tk::call(interp, {"pack", b, "-side", "top", "-fill", "x"});
    }
    tk::call(interp, {"frame", buttons + ".gap", "-height", 16});
    tk::call(interp, {"pack", buttons + ".gap", "-side", "top"});
    tk::call(interp, {"frame", buttons + ".o"});
    tk::call(interp, {"button", buttons + ".o.b", "-text", msg(interp, "other"), "-bd", 1, "-pady", 0, "-command",
                      tcl::list({"skating::manage:dances:adjust", folderId, "addother"}).str()});
    tk::call(interp, {"entry", buttons + ".o.e", "-width", 14, "-bd", 1, "-background", "gray95"});
    bindEntry(interp, buttons + ".o.e", {}, true);
    // Return in the entry runs the same command as the Other button, and the text is fetched from
    // the entry when the command runs.
    tk::bindScript(interp, buttons + ".o.e", "<Return>", tcl::list({"skating::manage:dances:adjust", folderId, "addother"}).str());
    v.other = buttons + ".o.e";
    tk::call(interp, {"pack", buttons + ".o.b", "-side", "left"});
    tk::call(interp, {"pack", buttons + ".o.e", "-side", "left", "-padx", Obj("5 0"), "-fill", "x", "-expand", 1});
    tk::call(interp, {"pack", buttons + ".o", "-side", "top", "-fill", "x"});

    // Row 0: the marking system (the choice is applied through the model, which rebuilds the
    // records, so the buttons hold their own copy of the mode).
    gui.set("t:mode:" + folderId, folderRecord(interp, folderId).get("mode", "normal"));
    std::string notation = tk::str(interp, {"TitleFrame", f + ".notation", "-text", msg(interp, "notation")});
    std::string nIn = tk::str(interp, {notation, "getframe"});
    // The value serves as both the widget's last path component and the mode passed to updateMode.
    // Tk writes the variable before it runs the command, so the gui copy already holds the new
    // choice by then.
    for (const auto& [value, key] : std::vector<std::pair<std::string, std::string>>{{"normal", "notation:normal"}, {"ten", "notation:ten"}}) {
        tk::call(interp, {"radiobutton", nIn + "." + value, "-text", msg(interp, key), "-value", value, "-variable",
                          tk::recordVar("gui", "t:mode:" + folderId), "-command",
                          tcl::list({"skating::manage:dances:updateMode", folderId, value}).str()});
        tk::call(interp, {"pack", nIn + "." + value, "-side", "left", "-padx", 5});
    }

    // Row 1: the competition's dances with Remove, up and down.
    const std::string list = f + ".list";
    // With -exportselection off, selecting text in another widget such as the Other entry does not
    // clear the chosen dance, which Remove and the move buttons depend on.
    tk::call(interp, {"listbox", list, "-width", 25, "-background", "gray95", "-selectmode", "browse", "-exportselection", 0,
                      "-selectbackground", guiColor(interp, "selection")});
    v.list = list;
    const std::string side = f + ".side";
    tk::call(interp, {"frame", side});
    tk::call(interp, {"button", side + ".remove", "-text", msg(interp, "remove"), "-bd", 1, "-command",
                      tcl::list({"skating::manage:dances:adjust", folderId, "remove"}).str()});
    tk::call(interp, {"button", side + ".up", "-image", "imgUp", "-bd", 1, "-command",
                      tcl::list({"skating::manage:dances:adjust", folderId, "up"}).str()});
    tk::call(interp, {"button", side + ".down", "-image", "imgDown", "-bd", 1, "-command",
                      tcl::list({"skating::manage:dances:adjust", folderId, "down"}).str()});
    tk::call(interp, {"pack", side + ".remove", "-side", "top", "-fill", "x"});
    tk::call(interp, {"pack", side + ".up", "-side", "top", "-pady", Obj("8 0")});
    tk::call(interp, {"pack", side + ".down", "-side", "top"});

    // Rows 2 and 3: the templates and Edit.
    std::string templates = tk::str(interp, {"TitleFrame", f + ".templates", "-text", msg(interp, "templates")});
    // The inner frame of the TitleFrame is stored, not the TitleFrame itself, because
    // buildTemplates destroys all children of this path.
    v.templates = tk::str(interp, {templates, "getframe"});
    tk::call(interp, {"button", f + ".edit", "-text", msg(interp, "edit"), "-bd", 1, "-command",
                      tcl::list({"skating::gui:options", "templates"}).str()});

    tk::call(interp, {"grid", buttons, "-row", 0, "-column", 0, "-rowspan", 4, "-sticky", "nsew", "-padx", 5, "-pady", 5});
    tk::call(interp, {"grid", notation, "-row", 0, "-column", 1, "-columnspan", 2, "-sticky", "ew", "-padx", 5, "-pady", 5});
    tk::call(interp, {"grid", list, "-row", 1, "-column", 1, "-sticky", "nsew", "-padx", 5, "-pady", 5});
    tk::call(interp, {"grid", side, "-row", 1, "-column", 2, "-sticky", "n", "-padx", 5, "-pady", 5});
    tk::call(interp, {"grid", templates, "-row", 2, "-column", 1, "-columnspan", 2, "-sticky", "ew", "-padx", 5, "-pady", 5});
    tk::call(interp, {"grid", f + ".edit", "-row", 3, "-column", 1, "-sticky", "w", "-padx", 5, "-pady", 5});
    // Column 1 and row 1 alone have weight, so extra space goes to the list of dances while the
    // buttons and the templates keep their natural height.
    tk::call(interp, {"grid", "columnconfigure", f, 1, "-weight", 1});
    tk::call(interp, {"grid", "rowconfigure", f, 1, "-weight", 1});
    // Comes after the layout because both fill calls find their widgets through the view and
    // return without effect if a path is missing.
    buildTemplates(interp);
    set(interp);
}

}  // namespace

void registerManageDancesCommands(Tcl_Interp* interp) {
    defineUi(interp, "manage:dances:init", [interp](const tcl::Args& a) {
        init(interp, a.at(0), a.size() > 1 ? a[1] : tabFrame(interp, "dances"));
        return Obj();
    });
    defineUi(interp, "manage:dances:set", [interp](const auto&) {
        set(interp);
        return Obj();
    });
    defineUi(interp, "manage:dances:adjust", [interp](const tcl::Args& a) {
        // The edit is applied to the folder held in the view, not to the argument. Without this
        // check a script left over from another competition would change the wrong one.
        if (a.at(0) != view().folder) throw tcl::Error("the dances tab shows another competition");
        const std::string command = a.at(1);
        if (command == "add" || command == "addother") return Obj(adjust(interp, command, a.str(2), std::nullopt));
        std::optional<int> index;
        // A missing or empty third argument means that the selected line is used; index 0 is a
        // real position and therefore needs the optional rather than a zero default.
        if (!a.str(2).empty()) index = a.integer(2, "index");
        return Obj(adjust(interp, command, {}, index));
    });
    defineUi(interp, "manage:dances:buildTemplates", [interp](const auto&) {
        buildTemplates(interp);
        return Obj();
    });
    defineUi(interp, "manage:dances:useTemplate", [interp](const tcl::Args& a) {
        DancesView& v = view();
        // Only the template id is passed in; the target is the competition currently held by the
        // view.
        engine::manageDancesUseTemplate(interp, v.folder, preferenceList(interp, id::templateDancesKey(a.at(0))));
        set(interp);
        treeFollows(interp);
        return Obj();
    });
    defineUi(interp, "manage:dances:updateMode", [interp](const tcl::Args& a) {
        const std::string folder = a.at(0), mode = a.at(1);
        const std::string current = folderRecord(interp, folder).get("mode", "normal");
        // Clicking the radio button that is already on runs its command too; stopping here avoids
        // the question and a needless re-initialisation.
        if (current == mode) return Obj();
        // The change re-initialises the competition: asked first when it holds anything, and
        // No (the default) leaves it and the buttons as they were.
        const model::FolderContents held = model::folderContents(interp, folder);
        if (!held.empty()) {
            const std::string what = msg(interp, "couples") + " " + std::to_string(held.couples) + ", " +
                                     msg(interp, "judges") + " " + std::to_string(held.judges) + ", " +
                                     msg(interp, "rounds") + " " + std::to_string(held.rounds);
            if (!ask::confirmDelete(interp, i18n::formatMessage(interp, "dlg:modeReinit", {what}))) {
                // The click has already changed the variable behind the radio buttons, so the
                // stored mode is written back to make them match the competition again.
                guiRecord(interp).set("t:mode:" + folder, current);
                return Obj();
            }
        }
        // The mode must be stored before the steps below, since the rounds are to be generated for
        // the new mode.
        model::folderSetMode(interp, folder, mode);
        const std::string tree = guiRecord(interp).get("w:tree");
        // The node is touched only if the tree widget exists and contains this folder, as
        // itemconfigure on an unknown node would raise an error.
        if (tk::exists(interp, tree) && tk::str(interp, {tree, "exists", folder}) == "1")
            tk::call(interp, {tree, "itemconfigure", folder, "-image", mode == "ten" ? "imgCupTen" : "imgCup"});
        callIfExists(interp, {"skating::gui:select:folder:showTabs", folder});
        // Runs for both modes here, unlike in treeFollows, because the change has re-initialised
        // the competition whichever way it went.
        engine::manageRoundsGenerate(interp, folder, "auto");
        callIfExists(interp, {"skating::manage:rounds:adjustTreeColor", folder});
        return Obj();
    });
}

}  // namespace qz::ui
