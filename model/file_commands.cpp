#include "model/file_commands.hpp"

#include "model/file_reader.hpp"
#include "model/file_save.hpp"
#include "model/file_ui.hpp"
#include "model/file_writer.hpp"
#include "model/tcl.hpp"

#include <cerrno>

namespace qz::file {

namespace {

std::string arg(std::span<Tcl_Obj* const> objv, size_t i) { return tcl::Obj(objv[i]).str(); }

}  // namespace

void registerFileCommands(Tcl_Interp* interp) {
    tcl::defineCommand(interp, "skating::io:load", [](Tcl_Interp* ip, auto objv) -> tcl::Obj {
        if (objv.size() != 2) tcl::wrongArgs(ip, objv, 1, "filename");
        LoadResult r = ioLoad(ip, arg(objv, 1), fileUi(ip));
        return tcl::Obj(r.opened ? 1 : 0);
    });
    tcl::defineCommand(interp, "skating::io:save", [](Tcl_Interp* ip, auto objv) -> tcl::Obj {
        if (objv.size() != 2) tcl::wrongArgs(ip, objv, 1, "filename");
        try {
            return tcl::Obj(ioSave(ip, arg(objv, 1), fileUi(ip)) ? 1 : 0);
        } catch (const WriteError& e) {
            // The system error travels in errorCode, as the interpreter's own channels report it.
            errno = e.error();
            Tcl_SetErrorCode(ip, "POSIX", Tcl_ErrnoId(), Tcl_ErrnoMsg(e.error()), nullptr);
            throw;
        }
    });
    tcl::defineCommand(interp, "skating::io:saveDirty", [](Tcl_Interp* ip, auto objv) -> tcl::Obj {
        if (objv.size() != 2) tcl::wrongArgs(ip, objv, 1, "filename");
        return tcl::Obj(ioSaveDirty(ip, arg(objv, 1), fileUi(ip)));
    });
    tcl::defineCommand(interp, "skating::gui:save", [](Tcl_Interp* ip, auto objv) -> tcl::Obj {
        if (objv.size() > 2) tcl::wrongArgs(ip, objv, 1, "?mode?");
        int mode = 1;
        if (objv.size() == 2 &&
            (Tcl_GetIntFromObj(ip, objv[1], &mode) != TCL_OK || mode < 0 || mode > 2))
            throw tcl::Error("bad save mode \"" + arg(objv, 1) + "\": must be 0, 1 or 2");
        // 1 when the file was written, 0 when it was not (cancelled or failed).
        return tcl::Obj(guiSave(ip, fileUi(ip), static_cast<SaveMode>(mode)) == SaveOutcome::Saved ? 1 : 0);
    });
    tcl::defineCommand(interp, "skating::gui:check:save", [](Tcl_Interp* ip, auto objv) -> tcl::Obj {
        if (objv.size() != 1) tcl::wrongArgs(ip, objv, 1, "");
        return tcl::Obj(guiCheckSave(ip, fileUi(ip)) ? 1 : 0);
    });
    tcl::defineCommand(interp, "skating::gui:save:initAutosave",
                       [](Tcl_Interp* ip, auto objv) -> tcl::Obj {
                           if (objv.size() != 1) tcl::wrongArgs(ip, objv, 1, "");
                           guiSaveInitAutosave(ip, fileUi(ip));
                           return {};
                       });
}

}  // namespace qz::file
