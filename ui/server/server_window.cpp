/*
 * Connects the window to the event server and to the sheets it receives. toggle starts and stops
 * the server, act hands the panel's buttons to the server's desk, and fillPanel rebuilds the panel
 * from the desk's status for the round selected in the tree. Updates come through the hooks set at
 * registration: written marks are queued and drawn at idle, other changes refresh the button and
 * schedule the panel. The choice, the pending flag, the redraw queue and the observer are
 * function-local statics, so they are shared by the whole process and outlive the panel.
 */
#include "ui/server/server_window.hpp"

#include "model/preference.hpp"
#include "ui/entry/entry.hpp"
#include "ui/kit/ask.hpp"
#include "ui/kit/dialog.hpp"
#include "ui/options/options.hpp"
#include "ui/shell/window.hpp"
#include "ui/tk.hpp"

#include "engine/round_plan.hpp"
#include "engine/round_result.hpp"
#include "i18n/format.hpp"
#include "model/preference.hpp"
#include "model/command.hpp"
#include "model/file_writer.hpp"
#include "model/identifiers.hpp"
#include "model/record.hpp"
#include "platform/platform.hpp"
#include "server/event_server.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <set>

namespace qz::ui::serverui {

using tcl::Obj;
namespace srv = qz::server;

namespace {

constexpr const char* kPanel = ".serverPanel";

// The panel's choice: one adjudicator and one dance of the selected round.
struct Choice {
    // An empty dance means that the adjudicator's name was clicked rather than a cell: enough for
    // "revoke", while the other actions need both.
    std::string judge, dance;
};
// Kept outside the widgets because fillPanel destroys and rebuilds them at every refresh; the cell
// to outline is found again from here.
Choice& choice() {
    static Choice c;
    return c;
}
// True from the moment scheduleRefresh arms its timer until fillPanel runs, so a burst of changes
// leads to one rebuild.
bool& refreshPending() {
    static bool p = false;
    return p;
}

// The grids and final views written since the interpreter was last idle: each is drawn once
// when the sheets that arrived together have all been written.
struct PendingRedraw {
    std::string competition, round, dance;
    bool final;
    // Gives std::set its order, and makes two sheets for the same grid equal: five adjudicators
    // sending the same dance of a round leave one entry, hence one redraw.
    auto operator<=>(const PendingRedraw&) const = default;
};
std::set<PendingRedraw>& pendingRedraws() {
    static std::set<PendingRedraw> p;
    return p;
}
// Empty until setRedrawObserver is called; an empty function tests false, and redrawPending then
// reports nothing.
std::function<void(double)>& redrawObserver() {
    static std::function<void(double)> o;
    return o;
}

// Runs at idle, once for all the entries queued since the last run.
void redrawPending(Tcl_Interp* interp) {
    std::set<PendingRedraw> todo;
    // The queue is emptied before drawing. Marks that arrive during a redraw then find it empty,
    // which makes the marksWritten hook arrange another idle run; they would otherwise be added to
    // a set being walked.
    todo.swap(pendingRedraws());
    for (const PendingRedraw& p : todo) {
        const auto start = std::chrono::steady_clock::now();
        if (p.final) finalMarksChanged(interp, p.competition, p.dance);
        else roundGridRedraw(interp, p.competition, p.round, p.dance);
        // A final counts as shown in every case, a round's grid only when it has a widget path, so
        // the observer gets no times for grids that are not open.
        const bool shown = p.final || !roundGridPath(interp, p.competition, p.round, p.dance).empty();
        if (redrawObserver() && shown)
            redrawObserver()(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
}

std::string buttonPath(Tcl_Interp* interp) {
    const std::string tb = guiRecord(interp).get("w:tb");
    return tb.empty() ? std::string() : tb + ".server";
}

// Brings the button in line with the server: text, colours and tooltip. Does nothing until the
// toolbar and its button exist.
void refreshButton(Tcl_Interp* interp) {
    const std::string b = buttonPath(interp);
    if (b.empty() || !tk::exists(interp, b)) return;
    srv::EventServer* s = srv::eventServer(interp);
    // The toolbar's label is short (the window is usable at 800x600 in every language); the
    // tooltip says it in full. Called at every contact of a device: only a start or a stop
    // changes the button.
    std::string address;
    if (s) {
        address = s->base();
        if (address.rfind("http://", 0) == 0) address = address.substr(7);
    }
    const std::string text = s ? i18n::formatMessage(interp, "server:button:on", {address}) : msg(interp, "server:button:off");
    // The text stands for the whole state: if it is unchanged, colours and tooltip are left alone
    // too. Anything new that the button should show has to alter this text, or be set before this
    // test.
    if (tk::cget(interp, b, "-text") == text) return;
    const std::string background = guiRecord(interp).get("t:server:background");
    if (s) {
        tk::configure(interp, b, {"-text", text, "-background", "#8fd19e", "-activebackground", "#a9dcb5"});
        tk::call(interp, {"DynamicHelp::add", b, "-text",
                          i18n::formatMessage(interp, "server:running", {s->base()}) + "\n" + msg(interp, "server:stop")});
    } else {
        tk::configure(interp, b, {"-text", text, "-background", background, "-activebackground", background});
        tk::call(interp, {"DynamicHelp::add", b, "-text", msg(interp, "server:stopped") + "\n" + msg(interp, "server:start")});
    }
}

// The selected competition's record and round, when a round of it is selected.
bool selectedRound(Tcl_Interp* interp, std::string& folder, std::string& round) {
    // Both outputs are filled even when the answer is false, so callers must go by the return
    // value and not by whether the strings are empty.
    Record gui = guiRecord(interp);
    folder = gui.get("v:folder");
    round = gui.get("v:round");
    // The result node of a competition can be selected like a round, but it has no sheets.
    if (folder.empty() || round.empty() || round == "__result__") return false;
    // The selected name must also be in the competition's own list of rounds, which rejects a
    // selection that does not match the record.
    const std::vector<std::string> levels = folderRecord(interp, folder).getList("levels");
    return std::find(levels.begin(), levels.end(), round) != levels.end();
}

// Tooltip text of one sheet. In a final, couples 12 and 15 placed 1 and 2 give "12: 1, 15: 2"; in
// another round the same couples marked give "12 15", the mark's value being left out.
std::string marksText(const srv::SheetMarks& marks, bool final) {
    std::string out;
    for (const auto& [couple, mark] : marks) {
        // A zero counts as no mark and is skipped before the separator is added, so no stray comma
        // or space appears.
        if (mark == 0) continue;
        if (!out.empty()) out += final ? ", " : " ";
        out += final ? couple + ": " + std::to_string(static_cast<int>(mark)) : couple;
    }
    return out;
}

// Carries out a panel button on the current choice. The bell is the answer when something needed
// is missing or the desk refuses.
void act(Tcl_Interp* interp, const char* what) {
    srv::EventServer* s = srv::eventServer(interp);
    std::string folder, round;
    // These conditions hold for "revoke" too, although it uses only the adjudicator: a round must
    // be selected in the tree.
    if (!s || !selectedRound(interp, folder, round) || choice().judge.empty()) {
        tk::bell(interp);
        return;
    }
    const std::string w = what;
    if (w == "revoke") {
        // Revoking concerns the adjudicator and not one sheet, so it is handled before the dance
        // is required, and it is the one action that asks first.
        if (!ask::confirmDelete(interp, i18n::formatMessage(interp, "server:confirmRevoke", {choice().judge}), kPanel))
            return;
        s->desk().revoke(choice().judge);
        return;
    }
    if (choice().dance.empty()) {
        tk::bell(interp);
        return;
    }
    // Words other than "reopen" and "take" end in keepOwn; a new button needs its own branch here,
    // or it would act as "keep".
    bool done = w == "reopen" ? s->desk().reopen(folder, round, choice().dance, choice().judge)
              : w == "take"   ? s->desk().takeHeld(folder, round, choice().dance, choice().judge)
                              : s->desk().keepOwn(folder, round, choice().dance, choice().judge);
    if (!done) tk::bell(interp);
}

// Rebuilds the panel's body from nothing, since the number of dances and adjudicators changes with
// the selected round. Called by the timer, by a click in the panel, by a change of selection and
// on opening.
void fillPanel(Tcl_Interp* interp) {
    // Cleared before the test for the panel: if the panel was closed while the timer ran, a flag
    // left set would block every later scheduleRefresh.
    refreshPending() = false;
    const std::string body = std::string(kPanel) + ".body";
    if (!tk::exists(interp, body)) return;
    for (const std::string& child : tcl::splitList(tk::str(interp, {"winfo", "children", body})))
        tk::destroy(interp, child);
    // May be null. The table is still drawn then, from default statuses and contacts, under the
    // "stopped" line.
    srv::EventServer* s = srv::eventServer(interp);
    const std::string status = body + ".status";
    tk::call(interp, {"label", status, "-anchor", "w", "-font", "competition",
                      "-text", s ? i18n::formatMessage(interp, "server:running", {s->base()}) : msg(interp, "server:stopped")});
    tk::call(interp, {"grid", status, "-row", 0, "-column", 0, "-columnspan", 20, "-sticky", "w", "-pady", Obj("0 6")});
    std::string folder, round;
    if (!selectedRound(interp, folder, round)) {
        tk::call(interp, {"label", body + ".none", "-text", msg(interp, "server:noRound")});
        tk::call(interp, {"grid", body + ".none", "-row", 1, "-column", 0, "-columnspan", 20, "-sticky", "w"});
        return;
    }
    Record f = folderRecord(interp, folder);
    const std::string title = body + ".round";
    std::string roundName = f.get(id::roundKey(round, "name"));
    // A name stored for the round wins; the engine supplies one only when none is stored.
    if (roundName.empty()) roundName = engine::roundsGetName(f, round);
    tk::call(interp, {"label", title, "-anchor", "w", "-text", f.get("label") + " - " + roundName});
    tk::call(interp, {"grid", title, "-row", 1, "-column", 0, "-columnspan", 20, "-sticky", "w", "-pady", Obj("0 4")});
    const std::vector<std::string> dances = engine::roundDances(f, round);
    const std::vector<std::string> judges = f.getList(id::judgesKey(round));
    const bool final = round == "finale";
    for (std::size_t d = 0; d < dances.size(); ++d) {
        const std::string h = body + ".h" + std::to_string(d);
        tk::call(interp, {"label", h, "-text", dances[d]});
        // Column 0 is kept for the adjudicators' names, so dance d stands in column d + 1 and the
        // contact comes after the last one: with five dances, columns 1 to 5 and then 6.
        tk::call(interp, {"grid", h, "-row", 2, "-column", static_cast<int>(d) + 1, "-padx", 2});
    }
    const std::string hc = body + ".hc";
    tk::call(interp, {"label", hc, "-text", msg(interp, "server:contact")});
    tk::call(interp, {"grid", hc, "-row", 2, "-column", static_cast<int>(dances.size()) + 1, "-padx", 6});
    for (std::size_t j = 0; j < judges.size(); ++j) {
        // Rows 0 to 2 hold the status, the title and the headings, so the first adjudicator is on
        // row 3.
        const int row = static_cast<int>(j) + 3;
        const std::string& judge = judges[j];
        const std::string name = body + ".j" + std::to_string(j);
        tk::call(interp, {"label", name, "-anchor", "w",
                          "-text", judge + "  " + eventRecord(interp).get(id::nameKey(judge))});
        tk::call(interp, {"grid", name, "-row", row, "-column", 0, "-sticky", "we", "-padx", Obj("0 6")});
        for (std::size_t d = 0; d < dances.size(); ++d) {
            const srv::SheetStatus st = s ? s->desk().status(folder, round, dances[d], judge) : srv::SheetStatus{};
            // The starting values are those of a waiting sheet; the switch replaces them for the
            // other states, and its Waiting case leaves them as they are.
            std::string text = msg(interp, "server:waiting"), colour = "#eeeeee";
            switch (st.state) {
            case srv::SheetState::Received:
                text = i18n::formatMessage(interp, "server:received", {srv::clockText(st.ms)});
                colour = "#8fd19e";
                break;
            case srv::SheetState::Held:
                text = i18n::formatMessage(interp, "server:held", {srv::clockText(st.ms)});
                colour = "#ffd166";
                break;
            case srv::SheetState::Kept:
                text = msg(interp, "server:kept:state");
                colour = "#cfcfcf";
                break;
            case srv::SheetState::Waiting: break;
            }
            // The outline marks the cell whose adjudicator and dance are both chosen; after a
            // click on a name the dance is empty and no cell matches.
            const bool chosen = choice().judge == judge && choice().dance == dances[d];
            const std::string cell = body + ".c" + std::to_string(j) + "_" + std::to_string(d);
            tk::call(interp, {"label", cell, "-text", text, "-background", colour, "-width", 16,
                              "-relief", chosen ? "solid" : "flat", "-bd", chosen ? 2 : 1, "-padx", 4, "-pady", 3});
            tk::call(interp, {"grid", cell, "-row", row, "-column", static_cast<int>(d) + 1, "-padx", 2, "-pady", 1,
                              "-sticky", "we"});
            if (!st.marks.empty())
                tk::call(interp, {"DynamicHelp::add", cell, "-text", marksText(st.marks, final)});
            // The handler runs long after this function's lists are gone, so it captures its own
            // copies of the dance and the adjudicator.
            const std::string dance = dances[d];
            kit::ownedBind(interp, cell, cell, "<Button-1>", [interp, judge, dance](const tk::Event&) {
                choice() = {judge, dance};
                fillPanel(interp);
                // fillPanel has just destroyed the label that was clicked, so the event must not
                // go on to further bindings.
                return std::string(tk::kBreak);
            });
        }
        const srv::Contact c = s ? s->desk().lastContact(judge) : srv::Contact{};
        const std::string contact = body + ".t" + std::to_string(j);
        tk::call(interp, {"label", contact, "-anchor", "w",
                          "-text", c.ms ? srv::clockText(c.ms) + "  " + c.address : msg(interp, "server:never")});
        tk::call(interp, {"grid", contact, "-row", row, "-column", static_cast<int>(dances.size()) + 1, "-sticky", "w",
                          "-padx", 6});
        kit::ownedBind(interp, name, name, "<Button-1>", [interp, judge](const tk::Event&) {
            // Clears the dance, so that "revoke" is available and the actions on a single sheet
            // ring the bell.
            choice() = {judge, {}};
            fillPanel(interp);
            return std::string(tk::kBreak);
        });
    }
}

void scheduleRefresh(Tcl_Interp* interp) {
    // A refresh already waiting will read the latest state when it runs, so a second one adds
    // nothing; with no panel open there is nothing to fill.
    if (refreshPending() || !tk::exists(interp, kPanel)) return;
    refreshPending() = true;
    // The 50 ms gather the changes that arrive close together into one rebuild.
    tk::after(interp, 50, [interp] { fillPanel(interp); });
}

// The panel follows the tree's selection while it is open.
void followSelection(Tcl_Interp* interp, std::string last) {
    if (!tk::exists(interp, kPanel)) return;
    Record gui = guiRecord(interp);
    std::string now = gui.get("v:folder") + "\t" + gui.get("v:round");
    if (now != last) fillPanel(interp);
    tk::after(interp, 500, [interp, now] { followSelection(interp, now); });
}

// A running server is stopped without a question. Otherwise the address and port are read from the
// preferences at this moment, so a change to them counts from the next start.
void toggle(Tcl_Interp* interp) {
    if (srv::eventServer(interp)) {
        srv::stopServer(interp);
        return;
    }
    srv::ServerSettings s;
    s.address = preference(interp, "pref:server:address");
    s.port = tk::toInt(preference(interp, "pref:server:port"), -1);
    // An empty text means success; on failure the message is shown and the panel stays closed.
    if (std::string error = srv::startServer(interp, s); !error.empty()) {
        ask::error(interp, error);
        return;
    }
    openServerPanel(interp);
}

}  // namespace

void buildServerButton(Tcl_Interp* interp, const std::string& toolbar) {
    const std::string b = toolbar + ".server";
    tk::call(interp, {"button", b, "-bd", 1, "-padx", 6, "-command", "skating::gui:server:toggle"});
    tk::call(interp, {"pack", b, "-side", "left", "-padx", Obj("8 0")});
    // Has to come before refreshButton, which paints the button green when a server is already
    // running; this value is what a stop restores.
    guiRecord(interp).set("t:server:background", tk::cget(interp, b, "-background"));
    refreshButton(interp);
}

void openServerPanel(Tcl_Interp* interp) {
    // An open panel is raised and refilled. Returning here also avoids starting a second
    // followSelection chain beside the one that belongs to it.
    if (tk::exists(interp, kPanel)) {
        tk::call(interp, {"raise", kPanel});
        fillPanel(interp);
        return;
    }
    kit::Dialog d(interp, {.path = kPanel, .titleKey = "server:panel", .resizable = true});
    tk::call(interp, {"frame", d / "body", "-padx", 8, "-pady", 8});
    tk::call(interp, {"pack", d / "body", "-side", "top", "-fill", "both", "-expand", 1});
    // The four actions read the choice when pressed, not when the dialog is built. "close"
    // captures the dialog handle by value because d is a local that is gone when the button is
    // used.
    d.buttons({{.id = "reopen", .label = msg(interp, "server:reopen"), .action = [interp] { act(interp, "reopen"); },
                .width = 0},
               {.id = "take", .label = msg(interp, "server:take"), .action = [interp] { act(interp, "take"); }, .width = 0},
               {.id = "keep", .label = msg(interp, "server:keep"), .action = [interp] { act(interp, "keep"); }, .width = 0},
               {.id = "revoke", .label = msg(interp, "server:revoke"), .action = [interp] { act(interp, "revoke"); },
                .width = 0},
               {.id = "close", .label = msg(interp, "server:close"), .action = [d] { d.close(); },
                .role = kit::Role::Escape}});
    // The body is filled before the dialog is shown, so it does not appear empty.
    fillPanel(interp);
    d.show();
    Record gui = guiRecord(interp);
    const std::string now = gui.get("v:folder") + "\t" + gui.get("v:round");
    // Begins with the selection just drawn, so the first check does not rebuild the panel for
    // nothing.
    tk::after(interp, 500, [interp, now] { followSelection(interp, now); });
}

void buildServerOptionsPage(Tcl_Interp* interp, const std::string& frame) {
    const std::string inner = options::titleFrame(interp, frame + ".srv", "server:options");
    Record gui = guiRecord(interp);
    const std::string address = inner + ".address", port = inner + ".port";
    tk::call(interp, {"label", inner + ".la", "-text", msg(interp, "server:address"), "-anchor", "w"});
    // The list offers the machine's own addresses, but the field is editable and another text can
    // be typed. Both fields write straight to the gui record's variables.
    tk::call(interp, {"ComboBox", address, "-width", 18, "-editable", 1,
                      "-values", tcl::list(platform::localAddresses()),
                      "-textvariable", tk::recordVar("gui", "pref:server:address")});
    tk::call(interp, {"label", inner + ".lp", "-text", msg(interp, "server:port"), "-anchor", "w"});
    tk::call(interp, {"SpinBox", port, "-width", 7, "-range", Obj("1 65535 1"),
                      "-textvariable", tk::recordVar("gui", "pref:server:port")});
    tk::call(interp, {"label", inner + ".help", "-text", msg(interp, "server:addressHelp"), "-justify", "left",
                      "-wraplength", 560, "-anchor", "w"});
    tk::call(interp, {"grid", inner + ".la", address, "-sticky", "w", "-padx", 4, "-pady", 3});
    tk::call(interp, {"grid", inner + ".lp", port, "-sticky", "w", "-padx", 4, "-pady", 3});
    tk::call(interp, {"grid", inner + ".help", "-columnspan", 2, "-sticky", "w", "-padx", 4, "-pady", Obj("8 3")});
    (void)gui;
    tk::call(interp, {"pack", frame + ".srv", "-side", "top", "-fill", "x", "-anchor", "n", "-padx", 4, "-pady", 4});
}

// Replaces the observer set before; passing an empty function turns the reports off.
void setRedrawObserver(std::function<void(double ms)> observer) { redrawObserver() = std::move(observer); }

void registerServerWindowCommands(Tcl_Interp* interp) {
    // Saved under another name (Save as): the new file is the event now, and its lock is taken
    // (the automatic copy is no event of its own).
    static bool listening = false;
    // The listener is added once per process, however often this function is called. It therefore
    // works on the interpreter it is given and captures none.
    if (!listening) {
        listening = true;
        file::addSavedListener([](Tcl_Interp* in, const std::string& path) {
            const std::string automatic = ".autosave.ska";
            // Compares the end of the path. "cup.autosave.ska" has 16 characters and the suffix
            // 13, so the comparison starts at 3 and matches. The length test comes first because
            // the subtraction is unsigned and would wrap round for a shorter path.
            if (path.size() >= automatic.size() && path.compare(path.size() - automatic.size(), automatic.size(), automatic) == 0)
                return;
            // Taken whether or not a server is running; only the step after it depends on one.
            srv::lockEvent(in, path);
            // Once the save sequence has made it the event's name, a running server follows.
            if (srv::EventServer* s = srv::eventServer(in); s && s->desk().eventFile() != path)
                tk::afterIdle(in, [in, path] {
                    // Checked again at idle: if the event's name is not this path by then, the
                    // server must not follow it.
                    if (guiRecord(in).get("v:filename") != path) return;
                    if (std::string error = srv::followEventFile(in, path); !error.empty()) ask::error(in, error);
                });
        });
    }
    tcl::defineSkating(interp, "gui:server:toggle", [interp](const tcl::Args& a) {
        a.expect(0, 0, "");
        toggle(interp);
        return Obj();
    });
    tcl::defineSkating(interp, "gui:server:panel", [interp](const tcl::Args& a) {
        a.expect(0, 0, "");
        openServerPanel(interp);
        return Obj();
    });
    srv::setServerHooks({
        .marksWritten =
            [](Tcl_Interp* in, const srv::SheetForm& f) {
                // The test must come before the insertion: only the entry that finds the queue
                // empty arranges the idle run, and the later ones join it.
                if (pendingRedraws().empty()) tk::afterIdle(in, [in] { redrawPending(in); });
                pendingRedraws().insert({f.competition, f.round, f.dance, f.final});
            },
        .changed =
            [](Tcl_Interp* in) {
                // The button is cheap to check and is refreshed at once; the panel is rebuilt as a
                // whole, so it goes through the delayed refresh.
                refreshButton(in);
                scheduleRefresh(in);
            },
    });
}

}  // namespace qz::ui::serverui
