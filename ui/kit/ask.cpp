#include "ui/kit/ask.hpp"

#include "model/command.hpp"
#include "model/record.hpp"
#include "ui/tk.hpp"

#include <algorithm>
#include <cctype>
#include <map>

namespace qz::ui::ask {

using tcl::Obj;

namespace {

// Built on first use, with both parts empty, which means that real boxes and dialogs are shown.
Hook& theHook() {
    static Hook h;
    return h;
}

// The order within a type matters: the buttons stand from left to right in it, and the first is
// the default when the caller names none. Each name serves three times: as the last part of the
// widget path, as the end of the catalogue key (dlg:yes) and as the answer returned.
const std::map<std::string, std::vector<std::string>>& buttonsByType() {
    static const std::map<std::string, std::vector<std::string>> types = {
        {"abortretryignore", {"abort", "retry", "ignore"}},
        {"ok", {"ok"}},
        {"okcancel", {"ok", "cancel"}},
        {"retrycancel", {"retry", "cancel"}},
        {"yesno", {"yes", "no"}},
        {"yesnocancel", {"yes", "no", "cancel"}},
    };
    return types;
}

// Existence is enough here; showBox() tests whether the window is viewable before it ties the box
// to it.
std::string mainWindowOrRoot(Tcl_Interp* interp) { return tk::exists(interp, ".top") ? ".top" : "."; }

// The buttons of the box, after checking the options a programmer passes.
std::vector<std::string> checkedButtons(const Box& box, std::string& defaultButton) {
    // These names go unchanged to the label's -bitmap option, so each must be a bitmap Tk knows.
    static const std::vector<std::string> icons = {"error", "info", "question", "warning"};
    if (std::find(icons.begin(), icons.end(), box.icon) == icons.end())
        throw tcl::Error("bad -icon value \"" + box.icon + "\": must be error, info, question, or warning");
    auto type = buttonsByType().find(box.type);
    if (type == buttonsByType().end())
        throw tcl::Error("bad -type value \"" + box.type +
                         "\": must be abortretryignore, ok, okcancel, retrycancel, yesno, or yesnocancel");
    const std::vector<std::string>& buttons = type->second;
    // With type yesno an empty default becomes "yes", while "cancel" is refused below because that
    // type has no such button. showBox() relies on this check to find its default button.
    defaultButton = box.defaultButton.empty() ? buttons.front() : box.defaultButton;
    if (std::find(buttons.begin(), buttons.end(), defaultButton) == buttons.end())
        throw tcl::Error("invalid default button \"" + defaultButton + "\"");
    return buttons;
}

// The button that Escape and the window manager's close request press: the box's cancel
// button, or the one that cancels nothing (No, Abort) where it has none, or its only button.
std::string cancelButton(const std::vector<std::string>& buttons) {
    for (const char* name : {"cancel", "no", "abort"})
        if (std::find(buttons.begin(), buttons.end(), name) != buttons.end()) return name;
    return buttons.back();
}

// The program's own modal box. The box is centred on the screen, takes the grab and gives focus
// and grab back to where they were. Return presses the default button; Escape and the window
// manager's close request press the cancel button, so a box can always be dismissed, also
// while the program starts and nothing else of it is on the screen yet.
std::string showBox(Tcl_Interp* interp, const Box& box, const std::vector<std::string>& buttons,
                    const std::string& defaultButton, const std::string& parent) {
    static int counter = 0;
    const std::string w = ".qzMessageBox" + std::to_string(++counter);
    const std::string resultVar = "::qz::messageBoxResult";
    // Boxes of the start-up come before anything else of the program made its namespace.
    tcl::evalScript(interp, "namespace eval ::qz {}");
    tk::call(interp, {"toplevel", w, "-class", "Dialog"});
    // A box that could not be built completely is never left on the screen without buttons.
    struct Guard {
        Tcl_Interp* interp;
        std::string w;
        ~Guard() {
            try {
                if (tk::exists(interp, w)) tk::destroy(interp, w);
            } catch (const tcl::Error&) {
            }
        }
    } guard{interp, w};
    const std::string cancel = cancelButton(buttons);
    tk::call(interp, {"wm", "title", w, box.title});
    tk::call(interp, {"wm", "iconname", w, "Dialog"});
    tk::call(interp, {"wm", "protocol", w, "WM_DELETE_WINDOW", tcl::list({w + ".bot." + cancel, "invoke"}).str()});
    if (parent != "." && tk::str(interp, {"winfo", "viewable", parent}) == "1")
        tk::call(interp, {"wm", "transient", w, parent});
    tk::call(interp, {"frame", w + ".top"});
    tk::call(interp, {"frame", w + ".bot"});
    tk::call(interp, {"pack", w + ".bot", "-side", "bottom", "-fill", "both"});
    tk::call(interp, {"pack", w + ".top", "-side", "top", "-fill", "both", "-expand", 1});
    tk::call(interp, {"label", w + ".top.bitmap", "-bitmap", box.icon, "-width", 32, "-height", 32});
    tk::call(interp, {"message", w + ".top.msg", "-text", box.message, "-width", "3i", "-justify", "left"});
    tk::call(interp, {"pack", w + ".top.bitmap", "-side", "left", "-padx", "3m", "-pady", "3m"});
    tk::call(interp, {"pack", w + ".top.msg", "-side", "right", "-expand", 1, "-fill", "both", "-padx", "3m",
                      "-pady", "3m"});
    tk::call(interp, {"set", resultVar, ""});
    std::string defaultPath;
    for (const std::string& name : buttons) {
        std::string b = w + ".bot." + name;
        std::string label = msg(interp, "dlg:" + name);
        tk::call(interp, {"button", b, "-text", label, "-width", 6, "-underline", 0, "-command",
                          tcl::list({"set", resultVar, name}).str()});
        if (name == defaultButton) {
            tk::configure(interp, b, {"-default", "active"});
            defaultPath = b;
        }
        tk::call(interp, {"pack", b, "-side", "left", "-expand", 1, "-padx", "3m", "-pady", "2m"});
        if (!label.empty() && std::isalnum(static_cast<unsigned char>(label[0]))) {
            // Alt with the underlined letter, in either case, presses the button.
            for (int letter : {std::tolower(static_cast<unsigned char>(label[0])),
                               std::toupper(static_cast<unsigned char>(label[0]))})
                tk::bindScript(interp, w, "<Alt-Key-" + std::string(1, static_cast<char>(letter)) + ">",
                               tcl::list({b, "invoke"}).str() + "; break");
        }
    }
    tk::bindScript(interp, w, "<Return>", tcl::list({defaultPath, "invoke"}).str() + "; break");
    tk::bindScript(interp, w, "<KP_Enter>", tcl::list({defaultPath, "invoke"}).str() + "; break");
    tk::bindScript(interp, w, "<Escape>", tcl::list({w + ".bot." + cancel, "invoke"}).str() + "; break");
    tk::call(interp, {"wm", "withdraw", w});
    tk::update(interp, true);
    int x = (tk::integer(interp, {"winfo", "screenwidth", w}) - tk::integer(interp, {"winfo", "reqwidth", w})) / 2;
    int y = (tk::integer(interp, {"winfo", "screenheight", w}) - tk::integer(interp, {"winfo", "reqheight", w})) / 2;
    tk::call(interp, {"wm", "geometry", w, "+" + std::to_string(std::max(0, x)) + "+" + std::to_string(std::max(0, y))});
    tk::call(interp, {"wm", "deiconify", w});

    std::string oldFocus = tk::str(interp, {"focus"});
    std::string oldGrab = tk::str(interp, {"grab", "current", w});
    std::string grabStatus = oldGrab.empty() ? "" : tk::str(interp, {"grab", "status", oldGrab});
    tk::call(interp, {"tkwait", "visibility", w});
    try {
        tk::call(interp, {"grab", "set", w});
    } catch (const tcl::Error&) {
    }
    // While no window of the program on the screen has the focus (a box of the start-up, when
    // at most the hidden root window had it) the box takes it, so that Return and Escape reach it.
    if (oldFocus.empty() || tk::str(interp, {"winfo", "viewable", oldFocus}) != "1")
        tk::call(interp, {"focus", "-force", defaultPath});
    else tk::call(interp, {"focus", defaultPath});
    tk::call(interp, {"tkwait", "variable", resultVar});
    std::string result = tk::str(interp, {"set", resultVar});
    try {
        if (!oldFocus.empty() && tk::exists(interp, oldFocus)) tk::call(interp, {"focus", oldFocus});
    } catch (const tcl::Error&) {
    }
    tk::destroy(interp, w);
    try {
        if (!oldGrab.empty() && tk::exists(interp, oldGrab)) {
            if (grabStatus == "global") tk::call(interp, {"grab", "-global", oldGrab});
            else tk::call(interp, {"grab", oldGrab});
        }
    } catch (const tcl::Error&) {
    }
    return result;
}

// The title is a catalogue key, the message is finished text. The braces fill Box in the order of
// its declaration, so a change to that order must be followed here.
Box catalogueBox(Tcl_Interp* interp, const char* titleKey, const std::string& message, const char* icon,
                 const std::string& type, const std::string& defaultButton, const std::string& parent) {
    return Box{msg(interp, titleKey), message, icon, type, defaultButton, parent};
}

}  // namespace

// The hook receives the box as the caller wrote it: an omitted default button is still empty and a
// vanished parent is not yet replaced.
std::string box(Tcl_Interp* interp, const Box& b) {
    std::string defaultButton;
    std::vector<std::string> buttons = checkedButtons(b, defaultButton);
    if (theHook().box) return theHook().box(b);
    std::string parent = !b.parent.empty() && tk::exists(interp, b.parent) ? b.parent : mainWindowOrRoot(interp);
    return showBox(interp, b, buttons, defaultButton, parent);
}

void error(Tcl_Interp* interp, const std::string& message, const std::string& parent) {
    box(interp, catalogueBox(interp, "dlg:error", message, "error", "ok", "", parent));
}

void info(Tcl_Interp* interp, const std::string& message, const std::string& parent) {
    box(interp, catalogueBox(interp, "dlg:information", message, "info", "ok", "", parent));
}

void warning(Tcl_Interp* interp, const std::string& message, const std::string& parent) {
    box(interp, catalogueBox(interp, "dlg:information", message, "warning", "ok", "", parent));
}

// The declared default button is "yes", so a caller asking with okcancel must name "ok" or
// "cancel" too, or checkedButtons() throws.
std::string question(Tcl_Interp* interp, const std::string& message, const std::string& type,
                     const std::string& defaultButton, const std::string& parent) {
    return box(interp, catalogueBox(interp, "dlg:question", message, "question", type, defaultButton, parent));
}

// Anything other than "yes", including whatever else a hook may answer, counts as a refusal.
bool confirmDelete(Tcl_Interp* interp, const std::string& message, const std::string& parent) {
    return question(interp, message, "yesno", "no", parent) == "yes";
}

// Empty fields are left out, so the toolkit's own defaults apply. Each value is a separate word,
// so a title or path with spaces stays whole.
std::string file(Tcl_Interp* interp, const FileDialog& dialog) {
    if (theHook().file) return theHook().file(dialog);
    std::vector<Obj> words{dialog.save ? "tk_getSaveFile" : "tk_getOpenFile"};
    if (!dialog.title.empty()) words.insert(words.end(), {"-title", dialog.title});
    if (!dialog.initialDir.empty()) words.insert(words.end(), {"-initialdir", dialog.initialDir});
    if (!dialog.initialFile.empty()) words.insert(words.end(), {"-initialfile", dialog.initialFile});
    if (!dialog.defaultExtension.empty()) words.insert(words.end(), {"-defaultextension", dialog.defaultExtension});
    if (!dialog.parent.empty() && tk::exists(interp, dialog.parent)) words.insert(words.end(), {"-parent", dialog.parent});
    // The toolkit expects a list of pairs, so each label and pattern becomes a list of its own
    // inside the outer one.
    if (!dialog.fileTypes.empty()) {
        std::vector<Obj> types;
        for (const auto& [label, pattern] : dialog.fileTypes) types.push_back(tcl::list({label, pattern}));
        words.push_back("-filetypes");
        words.push_back(tcl::list(types));
    }
    return tcl::eval(interp, words).str();
}

// The dialog is taken by value: save is overwritten in the copy, whatever the caller had put
// there.
std::string openFile(Tcl_Interp* interp, FileDialog dialog) {
    dialog.save = false;
    return file(interp, dialog);
}

std::string saveFile(Tcl_Interp* interp, FileDialog dialog) {
    dialog.save = true;
    return file(interp, dialog);
}

// Replaces both parts at once; setting an empty Hook brings the real boxes and dialogs back.
void setHook(Hook h) { theHook() = std::move(h); }
const Hook& hook() { return theHook(); }

void registerCommands(Tcl_Interp* interp) {
    // Options not given keep the defaults of Box (icon info, type ok), and a repeated option takes
    // its last value. An odd number of words means the last option has no value.
    auto command = [](const tcl::Args& a) {
        Box b;
        if (a.size() % 2 != 0) throw tcl::Error("value for \"" + a[a.size() - 1] + "\" missing");
        for (size_t i = 0; i + 1 < a.size(); i += 2) {
            const std::string o = a[i];
            const std::string v = a[i + 1];
            if (o == "-default") b.defaultButton = v;
            else if (o == "-icon") b.icon = v;
            else if (o == "-message") b.message = v;
            else if (o == "-parent") b.parent = v;
            else if (o == "-title") b.title = v;
            else if (o == "-type") b.type = v;
            else
                throw tcl::Error("bad option \"" + o + "\": must be -default, -icon, -message, -parent, -title, or -type");
        }
        // A script naming a window that does not exist made a mistake worth hearing about.
        if (!b.parent.empty() && !tk::exists(a.interp(), b.parent))
            throw tcl::Error("bad window path name \"" + b.parent + "\"");
        return Obj(box(a.interp(), b));
    };
    tcl::defineSkating(interp, "tkMessageBox", command);
    // Off Windows every message box of the program and of its plug-ins is this one.
    tcl::define(interp, "::tk_messageBox", command);
}

}  // namespace qz::ui::ask
