// qzcli subcommands: one small class per subcommand, all on the same core as qz.
//
// Each command declares its arguments and options once, on the command-line parser of CLI11
// (declare); the parser fills the command's members, and the usage lines, the --help texts and
// the messages about wrong arguments are generated from those declarations. run then does the
// work with the values parsed.
#pragma once

#include <tcl.h>

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace qz::cli {

class Command {
public:
    virtual ~Command() = default;
    virtual std::string name() const = 0;
    virtual std::string summary() const = 0;
    // Declares the positional arguments and options on the command's own parser, binding each to
    // a member of the command. Called once, before the command line is parsed.
    virtual void declare(CLI::App& app) = 0;
    // True when every word after the command's name is an argument, never an option of qzcli
    // (a script's own words: "qzcli script s.tcl --json" hands --json to the script); the
    // command's --help then works only as its first word.
    virtual bool wordsArePositional() const { return false; }
    // Runs the subcommand with the values parsed; returns the process exit status. Messages go
    // to out and err.
    virtual int run(std::ostream& out, std::ostream& err) = 0;
};

// Every subcommand, in the order the help lists them. Defined in commands.cpp.
std::vector<std::unique_ptr<Command>> allCommands();

// An interpreter with the program's records and commands, no Tk. Exits with a message on failure.
Tcl_Interp* newInterpreter(const std::vector<std::string>& args);

// Reads a settings file in the format of qz.pref (--pref FILE of publish and print) into gui,
// as the program reads qz.pref at start. Returns "" or the reason the file was refused (it
// does not exist, cannot be read, or is not a settings file); nothing is changed then.
std::string readSettingsFile(Tcl_Interp* interp, const std::string& path);

}  // namespace qz::cli
