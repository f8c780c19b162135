/*
 * Declares the command that evaluates a Tcl script file, treating the words after its name as
 * positional so that options among them reach the script's argv.
 */
#pragma once
#include "host/cli/command.hpp"

namespace qz::cli {

class ScriptCommand : public Command {
public:
    std::string name() const override { return "script"; }
    std::string summary() const override {
        return "evaluate a script with the program's records and commands (no Tk)";
    }
    void declare(CLI::App& app) override;
    bool wordsArePositional() const override { return true; }
    int run(std::ostream& out, std::ostream& err) override;

private:
    std::string file_;
    std::vector<std::string> args_;  // the script's argv
};

}  // namespace qz::cli
