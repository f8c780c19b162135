#pragma once
#include "host/cli/command.hpp"

namespace qz::cli {

// qzcli resave IN OUT: reads IN with its conversions and writes OUT in the current layout;
// OUT is replaced only by a complete file.
class ResaveCommand : public Command {
public:
    std::string name() const override { return "resave"; }
    std::string summary() const override {
        return "read a competition file (converting older versions) and write it in the current layout";
    }
    void declare(CLI::App& app) override;
    int run(std::ostream& out, std::ostream& err) override;

private:
    std::string in_, out_;
};

}  // namespace qz::cli
