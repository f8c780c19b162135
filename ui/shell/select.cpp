// The selection logic of the tree: which tabs the notebook shows for a competition, a round, a
// dance of a ten-dance competition, a result, or the event; renaming in place; the context menu.
#include "ui/dialogs.hpp"
#include "model/preference.hpp"
#include "model/identifiers.hpp"
#include "ui/shell/window.hpp"
#include "ui/entry/entry.hpp"

#include <algorithm>

namespace qz::ui {

using tcl::Obj;

namespace {

std::string underscored(std::string s) {
    std::replace(s.begin(), s.end(), ' ', '_');
    return s;
}

// The click mark of the tree: set by every selection, cleared by a click that asks for a
// rename. A pending rename runs only when the mark is still clear when its timer fires, so a
// second click (double click, or any other click) cancels it without a timer id.
bool& clickMark() {
    static bool mark = false;
    return mark;
}

std::string nodeData(Tcl_Interp* interp, const std::string& node) {
    return tk::str(interp, {treePath(interp), "itemcget", node, "-data"});
}

void fastentryMode(Tcl_Interp* interp, const std::string& mode) {
    callIfExists(interp, {"skating::fastentry:mode", mode});
}

// The round's name as the tree shows it: the stored name (typed by the scrutineer, or the
// first/second-chance form), else the plan's name (rounds:getName), else its id.
std::string roundName(Tcl_Interp* interp, const std::string& folder, const std::string& round) {
    Record record = folderRecord(interp, folder);
    if (record.has(id::roundKey(round, "name"))) return record.get(id::roundKey(round, "name"));
    Obj r;
    try {
        if (callIfExists(interp, {"skating::rounds:getName", folder, round}, &r)) return r.str();
    } catch (const tcl::Error&) {
    }
    return folderRecord(interp, folder).get(id::roundKey(round, "name"), round);
}

// Renames a round in place (manage:rounds:editName); the toolbar shows the new name when the
// round is the one selected. Reads: gui(v:lastselection), <folder>(label, round:<round>:name).
void renameRound(Tcl_Interp* interp, const std::string& node) {
    auto [folder, round] = splitNode(node);
    callIfExists(interp, {"skating::manage:rounds:editName", folder, round});
    if (guiRecord(interp).get("v:lastselection") == node)
        setDisplay(interp, folderRecord(interp, folder).get("label"), roundName(interp, folder, round));
}

}  // namespace

// Adds or removes the tabs couples, rounds, judges by the competition's mode.
// Reads: <folder>(mode). Writes: <folder>(t:roundsNeedInit).
void selectFolderShowTabs(Tcl_Interp* interp, const std::string& folder) {
    std::string nb = notebookPath(interp);
    std::vector<std::string> pages = tcl::splitList(tk::str(interp, {nb, "pages"}));
    auto has = [&](const std::string& p) { return std::find(pages.begin(), pages.end(), p) != pages.end(); };
    Record record = folderRecord(interp, folder);
    if (record.get("mode", "normal") == "ten") {
        for (const char* p : {"couples", "rounds", "judges"})
            if (has(p)) tk::call(interp, {nb, "delete", p});
        return;
    }
    if (!has("couples"))
        insertTab(interp, "couples", msg(interp, "couples"), {"skating::gui:select:raiseCouples", folder},
                  {"skating::gui:select:callIfExists", "skating::manage:couples:init", folder});
    if (!has("rounds")) {
        record.set("t:roundsNeedInit", 1);
        insertTab(interp, "rounds", msg(interp, "roundManagement"),
                  {"skating::gui:select:callIfExists", "skating::manage:rounds:refresh", folder});
    }
    if (!has("judges"))
        insertTab(interp, "judges", msg(interp, "judges"),
                  {"skating::gui:select:callIfExists", "skating::manage:judges:init", folder});
}

// Reads: <folder>(dances). Writes: gui(v:folder), gui(v:round), gui(v:dance).
bool selectFolder(Tcl_Interp* interp, const std::string& folder, const std::string&) {
    deleteAllTabs(interp);
    Record record = folderRecord(interp, folder);
    insertTab(interp, "general", msg(interp, "general"),
              {"skating::gui:select:callIfExists", "skating::manage:general:init", folder});
    insertTab(interp, "dances", msg(interp, "dances"), {"skating::gui:select:callIfExists", "skating::fastentry:mode", ""});
    callIfExists(interp, {"skating::manage:dances:init", folder, tabFrame(interp, "dances")});
    selectFolderShowTabs(interp, folder);
    raiseTab(interp, record.getList("dances").empty() ? "dances" : "general");
    Record gui = guiRecord(interp);
    gui.set("v:folder", folder);
    gui.set("v:round", "");
    gui.set("v:dance", "");
    return true;
}

// The page of one dance of a round: the marks (final) or crosses grid in a scrolled window,
// and under it the final's exclusion buttons, or the preliminary round's "Take or skip",
// "Hint" and "Heats" frames.
// Reads: <folder>(couples:<round>, judges:<round>, couples:finale, round:<round>:nb).
// Writes: <folder>(t:useHeats:<round>:<dance>), and through selection:skip:init
//         <folder>(dances:<round>), gui(t:useInResult:<folder>:<round>:<dance>).
void buildRoundDancePage(Tcl_Interp* interp, const std::string& frame, const std::string& folder,
                         const std::string& round, const std::string& dance) {
    Record record = folderRecord(interp, folder);
    const bool final = round == "finale";
    const int nbCouples = static_cast<int>(record.getList(id::couplesKey(round)).size());
    const int nbJudges = static_cast<int>(record.getList(id::judgesKey(round)).size());
    std::string sw = frame + ".sw";
    // A large preliminary grid keeps its vertical scroll bar permanently.
    bool bigGrid = !final && (nbCouples * nbJudges) / 17 > 15;
    tk::call(interp, {"ScrolledWindow", sw, "-auto", bigGrid ? "horizontal" : "both", "-scrollbar", "both"});
    tk::call(interp, {"pack", sw, "-side", "top", "-fill", "both", "-expand", 1, "-pady", Obj("5 0")});
    std::string bottom = frame + ".bottom";
    tk::call(interp, {"frame", bottom});
    tk::call(interp, {"pack", bottom, "-side", "top", "-fill", "x"});
    // What fast entry waits for, and why a key was refused.
    makeHelpLine(interp, frame);
    if (final) {
        callIfExists(interp, {"skating::gui:notes", sw, folder, dance});
        std::string tf = tk::str(interp, {"TitleFrame", bottom + ".excl", "-text", msg(interp, "couplesToExclude")});
        std::string inner = tk::str(interp, {tf, "getframe"});
        std::vector<std::string> finalists = record.getList(id::couplesKey("finale"));
        // Excluding a couple rewrites the marks of the dance (the place N-E+1 is refused,
        // a first mark equal to it reset), so it is offered only where those marks are on
        // screen: the final's dance display. Until that display exists the buttons stay
        // disabled and nothing can change marks the scrutineer does not see.
        const bool marksShown = tcl::hasCommand(interp, "::skating::finale:exclusion:display");
        std::vector<std::string> buttons;
        for (size_t i = 0; i < finalists.size(); ++i) {
            std::string b = inner + ".c" + std::to_string(i);
            tk::call(interp, {"button", b, "-text", finalists[i], "-width", 5, "-bd", 1, "-state",
                              marksShown ? "normal" : "disabled", "-command",
                              tcl::list({"skating::gui:select:toggleExclusion", folder, dance, finalists[i]}).str()});
            buttons.push_back(b);
        }
        // The frame spans the tab; its buttons wrap onto further lines when the tab is narrow.
        tk::call(interp, {"pack", tf, "-side", "left", "-fill", "x", "-expand", 1});
        const std::vector<Obj> flow = {"skating::gui:select:flow", inner, tcl::list(buttons), 0};
        tcl::eval(interp, flow);
        tk::bindScript(interp, inner, "<Configure>", tcl::list(flow).str());
        callIfExists(interp, {"skating::finale:exclusion:display", folder, dance});
    } else {
        callIfExists(interp, {"skating::gui:round", sw, folder, dance, round});
        // The check box starts from the round's own state: a dance that counts is checked.
        callIfExists(interp, {"skating::selection:skip:init", folder, round, dance});
        // The three frames stand in a row that wraps onto further lines when the tab is too
        // narrow for them (a wide tree pane), so none is cut off at the right edge.
        std::string keep = tk::str(interp, {"TitleFrame", bottom + ".keep", "-text", msg(interp, "keep")});
        std::string keepIn = tk::str(interp, {keep, "getframe"});
        tk::call(interp, {"checkbutton", keepIn + ".use", "-text", msg(interp, "useInResult"), "-variable",
                          tk::recordVar("gui", id::useInResultKey(folder, round, dance)),
                          "-command",
                          tcl::list({"skating::gui:select:callIfExists", "skating::round:skip", folder, round, dance}).str()});
        tk::call(interp, {"pack", keepIn + ".use", "-side", "left"});
        std::string hint = tk::str(interp, {"TitleFrame", bottom + ".hint", "-text", msg(interp, "hint")});
        std::string hintIn = tk::str(interp, {hint, "getframe"});
        bool chance = round.find('.') != std::string::npos;
        std::string nb = record.get(id::roundKey(round, "nb"));
        std::string text = chance ? msg(interp, "rescue") + " " + nb + " " + msg(interp, "among") + " " +
                                        std::to_string(nbCouples) + " " + msg(interp, "remaining")
                                  : msg(interp, "select") + " " + nb + " " + msg(interp, "among") + " " +
                                        std::to_string(nbCouples) + " " + msg(interp, "competing");
        tk::call(interp, {"label", hintIn + ".text", "-text", text});
        tk::call(interp, {"pack", hintIn + ".text", "-side", "left"});
        std::string heats = tk::str(interp, {"TitleFrame", bottom + ".heats", "-text", msg(interp, "Heats")});
        std::string heatsIn = tk::str(interp, {heats, "getframe"});
        std::string heatsKey = id::useHeatsKey(round, dance);
        if (!record.has(heatsKey)) record.set(heatsKey, 0);
        tk::call(interp, {"checkbutton", heatsIn + ".active", "-text", msg(interp, "active"), "-variable",
                          tk::recordVar(folder, heatsKey), "-command",
                          tcl::list({"skating::gui:select:callIfExists", "skating::round:draw", "", folder, dance, round}).str()});
        tk::call(interp, {"pack", heatsIn + ".active", "-side", "left"});
        const std::vector<Obj> flow = {"skating::gui:select:flow", bottom, tcl::list({keep, hint, heats}), 10};
        tcl::eval(interp, flow);
        tk::bindScript(interp, bottom, "<Configure>", tcl::list(flow).str());
    }
}

// From this many adjudicators a final's page is built behind the wait dialog.
constexpr std::size_t kWaitFromJudgeTabs = 100;

// Reads: <folder>(dances), couples:names, judges:<round>, couples:<round>, levels,
// round:<round>:nb, couples:all. Writes: couples:<round> (first round), t:useHeats:<round>:<dance>.
bool selectRound(Tcl_Interp* interp, const std::string& folder, const std::string& round) {
    Record record = folderRecord(interp, folder);
    std::vector<std::string> dances = record.getList("dances");
    if (dances.empty() || record.getList(id::couplesKey("names")).empty() || record.getList(id::judgesKey(round)).empty()) {
        infoBox(interp, msg(interp, "dlg:notDefined"));
        return false;
    }
    std::vector<std::string> levels = record.getList("levels");
    if (!record.has(id::couplesKey(round))) {
        if (!levels.empty() && levels.front() == round) {
            record.setObj(id::couplesKey(round), record.getObj(id::couplesKey("all")) ? record.getObj(id::couplesKey("all")) : Obj(""));
        } else {
            infoBox(interp, msg(interp, "dlg:notSelected"));
            return false;
        }
    }
    const bool final = round == "finale";
    // A final's page has a tab per adjudicator: with a hundred of them and more, building the
    // page takes seconds (each tab is laid out with all the others), and the wait dialog says so.
    const bool judgeTabs = final && folder.find('.') == std::string::npos && preferenceInt(interp, "pref:inputByJudgeInFinale") == 1;
    const bool wait = judgeTabs && record.listLength(id::judgesKey("finale")) >= kWaitFromJudgeTabs;
    struct WaitBox {
        Tcl_Interp* interp;
        bool on;
        ~WaitBox() {
            if (on) waitDialogClose(interp);
        }
    } waitBox{interp, wait};
    if (wait) waitDialogOpen(interp, msg(interp, "dlg:pleaseWait"));
    deleteAllTabs(interp);
    for (const std::string& dance : dances) {
        std::string id = underscored(dance);
        insertTab(interp, id, dance, {"skating::gui:select:raiseDance", folder, round, dance});
        buildRoundDancePage(interp, tabFrame(interp, id), folder, round, dance);
    }
    callIfExists(interp, {"skating::result:createTab", folder, round, "full"});
    if (judgeTabs) {
        std::vector<std::string> judges = record.getList(id::judgesKey("finale"));
        Obj sorted;
        if (callIfExists(interp, {"skating::event:judges:sort", tcl::list(judges)}, &sorted))
            judges = tcl::splitList(sorted.str());
        for (const std::string& judge : judges)
            insertTab(interp, "__" + judge, judge, {"skating::gui:select:raiseJudge", folder, judge},
                      {"skating::gui:select:callIfExists", "skating::finale:init", folder, judge});
    }
    raiseTab(interp, underscored(dances.front()));
    return true;
}

// Reads: <folder>(mode, couples:finale). Writes: gui(v:folder, v:round, v:dance) for mode ten.
bool selectResult(Tcl_Interp* interp, const std::string& folder, const std::string&) {
    Record record = folderRecord(interp, folder);
    auto classDances = [&](const std::string& f) {
        try {
            Obj r;
            if (!callIfExists(interp, {"skating::class:dances", f}, &r)) return false;
            int b = 1;
            if (Tcl_GetBooleanFromObj(nullptr, r.get(), &b) != TCL_OK) return true;
            return b != 0;
        } catch (const tcl::Error&) {
            return false;
        }
    };
    if (record.get("mode", "normal") == "ten") {
        if (!classDances(folder)) return false;
        deleteAllTabs(interp);
        insertTab(interp, "result", msg(interp, "result"));
        callIfExists(interp, {"skating::ten:overall:results", folder, tabFrame(interp, "result")});
        raiseTab(interp, "result");
        std::vector<std::string> dances = record.getList("dances");
        for (size_t i = 0; i < dances.size(); ++i) {
            insertTab(interp, std::to_string(i), dances[i]);
            callIfExists(interp, {"skating::results:init", subFolderId(folder, dances[i]), tabFrame(interp, std::to_string(i))});
            tk::update(interp, true);
        }
        Record gui = guiRecord(interp);
        gui.set("v:folder", folder);
        gui.set("v:round", "__result__");
        gui.set("v:dance", "");
        return true;
    }
    if (!record.has(id::couplesKey("finale")) || !classDances(folder)) return false;
    deleteAllTabs(interp);
    insertTab(interp, "result", msg(interp, "result"));
    callIfExists(interp, {"skating::results:init", folder, tabFrame(interp, "result")});
    std::vector<std::string> levels = record.getList("levels");
    for (auto it = levels.rbegin(); it != levels.rend(); ++it)
        callIfExists(interp, {"skating::result:createTab", folder, *it, "summary"});
    raiseTab(interp, "result");
    return true;
}

// Writes: gui(v:dance, v:folder, v:round).
bool selectDance(Tcl_Interp* interp, const std::string& folder, const std::string& dance) {
    deleteAllTabs(interp);
    Record gui = guiRecord(interp);
    gui.set("v:dance", dance);
    gui.set("v:folder", subFolderId(folder, dance));
    gui.set("v:round", "");
    tenInit(interp, subFolderId(folder, dance), dance);
    refreshSplash(interp);
    return true;
}

// Lays `items` (children of `container`'s parent or of `container`) out from the left in lines
// inside `container`, `gap` pixels apart, starting a new line where the next item would pass
// the container's right edge. Items keep their order; nothing moves while the lines stay the
// same. The lines are frames <container>.r0, .r1, ... made when first needed.
void flowItems(Tcl_Interp* interp, const std::string& container, const std::vector<std::string>& items, int gap) {
    int width = tk::integer(interp, {"winfo", "width", container});
    if (width <= 1) width = tk::integer(interp, {"winfo", "reqwidth", container});
    std::vector<int> line(items.size(), 0);
    int x = 0, current = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        int w = tk::integer(interp, {"winfo", "reqwidth", items[i]});
        if (x > 0 && x + w > width) {
            ++current;
            x = 0;
        }
        line[i] = current;
        x += w + gap;
    }
    std::string layout;
    for (int l : line) layout += std::to_string(l) + " ";
    const std::string memo = "::skating::flow(" + container + ")";
    const bool placed = !items.empty() && tk::str(interp, {"winfo", "manager", items.front()}) == "pack";
    if (placed && tcl::getVar(interp, memo) == layout) return;
    tcl::setVar(interp, memo, Obj(layout));
    for (const std::string& item : items) tk::call(interp, {"pack", "forget", item});
    for (int l = 0;; ++l) {
        std::string row = container + ".r" + std::to_string(l);
        if (!tk::exists(interp, row)) break;
        tk::call(interp, {"pack", "forget", row});
    }
    for (size_t i = 0; i < items.size(); ++i) {
        std::string row = container + ".r" + std::to_string(line[i]);
        if (!tk::exists(interp, row)) tk::call(interp, {"frame", row});
        tk::call(interp, {"pack", items[i], "-in", row, "-side", "left", "-padx", tcl::list({0, gap})});
        // Above its line's frame, which may have been made after it.
        tk::call(interp, {"raise", items[i]});
    }
    for (int l = 0; l <= current; ++l)
        tk::call(interp, {"pack", container + ".r" + std::to_string(l), "-side", "top", "-anchor", "w"});
}

// Raising the page of a dance of a round. Writes: gui(v:dance, v:judge).
void raiseDancePage(Tcl_Interp* interp, const std::string& folder, const std::string& round,
                    const std::string& dance) {
    Record gui = guiRecord(interp);
    callIfExists(interp, {"skating::fastentry:deselectAll"});
    fastentryMode(interp, round);
    if (round == "finale") callIfExists(interp, {"skating::notes:refresh", folder, dance});
    gui.set("v:dance", dance);
    fastEntry(interp).preselect(0);
    callIfExists(interp, {"skating::fastentry:selectJudge"});
    callIfExists(interp, {"skating::round:deselectAll"});
}

// The tree's selection handler. Reads and writes: gui(v:lastselection, v:folder, v:round,
// v:inEdit); writes skating::displayFolder, skating::displayRound.
void guiSelect(Tcl_Interp* interp, int clicks, const std::string& node) {
    const std::string tree = treePath(interp);
    Record gui = guiRecord(interp);
    if (tk::str(interp, {tree, "exists", node}) != "1") return;
    std::vector<std::string> data = tcl::splitList(nodeData(interp, node));
    std::string type = data.empty() ? "" : data[0];
    std::string subtype = data.size() > 1 ? data[1] : "";
    // Every call sets the click mark first, the second press of a double click included: a
    // rename scheduled by the first press then finds the mark and does not run.
    clickMark() = true;
    if (clicks == 2 && type == "folder") {
        // A double click on a competition only opens or closes it.
        bool open = tk::str(interp, {tree, "itemcget", node, "-open"}) == "1";
        tk::call(interp, {tree, "itemconfigure", node, "-open", open ? 0 : 1});
        return;
    }
    if (clicks == 1 && (type == "folder" || type == "round") && gui.get("v:lastselection") == node) {
        clickMark() = false;
        tk::after(interp, 500, [interp, type, node] {
            if (clickMark()) return;
            if (type == "folder") tcl::eval(interp, {"skating::gui:tree:edit", node});
            else renameRound(interp, node);
        });
    }
    auto [folder, round] = splitNode(node);
    if (node != gui.get("v:lastselection")) {
        std::string proc = "skating::gui:select:" + type;
        bool ok = false;
        if (tcl::hasCommand(interp, proc)) ok = tk::str(interp, {proc, folder, subtype}) == "1";
        if (ok) {
            tk::call(interp, {tree, "selection", "set", node});
            Record record = folderRecord(interp, folder);
            std::string displayRound;
            if (type == "dance") displayRound = subtype;
            else if (type == "round") displayRound = roundName(interp, folder, subtype);
            setDisplay(interp, record.get("label"), displayRound);
            gui.set("v:lastselection", node);
            if (record.get("mode", "normal") == "normal") {
                gui.set("v:folder", folder);
                gui.set("v:round", type == "result" ? "__result__" : type == "folder" ? "" : round);
                fastentryMode(interp, gui.get("v:round"));
            }
        }
    }
    gui.set("v:inEdit", 0);
}

// Renames a competition in place. Reads: <folder>(label), <folder>(mode, dances).
// Writes: <folder>(label), <folder>.<dance>(label), gui(v:inEdit, v:modified), displayFolder.
void treeEdit(Tcl_Interp* interp, const std::string& node) {
    const std::string tree = treePath(interp);
    if (clickMark()) return;
    std::vector<std::string> selected = tcl::splitList(tk::str(interp, {tree, "selection", "get"}));
    if (std::find(selected.begin(), selected.end(), node) == selected.end()) return;
    Record gui = guiRecord(interp);
    Record record = folderRecord(interp, node);
    std::string answer = editTreeLabelInPlace(interp, node, record.get("label"));
    if (answer.empty()) return;
    tk::call(interp, {tree, "itemconfigure", node, "-text", answer});
    record.set("label", answer);
    if (record.get("mode") == "ten")
        for (const std::string& dance : record.getList("dances"))
            folderRecord(interp, subFolderId(node, dance)).set("label", answer);
    setDisplay(interp, answer, "");
    gui.set("v:modified", 1);
}

// Shows the event editor's tabs. Writes: gui(v:lastselection, v:folder, v:dance, v:round).
void guiEvent(Tcl_Interp* interp) {
    clearSelection(interp);
    fastentryMode(interp, "");
    deleteAllTabs(interp);
    insertTab(interp, "general", msg(interp, "event"), {"skating::gui:select:callIfExists", "skating::event:general:refresh"});
    callIfExists(interp, {"skating::event:general:init", tabFrame(interp, "general")});
    insertTab(interp, "couples", msg(interp, "couples"), {},
              {"skating::gui:select:callIfExists", "skating::event:couples:init"});
    insertTab(interp, "judges", msg(interp, "judges"),
              {"skating::gui:select:callIfExists", "skating::event:judges:refresh"},
              {"skating::gui:select:callIfExists", "skating::event:judges:init"});
    insertTab(interp, "panels", msg(interp, "Panels"),
              {"skating::gui:select:callIfExists", "skating::event:panels:refresh"},
              {"skating::gui:select:callIfExists", "skating::event:panels:init"});
    raiseTab(interp, "general");
}

void registerSelectCommands(Tcl_Interp* interp) {
    auto def = [interp](const std::string& name, tcl::ArgsCommand fn) { tcl::defineSkating(interp, name, std::move(fn)); };
    auto args = [](const tcl::Args& a, size_t n, const char* usage) {
        if (a.size() != n) throw tcl::Error(std::string("wrong # args: should be \"") + usage + "\"");
    };
    def("gui:select", [interp, args](const tcl::Args& a) {
        args(a, 2, "gui:select clicks node");
        guiSelect(interp, a.integer(0, "clicks"), a[1]);
        return Obj();
    });
    def("gui:select:folder", [interp](const tcl::Args& a) {
        return Obj(selectFolder(interp, a.at(0), a.size() > 1 ? a[1] : "") ? 1 : 0);
    });
    def("gui:select:folder:showTabs", [interp](const tcl::Args& a) {
        selectFolderShowTabs(interp, a.at(0));
        return Obj();
    });
    def("gui:select:round", [interp, args](const tcl::Args& a) {
        args(a, 2, "gui:select:round folder round");
        return Obj(selectRound(interp, a[0], a[1]) ? 1 : 0);
    });
    def("gui:select:result", [interp](const tcl::Args& a) {
        return Obj(selectResult(interp, a.at(0), a.size() > 1 ? a[1] : "") ? 1 : 0);
    });
    def("gui:select:dance", [interp, args](const tcl::Args& a) {
        args(a, 2, "gui:select:dance folder dance");
        return Obj(selectDance(interp, a[0], a[1]) ? 1 : 0);
    });
    def("gui:tree:edit", [interp, args](const tcl::Args& a) {
        args(a, 1, "gui:tree:edit node");
        treeEdit(interp, a[0]);
        return Obj();
    });
    def("gui:popup", [interp, args](const tcl::Args& a) {
        args(a, 3, "gui:popup x y node");
        const std::string node = a[2];
        guiSelect(interp, 0, node);
        std::vector<std::string> data = tcl::splitList(nodeData(interp, node));
        std::string type = data.empty() ? "" : data[0];
        tk::destroy(interp, ".qzTreePopup");
        if (type != "folder" && type != "round") return Obj();
        tk::call(interp, {"menu", ".qzTreePopup", "-tearoff", 0, "-bd", 1});
        tk::call(interp, {".qzTreePopup", "add", "command", "-label", msg(interp, "rename"), "-command",
                          tcl::list({"skating::gui:popup:rename", node}).str()});
        tk::call(interp, {"tk_popup", ".qzTreePopup", a[0], a[1]});
        return Obj();
    });
    def("gui:popup:rename", [interp](const tcl::Args& a) {
        const std::string node = a.at(0);
        clickMark() = false;
        std::vector<std::string> data = tcl::splitList(nodeData(interp, node));
        if (!data.empty() && data[0] == "folder") treeEdit(interp, node);
        else renameRound(interp, node);
        return Obj();
    });
    def("gui:popup:atPointer", [interp](const tcl::Args& a) {
        std::vector<std::string> xy = tcl::splitList(tk::str(interp, {"winfo", "pointerxy", "."}));
        tcl::eval(interp, {"skating::gui:popup", xy.at(0), xy.at(1), a.at(0)});
        return Obj();
    });
    def("gui:event", [interp](const tcl::Args&) {
        guiEvent(interp);
        return Obj();
    });
    // Helpers of the tabs' raise and create commands: the other layers' commands run only
    // once those layers exist.
    def("gui:select:callIfExists", [interp](const tcl::Args& a) {
        std::vector<std::string> all = a.all();
        std::vector<Obj> words(all.begin(), all.end());
        Obj r;
        callIfExists(interp, words, &r);
        return r;
    });
    def("gui:select:raiseCouples", [interp](const tcl::Args&) {
        fastentryMode(interp, "init:couples");
        std::string frame = tabFrame(interp, "couples");
        tk::call(interp, {"focus", frame});
        return Obj();
    });
    def("gui:select:flow", [interp, args](const tcl::Args& a) {
        args(a, 3, "gui:select:flow container items gap");
        if (tk::exists(interp, a[0])) flowItems(interp, a[0], a.list(1), a.integer(2, "gap"));
        return Obj();
    });
    def("gui:select:raiseDance", [interp, args](const tcl::Args& a) {
        args(a, 3, "gui:select:raiseDance folder round dance");
        raiseDancePage(interp, a[0], a[1], a[2]);
        return Obj();
    });
    def("gui:select:raiseJudge", [interp](const tcl::Args& a) {
        callIfExists(interp, {"skating::finale:refresh", a.at(0), a.at(1)});
        callIfExists(interp, {"skating::fastentry:deselectAll"});
        fastentryMode(interp, "");
        return Obj();
    });
    def("gui:select:toggleExclusion", [interp](const tcl::Args& a) {
        // Never behind the scrutineer's back: without the display of the marks, nothing.
        if (!tcl::hasCommand(interp, "::skating::finale:exclusion:display")) return Obj();
        callIfExists(interp, {"skating::finale:exclusion:toggle", a.at(0), a.at(1), a.at(2)});
        callIfExists(interp, {"skating::finale:exclusion:display", a.at(0), a.at(1)});
        callIfExists(interp, {"skating::finale:exclusion:changed", a.at(0), a.at(1)});
        return Obj();
    });
}

}  // namespace qz::ui
