// A thin typed layer over Tk, BWidget and Tktable.
//
// Every call is built as a list of words and evaluated with Tcl_EvalObjv (tcl::eval): a value
// typed by the user, even "[exit]" or "{", only ever becomes one word. C++ callbacks become
// interpreter commands under ::qz::cb (or a name of the program's own), so a widget option or a
// binding only ever holds the command's name and the %-fields Tk substitutes.
//
//     using namespace qz::ui;
//     tk::call(interp, {"button", ".top.b", "-text", label,
//                       "-command", tk::callback(interp, [=] { doIt(); })});
//     tk::bind(interp, ".top.b", "<Button-3>", [=](const tk::Event& e) {
//         popup(e.X, e.Y);
//         return tk::kBreak;
//     });
#pragma once

#include "model/command.hpp"
#include "model/tcl.hpp"
#include "ui/kit/ask.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qz::ui::tk {

using tcl::Obj;

// Runs one Tk (or any interpreter) command given as words; returns the result. Throws tcl::Error.
Obj call(Tcl_Interp* interp, const std::vector<Obj>& words);
Obj call(Tcl_Interp* interp, std::initializer_list<Obj> words);
std::string str(Tcl_Interp* interp, std::initializer_list<Obj> words);
// The result as a number (a size, a coordinate, an index, a fraction of a scroll region).
int integer(Tcl_Interp* interp, std::initializer_list<Obj> words);
double real(Tcl_Interp* interp, std::initializer_list<Obj> words);

// Numbers that Tk gives back (bbox, canvasy, yview, curselection, a table's current row), read
// by the interpreter's rules: a word that is not a number reads as `fallback` instead of throwing
// through a Tk callback. An integer word given as a real ("12.0") is truncated.
int toInt(std::string_view word, int fallback = 0);
double toReal(std::string_view word, double fallback = 0);

// A whole number typed by the user into an entry or a spin box: decimal digits, with spaces
// around allowed; "08" is 8. nullopt for "", "2a", "two", "-1" or a value beyond int.
std::optional<int> typedWholeNumber(std::string_view text);

// True when the window exists.
bool exists(Tcl_Interp* interp, const std::string& path);

// Configures one option of a widget: configure(interp, ".top.b", "-state", "disabled").
void configure(Tcl_Interp* interp, const std::string& path, const std::vector<Obj>& optionsAndValues);
std::string cget(Tcl_Interp* interp, const std::string& path, const std::string& option);
void destroy(Tcl_Interp* interp, const std::string& path);

// Registers a C++ callback as an interpreter command and returns its name, to be used as a
// widget's -command. With a name, that command is (re)defined; else a fresh ::qz::cb::<n>.
std::string callback(Tcl_Interp* interp, std::function<void()> fn, const std::string& name = {});
// A callback that receives the words the widget appends (scroll commands, validation...).
std::string callbackArgs(Tcl_Interp* interp, std::function<Obj(const std::vector<std::string>&)> fn,
                         const std::string& name = {});

// The fields of an event that a binding receives (Tk's %x %y %X %Y %K %A %W %b %D %s).
struct Event {
    int x = 0, y = 0;        // pointer relative to the window
    int X = 0, Y = 0;        // pointer on the screen
    std::string K;           // key symbol
    std::string A;           // character typed ("" for none)
    std::string W;           // window path
    int b = 0;               // mouse button
    int D = 0;               // wheel delta
    int s = 0;               // modifier state
};
// What a binding handler returns: kBreak stops the other bindings of the event.
inline constexpr const char* kBreak = "break";
inline constexpr const char* kContinue = "";
using Handler = std::function<std::string(const Event&)>;
// Binds a handler to a tag (window path, class or "all") and an event sequence; returns the
// name of the command the binding calls.
std::string bind(Tcl_Interp* interp, const std::string& tag, const std::string& sequence, Handler handler);
// Binds a plain script word list (a command name, or "break").
void bindScript(Tcl_Interp* interp, const std::string& tag, const std::string& sequence,
                const std::string& script);

// Timers: returns the timer id ("after#12"), which afterCancel accepts.
std::string after(Tcl_Interp* interp, int milliseconds, std::function<void()> fn);
std::string afterIdle(Tcl_Interp* interp, std::function<void()> fn);
// Schedules an existing interpreter command given as words (kept visible to `after info`).
std::string afterCommand(Tcl_Interp* interp, int milliseconds, const std::vector<Obj>& words);
void afterCancel(Tcl_Interp* interp, const std::string& id);

// Processes pending events (`update`, or `update idletasks` with idleOnly).
void update(Tcl_Interp* interp, bool idleOnly = false);
void bell(Tcl_Interp* interp);

// Message boxes and file dialogs are the ask service's (ui/kit/ask.hpp); these names stay for
// code written before it.
using MessageBox = ask::Box;
using FileDialog = ask::FileDialog;
inline std::string messageBox(Tcl_Interp* interp, const MessageBox& box) { return ask::box(interp, box); }
inline std::string fileDialog(Tcl_Interp* interp, const FileDialog& dialog) { return ask::file(interp, dialog); }
using MessageBoxHook = std::function<std::string(const MessageBox&)>;
using FileDialogHook = std::function<std::string(const FileDialog&)>;
void setMessageBoxHook(MessageBoxHook hook);
void setFileDialogHook(FileDialogHook hook);
const MessageBoxHook& messageBoxHook();

// The system clipboard.
void clipboardSet(Tcl_Interp* interp, const std::string& text);
std::optional<std::string> clipboardGet(Tcl_Interp* interp);

// A record element as a Tk variable name (for -textvariable / -variable).
std::string recordVar(const std::string& recordName, const std::string& key);

}  // namespace qz::ui::tk
