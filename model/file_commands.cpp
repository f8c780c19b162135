/*
 * Makes loading and saving the competition file available to scripts. Each command checks its
 * argument count, passes the call to the matching C++ function and turns the outcome into a Tcl
 * result. The FileUi is looked up at each call, not at registration, so one installed later is
 * still used.
 */
#include "model/file_commands.hpp"

#include "model/command.hpp"
#include "model/file_reader.hpp"
#include "model/file_save.hpp"
#include "model/file_ui.hpp"
#include "model/file_writer.hpp"
#include "model/tcl.hpp"

#include <cerrno>

namespace qz::file {

void registerFileCommands(Tcl_Interp* interp) {
    tcl::define(interp, "skating::io:load", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(1, 1, "filename");
        LoadResult r = ioLoad(a.interp(), a.str(0), fileUi(a.interp()));
        // Reports only whether the file was opened; problems in its text arrive as exceptions
        // instead.
        return tcl::Obj(r.opened ? 1 : 0);
    });
    tcl::define(interp, "skating::io:save", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(1, 1, "filename");
        try {
            return tcl::Obj(ioSave(a.interp(), a.str(0), fileUi(a.interp())) ? 1 : 0);
        } catch (const WriteError& e) {
            // The system error travels in errorCode, as the interpreter's own channels report it.
            errno = e.error();
            // Tcl_ErrnoId reads the global errno, which is why it is set just before. The
            // exception is then thrown on, so the script still gets an error besides the code.
            Tcl_SetErrorCode(a.interp(), "POSIX", Tcl_ErrnoId(), Tcl_ErrnoMsg(e.error()), nullptr);
            throw;
        }
    });
    tcl::define(interp, "skating::io:saveDirty", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(1, 1, "filename");
        return tcl::Obj(ioSaveDirty(a.interp(), a.str(0), fileUi(a.interp())));
    });
    tcl::define(interp, "skating::gui:save", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(0, 1, "?mode?");
        // Stays 1 when no argument is given. A given number must pass the range check before it is
        // cast to SaveMode.
        int mode = 1;
        if (a.size() == 1 &&
            (Tcl_GetIntFromObj(nullptr, a.obj(0).get(), &mode) != TCL_OK || mode < 0 || mode > 2))
            throw tcl::Error("bad save mode \"" + a.str(0) + "\": must be 0, 1 or 2");
        // 1 when the file was written, 0 when it was not (cancelled or failed).
        return tcl::Obj(guiSave(a.interp(), fileUi(a.interp()), static_cast<SaveMode>(mode)) == SaveOutcome::Saved ? 1 : 0);
    });
    tcl::define(interp, "skating::gui:check:save", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(0, 0, "");
        return tcl::Obj(guiCheckSave(a.interp(), fileUi(a.interp())) ? 1 : 0);
    });
    tcl::define(interp, "skating::gui:save:initAutosave", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(0, 0, "");
        guiSaveInitAutosave(a.interp(), fileUi(a.interp()));
        return {};
    });
}

}  // namespace qz::file
