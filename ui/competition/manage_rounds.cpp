// The rounds management tab of a competition: the round plan shown and edited. Automatic or
// manual plan, a row per round from the 1/64 final to the semi-final (used, number passed on,
// second chance), the final, explicit names and the 50% rule. The rules are the round plan's
// (engine); this file only shows them and takes the user's choices.
#include "model/catalogue_keys.hpp"
#include "model/event_ops.hpp"
#include "model/identifiers.hpp"
#include "engine/round_edit.hpp"
#include "engine/round_plan.hpp"
#include "ui/dialogs.hpp"
#include "ui/event/editor.hpp"
#include "ui/shell/window.hpp"

#include <algorithm>

namespace qz::ui {

using tcl::Obj;

namespace {

// Empty until build has run once, and it may name a frame destroyed since, so draw and refresh
// test it before use.
std::string frameOf(Tcl_Interp* interp) { return guiRecord(interp).get("w:manage:rounds"); }
// The competition on show, set by refresh. The window commands carry no competition id and rely on
// this one.
std::string folderShown(Tcl_Interp* interp) { return guiRecord(interp).get("t:rounds:folder"); }

// Lowers the whole text, not just its first letter, so that a message can stand inside a sentence.
std::string lowerFirst(Tcl_Interp* interp, const std::string& text) { return tk::str(interp, {"string", "tolower", text}); }

// The two zeros limit the change to the first character; the rest keeps its case.
std::string upperFirst(Tcl_Interp* interp, const std::string& text) {
    return tk::str(interp, {"string", "toupper", text, 0, 0});
}

// Shows the plan: the summary, one row per round with its numbers and ranges, the final.
void draw(Tcl_Interp* interp) {
    const std::string f = frameOf(interp);
    // Returns quietly when the tab was never built or is gone, so a change made elsewhere can call
    // it freely.
    if (f.empty() || !tk::exists(interp, f)) return;
    const std::string folderId = folderShown(interp);
    Record folder = folderRecord(interp, folderId);
    const int couples = static_cast<int>(folder.getList(id::couplesKey("all")).size());
    tk::configure(interp, f + ".summary", {"-text", std::to_string(couples) + " " + lowerFirst(interp, msg(interp, "couples")) +
                                                        " " + msg(interp, "competing") + "."});
    const bool manual = folder.get("round:generation", "auto") == "user";
    // Explicit names can be chosen only in a manual plan; in an automatic one the box is greyed
    // but keeps its value.
    tk::configure(interp, f + ".strip.naming", {"-state", manual ? "normal" : "disabled"});
    const std::string grid = f + ".plan.rows";
    // The rows are rebuilt at each draw because their number varies: a round with a second chance
    // takes two.
    for (const auto& child : tcl::splitList(tk::str(interp, {"winfo", "children", grid}))) tk::destroy(interp, child);
    // The ranges are computed from the plan as it stands, so the engine must have applied a change
    // before draw is called.
    auto ranges = engine::manageRoundsRanges(folder);
    int row = 0;
    // Without any used round, all couples go straight to the final.
    int toFinal = couples;
    for (const auto& r : ranges) {
        const std::string& round = r.round;
        const std::string p = grid + ".r" + round;
        const bool used = folder.getInt(id::roundKey(round, "use")) != 0;
        const bool split = folder.getInt(id::roundKey(round, "split")) != 0;
        // The box is tied to the record's own field, so the new value is already stored when the
        // command runs.
        tk::call(interp, {"checkbutton", p + "use", "-text", msg(interp, roundNameMsgKey(round)), "-width", 10, "-anchor", "w",
                          "-font", "bold", "-variable", tk::recordVar(folderId, id::roundKey(round, "use")),
                          "-command", tcl::list({"skating::manage:rounds:toggle:window", round}).str()});
        std::string selectText = split ? upperFirst(interp, msg(interp, "firstChance")) + ", " + msg(interp, "select2")
                                       : msg(interp, "select2");
        // Long texts wrap (French: "Première chance, sélectionner"), so a row fits 800x600.
        tk::call(interp, {"label", p + "sel", "-text", selectText, "-anchor", "e", "-wraplength", 150, "-justify", "right"});
        // The upper limit is raised to the lower one when the range is empty, since the widget
        // needs a "from" no greater than its "to". The field stays visible but disabled for an
        // unused round.
        tk::call(interp, {"spinbox", p + "nb", "-width", 3, "-from", r.passOn.min, "-to", std::max(r.passOn.min, r.passOn.max),
                          "-textvariable", tk::recordVar(folderId, id::roundKey(round, "nb")), "-bd", 1,
                          "-background", "gray95", "-state", used ? "normal" : "disabled",
                          "-command", tcl::list({"skating::manage:rounds:modify:window"}).str()});
        // A used round reads like "among 28", the number of couples entering it; an unused one
        // shows just the word for couples.
        tk::call(interp, {"label", p + "among", "-anchor", "w", "-wraplength", 140, "-justify", "left", "-text",
                          used ? msg(interp, "couples:among") + " " + std::to_string(r.entering)
                               : lowerFirst(interp, msg(interp, "couples"))});
        tk::call(interp, {"checkbutton", p + "split", "-text", msg(interp, "secondChance"), "-wraplength", 90, "-justify", "left",
                          "-state", used ? "normal" : "disabled",
                          "-variable", tk::recordVar(folderId, id::roundKey(round, "split")), "-command",
                          tcl::list({"skating::manage:rounds:split:window", round}).str()});
        for (const auto& w : {p + "nb"}) {
            bindEntry(interp, w, {}, true);
            // The spinbox runs its command for the arrows, not for typing, so Return is bound to
            // the same command to bring a typed number into range.
            tk::bindScript(interp, w, "<Return>", "skating::manage:rounds:modify:window");
        }
        tk::call(interp, {"grid", p + "use", "-row", row, "-column", 0, "-sticky", "w"});
        tk::call(interp, {"grid", p + "sel", "-row", row, "-column", 1, "-sticky", "e"});
        tk::call(interp, {"grid", p + "nb", "-row", row, "-column", 2, "-sticky", "w", "-padx", 3});
        tk::call(interp, {"grid", p + "among", "-row", row, "-column", 3, "-sticky", "w"});
        tk::call(interp, {"grid", p + "split", "-row", row, "-column", 4, "-sticky", "w", "-padx", Obj("4 0")});
        ++row;
        // The second row belongs to the same round and appears only while the round is both used
        // and split.
        if (used && split) {
            // The second chance is stored as a round with an id of its own, so its number has its
            // own key.
            const std::string r2 = id::secondChanceId(round);
            tk::call(interp, {"label", p + "sel2", "-text", upperFirst(interp, msg(interp, "secondChance")) + ", " + msg(interp, "select2"),
                              "-anchor", "e", "-wraplength", 150, "-justify", "right"});
            tk::call(interp, {"spinbox", p + "nb2", "-width", 3, "-from", r.chance.min, "-to", std::max(r.chance.min, r.chance.max),
                              "-textvariable", tk::recordVar(folderId, id::roundKey(r2, "nb")), "-bd", 1,
                              "-background", "gray95", "-command", "skating::manage:rounds:modify:window"});
            bindEntry(interp, p + "nb2", {}, true);
            tk::bindScript(interp, p + "nb2", "<Return>", "skating::manage:rounds:modify:window");
            // Those who did not pass at the first chance dance again: with 28 entering and 18
            // passed on, this reads "among 10".
            tk::call(interp, {"label", p + "among2", "-anchor", "w", "-wraplength", 140, "-justify", "left", "-text",
                              msg(interp, "couples:among") + " " +
                                  std::to_string(r.entering - folder.getInt(id::roundKey(round, "nb")))});
            tk::call(interp, {"grid", p + "sel2", "-row", row, "-column", 1, "-sticky", "e"});
            tk::call(interp, {"grid", p + "nb2", "-row", row, "-column", 2, "-sticky", "w", "-padx", 3});
            tk::call(interp, {"grid", p + "among2", "-row", row, "-column", 3, "-sticky", "w"});
            ++row;
        }
        // Each used round overwrites the value, so the last one decides. With 18 passed on and 6
        // more from the second chance, 24 go on.
        if (used) toFinal = folder.getInt(id::roundKey(round, "nb")) + folder.getInt(id::roundKey(id::secondChanceId(round), "nb"));
    }
    // The final is part of every plan, so its box is shown ticked and disabled. It needs a
    // variable of its own because no field of the record stands behind it.
    tcl::setVar(interp, "::skating::t_finalUse", Obj(1));
    tk::call(interp, {"checkbutton", grid + ".final", "-text", msg(interp, "round:finale"), "-width", 10, "-anchor", "w",
                      "-font", "bold", "-state", "disabled", "-variable", "::skating::t_finalUse"});
    tk::call(interp, {"label", grid + ".finalN", "-anchor", "w",
                      "-text", std::to_string(toFinal) + " " + lowerFirst(interp, msg(interp, "couples")) + "."});
    tk::call(interp, {"grid", grid + ".final", "-row", row, "-column", 0, "-sticky", "w"});
    tk::call(interp, {"grid", grid + ".finalN", "-row", row, "-column", 1, "-columnspan", 3, "-sticky", "w"});
}

// After every change: the 50% rule, the ranges, the tree.
void changed(Tcl_Interp* interp) {
    // The 50% rule may alter the plan, so it is applied before the redraw; otherwise the rows
    // would show numbers that no longer hold.
    Record folder = folderRecord(interp, folderShown(interp));
    engine::manageRoundsCheck50(folder);
    model::markModified(interp);
    // Passes the competition's id so that its entry in the tree can follow the plan; skipped when
    // the command is not defined.
    callIfExists(interp, {"skating::manage:rounds:adjustTreeColor", folder.name()});
    draw(interp);
}

// Creates the fixed parts of the tab: summary, mode buttons, help text and the strip of options.
// The rows come from draw, which fills the empty rows frame made here.
void build(Tcl_Interp* interp, const std::string& folderId, const std::string& frame) {
    for (const auto& child : tcl::splitList(tk::str(interp, {"winfo", "children", frame}))) tk::destroy(interp, child);
    Record gui = guiRecord(interp);
    const std::string f = frame + ".r";
    // Stored for frameOf, through which draw finds the widgets; until then it would look at the
    // previous tab.
    gui.set("w:manage:rounds", f);
    tk::call(interp, {"frame", f});
    tk::call(interp, {"pack", f, "-fill", "both", "-expand", 1, "-padx", 5, "-pady", 10});
    tk::call(interp, {"label", f + ".summary", "-font", "competition", "-anchor", "w"});
    tk::call(interp, {"frame", f + ".mode"});
    // The buttons write "auto" or "user" straight into the record. These are the values draw
    // compares with, so they must not be translated; only the labels are.
    for (const auto& [value, key] : std::vector<std::pair<std::string, std::string>>{{"auto", "automatic"}, {"user", "manual"}}) {
        tk::call(interp, {"radiobutton", f + ".mode." + value, "-text", msg(interp, key), "-value", value, "-variable",
                          tk::recordVar(folderId, "round:generation"), "-command", "skating::manage:rounds:mode:window"});
        tk::call(interp, {"pack", f + ".mode." + value, "-side", "left", "-anchor", "w", "-padx", Obj("0 15")});
    }
    tk::call(interp, {"frame", f + ".plan", "-bd", 2, "-relief", "groove"});
    tk::call(interp, {"frame", f + ".plan.rows"});
    tk::call(interp, {"pack", f + ".plan.rows", "-side", "top", "-fill", "x", "-padx", 2, "-pady", 5});
    tk::call(interp, {"text", f + ".plan.help", "-font", "tips", "-height", 10, "-relief", "flat", "-bd", 0, "-wrap", "word",
                      "-tabs", tcl::list({20, 90, 115}), "-background", tk::cget(interp, ".", "-background"),
                      "-highlightthickness", 0, "-width", 40});
    // The help message is a Tcl list of pairs, a piece of text followed by the tag it is inserted
    // with.
    auto words = tcl::splitList(msg(interp, "help:rounds"));
    // The test on i + 1 keeps the access within the list: five items give two insertions and the
    // fifth is left out.
    for (size_t i = 0; i + 1 < words.size(); i += 2) tk::call(interp, {f + ".plan.help", "insert", "end", words[i], words[i + 1]});
    // Disabled only after the text is in, because a disabled text widget ignores insertions, from
    // a script too.
    tk::call(interp, {f + ".plan.help", "configure", "-state", "disabled"});
    // Without a help text the widget stays unpacked and takes no room.
    if (!words.empty()) tk::call(interp, {"pack", f + ".plan.help", "-side", "top", "-fill", "both", "-expand", 1, "-padx", 5});
    tk::call(interp, {"frame", f + ".strip", "-bd", 2, "-relief", "groove"});
    tk::call(interp, {"checkbutton", f + ".strip.naming", "-text", msg(interp, "naming"), "-wraplength", 200, "-justify", "left", "-variable",
                      tk::recordVar(folderId, "round:explicitNames"), "-command", "skating::manage:rounds:names:window"});
    // Shares the command of the number fields: the numbers are brought into range, then the
    // changed rule is applied.
    tk::call(interp, {"checkbutton", f + ".strip.half", "-text", msg(interp, "50%rule"), "-wraplength", 220, "-justify", "left", "-variable",
                      tk::recordVar(folderId, "round:use50%rule"), "-command", "skating::manage:rounds:modify:window"});
    tk::call(interp, {"pack", f + ".strip.naming", "-side", "left", "-anchor", "n"});
    tk::call(interp, {"pack", f + ".strip.half", "-side", "right"});
    // The strip is a child of the outer frame shown inside the plan's. It has to be created after
    // the plan, since Tk stacks later siblings higher and the plan would otherwise cover it.
    tk::call(interp, {"pack", f + ".strip", "-in", f + ".plan", "-side", "bottom", "-fill", "x"});
    // The two management modes side by side under the summary, so that the plan's rows have the
    // whole width and "couples among the 28" still fits a window of 800x600.
    tk::call(interp, {"grid", f + ".summary", "-row", 0, "-column", 0, "-sticky", "w", "-pady", Obj("0 6")});
    tk::call(interp, {"grid", f + ".mode", "-row", 1, "-column", 0, "-sticky", "w", "-pady", Obj("0 6")});
    tk::call(interp, {"grid", f + ".plan", "-row", 2, "-column", 0, "-sticky", "nsew"});
    // Column 0 and row 2 take all the spare room, so a larger window widens and heightens the plan
    // while the summary and the modes keep their height.
    tk::call(interp, {"grid", "columnconfigure", f, 0, "-weight", 1});
    tk::call(interp, {"grid", "rowconfigure", f, 2, "-weight", 1});
}

// manage:rounds:refresh: builds the tab once, applies the mode without asking, fits the numbers.
void refresh(Tcl_Interp* interp, const std::string& folderId, std::string frame) {
    if (frame.empty()) frame = tabFrame(interp, "rounds");
    Record folder = folderRecord(interp, folderId);
    Record gui = guiRecord(interp);
    // Rebuilds when the competition asks for it (a missing flag counts as 1), when another one was
    // on show, or when the widgets are gone. In other cases the widgets are kept, as their
    // variables already point to this competition.
    if (folder.getInt("t:roundsNeedInit", 1) == 1 || gui.get("t:rounds:folder") != folderId || !tk::exists(interp, frameOf(interp))) {
        // Must be set before draw, which takes the competition from here and not from an argument.
        gui.set("t:rounds:folder", folderId);
        build(interp, folderId, frame);
        folder.set("t:roundsNeedInit", 0);
    }
    // Brings the plan up to date before the rows are drawn from it, also when the widgets were
    // kept.
    engine::manageRoundsRefresh(folder);
    callIfExists(interp, {"skating::fastentry:mode", ""});
    draw(interp);
}

}  // namespace

// The window commands follow one pattern: fetch the competition on show, let the engine carry out
// the choice, then call changed. A new command that edits the plan needs that last call, or the
// event is not marked as modified and the rows stay old.
void registerManageRoundsCommands(Tcl_Interp* interp) {
    defineUi(interp, "manage:rounds:refresh", [interp](const tcl::Args& a) {
        refresh(interp, a.at(0), a.size() > 1 ? a[1] : std::string());
        return Obj();
    });
    defineUi(interp, "manage:rounds:mode:window", [interp](const auto&) {
        Record folder = folderRecord(interp, folderShown(interp));
        // The chosen mode is already in the record, written by the radio button; the engine is
        // left to act on it.
        engine::manageRoundsMode(folder, true);
        changed(interp);
        return Obj();
    });
    defineUi(interp, "manage:rounds:toggle:window", [interp](const tcl::Args& a) {
        Record folder = folderRecord(interp, folderShown(interp));
        // The argument is the round's id, built into the box's command by draw; the new "use"
        // value is already stored at this point.
        engine::manageRoundsToggle(folder, a.at(0));
        changed(interp);
        return Obj();
    });
    defineUi(interp, "manage:rounds:split:window", [interp](const tcl::Args& a) {
        Record folder = folderRecord(interp, folderShown(interp));
        engine::manageRoundsSplit(folder, a.at(0), false);
        changed(interp);
        return Obj();
    });
    defineUi(interp, "manage:rounds:names:window", [interp](const auto&) {
        Record folder = folderRecord(interp, folderShown(interp));
        engine::manageRoundsExplicitNames(folder);
        changed(interp);
        return Obj();
    });
    defineUi(interp, "manage:rounds:modify:window", [interp](const auto&) {
        // A typed number is brought into its allowed range.
        Record folder = folderRecord(interp, folderShown(interp));
        for (const auto& r : engine::manageRoundsRanges(folder)) {
            // An unused round's field is disabled, so its stored number is left alone.
            if (folder.getInt(id::roundKey(r.round, "use")) == 0) continue;
            // Works on one stored number, so that the first and the second chance are treated
            // alike.
            auto clampKey = [&](const std::string& key, const scoring::Range& range) {
                int v = folder.getInt(key);
                // In a range of 6 to 12, a typed 15 becomes 12 and a 3 becomes 6. Raising the
                // upper limit to at least the lower one is required, as std::clamp is undefined
                // when they are reversed.
                int c = std::clamp(v, range.min, std::max(range.min, range.max));
                // Also rewrites a field whose value is in range but whose text differs from the
                // plain digits of that value; a correct field is not written again.
                if (c != v || folder.get(key) != std::to_string(v)) folder.set(key, c);
            };
            clampKey(id::roundKey(r.round, "nb"), r.passOn);
            // The second chance has a number to check only while the round is split, the same
            // condition under which draw shows its field.
            if (folder.getInt(id::roundKey(r.round, "split")) != 0)
                clampKey(id::roundKey(id::secondChanceId(r.round), "nb"), r.chance);
        }
        // Called even if no number was altered here: the arrows and the 50% box have already
        // written to the record by themselves.
        changed(interp);
        return Obj();
    });
}

}  // namespace qz::ui
