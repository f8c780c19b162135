// The result page of a round: the round's totals with the couples passed on (darkseagreen2)
// and eliminated (salmon), the comments, and the qualification controls (how many go on, the
// next round's number, validation, force, direct printing for the next round). The numbers
// are the engine's: result:<r>, the number to pass on and the proposal of selection:*.
#include "ui/canvas.hpp"
#include "ui/entry/entry.hpp"
#include "ui/shell/window.hpp"

#include "model/event_ops.hpp"
#include "model/identifiers.hpp"
#include "model/couples.hpp"
#include "engine/round_edit.hpp"
#include "engine/round_keys.hpp"
#include "engine/round_plan.hpp"
#include "engine/round_prefinale.hpp"
#include "engine/round_result.hpp"
#include "engine/selection_round.hpp"
#include "scoring/round_plan.hpp"

#include <algorithm>

namespace qz::ui {

using tcl::Obj;

namespace {

// createTab gives a new result tab the Off pair first. roundResultChanged then picks a pair by the
// engine's answer: On when the round's result can be computed, Off when it cannot.
constexpr const char* kTabOn = "#adf3b1";
constexpr const char* kTabOnActive = "#b6ffba";
constexpr const char* kTabOff = "#f3b4ad";
constexpr const char* kTabOffActive = "#ffffff";

// The full view has one page name, "result", whatever the round, so gui(t:resultTab) has to record
// which round that page belongs to. Other views get a page per round, and the full stops are
// replaced because the name becomes part of a widget path: round "2.1" gives "result_2_1".
std::string tabId(const std::string& round, const std::string& view) {
    if (view == "full") return "result";
    std::string id = "result_" + round;
    std::replace(id.begin(), id.end(), '.', '_');
    return id;
}

// Key in the gui record under which buildPage stores the path of the canvas. The view is part of
// the key, so a full page and a summary page of the same round can be open together and be redrawn
// separately.
std::string canvasKey(const std::string& folder, const std::string& round, const std::string& view) {
    return "w:result:" + folder + ":" + round + ":" + view;
}
// gui(w:resultPanel:<competition>:<round>): the frame of the scale and buttons under the result.
std::string panelKey(const std::string& folder, const std::string& round) {
    return "w:resultPanel:" + folder + ":" + round;
}

// The window test comes first because the notebook can only be asked for its pages while it
// exists. Names are compared whole, so "result" does not match "result_2_1".
bool hasPage(Tcl_Interp* interp, const std::string& page) {
    if (!mainWindowExists(interp)) return false;
    auto pages = tcl::splitList(tk::str(interp, {notebookPath(interp), "pages"}));
    return std::find(pages.begin(), pages.end(), page) != pages.end();
}

// Size of the round's panel of adjudicators. drawResult uses it as the highest dance subtotal that
// is still printed as a number.
int judgesOf(const Record& folder, const std::string& round) {
    return static_cast<int>(folder.getList(id::judgesKey(round)).size());
}

// selection:drawResult: the totals in blocks, the qualified ones coloured.
void drawResult(Tcl_Interp* interp, const std::string& canvas, const std::string& folderId, const std::string& round,
                const std::string& view) {
    // Draws the table from scratch, in blocks stacked down the canvas. A block has a row of couple
    // numbers, one row per dance when the competition has several, and a row of totals. Nothing is
    // kept between calls, so any change of width, marks or number to pass on is shown by calling
    // this again.
    Canvas cv(interp, canvas);
    cv.clear();
    const int width = cv.width();
    // A canvas not yet laid out reports a tiny width. It stays empty until the <Configure> binding
    // of buildPage calls again with the real size.
    if (width < 120) return;
    Record folder = folderRecord(interp, folderId);
    Record gui = guiRecord(interp);
    auto dances = engine::roundDances(folder, round);
    const bool perDance = folder.getList("dances").size() > 1;
    scoring::RoundResult result = engine::readRoundResult(folder, round);
    const bool available = !result.empty();
    // Without a result the couples are still listed, in the order of the round's own list. The
    // total of -1 and the missing subtotals are placeholders: the cells below print "?" for them.
    if (!available)
        for (const auto& c : folder.getList(id::couplesKey(round))) result.push_back({c, -1, {}});
    // Each couple takes a column 30 wide. A canvas of 800 gives (800 - 120) / 30 = 22 couples per
    // block, and the minimum of 1 keeps the loop below advancing at widths of 120 to 149. With
    // four dances a block has 6 rows, so it is 120 high, and the blocks start at 10, 140, 270.
    const int perBlock = std::max(1, (width - 120) / 30);
    const int rows = 2 + (perDance ? static_cast<int>(dances.size()) : 0);
    const int blockH = rows * 20;
    const int judges = judgesOf(folder, round);
    // The summary shows the number stored with the round. The full view follows the gui number
    // that the scale is linked to, so the colours move with the scale before anything is
    // validated; the number planned for the round serves until that one exists.
    int qualified = view == "summary" ? folder.getInt(id::roundKey(round, "nbSelected"))
                                      : gui.getInt(id::nbToNextRoundKey(round), folder.getInt(id::roundKey(round, "nb")));
    const std::string yellow = guiColor(interp, "yellow");
    const int n = static_cast<int>(result.size());
    // With 50 couples and 22 per block this draws three blocks, starting at couples 0, 22 and 44.
    // Taking at least 1 for n draws the headings of one block even when the round has no couples.
    for (int b = 0; b * perBlock < std::max(n, 1); ++b) {
        int top = 10 + b * (blockH + 10);
        cv.rect(10, top, 70, top + 20, yellow);
        int y = top + 20;
        if (perDance)
            for (const auto& d : dances) {
                int id = cv.rect(10, y, 70, y + 20, yellow, "black", {"danceHead"});
                int t = cv.text(40, y + 10, model::firstLetters(interp, d), "canvas:label", "center", "black", {"danceHead"});
                // Both items get the binding because the text lies over the rectangle, and a
                // canvas sends a click to the topmost item only. The dance name becomes a tab name
                // by turning its spaces into underscores; tcl::list then quotes it, so that it
                // reaches result:showDance as a single argument.
                for (int item : {id, t}) {
                    std::string tab = d;
                    std::replace(tab.begin(), tab.end(), ' ', '_');
                    tk::call(interp, {canvas, "bind", item, "<Button-1>",
                                      tcl::list({"skating::result:showDance", tab}).str()});
                }
                y += 20;
            }
        cv.rect(10, y, 70, y + 20, yellow);
        cv.text(40, y + 10, msg(interp, "total"), "canvas:label");
        for (int i = b * perBlock; i < std::min(n, (b + 1) * perBlock); ++i) {
            const auto& item = result[i];
            int x = 70 + (i - b * perBlock) * 30;
            // The colour depends on the position in the list alone, so the result must come sorted
            // with the couples to pass on first. With 6 qualified, positions 0 to 5 are green and
            // the others salmon, or plain gray in the summary.
            std::string fill = !available ? "gray95" : i < qualified ? "darkseagreen2" : (view == "summary" ? "gray95" : "salmon");
            int head = cv.rect(x, top, x + 30, top + 20, fill, "black", {"res"});
            cv.text(x + 15, top + 10, item.couple, "canvas:label", "center", "black", {"res"});
            cv.tooltip(head, model::coupleName(interp, folderId, item.couple));
            int yy = top + 20;
            if (perDance)
                for (std::size_t d = 0; d < dances.size(); ++d) {
                    cv.rect(x, yy, x + 30, yy + 20, fill, "black", {"res"});
                    // With 7 adjudicators a subtotal of 7 is printed as it is and 8 becomes "P".
                    // The size test comes before the access because a couple may have fewer
                    // subtotals than the round has dances.
                    std::string v = !available || d >= item.subtotals.size() ? "?"
                                    : item.subtotals[d] > judges ? "P" : std::to_string(item.subtotals[d]);
                    cv.text(x + 15, yy + 10, v, "canvas:couple", "center", "black", {"res"});
                    yy += 20;
                }
            cv.rect(x, yy, x + 30, yy + 20, fill, "black", {"res"});
            // The comparison is strict: 1000000 itself would still be printed as a number.
            std::string total = !available ? "?" : item.total > 1000000 ? "P" : std::to_string(item.total);
            cv.text(x + 15, yy + 10, total, "canvas:label", "center", "black", {"res"});
        }
    }
    cv.fitScrollRegion();
}

// Does nothing when the page was never raised or its canvas has been destroyed, so callers need
// not know whether the view is on screen.
void redrawResult(Tcl_Interp* interp, const std::string& folder, const std::string& round, const std::string& view) {
    std::string canvas = guiRecord(interp).get(canvasKey(folder, round, view));
    if (!canvas.empty() && tk::exists(interp, canvas)) drawResult(interp, canvas, folder, round, view);
}

// The controls' states: Validation when the result is available, quick printing when the next
// round has its couples and the print jobs exist.
void refreshControls(Tcl_Interp* interp, const std::string& folderId, const std::string& round, bool available) {
    // The panel is found through the gui record, where buildSelectionPanel left its path. A final,
    // a summary or a page not yet raised has none, and there is nothing to update.
    std::string panel = guiRecord(interp).get(panelKey(folderId, round));
    if (panel.empty() || !tk::exists(interp, panel)) return;
    Record folder = folderRecord(interp, folderId);
    std::string next = engine::nextInLevels(folder.getList("levels"), round);
    // Only the presence of the next round's couples key is tested, not the length of its list. The
    // last round of the plan has no successor, so its print buttons stay disabled.
    const bool nextHas = !next.empty() && folder.has(id::couplesKey(next));
    // Each button is tested for existence because .prefinale is built only for some rounds.
    for (const char* b : {".validation", ".prefinale"})
        if (tk::exists(interp, panel + b)) tk::configure(interp, panel + b, {"-state", available ? "normal" : "disabled"});
    const bool printing = nextHas && tcl::hasCommand(interp, "::skating::result:quickPrint");
    for (const char* b : {".print1", ".print2", ".print3"})
        if (tk::exists(interp, panel + b)) tk::configure(interp, panel + b, {"-state", printing ? "normal" : "disabled"});
    // The scale follows the number the engine computed.
    if (tk::exists(interp, panel + ".scale")) {
        // Same number as the scale's linked variable. The upper end is raised before the value is
        // set, since a scale clamps to its range: with an end of 9, a tie giving 10 would
        // otherwise be set back to 9.
        int nb = guiRecord(interp).getInt(id::nbToNextRoundKey(round), folder.getInt(id::roundKey(round, "nb")));
        // A tie found since the page was built may pass on more couples than the scale reaches.
        if (nb > tk::toReal(tk::cget(interp, panel + ".scale", "-to"))) tk::configure(interp, panel + ".scale", {"-to", nb});
        tk::call(interp, {panel + ".scale", "set", nb});
    }
}

// result:bottomPanel for a round other than the final, full view.
void buildSelectionPanel(Tcl_Interp* interp, const std::string& parent, const std::string& folderId,
                         const std::string& round) {
    Record folder = folderRecord(interp, folderId);
    Record gui = guiRecord(interp);
    engine::selectionInitValidated(folder, round);
    const int nb = folder.getInt(id::roundKey(round, "nb"));
    std::string tf = tk::str(interp, {"TitleFrame", parent + ".sel", "-text", msg(interp, "selectionCouples")});
    std::string f = tk::str(interp, {tf, "getframe"});
    // Stored so that refreshControls and result:scaleMoved can reach the controls later by their
    // path under this frame.
    gui.set(panelKey(folderId, round), f);
    tk::call(interp, {"label", f + ".keep", "-text", msg(interp, "keepCouples") + " : " + std::to_string(nb)});
    tk::call(interp, {"grid", f + ".keep", "-row", 0, "-column", 0, "-sticky", "w"});

    // The scale's range around the number asked for.
    const std::string main = scoring::mainRound(round);
    const std::string next = engine::roundsNext(folder, main);
    const int couples = static_cast<int>(folder.getList(id::couplesKey(round)).size());
    // The range is 12 either side of the planned number, within the couples present: 24 asked for
    // out of 30 gives 12 to 30. Outside a second chance round it cannot go below the number of
    // prequalified couples. Before a final it is narrowed to 2 to 9, so 6 asked for out of 14
    // gives 2 to 9 rather than 0 to 14.
    int lo = std::max(nb - 12, 0);
    if (!scoring::isSecondChance(round)) lo = std::max(lo, static_cast<int>(engine::couplesPrequalified(folder, round).size()));
    int hi = std::min(nb + 12, couples);
    if (next == "finale") {
        lo = std::max(lo, 2);
        hi = std::min(hi, 9);
    }
    // The number to pass on (couples tied at the cut included, or the number validated) always
    // lies within the scale: the scale would otherwise clamp its variable and undo it.
    if (!gui.has(id::nbToNextRoundKey(round))) engine::selectionDisplay(folder, round);
    // Read again here because selectionDisplay has just run if the number was missing. Before a
    // final with 14 couples, a tie passing on 10 lifts the upper end from 9 to 10; the count of
    // couples remains the ceiling.
    hi = std::max(hi, std::min(gui.getInt(id::nbToNextRoundKey(round), nb), couples));
    // The lower end can overtake the upper one when couples are few: 20 asked for with 5 present
    // gives 8 to 5, which becomes 5 to 5.
    if (lo > hi) lo = hi;
    // Linking the scale to the gui record means that a drag writes the number there before
    // result:scaleMoved runs.
    const std::string var = tk::recordVar("gui", id::nbToNextRoundKey(round));
    // Three lines, so that the panel and the comments beside it fit a window of 800x600: the
    // number to keep and its scale; the validation, force and print buttons; the next round.
    tk::call(interp, {"scale", f + ".scale", "-orient", "horizontal", "-from", lo, "-to", hi, "-variable", var,
                      "-length", 160, "-showvalue", 1, "-command",
                      tcl::list({"skating::result:scaleMoved", folderId, round}).str()});
    tk::call(interp, {"grid", f + ".scale", "-row", 0, "-column", 1, "-columnspan", 2, "-sticky", "w", "-padx", 5});
    // The buttons are children of the panel frame, not of this one, and are only packed into it
    // with -in. That keeps their paths as panel + ".validation" and so on, as refreshControls
    // expects. This frame must be created before them: a later sibling would be stacked above and
    // hide them.
    const std::string buttons = f + ".buttons";
    tk::call(interp, {"frame", buttons});
    tk::call(interp, {"grid", buttons, "-row", 1, "-column", 0, "-columnspan", 3, "-sticky", "w", "-pady", 2});
    tk::call(interp, {"button", f + ".validation", "-text", msg(interp, "validation"), "-command",
                      tcl::list({"skating::result:validate", folderId, round}).str()});
    tk::call(interp, {"button", f + ".force", "-text", msg(interp, "force"), "-command",
                      tcl::list({"skating::result:force", folderId, round}).str()});
    tk::call(interp, {"pack", f + ".validation", f + ".force", "-in", buttons, "-side", "left", "-padx", 2});
    tk::call(interp, {"frame", buttons + ".gap", "-width", 10});
    tk::call(interp, {"pack", buttons + ".gap", "-side", "left"});
    // The index ties three things together: the widget name, the tip text and the kind of print,
    // so .print1 is "heat", .print2 "heatSheet" and .print3 "list". The buttons start disabled,
    // and refreshControls enables them.
    for (int i = 1; i <= 3; ++i) {
        std::string b = f + ".print" + std::to_string(i);
        static const char* kinds[] = {"heat", "heatSheet", "list"};
        tk::call(interp, {"button", b, "-image", "imgPrint", "-bd", 1, "-state", "disabled", "-command",
                          tcl::list({"skating::gui:select:callIfExists", "skating::result:quickPrint", folderId, round, kinds[i - 1]}).str()});
        tk::call(interp, {"DynamicHelp::add", b, "-text", msg(interp, "tip:print:result" + std::to_string(i))});
        tk::call(interp, {"pack", b, "-in", buttons, "-side", "left", "-padx", 1});
    }
    // What follows the round: the next round's own number, or the pre-final.
    const std::string after = engine::nextInLevels(folder.getList("levels"), round);
    // Cleared first, so that a value left by a round shown earlier does not survive when this
    // round has no following round to choose for.
    gui.set(id::selectKey(round), "");
    if (!after.empty() && !scoring::isSecondChance(after) && after != "prefinale" && after != "finale" &&
        !scoring::isSecondChance(round)) {
        gui.set(id::selectKey(round), after);
        std::string nextVar = id::nbSelectNextRoundKey(after);
        // Seeded from the plan only when absent, so a number already entered is kept when the
        // panel is built again.
        if (!gui.has(nextVar)) gui.set(nextVar, folder.getInt(id::roundKey(after, "nb")));
        std::string name = folder.get(id::roundKey(after, "name"), after);
        // Long round names wrap instead of pushing the panel out of the window.
        tk::call(interp, {"label", f + ".next", "-text", msg(interp, "nextRound") + " (" + name + ") : " + msg(interp, "select2"),
                          "-wraplength", 200, "-justify", "left"});
        // One cannot select more couples in the next round than this one can pass on, hence the
        // scale's upper end as the limit. It is at least 1 to stay level with the lower end.
        tk::call(interp, {"spinbox", f + ".spin", "-from", 1, "-to", std::max(hi, 1), "-width", 4, "-textvariable",
                          tk::recordVar("gui", nextVar), "-command",
                          tcl::list({"skating::result:nextChanged", folderId, round}).str()});
        tk::call(interp, {"label", f + ".among", "-text", msg(interp, "among") + " " +
                                                          std::to_string(gui.getInt(id::nbToNextRoundKey(round), nb)),
                          "-wraplength", 130, "-justify", "left"});
        tk::call(interp, {"grid", f + ".next", "-row", 2, "-column", 0, "-sticky", "w"});
        tk::call(interp, {"grid", f + ".spin", "-row", 2, "-column", 1, "-sticky", "w", "-padx", 5});
        tk::call(interp, {"grid", f + ".among", "-row", 2, "-column", 2, "-sticky", "w"});
    } else if ((after == "finale" || after == "prefinale") && !scoring::isSecondChance(round) &&
               round != "prefinale" && !engine::contains(folder.getList("levels"), "prefinale")) {
        // Offered only on a main round standing just before the final, while the plan holds no
        // pre-final. When a second chance round comes next, neither branch applies and the third
        // line stays empty.
        tk::call(interp, {"button", f + ".prefinale", "-text", msg(interp, "createPreFinale"), "-command",
                          tcl::list({"skating::result:createPrefinale", folderId, round}).str()});
        tk::call(interp, {"grid", f + ".prefinale", "-row", 2, "-column", 0, "-columnspan", 3, "-sticky", "w"});
    }
    tk::call(interp, {"pack", tf, "-side", "right", "-fill", "y", "-padx", 5});
}

// Loads the round's comments into a text field and writes them back to the competition's record as
// they are typed, so there is no separate step to save them.
void buildComments(Tcl_Interp* interp, const std::string& parent, const std::string& folderId, const std::string& round) {
    std::string tf = tk::str(interp, {"TitleFrame", parent + ".com", "-text", msg(interp, "comment")});
    std::string f = tk::str(interp, {tf, "getframe"});
    std::string text = f + ".t";
    tk::call(interp, {"text", text, "-height", 4, "-width", 16, "-font", "normal", "-wrap", "word"});
    tk::call(interp, {text, "insert", "end", folderRecord(interp, folderId).get(id::commentsKey(round))});
    tk::call(interp, {"pack", text, "-fill", "both", "-expand", 1});
    // Typing here is text editing: fast entry keeps out of it while the field has the focus.
    tk::bind(interp, text, "<FocusIn>", [interp](const tk::Event&) {
        guiRecord(interp).set("v:inEdit", 2);
        return std::string(tk::kContinue);
    });
    tk::bind(interp, text, "<FocusOut>", [interp](const tk::Event&) {
        guiRecord(interp).set("v:inEdit", 0);
        return std::string(tk::kContinue);
    });
    // Runs for every key, arrows and Shift included, so the text is compared first and the
    // competition is marked modified only on a real change. "end-1c" leaves out the newline that a
    // Tk text widget always keeps at its end; with it the comparison would differ at once. The
    // record is fetched anew at each key from the captured identifier.
    tk::bind(interp, text, "<KeyRelease>", [interp, text, folderId, round](const tk::Event&) {
        Record folder = folderRecord(interp, folderId);
        std::string value = tk::str(interp, {text, "get", "1.0", "end-1c"});
        if (value != folder.get(id::commentsKey(round))) {
            folder.set(id::commentsKey(round), value);
            model::markModified(interp);
        }
        return std::string(tk::kContinue);
    });
    tk::call(interp, {"pack", tf, "-side", "left", "-fill", "both", "-expand", 1, "-padx", 5});
}

// The page of a round's result tab: the canvas over the panel.
void buildPage(Tcl_Interp* interp, const std::string& frame, const std::string& folderId, const std::string& round,
               const std::string& view) {
    // raisePage calls this at every raise. Once the scrolled window exists the page is complete,
    // and creating the same widget paths again would be a Tcl error.
    if (tk::exists(interp, frame + ".sw")) return;
    if (round == "finale") {
        callIfExists(interp, {"skating::gui:ranking", frame, folderId});
        std::string bottom = frame + ".bottom";
        tk::call(interp, {"frame", bottom});
        tk::call(interp, {"pack", bottom, "-side", "bottom", "-fill", "x", "-pady", 5});
        buildComments(interp, bottom, folderId, round);
        return;
    }
    std::string bottom = frame + ".bottom";
    tk::call(interp, {"frame", bottom});
    // Packed before the canvas because the packer serves its widgets in order: in a small window
    // the canvas shrinks and the controls stay visible.
    tk::call(interp, {"pack", bottom, "-side", "bottom", "-fill", "x", "-pady", 5});
    std::string sw = frame + ".sw";
    tk::call(interp, {"ScrolledWindow", sw, "-auto", "both"});
    tk::call(interp, {"pack", sw, "-side", "top", "-fill", "both", "-expand", 1, "-pady", Obj("5 0")});
    std::string canvas = sw + ".c";
    tk::call(interp, {"canvas", canvas, "-background", "gray95", "-highlightthickness", 0});
    tk::call(interp, {sw, "setwidget", canvas});
    guiRecord(interp).set(canvasKey(folderId, round, view), canvas);
    // Draws the table when the canvas first gets its size and again at each resize, since the
    // number of couples per block depends on the width.
    tk::bind(interp, canvas, "<Configure>", [interp, canvas, folderId, round, view](const tk::Event&) {
        drawResult(interp, canvas, folderId, round, view);
        return std::string(tk::kContinue);
    });
    for (const auto& [seq, words] : std::vector<std::pair<std::string, std::vector<Obj>>>{
             {"<Up>", {"-1", "units"}}, {"<Down>", {"1", "units"}}, {"<Prior>", {"-1", "pages"}}, {"<Next>", {"1", "pages"}}}) {
        // Copied so that the handler owns its words: the vector being looped over no longer exists
        // when a key is pressed. The keys arrive only while the canvas has the focus, which
        // raisePage gives it.
        auto w = words;
        tk::bind(interp, canvas, seq, [interp, canvas, w](const tk::Event&) {
            tk::call(interp, {canvas, "yview", "scroll", w[0], w[1]});
            return std::string(tk::kBreak);
        });
    }
    // The panel first: it keeps the width it needs and the comments take what is left.
    if (view == "full") buildSelectionPanel(interp, bottom, folderId, round);
    buildComments(interp, bottom, folderId, round);
}

// Shows a result tab: builds the page if needed, then brings it up to date. The order matters,
// since the redraw finds the canvas and the controls through paths that buildPage stores.
void raisePage(Tcl_Interp* interp, const std::string& folderId, const std::string& round, const std::string& view) {
    Record gui = guiRecord(interp);
    // A result tab is no grid to type into: the round modes ignore keys.
    if (view == "full") gui.set("v:dance", "");
    std::string frame = tabFrame(interp, tabId(round, view));
    buildPage(interp, frame, folderId, round, view);
    if (round == "finale") {
        callIfExists(interp, {"skating::ranking:display", folderId});
        return;
    }
    // The full view needs the whole check, which also sets the tab's colour and the controls. A
    // summary has neither, so redrawing its table is enough.
    if (view == "full") roundResultChanged(interp, folderId, round);
    else redrawResult(interp, folderId, round, view);
    std::string canvas = gui.get(canvasKey(folderId, round, view));
    if (!canvas.empty() && tk::exists(interp, canvas)) tk::call(interp, {"focus", canvas});
}

}  // namespace

// Entry point for anything that may have changed a round's result. It asks the engine whether the
// result is available, then brings the tab colour, the table, the controls and the tree into line,
// and returns the answer. The steps for widgets that do not exist are skipped. A final is handed
// over to rankingCheck.
bool roundResultChanged(Tcl_Interp* interp, const std::string& folderId, const std::string& round) {
    if (round == "finale") return rankingCheck(interp, folderId);
    Record folder = folderRecord(interp, folderId);
    bool available = engine::selectionOkForResult(folder, round);
    Record gui = guiRecord(interp);
    // The round's own result tab, in the notebook of this round only.
    if (gui.get("t:resultTab") == folderId + ":" + round) {
        if (hasPage(interp, "result"))
            colourTab(interp, "result",
                      {{"-background", available ? kTabOn : kTabOff}, {"-activebackground", available ? kTabOnActive : kTabOffActive}});
    }
    redrawResult(interp, folderId, round, "full");
    refreshControls(interp, folderId, round, available);
    // The tree's colours change only with the round's availability (or the later rounds,
    // which the reset check recolours itself).
    const std::string stateKey = id::availableKey(folderId, round);
    // On the first call nothing is stored, which differs from both "1" and "0", so the tree is
    // coloured once in either case.
    if (gui.get(stateKey) != (available ? "1" : "0")) {
        gui.set(stateKey, available ? 1 : 0);
        adjustTreeColor(interp, folderId);
    }
    return available;
}

// Defines the commands named in the scripts of the widgets above. They are given here without the
// skating:: prefix that those scripts use.
void registerRoundResultCommands(Tcl_Interp* interp) {
    auto def = [interp](const std::string& name, tcl::ArgsCommand fn) { tcl::defineSkating(interp, name, std::move(fn)); };
    // result:createTab competition round view
    def("result:createTab", [interp](const tcl::Args& a) {
        if (a.size() != 3) throw tcl::Error("wrong # args: should be \"result:createTab folder round view\"");
        const std::string folder = a[0], round = a[1], view = a[2];
        const std::string id = tabId(round, view);
        std::string label = view == "full" ? msg(interp, "result") : folderRecord(interp, folder).get(id::roundKey(round, "name"), round);
        insertTab(interp, id, label, {"skating::result:raise", folder, round, view});
        if (view == "full") {
            // The notebook's result tab belongs to this round until the next selection.
            guiRecord(interp).set("t:resultTab", folder + ":" + round);
            // Starts as not available; the check below turns the tab green if the result is there.
            // t:resultTab is set beforehand because roundResultChanged colours the tab only for
            // the round it names.
            tk::call(interp, {notebookPath(interp), "itemconfigure", id, "-background", kTabOff, "-activebackground", kTabOffActive});
            if (round == "finale") rankingCheck(interp, folder);
            else roundResultChanged(interp, folder, round);
        }
        return Obj();
    });
    def("result:raise", [interp](const tcl::Args& a) {
        raisePage(interp, a.at(0), a.at(1), a.at(2));
        return Obj();
    });
    def("selection:drawResult", [interp](const tcl::Args& a) {
        // selection:drawResult competition round ?view?
        redrawResult(interp, a.at(0), a.at(1), a.size() > 2 ? a[2] : "full");
        return Obj();
    });
    def("result:scaleMoved", [interp](const tcl::Args& a) {
        Record folder = folderRecord(interp, a.at(0));
        // Tk adds the scale's value as a last argument, but the number is read from the gui
        // record, which the linked variable has already updated. The engine is told before the
        // redraw, so that the table is drawn from its new state.
        int passOn = guiRecord(interp).getInt(id::nbToNextRoundKey(a.at(1)));
        engine::selectionShow(folder, a[1], passOn);
        redrawResult(interp, a[0], a[1], "full");
        std::string panel = guiRecord(interp).get(panelKey(a[0], a[1]));
        // The label exists only when the panel offers a choice for the following round.
        if (!panel.empty() && tk::exists(interp, panel + ".among"))
            tk::configure(interp, panel + ".among", {"-text", msg(interp, "among") + " " + std::to_string(passOn)});
        return Obj();
    });
    // The spinbox has already stored its value through its linked variable, so only the engine's
    // check is left to run.
    def("result:nextChanged", [interp](const tcl::Args& a) {
        Record folder = folderRecord(interp, a.at(0));
        engine::selectionCheck(folder, a.at(1));
        return Obj();
    });
    def("result:validate", [interp](const tcl::Args& a) {
        Record folder = folderRecord(interp, a.at(0));
        if (engine::selectionValidate(folder, a.at(1))) {
            // The tree is recoloured explicitly because roundResultChanged does so only when the
            // availability changes, and validating a round that was already available does not
            // change it. When validation is refused, nothing is refreshed.
            adjustTreeColor(interp, a[0]);
            roundResultChanged(interp, a[0], a[1]);
        }
        return Obj();
    });
    def("result:force", [interp](const tcl::Args& a) {
        Record folder = folderRecord(interp, a.at(0));
        bool ok = engine::selectionOkForResult(folder, a.at(1), true);
        redrawResult(interp, a[0], a[1], "full");
        // The controls take the forced answer directly. Going through roundResultChanged would ask
        // the engine again without the force argument and could disable them at once.
        refreshControls(interp, a[0], a[1], ok);
        return Obj();
    });
    def("result:createPrefinale", [interp](const tcl::Args& a) {
        Record folder = folderRecord(interp, a.at(0));
        // The rounds are generated again only when the engine reports that it created the
        // pre-final.
        if (engine::resultPrefinaleCreate(folder)) callIfExists(interp, {"skating::manage:rounds:generate", a[0]});
        return Obj();
    });
    // Receives the tab name that drawResult prepared, with underscores for spaces.
    def("result:showDance", [interp](const tcl::Args& a) {
        raiseTab(interp, a.at(0));
        return Obj();
    });
    def("result:bottomPanel", [interp](const tcl::Args& a) {
        // result:bottomPanel competition round view frame ?dance?
        if (a.size() < 4) throw tcl::Error("wrong # args: should be \"result:bottomPanel folder round view frame ?dance?\"");
        // Builds the same controls as buildPage, but inside a frame supplied by the caller. That
        // frame must not already hold .com or .sel, since Tk refuses to create a widget path
        // twice. A final gets the comments alone, having no round to pass couples on to.
        buildComments(interp, a[3], a[0], a[1]);
        if (a[2] == "full" && a[1] != "finale") buildSelectionPanel(interp, a[3], a[0], a[1]);
        return Obj();
    });
}

}  // namespace qz::ui
