// The notebook of one dance of a ten-dance competition (ten:init): each dance is a complete
// competition of its own, so its tabs are that sub-competition's couples, rounds and
// adjudicators, one tab per round of its plan, and its result. ten:rounds:check keeps the
// round and result tabs' states and colours in step with the marks.
#include "model/identifiers.hpp"
#include "ui/dialogs.hpp"
#include "ui/shell/window.hpp"

#include <algorithm>

namespace qz::ui {

using tcl::Obj;

namespace {

// The dance's own set-up tabs stand apart from its rounds by their colour.
constexpr const char* kSetupBackground = "#bfd3ff";
constexpr const char* kSetupActive = "#bfe1ff";
// The result tab: red and disabled until the dance's final is complete, then green.
constexpr const char* kResultOff = "#f3b4ad";
constexpr const char* kResultOffActive = "#ffffff";
constexpr const char* kResultOn = "#adf3b1";
constexpr const char* kResultOnActive = "#b6ffba";

// A notebook page name cannot hold a full stop (it becomes part of a widget path).
std::string roundTab(std::string round) {
    std::replace(round.begin(), round.end(), '.', '_');
    return round;
}

bool hasPage(Tcl_Interp* interp, const std::string& page) {
    std::vector<std::string> pages = tcl::splitList(tk::str(interp, {notebookPath(interp), "pages"}));
    return std::find(pages.begin(), pages.end(), page) != pages.end();
}

void configurePage(Tcl_Interp* interp, const std::string& page, const std::vector<Obj>& options) {
    std::vector<Obj> words{notebookPath(interp), "itemconfigure", page};
    words.insert(words.end(), options.begin(), options.end());
    tk::call(interp, words);
}

// Whether the dance's final is complete (check:dance of the final).
bool finalComplete(Tcl_Interp* interp, const std::string& sub, const std::string& dance) {
    try {
        Obj r;
        if (!callIfExists(interp, {"skating::check:dance", sub, "finale", dance}, &r)) return false;
        int b = 0;
        return Tcl_GetBooleanFromObj(nullptr, r.get(), &b) == TCL_OK && b != 0;
    } catch (const tcl::Error&) {
        return false;
    }
}

// The round's name as the plan gives it, for the tab's label.
std::string roundLabel(Tcl_Interp* interp, const std::string& sub, const std::string& round) {
    Record record = folderRecord(interp, sub);
    if (record.has(id::roundKey(round, "name"))) return record.get(id::roundKey(round, "name"));
    try {
        Obj r;
        if (callIfExists(interp, {"skating::rounds:getName", sub, round}, &r)) return r.str();
    } catch (const tcl::Error&) {
    }
    return round;
}

// The tab raised when the dance is selected: the round whose couples the scrutineer has to
// choose next, else the result of a complete final, else what is missing to start.
// Reads: <sub>(levels, couples:<r>, judges:<r>, couples:names).
std::string firstTab(Tcl_Interp* interp, const std::string& sub, const std::string& dance) {
    Record record = folderRecord(interp, sub);
    std::vector<std::string> levels = record.getList("levels");
    for (size_t i = 0; i < levels.size(); ++i) {
        const std::string& previous = levels[i == 0 ? 0 : i - 1];
        if (!record.has(id::couplesKey(levels[i])) && !record.getList(id::judgesKey(previous)).empty())
            return roundTab(previous);
    }
    if (finalComplete(interp, sub, dance)) return "result";
    if (record.getList(id::couplesKey("names")).empty()) return "couples";
    if (levels.empty()) return "couples";
    if (record.getList(id::judgesKey(levels.front())).empty()) return "judges";
    return roundTab(levels.back());
}

}  // namespace

// Reads: gui(v:inEvent), <sub>(levels, judges:<r>, couples:<r>, couples:all, and the final's
// marks through check:dance). Writes: <sub>(couples:<first round> when missing, dances:<r>).
void tenRoundsCheck(Tcl_Interp* interp, const std::string& sub, const std::string& dance) {
    if (guiRecord(interp).getInt("v:inEvent", 0) == 1) return;
    if (!mainWindowExists(interp)) return;
    Record record = folderRecord(interp, sub);
    std::vector<std::string> levels = record.getList("levels");
    for (size_t i = 0; i < levels.size(); ++i) {
        const std::string& round = levels[i];
        if (i == 0 && !record.has(id::couplesKey(round)))
            record.setObj(id::couplesKey(round), record.getObj(id::couplesKey("all")) ? record.getObj(id::couplesKey("all")) : Obj(""));
        record.setList(id::dancesKey(round), {dance});
        bool ready = !record.getList(id::judgesKey(round)).empty() && record.has(id::couplesKey(round));
        if (hasPage(interp, roundTab(round))) configurePage(interp, roundTab(round), {"-state", ready ? "normal" : "disabled"});
    }
    if (!hasPage(interp, "result")) return;
    bool complete = finalComplete(interp, sub, dance);
    configurePage(interp, "result", {"-state", complete ? "normal" : "disabled", "-background",
                                     complete ? kResultOn : kResultOff, "-activebackground",
                                     complete ? kResultOnActive : kResultOffActive});
}

// ten:init: the dance's tabs in the notebook, which the caller has emptied.
// Reads: <sub>(levels, round:<r>:name). Writes: <sub>(t:roundsNeedInit), and through
// tenRoundsCheck.
void tenInit(Tcl_Interp* interp, const std::string& sub, const std::string& dance) {
    if (!mainWindowExists(interp)) return;
    Record record = folderRecord(interp, sub);
    const std::vector<Obj> setupColours = {"-background", kSetupBackground, "-activebackground", kSetupActive};

    insertTab(interp, "couples", msg(interp, "couples"), {"skating::gui:select:raiseCouples", sub},
              {"skating::gui:select:callIfExists", "skating::manage:couples:init", sub});
    record.set("t:roundsNeedInit", 1);
    insertTab(interp, "rounds", msg(interp, "roundManagement"),
              {"skating::gui:select:callIfExists", "skating::manage:rounds:refresh", sub});
    insertTab(interp, "judges", msg(interp, "judges"),
              {"skating::gui:select:callIfExists", "skating::manage:judges:init", sub});
    for (const char* page : {"couples", "rounds", "judges"}) configurePage(interp, page, setupColours);

    for (const std::string& round : record.getList("levels"))
        insertTab(interp, roundTab(round), roundLabel(interp, sub, round),
                  {"skating::ten:raise:round", sub, dance, round}, {"skating::ten:init:round", sub, dance, round});
    insertTab(interp, "result", msg(interp, "result"), {}, {"skating::ten:init:result", sub, dance});

    tenRoundsCheck(interp, sub, dance);
    // A disabled tab cannot be raised: a round without adjudicators sends to them.
    std::string first = firstTab(interp, sub, dance);
    if (tk::str(interp, {notebookPath(interp), "itemcget", first, "-state"}) == "disabled") first = "judges";
    raiseTab(interp, first);
}

void registerTenDanceCommands(Tcl_Interp* interp) {
    auto def = [interp](const std::string& name, tcl::ArgsCommand fn) { tcl::defineSkating(interp, name, std::move(fn)); };
    // ten:init sub-competition ?notebook? dance
    def("ten:init", [interp](const tcl::Args& a) {
        a.expect(2, 3, "folder ?notebook? dance");
        tenInit(interp, a[0], a[a.size() - 1]);
        return Obj();
    });
    def("ten:init:round", [interp](const tcl::Args& a) {
        a.expect(3, 3, "folder dance round");
        buildRoundDancePage(interp, tabFrame(interp, roundTab(a[2])), a[0], a[2], a[1]);
        return Obj();
    });
    def("ten:init:result", [interp](const tcl::Args& a) {
        a.expect(2, 2, "folder dance");
        callIfExists(interp, {"skating::results:init", a[0], tabFrame(interp, "result")});
        return Obj();
    });
    // ten:rounds:check sub-competition dance ?rounds?
    def("ten:rounds:check", [interp](const tcl::Args& a) {
        a.expect(2, 3, "folder dance ?rounds?");
        tenRoundsCheck(interp, a[0], a[1]);
        return Obj();
    });
    // Raising a round's tab makes it the round worked on.
    def("ten:raise:round", [interp](const tcl::Args& a) {
        a.expect(3, 3, "folder dance round");
        guiRecord(interp).set("v:round", a[2]);
        raiseDancePage(interp, a[0], a[2], a[1]);
        return Obj();
    });
}

}  // namespace qz::ui
