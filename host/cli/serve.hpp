#pragma once
#include "host/cli/command.hpp"

namespace qz::cli {

// qzcli serve FILE.ska [--address A] [--port P]: the event server without a display, on the
// same rules as in qz. The event file is locked while it runs (a second program is refused);
// sheets received since the last save are written again from the journal at start; the event
// is saved shortly after each received sheet and when the process is asked to end (Ctrl+C,
// SIGTERM).
class ServeCommand : public Command {
public:
    std::string name() const override { return "serve"; }
    std::string summary() const override {
        return "run the event server for the adjudicators' phones (with --live, the live results site too)";
    }
    void declare(CLI::App& app) override;
    int run(std::ostream& out, std::ostream& err) override;

private:
    std::string file_, address_, port_, live_;
};

}  // namespace qz::cli
