// The dialog base every window and dialog of the program is built on: the toplevel, its title
// from the catalogue, transient over its parent, the window manager's close request, a row of
// buttons with underlined Alt letters, Return for the default button and Escape for the cancel
// button, centring over the parent, and every callback command it registered freed when the
// toplevel is destroyed.
//
//     kit::Dialog d(interp, {.path = ".quickNew", .titleKey = "dlg:quickinput"});
//     tk::call(interp, {"label", d / "msg", "-text", msg(interp, "dlg:new:msg")});
//     tk::call(interp, {"pack", d / "msg", "-side", "top"});
//     d.buttons({{.id = "ok", .label = msg(interp, "dlg:ok"), .action = [=] { apply(interp); },
//                 .role = kit::Role::Default},
//                {.id = "cancel", .label = msg(interp, "dlg:cancel"), .action = [d] { d.close(); },
//                 .role = kit::Role::Escape}});
//     d.show();                      // centred over the main window, focus on the default button
//
// Alt with a button's underlined letter (the first letter of its label not taken by a button
// before it, either case) presses it; Return presses the Default button, Escape and the close
// request the Escape button (or close the dialog when there is none, unless onClose says
// otherwise; Escape presses the Escape button even when onClose turns the close request off). A widget inside that binds Return or Escape itself with a break keeps those keys.
//
// The Dialog object is a handle (interpreter and path): copy it into callbacks freely. The
// dialog lives until its toplevel is destroyed, by close() or otherwise.
#pragma once

#include "ui/tk.hpp"

#include <functional>
#include <string>
#include <vector>

namespace qz::ui::kit {

// Commands owned by a widget: they are freed once the widget is destroyed (after the event that
// destroyed it has finished, so a button may close its own dialog). Use these for every
// callback of a window that is built more than once (dialogs, notebook tabs).
std::string ownedCallback(Tcl_Interp* interp, const std::string& owner, std::function<void()> fn);
std::string ownedCallbackArgs(Tcl_Interp* interp, const std::string& owner,
                              std::function<tcl::Obj(const std::vector<std::string>&)> fn);
void ownedBind(Tcl_Interp* interp, const std::string& owner, const std::string& tag, const std::string& sequence,
               tk::Handler handler);
// Hands an existing command to the owner.
void own(Tcl_Interp* interp, const std::string& owner, const std::string& command);
// The commands still owned by a widget (for tests).
std::vector<std::string> ownedCommands(Tcl_Interp* interp, const std::string& owner);

// Centres the dialog over the reference window where that window stands on the screen, or on
// the screen when the reference is the root window "." (or not shown); at its requested size or
// at width x height when both are given. The position is clamped to the screen's top-left.
void centerDialog(Tcl_Interp* interp, const std::string& reference, const std::string& dialog, int width = 0,
                  int height = 0);

// The main window when it is shown, else the root window.
std::string mainWindowOrRoot(Tcl_Interp* interp);

enum class Role { Normal, Default, Escape };

struct Button {
    std::string id;                 // the widget is <dialog>.buttons.<id>
    std::string label;              // shown text (from the catalogue)
    std::function<void()> action;
    Role role = Role::Normal;
    int width = 8;                  // in characters
};

struct DialogSpec {
    std::string path;               // ".quickNew"; an existing window of that path is replaced
    std::string titleKey{};         // catalogue key of the title
    std::string title{};            // or the title itself, when it is composed
    std::string parent{};           // transient for and centred over; default the main window
    bool resizable = false;
};

class Dialog {
public:
    Dialog(Tcl_Interp* interp, const DialogSpec& spec);
    // A handle on a dialog that exists already (in a callback built elsewhere).
    static Dialog attach(Tcl_Interp* interp, const std::string& path);

    Tcl_Interp* interp() const { return interp_; }
    const std::string& path() const { return path_; }
    // A child's path: d / "f" is ".quickNew.f".
    std::string operator/(const std::string& child) const { return path_ + "." + child; }
    bool exists() const;

    // Callbacks and bindings freed with the dialog.
    std::string callback(std::function<void()> fn) const;
    std::string callbackArgs(std::function<tcl::Obj(const std::vector<std::string>&)> fn) const;
    void bind(const std::string& sequence, tk::Handler handler) const;        // on the whole dialog
    void bind(const std::string& tag, const std::string& sequence, tk::Handler handler) const;

    // The button row at the bottom (frame <dialog>.buttons): Normal and Default buttons from the
    // left in the order given, the Escape button on the right. Returns the frame's path.
    std::string buttons(const std::vector<Button>& buttons) const;
    // Path of a button of the row.
    std::string button(const std::string& id) const { return path_ + ".buttons." + id; }
    // What the window manager's close button (and Escape without an Escape button) does.
    void onClose(std::function<void()> fn) const;

    // Centres the dialog over its parent (or at width x height) and shows it; the focus goes to
    // the default button unless a widget inside has it already.
    void show(int width = 0, int height = 0) const;
    // Takes the input grab and returns once the dialog is destroyed.
    void runModal() const;
    void close() const;

private:
    Dialog(Tcl_Interp* interp, std::string path, std::string parent);
    Tcl_Interp* interp_;
    std::string path_;
    std::string parent_;
};

}  // namespace qz::ui::kit
