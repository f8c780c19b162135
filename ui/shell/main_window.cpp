// The main window `.top`: toolbar, tree of competitions, notebook, shortcuts, start screen,
// tree colours and the exit sequence.
#include "ui/server/live_window.hpp"
#include "ui/server/server_window.hpp"
#include "ui/app.hpp"
#include "model/preference.hpp"
#include "output/html/html_site.hpp"
#include "ui/event/database.hpp"
#include "ui/dialogs.hpp"
#include "output/print/commands.hpp"
#include "ui/options/options.hpp"
#include "ui/print/print_dialog.hpp"
#include "ui/shell/display.hpp"
#include "ui/shell/window.hpp"
#include "ui/entry/entry.hpp"

#include "host/interp.hpp"
#include "i18n/format.hpp"
#include "i18n/language.hpp"
#include "host/preferences.hpp"
#include "model/file_save.hpp"
#include "model/identifiers.hpp"
#include "engine/results_model.hpp"

#include <algorithm>
#include <functional>
#include <map>
#include <filesystem>

namespace qz::ui {

using tcl::Obj;

namespace {

const char* const kImages[] = {
    "imgNew", "imgLoad", "imgSave", "imgPrint", "imgOption", "imgNewFolder", "imgDeleteFolder", "imgUp",
    "imgDown", "imgCup", "imgCupTen", "imgRound", "imgRoundMain", "imgRoundChance", "imgResult", "imgOK",
    "imgNOK", "imgLeft", "imgRight", "imgPrintResult", "imgPrintList", "imgPrintSetup", "imgPrintGlobal",
    "imgPrintSheets", "imgPrintCup", "imgPrintWeb", "imgLogo"};

std::string imagesFolder(Tcl_Interp* interp) {
    namespace fs = std::filesystem;
    std::string exe = tcl::getVar(interp, "pathExecutable", host::executableFolder());
    for (const fs::path& candidate : {fs::path(exe) / "data" / "images", fs::path(exe) / ".." / "data" / "images",
                                      fs::path(exe) / ".." / ".." / "data" / "images"}) {
        std::error_code ec;
        if (fs::exists(candidate / "imgLogo.gif", ec)) return candidate.generic_string();
    }
#ifdef QZ_SOURCE_DIR
    return std::string(QZ_SOURCE_DIR) + "/data/images";
#else
    return (fs::path(exe) / "data" / "images").generic_string();
#endif
}

// The window needs the interface defaults even where the start-up did not set them (a window
// built in a bare interpreter): whatever is missing comes from the program's one table of
// defaults (host/preferences.hpp), and the named fonts are created from it when one is missing.
void ensureDefaults(Tcl_Interp* interp) {
    Record gui = guiRecord(interp);
    for (const auto& [key, value] : host::viewDefaults())
        if (!gui.has(key)) gui.set(key, value);
    for (const auto& [key, value] : host::preferenceDefaults())
        if (!gui.has(key)) gui.set(key, value);
    const std::vector<std::string> names = tcl::splitList(tk::str(interp, {"font", "names"}));
    for (const auto& [name, value] : host::fontDefaults()) {
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            host::createNamedFonts(interp);
            break;
        }
    }
    tcl::evalScript(interp, "namespace eval ::skating { variable displayFolder {}; variable displayRound {} }");
}

void button(Tcl_Interp* interp, const std::string& path, const std::string& image, const std::string& tipKey,
            std::vector<Obj> command) {
    tk::call(interp, {"button", path, "-image", image, "-bd", 1, "-command", tcl::list(command).str()});
    tk::call(interp, {"DynamicHelp::add", path, "-text", msg(interp, tipKey)});
}

// Window-wide shortcuts, bound to the tag "all" so every window of the program has them;
// text fields (bindEntry) and tables take that tag out of their binding tags.
void bindShortcuts(Tcl_Interp* interp) {
    struct Shortcut {
        const char* key;
        std::vector<Obj> command;
    };
    const std::vector<Shortcut> shortcuts = {
        {"q", {"skating::gui:exit"}},
        {"n", {"skating::gui:new"}},
        {"o", {"skating::gui:load"}},
        {"s", {"skating::gui:save", 1}},
        {"t", {"skating::gui:openWindow", "skating::gui:options", "dlg:notAvailable:options"}},
        {"p", {"skating::gui:print:fromToolbar"}},
        {"d", {"skating::gui:event"}},
        {"c", {"skating::folder:new"}},
    };
    for (const Shortcut& s : shortcuts) {
        std::string script = tcl::list(s.command).str() + "; break";
        std::string lower = s.key;
        std::string upper(1, static_cast<char>(std::toupper(static_cast<unsigned char>(lower[0]))));
        tk::bindScript(interp, "all", "<Control-Key-" + lower + ">", script);
        tk::bindScript(interp, "all", "<Control-Key-" + upper + ">", script);
    }
    tk::bindScript(interp, "all", "<Control-Key-Delete>", "skating::folder:delete; break");
    tk::bindScript(interp, "all", "<Control-Key-Up>", "skating::folder:up; break");
    tk::bindScript(interp, "all", "<Control-Key-Down>", "skating::folder:down; break");
}

void buildWindow(Tcl_Interp* interp) {
    Record gui = guiRecord(interp);
    const std::string top = ".top";
    tk::destroy(interp, top);
    tk::call(interp, {"toplevel", top});
    tk::call(interp, {"wm", "title", top, "Qzware"});
    tk::call(interp, {"wm", "protocol", top, "WM_DELETE_WINDOW", "skating::gui:exit"});
    gui.set("w:top", top);

    // 1. Toolbar.
    const std::string tb = top + ".tb";
    tk::call(interp, {"frame", tb});
    tk::call(interp, {"pack", tb, "-side", "top", "-fill", "x", "-pady", 5});
    gui.set("w:tb", tb);
    tk::call(interp, {"frame", tb + ".gap1", "-width", 5});
    button(interp, tb + ".new", "imgNew", "tip:new", {"skating::gui:new"});
    button(interp, tb + ".load", "imgLoad", "tip:open", {"skating::gui:load"});
    button(interp, tb + ".save", "imgSave", "tip:save", {"skating::gui:save", 0});
    button(interp, tb + ".options", "imgOption", "tip:options",
           {"skating::gui:openWindow", "skating::gui:options", "dlg:notAvailable:options"});
    tk::call(interp, {"frame", tb + ".gap2", "-width", 5});
    button(interp, tb + ".print", "imgPrint", "tip:print", {"skating::gui:print:fromToolbar"});
    for (const char* w : {".gap1", ".new", ".load", ".save", ".options", ".gap2", ".print"})
        tk::call(interp, {"pack", tb + w, "-side", "left"});
    serverui::buildServerButton(interp, tb);
    liveui::buildLiveButton(interp, tb);
    tk::call(interp, {"label", tb + ".round", "-textvariable", "::skating::displayRound", "-font", "competition",
                      "-foreground", guiColor(interp, "competition"), "-width", 15});
    tk::call(interp, {"pack", tb + ".round", "-side", "right"});
    tk::call(interp, {"label", tb + ".folder", "-textvariable", "::skating::displayFolder", "-font",
                      "competition"});
    tk::call(interp, {"pack", tb + ".folder", "-side", "left", "-fill", "x", "-expand", 1});
    gui.set("w:labelround", tb + ".round");

    // 2. Separator.
    tk::call(interp, {"frame", top + ".sep", "-height", 2, "-bd", 1, "-relief", "raised"});
    tk::call(interp, {"pack", top + ".sep", "-side", "top", "-fill", "x"});

    // 3. Paned window: the tree on the left, the notebook on the right.
    const std::string pw = top + ".pw";
    tk::call(interp, {"PanedWindow", pw, "-side", "top"});
    tk::call(interp, {"pack", pw, "-side", "top", "-fill", "both", "-expand", 1, "-padx", 5, "-pady", 5});
    std::string left = tk::str(interp, {pw, "add", "-weight", 0});
    std::string right = tk::str(interp, {pw, "add", "-weight", 1});

    tk::call(interp, {"button", left + ".event", "-text", msg(interp, "eventManagement"), "-bd", 1, "-command",
                      "skating::gui:event"});
    tk::call(interp, {"DynamicHelp::add", left + ".event", "-text", msg(interp, "tip:event")});
    tk::call(interp, {"pack", left + ".event", "-side", "top", "-fill", "x"});
    tk::call(interp, {"frame", left + ".gap1", "-height", 5});
    tk::call(interp, {"pack", left + ".gap1", "-side", "top"});

    const std::string buttons = left + ".buttons";
    tk::call(interp, {"frame", buttons});
    button(interp, buttons + ".new", "imgNewFolder", "tip:comp:new", {"skating::folder:new"});
    // Releasing the right button over "new competition" opens the template chooser.
    tk::bindScript(interp, buttons + ".new", "<ButtonRelease-3>", "skating::folder:template");
    button(interp, buttons + ".delete", "imgDeleteFolder", "tip:comp:delete", {"skating::folder:delete"});
    tk::call(interp, {"frame", buttons + ".gap", "-width", 5});
    button(interp, buttons + ".up", "imgUp", "tip:comp:moveup", {"skating::folder:up"});
    button(interp, buttons + ".down", "imgDown", "tip:comp:movedown", {"skating::folder:down"});
    for (const char* w : {".new", ".delete", ".gap", ".up", ".down"})
        tk::call(interp, {"pack", buttons + w, "-side", "left"});
    tk::call(interp, {"pack", buttons, "-side", "bottom"});
    tk::call(interp, {"frame", left + ".gap2", "-height", 5});
    tk::call(interp, {"pack", left + ".gap2", "-side", "bottom"});

    const std::string sw = left + ".sw";
    tk::call(interp, {"ScrolledWindow", sw, "-relief", "sunken", "-borderwidth", 1});
    const std::string tree = sw + ".tree";
    tk::call(interp, {"Tree", tree, "-background", "gray95", "-relief", "flat", "-borderwidth", 0,
                      "-highlightthickness", 0, "-width", 17, "-deltax", 20, "-deltay", 16, "-selectbackground",
                      guiColor(interp, "selection"), "-selectforeground",
                      guiColor(interp, "selectionFG"), "-padx", 18});
    tk::call(interp, {sw, "setwidget", tree});
    tk::call(interp, {"pack", sw, "-side", "top", "-fill", "both", "-expand", 1});
    tk::call(interp, {tree, "bindText", "<ButtonPress-1>", "skating::gui:select 1"});
    tk::call(interp, {tree, "bindText", "<Double-ButtonPress-1>", "skating::gui:select 2"});
    tk::call(interp, {tree, "bindText", "<ButtonPress-3>", "skating::gui:popup:atPointer"});
    tk::call(interp, {tree, "bindImage", "<ButtonPress-1>", "skating::gui:select 1"});
    gui.set("w:tree", tree);

    const std::string nb = right + ".nb";
    tk::call(interp, {"NoteBook", nb, "-font", "normal"});
    tk::call(interp, {"pack", nb, "-fill", "both", "-expand", 1});
    gui.set("w:notebook", nb);
    // The start screen lies under the pages: it shows while the notebook has none.
    tk::call(interp, {"canvas", nb + ".splash", "-highlightthickness", 0, "-bd", 0});
    drawSplash(interp);
    refreshSplash(interp);

    bindShortcuts(interp);
    // Every other key in the main window goes to fast entry when that layer exists.
    callIfExists(interp, {"skating::fastentry:init", top});
}

}  // namespace

std::string topWindow(Tcl_Interp* interp) { return guiRecord(interp).get("w:top", ".top"); }
std::string treePath(Tcl_Interp* interp) { return guiRecord(interp).get("w:tree"); }
std::string notebookPath(Tcl_Interp* interp) { return guiRecord(interp).get("w:notebook"); }
bool mainWindowExists(Tcl_Interp* interp) {
    std::string tree = treePath(interp);
    return !tree.empty() && tk::exists(interp, tree);
}

void setDisplay(Tcl_Interp* interp, const std::string& folder, const std::string& round) {
    tcl::setVar(interp, "::skating::displayFolder", Obj(folder));
    tcl::setVar(interp, "::skating::displayRound", Obj(round));
}

void colourTab(Tcl_Interp* interp, const std::string& id, const std::vector<std::pair<std::string, std::string>>& options) {
    const std::string nb = notebookPath(interp);
    std::vector<Obj> changed;
    for (const auto& [option, value] : options) {
        if (tk::str(interp, {nb, "itemcget", id, option}) == value) continue;
        changed.emplace_back(option);
        changed.emplace_back(value);
    }
    if (changed.empty()) return;
    // The notebook's own state of this notebook: whether it is drawn and which tab is raised.
    const std::string data = "::NoteBook::" + nb;
    const char* realized = Tcl_GetVar2(interp, data.c_str(), "realized", TCL_GLOBAL_ONLY);
    const char* selected = Tcl_GetVar2(interp, data.c_str(), "select", TCL_GLOBAL_ONLY);
    const bool alone = realized && selected && std::string(realized) == "1" && id != selected &&
                       tcl::hasCommand(interp, "::NoteBook::_itemconfigure") && tcl::hasCommand(interp, "::NoteBook::_draw_page");
    if (!alone) {
        std::vector<Obj> words{nb, "itemconfigure", id};
        words.insert(words.end(), changed.begin(), changed.end());
        tk::call(interp, words);
        return;
    }
    // Colours and state of a tab that is not raised change that tab's items only.
    tk::call(interp, {"::NoteBook::_itemconfigure", nb, id, tcl::list(changed)});
    tk::call(interp, {"::NoteBook::_draw_page", nb, id, 0});
}

std::string guiColor(Tcl_Interp* interp, const std::string& name) { return preference(interp, id::colorKey(name)); }

bool callIfExists(Tcl_Interp* interp, const std::vector<Obj>& words, Obj* result) {
    if (words.empty() || !tcl::hasCommand(interp, words.front().str())) return false;
    Obj r = tcl::eval(interp, words);
    if (result) *result = r;
    return true;
}

void deleteAllTabs(Tcl_Interp* interp) {
    std::string nb = notebookPath(interp);
    if (nb.empty() || !tk::exists(interp, nb)) return;
    for (const std::string& page : tcl::splitList(tk::str(interp, {nb, "pages"})))
        tk::call(interp, {nb, "delete", page});
    refreshSplash(interp);
}

void insertTab(Tcl_Interp* interp, const std::string& id, const std::string& label,
               const std::vector<Obj>& raiseCmd, const std::vector<Obj>& createCmd) {
    std::string nb = notebookPath(interp);
    std::vector<Obj> words{nb, "insert", "end", id, "-text", label};
    if (!raiseCmd.empty()) words.insert(words.end(), {"-raisecmd", tcl::list(raiseCmd)});
    if (!createCmd.empty()) words.insert(words.end(), {"-createcmd", tcl::list(createCmd)});
    tk::call(interp, words);
    refreshSplash(interp);
}

std::string tabFrame(Tcl_Interp* interp, const std::string& id) {
    return tk::str(interp, {notebookPath(interp), "getframe", id});
}

void raiseTab(Tcl_Interp* interp, const std::string& id) { tk::call(interp, {notebookPath(interp), "raise", id}); }

void refreshSplash(Tcl_Interp* interp) {
    std::string nb = notebookPath(interp);
    if (nb.empty() || !tk::exists(interp, nb + ".splash")) return;
    bool empty = tcl::splitList(tk::str(interp, {nb, "pages"})).empty();
    if (empty) tk::call(interp, {"place", nb + ".splash", "-x", 0, "-y", 0, "-relwidth", 1, "-relheight", 1});
    else tk::call(interp, {"place", "forget", nb + ".splash"});
}

void drawSplash(Tcl_Interp* interp) {
    std::string canvas = notebookPath(interp) + ".splash";
    if (!tk::exists(interp, canvas)) return;
    tk::call(interp, {canvas, "delete", "all"});
    // The logo's top left corner at (10, 30); each text line 1.1 times its font's line spacing.
    int y = 30;
    tk::call(interp, {canvas, "create", "image", 10, y, "-image", "imgLogo", "-anchor", "nw"});
    y += tk::integer(interp, {"image", "height", "imgLogo"}) + 20;
    auto lineHeight = [&](const char* font) {
        return static_cast<int>(1.1 * tk::integer(interp, {"font", "metrics", font, "-linespace"}));
    };
    tk::call(interp, {canvas, "create", "text", 10, y, "-anchor", "nw", "-font", "splash:big", "-text",
                      std::string("Version ") + host::kVersion});
    y += lineHeight("splash:big");
    tk::call(interp, {canvas, "create", "text", 10, y, "-anchor", "nw", "-font", "splash:normal", "-text",
                      "https://qz.example.org"});
    y += lineHeight("splash:normal") + 50;
    if (tk::str(interp, {"lsearch", "-exact", tk::call(interp, {"image", "names"}), "imgCustomLogo"}) == "-1")
        tk::call(interp, {"image", "create", "photo", "imgCustomLogo", "-width", 1, "-height", 1});
    tk::call(interp, {canvas, "create", "image", 10, y, "-image", "imgCustomLogo", "-anchor", "nw"});
}

void setTitleForFile(Tcl_Interp* interp, const std::string& fileName) {
    std::string top = topWindow(interp);
    if (!tk::exists(interp, top)) return;
    std::string tail = std::filesystem::path(fileName).filename().string();
    tk::call(interp, {"wm", "title", top, "QZ - Qzware    [" + tail + "]"});
}

void clearSelection(Tcl_Interp* interp) {
    Record gui = guiRecord(interp);
    for (const char* key : {"v:lastselection", "v:folder", "v:round", "v:dance"}) gui.set(key, "");
    setDisplay(interp, "", "");
    if (mainWindowExists(interp)) tk::call(interp, {treePath(interp), "selection", "clear"});
}

std::pair<std::string, std::string> splitNode(const std::string& node) {
    size_t dot = node.find('.');
    if (dot == std::string::npos) return {node, ""};
    return {node.substr(0, dot), node.substr(dot + 1)};
}

// Brings the children of a competition node in line with its record: one node per round of
// `levels` (or per dance of a ten-dance competition) and the result node, each in the colour
// `fillOf` gives it. Existing nodes keep their state and are touched only where they differ
// (every change makes the tree redraw all its nodes); nodes of rounds no longer planned go.
// Reads: <folder>(mode, levels, dances, round:<r>:split, round:<r>:name).
void syncRoundNodes(Tcl_Interp* interp, const std::string& folder,
                    const std::function<std::string(const std::string& node)>& fillOf) {
    const std::string tree = treePath(interp);
    Record record = folderRecord(interp, folder);
    struct Node {
        std::string id, text, data, image;
    };
    std::vector<Node> wanted;
    if (record.get("mode", "normal") == "ten") {
        for (const std::string& dance : record.getList("dances")) {
            std::string id = dance;
            std::replace(id.begin(), id.end(), ' ', '_');
            wanted.push_back({folder + "." + id, dance, tcl::list({"dance", dance}).str(), "imgRound"});
        }
    } else {
        for (const std::string& round : record.getList("levels")) {
            // The tree shows the stored name (typed names and first/second-chance forms stay);
            // only a round without one is named by the plan.
            std::string name = record.get(id::roundKey(round, "name"), round);
            if (!record.has(id::roundKey(round, "name"))) {
                try {
                    Obj r;
                    if (callIfExists(interp, {"skating::rounds:getName", folder, round}, &r)) name = r.str();
                } catch (const tcl::Error&) {
                }
            }
            std::string image = "imgRound";
            if (round.size() > 2 && round.compare(round.size() - 2, 2, ".2") == 0) image = "imgRoundChance";
            else if (record.get(id::roundKey(round, "split")) == "1") image = "imgRoundMain";
            wanted.push_back({folder + "." + round, name, tcl::list({"round", round}).str(), image});
        }
    }
    wanted.push_back({folder + ".__result__", msg(interp, "result"), "result", "imgResult"});
    std::vector<std::string> present = tcl::splitList(tk::str(interp, {tree, "nodes", folder}));
    std::vector<std::string> kept;
    for (const std::string& node : present) {
        bool keep = std::any_of(wanted.begin(), wanted.end(), [&](const Node& n) { return n.id == node; });
        if (keep) kept.push_back(node);
        else tk::call(interp, {tree, "delete", node});
    }
    for (size_t i = 0; i < wanted.size(); ++i) {
        const Node& n = wanted[i];
        const std::string fill = fillOf(n.id);
        // Node ids are the competition's id and the round's: one that exists is its child.
        if (std::find(kept.begin(), kept.end(), n.id) != kept.end()) {
            std::vector<Obj> change{tree, "itemconfigure", n.id};
            if (tk::str(interp, {tree, "itemcget", n.id, "-text"}) != n.text ||
                tk::str(interp, {tree, "itemcget", n.id, "-data"}) != n.data ||
                tk::str(interp, {tree, "itemcget", n.id, "-image"}) != n.image)
                change.insert(change.end(), {"-text", n.text, "-data", n.data, "-image", n.image});
            if (!fill.empty() && tk::str(interp, {tree, "itemcget", n.id, "-fill"}) != fill)
                change.insert(change.end(), {"-fill", fill});
            if (change.size() > 3) tk::call(interp, change);
            if (tk::integer(interp, {tree, "index", n.id}) != static_cast<int>(i))
                tk::call(interp, {tree, "move", folder, n.id, static_cast<int>(i)});
        } else {
            std::vector<Obj> insert{tree, "insert", static_cast<int>(i), folder, n.id, "-text", n.text,
                                    "-data", n.data, "-image", n.image};
            if (!fill.empty()) insert.insert(insert.end(), {"-fill", fill});
            tk::call(interp, insert);
        }
    }
}

void adjustTreeColor(Tcl_Interp* interp, const std::string& folder, bool keepMarks) {
    if (!mainWindowExists(interp)) return;
    const std::string tree = treePath(interp);
    if (tk::str(interp, {tree, "exists", folder}) != "1") return;
    // The normal and disabled colours are those of a check button on this platform.
    static std::string normal, disabled;
    if (normal.empty()) {
        tk::call(interp, {"checkbutton", ".qzColourProbe"});
        normal = tk::cget(interp, ".qzColourProbe", "-foreground");
        disabled = tk::cget(interp, ".qzColourProbe", "-disabledforeground");
        tk::destroy(interp, ".qzColourProbe");
    }
    // Finished means the results model's one completeness rule holds (the final can be
    // placed and every round before it rests on its marks), asked without writing anything
    // into the event. A ten-dance competition's dances are coloured each by its own final; a
    // round is enabled once it has couples (the first always).
    Record record = folderRecord(interp, folder);
    std::map<std::string, std::string> fills;
    bool resultReady = false;
    if (record.get("mode", "normal") == "ten") {
        const std::vector<std::string> dances = record.getList("dances");
        resultReady = !dances.empty();
        for (const std::string& dance : dances) {
            const bool complete = finalCanBePlaced(interp, subFolderId(folder, dance));
            resultReady = resultReady && complete;
            std::string node = folder + "." + dance;
            std::replace(node.begin() + static_cast<std::ptrdiff_t>(folder.size()), node.end(), ' ', '_');
            fills[node] = complete ? guiColor(interp, "finishedDance") : guiColor(interp, "activeDance");
        }
    } else {
        std::vector<std::string> levels = record.getList("levels");
        for (size_t i = 0; i < levels.size(); ++i)
            fills[folder + "." + levels[i]] = i == 0 || record.has(id::couplesKey(levels[i])) ? normal : disabled;
        // The final placed is not enough: every earlier round must rest on its own marks (a
        // plan regenerated after the final was danced has a first round nobody danced). A
        // final that cannot be placed decides without reading the rounds.
        resultReady = resultsComplete(interp, folder, keepMarks);
    }
    fills[folder + ".__result__"] = resultReady ? normal : disabled;
    syncRoundNodes(interp, folder, [&](const std::string& node) {
        auto at = fills.find(node);
        return at == fills.end() ? std::string() : at->second;
    });
    // Colours change only when they differ: every change makes the tree redraw all its nodes.
    const std::string colour =
        resultReady ? guiColor(interp, "finishedCompetition") : guiColor(interp, "activeCompetition");
    if (tk::str(interp, {tree, "itemcget", folder, "-fill"}) != colour)
        tk::call(interp, {tree, "itemconfigure", folder, "-fill", colour});
}

void openWindow(Tcl_Interp* interp, const std::string& command, const std::string& messageKey) {
    if (tcl::hasCommand(interp, command)) {
        tcl::eval(interp, {command});
        return;
    }
    std::string text = msg(interp, messageKey);
    infoBox(interp, text.empty() || text == messageKey ? msg(interp, "dlg:notAvailable") : text);
}

// Exit: asks to save a modified event (or whether to quit at all), writes a modified
// database, ends the process. Reads: gui(v:modified), gui(v:db:modified).
// Returns false when the user stayed in the program.
bool guiExit(Tcl_Interp* interp, bool reallyExit) {
    Record gui = guiRecord(interp);
    if (gui.getInt("v:modified") == 1) {
        std::string answer = questionBox(interp, msg(interp, "dlg:modifiedSave"), "yesnocancel", "yes");
        if (answer == "cancel") return false;
        // The program ends only when the event reached its file: a cancelled dialog or a
        // failed write keeps it open with the event as it was.
        if (answer == "yes" &&
            file::guiSave(interp, file::fileUi(interp), file::SaveMode::ChooseName) != file::SaveOutcome::Saved)
            return false;
    } else {
        std::string answer = questionBox(interp, msg(interp, "dlg:reallyQuit"), "okcancel", "ok");
        if (answer != "ok") return false;
    }
    // Edited language texts are asked about like the event: Cancel, or a save that did not
    // write, keeps the program open.
    if (i18n::languageModified(interp)) {
        std::string question = i18n::format(msg(interp, "dlg:modifiedLanguage"), {i18n::currentLanguageName(interp)});
        std::string answer = questionBox(interp, question, "yesnocancel", "yes");
        if (answer == "cancel") return false;
        if (answer == "yes" && i18n::languageSaveInteractive(interp) != i18n::SaveResult::Saved) return false;
    }
    databaseSaveAtExit(interp);
    if (reallyExit) tcl::eval(interp, {"exit", 0});
    return true;
}

void registerMainWindowCommands(Tcl_Interp* interp) {
    auto def = [interp](const std::string& name, tcl::ArgsCommand fn) { tcl::defineSkating(interp, name, std::move(fn)); };
    def("gui:main", [interp](const tcl::Args& a) {
        bool redisplayMode = !a.empty() && a[0] == "1";
        Record gui = guiRecord(interp);
        std::string geometry;
        if (redisplayMode && tk::exists(interp, ".top")) geometry = tk::str(interp, {"wm", "geometry", ".top"});
        buildWindow(interp);
        if (!redisplayMode) {
            tcl::eval(interp, {"skating::gui:new", 0});
            callIfExists(interp, {"skating::event:database:start"});
        } else {
            if (!geometry.empty()) tk::call(interp, {"wm", "geometry", ".top", geometry});
            redisplay(interp);
            for (const char* key : {"v:lastselection", "v:folder", "v:round", "v:dance"}) gui.set(key, "");
            gui.set("v:inEdit", 0);
            gui.set("v:inEvent", 0);
        }
        return Obj();
    });
    def("gui:splash:init", [interp](const tcl::Args&) {
        drawSplash(interp);
        return Obj();
    });
    def("gui:exit", [interp](const tcl::Args&) {
        guiExit(interp, true);
        return Obj();
    });
    def("manage:rounds:adjustTreeColor", [interp](const tcl::Args& a) {
        if (a.size() != 1) throw tcl::Error("wrong # args: should be \"manage:rounds:adjustTreeColor folder\"");
        adjustTreeColor(interp, splitNode(a[0]).first);
        return Obj();
    });
    def("gui:print:fromToolbar", [interp](const tcl::Args&) {
        guiRecord(interp).set("v:print:updateDisplay", 1);
        openWindow(interp, "skating::gui:print", "dlg:notAvailable:print");
        return Obj();
    });
    // gui:openWindow command ?messageKey?: runs the command that opens a window; while this
    // version of the program has no such window, says so in an information box.
    def("gui:openWindow", [interp](const tcl::Args& a) {
        if (a.empty() || a.size() > 2)
            throw tcl::Error("wrong # args: should be \"gui:openWindow command ?messageKey?\"");
        openWindow(interp, a[0], a.size() > 1 ? a[1] : "dlg:notAvailable");
        return Obj();
    });
}

void createImages(Tcl_Interp* interp) {
    std::string folder = imagesFolder(interp);
    std::vector<std::string> existing = tcl::splitList(tk::str(interp, {"image", "names"}));
    for (const char* name : kImages) {
        if (std::find(existing.begin(), existing.end(), name) != existing.end()) continue;
        std::string file = folder + "/" + name + ".gif";
        std::error_code ec;
        if (std::filesystem::exists(file, ec)) tk::call(interp, {"image", "create", "photo", name, "-file", file});
        else tk::call(interp, {"image", "create", "photo", name});
    }
}

void registerCommands(Tcl_Interp* interp) {
    tcl::evalScript(interp, "namespace eval ::skating::Table {}");
    tk::call(interp, {"package", "require", "BWidget"});
    try {
        tk::call(interp, {"package", "require", "Tktable"});
    } catch (const tcl::Error&) {
        // The editors' grids need it; the rest of the window works without.
    }
    ensureDefaults(interp);
    tk::call(interp, {"DynamicHelp::configure", "-font", "tips", "-delay", 500});
    registerDialogCommands(interp);
    registerMainWindowCommands(interp);
    registerSelectCommands(interp);
    registerCompetitionCommands(interp);
    installDisplay(interp);
    registerFileCommands(interp);
    registerNewEventCommands(interp);
    registerTemplateCommands(interp);
    registerTenDanceCommands(interp);
    registerTableCommands(interp);
    options::registerOptionsCommands(interp);
    registerPrintDialogCommands(interp);
    // Event day: marks grids, final views, result pages and fast entry.
    registerEntryCommands(interp);
    // The event editor, the competition manager's tabs and the names database.
    registerEditorCommands(interp);
    // The results site (print:html:*) for the print dialog and plug-ins.
    output::html::registerCommands(interp);
    // The page engine's commands (print:ps:*) for print plug-ins.
    print::registerCommands(interp);
    // The event server: its toolbar button, panel and options page.
    serverui::registerServerWindowCommands(interp);
    liveui::registerLiveWindowCommands(interp);
}

void buildMainWindow(Tcl_Interp* interp) {
    if (!tcl::hasCommand(interp, "::skating::gui:main")) registerCommands(interp);
    options::followPreferences(interp);
    createImages(interp);
    tcl::eval(interp, {"skating::gui:main", 0});
}

}  // namespace qz::ui
