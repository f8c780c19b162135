/*
 * Turns typed C++ calls into Tcl commands and gives C++ functions command names that Tk can call
 * back. Requests go out through tcl::eval as lists of words, and results come back as strings or
 * as numbers with a fallback. Callbacks, bindings and timers take their names from one counter and
 * live as commands under ::qz::cb. A timer's command deletes itself on firing, so cancelling has
 * to look the command up before Tk forgets the timer.
 */
#include "ui/tk.hpp"

#include "model/numbers.hpp"

#include <charconv>

namespace qz::ui::tk {

namespace {
// The counter is shared by all kinds and never reset, so a plain name and a timer name never carry
// the same number: ::qz::cb::1 may be followed by ::qz::cb::timer2.
std::string freshName(std::string_view kind = {}) {
    static unsigned long counter = 0;
    return "::qz::cb::" + std::string(kind) + std::to_string(++counter);
}
}  // namespace

Obj call(Tcl_Interp* interp, const std::vector<Obj>& words) { return tcl::eval(interp, words); }
Obj call(Tcl_Interp* interp, std::initializer_list<Obj> words) { return tcl::eval(interp, words); }
std::string str(Tcl_Interp* interp, std::initializer_list<Obj> words) {
    return tcl::eval(interp, words).str();
}
// A result that is not a number gives 0, but a command that fails still throws tcl::Error.
int integer(Tcl_Interp* interp, std::initializer_list<Obj> words) {
    return toInt(tcl::eval(interp, words).str());
}
double real(Tcl_Interp* interp, std::initializer_list<Obj> words) {
    return toReal(tcl::eval(interp, words).str());
}

int toInt(std::string_view word, int fallback) {
    Obj o(word);
    int v = 0;
    // The null interpreter keeps a failed parse from leaving an error message behind. "12.0" fails
    // here, is read as a real below and goes through wholeNumberOr; "abc" fails both reads and
    // gives the fallback.
    if (Tcl_GetIntFromObj(nullptr, o.get(), &v) == TCL_OK) return v;
    double d = 0;
    if (Tcl_GetDoubleFromObj(nullptr, o.get(), &d) == TCL_OK) return wholeNumberOr(d, fallback);
    return fallback;
}

double toReal(std::string_view word, double fallback) {
    Obj o(word);
    double d = 0;
    return Tcl_GetDoubleFromObj(nullptr, o.get(), &d) == TCL_OK ? d : fallback;
}

std::optional<int> typedWholeNumber(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    // Cuts to the span between the first and last non-blank: " 08 " has first = 1 and last = 2, so
    // two characters remain, "08".
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    int v = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The parse must use up the whole text, so "2a" is refused because it stops at the a. The
    // check for a minus is needed for "-0", which parses to 0 and would otherwise pass.
    if (error != std::errc() || end != text.data() + text.size() || text.front() == '-') return std::nullopt;
    return v;
}

bool exists(Tcl_Interp* interp, const std::string& path) {
    return str(interp, {"winfo", "exists", path}) == "1";
}

void configure(Tcl_Interp* interp, const std::string& path, const std::vector<Obj>& optionsAndValues) {
    std::vector<Obj> words{path, "configure"};
    words.insert(words.end(), optionsAndValues.begin(), optionsAndValues.end());
    tcl::eval(interp, words);
}

std::string cget(Tcl_Interp* interp, const std::string& path, const std::string& option) {
    return str(interp, {path, "cget", option});
}

void destroy(Tcl_Interp* interp, const std::string& path) {
    if (exists(interp, path)) call(interp, {"destroy", path});
}

std::string callback(Tcl_Interp* interp, std::function<void()> fn, const std::string& name) {
    std::string command = name.empty() ? freshName() : name;
    // Tcl cannot create a command in a namespace that does not exist. Evaluating an empty body
    // creates it the first time and changes nothing later.
    tcl::evalScript(interp, "namespace eval ::qz::cb {}");
    tcl::defineCommand(interp, command, [fn](Tcl_Interp*, std::span<Tcl_Obj* const>) -> Obj {
        fn();
        return {};
    });
    return command;
}

std::string callbackArgs(Tcl_Interp* interp, std::function<Obj(const std::vector<std::string>&)> fn,
                         const std::string& name) {
    std::string command = name.empty() ? freshName() : name;
    tcl::evalScript(interp, "namespace eval ::qz::cb {}");
    tcl::defineCommand(interp, command, [fn](Tcl_Interp*, std::span<Tcl_Obj* const> objv) -> Obj {
        std::vector<std::string> args;
        // Word 0 is the command's own name, so the arguments start at 1.
        for (size_t i = 1; i < objv.size(); ++i) args.push_back(Tcl_GetString(objv[i]));
        return fn(args);
    });
    return command;
}

std::string bind(Tcl_Interp* interp, const std::string& tag, const std::string& sequence, Handler handler) {
    std::string command = freshName();
    tcl::evalScript(interp, "namespace eval ::qz::cb {}");
    tcl::defineCommand(interp, command, [handler](Tcl_Interp*, std::span<Tcl_Obj* const> objv) -> Obj {
        Event e;
        auto at = [&](size_t i) { return i < objv.size() ? std::string(Tcl_GetString(objv[i])) : std::string(); };
        e.x = toInt(at(1));
        e.y = toInt(at(2));
        e.X = toInt(at(3));
        e.Y = toInt(at(4));
        e.K = at(5);
        e.A = at(6);
        e.W = at(7);
        e.b = toInt(at(8));
        e.D = toInt(at(9));
        e.s = toInt(at(10));
        std::string r = handler(e);
        if (r == kBreak) {
            // A break from a binding script stops the tag chain; an error would reach bgerror.
            return Obj("break");
        }
        return {};
    });
    // The command's result "break" is turned into the break code by the script around it.
    // Tk substitutes every %-field as a properly quoted word.
    std::string script = "if {[" + command +
                         " %x %y %X %Y %K %A %W %b %D %s] eq \"break\"} break";
    // The script has no leading "+", so it replaces what the tag already had bound to this
    // sequence.
    tcl::eval(interp, {"bind", tag, sequence, script});
    return command;
}

void bindScript(Tcl_Interp* interp, const std::string& tag, const std::string& sequence,
                const std::string& script) {
    // The script goes to Tk unchanged: %-fields are substituted, a leading "+" adds to the
    // existing binding and an empty script removes it.
    tcl::eval(interp, {"bind", tag, sequence, script});
}

// A timer of after() or afterIdle() runs a command of its own (::qz::cb::timer<n>), which
// deletes itself when it fires; afterCancel deletes the command of a timer that never will.
constexpr std::string_view kTimerPrefix = "::qz::cb::timer";

std::string after(Tcl_Interp* interp, int milliseconds, std::function<void()> fn) {
    std::string command = freshName("timer");
    tcl::evalScript(interp, "namespace eval ::qz::cb {}");
    tcl::defineCommand(interp, command, [fn, command](Tcl_Interp* ip, std::span<Tcl_Obj* const>) -> Obj {
        auto keep = fn;  // the command deletes itself below; keep the function alive meanwhile
        // Deleting before the call means the command is gone even if the function throws. The
        // captured values must not be used after this point.
        Tcl_DeleteCommand(ip, command.c_str());
        keep();
        return {};
    });
    return str(interp, {"after", milliseconds, command});
}

// Runs once when the event loop has nothing else to do, which includes an update with idleOnly.
std::string afterIdle(Tcl_Interp* interp, std::function<void()> fn) {
    std::string command = freshName("timer");
    tcl::evalScript(interp, "namespace eval ::qz::cb {}");
    tcl::defineCommand(interp, command, [fn, command](Tcl_Interp* ip, std::span<Tcl_Obj* const>) -> Obj {
        auto keep = fn;
        Tcl_DeleteCommand(ip, command.c_str());
        keep();
        return {};
    });
    return str(interp, {"after", "idle", command});
}

std::string afterCommand(Tcl_Interp* interp, int milliseconds, const std::vector<Obj>& words) {
    // `after ms script`: the words are joined into one list, so each stays one word.
    return str(interp, {"after", milliseconds, tcl::list(words)});
}

void afterCancel(Tcl_Interp* interp, const std::string& id) {
    if (id.empty()) return;
    std::string script;
    try {
        // This must come before the cancel, after which Tk no longer knows the script. An unknown
        // id raises an error that leaves script empty.
        script = tcl::splitList(tcl::eval(interp, {"after", "info", id}).str()).at(0);  // {script type}
    } catch (const std::exception&) {
        // The timer has run (or never was): nothing of it is left.
    }
    call(interp, {"after", "cancel", id});
    // Only a bare generated name such as ::qz::cb::timer7 is deleted. A command scheduled by
    // afterCommand with arguments contains a space and stays defined.
    if (script.starts_with(kTimerPrefix) && script.find(' ') == std::string::npos)
        Tcl_DeleteCommand(interp, script.c_str());
}

void update(Tcl_Interp* interp, bool idleOnly) {
    // The idle form redraws and settles geometry without handling user input; the full form can
    // run other callbacks before it returns, so widgets may have changed or gone.
    if (idleOnly) call(interp, {"update", "idletasks"});
    else call(interp, {"update"});
}

void bell(Tcl_Interp* interp) {
    try {
        call(interp, {"bell"});
    } catch (const tcl::Error&) {
    }
}

// The older hook names set one part of the ask service's hook each.
void setMessageBoxHook(MessageBoxHook hook) {
    // Works on a copy of the whole hook, so the file dialog part is kept when the box part is
    // replaced.
    ask::Hook h = ask::hook();
    h.box = std::move(hook);
    ask::setHook(std::move(h));
}
void setFileDialogHook(FileDialogHook hook) {
    ask::Hook h = ask::hook();
    h.file = std::move(hook);
    ask::setHook(std::move(h));
}
const MessageBoxHook& messageBoxHook() { return ask::hook().box; }

void clipboardSet(Tcl_Interp* interp, const std::string& text) {
    // Clearing first drops the earlier contents, since append would add to them.
    call(interp, {"clipboard", "clear"});
    // The "--" ends the options, so text starting with a dash is still taken as data.
    call(interp, {"clipboard", "append", "--", text});
}

std::optional<std::string> clipboardGet(Tcl_Interp* interp) {
    try {
        return str(interp, {"clipboard", "get"});
    } catch (const tcl::Error&) {
        // Tk raises an error when the clipboard holds no text, which is kept apart here from an
        // empty string.
        return std::nullopt;
    }
}

// Gives a fully qualified array element, so it means the same variable from any namespace: "gui"
// and "v:round" give ::skating::gui(v:round).
std::string recordVar(const std::string& recordName, const std::string& key) {
    return "::skating::" + recordName + "(" + key + ")";
}

}  // namespace qz::ui::tk
