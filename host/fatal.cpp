#include "host/fatal.hpp"

#include "host/dialogs.hpp"
#include "model/tcl.hpp"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace qz::host {

namespace {

// Shows an error box from a fresh interpreter of its own (the program's interpreter is gone or
// cannot be trusted). Returns false when no display can be reached.
bool showBoxInFreshInterpreter(const char* title, const char* text, bool beep) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return false;
    Tcl_Interp* interp = Tcl_CreateInterp();
    if (!interp) return false;
    try {
        if (Tcl_Init(interp) != TCL_OK) return false;
        // The argument vector is empty so that Tk takes no option from it.
        tcl::setVar(interp, "argv", tcl::Obj(""));
        tcl::setVar(interp, "argc", tcl::Obj(0));
        tcl::eval(interp, {"package", "require", "Tk"});
        tcl::eval(interp, {"wm", "withdraw", "."});
        if (beep) tcl::eval(interp, {"bell"});
        tcl::eval(interp, {"::tk_messageBox", "-icon", "error", "-type", "ok", "-title", title,
                           "-message", text});
        Tcl_DeleteInterp(interp);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void panicHandler(const char* format, ...) {
    static bool inPanic = false;
    char text[1025];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (!inPanic) {
        inPanic = true;
        std::fprintf(stderr, "%s\n%s\n", kFatalTitle, text);
        std::fflush(stderr);
        showBoxInFreshInterpreter(kFatalTitle, text, true);
    }
    _exit(1);
}

}  // namespace

void installPanicHandler() { Tcl_SetPanicProc(panicHandler); }

std::string errorTrace(Tcl_Interp* interp) {
    const char* info = Tcl_GetVar2(interp, "errorInfo", nullptr, TCL_GLOBAL_ONLY);
    if (info && *info) return info;
    return Tcl_GetStringResult(interp);
}

void reportStartupFailure(Tcl_Interp* interp, const std::string& title, const std::string& text) {
    if (interp && hasTk(interp)) {
        try {
            tcl::eval(interp, {"::tk_messageBox", "-icon", "error", "-type", "ok", "-title", title,
                               "-message", text});
            return;
        } catch (const tcl::Error&) {
        }
    } else if (!interp && showBoxInFreshInterpreter(title.c_str(), text.c_str(), false)) {
        return;
    }
    std::cerr << title << "\n" << text << std::endl;
}

}  // namespace qz::host
