// The list of qzcli subcommands.
#include "host/cli/command.hpp"
#include "host/cli/script.hpp"

namespace qz::cli {

std::vector<std::unique_ptr<Command>> allCommands() {
    std::vector<std::unique_ptr<Command>> cmds;
    cmds.push_back(std::make_unique<ScriptCommand>());
    return cmds;
}

}  // namespace qz::cli
