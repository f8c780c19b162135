#include "host/interp.hpp"

#include "model/tcl.hpp"

#include <clocale>
#include <filesystem>
#include <system_error>

namespace qz::host {

std::string executableFolder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::current_path() / "qz";
    std::string folder = exe.parent_path().generic_string();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

Tcl_Interp* createInterpreter(const char* argv0, const std::vector<std::string>& args) {
    // Numbers are read and written with a decimal point whatever the user's regional settings.
    std::setlocale(LC_ALL, "C");
    Tcl_FindExecutable(argv0);
    Tcl_Interp* interp = Tcl_CreateInterp();
    if (Tcl_Init(interp) != TCL_OK) {
        std::string message = Tcl_GetStringResult(interp);
        Tcl_DeleteInterp(interp);
        throw tcl::Error(message);
    }
    tcl::setVar(interp, "argv0", tcl::Obj(argv0));
    tcl::setVar(interp, "argc", tcl::Obj(static_cast<int>(args.size())));
    tcl::setVar(interp, "argv", tcl::list(args));
    tcl::setVar(interp, "pathExecutable", tcl::Obj(executableFolder()));
    tcl::setVar(interp, "version", tcl::Obj(kVersion));
    tcl::evalScript(interp, "namespace eval ::skating {}");
    installCore(interp);
    return interp;
}

}  // namespace qz::host
