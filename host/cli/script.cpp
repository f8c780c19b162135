// qzcli script FILE.tcl [ARGS...]: evaluates a script in an interpreter holding the program's
// records and commands, without Tk: the batch form of what plug-ins see.
#include "host/cli/script.hpp"

#include "model/tcl.hpp"

#include <CLI/CLI.hpp>

#include <ostream>

namespace qz::cli {

void ScriptCommand::declare(CLI::App& app) {
    app.add_option("FILE.tcl", file_, "the script")->required();
    app.add_option("ARGS", args_, "the script's argv: every word after FILE.tcl, options included");
}

int ScriptCommand::run(std::ostream& out, std::ostream& err) {
    Tcl_Interp* interp = newInterpreter(args_);
    tcl::setVar(interp, "argv0", tcl::Obj(file_));
    int code = Tcl_EvalFile(interp, file_.c_str());
    if (code != TCL_OK) {
        const char* info = Tcl_GetVar(interp, "errorInfo", TCL_GLOBAL_ONLY);
        err << (info ? info : Tcl_GetStringResult(interp)) << "\n";
        Tcl_DeleteInterp(interp);
        return 1;
    }
    std::string result = Tcl_GetStringResult(interp);
    if (!result.empty()) out << result << "\n";
    Tcl_DeleteInterp(interp);
    return 0;
}

}  // namespace qz::cli
