// Entry point of qz, the desktop program: the interpreter with Tk, the start of the application
// and the toolkit's event loop. The fatal paths end the process with exit status 1 after a
// message (a message box when a display can be reached).
#include "host/cmdline.hpp"
#include "host/fatal.hpp"
#include "host/interp.hpp"
#include "host/startup.hpp"
#include "model/tcl.hpp"
#include "ui/app.hpp"

#include <tk.h>

#include <clocale>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // The fatal path of another run of the program shows its box through this one.
    if (argc == 2 && std::string(argv[0]) == qz::host::kFatalBoxProgramName)
        return qz::host::showFatalBox(argv[1]);
    qz::host::installPanicHandler();
    std::setlocale(LC_ALL, "C");
    // The arguments as typed, in UTF-8 (on Windows split from the wide command line).
    std::vector<std::string> args = qz::host::programArguments(argc, argv);

    Tcl_Interp* interp = nullptr;
    try {
        interp = qz::host::createInterpreter(argv[0], args, Tk_Init);
    } catch (const qz::host::StartupFailure& e) {
        qz::host::reportStartupFailure(nullptr, e.title(), e.what());
        return 1;
    }

    try {
        qz::ui::registerCommands(interp);
        qz::host::setImageCreator(qz::ui::createImages);
        qz::host::setMainWindowBuilder(qz::ui::buildMainWindow);
        qz::host::startApplication(interp);
    } catch (const std::exception& e) {
        std::string trace = qz::host::errorTrace(interp);
        qz::host::reportStartupFailure(interp, qz::host::kEvalErrorTitle, trace.empty() ? e.what() : trace);
        return 1;
    }
    qz::host::installCrashSave(interp);
    qz::host::performCommandLineAction(interp);

    Tk_MainLoop();
    Tcl_DeleteInterp(interp);
    return 0;
}
