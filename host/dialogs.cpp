/*
 * Reports an error by the first means at hand: the installed hook, else a Tk message box, else the
 * error stream.
 */
#include "host/dialogs.hpp"

#include "model/tcl.hpp"

#include <iostream>

namespace qz::host {

namespace {
ErrorBoxHook& hookSlot() {
    static ErrorBoxHook hook;
    return hook;
}
}  // namespace

ErrorBoxHook setErrorBoxHook(ErrorBoxHook hook) {
    ErrorBoxHook previous = std::move(hookSlot());
    hookSlot() = std::move(hook);
    return previous;
}

bool hasTk(Tcl_Interp* interp) {
    if (!Tcl_PkgPresent(interp, "Tk", nullptr, 0)) {
        // The failed check leaves its message in the interpreter's result, where a caller could
        // take it for its own.
        Tcl_ResetResult(interp);
        return false;
    }
    // The package stays present after the main window is destroyed, but the window commands are
    // gone then.
    Tcl_CmdInfo info;
    return Tcl_GetCommandInfo(interp, "::winfo", &info) != 0;
}

void errorBox(Tcl_Interp* interp, const std::string& title, const std::string& text) {
    if (hookSlot()) {
        hookSlot()(title, text);
        return;
    }
    if (interp && hasTk(interp)) {
        try {
            tcl::eval(interp, {"::tk_messageBox", "-icon", "error", "-type", "ok", "-title", title,
                               "-message", text});
            return;
        } catch (const tcl::Error&) {
            // No usable display any more: fall through to the error stream.
        }
    }
    std::cerr << title << ": " << text << std::endl;
}

}  // namespace qz::host
