// The printing pages of the options window: the marks sheets frame of Printing, and Printing (2)
// with the paper, the margins, the print fonts and the header format editor.
#include "ui/options/options.hpp"

#include "host/preferences.hpp"
#include "model/command.hpp"
#include "model/preference_lists.hpp"
#include "model/identifiers.hpp"
#include "model/record.hpp"
#include "output/print/jobs.hpp"
#include "ui/kit/dialog.hpp"
#include "ui/shell/window.hpp"

namespace qz::ui::options {

using tcl::Obj;

namespace {

// Names the Tcl variable behind a field of the gui record. Widgets given this name as their
// variable change the preference at once, with no OK step on these pages.
std::string var(const std::string& pref) { return tk::recordVar("gui", pref); }

// The text of a header format entry in the drop-down list.
std::string entryLabel(Tcl_Interp* interp, const model::FormatEntry& e) {
    // A separator keeps its own place in the list, so the entries after it keep the same index as
    // in model::formatEntries().
    if (e.kind == model::FormatEntry::Separator) return "--------------------------------------";
    std::string label = msg(interp, e.labelKey);
    // The number tells apart entries sharing one label: 2 appends " 2", while 0 leaves the label
    // alone.
    if (e.number > 0) label += " " + std::to_string(e.number);
    return label;
}

// The gui record field with the path of the editor frame. buildPrint2Page writes it and
// showFormatEditor reads it, so the Tcl command can redraw the editor without knowing where it is.
constexpr const char* kEditor = "t:options:formatEditor";

// The header format zone editor; `entry` -1 shows the restore button.
void showFormatEditor(Tcl_Interp* interp, int entry) {
    // Redraws the editor from nothing for one entry, in one of three forms: the restore button, a
    // text box for a block, or a column per zone for a line. Edits go straight to the gui record,
    // so nothing has to be saved before the frame is emptied.
    const std::string editor = guiRecord(interp).get(kEditor);
    // Nothing to do while the page has not been built, or when its window is gone and the stored
    // path is stale.
    if (editor.empty() || !tk::exists(interp, editor)) return;
    // The widget names below are the same for each entry, so the old ones must go before new ones
    // can be created.
    for (const std::string& child : tcl::splitList(tk::str(interp, {"winfo", "children", editor})))
        tk::destroy(interp, child);
    const auto& entries = model::formatEntries();
    // Any index outside the list is treated like -1, which also protects the access to entries
    // below.
    if (entry < 0 || entry >= static_cast<int>(entries.size())) {
        tk::call(interp, {"button", editor + ".restore", "-text", msg(interp, "formatRestore"), "-command",
                          kit::ownedCallback(interp, owner(interp, editor + ".restore"),
                                             [interp] { host::restoreFormatDefaults(interp); })});
        tk::call(interp, {"pack", editor + ".restore", "-anchor", "center", "-expand", 1});
        return;
    }
    const model::FormatEntry& e = entries[static_cast<size_t>(entry)];
    // Choosing a separator leaves the editor empty, as its children were destroyed above.
    if (e.kind == model::FormatEntry::Separator) return;
    if (e.kind == model::FormatEntry::Block) {
        const std::string text = editor + ".block";
        const std::string key = id::formatBlockKey(e.block);
        // Tk's text widget cannot be linked to a variable as an entry can, so the block is copied
        // in here and copied back by the binding after each key.
        tk::call(interp, {"text", text, "-width", 40, "-height", 6, "-font", "normal", "-wrap", "none"});
        tk::call(interp, {text, "insert", "1.0", guiRecord(interp).get(key)});
        kit::ownedBind(interp, text, text, "<KeyRelease>", [interp, text, key](const tk::Event&) {
            // "end-1c" leaves out the newline that Tk always keeps at the end of a text widget;
            // with "end" the stored block would gain an empty line.
            guiRecord(interp).set(key, tk::str(interp, {text, "get", "1.0", "end-1c"}));
            return std::string();
        });
        tk::call(interp, {"pack", text, "-fill", "both", "-expand", 1});
        tk::call(interp, {"focus", text});
        return;
    }
    // One column per part of the line: the text and the font of the part.
    int column = 0;
    // The zones are the parts of one header line. Each has a text and a font of its own, stored
    // under keys made from the zone.
    for (const std::string& zone : e.zones) {
        const std::string col = editor + ".z" + std::to_string(column);
        tk::call(interp, {"frame", col});
        // A single zone gets a field 40 characters wide; several get 14 each, so three take 42 in
        // all, about the same room.
        tk::call(interp, {"entry", col + ".text", "-width", e.zones.size() == 1 ? 40 : 14, "-textvariable",
                          var(id::formatTextKey(zone))});
        tk::call(interp, {"pack", col + ".text", "-side", "top", "-fill", "x"});
        int n = 0;
        for (const std::string& font : e.fonts) {
            std::string rb = col + ".f" + std::to_string(n++);
            // The buttons of a column share the variable of their zone, so picking a font in one
            // column leaves the others alone.
            tk::call(interp, {"radiobutton", rb, "-text", msg(interp, font), "-value", font, "-variable",
                              var(id::formatFontKey(zone)), "-anchor", "w"});
            tk::call(interp, {"pack", rb, "-side", "top", "-fill", "x"});
        }
        tk::call(interp, {"grid", col, "-row", 0, "-column", column, "-sticky", "nwe", "-padx", 2});
        // Equal weights let the columns share the extra width evenly.
        tk::call(interp, {"grid", "columnconfigure", editor, column, "-weight", 1});
        ++column;
    }
    // Relies on the line having at least one zone, since z0 is created by the first pass of the
    // loop.
    tk::call(interp, {"focus", editor + ".z0.text"});
}

}  // namespace

// Fills the frame from top to bottom on a grid of four columns. The widgets are linked to the gui
// record, so the function only builds them and keeps no state after it returns.
void buildMarksSheetsFrame(Tcl_Interp* interp, const std::string& column) {
    const std::string tf = column + ".sheets";
    const std::string f = titleFrame(interp, tf, "marksSheetsMode");
    tk::call(interp, {"pack", tf, "-side", "top", "-fill", "both", "-expand", 1, "-anchor", "n"});
    int row = 0;
    // Reads row by reference at the time of the call; moving to the next line is left to the code
    // that follows each call.
    auto place = [&](const std::string& w, int col, int span = 1, int padx = 4) {
        tk::call(interp, {"grid", w, "-row", row, "-column", col, "-columnspan", span, "-sticky", "w", "-padx", padx});
    };
    tk::call(interp, {"label", f + ".layout", "-text", msg(interp, "markSheetsLayout"), "-anchor", "w"});
    place(f + ".layout", 0, 4);
    ++row;
    int n = 0;
    // Three counts in two orientations give six buttons, two to a line. The fourth, 2 in
    // landscape, has n = 3: it goes to column 2 and stores "sheets:round:landscape2".
    for (int count : {1, 2, 4}) {
        for (const char* orientation : {"portrait", "landscape"}) {
            std::string rb = f + ".m" + std::to_string(n);
            tk::call(interp, {"radiobutton", rb, "-text", std::to_string(count) + " / " + msg(interp, orientation),
                              "-value", "sheets:round:" + std::string(orientation) + std::to_string(count),
                              "-variable", var("pref:print:sheetsMode"), "-anchor", "w"});
            place(rb, (n % 2) * 2, 2, 20);
            // Moves on after the right-hand button of each pair, so the loop ends with row already
            // on a free line.
            if (n % 2 == 1) ++row;
            ++n;
        }
    }
    // Marks-sheet layouts registered by plug-ins.
    for (const print::PrintPlugin& plugin : print::printPlugins(interp, "markSheets")) {
        const std::string& label = plugin.label;
        const std::string& item = plugin.item;
        std::string rb = f + ".m" + std::to_string(n++);
        tk::call(interp, {"radiobutton", rb, "-text", label, "-value", item, "-variable", var("pref:print:sheetsMode"),
                          "-anchor", "w"});
        place(rb, 0, 4, 20);
        ++row;
    }
    tk::call(interp, {"frame", f + ".heats"});
    tk::call(interp, {"label", f + ".heats.l", "-text", msg(interp, "heatsSizeDefault"), "-anchor", "w"});
    // Read-only leaves just the arrows, so the size cannot be typed outside 4 to 48.
    tk::call(interp, {"spinbox", f + ".heats.n", "-from", 4, "-to", 48, "-increment", 1, "-width", 2, "-state",
                      "readonly", "-textvariable", var("pref:print:heats:size")});
    tk::call(interp, {"pack", f + ".heats.l", f + ".heats.n", "-side", "left"});
    place(f + ".heats", 0, 4, 0);
    ++row;
    tk::call(interp, {"label", f + ".lgroup", "-text", msg(interp, "heatsCouplesGrouping"), "-anchor", "w"});
    place(f + ".lgroup", 0, 4);
    ++row;
    tk::call(interp, {"frame", f + ".group"});
    // The second string serves both as the stored value and as the last part of the widget name,
    // so it must remain a valid Tk name, without dots or a leading capital.
    for (auto [key, value] : {std::pair{"heatsNumber", "number"}, {"heatsAlphabetic", "alphabetic"}, {"heatsRandom", "random"}}) {
        std::string rb = f + ".group." + value;
        tk::call(interp, {"radiobutton", rb, "-text", msg(interp, key), "-value", value, "-variable",
                          var("pref:print:heats:grouping")});
        tk::call(interp, {"pack", rb, "-side", "left"});
    }
    place(f + ".group", 0, 4, 20);
    ++row;
    tk::call(interp, {"label", f + ".lspare", "-text", msg(interp, "spareBoxes"), "-anchor", "w"});
    place(f + ".lspare", 0, 4);
    ++row;
    tk::call(interp, {"frame", f + ".spare"});
    tk::call(interp, {"label", f + ".spare.l1", "-text", msg(interp, "spareBoxes1")});
    tk::call(interp, {"spinbox", f + ".spare.n", "-from", 0, "-to", 99, "-increment", 1, "-width", 2, "-state",
                      "readonly", "-textvariable", var("pref:print:sheets:spareBoxes")});
    tk::call(interp, {"label", f + ".spare.l2", "-text", msg(interp, "spareBoxes2"), "-wraplength", 230, "-justify", "left"});
    tk::call(interp, {"pack", f + ".spare.l1", f + ".spare.n", f + ".spare.l2", "-side", "left"});
    place(f + ".spare", 0, 4, 20);
    ++row;
    // Each row pairs a message key with the preference its check box changes; buildRows creates
    // them in this order.
    std::vector<Row> checks = {
        {Row::Check, "separateInputGrid", "pref:print:inputGrid"},
        {Row::Check, "heatsCompact?2", "pref:print:sheets:compact"},
        {Row::Check, "signSheets", "pref:print:sheets:sign"},
        {Row::Check, "heatsPrint?", "pref:print:heats:print"},
        {Row::Check, "newSheetOnJudge", "pref:print:sheets:newOnJudge"},
    };
    tk::call(interp, {"frame", f + ".checks"});
    buildRows(interp, f + ".checks", checks, 330);
    place(f + ".checks", 0, 4, 0);
}

// Builds four titled frames first and arranges them at the end: paper above margins on the left,
// print fonts on the right, and the header format across the bottom. The variable f is reused for
// the inside of whichever frame is being filled.
void buildPrint2Page(Tcl_Interp* interp, const std::string& frame) {
    // Paper size.
    const std::string paper = frame + ".paper";
    std::string f = titleFrame(interp, paper, "paper");
    // The paper names are shown as they are in all languages, while the lower-case value is what
    // the preference stores.
    for (auto [text, value] : {std::pair{"A4", "a4"}, {"Letter", "letter"}, {"Legal", "legal"}}) {
        std::string rb = f + "." + value;
        tk::call(interp, {"radiobutton", rb, "-text", text, "-value", value, "-variable", var("pref:print:paper")});
        tk::call(interp, {"pack", rb, "-side", "left", "-padx", 4});
    }
    // Margins: left and right, then top and bottom.
    const std::string margins = frame + ".margins";
    f = titleFrame(interp, margins, "margins");
    int i = 0;
    // The order decides the position, two sides to a line. Top has i = 2, so its label and field
    // take columns 0 and 1 of row 1; bottom has i = 3 and takes columns 2 and 3.
    const std::pair<const char*, const char*> sides[] = {{"left", "pref:print:margin:left"},
                                                         {"right", "pref:print:margin:right"},
                                                         {"top", "pref:print:margin:top"},
                                                         {"bottom", "pref:print:margin:bottom"}};
    for (const auto& [side, pref] : sides) {
        std::string l = f + ".l" + side, s = f + "." + side;
        tk::call(interp, {"label", l, "-text", msg(interp, std::string("margin:") + side), "-width", 10, "-anchor", "w"});
        tk::call(interp, {"spinbox", s, "-from", 0, "-to", 99, "-increment", 1, "-width", 3, "-state", "readonly",
                          "-textvariable", var(pref)});
        tk::call(interp, {"grid", l, "-row", i / 2, "-column", (i % 2) * 2, "-sticky", "w", "-padx", 2});
        tk::call(interp, {"grid", s, "-row", i / 2, "-column", (i % 2) * 2 + 1, "-sticky", "w", "-padx", Obj("0 10")});
        ++i;
    }
    tk::call(interp, {"message", f + ".note", "-text", msg(interp, "margin:text"), "-width", 275, "-font", "small"});
    // Row 2 is the first one free below the two lines of margins.
    tk::call(interp, {"grid", f + ".note", "-row", 2, "-column", 0, "-columnspan", 4, "-sticky", "w"});
    // Layout: the print fonts.
    const std::string layout = frame + ".layout";
    f = titleFrame(interp, layout, "layout");
    std::vector<Row> fonts;
    // The font name is used twice, as the text key of the row and as the font that the row edits.
    for (const char* font : {"print:title", "print:subtitle", "print:date", "print:comment", "print:normal", "print:bold",
                             "print:subscript", "print:small", "print:smallbold"})
        fonts.push_back({Row::Font, font, font});
    buildRows(interp, f, fonts);
    tk::call(interp, {"grid", "columnconfigure", f, 1, "-weight", 1});
    // Header format.
    const std::string format = frame + ".format";
    f = titleFrame(interp, format, "formatting");
    tk::call(interp, {"frame", f + ".left"});
    std::vector<std::string> labels;
    // One label for each entry, separators included: the position chosen in the list is used
    // directly as an index into formatEntries(), so leaving one out would shift all those after
    // it.
    for (const model::FormatEntry& e : model::formatEntries()) labels.push_back(entryLabel(interp, e));
    tk::call(interp, {"ComboBox", f + ".left.zones", "-width", 30, "-font", "small", "-editable", 0, "-values",
                      tcl::list(labels), "-modifycmd",
                      kit::ownedCallback(interp, owner(interp, f + ".left.zones"), [interp, f] {
                          showFormatEditor(interp, tk::integer(interp, {f + ".left.zones", "getvalue"}));
                      })});
    tk::call(interp, {"pack", f + ".left.zones", "-side", "top", "-anchor", "w"});
    buildPlaceholderHelp(interp, f + ".left.help");
    tk::call(interp, {"pack", f + ".left.help", "-side", "top", "-anchor", "w", "-pady", Obj("4 0")});
    tk::call(interp, {"frame", f + ".editor"});
    // Must come after the frame is created and before the showFormatEditor call below, which finds
    // the frame through this field and would otherwise return without drawing.
    guiRecord(interp).set(kEditor, f + ".editor");
    tk::call(interp, {"pack", f + ".left", "-side", "left", "-fill", "y", "-padx", 4});
    tk::call(interp, {"pack", f + ".editor", "-side", "left", "-fill", "both", "-expand", 1, "-padx", 4});
    // No entry is chosen yet, so the page opens with the restore button.
    showFormatEditor(interp, -1);

    tk::call(interp, {"grid", paper, "-row", 0, "-column", 0, "-sticky", "nwe", "-padx", 4, "-pady", 2});
    tk::call(interp, {"grid", margins, "-row", 1, "-column", 0, "-sticky", "nwe", "-padx", 4, "-pady", 2});
    tk::call(interp, {"grid", layout, "-row", 0, "-column", 1, "-rowspan", 2, "-sticky", "nsew", "-padx", 4, "-pady", 2});
    tk::call(interp, {"grid", format, "-row", 2, "-column", 0, "-columnspan", 2, "-sticky", "nsew", "-padx", 4, "-pady", 2});
    // Extra width goes to the font column and extra height to the header format row; the paper and
    // margin frames keep their natural size.
    tk::call(interp, {"grid", "columnconfigure", frame, 1, "-weight", 1});
    tk::call(interp, {"grid", "rowconfigure", frame, 2, "-weight", 1});
}

// Lets Tcl scripts open an entry in the editor by its index, with -1 for the restore button.
// Called while the page is not open, the command does nothing.
void registerPrintOptionCommands(Tcl_Interp* interp) {
    tcl::defineSkating(interp, "options:print2:format", [](const tcl::Args& a) {
        a.expect(1, 1, "entry");
        showFormatEditor(a.interp(), a.integer(0, "entry"));
        return Obj();
    });
}

}  // namespace qz::ui::options
