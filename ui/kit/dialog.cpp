/*
 * Builds top-level dialogs out of Tk calls and ties the interpreter commands behind their
 * callbacks and bindings to the life of the window. A per-interpreter table maps an owner's window
 * path to its command names, and the owner's <Destroy> binding empties that entry. A dialog is
 * created withdrawn, gets its button row and close handling, is placed and focused by show(), and
 * may then block in runModal() until its window is gone. Handlers capture the interpreter and
 * window paths by value, so they don't depend on the Dialog object that made them.
 */
#include "ui/kit/dialog.hpp"

#include "model/command.hpp"
#include "model/record.hpp"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <set>

namespace qz::ui::kit {

using tcl::Obj;

namespace {

// The commands each widget owns, per interpreter.
struct Owned {
    // Keyed by window path. An entry exists only from an owner's first command until its
    // <Destroy>, and its presence also means that the <Destroy> binding is already in place.
    std::map<std::string, std::vector<std::string>> byOwner;
};

constexpr const char* kOwnedKey = "qz::kit::owned";

// Fetches the table of this interpreter, creating it on first use together with the two helper
// commands. Later calls return early, so the helpers are defined once per interpreter; the table
// is deleted with the interpreter.
Owned& owned(Tcl_Interp* interp) {
    auto* o = static_cast<Owned*>(Tcl_GetAssocData(interp, kOwnedKey, nullptr));
    if (o) return *o;
    o = new Owned;
    Tcl_SetAssocData(interp, kOwnedKey, [](ClientData data, Tcl_Interp*) { delete static_cast<Owned*>(data); }, o);
    tcl::evalScript(interp, "namespace eval ::qz::kit {}");
    // Deletes the commands named; those already gone are skipped.
    tcl::define(interp, "::qz::kit::free", [](const tcl::Args& a) {
        for (size_t i = 0; i < a.size(); ++i) Tcl_DeleteCommand(a.interp(), a[i].c_str());
        return Obj();
    });
    // <Destroy> of an owner: its commands are freed once the current event is over (the command
    // that destroyed the window may be one of them and is still running).
    tcl::define(interp, "::qz::kit::destroyed", [](const tcl::Args& a) {
        a.expect(2, 2, "window owner");
        // A toplevel's bindings also fire for the widgets inside it. When .dlg.buttons.ok is
        // destroyed, %W is that button while the owner is .dlg, and the commands of .dlg must
        // survive.
        if (a[0] != a[1]) return Obj();
        Owned& all = owned(a.interp());
        auto it = all.byOwner.find(a[1]);
        if (it == all.byOwner.end()) return Obj();
        // The names are copied into the script before the entry is erased. With the entry gone, a
        // new window at the same path starts afresh and gets its own <Destroy> binding.
        std::vector<Obj> words{"::qz::kit::free"};
        for (const std::string& name : it->second) words.emplace_back(name);
        all.byOwner.erase(it);
        tcl::eval(a.interp(), {"after", "idle", tcl::list(words)});
        return Obj();
    });
    return *o;
}

std::string freshName(Tcl_Interp* interp) {
    // A name no command has: ::qz::cb::k<n> with a counter of this interpreter.
    std::string counter = "::qz::kit::counter";
    // The counter only rises: the first name is ::qz::cb::k1, the next k2. Names must not be
    // reused, because a pending idle ::qz::kit::free of an old window would then delete the
    // command of a newer one.
    long n = std::stol(tcl::getVar(interp, counter, "0")) + 1;
    tcl::setVar(interp, counter, Obj(n));
    return "::qz::cb::k" + std::to_string(n);
}

}  // namespace

// Hands a command to an owner window, to be deleted after that window is destroyed. The <Destroy>
// binding is added only with the first command, since "+" would otherwise append it again for each
// one.
void own(Tcl_Interp* interp, const std::string& owner, const std::string& command) {
    Owned& all = owned(interp);
    auto it = all.byOwner.find(owner);
    if (it == all.byOwner.end()) {
        it = all.byOwner.emplace(owner, std::vector<std::string>{}).first;
        // Appended to the owner's own <Destroy> bindings ("+"), which stay as they were.
        tk::call(interp, {"bind", owner, "<Destroy>", "+" + tcl::list({"::qz::kit::destroyed", "%W", owner}).str()});
    }
    it->second.push_back(command);
}

// Returns a copy, empty for an owner without commands.
std::vector<std::string> ownedCommands(Tcl_Interp* interp, const std::string& owner) {
    Owned& all = owned(interp);
    auto it = all.byOwner.find(owner);
    return it == all.byOwner.end() ? std::vector<std::string>{} : it->second;
}

std::string ownedCallback(Tcl_Interp* interp, const std::string& owner, std::function<void()> fn) {
    std::string name = tk::callback(interp, std::move(fn), freshName(interp));
    own(interp, owner, name);
    return name;
}

std::string ownedCallbackArgs(Tcl_Interp* interp, const std::string& owner,
                              std::function<Obj(const std::vector<std::string>&)> fn) {
    std::string name = tk::callbackArgs(interp, std::move(fn), freshName(interp));
    own(interp, owner, name);
    return name;
}

// The command's life follows the owner, not the tag, which may be a different one.
void ownedBind(Tcl_Interp* interp, const std::string& owner, const std::string& tag, const std::string& sequence,
               tk::Handler handler) {
    own(interp, owner, tk::bind(interp, tag, sequence, std::move(handler)));
}

std::string mainWindowOrRoot(Tcl_Interp* interp) {
    return tk::exists(interp, ".top") && tk::str(interp, {"winfo", "viewable", ".top"}) == "1" ? ".top" : ".";
}

void centerDialog(Tcl_Interp* interp, const std::string& reference, const std::string& dialog, int width,
                  int height) {
    // Hidden and updated first, so that the requested size read below is settled before the window
    // appears at its place.
    tk::call(interp, {"wm", "withdraw", dialog});
    tk::update(interp, true);
    // The screen is the reference for the root window and for a window that is not shown
    // (its size and place mean nothing then).
    bool onScreen = reference == "." || !tk::exists(interp, reference) ||
                    tk::str(interp, {"winfo", "viewable", reference}) != "1";
    int refX = 0, refY = 0, refWidth = 0, refHeight = 0;
    if (onScreen) {
        refX = tk::integer(interp, {"winfo", "vrootx", dialog});
        refY = tk::integer(interp, {"winfo", "vrooty", dialog});
        refWidth = tk::integer(interp, {"winfo", "screenwidth", dialog});
        refHeight = tk::integer(interp, {"winfo", "screenheight", dialog});
    } else {
        // Where the reference stands on the screen.
        refX = tk::integer(interp, {"winfo", "rootx", reference});
        refY = tk::integer(interp, {"winfo", "rooty", reference});
        refWidth = tk::integer(interp, {"winfo", "width", reference});
        refHeight = tk::integer(interp, {"winfo", "height", reference});
    }
    // Both sizes must be positive to count. Otherwise the requested size serves for centring only
    // and the geometry is just "+x+y", which leaves the window its natural size.
    bool sized = width > 0 && height > 0;
    int w = sized ? width : tk::integer(interp, {"winfo", "reqwidth", dialog});
    int h = sized ? height : tk::integer(interp, {"winfo", "reqheight", dialog});
    // A reference at x 100, 800 wide, puts a 300 wide dialog at 100 + 500 / 2 = 350. With a
    // reference at 0, only 200 wide, the result would be -50 and becomes 0, so the left edge stays
    // reachable.
    int x = std::max(refX + (refWidth - w) / 2, 0);
    int y = std::max(refY + (refHeight - h) / 2, 0);
    std::string geometry = (sized ? std::to_string(w) + "x" + std::to_string(h) : std::string()) + "+" +
                           std::to_string(x) + "+" + std::to_string(y);
    tk::call(interp, {"wm", "geometry", dialog, geometry});
    tk::call(interp, {"wm", "deiconify", dialog});
}

Dialog::Dialog(Tcl_Interp* interp, std::string path, std::string parent)
    : interp_(interp), path_(std::move(path)), parent_(std::move(parent)) {}

// Wraps a window made elsewhere without changing it. Its parent is read back from the transient
// setting, with the main window or root where there is none.
Dialog Dialog::attach(Tcl_Interp* interp, const std::string& path) {
    std::string parent = tk::exists(interp, path) ? tk::str(interp, {"wm", "transient", path}) : std::string();
    return Dialog(interp, path, parent.empty() ? mainWindowOrRoot(interp) : parent);
}

Dialog::Dialog(Tcl_Interp* interp, const DialogSpec& spec)
    : interp_(interp), path_(spec.path), parent_(spec.parent.empty() ? mainWindowOrRoot(interp) : spec.parent) {
    // A dialog left at the same path goes first, and its <Destroy> clears its table entry before
    // this one registers commands under the same key.
    tk::destroy(interp, path_);
    tk::call(interp, {"toplevel", path_});
    // Stays hidden until show(), so it isn't seen half built or in the wrong place.
    tk::call(interp, {"wm", "withdraw", path_});
    tk::call(interp, {"wm", "title", path_, spec.titleKey.empty() ? spec.title : msg(interp, spec.titleKey)});
    if (!spec.resizable) tk::call(interp, {"wm", "resizable", path_, 0, 0});
    if (parent_ != "." && tk::exists(interp, parent_) && tk::str(interp, {"winfo", "viewable", parent_}) == "1")
        tk::call(interp, {"wm", "transient", path_, parent_});
    // The close request closes the dialog until a cancel button or onClose says otherwise;
    // Escape is the close request.
    std::string self = path_;
    onClose([interp, self] { tk::destroy(interp, self); });
    bind("<Escape>", [interp, self](const tk::Event&) {
        // The request is looked up at the key press, so a handler set later by onClose is the one
        // that runs.
        std::string request = tk::str(interp, {"wm", "protocol", self, "WM_DELETE_WINDOW"});
        if (!request.empty()) tcl::eval(interp, {request});
        return std::string(tk::kBreak);
    });
}

bool Dialog::exists() const { return tk::exists(interp_, path_); }

std::string Dialog::callback(std::function<void()> fn) const { return ownedCallback(interp_, path_, std::move(fn)); }

std::string Dialog::callbackArgs(std::function<Obj(const std::vector<std::string>&)> fn) const {
    return ownedCallbackArgs(interp_, path_, std::move(fn));
}

void Dialog::bind(const std::string& sequence, tk::Handler handler) const {
    ownedBind(interp_, path_, path_, sequence, std::move(handler));
}

void Dialog::bind(const std::string& tag, const std::string& sequence, tk::Handler handler) const {
    ownedBind(interp_, path_, tag, sequence, std::move(handler));
}

// Builds the row in the order given: Escape buttons are packed from the right, the others from the
// left. It also wires keys and the close request, so the dialog window must already exist.
std::string Dialog::buttons(const std::vector<Button>& buttons) const {
    const std::string row = path_ + ".buttons";
    tk::call(interp_, {"frame", row});
    tk::call(interp_, {"pack", row, "-side", "bottom", "-fill", "x", "-padx", 10, "-pady", 10});
    std::set<char> taken;
    for (const Button& b : buttons) {
        const std::string path = row + "." + b.id;
        // The underlined letter: the first letter or digit of the label no button before took.
        int underline = -1;
        char letter = 0;
        for (size_t i = 0; i < b.label.size(); ++i) {
            // Made unsigned because isalnum is undefined for negative values. With "Save" and
            // "Save as" the first takes s; the second skips its S and underlines the a.
            unsigned char c = static_cast<unsigned char>(b.label[i]);
            if (c < 128 && std::isalnum(c) && !taken.count(static_cast<char>(std::tolower(c)))) {
                underline = static_cast<int>(i);
                letter = static_cast<char>(std::tolower(c));
                break;
            }
        }
        // Calling an empty std::function throws, so a button without an action gets one that does
        // nothing.
        std::function<void()> action = b.action ? b.action : [] {};
        // The width is a least width: a longer label ("Mise en page ...") is never cut.
        const int chars = tk::integer(interp_, {"string", "length", b.label});
        // Width 0 lets Tk fit the button to its text: at width 8, a label of 16 characters gets 0.
        // Tcl counts the characters, as size() would count bytes.
        tk::call(interp_, {"button", path, "-text", b.label, "-width", b.width > 0 && chars > b.width ? 0 : b.width,
                           "-underline", underline, "-command", callback(action)});
        if (b.role == Role::Escape) {
            tk::call(interp_, {"pack", path, "-side", "right", "-padx", 5});
            tk::call(interp_, {"wm", "protocol", path_, "WM_DELETE_WINDOW", callback([ip = interp_, path] {
                                   if (tk::exists(ip, path)) tk::call(ip, {path, "invoke"});
                               })});
            // Escape presses this button itself, so it still cancels when a dialog turns the
            // window manager's close button off afterwards (onClose doing nothing).
            bind("<Escape>", [ip = interp_, path](const tk::Event&) {
                // Checked at the key press, since the button may have been disabled or destroyed
                // since the binding was made.
                if (tk::exists(ip, path) && tk::cget(ip, path, "-state") != "disabled") tk::call(ip, {path, "invoke"});
                return std::string(tk::kBreak);
            });
        } else {
            tk::call(interp_, {"pack", path, "-side", "left", "-padx", 5});
        }
        if (b.role == Role::Default) {
            tk::configure(interp_, path, {"-default", "active"});
            for (const char* key : {"<Return>", "<KP_Enter>"})
                bind(key, [ip = interp_, path](const tk::Event&) {
                    if (tk::exists(ip, path) && tk::cget(ip, path, "-state") != "disabled") tk::call(ip, {path, "invoke"});
                    return std::string(tk::kBreak);
                });
        }
        // Zero means that every usable letter was taken or the label has none; the button then has
        // no Alt key. Tk tells <Alt-Key-s> from <Alt-Key-S>, so a letter is bound in both cases
        // and a digit once.
        if (letter) {
            taken.insert(letter);
            std::vector<char> keys{letter};
            if (std::isalpha(static_cast<unsigned char>(letter)))
                keys.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
            for (char c : keys)
                bind("<Alt-Key-" + std::string(1, c) + ">", [ip = interp_, path](const tk::Event&) {
                    if (tk::exists(ip, path) && tk::cget(ip, path, "-state") != "disabled") tk::call(ip, {path, "invoke"});
                    return std::string(tk::kBreak);
                });
        }
    }
    return row;
}

// Replaces the handler of the close request. The command of the previous one stays owned until the
// window is destroyed.
void Dialog::onClose(std::function<void()> fn) const {
    tk::call(interp_, {"wm", "protocol", path_, "WM_DELETE_WINDOW", callback(std::move(fn))});
}

void Dialog::show(int width, int height) const {
    centerDialog(interp_, parent_, path_, width, height);
    std::string focus = tk::str(interp_, {"focus"});
    // The dot keeps .dlg2 from passing as a child of .dlg. Focus that a caller already placed
    // inside the dialog is left alone.
    bool inside = !focus.empty() && (focus == path_ || focus.rfind(path_ + ".", 0) == 0);
    if (inside) return;
    // The default button, else the dialog itself.
    std::string target = path_;
    if (tk::exists(interp_, path_ + ".buttons"))
        for (const std::string& child : tcl::splitList(tk::str(interp_, {"winfo", "children", path_ + ".buttons"})))
            if (tk::str(interp_, {"winfo", "class", child}) == "Button" && tk::cget(interp_, child, "-default") == "active")
                target = child;
    tk::call(interp_, {"focus", target});
}

// Call show() first: the constructor leaves the window withdrawn, and the wait for visibility
// needs it on the screen. A grab set earlier would fail, as Tk grabs only viewable windows.
void Dialog::runModal() const {
    if (!exists()) return;
    tk::call(interp_, {"tkwait", "visibility", path_});
    try {
        // A refused grab is tolerated; the call still waits, but other windows then keep receiving
        // input.
        tk::call(interp_, {"grab", "set", path_});
    } catch (const tcl::Error&) {
    }
    // Events go on being handled in here, so callbacks run before this returns. The window no
    // longer exists afterwards, so answers must have been stored outside its widgets.
    tk::call(interp_, {"tkwait", "window", path_});
}

void Dialog::close() const { tk::destroy(interp_, path_); }

}  // namespace qz::ui::kit
