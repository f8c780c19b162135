// Views that follow the preferences which change them, as soon as a preference is set (the
// options window binds its controls straight to the keys): the marks grids and the final's
// views redraw for the adjudicators' names, the event editor's adjudicators table for the
// compact ten-dance column, the dances tab of the selected competition for the dance list.
#include "ui/entry/entry.hpp"
#include "ui/options/options.hpp"
#include "ui/shell/window.hpp"
#include "ui/tk.hpp"

#include "model/command.hpp"
#include "model/record.hpp"

#include <algorithm>
#include <map>
#include <set>

namespace qz::ui::options {

namespace {

// The preferences whose change a view shows, and the command that brings the view up to date.
struct Follower {
    const char* key;
    void (*follow)(Tcl_Interp*);
};

void callIfDefined(Tcl_Interp* interp, std::initializer_list<tcl::Obj> words) {
    if (tcl::hasCommand(interp, std::string(words.begin()->str()))) tcl::eval(interp, words);
}

void redrawRoundGrids(Tcl_Interp* interp) { roundGridsRedraw(interp); }
void redrawFinalViews(Tcl_Interp* interp) { finalViewsRedraw(interp); }
void refillJudgesTable(Tcl_Interp* interp) {
    if (tk::exists(interp, guiRecord(interp).get("w:event:judges"))) callIfDefined(interp, {"::skating::event:judges:display"});
}
// The dance buttons of the competition's dances tab, when it is on the screen.
void rebuildDancesTab(Tcl_Interp* interp) {
    Record gui = guiRecord(interp);
    const std::string folder = gui.get("v:folder");
    if (folder.empty() || !mainWindowExists(interp)) return;
    const std::string nb = notebookPath(interp);
    std::vector<std::string> pages = tcl::splitList(tk::str(interp, {nb, "pages"}));
    if (std::find(pages.begin(), pages.end(), "dances") == pages.end()) return;
    const std::string frame = tk::str(interp, {nb, "getframe", "dances"});
    if (tcl::splitList(tk::str(interp, {"winfo", "children", frame})).empty()) return;
    callIfDefined(interp, {"::skating::manage:dances:init", folder, frame});
}

const Follower kFollowers[] = {
    {"pref:names:rounds", redrawRoundGrids},
    {"pref:names:finale", redrawFinalViews},
    {"pref:explain:finale", redrawFinalViews},
    {"pref:judges:button:compact", refillJudgesTable},
    {"pref:dances", rebuildDancesTab},
    {"pref:dances:short", rebuildDancesTab},
};

// The keys changed since the views last followed; they follow once the display is idle, so a
// list rewritten element by element rebuilds its view once.
std::map<Tcl_Interp*, std::set<std::string>>& pending() {
    static std::map<Tcl_Interp*, std::set<std::string>> keys;
    return keys;
}

void followPending(Tcl_Interp* interp) {
    std::set<std::string> keys = std::move(pending()[interp]);
    pending().erase(interp);
    std::set<void (*)(Tcl_Interp*)> done;
    for (const Follower& f : kFollowers)
        if (keys.count(f.key) && done.insert(f.follow).second) f.follow(interp);
}

}  // namespace

void followPreferences(Tcl_Interp* interp) {
    tcl::defineSkating(interp, "options:follow", [](const tcl::Args& a) {
        // Called by the variable traces: array name, element, operation.
        Tcl_Interp* interp = a.interp();
        const bool first = pending()[interp].empty();
        pending()[interp].insert(a.at(1));
        if (first)
            tcl::eval(interp, {"::after", "idle", tcl::list({"::skating::options:followPending"})});
        return tcl::Obj("");
    });
    tcl::defineSkating(interp, "options:followPending", [](const tcl::Args& a) {
        followPending(a.interp());
        return tcl::Obj("");
    });
    const std::string gui = guiRecord(interp).varName();
    for (const Follower& f : kFollowers) {
        const std::string var = gui + "(" + f.key + ")";
        // Installed once, whatever the number of main windows built (a change of language).
        tcl::Obj existing = tcl::eval(interp, {"::trace", "info", "variable", var});
        bool installed = false;
        for (const std::string& t : tcl::splitList(existing.str()))
            if (t.find("options:follow") != std::string::npos) installed = true;
        if (!installed) tcl::eval(interp, {"::trace", "add", "variable", var, "write", "::skating::options:follow"});
    }
}

}  // namespace qz::ui::options
