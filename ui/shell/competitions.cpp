// The tree side of the competitions: showing one (folder:add), creating, deleting, moving, and
// rebuilding the whole tree (gui:redisplay). The records are changed by the model's folder
// operations; this file keeps the tree in step with them.
#include "ui/dialogs.hpp"
#include "ui/shell/window.hpp"

#include "model/event_ops.hpp"
#include "model/folders.hpp"

#include <algorithm>

namespace qz::ui {

using tcl::Obj;

namespace {

// The competition of the selected tree node, "" when none.
std::string selectedFolder(Tcl_Interp* interp) {
    if (!mainWindowExists(interp)) return guiRecord(interp).get("v:lastselection").empty()
                                              ? std::string()
                                              : splitNode(guiRecord(interp).get("v:lastselection")).first;
    std::vector<std::string> selected = tcl::splitList(tk::str(interp, {treePath(interp), "selection", "get"}));
    if (selected.empty()) return {};
    return splitNode(selected.front()).first;
}

// Scrolls the tree so that a competition's line and the lines of its rounds are wholly in view,
// the labels shown from their start. The tree only scrolls by whole lines and takes a line
// partly shown for a visible one, so the line after the last one wanted is brought in view too.
void showNode(Tcl_Interp* interp, const std::string& node) {
    const std::string tree = treePath(interp);
    tk::update(interp, true);  // the tree draws the new lines and its scroll region
    std::vector<std::string> lines = tcl::splitList(tk::str(interp, {tree, "nodes", node}));
    std::string last = lines.empty() ? node : lines.back();
    std::vector<std::string> root = tcl::splitList(tk::str(interp, {tree, "nodes", "root"}));
    auto after = std::find(root.begin(), root.end(), node);
    if (after != root.end() && after + 1 != root.end()) last = *(after + 1);
    const std::string canvas = tree + ".c";
    tk::call(interp, {tree, "see", last});
    // Whole lines: one more step while the last wanted line is cut by the bottom edge.
    auto bottomOf = [&](const std::string& n) {
        std::vector<std::string> box = tcl::splitList(tk::str(interp, {canvas, "bbox", "n:" + n}));
        return box.size() == 4 ? tk::toReal(box[3]) : 0.0;
    };
    const std::string wanted = lines.empty() ? node : lines.back();
    for (int i = 0; i < 3; ++i) {
        double visibleBottom = tk::real(interp, {canvas, "canvasy", tk::str(interp, {"winfo", "height", canvas})});
        if (bottomOf(wanted) <= visibleBottom) break;
        tk::call(interp, {canvas, "yview", "scroll", 1, "units"});
    }
    tk::call(interp, {tree, "see", node});
    tk::call(interp, {tree, "xview", "moveto", 0});
}

}  // namespace

// Reads: <folder>(mode). Inserts the tree node, then generates the rounds (mode create), which
// also inserts the round and result nodes under it.
void folderAdd(Tcl_Interp* interp, const std::string& folder, const std::string& label, int position) {
    if (mainWindowExists(interp)) {
        const std::string tree = treePath(interp);
        if (tk::str(interp, {tree, "exists", folder}) == "1") tk::call(interp, {tree, "delete", folder});
        std::string image = folderRecord(interp, folder).get("mode") == "ten" ? "imgCupTen" : "imgCup";
        Obj index = position < 0 ? Obj("end") : Obj(position);
        tk::call(interp, {tree, "insert", index, "root", folder, "-text", label, "-image", image, "-open", 1,
                          "-data", "folder"});
    }
    model::folderAddRecords(interp, folder);
    // Nothing shows the competition's marks yet: they are read for its colours alone. The
    // marks index (every list traced) is built by the first view that reads them, so opening
    // an event does not trace every list of every competition.
    adjustTreeColor(interp, folder, false);
}

void redisplay(Tcl_Interp* interp) {
    deleteAllTabs(interp);
    if (mainWindowExists(interp)) {
        const std::string tree = treePath(interp);
        tk::call(interp, {tree, "delete", tk::call(interp, {tree, "nodes", "root"})});
    }
    for (const std::string& folder : eventRecord(interp).getList("folders"))
        folderAdd(interp, folder, folderRecord(interp, folder).get("label"));
}

// folder:new: ignored while a tree label is being edited. Reads: gui(v:inEdit).
void folderNewInTree(Tcl_Interp* interp) {
    if (guiRecord(interp).getInt("v:inEdit") == 1) return;
    std::string id = model::folderNew(interp);
    folderAdd(interp, id, folderRecord(interp, id).get("label"));
    if (!mainWindowExists(interp)) return;
    showNode(interp, id);
    tcl::eval(interp, {"skating::gui:select", 0, id});
    // The label is edited once the program is idle, the new node then being drawn.
    tk::afterIdle(interp, [interp, id] {
        if (!mainWindowExists(interp) || tk::str(interp, {treePath(interp), "exists", id}) != "1") return;
        showNode(interp, id);
        tcl::eval(interp, {"skating::gui:popup:rename", id});
    });
}

// folder:delete [interactive]. Reads: event(folders), the competition's records.
void folderDeleteInTree(Tcl_Interp* interp, bool interactive) {
    std::string folder = selectedFolder(interp);
    if (folder.empty()) {
        tk::bell(interp);
        return;
    }
    if (interactive && model::folderHasContent(interp, folder) &&
        !ask::confirmDelete(interp, msg(interp, "dlg:confirmDelete")))
        return;
    // The tabs go first: a field bound to the competition's record would otherwise bring
    // back the keys it shows once the record is discarded.
    deleteAllTabs(interp);
    std::string next = model::folderDelete(interp, folder);
    clearSelection(interp);
    if (mainWindowExists(interp)) {
        const std::string tree = treePath(interp);
        if (tk::str(interp, {tree, "exists", folder}) == "1") tk::call(interp, {tree, "delete", folder});
    }
    if (interactive && !next.empty() && mainWindowExists(interp)) tcl::eval(interp, {"skating::gui:select", 0, next});
}

// folder:up / folder:down. Writes: event(folders), gui(v:modified).
void folderMoveInTree(Tcl_Interp* interp, int delta) {
    std::string folder = selectedFolder(interp);
    if (folder.empty()) return;
    if (!mainWindowExists(interp)) {
        model::folderMove(interp, folder, delta);
        return;
    }
    const std::string tree = treePath(interp);
    int index = tk::integer(interp, {tree, "index", folder});
    int count = static_cast<int>(tcl::splitList(tk::str(interp, {tree, "nodes", "root"})).size());
    int target = index + delta;
    // The first competition moved up, or the last down, stays where it is: nothing changed.
    if (target < 0 || target >= count) return;
    model::markModified(interp);
    tk::call(interp, {tree, "move", "root", folder, target});
    eventRecord(interp).setList("folders", tcl::splitList(tk::str(interp, {tree, "nodes", "root"})));
}

void registerCompetitionCommands(Tcl_Interp* interp) {
    auto def = [interp](const std::string& name, tcl::ArgsCommand fn) { tcl::defineSkating(interp, name, std::move(fn)); };
    def("folder:add", [interp](const tcl::Args& a) {
        if (a.size() < 2 || a.size() > 3)
            throw tcl::Error("wrong # args: should be \"folder:add folder label ?position?\"");
        int position = -1;
        if (a.size() == 3 && a[2] != "end") position = a.integer(2, "position");
        folderAdd(interp, a[0], a[1], position);
        return Obj();
    });
    def("folder:new", [interp](const tcl::Args&) {
        folderNewInTree(interp);
        return Obj();
    });
    def("folder:delete", [interp](const tcl::Args& a) {
        folderDeleteInTree(interp, a.empty() || a[0] != "0");
        return Obj();
    });
    def("folder:up", [interp](const tcl::Args&) {
        folderMoveInTree(interp, -1);
        return Obj();
    });
    def("folder:down", [interp](const tcl::Args&) {
        folderMoveInTree(interp, +1);
        return Obj();
    });
    def("folder:remove", [interp](const tcl::Args& a) {
        if (a.size() != 1) throw tcl::Error("wrong # args: should be \"folder:remove folders\"");
        std::vector<std::string> ids =
            a[0] == "all" ? eventRecord(interp).getList("folders") : tcl::splitList(a[0]);
        model::folderRemoveRecords(interp, a[0] == "all" ? std::vector<std::string>{"all"} : ids);
        if (mainWindowExists(interp)) {
            const std::string tree = treePath(interp);
            for (const std::string& id : ids)
                if (tk::str(interp, {tree, "exists", id}) == "1") tk::call(interp, {tree, "delete", id});
        }
        return Obj();
    });
    def("gui:redisplay", [interp](const tcl::Args&) {
        redisplay(interp);
        return Obj();
    });
}

}  // namespace qz::ui
