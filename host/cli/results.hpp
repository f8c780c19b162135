#pragma once
#include "host/cli/command.hpp"

namespace qz::cli {

// qzcli results FILE [--json]: the results of every competition of a competition file: each
// final dance's places, the final's totals, places and rules, the complete ranking with the
// round in which each couple was eliminated and, for ten-dance competitions, the overall
// ranking with the places per dance. An incomplete competition names the round or dance that
// is incomplete. --json gives the machine-readable form of docs/results-json.md.
class ResultsCommand : public Command {
public:
    std::string name() const override { return "results"; }
    std::string summary() const override {
        return "print the finals and the complete ranking of every competition";
    }
    void declare(CLI::App& app) override;
    int run(std::ostream& out, std::ostream& err) override;

private:
    std::string path_;
    bool json_ = false;
};

}  // namespace qz::cli
