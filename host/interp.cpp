#include "host/interp.hpp"

#include "host/bugreport.hpp"
#include "host/fatal.hpp"
#include "host/preferences.hpp"
#include "host/prelude.hpp"
#include "host/settings.hpp"
#include "host/zip.hpp"
#include "model/record.hpp"
#include "model/tcl.hpp"
#include "platform/platform.hpp"

#include <clocale>
#include <filesystem>
#include <system_error>

namespace qz::host {

namespace {

// console, consoleinterp and send: toolkit library code that addresses a console (or another
// application) runs without one.
int doNothing(ClientData, Tcl_Interp* interp, int, Tcl_Obj* const[]) {
    Tcl_SetObjResult(interp, Tcl_NewIntObj(0));
    return TCL_OK;
}

[[noreturn]] void fail(Tcl_Interp* interp, const std::string& title, const std::string& text) {
    Tcl_DeleteInterp(interp);
    throw StartupFailure(title, text);
}

#ifdef _WIN32
// The interpreter's and the toolkit's script libraries are installed with the program, in its
// folder or a "lib" folder beside it; without this the interpreter looks for them only where a
// separate installation of its own would put them, and starting fails.
void useBundledLibraries(Tcl_Interp* interp) {
    const std::string folder = platform::executableFolder();
    std::string tclLibrary = platform::bundledLibrary(folder, "tcl8.6", "init.tcl");
    if (!tclLibrary.empty()) {
        tcl::setVar(interp, "tcl_library", tcl::Obj(tcl::fromUtf8(tclLibrary)));
        tcl::Obj encodings = tcl::list({tcl::Obj(tcl::fromUtf8(tclLibrary + "/encoding"))});
        Tcl_SetEncodingSearchPath(encodings.get());
        Tcl_SetSystemEncoding(nullptr, nullptr);
    }
    std::string tkLibrary = platform::bundledLibrary(folder, "tk8.6", "tk.tcl");
    if (!tkLibrary.empty()) tcl::setVar(interp, "tk_library", tcl::Obj(tcl::fromUtf8(tkLibrary)));
}
#endif

}  // namespace

std::string executableFolder() { return platform::executableFolder(); }

std::string programFolder(Tcl_Interp* interp) {
    std::string folder = tcl::getVar(interp, "pathExecutable");
    return folder.empty() ? executableFolder() : folder;
}

Tcl_Interp* createInterpreter(const char* argv0, const std::vector<std::string>& args, ToolkitInit toolkit) {
    // Numbers are read and written with a decimal point whatever the user's regional settings.
    std::setlocale(LC_ALL, "C");
    Tcl_FindExecutable(argv0);
    Tcl_Interp* interp = Tcl_CreateInterp();
    for (const char* name : {"::console", "::consoleinterp", "::send"})
        Tcl_CreateObjCommand(interp, name, doNothing, nullptr, nullptr);
#ifdef _WIN32
    useBundledLibraries(interp);
#endif
    if (Tcl_Init(interp) != TCL_OK) fail(interp, kEvalErrorTitle, errorTrace(interp));

    tcl::setVar(interp, "argv0", tcl::Obj(argv0));
    if (toolkit) {
        // The toolkit's option parser stops at "--": no user argument is ever taken as a
        // toolkit option (-geometry, -name, -display ...).
        std::vector<std::string> guarded{"--"};
        guarded.insert(guarded.end(), args.begin(), args.end());
        tcl::setVar(interp, "argc", tcl::Obj(static_cast<int>(guarded.size())));
        tcl::setVar(interp, "argv", tcl::list(guarded));
        if (toolkit(interp) != TCL_OK) fail(interp, kEvalErrorTitle, errorTrace(interp));
        // The interpreter takes the character type from the environment for its encodings;
        // numbers stay in the C convention whatever the toolkit did.
        std::setlocale(LC_NUMERIC, "C");
    }
    // The arguments exactly as typed.
    tcl::setVar(interp, "argc", tcl::Obj(static_cast<int>(args.size())));
    tcl::setVar(interp, "argv", tcl::list(args));
    tcl::setVar(interp, "pathExecutable", tcl::Obj(executableFolder()));
    tcl::setVar(interp, "version", tcl::Obj(kVersion));

    try {
        evalPrelude(interp);
    } catch (const DecompressionError& e) {
        fail(interp, kDecompressionTitle, e.what());
    } catch (const tcl::Error&) {
        fail(interp, kEvalErrorTitle, errorTrace(interp));
    }
    try {
        installCore(interp);
    } catch (const std::exception& e) {
        std::string trace = errorTrace(interp);
        fail(interp, kEvalErrorTitle, trace.empty() ? std::string(e.what()) : trace);
    }
    return interp;
}

void installHostDefaults(Tcl_Interp* interp) {
    eventRecord(interp).set("folders", "");
    setViewDefaults(interp);
    setPreferenceDefaults(interp);
}

void registerCommands(Tcl_Interp* interp) {
    registerZipCommand(interp);
    registerSettingsCommands(interp);
}

}  // namespace qz::host
