// qzcli subcommands: one small class per subcommand, all on the same core as qz.
#pragma once

#include <tcl.h>

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace qz::cli {

class Command {
public:
    virtual ~Command() = default;
    virtual std::string name() const = 0;
    virtual std::string usage() const = 0;  // arguments after the subcommand name
    virtual std::string summary() const = 0;
    // Runs the subcommand; returns the process exit status. Messages go to out and err.
    virtual int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) = 0;
};

// Every subcommand, in the order the help lists them. Defined in commands.cpp.
std::vector<std::unique_ptr<Command>> allCommands();

// An interpreter with the program's records and commands, no Tk. Exits with a message on failure.
Tcl_Interp* newInterpreter(const std::vector<std::string>& args);

}  // namespace qz::cli
