// qzcli script FILE.tcl [ARGS...]: evaluates a script in an interpreter holding the program's
// records and commands, without Tk: the batch form of what plug-ins see.
#include "host/cli/script.hpp"

#include "model/tcl.hpp"

#include <ostream>

namespace qz::cli {

int ScriptCommand::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << "usage: qzcli script " << usage() << "\n";
        return 2;
    }
    std::vector<std::string> scriptArgs(args.begin() + 1, args.end());
    Tcl_Interp* interp = newInterpreter(scriptArgs);
    tcl::setVar(interp, "argv0", tcl::Obj(args[0]));
    int code = Tcl_EvalFile(interp, args[0].c_str());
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
