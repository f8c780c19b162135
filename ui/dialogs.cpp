#include "ui/dialogs.hpp"

#include "model/record.hpp"

#include <algorithm>
#include <cctype>
#include <map>

namespace qz::ui {

using tcl::Obj;

namespace {

// The progress dialog's counters live here: there is one dialog for the whole program.
struct Progress {
    bool shown = false;
    int size = 0;        // number of steps
    int done = 0;        // steps done
    int width = 0;       // pixels drawn
    int counter = 0;     // the counter of the text line
    std::string text;    // the counter's text, "" for none
};
Progress& progress() {
    static Progress p;
    return p;
}

constexpr int kBarWidth = 300;

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

void drawBar(Tcl_Interp* interp) {
    Progress& p = progress();
    if (!p.shown) return;
    std::string canvas = std::string(kProgressDialog) + ".bar";
    if (!tk::exists(interp, canvas)) return;
    tk::call(interp, {canvas, "coords", "bar", 0, 0, p.width, 30});
    if (!p.text.empty())
        tk::call(interp, {"set", "::qz::progressText", p.text + " " + std::to_string(p.counter) + "."});
    tk::update(interp, true);
}

void mainWindowReference(Tcl_Interp* interp, std::string& reference) {
    reference = tk::exists(interp, ".top") ? ".top" : ".";
}

}  // namespace

void centerDialog(Tcl_Interp* interp, const std::string& reference, const std::string& dialog,
                  int width, int height) {
    tk::call(interp, {"wm", "withdraw", dialog});
    tk::update(interp, true);
    int refWidth = 0, refHeight = 0;
    if (reference == "." || !tk::exists(interp, reference)) {
        refWidth = tk::integer(interp, {"winfo", "screenwidth", dialog});
        refHeight = tk::integer(interp, {"winfo", "screenheight", dialog});
    } else {
        refWidth = tk::integer(interp, {"winfo", "width", reference});
        refHeight = tk::integer(interp, {"winfo", "height", reference});
    }
    bool sized = width > 0 && height > 0;
    int w = sized ? width : tk::integer(interp, {"winfo", "reqwidth", dialog});
    int h = sized ? height : tk::integer(interp, {"winfo", "reqheight", dialog});
    // Measured from the screen's top-left corner, shifted by the virtual root when there is one.
    int x = (refWidth - w) / 2 + tk::integer(interp, {"winfo", "vrootx", dialog});
    int y = (refHeight - h) / 2 + tk::integer(interp, {"winfo", "vrooty", dialog});
    x = std::max(x, 0);
    y = std::max(y, 0);
    std::string geometry = (sized ? std::to_string(w) + "x" + std::to_string(h) : std::string()) + "+" +
                           std::to_string(x) + "+" + std::to_string(y);
    tk::call(interp, {"wm", "geometry", dialog, geometry});
    tk::call(interp, {"wm", "deiconify", dialog});
}

void progressBarInit(Tcl_Interp* interp, const std::string& title, const std::string& message,
                     const std::string& text, int size) {
    Progress& p = progress();
    tk::destroy(interp, kProgressDialog);
    p = Progress{};
    p.size = size;
    p.text = text;
    if (size <= 3 && text.empty()) return;
    p.shown = true;
    const std::string d = kProgressDialog;
    tk::call(interp, {"toplevel", d});
    tk::call(interp, {"wm", "title", d, title});
    tk::call(interp, {"wm", "resizable", d, 0, 0});
    tk::call(interp, {"label", d + ".msg", "-text", message, "-justify", "left", "-anchor", "w"});
    tk::call(interp, {"pack", d + ".msg", "-side", "top", "-fill", "x", "-padx", 10, "-pady", 5});
    tk::call(interp, {"canvas", d + ".bar", "-width", kBarWidth, "-height", 24, "-bd", 2,
                      "-relief", "groove", "-highlightthickness", 0});
    tk::call(interp, {d + ".bar", "create", "rectangle", 0, 0, 0, 30, "-fill", "blue", "-outline", "",
                      "-tags", "bar"});
    tk::call(interp, {"pack", d + ".bar", "-side", "top", "-padx", 10, "-pady", 5});
    if (!text.empty()) {
        tk::call(interp, {"set", "::qz::progressText", text + " 0."});
        tk::call(interp, {"label", d + ".text", "-textvariable", "::qz::progressText", "-anchor", "w"});
        tk::call(interp, {"pack", d + ".text", "-side", "top", "-fill", "x", "-padx", 10, "-pady", 5});
    }
    std::string reference;
    mainWindowReference(interp, reference);
    centerDialog(interp, reference, d);
    tk::update(interp, true);
}

void progressBarAdd(Tcl_Interp* interp, int amount) {
    Progress& p = progress();
    if (!p.shown) return;
    p.size += amount;
    // The steps already done stay done; only the width of one step changes.
    int step = p.size > 0 ? kBarWidth / p.size : 0;
    p.width = p.done * step;
    drawBar(interp);
}

void progressBarUpdate(Tcl_Interp* interp, int amount, int total) {
    Progress& p = progress();
    if (!p.shown) return;
    if (total >= 0) {
        p.width = total > 0 ? kBarWidth * amount / total : 0;
    } else {
        ++p.done;
        int step = p.size > 0 ? kBarWidth / p.size : 0;
        p.width = p.done * step;
    }
    drawBar(interp);
}

void progressBarIncrText(Tcl_Interp* interp) {
    Progress& p = progress();
    if (!p.shown) return;
    ++p.counter;
    drawBar(interp);
}

void progressBarEnd(Tcl_Interp* interp) {
    Progress& p = progress();
    p = Progress{};
    tk::destroy(interp, kProgressDialog);
}

int progressBarWidth() { return progress().shown ? progress().width : 0; }

void waitDialogOpen(Tcl_Interp* interp, const std::string& text) {
    progress() = Progress{};
    const std::string d = kProgressDialog;
    tk::destroy(interp, d);
    tk::call(interp, {"toplevel", d});
    tk::call(interp, {"wm", "title", d, msg(interp, "dlg:information")});
    tk::call(interp, {"label", d + ".msg", "-text", text, "-width", 25, "-wraplength", 0});
    tk::call(interp, {"pack", d + ".msg", "-padx", 10, "-pady", 10});
    std::string reference;
    mainWindowReference(interp, reference);
    centerDialog(interp, reference, d);
    // The caller goes on with a long operation: the dialog must be on the screen first.
    tk::call(interp, {"tkwait", "visibility", d});
    tk::update(interp, true);
}

void waitDialogClose(Tcl_Interp* interp) { tk::destroy(interp, kProgressDialog); }

void waitDialogRaise(Tcl_Interp* interp) {
    if (tk::exists(interp, kProgressDialog)) tk::call(interp, {"raise", kProgressDialog});
}

void bindEntry(Tcl_Interp* interp, const std::string& path, const std::string& variable, bool noVariable) {
    // The field keeps its keys: the window-wide shortcuts are bound to the tag "all", which is
    // taken out of its binding tags.
    std::vector<std::string> tags = tcl::splitList(tk::str(interp, {"bindtags", path}));
    tags.erase(std::remove(tags.begin(), tags.end(), "all"), tags.end());
    tk::call(interp, {"bindtags", path, tcl::list(tags)});

    tk::bind(interp, path, "<FocusIn>", [interp](const tk::Event&) {
        guiRecord(interp).set("v:inEdit", 2);
        return std::string();
    });
    tk::bind(interp, path, "<FocusOut>", [interp](const tk::Event&) {
        guiRecord(interp).set("v:inEdit", 0);
        return std::string();
    });
    // Modifier combinations and lone modifier keys change nothing: these more specific
    // bindings shadow the key-press binding below (the class bindings still run).
    for (const char* seq : {"<Alt-Key>", "<Meta-Key>", "<Control-Key>"}) tk::bindScript(interp, path, seq, "list");
    for (const char* key : {"Control_L", "Control_R", "Shift_L", "Shift_R", "Alt_L", "Alt_R", "Mode_switch",
                            "Caps_Lock", "Print", "Pause"}) {
        tk::bindScript(interp, path, std::string("<KeyPress-") + key + ">", "list");
        if (!variable.empty() && !noVariable)
            tk::bindScript(interp, path, std::string("<KeyRelease-") + key + ">", "list");
    }
    if (noVariable) return;
    if (variable.empty()) {
        tk::bind(interp, path, "<KeyPress>", [interp](const tk::Event&) {
            guiRecord(interp).set("v:modified", 1);
            return std::string();
        });
    } else {
        tk::bind(interp, path, "<KeyRelease>", [interp, path, variable](const tk::Event&) {
            guiRecord(interp).set("v:modified", 1);
            std::string cls = tk::str(interp, {"winfo", "class", path});
            std::string text = cls == "Text" ? tk::str(interp, {path, "get", "1.0", "end"})
                                             : tk::str(interp, {path, "get"});
            tcl::eval(interp, {"set", variable, trim(text)});
            return std::string();
        });
    }
}

namespace {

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

int boxCounter = 0;

}  // namespace

std::string programMessageBox(Tcl_Interp* interp, const tk::MessageBox& box) {
    static const std::vector<std::string> icons = {"error", "info", "question", "warning"};
    if (std::find(icons.begin(), icons.end(), box.icon) == icons.end())
        throw tcl::Error("bad -icon value \"" + box.icon + "\": must be error, info, question, or warning");
    auto type = buttonsByType().find(box.type);
    if (type == buttonsByType().end())
        throw tcl::Error("bad -type value \"" + box.type +
                         "\": must be abortretryignore, ok, okcancel, retrycancel, yesno, or yesnocancel");
    const std::vector<std::string>& buttons = type->second;
    std::string parent = box.parent.empty() ? "." : box.parent;
    if (!tk::exists(interp, parent)) throw tcl::Error("bad window path name \"" + parent + "\"");
    std::string defaultButton = box.defaultButton.empty() ? buttons.front() : box.defaultButton;
    if (std::find(buttons.begin(), buttons.end(), defaultButton) == buttons.end())
        throw tcl::Error("invalid default button \"" + defaultButton + "\"");

    if (tk::messageBoxHook()) return tk::messageBoxHook()(box);

    const std::string w = ".qzMessageBox" + std::to_string(++boxCounter);
    const std::string resultVar = "::qz::messageBoxResult";
    tk::call(interp, {"toplevel", w, "-class", "Dialog"});
    tk::call(interp, {"wm", "title", w, box.title});
    tk::call(interp, {"wm", "iconname", w, "Dialog"});
    // The box must be answered: the window manager's close request is ignored.
    tk::call(interp, {"wm", "protocol", w, "WM_DELETE_WINDOW", "list"});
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
        if (!label.empty()) {
            // Alt with the underlined letter, in either case, presses the button.
            std::string lower(1, static_cast<char>(std::tolower(static_cast<unsigned char>(label[0]))));
            std::string upper(1, static_cast<char>(std::toupper(static_cast<unsigned char>(label[0]))));
            for (const std::string& letter : {lower, upper})
                if (std::isalnum(static_cast<unsigned char>(letter[0])))
                    tk::bindScript(interp, w, "<Alt-Key-" + letter + ">", tcl::list({b, "invoke"}).str());
        }
    }
    tk::bindScript(interp, w, "<Return>", tcl::list({defaultPath, "invoke"}).str());
    centerDialog(interp, ".", w);

    std::string oldFocus = tk::str(interp, {"focus"});
    std::string oldGrab = tk::str(interp, {"grab", "current", w});
    std::string grabStatus = oldGrab.empty() ? "" : tk::str(interp, {"grab", "status", oldGrab});
    tk::call(interp, {"tkwait", "visibility", w});
    try {
        tk::call(interp, {"grab", "set", w});
    } catch (const tcl::Error&) {
    }
    tk::call(interp, {"focus", defaultPath});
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

std::vector<std::string> reverse(std::vector<std::string> list) {
    std::reverse(list.begin(), list.end());
    return list;
}

std::string repeatStr(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

void errorBox(Tcl_Interp* interp, const std::string& message) {
    tk::messageBox(interp, {msg(interp, "dlg:error"), message, "error", "ok", "", ".top"});
}

void infoBox(Tcl_Interp* interp, const std::string& message) {
    tk::messageBox(interp, {msg(interp, "dlg:information"), message, "info", "ok", "", ".top"});
}

std::string questionBox(Tcl_Interp* interp, const std::string& message, const std::string& type,
                        const std::string& defaultButton) {
    return tk::messageBox(interp, {msg(interp, "dlg:question"), message, "question", type, defaultButton, ".top"});
}

namespace {

int intArg(const std::vector<std::string>& a, size_t i, int fallback = 0) {
    if (i >= a.size() || a[i].empty()) return fallback;
    try {
        return std::stoi(a[i]);
    } catch (const std::exception&) {
        throw tcl::Error("expected integer but got \"" + a[i] + "\"");
    }
}

void need(const std::vector<std::string>& a, size_t min, size_t max, const std::string& usage) {
    if (a.size() < min || a.size() > max) throw tcl::Error("wrong # args: should be \"" + usage + "\"");
}

}  // namespace

void registerDialogCommands(Tcl_Interp* interp) {
    tcl::evalScript(interp, "namespace eval ::skating {}");
    auto def = [interp](const std::string& name, std::function<Obj(const std::vector<std::string>&)> fn) {
        tk::callbackArgs(interp, std::move(fn), "::skating::" + name);
    };
    def("centerDialog", [interp](const std::vector<std::string>& a) {
        need(a, 2, 4, "centerDialog reference dialog ?width height?");
        centerDialog(interp, a[0], a[1], intArg(a, 2), intArg(a, 3));
        return Obj();
    });
    def("progressBarInit", [interp](const std::vector<std::string>& a) {
        need(a, 4, 4, "progressBarInit title message text size");
        progressBarInit(interp, a[0], a[1], a[2], intArg(a, 3));
        return Obj();
    });
    def("progressBarAdd", [interp](const std::vector<std::string>& a) {
        need(a, 1, 1, "progressBarAdd amount");
        progressBarAdd(interp, intArg(a, 0));
        return Obj();
    });
    def("progressBarUpdate", [interp](const std::vector<std::string>& a) {
        need(a, 0, 2, "progressBarUpdate ?amount? ?total?");
        progressBarUpdate(interp, intArg(a, 0, 1), a.size() > 1 ? intArg(a, 1) : -1);
        return Obj();
    });
    def("progressBarIncrText", [interp](const std::vector<std::string>&) {
        progressBarIncrText(interp);
        return Obj();
    });
    def("progressBarEnd", [interp](const std::vector<std::string>&) {
        progressBarEnd(interp);
        return Obj();
    });
    def("waitDialog:open", [interp](const std::vector<std::string>& a) {
        need(a, 1, 1, "waitDialog:open text");
        waitDialogOpen(interp, a[0]);
        return Obj();
    });
    def("waitDialog:close", [interp](const std::vector<std::string>&) {
        waitDialogClose(interp);
        return Obj();
    });
    def("waitDialog:raise", [interp](const std::vector<std::string>&) {
        waitDialogRaise(interp);
        return Obj();
    });
    def("bindEntry", [interp](const std::vector<std::string>& a) {
        need(a, 1, 3, "bindEntry path ?variable? ?no-variable?");
        bool noVariable = a.size() > 2 && !a[2].empty() && a[2] != "0";
        bindEntry(interp, a[0], a.size() > 1 ? a[1] : std::string(), noVariable);
        return Obj();
    });
    def("reverse", [](const std::vector<std::string>& a) {
        need(a, 1, 1, "reverse list");
        return tcl::list(reverse(tcl::splitList(a[0])));
    });
    def("repeatStr", [](const std::vector<std::string>& a) {
        need(a, 2, 2, "repeatStr text count");
        return Obj(repeatStr(a[0], intArg(a, 1)));
    });
    // The program's own message box, with the options of the toolkit's standard one.
    auto box = [interp](const std::vector<std::string>& a) {
        tk::MessageBox b;
        b.icon = "info";
        b.type = "ok";
        if (a.size() % 2 != 0) throw tcl::Error("value for \"" + a.back() + "\" missing");
        for (size_t i = 0; i + 1 < a.size(); i += 2) {
            const std::string& o = a[i];
            const std::string& v = a[i + 1];
            if (o == "-default") b.defaultButton = v;
            else if (o == "-icon") b.icon = v;
            else if (o == "-message") b.message = v;
            else if (o == "-parent") b.parent = v;
            else if (o == "-title") b.title = v;
            else if (o == "-type") b.type = v;
            else
                throw tcl::Error("bad option \"" + o +
                                 "\": must be -default, -icon, -message, -parent, -title, or -type");
        }
        return Obj(programMessageBox(interp, b));
    };
    def("tkMessageBox", box);
    // Off Windows every message box of the program and of its plug-ins is this one.
    tk::callbackArgs(interp, box, "::tk_messageBox");
}

}  // namespace qz::ui
