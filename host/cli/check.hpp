#pragma once
#include "host/cli/command.hpp"

namespace qz::cli {

// qzcli check FILE: reads a competition file with its conversions and reports every problem
// found; exit status 0 when clean, 1 otherwise.
class CheckCommand : public Command {
public:
    std::string name() const override { return "check"; }
    std::string summary() const override {
        return "read a competition file and report parse errors and inconsistent data";
    }
    void declare(CLI::App& app) override;
    int run(std::ostream& out, std::ostream& err) override;

private:
    std::string path_;
};

}  // namespace qz::cli
