/*
 * Makes script evaluation a command of the tool: run returns 2 without a script name, 1 when the
 * script fails and 0 otherwise.
 */
#pragma once
#include "host/cli/command.hpp"

namespace qz::cli {

class ScriptCommand : public Command {
public:
    std::string name() const override { return "script"; }
    std::string usage() const override { return "FILE.tcl [ARGS...]"; }
    std::string summary() const override {
        return "evaluate a script with the program's records and commands (no Tk)";
    }
    int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) override;
};

}  // namespace qz::cli
