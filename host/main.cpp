// Entry point of qz, the desktop program.
#include "host/interp.hpp"
#include "model/tcl.hpp"

#include <tk.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Tcl_Interp* interp = nullptr;
    try {
        interp = qz::host::createInterpreter(argv[0], args);
        if (Tk_Init(interp) != TCL_OK) throw qz::tcl::Error(Tcl_GetStringResult(interp));
        qz::tcl::evalScript(interp, "package require BWidget; package require Tktable");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Tcl Eval Error\n%s\n", e.what());
        return 1;
    }
    Tk_MainLoop();
    return 0;
}
