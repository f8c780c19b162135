// Creating the interpreter that holds the event and the program's operations.
#pragma once

#include <tcl.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace qz::host {

// The application version shown on the start screen and in the bug report.
inline constexpr const char* kVersion = "5.3.6";

// The folder of the running executable (forward slashes, no trailing separator).
std::string executableFolder();

// The folder where the program finds its files (qz.pref, qz.lang, qz.bugreport, data/): the
// interpreter's `pathExecutable`, or executableFolder() when it is not set.
std::string programFolder(Tcl_Interp* interp);

// Initialises the toolkit in a new interpreter (Tk_Init in qz); returns a Tcl completion code.
using ToolkitInit = int (*)(Tcl_Interp*);

// A failure while the interpreter is being prepared: the title and text of the message to show
// ("Tcl Eval Error" with the error trace, "Tcl Decompression" with the inflation message).
class StartupFailure : public std::runtime_error {
public:
    StartupFailure(std::string title, const std::string& text)
        : std::runtime_error(text), title_(std::move(title)) {}
    const std::string& title() const { return title_; }

private:
    std::string title_;
};

// Creates an interpreter with the do-nothing commands `console`, `consoleinterp` and `send`,
// the toolkit when `toolkit` is given, the globals `argc`, `argv` (the user's arguments exactly
// as typed, after the program name: the toolkit never sees them as options), `argv0`,
// `pathExecutable` and `version`, the program's interpreter-side definitions (held compressed)
// and every interpreter command and default of the non-graphical layers (installCore).
// Sets the C library locale to "C". Throws StartupFailure (the interpreter is then deleted).
Tcl_Interp* createInterpreter(const char* argv0, const std::vector<std::string>& args,
                              ToolkitInit toolkit = nullptr);

// Installs the interpreter commands of every non-graphical layer into `skating` (and the
// host's own global commands such as `zip` and `load_plugin`), after the defaults of the
// interface record. Called by createInterpreter.
void installCore(Tcl_Interp* interp);

// The host's part of installCore: the defaults of the interface record (view keys, preferences,
// colours, fonts, page layout) and the commands zip, bgerror, skating::parseFile,
// skating::options:save, skating::options:load.
void installHostDefaults(Tcl_Interp* interp);
void registerCommands(Tcl_Interp* interp);

}  // namespace qz::host
