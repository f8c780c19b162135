/*
 * Builds the print dialog and carries its choice through to the preview or straight to the
 * printer. The widgets are bound directly to entries of the gui record, so the chosen job kind and
 * the options live there and not in a dialog object. Opening the dialog presets these entries from
 * the selected competition and round, builds the tabs, then picks the kind and tab to show. OK
 * reads the kind back, composes the job and hands it to the preview with a step that stores the
 * heats after output. The quick print goes the same way without a dialog, by changing the record
 * for a moment and restoring it.
 */
#include "ui/print/print_dialog.hpp"
#include "model/preference.hpp"

#include "ui/dialogs.hpp"
#include "ui/print/enrollment_dialog.hpp"
#include "ui/kit/ask.hpp"
#include "ui/kit/dialog.hpp"
#include "ui/print/print_preview.hpp"
#include "ui/tk.hpp"
#include "ui/shell/window.hpp"

#include "model/identifiers.hpp"
#include "model/record.hpp"
#include "output/print/jobs.hpp"
#include "output/print/sheets.hpp"
#include "scoring/heats.hpp"
#include "engine/marks_entry.hpp"
#include "engine/results_model.hpp"
#include "engine/round_plan.hpp"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

namespace qz::ui {

using tcl::Obj;

namespace {

// The one place that holds the chosen job kind. Radio buttons, option callbacks, tab raising and
// the preselection write it, and printDoit reads it. An empty value means that nothing is chosen
// yet, which openPrintDialog relies on while it preselects.
const std::string kWhat = "pref:print:what";

// Gives the Tcl variable behind a key of the gui record, so that a widget's -variable and
// guiRecord(interp).get(key) see the same value without any copying between them.
std::string var(const std::string& key) { return tk::recordVar("gui", key); }

// The selected competition and round of the main window, as the print job sees them.
struct Selection {
    // A folder with a dot in it is one dance of a ten-dance competition, and dance is the part
    // after the dot. ten is set only for the whole ten-dance competition, so ten and subten are
    // never both true.
    std::string folder, round, label, dance;
    bool ten = false, subten = false;
};

Selection selection(Tcl_Interp* interp) {
    Record gui = guiRecord(interp);
    Selection s;
    s.folder = gui.get("v:folder");
    s.round = gui.get("v:round");
    // Without a competition the round is still returned as read, while label, dance and both flags
    // keep their empty defaults. Callers therefore test folder before they use the rest.
    if (s.folder.empty()) return s;
    s.subten = s.folder.find('.') != std::string::npos;
    // Mode and label are taken from the parent competition. For example "7.Tango" gives parent "7"
    // and dance "Tango", with the label of "7"; a plain "7" is its own parent.
    std::string parent = s.subten ? s.folder.substr(0, s.folder.find('.')) : s.folder;
    s.ten = !s.subten && folderRecord(interp, parent).get("mode") == "ten";
    s.label = folderRecord(interp, parent).get("label");
    if (s.subten) s.dance = s.folder.substr(s.folder.find('.') + 1);
    return s;
}

// One radio button of a job kind; kinds whose sheets do not exist yet are shown disabled.
void kindButton(Tcl_Interp* interp, const std::string& path, const std::string& text, const std::string& kind,
                bool enabled = true, const std::string& orientation = {}) {
    // Both conditions have to hold: the caller says whether the selection allows the sheet, and
    // the print jobs say whether the kind can be composed at all.
    bool on = enabled && print::jobKindAvailable(kind);
    // With an empty orientation the callback changes nothing, so sheets that can be printed either
    // way keep the user's last setting.
    std::string command = kit::ownedCallback(interp, kPrintDialog, [interp, orientation] {
        if (!orientation.empty()) guiRecord(interp).set("pref:print:orientation", orientation);
    });
    // The kind buttons of all tabs share this variable. Choosing one therefore clears the button
    // selected on another tab, and just one kind is left for printDoit to read.
    tk::call(interp, {"radiobutton", path, "-text", text, "-value", kind, "-variable", var(kWhat), "-anchor", "w",
                      "-state", on ? "normal" : "disabled", "-command", command});
    tk::call(interp, {"pack", path, "-side", "top", "-fill", "x", "-anchor", "w"});
}

// One radio button per print plug-in of the category, after the built-in choices.
void pluginButtons(Tcl_Interp* interp, const std::string& f, const std::string& category) {
    for (const print::PrintPlugin& p : print::printPlugins(interp, category)) {
        // The plug-in's item name serves both as the job kind and as part of the widget path, so
        // it must be unique within the tab: Tk refuses to create a second widget with the same
        // path. These buttons have no command and leave the orientation as it is.
        const std::string path = f + ".plugin_" + p.item;
        tk::call(interp, {"radiobutton", path, "-text", p.label, "-value", p.item, "-variable", var(kWhat), "-anchor", "w"});
        tk::call(interp, {"pack", path, "-side", "top", "-fill", "x", "-anchor", "w"});
    }
}

void frameTitled(Tcl_Interp* interp, const std::string& path, const std::string& title) {
    tk::call(interp, {"labelframe", path, "-text", title, "-padx", 5, "-pady", 3});
    tk::call(interp, {"pack", path, "-side", "top", "-fill", "x", "-padx", 5, "-pady", 3});
}

// Fills the tab of event-wide sheets, which do not depend on the selected competition. Each kind
// here is a portrait sheet, so choosing it also sets the orientation preference. Options placed
// under a kind select that kind when they are used, which spares the user a second click.
void buildGlobalTab(Tcl_Interp* interp, const std::string& f) {
    const std::string portrait = "-portrait";
    kindButton(interp, f + ".competitions", msg(interp, "competitionsList"), "event:competitions", true, portrait);
    kindButton(interp, f + ".couplesJudges", msg(interp, "couplesAndJudges"), "event:couples_judges", true, portrait);
    kindButton(interp, f + ".judges", msg(interp, "judgesOnly"), "event:judges", true, portrait);
    kindButton(interp, f + ".enrollJudges", msg(interp, "judgesEnrollment"), "event:enrollment:judges", true, portrait);
    kindButton(interp, f + ".access", msg(interp, "accessCards"), "access", true, portrait);
    tk::call(interp, {"frame", f + ".panels"});
    tk::call(interp, {"pack", f + ".panels", "-side", "top", "-fill", "x"});
    kindButton(interp, f + ".panels.kind", msg(interp, "listPanels"), "event:panels", true, portrait);
    // kindButton packs its button at the top; packing it again to the left puts it on one line
    // with the spin box and label that follow.
    tk::call(interp, {"pack", "configure", f + ".panels.kind", "-side", "left"});
    // Changing an option of a list also chooses that list (and portrait, as its button does).
    auto choose = [interp](const std::string& kind) {
        return kit::ownedCallback(interp, kPrintDialog, [interp, kind] {
            guiRecord(interp).set(kWhat, kind);
            guiRecord(interp).set("pref:print:orientation", "-portrait");
        });
    };
    // The field is read-only, so the value moves only through the arrows and stays between 2 and
    // 6. Each step also runs the callback that chooses the panels list.
    tk::call(interp, {"spinbox", f + ".panels.n", "-from", 2, "-to", 6, "-width", 3, "-textvariable",
                      var("pref:print:panelsPerRow"), "-state", "readonly", "-command", choose("event:panels")});
    tk::call(interp, {"label", f + ".panels.l", "-text", msg(interp, "listPanels:perRow")});
    tk::call(interp, {"pack", f + ".panels.n", f + ".panels.l", "-side", "left", "-padx", 3});
    kindButton(interp, f + ".enrollCouples", msg(interp, "checkEnrollment"), "event:enrollment:couples", true, portrait);
    // An event that uses countries groups the couples by country instead of school. Only the
    // wording of the two check boxes changes; the preferences behind them are the same.
    const bool country = eventRecord(interp).getInt("useCountry", 0) != 0;
    const std::string o = f + ".enrollOptions";
    tk::call(interp, {"frame", o});
    tk::call(interp, {"pack", o, "-side", "top", "-fill", "x", "-padx", 25});
    const std::string couples = choose("event:enrollment:couples");
    // A page break per school/club only means something while the couples are grouped by it.
    auto breakState = [interp, o] {
        tk::configure(interp, o + ".break",
                      {"-state", preferenceInt(interp, "pref:print:enrollment:bySchool") ? "normal" : "disabled"});
    };
    // Grouping needs two steps: select the couples list as the other options do, then bring the
    // page break box up to date. Tk changes the check button's variable before it runs the
    // command, so breakState already sees the new value.
    const std::string grouping = kit::ownedCallback(interp, kPrintDialog, [interp, couples, breakState] {
        tcl::eval(interp, {couples});
        breakState();
    });
    tk::call(interp, {"radiobutton", o + ".number", "-text", msg(interp, "checkEnrollment:number"), "-value", "number",
                      "-variable", var("pref:print:enrollment"), "-command", couples});
    tk::call(interp, {"radiobutton", o + ".alpha", "-text", msg(interp, "checkEnrollment:alphabetic"), "-value",
                      "alphabetic", "-variable", var("pref:print:enrollment"), "-command", couples});
    tk::call(interp, {"checkbutton", o + ".school", "-text",
                      msg(interp, country ? "checkEnrollment:groupByCountry" : "checkEnrollment:groupBySchool"),
                      "-variable", var("pref:print:enrollment:bySchool"), "-command", grouping});
    tk::call(interp, {"checkbutton", o + ".break", "-text",
                      msg(interp, country ? "checkEnrollment:pageBreak2" : "checkEnrollment:pageBreak"), "-variable",
                      var("pref:print:enrollment:pageBreak"), "-command", couples});
    tk::call(interp, {"checkbutton", o + ".results", "-text", msg(interp, "checkEnrollment:withResults"), "-variable",
                      var("pref:print:enrollment:results"), "-command", couples});
    // Sets the first state from the stored preference. It has to follow the creation of the .break
    // box, since it configures that widget.
    breakState();
    for (const char* w : {".number", ".alpha", ".school", ".break", ".results"})
        tk::call(interp, {"pack", o + w, "-side", "top", "-anchor", "w"});
    kindButton(interp, f + ".enrollCompetitions", msg(interp, "competitionsEnrollment"), "event:enrollment:competitions",
               true, portrait);
}

// One row of the marks tab's options: a label, then radio buttons of a preference's values.
void optionRow(Tcl_Interp* interp, const std::string& o, int row, const std::string& name, const std::string& labelKey,
               const std::string& pref, const std::vector<std::pair<std::string, std::string>>& choices) {
    // The row's label and buttons are named from name and the choice's value, for example "judge",
    // "judge_1" and "judge_0". Names must therefore differ between the rows of one frame, and
    // values within a row must be usable in a widget path.
    tk::call(interp, {"label", o + "." + name, "-text", msg(interp, labelKey), "-anchor", "w"});
    tk::call(interp, {"grid", o + "." + name, "-row", row, "-column", 0, "-sticky", "w"});
    int column = 1;
    for (const auto& [value, key] : choices) {
        const std::string path = o + "." + name + "_" + value;
        tk::call(interp, {"radiobutton", path, "-text", msg(interp, key), "-value", value, "-variable", var(pref)});
        tk::call(interp, {"grid", path, "-row", row, "-column", column++, "-sticky", "w"});
    }
}

// The heats row: generation yes/no, the size, the two heat types labelled with the heats they
// give, and the number of couples; "no" disables the size and the types.
void heatsRow(Tcl_Interp* interp, const std::string& o, int row, int couples, int prequalified) {
    // Here couples is the number that will really dance in the heats; the prequalified ones are
    // already taken off and serve only for the count label. The two type buttons start without
    // text and get it from skating::print:adjustHeats.
    tk::call(interp, {"label", o + ".heats", "-text", msg(interp, "heatsGeneration"), "-anchor", "w"});
    tk::call(interp, {"grid", o + ".heats", "-row", row, "-column", 0, "-sticky", "w"});
    const std::string h = o + ".heatsF";
    tk::call(interp, {"frame", h});
    // The whole heats row sits in one frame across four columns, the number of choices in the
    // widest option row. Without the span its width would push the first choice column, and with
    // it all the rows below, far apart.
    tk::call(interp, {"grid", h, "-row", row, "-column", 1, "-columnspan", 4, "-sticky", "w"});
    // Shared by the yes and no buttons and run once at the end for the first display. It reads the
    // preference and not the button pressed, so the same callback serves in all three cases.
    auto enable = kit::ownedCallback(interp, kPrintDialog, [interp, h] {
        const bool on = preference(interp, "pref:print:heats:mode") == "auto";
        for (const char* w : {".size", ".sizeL", ".add", ".sub"})
            tk::configure(interp, h + w, {"-state", on ? "normal" : "disabled"});
    });
    tk::call(interp, {"radiobutton", h + ".yes", "-text", msg(interp, "yes,"), "-value", "auto", "-variable",
                      var("pref:print:heats:mode"), "-command", enable});
    tk::call(interp, {"label", h + ".sizeL", "-text", msg(interp, "heatsSize")});
    // Built as a Tcl list so that the two button paths arrive as one argument and the couple count
    // as the second. The count is fixed when the dialog is built; the heat size is read again from
    // the preference on each run.
    const std::string relabel = tcl::list({"skating::print:adjustHeats", tcl::list({h + ".add", h + ".sub"}), couples}).str();
    tk::call(interp, {"spinbox", h + ".size", "-from", 4, "-to", 48, "-width", 3, "-textvariable",
                      var("pref:print:heats:size"), "-command", relabel});
    // Tk runs a spin box's -command for its arrows but not for typing, so key releases refresh the
    // labels too. Otherwise they would show the heats of the previous size.
    tk::bindScript(interp, h + ".size", "<KeyRelease>", relabel);
    tk::call(interp, {"radiobutton", h + ".add", "-value", "add", "-variable", var("pref:print:heats:type")});
    tk::call(interp, {"radiobutton", h + ".sub", "-value", "sub", "-variable", var("pref:print:heats:type")});
    tk::call(interp, {"radiobutton", h + ".no", "-text", msg(interp, "no"), "-value", "none", "-variable",
                      var("pref:print:heats:mode"), "-command", enable});
    // With 24 couples to dance and 4 prequalified the text has the form "(24 couples, 4
    // prequalified)", in the words of the current language. The second part is left out when there
    // are none.
    std::string count = "(" + std::to_string(couples) + " " + msg(interp, "prt:couples2");
    if (prequalified > 0) count += ", " + std::to_string(prequalified) + " " + msg(interp, "prt:prequalified2");
    tk::call(interp, {"label", h + ".count", "-text", count + ")"});
    tk::call(interp, {"pack", h + ".yes", h + ".sizeL", h + ".size", h + ".add", h + ".sub", h + ".no", h + ".count",
                      "-side", "left"});
    // Both scripts act on widgets created above, so they run last: the first writes the type
    // labels, the second sets the enabled state to match the stored mode.
    tcl::evalScript(interp, relabel);
    tcl::eval(interp, {enable});
}

// The heats stored for a round (size, type, grouping) preset the print preferences of its heats.
void presetHeatsPrefs(const Record& folder, Record gui, const std::string& round) {
    // Only fields stored for the round are copied; a missing one leaves the user's preference in
    // place. The record is passed by value but refers to the interpreter's data, so setting a key
    // here changes the real preference.
    const std::pair<const char*, const char*> fields[] = {{"size", "pref:print:heats:size"},
                                                          {"type", "pref:print:heats:type"},
                                                          {"grouping", "pref:print:heats:grouping"}};
    for (const auto& [field, pref] : fields)
        if (folder.has(id::heatsKey(round, field))) gui.set(pref, folder.get(id::heatsKey(round, field)));
}

// Builds the marks sheets tab for the selected round. Without a real round, which includes the
// "__result__" page, it shows only a disabled label and touches no preference. Otherwise it offers
// the layouts and plug-ins, presets the heat preferences from the round, and only then builds the
// option rows that display them.
void buildMarksTab(Tcl_Interp* interp, const std::string& f, const Selection& s) {
    if (s.folder.empty() || s.round.empty() || s.round == "__result__") {
        tk::call(interp, {"label", f + ".none", "-text", msg(interp, "forRound"), "-state", "disabled"});
        tk::call(interp, {"pack", f + ".none", "-side", "top", "-anchor", "w"});
        return;
    }
    Record folder = folderRecord(interp, s.folder);
    std::string round = folder.get(id::roundKey(s.round, "name"), s.round);
    tk::call(interp, {"label", f + ".title", "-text",
                      "'" + shortLabel(s.label) + "', " + msg(interp, "forRound") + " '" + round + "'", "-anchor", "w"});
    tk::call(interp, {"pack", f + ".title", "-side", "top", "-fill", "x"});
    // The index only keeps the widget names apart. It counts through both loops: 0 is portrait
    // with 1 per page, 1 landscape with 1, 2 portrait with 2, and 3 landscape with 2, whose kind
    // is "sheets:round:landscape2".
    int k = 0;
    for (const char* per : {"1", "2", "4"})
        for (const char* o : {"portrait", "landscape"})
            kindButton(interp, f + ".layout" + std::to_string(k++), std::string(per) + "/" + msg(interp, o),
                       std::string("sheets:round:") + o + per);
    pluginButtons(interp, f, "markSheets");

    // Options: heats and grouping for a preliminary round, then sheets, lists, each judge and
    // dances. The heats stored for the round preset the preferences.
    Record gui = guiRecord(interp);
    // Must come before heatsRow, which works out the labels of the heat types from the size
    // preference as soon as it is built.
    presetHeatsPrefs(folder, gui, s.round);
    // Set anew each time the tab is built, so an earlier choice does not carry over. The numbers
    // are the values of the lists row below: 1 is the judges' list alone, used for a single dance,
    // and 3 is both lists.
    gui.set("pref:print:heats:lists", s.subten ? 1 : 3);
    frameTitled(interp, f + ".opt", msg(interp, "print:options"));
    const std::string o = f + ".opt";
    int row = 0;
    // A final is danced without heats, so its heats and grouping rows are left out. The row
    // counter moves only for rows that are built, and the next options then start at row 0.
    if (s.round != "finale") {
        const std::vector<std::string> couples = folder.getList(id::couplesKey(s.round));
        int prequalified = 0;
        // Prequalified couples belong to the round but do not dance it. With 28 couples of which 4
        // are prequalified, the heats are worked out for 24.
        for (const std::string& c : couples) prequalified += engine::isPrequalifiedFor(folder, s.round, c) ? 1 : 0;
        heatsRow(interp, o, row++, static_cast<int>(couples.size()) - prequalified, prequalified);
        optionRow(interp, o, row++, "grouping", "heatsCouplesGrouping", "pref:print:heats:grouping",
                  {{"number", "heatsNumber"}, {"alphabetic", "heatsAlphabetic"}, {"random", "heatsRandom"}});
    }
    optionRow(interp, o, row++, "sheets", "heatsMarkingSheets", "pref:print:heats:withSheets",
              {{"1", "heatsSheets"}, {"0", "heatsNoSheets"}});
    optionRow(interp, o, row++, "lists", "heatsPrintLists", "pref:print:heats:lists",
              {{"0", "heatsListNone"}, {"1", "heatsListJudges"}, {"2", "heatsListDances"}, {"3", "heatsListBoth"}});
    optionRow(interp, o, row++, "judge", "newSheetOnJudge?", "pref:print:sheets:newOnJudge",
              {{"1", "newSheetOnJudgeY"}, {"0", "newSheetOnJudgeN"}});
    optionRow(interp, o, row++, "compact", "heatsCompact?", "pref:print:sheets:compact",
              {{"1", "heatsCompact"}, {"0", "heatsNoCompact"}});
}

// Whether the selected round's marks are complete (the final: it can be placed).
bool roundComplete(Tcl_Interp* interp, const Selection& s) {
    // With no round to mark the answer is true, since the caller uses false to propose marks
    // sheets.
    if (s.folder.empty() || s.round.empty() || s.round == "__result__") return true;
    CompetitionResults results = competitionResults(interp, s.folder);
    if (s.round == "finale") return results.final.has_value();
    const RoundResults* r = results.round(s.round);
    // A round without any results entry counts as incomplete, just like one whose marks are not
    // all available.
    return r && r->available();
}

// Builds the results tab: sheets of the selected competition, summaries, the sheets over all
// competitions, and the options. Buttons are created even when the selection cannot fill them, but
// disabled, so the layout stays steady. placeable is the answer of finalPlaceable.
void buildResultsTab(Tcl_Interp* interp, const std::string& f, const Selection& s, bool placeable) {
    const std::string suffix = s.subten ? " (" + s.dance + ")" : std::string();
    const bool has = !s.folder.empty();
    const std::string label = "'" + shortLabel(s.label) + "'";
    kindButton(interp, f + ".result", msg(interp, "resultFor") + " " + label + suffix, "result", has && placeable);
    kindButton(interp, f + ".folder", label + suffix, "folder", has);
    if (s.ten) {
        const std::string m = f + ".mode";
        tk::call(interp, {"frame", m});
        tk::call(interp, {"pack", m, "-side", "top", "-fill", "x", "-padx", 25});
        for (const auto& [value, key] : std::vector<std::pair<std::string, std::string>>{
                 {"place", "dance:place"}, {"couple", "dance:couple"}, {"full", "full"}}) {
            // Choosing how the ten-dance result is laid out also selects the "folder" kind,
            // because this mode belongs to that sheet.
            tk::call(interp, {"radiobutton", m + "." + value, "-text", msg(interp, key), "-value", value, "-variable",
                              var("pref:print:mode"), "-command", kit::ownedCallback(interp, kPrintDialog, [interp] {
                                  guiRecord(interp).set(kWhat, "folder");
                              })});
            tk::call(interp, {"pack", m + "." + value, "-side", "top", "-anchor", "w"});
        }
    }
    // Stays empty when no real round is selected. The button below then shows the general word for
    // a round and is disabled. A round without a stored name is shown by its key.
    std::string roundName = s.round.empty() || s.round == "__result__"
                                ? std::string()
                                : folderRecord(interp, s.folder).get(id::roundKey(s.round, "name"), s.round);
    kindButton(interp, f + ".round", (roundName.empty() ? msg(interp, "round") : roundName) + " " + msg(interp, "of") +
                                          " " + label + suffix,
               "round", has && !roundName.empty());
    pluginButtons(interp, f, "results");

    frameTitled(interp, f + ".sum", msg(interp, "print:summaries"));
    // finalPlaceable is false for every whole ten-dance competition, so ten must be accepted here
    // by itself or its summaries could not be chosen.
    const bool summaries = has && (s.ten || placeable);
    kindButton(interp, f + ".sum.place", msg(interp, "folderSummary:place") + suffix, "summary:place", summaries);
    kindButton(interp, f + ".sum.couple", msg(interp, "folderSummary:couple") + suffix, "summary:couple", summaries);
    if (!s.ten) {
        kindButton(interp, f + ".sum.report", msg(interp, "idsf:report"), "summary:idsf:report", summaries, "-portrait");
        kindButton(interp, f + ".sum.table", msg(interp, "idsf:table"), "summary:idsf:table", summaries);
    }

    frameTitled(interp, f + ".all", msg(interp, "print:all"));
    // These kinds cover the whole event and so do not depend on the selection. Each begins with
    // "all", which printDoit tests to size its progress bar by the number of competitions.
    kindButton(interp, f + ".all.rounds", msg(interp, "all:rounds"), "all");
    kindButton(interp, f + ".all.place", msg(interp, "summary:place"), "all:summary:place");
    kindButton(interp, f + ".all.couple", msg(interp, "summary:couple"), "all:summary:couple");
    kindButton(interp, f + ".all.report", msg(interp, "idsf:report"), "all:summary:idsf:report", true, "-portrait");
    kindButton(interp, f + ".all.table", msg(interp, "idsf:table"), "all:summary:idsf:table");

    frameTitled(interp, f + ".opt", msg(interp, "print:options"));
    const std::string o = f + ".opt";
    tk::call(interp, {"label", o + ".ol", "-text", msg(interp, "orientation")});
    // The stored values carry the leading dash, exactly as kindButton writes them. Choosing a kind
    // with a fixed orientation therefore moves these two buttons as well.
    tk::call(interp, {"radiobutton", o + ".portrait", "-text", msg(interp, "portrait"), "-value", "-portrait",
                      "-variable", var("pref:print:orientation")});
    tk::call(interp, {"radiobutton", o + ".landscape", "-text", msg(interp, "landscape"), "-value", "-landscape",
                      "-variable", var("pref:print:orientation")});
    tk::call(interp, {"label", o + ".jl", "-text", msg(interp, "judgesInSummary")});
    tk::call(interp, {"radiobutton", o + ".j0", "-text", msg(interp, "judgesInSummary:0"), "-value", 0, "-variable",
                      var("pref:print:judgesInSummary")});
    tk::call(interp, {"radiobutton", o + ".j1", "-text", msg(interp, "judgesInSummary:1"), "-value", 1, "-variable",
                      var("pref:print:judgesInSummary")});
    tk::call(interp, {"grid", o + ".ol", o + ".portrait", o + ".landscape", "-sticky", "w"});
    tk::call(interp, {"grid", o + ".jl", o + ".j0", o + ".j1", "-sticky", "w"});
}

// Builds the web tab, whose fields are all bound to pref:print:html:* entries. It has no button
// for a job kind: raising the tab chooses the kind "web", as set up in openPrintDialog.
void buildWebTab(Tcl_Interp* interp, const std::string& f) {
    frameTitled(interp, f + ".p", msg(interp, "web:parameters"));
    const std::string p = f + ".p";
    auto entryRow = [&](const std::string& name, const std::string& labelKey, const std::string& key, int row,
                        bool chooser) {
        tk::call(interp, {"label", p + "." + name + "L", "-text", msg(interp, labelKey), "-anchor", "w"});
        tk::call(interp, {"entry", p + "." + name, "-width", 40, "-textvariable", var(key)});
        tk::call(interp, {"grid", p + "." + name + "L", "-row", row, "-column", 0, "-sticky", "w"});
        tk::call(interp, {"grid", p + "." + name, "-row", row, "-column", 1, "-sticky", "ew"});
        if (chooser) {
            tk::call(interp, {"button", p + "." + name + "C", "-text", msg(interp, "choose"), "-command",
                              kit::ownedCallback(interp, kPrintDialog, [interp, key] {
                                  std::string dir = tk::str(interp, {"tk_chooseDirectory", "-parent", kPrintDialog,
                                                                     "-initialdir", guiRecord(interp).get(key)});
                                  // The chooser returns an empty string when it is cancelled; the
                                  // directory entered before is then kept.
                                  if (!dir.empty()) guiRecord(interp).set(key, dir);
                              })});
            tk::call(interp, {"grid", p + "." + name + "C", "-row", row, "-column", 2, "-padx", 3});
        }
    };
    entryRow("dir", "web:outputdir", "pref:print:html:outputdir", 0, true);
    entryRow("ska", "web:filenameSKA", "pref:print:html:dataFilename", 1, false);
    entryRow("zip", "web:filenameZIP", "pref:print:html:archiveFilename", 2, false);
    frameTitled(interp, f + ".c", msg(interp, "web:customization"));
    const std::string c = f + ".c";
    tk::call(interp, {"label", c + ".mailL", "-text", msg(interp, "web:email"), "-anchor", "w"});
    tk::call(interp, {"entry", c + ".mail", "-width", 40, "-textvariable", var("pref:print:html:email")});
    tk::call(interp, {"label", c + ".logoL", "-text", msg(interp, "web:logo"), "-anchor", "w"});
    tk::call(interp, {"entry", c + ".logo", "-width", 40, "-textvariable", var("pref:print:html:logo")});
    tk::call(interp, {"grid", c + ".mailL", c + ".mail", "-sticky", "w"});
    tk::call(interp, {"grid", c + ".logoL", c + ".logo", "-sticky", "w"});
    // The address and logo lines above were placed without a row number and fill rows 0 and 1. The
    // increment stands in the last grid call of the loop, so that a label and its frame share one
    // row.
    int row = 2;
    const std::pair<const char*, const char*> repeats[] = {
        {"repeatCouples", "pref:print:html:repeatCouples"},
        {"repeatHeader", "pref:print:html:repeatHeader"},
        {"repeatHeaderSummary", "pref:print:html:repeatHeaderSummary"}};
    // Each name gives the widget paths and the message keys, "web:repeatCouples" for the label and
    // "web:repeatCouples:2" for the unit. A new entry therefore needs both texts.
    for (const auto& [name, pref] : repeats) {
        const std::string n = name;
        tk::call(interp, {"label", c + "." + n + "L", "-text", msg(interp, "web:" + n), "-anchor", "w"});
        tk::call(interp, {"frame", c + "." + n + "F"});
        tk::call(interp, {"spinbox", c + "." + n + "F.s", "-from", 0, "-to", 99, "-width", 3, "-textvariable",
                          var(pref)});
        tk::call(interp, {"label", c + "." + n + "F.u", "-text", msg(interp, "web:" + n + ":2")});
        tk::call(interp, {"pack", c + "." + n + "F.s", c + "." + n + "F.u", "-side", "left"});
        tk::call(interp, {"grid", c + "." + n + "L", "-row", row, "-column", 0, "-sticky", "w"});
        tk::call(interp, {"grid", c + "." + n + "F", "-row", row++, "-column", 1, "-sticky", "w"});
    }
    frameTitled(interp, f + ".o", msg(interp, "web:output"));
    const std::pair<const char*, const char*> outputs[] = {{"rounds", "pref:print:html:output:rounds"},
                                                           {"summaries", "pref:print:html:output:summaries"},
                                                           {"idsf", "pref:print:html:output:idsf"}};
    for (const auto& [name, pref] : outputs) {
        const std::string n = name;
        tk::call(interp, {"checkbutton", f + ".o." + n, "-text", msg(interp, "web:output:" + n), "-variable",
                          var(pref)});
        tk::call(interp, {"pack", f + ".o." + n, "-side", "top", "-anchor", "w"});
    }
}

// The options window at its printing page ("print") or its layout page ("print2").
void openOptions(Tcl_Interp* interp, const std::string& page) {
    // The options window is reached through a Tcl command that may not be defined; the user then
    // gets a message instead of an error.
    if (!callIfExists(interp, {"skating::gui:options", page})) ask::info(interp, msg(interp, "dlg:notAvailable:options"));
}

// Tells whether the final has both couples and judges. It says nothing about marks, which is what
// roundComplete looks at. A whole ten-dance competition gives false.
bool finalPlaceable(Tcl_Interp* interp, const Selection& s) {
    if (s.folder.empty() || s.ten) return false;
    Record f = folderRecord(interp, s.folder);
    return !f.getList(id::couplesKey("finale")).empty() && !f.getList(id::judgesKey("finale")).empty();
}

// After a marks-sheets job was printed or saved: the heats are stored in the round and, when
// asked, switched on in the marks grid of each of its dances.
// Writes: heats:<r>:size|type, t:useHeats:<r>:<dance>, gui(v:modified)
void heatsPrinted(Tcl_Interp* interp, const print::HeatChoice& choice, bool updateDisplay) {
    print::storeHeatChoice(interp, choice);
    // The heats are stored in either case; only switching them on in the marks grids is optional.
    if (!updateDisplay) return;
    Record f = folderRecord(interp, choice.folder);
    std::vector<std::string> dances = f.getList(id::dancesKey(choice.round));
    // A round without its own list of dances uses that of the competition.
    if (dances.empty()) dances = f.getList("dances");
    for (const std::string& dance : dances) {
        // The flag is set before the redraw so that the grid is drawn with the heats.
        f.set(id::useHeatsKey(choice.round, dance), 1);
        callIfExists(interp, {"skating::round:draw", "", choice.folder, dance, choice.round});
    }
}

}  // namespace

// Words the split of the couples into at most two groups of equal heats. Two heats of 8 and one of
// 7 give "3 heats (2 de 8, 1 de 7)". A group with no heats or no couples is left out of the
// brackets, and the comma appears only when both groups are there.
std::string heatTypeLabel(int couples, int size, const std::string& type) {
    const scoring::HeatSizes h = scoring::computeHeatsSize(couples, size, type);
    const bool first = h.nb1 != 0 && h.size1 != 0, second = h.nb2 != 0 && h.size2 != 0;
    std::string groups;
    if (first) groups = std::to_string(h.nb1) + " de " + std::to_string(h.size1);
    if (second) groups += (first ? ", " : "") + std::to_string(h.nb2) + " de " + std::to_string(h.size2);
    return std::to_string(h.nb1 + h.nb2) + " heats (" + groups + ")";
}

std::string shortLabel(const std::string& label) {
    if (label.size() <= 50) return label;
    return label.substr(0, 51) + "...";
}

// Opens the dialog with a kind and tab already chosen. Later rules override earlier ones: the page
// shown in the main window, the selected round, a round still to be marked, and last the caller's
// tab and kind. An event without competitions only rings the bell.
void openPrintDialog(Tcl_Interp* interp, const std::string& tab, const std::string& kind) {
    Record event = eventRecord(interp);
    if (event.getList("folders").empty()) {
        tk::bell(interp);
        return;
    }
    Record gui = guiRecord(interp);
    kit::Dialog dialog(interp, {.path = kPrintDialog, .titleKey = "print"});
    const std::string d = dialog.path();
    // Clears the kind left from the last time. The tests for an empty kind further down would
    // otherwise take it for a choice made by this preselection.
    gui.set(kWhat, "");
    Selection s = selection(interp);
    // Runs before the tabs are built, and the heats stored in the round are applied after it by
    // buildMarksTab, so for the heats the round has the last word.
    print::presetOptions(interp, s.folder);
    const bool placeable = finalPlaceable(interp, s);
    // A round still being marked is about to be danced: its marks sheets are what is wanted.
    const bool sheetsWanted = !roundComplete(interp, s);

    // The four tabs.
    const std::string nb = d + ".nb";
    tk::call(interp, {"NoteBook", nb});
    struct Tab {
        const char* id;
        const char* label;
    };
    // The ids name the notebook pages and must match the values given to raise below, as well as
    // the tab a caller of openPrintDialog passes in.
    const Tab tabs[] = {{"global", "eventSheets"}, {"markSheets", "marksSheets"}, {"results", "resultsSheets"},
                        {"web", "webOutput"}};
    for (const Tab& t : tabs) {
        std::vector<Obj> words = {Obj(nb), Obj("insert"), Obj("end"), Obj(t.id), Obj("-text"), Obj(msg(interp, t.label))};
        // Nothing on the web tab selects a job kind, so raising the tab has to do it; OK would
        // otherwise print the kind chosen before.
        if (std::string(t.id) == "web")
            words.insert(words.end(), {Obj("-raisecmd"), Obj(dialog.callback([interp] {
                                           guiRecord(interp).set(kWhat, "web");
                                       }))});
        // Raising this tab selects the preferred layout only while the round still needs its
        // sheets. For a completed round, looking at the tab leaves the kind as it is.
        if (std::string(t.id) == "markSheets" && sheetsWanted)
            words.insert(words.end(), {Obj("-raisecmd"), Obj(dialog.callback([interp] {
                                           Record g = guiRecord(interp);
                                           g.set(kWhat, preference(interp, "pref:print:sheetsMode"));
                                       }))});
        tk::call(interp, words);
    }
    auto frame = [&](const char* id) { return tk::str(interp, {nb, "getframe", id}); };
    buildGlobalTab(interp, frame("global"));
    buildMarksTab(interp, frame("markSheets"), s);
    buildResultsTab(interp, frame("results"), s, placeable);
    buildWebTab(interp, frame("web"));
    tk::call(interp, {"pack", nb, "-side", "top", "-fill", "both", "-expand", 1, "-padx", 5, "-pady", 5});

    // Buttons: OK composes (Return, Alt+O), Cancel closes (Escape, Alt+C, and Alt+A as well).
    dialog.buttons({{.id = "ok", .label = msg(interp, "dlg:ok"), .action = [interp] { printDoit(interp); },
                     .role = kit::Role::Default, .width = 10},
                    {.id = "options", .label = msg(interp, "dlg:options"), .action = [interp] { openOptions(interp, "print"); }},
                    {.id = "layout", .label = msg(interp, "dlg:layout"), .action = [interp] { openOptions(interp, "print2"); }},
                    {.id = "cancel", .label = msg(interp, "dlg:cancel"), .action = [dialog] { dialog.close(); },
                     .role = kit::Role::Escape, .width = 10}});
    dialog.bind("<Alt-a>", [dialog](const tk::Event&) {
        dialog.close();
        return std::string(tk::kBreak);
    });

    // Preselection from what the main window shows.
    std::string raise;
    // Stays empty when there is no main window or its notebook cannot name a raised page. No entry
    // of the tables below then matches, and the choice depends on the selection alone.
    std::string page;
    if (mainWindowExists(interp) && tk::exists(interp, notebookPath(interp))) {
        try {
            page = tk::str(interp, {notebookPath(interp), "raise"});
        } catch (const tcl::Error&) {
        }
    }
    // Without a competition the page alone decides. The same page can mean another sheet once a
    // competition is selected: "couples" gives the enrollment check here and the couples and
    // judges list below.
    if (s.folder.empty()) {
        static const std::pair<const char*, const char*> pre[] = {
            {"general", "event:competitions"}, {"couples", "event:enrollment:couples"},
            {"judges", "event:enrollment:judges"}, {"panels", "event:panels"}};
        for (const auto& [p, k] : pre)
            if (page == p) gui.set(kWhat, k), raise = "global";
    } else {
        static const std::pair<const char*, const char*> pre[] = {
            {"couples", "event:couples_judges"}, {"judges", "event:judges"}, {"panels", "event:panels"}};
        for (const auto& [p, k] : pre)
            if (page == p) gui.set(kWhat, k), raise = "global";
        // Reached when the page gave no choice. No round gives "folder", the "__result__" page
        // gives "summary:place", and any other round gives "round".
        if (gui.get(kWhat).empty()) {
            gui.set(kWhat, "folder");
            if (!s.round.empty()) gui.set(kWhat, s.round == "__result__" ? "summary:place" : "round");
            raise = "results";
        }
        // Replaces whatever was chosen above, including a list picked from the page. For a round
        // not yet marked, "round" on the results tab becomes the preferred layout on the marks
        // sheets tab.
        if (sheetsWanted) {
            gui.set(kWhat, preference(interp, "pref:print:sheetsMode"));
            raise = "markSheets";
        }
    }
    // Both parts are needed: a kind without its tab would leave the selected button on a page that
    // is not shown.
    if (!tab.empty() && !kind.empty()) {
        gui.set(kWhat, kind);
        raise = tab;
    }
    // Nothing chosen yet: the list of competitions.
    if (gui.get(kWhat).empty()) {
        gui.set(kWhat, "event:competitions");
        raise = "global";
    }
    if (raise.empty()) raise = "global";
    // Every tab gets the size of the largest, but at least 610 x 250.
    tk::call(interp, {nb, "compute_size"});
    for (const auto& [option, least] : {std::pair<const char*, int>{"-width", 610}, {"-height", 250}}) {
        int size = 0;
        // A size that cannot be read counts as 0, and the minimum is then set. A computed 580 x
        // 400 becomes 610 x 400, since each side is checked by itself.
        try {
            size = tk::toInt(tk::cget(interp, nb, option));
        } catch (const std::exception&) {
        }
        if (size < least) tk::configure(interp, nb, {option, least});
    }
    tk::call(interp, {nb, "raise", raise});
    dialog.show();
}

// Runs the job chosen in the dialog. It reads the kind, closes the dialog itself, composes the
// pages under a progress bar and passes them to the preview. Nothing is sent to a printer here.
// The web kind takes its own way through skating::print:html:doit and never reaches the preview.
void printDoit(Tcl_Interp* interp) {
    Record gui = guiRecord(interp);
    callIfExists(interp, {"skating::syncAttributes"});
    const std::string kind = gui.get(kWhat);
    if (kind == "web") {
        tk::destroy(interp, kPrintDialog);
        tcl::eval(interp, {"skating::print:html:doit"});
        return;
    }
    Selection s = selection(interp);
    print::JobRequest request{kind, s.folder, s.round};
    // Taken at the moment of OK and kept by value. The heats stored after printing are thus those
    // the sheets were composed with, even if the preferences change while the preview is open.
    const std::optional<print::HeatChoice> heatChoice = print::heatChoiceOf(interp, request);
    tk::destroy(interp, kPrintDialog);
    // The per-competition enrollment asks which competitions and rounds first; Cancel prints nothing.
    if (kind == "event:enrollment:competitions" && !enrollmentDialog(interp)) return;
    const int competitions = static_cast<int>(eventRecord(interp).getList("folders").size());
    // A kind starting with "all" counts the competitions, so 12 of them give a bar of 12 steps.
    // Any other job has a total of 1 and shows its progress by pages.
    progressBarInit(interp, msg(interp, "printing"), msg(interp, "printing:msg"), msg(interp, "printing:page"),
                    kind.rfind("all", 0) == 0 ? competitions : 1);
    print::JobProgress progress;
    progress.competitions = [interp](int done, int total) { progressBarUpdate(interp, done, total); };
    progress.pages = [interp](int) { progressBarIncrText(interp); };
    // Shared because the preview receives the same job and may still need it after this function
    // has returned.
    auto job = std::make_shared<print::Job>();
    bool composed = false;
    try {
        composed = print::composeJob(interp, *job, request, progress);
    } catch (const print::LayoutTooSmall& e) {
        // Sheets that would be handed out empty: the box says which layout and margins.
        progressBarEnd(interp);
        ask::error(interp, e.what());
        return;
    } catch (const std::exception&) {
        // Other failures are not reported here: the bar is removed and the exception goes on to
        // the caller.
        progressBarEnd(interp);
        throw;
    }
    progressBarEnd(interp);
    // A job without pages has nothing to preview. The dialog is already closed at this point, so
    // the bell is the only answer.
    if (!composed || job->pages.empty()) {
        tk::bell(interp);
        return;
    }
    gui.set("t:label", job->label);
    // The heats the sheets were printed with become the round's once they are really printed
    // or saved; the marks grids then show them when the dialog came from the main window.
    std::function<void()> afterOutput;
    if (std::optional<print::HeatChoice> choice = heatChoice) {
        // Read now and captured with the heats, because the output may happen much later. When the
        // entry is missing the marks grids are left alone.
        const bool updateDisplay = gui.getInt("v:print:updateDisplay", 0) == 1;
        afterOutput = [interp, choice, updateDisplay] { heatsPrinted(interp, *choice, updateDisplay); };
    }
    openPreview(interp, job, afterOutput);
}

// Prints the sheets of the round that follows the given one, without dialog or preview. The job
// code reads its options from the gui record, so the options are changed there for the composition
// and restored before anything is printed. kind is "list" for the round's enrollment list; other
// values give marks sheets in the preferred layout.
void quickPrint(Tcl_Interp* interp, const std::string& folder, const std::string& round, const std::string& kind) {
    Record f = folderRecord(interp, folder);
    const std::vector<std::string> levels = f.getList("levels");
    auto at = std::find(levels.begin(), levels.end(), round);
    // An unknown round and the last one both have no successor, and nothing is printed. With
    // levels r1, r2, finale, "r1" prints r2, while "finale" ends here.
    if (at == levels.end() || at + 1 == levels.end()) return;
    const std::string next = *(at + 1);
    Record gui = guiRecord(interp);
    // What the quick print changes for its job, put back afterwards.
    std::map<std::string, std::string> saved;
    // Taken before the first change below. A print preference changed for this job later in the
    // function is covered by the pattern; the selected folder and round are saved apart.
    for (const std::string& key : gui.keys("pref:print:*")) saved[key] = gui.get(key);
    const std::string savedFolder = gui.get("v:folder"), savedRound = gui.get("v:round");
    // The heats stored for the coming round replace the user's values first; the settings that
    // follow are those this kind of print needs.
    presetHeatsPrefs(f, gui, next);
    gui.set("pref:print:heats:lists", folder.find('.') != std::string::npos ? 1 : 3);
    // The heat list always, the adjudicators' sheets after it only for heatSheet.
    gui.set("pref:print:heats:print", 1);
    gui.set("pref:print:heats:withSheets", kind == "heatSheet" ? 1 : 0);
    gui.set("v:folder", folder);
    gui.set("v:round", next);
    gui.set("v:print:updateDisplay", 0);
    // Needs no saving of its own: it is only read, and the layout preference is not changed by
    // this function.
    const std::string jobKind = kind == "list" ? "enrollment:round" : preference(interp, "pref:print:sheetsMode");
    auto restore = [&] {
        for (const auto& [key, value] : saved) gui.set(key, value);
        gui.set("v:folder", savedFolder);
        gui.set("v:round", savedRound);
    };
    print::Job job;
    bool composed = false;
    // Has to be read before restore, while the preferences still describe the heats of this round.
    // After it they are the user's own again.
    const std::optional<print::HeatChoice> heatChoice = print::heatChoiceOf(interp, {jobKind, folder, next});
    try {
        // An unavailable kind is not composed at all. It ends in the same message as a job without
        // pages.
        composed = print::jobKindAvailable(jobKind) && print::composeJob(interp, job, {jobKind, folder, next});
    } catch (const print::LayoutTooSmall& e) {
        // The settings are put back before the box opens, so that nothing behind it shows or uses
        // the temporary ones.
        restore();
        ask::error(interp, e.what());
        return;
    } catch (...) {
        restore();
        throw;
    }
    // The pages are finished by now and printing works from the job alone, so the user's settings
    // can return before the printer is involved.
    restore();
    if (!composed || job.pages.empty()) {
        ask::info(interp, msg(interp, "dlg:print:sheetsNotAvailable"));
        return;
    }
    job.label = f.get("label");
#ifdef _WIN32
    // Only a completed print goes on to store the heats; any other result, such as a cancelled
    // one, leaves the round as it was.
    if (printThroughWindows(interp, job, 1, static_cast<int>(job.pages.size()), 1, "") != WindowsPrintResult::Printed)
        return;
#else
    print::PrinterOutcome out = print::printWithLpr(job, 1, static_cast<int>(job.pages.size()), 1);
    // A missing lpr command and a failed one get different texts, followed by the message of the
    // attempt. In both cases the heats are not stored.
    if (!out.ok) {
        ask::error(interp, msg(interp, out.missing ? "dlg:print:lprMissing" : "dlg:print:lprFailed") + "\n\n" + out.message);
        return;
    }
#endif
    // The heats become the round's now that the sheets are printed. With false they are stored
    // without being switched on in the marks grids.
    if (heatChoice) heatsPrinted(interp, *heatChoice, false);
}

// Makes the dialog, the OK action, the quick print and the heat labels callable from Tcl. The
// preview's and the enrollment dialog's commands are registered here as well, so this one call
// sets up all three.
void registerPrintDialogCommands(Tcl_Interp* interp) {
    tcl::defineSkating(interp, "gui:print", [](const tcl::Args& a) {
        std::string tab, kind;
        if (a.has(0)) {
            auto choice = a.list(0);
            // The optional argument is a list of tab and kind, such as {results folder}. A list of
            // any other length is ignored, and the dialog then makes its own preselection.
            if (choice.size() == 2) tab = choice[0], kind = choice[1];
        }
        openPrintDialog(a.interp(), tab, kind);
        return Obj();
    });
    tcl::defineSkating(interp, "print:doit", [](const tcl::Args& a) {
        printDoit(a.interp());
        return Obj();
    });
    tcl::defineSkating(interp, "result:quickPrint", [](const tcl::Args& a) {
        a.expect(3, 3, "competition round kind");
        quickPrint(a.interp(), a[0], a[1], a[2]);
        return Obj();
    });
    tcl::defineSkating(interp, "print:adjustHeats", [](const tcl::Args& a) {
        a.expect(2, 2, "buttons couples");
        Tcl_Interp* ip = a.interp();
        const std::vector<std::string> buttons = a.list(0);
        const int couples = a.integer(1, "couples");
        int size = preferenceInt(ip, "pref:print:heats:size");
        if (size < 1) return Obj();  // a size being typed
        // The order must match the list built in heatsRow, where the "add" button comes first and
        // the "sub" button second. Further buttons in the list are ignored.
        const char* types[] = {"add", "sub"};
        for (size_t k = 0; k < buttons.size() && k < 2; ++k)
            if (tk::exists(ip, buttons[k])) tk::configure(ip, buttons[k], {"-text", heatTypeLabel(couples, size, types[k])});
        return Obj();
    });
    registerPreviewCommands(interp);
    registerEnrollmentDialogCommands(interp);
}

}  // namespace qz::ui
