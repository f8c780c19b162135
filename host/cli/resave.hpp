#pragma once
#include "host/cli/command.hpp"

namespace qz::cli {

// qzcli resave IN OUT: reads IN with its conversions and writes OUT in the current layout;
// OUT is replaced only by a complete file.
class ResaveCommand : public Command {
public:
    std::string name() const override { return "resave"; }
    std::string usage() const override { return "IN.ska OUT.ska"; }
    std::string summary() const override {
        return "read a competition file (converting older versions) and write it in the current layout";
    }
    int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) override;
};

}  // namespace qz::cli
