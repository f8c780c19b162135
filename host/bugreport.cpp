#include "host/bugreport.hpp"

#include "host/dialogs.hpp"
#include "host/interp.hpp"
#include "model/file_writer.hpp"
#include "model/record.hpp"
#include "model/tcl.hpp"
#include "platform/platform.hpp"

#include <unistd.h>

#include <cstdio>

namespace qz::host {

std::string bugReportText(Tcl_Interp* interp) {
    std::string text = "QZ version ";
    text += tcl::getVar(interp, "version", kVersion);
    text += "\n-----------------------\n";
    text += tcl::getVar(interp, "errorCode");
    text += "\n";
    text += tcl::getVar(interp, "errorInfo");
    text += "\n";
    return text;
}

namespace {

bool writeReportFile(const std::string& file, const std::string& internalText) {
    try {
        file::writeFileAtomically(file, tcl::toUtf8(internalText));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

bool writeBugReport(Tcl_Interp* interp, const std::string& path) {
    return writeReportFile(path, bugReportText(interp));
}

void bgerror(Tcl_Interp* interp, const std::string& errorText) {
    (void)errorText;
    // The code and trace are taken before the error box, whose own commands may replace them.
    std::string report = bugReportText(interp);
    errorBox(interp, msg(interp, "dlg:error"), msg(interp, "dlg:bugReport"));
    // Beside the program (on Windows in the user's own folder when the program's cannot be
    // written).
    writeReportFile(platform::programWriteFolder(programFolder(interp)) + "/qz.bugreport", report);
}

void registerBgerror(Tcl_Interp* interp) {
    tcl::defineCommand(interp, "::bgerror", [](Tcl_Interp* ip, std::span<Tcl_Obj* const> objv) -> tcl::Obj {
        bgerror(ip, objv.size() > 1 ? Tcl_GetString(objv[1]) : "");
        return tcl::Obj("");
    });
}

}  // namespace qz::host
