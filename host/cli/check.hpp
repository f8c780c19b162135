#pragma once
#include "host/cli/command.hpp"

namespace qz::cli {

// qzcli check FILE: reads a competition file with its conversions and reports every problem
// found; exit status 0 when clean, 1 otherwise.
class CheckCommand : public Command {
public:
    std::string name() const override { return "check"; }
    std::string usage() const override { return "FILE.ska"; }
    std::string summary() const override {
        return "read a competition file and report parse errors and inconsistent data";
    }
    int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) override;
};

}  // namespace qz::cli
