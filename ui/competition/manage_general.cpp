// The general tab of a competition: its dances, couples, adjudicators and rounds at a glance,
// the descriptive attributes, and the automatic naming of the competition.
#include "model/attributes.hpp"
#include "model/folders.hpp"
#include "model/identifiers.hpp"
#include "engine/round_plan.hpp"
#include "model/preference.hpp"
#include "ui/dialogs.hpp"
#include "ui/event/editor.hpp"
#include "ui/shell/window.hpp"

#include <algorithm>
#include <set>

namespace qz::ui {

using tcl::Obj;

namespace {

// Lays out the general tab of a competition and fills its lists from the folder and event records.
// init builds the widgets and leaves the paths of the tab and of its rounds grid in the gui
// record, where showFolder and the selection command find them later. In a ten-dance competition,
// choosing a dance makes showFolder redraw the couples, adjudicators and rounds from that dance's
// own sub-record. The attribute lists are bound straight to the folder record, so their callbacks
// mostly just mark the document as modified.
std::string frameOf(Tcl_Interp* interp) { return guiRecord(interp).get("w:manage:general"); }

// Takes its argument by value, so the caller's list keeps its order while the copy is sorted and
// returned.
std::vector<std::string> sortedJudges(std::vector<std::string> judges) {
    id::sortJudges(judges);
    return judges;
}

// manage:general:init:showFolder: the couples, adjudicators and rounds of one record.
void showFolder(Tcl_Interp* interp, const std::string& record) {
    const std::string f = frameOf(interp);
    // Ends quietly when the tab has not been built or its frame has been destroyed.
    if (!tk::exists(interp, f)) return;
    Record rec = folderRecord(interp, record);
    Record event = eventRecord(interp);
    auto names = rec.getList(id::couplesKey("names"));
    // The count goes into the title of the surrounding TitleFrame, so 24 names put "24" and the
    // word for couples above the list.
    tk::call(interp, {f + ".couples", "configure", "-text", std::to_string(names.size()) + " " + msg(interp, "couples")});
    const std::string couples = f + ".couplesList";
    tk::call(interp, {couples, "delete", 0, "end"});
    // The folder record holds only the couples' identifiers; their names are looked up in the
    // event record.
    for (const auto& c : names) tk::call(interp, {couples, "insert", "end", id::startNumber(c) + " - " + event.get(id::nameKey(c))});

    // The set merges the panels, since one adjudicator may sit in several rounds: panels A B and B
    // C list A, B and C once each.
    std::set<std::string> all;
    auto levels = rec.getList("levels");
    for (const auto& r : levels)
        for (auto& j : rec.getList(id::judgesKey(r))) all.insert(j);
    // Adjudicators requested for the competition are listed even when no round has them yet.
    for (auto& j : rec.getList(id::judgesKey("requested"))) all.insert(j);
    const std::string judges = f + ".judgesList";
    tk::call(interp, {judges, "delete", 0, "end"});
    // The set iterates in plain string order, so its content is sorted again by the rule for
    // judges before it is shown.
    for (const auto& j : sortedJudges({all.begin(), all.end()}))
        tk::call(interp, {judges, "insert", "end", j + " - " + event.get(id::nameKey(j))});

    const std::string rounds = guiRecord(interp).get("w:manage:roundsGrid");
    // The labels are named by row number at each call, so those of the previous record must be
    // destroyed before .n0 and .j0 can be created again.
    for (const auto& child : tcl::splitList(tk::str(interp, {"winfo", "children", rounds}))) tk::destroy(interp, child);
    for (size_t i = 0; i < levels.size(); ++i) {
        std::string n = rounds + ".n" + std::to_string(i), j = rounds + ".j" + std::to_string(i);
        std::string list;
        // Joins the sorted panel of this round with single blanks and no leading one; a round
        // without adjudicators gets an empty label, which keeps its row.
        for (const auto& judge : sortedJudges(rec.getList(id::judgesKey(levels[i])))) list += (list.empty() ? "" : " ") + judge;
        // The round's name as the tree shows it (first and second chance, a name typed there).
        tk::call(interp, {"label", n, "-text", rec.get(id::roundKey(levels[i], "name"), engine::roundsGetName(rec, levels[i])),
                          "-width", 30, "-anchor", "w"});
        tk::call(interp, {"label", j, "-text", list, "-width", 40, "-anchor", "w"});
        tk::call(interp, {"grid", n, "-row", static_cast<int>(i), "-column", 0, "-sticky", "w"});
        tk::call(interp, {"grid", j, "-row", static_cast<int>(i), "-column", 1, "-sticky", "w"});
    }
}

// Returns the inner frame, where the content belongs. The caller keeps using the outer path for
// the grid layout and for changing the title.
std::string titled(Tcl_Interp* interp, const std::string& path, const std::string& text) {
    tk::call(interp, {"TitleFrame", path, "-text", text});
    return tk::str(interp, {path, "getframe"});
}

// The list's path is chosen by the caller and lies outside the scrolled window's own path. That is
// how showFolder can reach it directly as .couplesList or .judgesList under the tab.
void scrolledList(Tcl_Interp* interp, const std::string& parent, const std::string& list, int width, int height, bool selectable) {
    tk::call(interp, {"ScrolledWindow", parent + ".sw", "-auto", "both"});
    std::vector<Obj> words{"listbox", list, "-height", height, "-font", "normal", "-background", "gray95",
                           "-exportselection", 0, "-selectbackground", guiColor(interp, "selection")};
    // A width of 0 leaves the option out, so the listbox keeps Tk's default width and grows with
    // its cell.
    if (width > 0) words.insert(words.end(), {"-width", width});
    // Tk applies options in order and the last one wins, so this second -selectbackground replaces
    // the selection colour above. With the background's own gray95 and black text, a click leaves
    // no visible mark on a list that is only for reading.
    if (!selectable) words.insert(words.end(), {"-selectmode", "browse", "-takefocus", 0, "-selectbackground", "gray95",
                                                "-activestyle", "none", "-selectforeground", "black"});
    tk::call(interp, words);
    tk::call(interp, {parent + ".sw", "setwidget", list});
    tk::call(interp, {"pack", parent + ".sw", "-fill", "both", "-expand", 1});
}

// manage:attributes:init: the attribute drop-down lists on a scrolled canvas.
void attributesInit(Tcl_Interp* interp, const std::string& folder, const std::string& parent) {
    const std::string sw = parent + ".asw", c = sw + ".c";
    tk::call(interp, {"ScrolledWindow", sw, "-auto", "both"});
    // The region and height are provisional; both are set again at the end, when the buttons can
    // be measured.
    tk::call(interp, {"canvas", c, "-highlightthickness", 0, "-scrollregion", tcl::list({0, 0, 370, 120}), "-height", 120});
    tk::call(interp, {sw, "setwidget", c});
    tk::call(interp, {"pack", sw, "-fill", "both", "-expand", 1});
    Record gui = guiRecord(interp);
    auto label = [&](const std::string& path, const std::string& key, int y) {
        tk::call(interp, {"label", path, "-text", msg(interp, key), "-width", 20, "-anchor", "w", "-font", "normal"});
        tk::call(interp, {c, "create", "window", 0, y, "-window", path, "-anchor", "nw"});
    };
    // The text variable is the attribute in the folder's record, so a choice is stored by Tk
    // itself and the callback has only to mark the change.
    auto combo = [&](const std::string& path, int width, const std::string& values, const std::string& key) {
        tk::call(interp, {"ComboBox", path, "-width", width, "-editable", 0, "-bd", 1, "-entrybg", "gray95",
                          "-values", gui.get(values), "-textvariable", tk::recordVar(folder, key),
                          "-modifycmd", "skating::manage:general:modified"});
    };
    label(c + ".typeL", "attributes:type", 0);
    combo(c + ".type", 24, id::prefAttributesKey("type"), id::attributeKey("type"));
    // Tk works out requested sizes at idle time, so pending work has to run before the label is
    // measured; otherwise the width could be a placeholder.
    tk::call(interp, {"update", "idletasks"});
    // The width of the first label becomes the left edge of the fields in all three rows; the
    // labels share one character width and font, so they line up.
    int x = tk::integer(interp, {"winfo", "reqwidth", c + ".typeL"});
    tk::call(interp, {c, "create", "window", x, 0, "-window", c + ".type", "-anchor", "nw"});
    label(c + ".ageL", "attributes:age", 25);
    combo(c + ".agemin", 3, id::prefAttributesKey("agemin"), id::attributeKey("age:min"));
    // Replaces the callback set by combo, because a new minimum age may also change the maximum.
    // The replacement therefore has to mark the modification itself.
    tk::call(interp, {c + ".agemin", "configure", "-modifycmd", tcl::list({"skating::manage:attributes:age:modify", folder}).str()});
    combo(c + ".agemax", 3, id::prefAttributesKey("agemax"), id::attributeKey("age:max"));
    combo(c + ".ageext", 10, id::prefAttributesKey("ageext"), id::attributeKey("age:ext"));
    tk::call(interp, {c, "create", "window", x, 25, "-window", c + ".agemin", "-anchor", "nw", "-tags", "agemin"});
    tk::call(interp, {"update", "idletasks"});
    int w = tk::integer(interp, {"winfo", "reqwidth", c + ".agemin"});
    int h = tk::integer(interp, {"winfo", "reqheight", c + ".agemin"});
    // Draws the dash between the two ages, centred on the height of the field. With x 150, w 50
    // and h 20 it runs from 203 to 210 across and from 34 to 36 down.
    tk::call(interp, {c, "create", "rectangle", x + w + 3, 25 + h / 2 - 1, x + w + 10, 25 + h / 2 + 1, "-fill", "black"});
    tk::call(interp, {c, "create", "window", x + w + 13, 25, "-window", c + ".agemax", "-anchor", "nw"});
    // Counts the minimum field's width twice, as both age fields are 3 characters wide. With x 150
    // and w 50 the maximum starts at 213 and ends at 263, and this field starts at 272, 9 pixels
    // further on.
    tk::call(interp, {c, "create", "window", x + 2 * w + 13 + 9, 25, "-window", c + ".ageext", "-anchor", "nw"});
    label(c + ".levelL", "attributes:level", 50);
    combo(c + ".level", 24, id::prefAttributesKey("level"), id::attributeKey("level"));
    tk::call(interp, {c, "create", "window", x, 50, "-window", c + ".level", "-anchor", "nw"});
    tk::call(interp, {"button", c + ".options", "-image", "imgOption", "-bd", 1, "-command",
                      tcl::list({"skating::gui:options", "attributes"}).str()});
    tk::call(interp, {"button", c + ".print", "-image", "imgPrintSetup", "-bd", 1, "-command",
                      tcl::list({"skating::gui:options", "print2"}).str()});
    tk::call(interp, {"button", c + ".name", "-text", msg(interp, "generateFolderName"), "-bd", 1, "-command",
                      tcl::list({"skating::manage:general:nameFolder", folder}).str()});
    // Anchor w centres the button vertically on y 100, so half of its height lies below that line.
    tk::call(interp, {c, "create", "window", 0, 100, "-window", c + ".options", "-anchor", "w"});
    tk::call(interp, {c, "create", "window", 50, 100, "-window", c + ".print", "-anchor", "w"});
    tk::call(interp, {c, "create", "window", 140, 100, "-window", c + ".name", "-anchor", "w"});
    tk::call(interp, {"update", "idletasks"});
    // Adds the lower half of the button and a margin of 4 to its centre line: a button 24 pixels
    // high gives 100 + 12 + 4 = 116.
    int height = 100 + tk::integer(interp, {"winfo", "reqheight", c + ".options"}) / 2 + 4;
    tk::call(interp, {c, "configure", "-scrollregion", tcl::list({0, 0, 370, height}), "-height", height});
}

// Rebuilds the tab in the given frame, or in the standard general tab when the frame is empty; the
// parameter is a copy so that it can be filled in here.
void init(Tcl_Interp* interp, const std::string& folderId, std::string frame) {
    if (frame.empty()) frame = tabFrame(interp, "general");
    // Clears the earlier build first, because the new one uses the same .g path and Tk does not
    // allow a path twice.
    for (const auto& child : tcl::splitList(tk::str(interp, {"winfo", "children", frame}))) tk::destroy(interp, child);
    callIfExists(interp, {"skating::fastentry:mode", ""});
    const std::string f = frame + ".g";
    tk::call(interp, {"frame", f});
    tk::call(interp, {"pack", f, "-fill", "both", "-expand", 1, "-padx", 10, "-pady", 10});
    // Must be stored before the showFolder call at the end, which finds the lists through this
    // entry.
    guiRecord(interp).set("w:manage:general", f);
    Record rec = folderRecord(interp, folderId);
    const bool ten = rec.get("mode", "normal") == "ten";

    std::string dances = titled(interp, f + ".dances", msg(interp, "dances"));
    // Only a ten-dance competition lets the user pick a dance, since only there does the choice
    // change what the other lists show.
    scrolledList(interp, dances, f + ".dancesList", 25, 5, ten);
    for (const auto& d : rec.getList("dances")) tk::call(interp, {f + ".dancesList", "insert", "end", d});
    std::string couples = titled(interp, f + ".couples", msg(interp, "couples"));
    scrolledList(interp, couples, f + ".couplesList", 0, 5, false);
    std::string judges = titled(interp, f + ".judges", msg(interp, "judges"));
    scrolledList(interp, judges, f + ".judgesList", 25, 4, false);
    std::string rounds = titled(interp, f + ".rounds", msg(interp, "rounds"));
    tk::call(interp, {"ScrolledWindow", rounds + ".sw", "-auto", "both"});
    tk::call(interp, {"ScrollableFrame", rounds + ".sw.f", "-height", 60});
    tk::call(interp, {rounds + ".sw", "setwidget", rounds + ".sw.f"});
    tk::call(interp, {"pack", rounds + ".sw", "-fill", "both", "-expand", 1});
    // The rounds grid lives in the scrollable frame; its path is remembered for showFolder.
    std::string grid = tk::str(interp, {rounds + ".sw.f", "getframe"});
    guiRecord(interp).set("w:manage:roundsGrid", grid);
    std::string attributes = titled(interp, f + ".attributes", msg(interp, "attributes"));
    attributesInit(interp, folderId, attributes);

    tk::call(interp, {"grid", f + ".dances", "-row", 0, "-column", 0, "-sticky", "nsew", "-padx", 2, "-pady", 2});
    tk::call(interp, {"grid", f + ".couples", "-row", 0, "-column", 1, "-sticky", "nsew", "-padx", 2, "-pady", 2});
    tk::call(interp, {"grid", f + ".judges", "-row", 1, "-column", 0, "-sticky", "nsew", "-padx", 2, "-pady", 2});
    tk::call(interp, {"grid", f + ".rounds", "-row", 1, "-column", 1, "-sticky", "nsew", "-padx", 2, "-pady", 2});
    tk::call(interp, {"grid", f + ".attributes", "-row", 2, "-column", 0, "-columnspan", 2, "-sticky", "nsew", "-padx", 2, "-pady", 2});
    tk::call(interp, {"grid", "columnconfigure", f, 0, "-weight", 1});
    tk::call(interp, {"grid", "columnconfigure", f, 1, "-weight", 3});
    // The three rows share extra height 3 to 1 to 6: of 100 spare pixels the dances and couples
    // get 30, the adjudicators and rounds 10, and the attributes 60.
    tk::call(interp, {"grid", "rowconfigure", f, 0, "-weight", 3});
    tk::call(interp, {"grid", "rowconfigure", f, 1, "-weight", 1});
    tk::call(interp, {"grid", "rowconfigure", f, 2, "-weight", 6});
    // The attribute fields never shrink below what they need; the lists give way first.
    tk::call(interp, {"update", "idletasks"});
    tk::call(interp, {"grid", "rowconfigure", f, 2, "-minsize", tk::integer(interp, {"winfo", "reqheight", f + ".attributes"})});
    tk::call(interp, {"grid", "rowconfigure", f, 0, "-minsize", 70});

    // The competition's own record is shown by default, which also covers a ten-dance competition
    // that has no dances yet.
    std::string first = folderId;
    if (ten) {
        auto list = rec.getList("dances");
        if (!list.empty()) {
            // Otherwise the first dance is opened, and its line is selected so that the list
            // agrees with the data beside it.
            first = subFolderId(folderId, list.front());
            tk::call(interp, {f + ".dancesList", "selection", "set", 0});
        }
        // Tk sends this event for the user's selections but not for a selection set by a script,
        // so the line selected above does not trigger it and the first display has to be made
        // explicitly below.
        tk::bindScript(interp, f + ".dancesList", "<<ListboxSelect>>",
                       tcl::list({"skating::manage:general:selectDance", folderId}).str());
    }
    // Comes last, as it needs the widgets as well as both paths stored in the gui record.
    showFolder(interp, first);
}

}  // namespace

void registerManageGeneralCommands(Tcl_Interp* interp) {
    defineUi(interp, "manage:general:init", [interp](const tcl::Args& a) {
        init(interp, a.at(0), a.size() > 1 ? a[1] : std::string());
        return Obj();
    });
    defineUi(interp, "manage:general:init:showFolder", [interp](const tcl::Args& a) {
        showFolder(interp, a.at(0));
        return Obj();
    });
    defineUi(interp, "manage:general:selectDance", [interp](const tcl::Args& a) {
        const std::string list = frameOf(interp) + ".dancesList";
        auto sel = tcl::splitList(tk::str(interp, {list, "curselection"}));
        // The event can also arrive when the selection has been cleared; the dance shown last then
        // stays on display.
        if (sel.empty()) return Obj();
        // The text of the line is the dance's name, which together with the competition's id gives
        // the sub-record to show.
        showFolder(interp, subFolderId(a.at(0), tk::str(interp, {list, "get", sel[0]})));
        return Obj();
    });
    defineUi(interp, "manage:general:modified", [interp](const auto&) {
        // The new value is already in the folder record through the text variable, so nothing is
        // copied here.
        model::markModified(interp);
        return Obj();
    });
    defineUi(interp, "manage:attributes:age:modify", [interp](const tcl::Args& a) {
        // A minimum age brings the maximum at the same position of the preference lists.
        Record rec = folderRecord(interp, a.at(0));
        // The two preference lists are matched by position: with minimums 6, 10, 14 and maximums
        // 9, 13, 17, choosing 10 finds position 1 and sets the maximum to 13.
        auto mins = preferenceList(interp, id::prefAttributesKey("agemin")), maxs = preferenceList(interp, id::prefAttributesKey("agemax"));
        auto at = std::find(mins.begin(), mins.end(), rec.get(id::attributeKey("age:min")));
        // A minimum that is not in the list, or one whose position lies beyond a shorter list of
        // maximums, leaves the present maximum alone.
        if (at != mins.end() && static_cast<size_t>(at - mins.begin()) < maxs.size())
            rec.set(id::attributeKey("age:max"), maxs[static_cast<size_t>(at - mins.begin())]);
        // Runs even when the maximum is unchanged, because the minimum itself has just been
        // altered.
        model::markModified(interp);
        return Obj();
    });
    defineUi(interp, "manage:general:nameFolder", [interp](const tcl::Args& a) {
        const std::string folder = a.at(0);
        // The name is produced from the folder's attributes by the format in the preferences, and
        // the same text then serves the record, the tree and the display.
        std::string label = model::attributesParseFormat(interp, folder, preference(interp, "pref:folderNaming"));
        model::folderRename(interp, folder, label);
        const std::string tree = guiRecord(interp).get("w:tree");
        // The folder is already renamed at this point; the check only keeps a tree that is absent,
        // or that lacks this node, from raising an error.
        if (tk::exists(interp, tree) && tk::str(interp, {tree, "exists", folder}) == "1")
            tk::call(interp, {tree, "itemconfigure", folder, "-text", label});
        setDisplay(interp, label, "");
        return Obj();
    });
}

}  // namespace qz::ui
