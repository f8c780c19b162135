// The colour picker (a button showing the colour, a palette in columns of four and "Other ...")
// and the font chooser of the options window.
#include "ui/options/options.hpp"
#include "model/preference.hpp"

#include "i18n/format.hpp"
#include "model/identifiers.hpp"
#include "model/record.hpp"
#include "ui/kit/ask.hpp"
#include "ui/kit/dialog.hpp"
#include "ui/shell/window.hpp"

#include <algorithm>
#include <cstdlib>

namespace qz::ui::options {

using tcl::Obj;

namespace {

// The palette: the program's own default colours first, so a changed colour can be put back,
// then common ones; four to a column.
const std::vector<std::string>& palette() {
    // Twenty-eight names make seven full columns of four in chooseColour. The strings go to Tk
    // unchanged, so each must be a colour name or #RRGGBB value that Tk understands. The list is
    // built on the first call and then shared by reference.
    static const std::vector<std::string> colours = {
        "black",      "gray70",    "gray80",     "gray90",       "white",      "gray95",      "#DDDDFF",
        "lightblue",  "red",       "red3",       "salmon",       "orange",     "yellow",      "lightyellow",
        "#ffe1e0",    "#ffd68b",   "blue",       "steelblue",    "steelblue2", "SteelBlue4",  "Lightblue2",
        "darkseagreen2", "green3", "darkgreen",  "purple",       "pink",       "brown",       "darkblue",
    };
    return colours;
}

// The buttons showing each key, so that a change redraws them all.
std::string buttonsVar(const std::string& key) { return "::skating::optionsColourButtons(" + key + ")"; }

// The active colour is set too; otherwise the swatch would change to Tk's own highlight while the
// pointer is over it.
void paintButton(Tcl_Interp* interp, const std::string& button, const std::string& colour) {
    tk::configure(interp, button, {"-background", colour, "-activebackground", colour});
}

// Returns the name of a 1 x 1 photo with no pixels put in it, so it is transparent and the
// button's background shows through. The image is named and shared by the colour buttons of the
// interpreter; it is created on the first request and never deleted here.
std::string blankImage(Tcl_Interp* interp) {
    const char* name = "imgOptionsBlank";
    std::vector<std::string> images = tcl::splitList(tk::str(interp, {"image", "names"}));
    if (std::find(images.begin(), images.end(), name) == images.end())
        tk::call(interp, {"image", "create", "photo", name, "-width", 1, "-height", 1});
    return name;
}

}  // namespace

// Creates the button but leaves placing it to the caller. The button joins the list kept under its
// key, which is how setColour finds it later; two buttons for the same key therefore stay in step.
void colourButton(Tcl_Interp* interp, const std::string& path, const std::string& key) {
    // An image makes -width and -height pixels: a swatch 50 wide.
    tk::call(interp, {"button", path, "-image", blankImage(interp), "-width", 50, "-height", 14, "-bd", 1,
                      "-relief", "raised", "-command",
                      kit::ownedCallback(interp, owner(interp, path), [interp, path, key] { chooseColour(interp, path, key); })});
    std::string colour = preference(interp, key);
    try {
        paintButton(interp, path, colour);
    } catch (const tcl::Error&) {
        // A colour name the toolkit does not know (a hand-edited settings file): shown blank.
    }
    // lappend creates the array element when this is the first button of the key. Paths of
    // destroyed buttons stay in the list until setColour next rewrites it.
    tcl::eval(interp, {"lappend", buttonsVar(key), path});
}

// The one way a picked colour takes effect, from the palette and from the colour dialog alike:
// store it, repaint the buttons of the key, then apply the colours to the program.
void setColour(Tcl_Interp* interp, const std::string& key, const std::string& colour) {
    guiRecord(interp).set(key, colour);
    std::vector<std::string> live;
    // "array get" answers with an empty list when no button was ever registered, where reading the
    // element directly would raise an error. With buttons .a and .b it gives the key followed by
    // the list ".a .b", hence the test for two elements and the split of the second.
    std::string known = tcl::eval(interp, {"array", "get", "::skating::optionsColourButtons", key}).str();
    std::vector<std::string> pair = tcl::splitList(known);
    if (pair.size() == 2)
        for (const std::string& b : tcl::splitList(pair[1]))
            if (tk::exists(interp, b)) {
                paintButton(interp, b, colour);
                live.push_back(b);
            }
    // Written back with the surviving paths, so the list does not keep growing with buttons of
    // windows closed long ago.
    tcl::setVar(interp, buttonsVar(key), tcl::list(live));
    applyColours(interp);
}

// Builds the palette afresh at each click and pops it up under the button. The menu is a child of
// the button, so it disappears with it.
void chooseColour(Tcl_Interp* interp, const std::string& button, const std::string& key) {
    const std::string menu = button + ".palette";
    // The menu of the previous click still holds this path, and Tk refuses to create a second
    // widget with the same name.
    tk::destroy(interp, menu);
    tk::call(interp, {"menu", menu, "-tearoff", 0});
    const std::vector<std::string>& colours = palette();
    for (size_t i = 0; i < colours.size(); ++i) {
        // A copy of its own for the callback, which captures it by value and runs long after this
        // loop has ended.
        const std::string c = colours[i];
        // The label is blank because the background is what the user picks from; the spaces give
        // the entry its width. Entries 4, 8, 12 and so on start a new column, while entry 0 is
        // excluded since it already stands at the top of the first one.
        tk::call(interp, {menu, "add", "command", "-label", "      ", "-background", c, "-activebackground", c,
                          "-columnbreak", (i > 0 && i % 4 == 0) ? 1 : 0, "-command",
                          kit::ownedCallback(interp, owner(interp, menu), [interp, key, c] { setColour(interp, key, c); })});
    }
    // The forced column break puts this entry in a column of its own, after the seven of the
    // palette.
    tk::call(interp, {menu, "add", "command", "-label", msg(interp, "other..."), "-columnbreak", 1, "-command",
                      kit::ownedCallback(interp, owner(interp, menu), [interp, key, button] {
                          // The toolkit's colour dialog, starting at the current colour.
                          std::string current = preference(interp, key);
                          std::string chosen;
                          try {
                              // If the first dialog raises an error, for instance because its
                              // command is not available in this interpreter, Tk's built-in
                              // chooser is used instead.
                              chosen = tk::str(interp, {"SelectColor::dialog", button + ".dlg", "-color", current,
                                                        "-parent", tk::str(interp, {"winfo", "toplevel", button}),
                                                        "-title", msg(interp, "other...")});
                          } catch (const tcl::Error&) {
                              chosen = tk::str(interp, {"tk_chooseColor", "-initialcolor", current});
                          }
                          // An empty answer means the dialog was cancelled; the stored colour and
                          // the buttons are left as they are.
                          if (!chosen.empty()) setColour(interp, key, chosen);
                      })});
    // tk_popup wants screen coordinates. A button whose top is at 300 and which is 20 high gets
    // its menu at 320, just beneath it.
    int x = tk::integer(interp, {"winfo", "rootx", button});
    int y = tk::integer(interp, {"winfo", "rooty", button}) + tk::integer(interp, {"winfo", "height", button});
    tk::call(interp, {"tk_popup", menu, x, y});
}

// Font sizes the chooser takes: points from 4 to 72, or pixels from -4 to -72. A size of
// thousands made the dialog many times wider than the screen.
constexpr int kFontSizeMin = 4, kFontSizeMax = 72;
// Used in two ways: with complete false for each keystroke in the size field, with complete true
// for a stored size and on OK. "1" passes the first and fails the second, "-12" passes both, and
// "73" or "100" fails both.
bool fontSizeAccepted(const std::string& text, bool complete) {
    std::string digits = !text.empty() && text[0] == '-' ? text.substr(1) : text;
    if (digits.empty()) return !complete;  // "" or "-" while being typed
    // Limiting the text to two digits also keeps std::stoi within range, so it cannot throw.
    // Leading zeros count as digits: "012" is refused.
    if (digits.size() > 2 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const int n = std::stoi(digits);
    // The lower limit waits for the complete text, because typing "12" goes through "1". The sign
    // was removed above, so the same limits serve points and pixels.
    return n <= kFontSizeMax && (!complete || n >= kFontSizeMin);
}

// The families that stand in for the standard PostScript families (the program's own defaults
// and the usual names of Windows settings) on a machine that has the URW fonts.
std::string standInFamily(const std::string& family) {
    // The names must be written in lower case here, since the family asked for is lowered before
    // it is compared.
    static const std::vector<std::pair<const char*, const char*>> standIns = {
        {"helvetica", "Nimbus Sans"}, {"arial", "Nimbus Sans"},          {"ms sans serif", "Nimbus Sans"},
        {"times", "Nimbus Roman"},    {"times new roman", "Nimbus Roman"}, {"courier", "Nimbus Mono PS"},
        {"courier new", "Nimbus Mono PS"}};
    std::string lower = family;
    // The unsigned char parameter matters: std::tolower is undefined for the negative values a
    // plain char can have in non-ASCII names.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const auto& [name, standIn] : standIns)
        if (lower == name) return standIn;
    // An empty string tells fontDialog that this is not a standard family, and so that a
    // replacement deserves a warning.
    return {};
}

// The font chooser: families, sizes, the styles bold, italic, underline and overstrike, and a
// sample; starts from pref:font:<font>.
// Reads and writes: gui(pref:font:<font>)
std::string fontDialog(Tcl_Interp* interp, const std::string& font) {
    // Returns the new description, or an empty string if the dialog was left without OK. The
    // stored preference and the font itself are touched only after OK; until then the choices live
    // in Tcl variables and a separate sample font.
    Record gui = guiRecord(interp);
    std::vector<std::string> start = tcl::splitList(preference(interp, id::fontKey(font)));
    // A description is a Tcl list of family, size and styles: "Times 14 bold italic" gives the
    // family Times, the size 14 and two styles. Missing parts fall back to Helvetica and 12.
    std::string family = start.empty() ? "Helvetica" : start[0];
    std::string size = start.size() > 1 ? start[1] : "12";
    // With fewer than three elements the range starts at the end and is empty, which avoids
    // stepping past it. A "normal" among the styles has no effect, as nothing looks for it.
    std::vector<std::string> styles(start.size() > 2 ? start.begin() + 2 : start.end(), start.end());
    auto styled = [&](const char* s) { return std::find(styles.begin(), styles.end(), s) != styles.end(); };

    std::vector<std::string> families = tcl::splitList(tk::str(interp, {"font", "families"}));
    // Sorted without regard to case for the reader. The sort also has to come before std::unique,
    // which drops only neighbouring duplicates.
    std::sort(families.begin(), families.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](char x, char y) { return std::tolower(x) < std::tolower(y); });
    });
    families.erase(std::unique(families.begin(), families.end()), families.end());
    // Case is ignored because Tk ignores it in family names too. The sizes are compared first so
    // that std::equal never reads past the end of f.
    auto installed = [&](const std::string& f) {
        return std::any_of(families.begin(), families.end(), [&](const std::string& g) {
            return g.size() == f.size() && std::equal(g.begin(), g.end(), f.begin(), [](char x, char y) {
                       return std::tolower(x) == std::tolower(y);
                   });
        });
    };
    if (!installed(family)) {
        // A standard family is shown as the machine's font that stands in for it, without a
        // word; any other family the machine lacks is replaced, after a warning, by the family
        // the windowing system actually uses for that description.
        const std::string standIn = standInFamily(family);
        if (!standIn.empty() && installed(standIn)) {
            family = standIn;
        } else {
            std::string actual = tk::str(interp, {"font", "actual", tcl::list(start), "-family"});
            if (standIn.empty())
                ask::warning(interp, i18n::format(msg(interp, "fontDialog:notInstalled"), {family, actual}));
            family = actual;
        }
    }
    // A stored size such as 200 or 2 is replaced before it reaches the field.
    if (!fontSizeAccepted(size, true)) size = "12";

    // The widgets below are linked to the elements of this global array, so description() can read
    // the current state at any moment without asking the widgets.
    const std::string v = "::skating::fontDialog";
    tcl::setVar(interp, v + "(family)", Obj(family));
    tcl::setVar(interp, v + "(size)", Obj(size));
    for (const char* s : {"bold", "italic", "underline", "overstrike"})
        tcl::setVar(interp, v + "(" + s + ")", Obj(styled(s) ? 1 : 0));
    // Stays empty unless OK fills it. Clearing it here matters because the array outlives the
    // dialog and would otherwise still hold the previous answer.
    tcl::setVar(interp, v + "(result)", Obj(""));

    kit::Dialog d(interp, {.path = ".fontDialog", .titleKey = "fontDialog:title",
                           .parent = tk::exists(interp, kWindow) ? kWindow : kit::mainWindowOrRoot(interp)});
    const std::string sample = "::qzFontDialogSample";
    std::vector<std::string> names = tcl::splitList(tk::str(interp, {"font", "names"}));
    // The sample font is kept between dialogs. The sample label refers to it by name, so
    // reconfiguring the font is enough to redraw the label.
    if (std::find(names.begin(), names.end(), sample) == names.end()) tk::call(interp, {"font", "create", sample});

    // Builds the Tcl list that is stored as the preference. Plain Helvetica 12 stays "Helvetica
    // 12"; with bold it is "Helvetica 12 bold"; with italic alone it is "Helvetica 12 normal
    // italic", so the weight keeps the third place whenever a style follows.
    auto description = [interp, v]() {
        std::vector<std::string> out = {tcl::getVar(interp, v + "(family)"), tcl::getVar(interp, v + "(size)")};
        bool bold = tcl::getVar(interp, v + "(bold)") == "1";
        std::vector<std::string> more;
        for (const char* s : {"italic", "underline", "overstrike"})
            if (tcl::getVar(interp, v + "(" + s + ")") == "1") more.push_back(s);
        if (bold || !more.empty()) out.push_back(bold ? "bold" : "normal");
        out.insert(out.end(), more.begin(), more.end());
        return tcl::list(out).str();
    };
    auto redraw = [interp, sample, description] {
        try {
            applyFontDescription(interp, sample, description());
        } catch (const tcl::Error&) {
            // A size being typed ("1", "-"): the sample waits for a number.
        }
    };

    const std::string top = d / "top";
    tk::call(interp, {"frame", top});
    tk::call(interp, {"pack", top, "-side", "top", "-fill", "both", "-expand", 1, "-padx", 8, "-pady", 8});
    // Families.
    tk::call(interp, {"ScrolledWindow", top + ".sw", "-auto", "both"});
    // Without -exportselection 0 the list would lose its highlighted family as soon as text is
    // selected in the size field.
    tk::call(interp, {"listbox", top + ".sw.families", "-height", 12, "-width", 28, "-exportselection", 0,
                      "-listvariable", v + "(families)"});
    // Fills the list through its linked variable; this has to happen before a row can be selected
    // below.
    tcl::setVar(interp, v + "(families)", tcl::list(families));
    tk::call(interp, {top + ".sw", "setwidget", top + ".sw.families"});
    tk::call(interp, {"grid", top + ".sw", "-row", 0, "-column", 0, "-rowspan", 6, "-sticky", "nsew"});
    for (size_t i = 0; i < families.size(); ++i)
        if (families[i] == family) {
            tk::call(interp, {top + ".sw.families", "selection", "set", static_cast<int>(i)});
            tk::call(interp, {top + ".sw.families", "see", static_cast<int>(i)});
        }
    d.bind(top + ".sw.families", "<<ListboxSelect>>", [interp, top, v, redraw](const tk::Event&) {
        std::string sel = tk::str(interp, {top + ".sw.families", "curselection"});
        // The event also comes when the selection is cleared; the family chosen before is then
        // kept.
        if (!sel.empty())
            tcl::setVar(interp, v + "(family)", tk::call(interp, {top + ".sw.families", "get", tcl::splitList(sel)[0]}));
        redraw();
        return std::string();
    });
    // Size and styles.
    tk::call(interp, {"label", top + ".lsize", "-text", msg(interp, "fontDialog:size"), "-anchor", "w"});
    // The command belongs to the interpreter and outlives the dialog, so it is defined only the
    // first time.
    if (!tcl::hasCommand(interp, "::skating::options:font:sizeAccepted"))
        tcl::defineSkating(interp, "options:font:sizeAccepted", [](const tcl::Args& a) {
            return Obj(fontSizeAccepted(a.at(0), false) ? 1 : 0);
        });
    // %P is the text as it would be after the keystroke, so a refused key never appears in the
    // field. The arrows run through the values between -4 and 4 on the way from points to pixels;
    // those are turned away by OK.
    tk::call(interp, {"spinbox", top + ".size", "-from", -kFontSizeMax, "-to", kFontSizeMax, "-increment", 1, "-width", 5,
                      "-textvariable", v + "(size)", "-command", d.callback(redraw), "-validate", "key",
                      "-validatecommand", "skating::options:font:sizeAccepted %P", "-invalidcommand", "bell"});
    tk::call(interp, {"grid", top + ".lsize", "-row", 0, "-column", 1, "-sticky", "w", "-padx", Obj("10 4")});
    tk::call(interp, {"grid", top + ".size", "-row", 0, "-column", 2, "-sticky", "w"});
    // The spinbox runs its -command for the arrows only, so typed sizes need this binding to
    // update the sample.
    d.bind(top + ".size", "<KeyRelease>", [redraw](const tk::Event&) {
        redraw();
        return std::string();
    });
    int row = 1;
    for (const char* s : {"bold", "italic", "underline", "overstrike"}) {
        std::string w = top + "." + s;
        tk::call(interp, {"checkbutton", w, "-text", msg(interp, std::string("fontDialog:") + s), "-variable", v + "(" + s + ")", "-anchor", "w", "-command",
                          d.callback(redraw)});
        tk::call(interp, {"grid", w, "-row", row++, "-column", 1, "-columnspan", 2, "-sticky", "w", "-padx",
                          Obj("10 0")});
    }
    // Row 5 holds no control: it absorbs the extra height, so the size and the styles stay
    // together at the top beside the list, which spans all six rows.
    tk::call(interp, {"grid", "rowconfigure", top, 5, "-weight", 1});
    tk::call(interp, {"grid", "columnconfigure", top, 0, "-weight", 1});
    // The sample.
    tk::call(interp, {"label", d / "sample", "-text", "ABC abc 123", "-font", sample, "-background", "gray95",
                      "-relief", "sunken", "-bd", 1, "-height", 2});
    tk::call(interp, {"pack", d / "sample", "-side", "top", "-fill", "x", "-padx", 8});
    redraw();

    d.buttons({{.id = "ok", .label = msg(interp, "dlg:ok"),
                .action = [interp, v, description, d] {
                    // A size still too small (1 to 3, 0, a lone minus sign) is not taken.
                    if (!fontSizeAccepted(tcl::getVar(interp, v + "(size)"), true)) {
                        tk::bell(interp);
                        return;
                    }
                    // Has to be set before the dialog closes, because it is read as soon as
                    // runModal returns.
                    tcl::setVar(interp, v + "(result)", Obj(description()));
                    d.close();
                },
                .role = kit::Role::Default},
               {.id = "cancel", .label = msg(interp, "dlg:cancel"), .action = [d] { d.close(); },
                .role = kit::Role::Escape}});
    d.show();
    d.runModal();

    std::string chosen = tcl::getVar(interp, v + "(result)");
    if (chosen.empty()) return "";
    gui.set(id::fontKey(font), chosen);
    // The same call that drew the sample, now on the real font.
    applyFontDescription(interp, font, chosen);
    return chosen;
}

}  // namespace qz::ui::options
