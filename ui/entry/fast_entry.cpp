// Fast entry in the main window: every key no widget takes goes to the state machine of
// fast_entry_core; this file shows what it decides on the grids, the tabs and the help line.
#include "model/identifiers.hpp"
#include "ui/entry/entry.hpp"
#include "ui/shell/window.hpp"

#include <algorithm>
#include <map>
#include <memory>

namespace qz::ui {

using tcl::Obj;

namespace {

bool isFinalRound(const std::string& mode) { return mode == "finale"; }

// The window's side of the state machine. It keeps no copy of the selection: each display call
// reads mode, folder, dance and adjudicator from the gui record again, so a caller must write its
// new state there before asking for it to be shown. The one piece of state held here is the reset
// timer.
class WindowView : public FastEntryView {
public:
    explicit WindowView(Tcl_Interp* interp) : interp_(interp) {}
    void refuse(const std::string& helpKey) override { entryRefuse(interp_, helpKey); }
    void showSelection() override {
        Record gui = guiRecord(interp_);
        const std::string mode = gui.get("v:mode");
        // With fast entry off, or in the competition's init: tabs, there is no grid of marks to
        // highlight. rfind with position 0 is a prefix test: init:couples matches, finale does
        // not.
        if (mode.empty() || mode.rfind("init:", 0) == 0) return;
        if (isFinalRound(mode)) finalViewShowSelection(interp_, gui.get("v:folder"), gui.get("v:dance"), true);
        else roundGridShowJudge(interp_, gui.get("v:folder"), mode, gui.get("v:dance"), gui.getInt("v:judge", -1), true);
        refreshHelpLine(interp_);
    }
    // v:judge is left as it stands. The state machine calls this before it writes a new v:judge,
    // so the old highlight goes while the record still describes it.
    void deselectAll() override {
        Record gui = guiRecord(interp_);
        const std::string mode = gui.get("v:mode");
        if (mode.empty() || mode.rfind("init:", 0) == 0) return;
        if (isFinalRound(mode)) finalViewShowSelection(interp_, gui.get("v:folder"), gui.get("v:dance"), false);
        else roundGridShowJudge(interp_, gui.get("v:folder"), mode, gui.get("v:dance"), -1, false);
    }
    void marksChanged(const std::string& folder, const std::string& round, const std::string& dance,
                      const std::string& couple, int judge) override {
        if (isFinalRound(round)) finalMarksChanged(interp_, folder, dance);
        else roundGridMarksChanged(interp_, folder, round, dance, couple, judge);
    }
    void raiseTab(const std::string& tab) override {
        std::string nb = notebookPath(interp_);
        auto pages = tcl::splitList(tk::str(interp_, {nb, "pages"}));
        std::string target = tab;
        // A dance of a ten-dance competition has its rounds as tabs; past its last dance the
        // round's result page is at the end.
        if (std::find(pages.begin(), pages.end(), target) == pages.end()) return;
        // A tab id that has no page was dropped above, so the notebook is not asked for a name it
        // does not know.
        tk::call(interp_, {nb, "raise", target});
    }
    void toggleCouple(const std::string& folder, const std::string& couple) override {
        callIfExists(interp_, {"skating::manage:couples:toggle", folder, couple});
    }
    void toggleJudge(const std::string& folder, const std::string& judge) override {
        callIfExists(interp_, {"skating::manage:judges:toggleJudge", folder, judge, "all", 1});
    }
    // Cancelling first keeps a single timer pending: a run of keys pushes the reset back to 300000
    // ms, five minutes, after the last one.
    void restartTimer() override {
        cancelTimer();
        Tcl_Interp* interp = interp_;
        // The id is emptied as the timer fires, before timeout runs, so that a later cancelTimer
        // does not try to cancel an event that is already over.
        timer_ = tk::after(interp, 300000, [interp, this] {
            timer_.clear();
            fastEntry(interp).timeout();
        });
        guiRecord(interp_).set("v:after", timer_);
    }
    // May be called with nothing pending, as setMode does on each change of mode; an empty id
    // skips the cancel.
    void cancelTimer() override {
        if (!timer_.empty()) tk::afterCancel(interp_, timer_);
        timer_.clear();
        guiRecord(interp_).set("v:after", "");
    }

private:
    Tcl_Interp* interp_;
    std::string timer_;
};

// The entry holds a reference to the view. Members are destroyed in reverse order, so with the
// view declared first it outlives the entry; keep this order.
struct Entry {
    std::unique_ptr<WindowView> view;
    std::unique_ptr<FastEntry> entry;
};

// One pair per interpreter. A std::map does not move its elements on insertion, so the reference
// fastEntry hands out survives the arrival of another interpreter.
std::map<Tcl_Interp*, Entry>& entries() {
    static std::map<Tcl_Interp*, Entry> e;
    return e;
}

// The help line of the page shown, if it has one.
std::string currentHelpLine(Tcl_Interp* interp) {
    if (!mainWindowExists(interp)) return {};
    std::string nb = notebookPath(interp);
    // Without a page name, raise only reports the page on top and changes nothing.
    std::string page = tk::str(interp, {nb, "raise"});
    if (page.empty()) return {};
    std::string path = tabFrame(interp, page) + ".help";
    // A page without a help line gives an empty path, which both callers take as nothing to write
    // to.
    return tk::exists(interp, path) ? path : std::string();
}

// Id of the timer that ends a refusal message, empty while none is shown. It is returned by
// reference because entryRefuse stores the new id through it.
std::string& helpTimer(Tcl_Interp* interp) {
    static std::map<Tcl_Interp*, std::string> timers;
    return timers[interp];
}

}  // namespace

FastEntry& fastEntry(Tcl_Interp* interp) {
    Entry& e = entries()[interp];
    if (!e.entry) {
        e.view = std::make_unique<WindowView>(interp);
        e.entry = std::make_unique<FastEntry>(interp, *e.view);
        // Registered in the creating branch, hence once for each pair made. The interpreter itself
        // is the client data, as it is the key of both maps.
        Tcl_CallWhenDeleted(interp, [](ClientData cd, Tcl_Interp*) {
            entries().erase(static_cast<Tcl_Interp*>(cd));
            helpTimer(static_cast<Tcl_Interp*>(cd)).clear();
        }, interp);
    }
    return *e.entry;
}

// The label must be a direct child of the tab's frame: currentHelpLine finds it by that frame's
// path and the same .help suffix.
std::string makeHelpLine(Tcl_Interp* interp, const std::string& parent) {
    std::string path = parent + ".help";
    tk::call(interp, {"label", path, "-font", "normal", "-anchor", "w", "-justify", "left", "-foreground", "#00008b"});
    tk::call(interp, {"pack", path, "-side", "bottom", "-fill", "x", "-padx", 5});
    // The text wraps inside the page, whatever its width.
    tk::bind(interp, path, "<Configure>", [interp, path](const tk::Event&) {
        // A label 400 pixels wide wraps at 390; one that is still 1 pixel wide before layout gets
        // 100 instead of a negative length.
        tk::configure(interp, path, {"-wraplength", std::max(100, tk::integer(interp, {"winfo", "width", path}) - 10)});
        return std::string(tk::kContinue);
    });
    return path;
}

// What fast entry waits for, in the words of the catalogue.
void refreshHelpLine(Tcl_Interp* interp) {
    std::string path = currentHelpLine(interp);
    // While a refusal is on display its timer id is set and the red text stays. The timer's
    // callback empties the id before it calls here, otherwise the message would never give way.
    if (path.empty() || !helpTimer(interp).empty()) return;
    Record gui = guiRecord(interp);
    const std::string mode = gui.get("v:mode");
    std::string text;
    if (!mode.empty() && mode.rfind("init:", 0) != 0) {
        Record folder = folderRecord(interp, gui.get("v:folder"));
        auto judges = folder.getList(id::judgesKey(mode));
        int judge = gui.getInt("v:judge", -1);
        const std::string pending = gui.get("v:judge:pending");
        // A two-character code being typed: the adjudicator it will select, not yet chosen.
        if (!pending.empty()) text = msg(interp, "judge") + " " + pending + " ?";
        else if (judge == -2) text = msg(interp, "entry:roundDoneHint");
        else if (judge < 0 || judge >= static_cast<int>(judges.size())) text = msg(interp, "entry:chooseJudge");
        else if (isFinalRound(mode))
            text = msg(interp, "judge") + " " + judges[judge] + " : " +
                   msg(interp, gui.getInt("v:byRank") ? "entry:byPlace" : "entry:byCouple");
        else {
            Record f = folderRecord(interp, gui.get("v:folder"));
            text = msg(interp, "judge") + " " + judges[judge] + " : " + msg(interp, "entry:crosses");
            std::string typed = gui.get("v:couple");
            if (!typed.empty()) text += "   [" + typed + "]";
        }
    }
    // Outside a round the text is still empty here, which blanks the line. The colour is set again
    // because a refusal leaves it red.
    tk::configure(interp, path, {"-text", text, "-foreground", "#00008b"});
}

// The bell rings even on a page without a help line. A second refusal within the two seconds
// cancels the first one's timer, so the newer message gets its full time.
void entryRefuse(Tcl_Interp* interp, const std::string& helpKey) {
    tk::bell(interp);
    std::string path = currentHelpLine(interp);
    if (path.empty()) return;
    std::string& timer = helpTimer(interp);
    if (!timer.empty()) tk::afterCancel(interp, timer);
    tk::configure(interp, path, {"-text", msg(interp, helpKey), "-foreground", "red"});
    timer = tk::after(interp, 2000, [interp] {
        helpTimer(interp).clear();
        refreshHelpLine(interp);
    });
}

void registerFastEntryCommands(Tcl_Interp* interp) {
    auto def = [interp](const std::string& name, tcl::ArgsCommand fn) { tcl::defineSkating(interp, name, std::move(fn)); };
    // fastentry:init window: every key press of the window that no widget takes, Alt, Meta and
    // Control combinations excepted. Entries and tables break their own keys.
    def("fastentry:init", [interp](const tcl::Args& a) {
        const std::string top = a.at(0);
        tk::bind(interp, top, "<KeyPress>", [interp](const tk::Event& e) {
            // Control 4, Alt/Mod1 8, Meta/Mod2.. ignored by the state mask (Num Lock is Mod2).
            if (e.s & (4 | 8 | 64)) return std::string(tk::kContinue);
            fastEntry(interp).key(e.K);
            return std::string(tk::kContinue);
        });
        // Entry starts switched off; keys are ignored until fastentry:mode names a mode.
        fastEntry(interp).setMode("");
        return Obj();
    });
    def("fastentry:mode", [interp](const tcl::Args& a) {
        fastEntry(interp).setMode(a.empty() ? "" : a[0]);
        return Obj();
    });
    def("fastentry", [interp](const tcl::Args& a) {
        fastEntry(interp).key(a.at(0));
        return Obj();
    });
    def("fastentry:selectJudge", [interp](const tcl::Args&) {
        entries()[interp].view->showSelection();
        return Obj();
    });
    def("fastentry:selectRanking", [interp](const tcl::Args&) {
        // The position is moved past excluded couples before it is shown, or the highlight would
        // land on the old one.
        fastEntry(interp).adjustRanking();
        entries()[interp].view->showSelection();
        return Obj();
    });
    def("fastentry:adjustRanking", [interp](const tcl::Args&) {
        fastEntry(interp).adjustRanking();
        return Obj();
    });
    def("fastentry:deselectAll", [interp](const tcl::Args&) {
        // Called for its side effect: it creates the view on first use, which the next line
        // dereferences.
        fastEntry(interp);
        entries()[interp].view->deselectAll();
        return Obj();
    });
    def("fastentry:selectByCode", [interp](const tcl::Args& a) {
        fastEntry(interp).selectJudgeByCode(a.at(0));
        return Obj();
    });
}

void registerEntryCommands(Tcl_Interp* interp) {
    registerFastEntryCommands(interp);
    registerRoundGridCommands(interp);
    registerRoundResultCommands(interp);
    registerFinalViewCommands(interp);
    registerFinalJudgeCommands(interp);
    registerRankingCommands(interp);
    registerResultsViewCommands(interp);
}

}  // namespace qz::ui
