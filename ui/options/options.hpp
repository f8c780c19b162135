// The options window: the user's preferences (gui(pref:*), gui(color:*)) on ten pages, each
// control bound straight to its preference so a change takes effect at once.
//
// The General, Colors, Rounds & finale and Printing pages are declarative: groups of rows, each
// row a control bound to one preference (optionsPage). The other pages have editors of their
// own (options_print2.cpp, options_lists.cpp, options_files.cpp, options_language.cpp); the
// colour and font pickers are options_pickers.cpp.
#pragma once

#include "host/preferences.hpp"
#include "ui/tk.hpp"

#include <string>
#include <vector>

namespace qz::ui::options {

// The window and the ids of its pages in order (catalogue keys options:<page>).
inline constexpr const char* kWindow = ".options";
const std::vector<std::string>& pageIds();

// One row of a declarative page.
struct Row {
    enum Kind {
        Check,   // a check button: text, preference 0 or 1
        Spin,    // label, read-only spin box from..to, optional text after it
        Color,   // label 40 wide and the colour picker of a color:* key
        Font,    // label 15 wide and the sample of a named font (click: font chooser)
        Radio,   // a radio button storing `value`
        Gap,     // vertical space of `size` pixels
    };
    Kind kind = Check;
    std::string textKey{};  // catalogue key of the text ("" for Gap)
    std::string pref{};     // the gui key bound ("" for Gap); for Font the font's name
    int from = 0, to = 0;  // Spin
    int width = 3;         // Spin: characters
    std::string afterKey{};  // Spin: text after the spin box
    int indent = 0;        // pixels
    std::string value{};   // Radio
    int size = 0;          // Gap
};

// A titled frame of rows, placed in `column` of the page (0 left, 1 right), top to bottom.
struct Group {
    std::string titleKey;
    std::vector<Row> rows;
    int column = 0;
};

// The declarative pages: general, colors, rounds, print (the left column; the marks sheets
// frame of the print page is built beside it). Empty for the other pages.
std::vector<Group> optionsPage(const std::string& page);

// gui:options: opens the window at `page`, or raises it when it is open (page then ignored).
void openOptions(Tcl_Interp* interp, const std::string& page = "general");
// options:finalize, then the window closes (OK, Alt+O, Return, Escape, the close button).
void closeOptions(Tcl_Interp* interp);
void optionsFinalize(Tcl_Interp* interp);
// The edits of the pages that are stored only when the window closes (typed attribute lists,
// a plug-in's dance sets table): applied before the settings are written or the window closes.
void applyPageEdits(Tcl_Interp* interp);

// Redraws what shows the colours at once: the tree's competitions and dances, the toolbar's
// round label. Reads: gui(color:*)
void applyColours(Tcl_Interp* interp);

// Builds the rows of a group into `frame` (a grid), for the pages that mix rows with editors.
// Check and radio texts longer than `wrap` pixels (when given) go on to a second line.
void buildRows(Tcl_Interp* interp, const std::string& frame, const std::vector<Row>& rows, int wrap = 0);
// A titled frame (BWidget TitleFrame) and its inner frame.
std::string titleFrame(Tcl_Interp* interp, const std::string& path, const std::string& titleKey);
// A help area showing a catalogue help text (pieces of text and style).
void helpText(Tcl_Interp* interp, const std::string& path, const std::string& key, int lines, int tabStop = 0);

// Page builders of the other files.
void buildPrint2Page(Tcl_Interp* interp, const std::string& frame);
void buildAttributesPage(Tcl_Interp* interp, const std::string& frame);
void buildDancesPage(Tcl_Interp* interp, const std::string& frame);
void buildTemplatesPage(Tcl_Interp* interp, const std::string& frame);
void buildDatabasePage(Tcl_Interp* interp, const std::string& frame);
void buildLanguagePage(Tcl_Interp* interp, const std::string& frame);
void buildMarksSheetsFrame(Tcl_Interp* interp, const std::string& frame);

// The nearest existing window at or above `path`: the owner of the callbacks of a widget that
// is about to be created (they are freed with it).
std::string owner(Tcl_Interp* interp, const std::string& path);

// The placeholders of competition names and page headers, as a small help text.
void buildPlaceholderHelp(Tcl_Interp* interp, const std::string& path);

// The interpreter commands of each page's file.
void registerPrintOptionCommands(Tcl_Interp* interp);
void registerListOptionCommands(Tcl_Interp* interp);
void registerFileOptionCommands(Tcl_Interp* interp);
void registerLanguageOptionCommands(Tcl_Interp* interp);

// Pickers (options_pickers.cpp).
// A colour picker button bound to a color:* key.
void colourButton(Tcl_Interp* interp, const std::string& path, const std::string& key);
// The palette (a menu in columns of four and "Other ...") of a colour button; `path` is the
// button. Choosing stores the colour in the key and applies it.
void chooseColour(Tcl_Interp* interp, const std::string& button, const std::string& key);
// Stores a colour in a color:* key, recolours its button(s) and applies it.
void setColour(Tcl_Interp* interp, const std::string& key, const std::string& colour);
// options:font:dialog: the modal font chooser. Returns the chosen description or "" when
// cancelled; on a choice pref:font:<font> and the named font change at once.
std::string fontDialog(Tcl_Interp* interp, const std::string& font);
// Applies a font description {family size ?weight? ?style ...?} to the named font.
using host::applyFontDescription;

// Whether the attribute fields were typed in since the window opened (rebuild at close).
// Writes: gui(t:options:attributes)
void attributesRebuild(Tcl_Interp* interp);
// The dance page's operations (options:dances:*), on the list box of the page.
void dancesChange(Tcl_Interp* interp, bool isNew);

// Rebuilds every window in the current texts: the main window with its tree, the tabs of the
// current selection, and the options window on the language page (installed as the language
// operations' apply hook).
void applyLanguage(Tcl_Interp* interp);

// Installs gui:options, options:finalize, options:<page>, options:color, options:font,
// options:font:dialog, options:print2:format, options:attributes:rebuild, options:dances:*,
// options:language, and the hooks of the language operations and of options:load.
void registerOptionsCommands(Tcl_Interp* interp);

// Redraws the views a preference changes as soon as it is set: the preliminary grids
// (pref:names:rounds), the final's views (pref:names:finale, pref:explain:finale), the event
// editor's adjudicators table (pref:judges:button:compact) and the selected competition's dances
// tab (pref:dances, pref:dances:short), once the display is idle. Installs write traces on those
// keys of gui, once per interpreter.
void followPreferences(Tcl_Interp* interp);

}  // namespace qz::ui::options
