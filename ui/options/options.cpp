// The options window: its notebook of eleven pages, the button bar, what closing applies, and the
// declarative pages General, Colors, Rounds & finale and the left half of Printing.
#include "ui/server/live_window.hpp"
#include "ui/server/server_window.hpp"
#include "ui/options/options.hpp"

#include "host/preferences.hpp"
#include "host/settings.hpp"
#include "i18n/language.hpp"
#include "model/command.hpp"
#include "model/record.hpp"
#include "ui/kit/ask.hpp"
#include "ui/kit/dialog.hpp"
#include "ui/shell/window.hpp"

#include <algorithm>

namespace qz::ui::options {

using tcl::Obj;

namespace {

// The row builders fill Row by position: kind, catalogue key of the text, then the element of the
// gui record that the widget edits.
Row check(const char* text, const char* pref) { return {Row::Check, text, pref}; }
// A single key serves twice, as the catalogue key of the label and as the name of the colour
// setting.
Row colour(const char* key) { return {Row::Color, key, key}; }
Row gap(int pixels) {
    Row r{Row::Gap};
    r.size = pixels;
    return r;
}
// An empty `after` leaves out the label behind the box. The indent is in pixels and is added to
// the row's usual 4, so the indent of 50 for "detail:place:nb" gives a left padding of 54.
Row spin(const char* text, const char* pref, int from, int to, int width, const char* after = "", int indent = 0) {
    Row r{Row::Spin, text, pref};
    r.from = from;
    r.to = to;
    r.width = width;
    r.afterKey = after;
    r.indent = indent;
    return r;
}

// Widgets are bound to the gui record's own variable, so a change is stored the moment it is made.
// Closing the window only has to apply what does not follow from the variable itself.
std::string var(const std::string& pref) { return tk::recordVar("gui", pref); }

// The notebook of the open window ("" when closed).
std::string notebook(Tcl_Interp* interp) {
    std::string nb = std::string(kWindow) + ".nb";
    return tk::exists(interp, nb) ? nb : "";
}

}  // namespace

// The order here is the order of the tabs. Each id also forms the tab's text key "options:<id>",
// the Tcl command of the same name and the flag "t:options:built:<id>", so renaming one touches
// all of them. A new id needs a branch in buildPage or groups in optionsPage.
const std::vector<std::string>& pageIds() {
    static const std::vector<std::string> ids = {"general",    "colors", "rounds",    "print",    "print2",
                                                 "attributes", "dances", "templates", "database", "language", "server", "live"};
    return ids;
}

// Returns only data; buildDeclarativePage turns it into widgets. A page with a builder of its own,
// or an unknown id, gets an empty list.
std::vector<Group> optionsPage(const std::string& page) {
    if (page == "general")
        return {
            {"setting",
             {check("showNewAtSartup", "pref:showNewDlgAtStartup"), check("explicitNames", "pref:explicitNames"),
              check("explain:ten", "pref:explain:ten"), check("tip:name", "pref:tip:name"),
              check("judges:button:compact", "pref:judges:button:compact")}},
            {"saving",
             {check("saving:backup", "pref:save:backup"),
              spin("saving:autosave", "pref:save:auto", 0, 60, 3, "saving:autosave2")}},
        };
    // The last value of each group is its column: the general colours stand on the left, the other
    // three groups on the right.
    if (page == "colors")
        return {
            {"colors:general",
             {colour("color:competition"), colour("color:flash"), gap(5), colour("color:lightyellow"),
              colour("color:lightyellow2"), colour("color:yellow"), colour("color:lightorange"),
              colour("color:orange")},
             0},
            {"colors:competition",
             {colour("color:activeCompetition"), colour("color:finishedCompetition"), colour("color:activeDance"),
              colour("color:finishedDance")},
             1},
            {"colors:judges", {colour("color:selected"), colour("color:notselected"), colour("color:colselected")}, 1},
            {"colors:printing", {colour("color:print:dark"), colour("color:print:light")}, 1},
        };
    if (page == "rounds")
        return {
            {"setting",
             {check("names:rounds", "pref:names:rounds"), check("names:finale", "pref:names:finale"),
              check("explain:finale", "pref:explain:finale")}},
            {"colors:rounds",
             {colour("color:choosengood"), colour("color:choosenprequalif"), colour("color:choosenbad")}},
            {"colors:finale",
             {colour("color:place"), colour("color:placebad"), colour("color:exclusion"),
              colour("color:exclusion:text")}},
        };
    // Both groups stay in the left column; the right one is filled by buildMarksSheetsFrame, which
    // is why buildDeclarativePage treats this page as two columns.
    if (page == "print")
        return {
            {"detailLevel1",
             {check("detail:color", "pref:print:color"), check("detail:comment", "pref:print:comment"),
              check("detail:listCouples", "pref:print:listCouples"), check("detail:listJudges", "pref:print:listJudges"),
              check("detail:sign", "pref:print:sign"), check("detail:useLetters", "pref:print:useLetters"),
              check("detail:useAverage", "pref:print:placeAverage")}},
            {"detailLevel2",
             {check("detail:judges", "pref:print:names:judges"), check("detail:order", "pref:print:order:rounds"),
              check("detail:judgesResult", "pref:print:names:judgesResult"),
              check("detail:couplesResult", "pref:print:names:couplesResult"),
              check("detail:useSmallFont", "pref:print:useSmallFont"), check("detail:explain", "pref:print:explain"),
              check("detail:place", "pref:print:place"),
              spin("detail:place:nb", "pref:print:place:nb", 1, 9, 3, "", 50)}},
        };
    return {};
}

// Finds the nearest existing window at or above a path by cutting off the last component until one
// exists. With only .a present, ".a.b.c" becomes ".a.b" and then ".a". A path with no parent left,
// or an empty one, ends at ".".
std::string owner(Tcl_Interp* interp, const std::string& path) {
    std::string p = path;
    while (!p.empty() && p != "." && !tk::exists(interp, p)) {
        size_t dot = p.rfind('.');
        p = dot == 0 || dot == std::string::npos ? "." : p.substr(0, dot);
    }
    return p.empty() ? "." : p;
}

// Returns the inner frame, where the contents belong. The caller still has to pack or grid the
// outer path.
std::string titleFrame(Tcl_Interp* interp, const std::string& path, const std::string& titleKey) {
    tk::call(interp, {"TitleFrame", path, "-text", msg(interp, titleKey), "-font", "normal"});
    return tk::str(interp, {path, "getframe"});
}

// The catalogue text is a Tcl list of pairs, a piece of text followed by its tag ("blue", "red" or
// another name). The parent widget must exist already, as its background is copied to make the
// text look like a plain label.
void helpText(Tcl_Interp* interp, const std::string& path, const std::string& key, int lines, int tabStop) {
    std::vector<Obj> words = {"text", path, "-font", "tips", "-height", lines, "-width", 10, "-relief", "flat",
                              "-bd", 0, "-highlightthickness", 0, "-wrap", "word", "-background",
                              tk::cget(interp, path.substr(0, path.rfind('.')), "-background")};
    if (tabStop > 0) words.insert(words.end(), {"-tabs", std::to_string(tabStop)});
    tk::call(interp, words);
    tk::call(interp, {path, "tag", "configure", "blue", "-foreground", "darkblue"});
    tk::call(interp, {path, "tag", "configure", "red", "-foreground", "red"});
    std::vector<std::string> pieces = tcl::splitList(msg(interp, key));
    // Pieces are taken two at a time, so an odd last piece is dropped: five pieces insert two
    // pairs.
    for (size_t i = 0; i + 1 < pieces.size(); i += 2) tk::call(interp, {path, "insert", "end", pieces[i], pieces[i + 1]});
    // Disabled only after the inserts, because a disabled text widget ignores them.
    tk::call(interp, {path, "configure", "-state", "disabled"});
}

// The running number is both the grid row and the widget name: the third row is <frame>.r2, with
// its label at .r2l and any trailing label at .r2a. Numbering restarts at 0 in each call, so a
// frame takes the rows of one call only. A wrap of 0 means that texts are not wrapped.
void buildRows(Tcl_Interp* interp, const std::string& frame, const std::vector<Row>& rows, int wrap) {
    int r = 0;
    for (const Row& row : rows) {
        const std::string w = frame + ".r" + std::to_string(r);
        switch (row.kind) {
        case Row::Check:
            tk::call(interp, {"checkbutton", w, "-text", msg(interp, row.textKey), "-variable", var(row.pref),
                              "-anchor", "w", "-justify", "left", "-wraplength", wrap, "-pady", 0});
            tk::call(interp, {"grid", w, "-row", r, "-column", 0, "-columnspan", 3, "-sticky", "w", "-padx",
                              Obj(std::to_string(row.indent) + " 0")});
            break;
        case Row::Radio:
            tk::call(interp, {"radiobutton", w, "-text", msg(interp, row.textKey), "-variable", var(row.pref),
                              "-value", row.value, "-anchor", "w", "-justify", "left", "-wraplength", wrap, "-pady", 0});
            tk::call(interp, {"grid", w, "-row", r, "-column", 0, "-columnspan", 3, "-sticky", "w", "-padx",
                              Obj(std::to_string(row.indent) + " 0")});
            break;
        case Row::Spin: {
            tk::call(interp, {"label", w + "l", "-text", msg(interp, row.textKey), "-anchor", "w"});
            // The read-only state rules out typing, so the user can change the value only in steps
            // of 1 between `from` and `to`.
            tk::call(interp, {"spinbox", w, "-from", row.from, "-to", row.to, "-increment", 1, "-width", row.width,
                              "-state", "readonly", "-textvariable", var(row.pref)});
            tk::call(interp, {"grid", w + "l", "-row", r, "-column", 0, "-sticky", "w", "-padx",
                              Obj(std::to_string(row.indent + 4) + " 4")});
            tk::call(interp, {"grid", w, "-row", r, "-column", 1, "-sticky", "w"});
            if (!row.afterKey.empty()) {
                tk::call(interp, {"label", w + "a", "-text", msg(interp, row.afterKey), "-anchor", "w"});
                tk::call(interp, {"grid", w + "a", "-row", r, "-column", 2, "-sticky", "w", "-padx", 4});
            }
            break;
        }
        case Row::Color:
            // The label takes the room the group has; the swatches line up at its right.
            tk::call(interp, {"label", w + "l", "-text", msg(interp, row.textKey), "-anchor", "w"});
            // The swatch is created at path w, which the grid call below relies on.
            colourButton(interp, w, row.pref);
            tk::call(interp, {"grid", w + "l", "-row", r, "-column", 0, "-sticky", "w", "-padx", 4});
            tk::call(interp, {"grid", w, "-row", r, "-column", 1, "-sticky", "e", "-pady", 1, "-padx", Obj("10 2")});
            tk::call(interp, {"grid", "columnconfigure", frame, 0, "-weight", 1});
            break;
        case Row::Font: {
            tk::call(interp, {"label", w + "l", "-text", msg(interp, row.textKey), "-anchor", "w", "-width", 15});
            // The sample is drawn in the very font the row edits: row.pref is a font name here,
            // not a settings key.
            tk::call(interp, {"label", w, "-text", "ABC abc 123", "-font", row.pref, "-background", "gray95",
                              "-relief", "raised", "-bd", 1, "-anchor", "w", "-padx", 4});
            // Copied because the click comes long after the Row reference has ended.
            std::string font = row.pref;
            // Bound through the owner mechanism, so the handler's command is freed with the label.
            // The pages are built anew each time the window opens, and plain callbacks would pile
            // up.
            kit::ownedBind(interp, w, w, "<ButtonRelease-1>", [interp, font](const tk::Event&) {
                fontDialog(interp, font);
                return std::string(tk::kBreak);
            });
            tk::call(interp, {"grid", w + "l", "-row", r, "-column", 0, "-sticky", "w", "-padx", 4});
            tk::call(interp, {"grid", w, "-row", r, "-column", 1, "-sticky", "we", "-pady", 1});
            break;
        }
        case Row::Gap:
            tk::call(interp, {"frame", w, "-height", row.size});
            tk::call(interp, {"grid", w, "-row", r, "-column", 0});
            break;
        }
        // Gaps count as well, so a widget's number is its position in the row list, not its
        // position among the visible settings.
        ++r;
    }
}

namespace {

// A declarative page: its groups in one or two columns, top to bottom.
void buildDeclarativePage(Tcl_Interp* interp, const std::string& page, const std::string& frame) {
    std::vector<Group> groups = optionsPage(page);
    std::vector<std::string> columns = {frame + ".c0", frame + ".c1"};
    // Printing has no group in column 1, yet it needs the second frame for the marks sheets, hence
    // the extra test.
    bool twoColumns = std::any_of(groups.begin(), groups.end(), [](const Group& g) { return g.column == 1; }) ||
                      page == "print";
    tk::call(interp, {"frame", columns[0]});
    // With two columns the left one keeps its natural width and the right one takes the remaining
    // room; a single column fills the page.
    tk::call(interp, {"pack", columns[0], "-side", "left", "-fill", twoColumns ? "y" : "both", "-expand",
                      twoColumns ? 0 : 1, "-padx", 5, "-pady", 5, "-anchor", "n"});
    if (twoColumns) {
        tk::call(interp, {"frame", columns[1]});
        tk::call(interp, {"pack", columns[1], "-side", "left", "-fill", "both", "-expand", 1, "-padx",
                          Obj(page == "colors" ? "10 5" : "5 5"), "-pady", 5, "-anchor", "n"});
    }
    int n = 0;
    for (const Group& g : groups) {
        // The counter runs across both columns. On the colours page this gives .c0.g0, then
        // .c1.g1, .c1.g2 and .c1.g3.
        std::string tf = columns[static_cast<size_t>(g.column)] + ".g" + std::to_string(n++);
        std::string inner = titleFrame(interp, tf, g.titleKey);
        // Beside a second column the texts wrap at 320 pixels; on a single-column page they are
        // not wrapped.
        buildRows(interp, inner, g.rows, twoColumns ? 320 : 0);
        tk::call(interp, {"pack", tf, "-side", "top", "-fill", "x", "-anchor", "n", "-pady", Obj("0 4")});
    }
    if (page == "print") buildMarksSheetsFrame(interp, columns[1]);
}

// Builds one page into a given frame, for the notebook on the first raise of its tab and for the
// options:<page> commands. An id without a branch here is taken as declarative.
void buildPage(Tcl_Interp* interp, const std::string& page, const std::string& frame) {
    if (page == "print2") buildPrint2Page(interp, frame);
    else if (page == "attributes") buildAttributesPage(interp, frame);
    else if (page == "dances") buildDancesPage(interp, frame);
    else if (page == "templates") buildTemplatesPage(interp, frame);
    else if (page == "database") buildDatabasePage(interp, frame);
    else if (page == "language") buildLanguagePage(interp, frame);
    else if (page == "server") serverui::buildServerOptionsPage(interp, frame);
    else if (page == "live") liveui::buildLiveOptionsPage(interp, frame);
    else buildDeclarativePage(interp, page, frame);
    // Set once the page stands. applyPageEdits relies on it to tell whether the templates page was
    // opened at all, and openOptions clears it for each new window.
    Record gui = guiRecord(interp);
    gui.set("t:options:built:" + page, 1);
}

// Save ... and Load ... ask through the program's file dialogs, over the options window.
std::string settingsFileDialog(Tcl_Interp* interp, bool save) {
    ask::FileDialog d;
    d.parent = tk::exists(interp, kWindow) ? kWindow : kit::mainWindowOrRoot(interp);
    d.initialFile = "qz.pref";
    d.fileTypes = {{msg(interp, "fileSkatingPref"), ".pref"}, {msg(interp, "fileAll"), "*"}};
    if (save) {
        d.defaultExtension = ".pref";
        return ask::saveFile(interp, d);
    }
    return ask::openFile(interp, d);
}

std::string newLanguageDialog(Tcl_Interp* interp) {
    ask::FileDialog d;
    d.parent = tk::exists(interp, kWindow) ? kWindow : kit::mainWindowOrRoot(interp);
    // The dialog starts in the folder that holds the program's language data.
    d.initialDir = i18n::dataFolder(interp);
    d.defaultExtension = ".lang";
    d.fileTypes = {{msg(interp, "fileLanguage"), ".lang"}};
    return ask::saveFile(interp, d);
}

// After Load ...: the main window (the selection cleared, the tabs removed, the texts of the
// settings' language) and the options window are built again.
void afterSettingsLoaded(Tcl_Interp* interp) {
    std::string page = "general";
    std::string geometry;
    if (std::string nb = notebook(interp); !nb.empty()) {
        // The raised page and the geometry have to be read now, before the window is destroyed
        // further down. Without an open window the defaults above stay and are not used.
        page = tk::str(interp, {nb, "raise"});
        geometry = tk::str(interp, {"wm", "geometry", kWindow});
    }
    // The named fonts come first, so that the windows rebuilt below are laid out with the fonts of
    // the loaded settings.
    host::createNamedFonts(interp);
    if (mainWindowExists(interp)) {
        tcl::eval(interp, {"skating::gui:main", 1});
        callIfExists(interp, {"skating::fastentry:mode", ""});
        deleteAllTabs(interp);
        clearSelection(interp);
        // The old window's pending idle work runs before the options window is built again:
        // building it first leaves the toolkit's focus records pointing into freed windows.
        tk::update(interp, true);
    }
    if (tk::exists(interp, kWindow)) {
        // Destroyed directly rather than through closeOptions, so the old pages' pending edits are
        // not applied over the settings just loaded. It has to go first in any case, as
        // openOptions only raises a window that exists.
        tk::destroy(interp, kWindow);
        openOptions(interp, page);
        if (!geometry.empty()) tk::call(interp, {"wm", "geometry", kWindow, geometry});
    }
}

}  // namespace

void openOptions(Tcl_Interp* interp, const std::string& requested) {
    // An open window is just brought forward: its raised page stays, whatever page was requested.
    if (tk::exists(interp, kWindow)) {
        tk::call(interp, {"wm", "deiconify", kWindow});
        tk::call(interp, {"raise", kWindow});
        return;
    }
    const std::vector<std::string>& ids = pageIds();
    // The print dialog asks for the page layout by its own name.
    std::string page = requested == "layout" ? "print2" : requested;
    // An unknown page name leads to General instead of an error from the notebook.
    if (std::find(ids.begin(), ids.end(), page) == ids.end()) page = "general";
    Record gui = guiRecord(interp);
    // Flags left from an earlier opening must go before a page is raised. A stale one would make
    // applyPageEdits treat a page as built in this window when it is not.
    for (const std::string& id : ids) gui.unset("t:options:built:" + id);
    gui.set("t:options:attributes", 0);
    gui.set("w:options", kWindow);

    kit::Dialog d(interp, {.path = kWindow, .titleKey = "setting", .parent = kit::mainWindowOrRoot(interp)});
    const std::string nb = d / "nb";
    // Wide and high enough for the longest translations on an 800 x 600 screen.
    tk::call(interp, {"NoteBook", nb, "-width", 760, "-height", 455, "-font", "normal"});
    for (const std::string& id : ids) {
        // A page is built when its tab is first raised, not when the window opens. The callback
        // belongs to the dialog and is freed with it; the id and notebook path are copied because
        // the loop variable does not last.
        std::string create = d.callback([interp, nb, id] { buildPage(interp, id, tk::str(interp, {nb, "getframe", id})); });
        tk::call(interp, {nb, "insert", "end", id, "-text", msg(interp, "options:" + id), "-createcmd", create});
    }
    tk::call(interp, {"pack", nb, "-side", "top", "-fill", "both", "-expand", 1, "-padx", 4, "-pady", 4});

    // A width of 0 lets a button fit its text, which varies with the language. Only OK has a fixed
    // width.
    std::string bar = d.buttons({
        {.id = "ok", .label = msg(interp, "dlg:ok"), .action = [interp] { closeOptions(interp); },
         .role = kit::Role::Default, .width = 7},
        {.id = "default", .label = msg(interp, "dlg:saveAsDefault"),
         .action = [interp] {
             // The settings written hold the pages' edits, as the window shows them.
             applyPageEdits(interp);
             host::optionsSave(interp, false);
         }, .width = 0},
        {.id = "save", .label = msg(interp, "save"),
         .action = [interp] {
             // Same order as for the default settings: typed lists first reach the settings, then
             // the settings are written.
             applyPageEdits(interp);
             host::optionsSave(interp, true);
         }, .width = 0},
        {.id = "load", .label = msg(interp, "load"), .action = [interp] { host::optionsLoad(interp); }, .width = 0},
    });
    // A raised bar; 20 pixels between OK and the file buttons.
    tk::configure(interp, bar, {"-relief", "raised", "-bd", 1});
    tk::call(interp, {"pack", "configure", d.button("ok"), "-padx", Obj("5 25")});
    // There is no cancel: Escape and the close button keep every change, like OK.
    d.onClose([interp] { closeOptions(interp); });

    // Raising runs the page's create command, so this must follow the clearing of the flags and
    // the insertion of all pages.
    tk::call(interp, {nb, "raise", page});
    d.show();
}

// OK, Escape and the close request all end here. The settings are applied while the pages still
// exist; closing then destroys the window and frees its callbacks. Without an open window nothing
// is applied.
void closeOptions(Tcl_Interp* interp) {
    if (!tk::exists(interp, kWindow)) return;
    optionsFinalize(interp);
    kit::Dialog::attach(interp, kWindow).close();
}

void applyColours(Tcl_Interp* interp) {
    Record gui = guiRecord(interp);
    // The record holds the label's widget path, which may be empty or name a window already
    // destroyed, so both are checked before it is configured.
    std::string label = gui.get("w:labelround");
    if (!label.empty() && tk::exists(interp, label))
        tk::configure(interp, label, {"-foreground", guiColor(interp, "competition")});
    // The tree is recoloured folder by folder, and only when there is a main window to hold it.
    if (!mainWindowExists(interp)) return;
    for (const std::string& folder : eventRecord(interp).getList("folders")) adjustTreeColor(interp, folder);
}

// Reads: gui(t:options:attributes), gui(t:options:built:templates), gui(pref:save:auto).
void optionsFinalize(Tcl_Interp* interp) {
    Record gui = guiRecord(interp);
    // 1. The toolbar's round label (and the tree) in the chosen colours.
    applyColours(interp);
    // 2. The dance sets as buttons of an open competition's dances tab.
    callIfExists(interp, {"skating::manage:dances:buildTemplates"});
    // 3. The automatic save at the chosen interval.
    callIfExists(interp, {"skating::gui:save:initAutosave"});
    // 4 and 5. The pages' edits kept until now.
    applyPageEdits(interp);
}

// Shared by both save buttons and by optionsFinalize, so it may run several times for one window.
// The flags limit it to pages that need it: 1 in t:options:attributes marks lists still to be
// rebuilt, and the built flag marks a templates page that was opened.
void applyPageEdits(Tcl_Interp* interp) {
    Record gui = guiRecord(interp);
    // Attribute lists typed in.
    if (gui.getInt("t:options:attributes") == 1) attributesRebuild(interp);
    // The dance sets' table (edits are stored as they are made; the call lets a plug-in that
    // replaced the page store its own).
    if (gui.getInt("t:options:built:templates") == 1) callIfExists(interp, {"skating::options:templates:setData"});
}

// Rebuilds the main window in the new language in three steps: note what is shown, build it again,
// then restore the selection and tab. The options window follows last.
void applyLanguage(Tcl_Interp* interp) {
    Record gui = guiRecord(interp);
    // What the main window shows: the selected node and its raised tab, or the event editor.
    std::string selection = gui.get("v:lastselection");
    std::string raised;
    bool eventShown = false;
    std::string nb = notebookPath(interp);
    if (!nb.empty() && tk::exists(interp, nb)) {
        raised = tk::str(interp, {nb, "raise"});
        std::vector<std::string> pages = tcl::splitList(tk::str(interp, {nb, "pages"}));
        // The event editor has no selected node, so it is recognised by an empty selection
        // together with a "panels" page in the notebook.
        eventShown = selection.empty() && std::find(pages.begin(), pages.end(), "panels") != pages.end();
    }
    if (mainWindowExists(interp)) {
        tcl::eval(interp, {"skating::gui:main", 1});
        // Asked for after the rebuild, since the paths noted before it may no longer hold.
        const std::string tree = treePath(interp);
        // The node is selected again only if the new tree has it; asking for the parent of a
        // missing node would be an error.
        if (!selection.empty() && tk::str(interp, {tree, "exists", selection}) == "1") {
            std::string parent = tk::str(interp, {tree, "parent", selection});
            // The parent is opened so that the selected node can be seen. "root" is the tree
            // widget's own invisible top and cannot be configured as a node.
            if (parent != "root") tk::call(interp, {tree, "itemconfigure", parent, "-open", 1});
            tcl::eval(interp, {"skating::gui:select", 1, selection});
        } else if (eventShown) {
            tcl::eval(interp, {"skating::gui:event"});
        }
        nb = notebookPath(interp);
        std::vector<std::string> pages = tcl::splitList(tk::str(interp, {nb, "pages"}));
        // The earlier tab is raised only if the rebuilt notebook has a page of that name, as
        // raising an unknown page fails.
        if (!raised.empty() && std::find(pages.begin(), pages.end(), raised) != pages.end())
            tk::call(interp, {nb, "raise", raised});
        // Idle work of the rebuilt main window is finished before the options window is replaced,
        // for the same reason as in afterSettingsLoaded.
        tk::update(interp, true);
    }
    if (tk::exists(interp, kWindow)) {
        // openOptions centres a new window, so the old size and position are saved here and put
        // back afterwards. It returns to the language page.
        std::string geometry = tk::str(interp, {"wm", "geometry", kWindow});
        tk::destroy(interp, kWindow);
        openOptions(interp, "language");
        tk::call(interp, {"wm", "geometry", kWindow, geometry});
    }
}

// Makes the window, its pages and single rows available as Tcl commands, then installs the hooks
// through which the language and settings code reaches this window.
void registerOptionsCommands(Tcl_Interp* interp) {
    tcl::defineSkating(interp, "gui:options", [](const tcl::Args& a) {
        a.expect(0, 1, "?page?");
        openOptions(a.interp(), a.strOr(0, "general"));
        return Obj();
    });
    tcl::defineSkating(interp, "options:finalize", [](const tcl::Args& a) {
        a.expect(0, 0, "");
        optionsFinalize(a.interp());
        return Obj();
    });
    for (const std::string& page : pageIds()) {
        // Defines one command per page, such as options:general, which builds that page into the
        // given container and marks it as built. The id is captured by value because the command
        // outlives the loop.
        tcl::defineSkating(interp, "options:" + page, [page](const tcl::Args& a) {
            a.expect(1, 1, "container");
            buildPage(a.interp(), page, a.str(0));
            return Obj();
        });
    }
    // Builds a single colour row, unlike options:colors, which builds the whole page. The key
    // names both the label text and the setting.
    tcl::defineSkating(interp, "options:color", [](const tcl::Args& a) {
        a.expect(2, 2, "container key");
        buildRows(a.interp(), a.str(0), {colour(a.str(1).c_str())});
        return Obj();
    });
    tcl::defineSkating(interp, "options:font", [](const tcl::Args& a) {
        a.expect(2, 2, "container font");
        // The font's name doubles as the catalogue key of its label.
        buildRows(a.interp(), a.str(0), {Row{Row::Font, a.str(1), a.str(1)}});
        return Obj();
    });
    tcl::defineSkating(interp, "options:font:dialog", [](const tcl::Args& a) {
        a.expect(1, 1, "font");
        // Hands the dialog's result back to the calling script.
        return Obj(fontDialog(a.interp(), a.str(0)));
    });
    tcl::defineSkating(interp, "options:attributes:rebuild", [](const tcl::Args& a) {
        a.expect(0, 0, "");
        attributesRebuild(a.interp());
        return Obj();
    });
    registerPrintOptionCommands(interp);
    registerListOptionCommands(interp);
    registerFileOptionCommands(interp);
    registerLanguageOptionCommands(interp);
    // Both rebuilds destroy the window whose button asked for them: they run once that
    // button's command has returned.
    i18n::setLanguageApplyHook([](Tcl_Interp* ip) { tk::afterIdle(ip, [ip] { applyLanguage(ip); }); });
    i18n::setNewLanguageDialog(newLanguageDialog);
    // One function covers saving and loading; its flag tells which of the two is asked for.
    host::setSettingsFileDialog(settingsFileDialog);
    host::setOptionsLoadedHook([](Tcl_Interp* ip) { tk::afterIdle(ip, [ip] { afterSettingsLoaded(ip); }); });
}

}  // namespace qz::ui::options
