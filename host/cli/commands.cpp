// The list of qzcli subcommands.
#include "host/cli/command.hpp"
#include "host/cli/script.hpp"
#include "host/cli/check.hpp"
#include "host/cli/resave.hpp"
#include "host/cli/publish.hpp"
#include "host/cli/results.hpp"
#include "host/cli/print.hpp"
#include "host/cli/serve.hpp"

namespace qz::cli {

// Builds one object per subcommand and hands the caller ownership of the list. main registers the
// commands with the parser in this order, so moving a line also moves its entry in the help; an
// unlisted command is unknown to qzcli.
std::vector<std::unique_ptr<Command>> allCommands() {
    std::vector<std::unique_ptr<Command>> cmds;
    cmds.push_back(std::make_unique<ScriptCommand>());
    cmds.push_back(std::make_unique<PublishCommand>());
    cmds.push_back(std::make_unique<CheckCommand>());
    cmds.push_back(std::make_unique<ResaveCommand>());
    cmds.push_back(std::make_unique<ResultsCommand>());
    cmds.push_back(std::make_unique<PrintCommand>());
    cmds.push_back(std::make_unique<ServeCommand>());
    return cmds;
}

}  // namespace qz::cli
