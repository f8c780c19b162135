// qzcli: the headless tool (check, convert, results, scripts, publishing).
#include "host/cli/command.hpp"
#include "host/cmdline.hpp"
#include "host/fatal.hpp"
#include "host/interp.hpp"
#include "output/html/html_site.hpp"
#include "platform/platform.hpp"

#include <clocale>
#include <iostream>

namespace qz::cli {

Tcl_Interp* newInterpreter(const std::vector<std::string>& args) {
    Tcl_Interp* interp = host::createInterpreter("qzcli", args);
    // The site's commands (print:html:*, live:*) and its routes on the event server.
    output::html::registerCommands(interp);
    return interp;
}

}  // namespace qz::cli

static void printHelp(std::ostream& out, const std::vector<std::unique_ptr<qz::cli::Command>>& cmds) {
    out << "usage: qzcli <command> [arguments]\n\ncommands:\n";
    for (const auto& c : cmds) out << "  " << c->name() << " " << c->usage() << "\n      " << c->summary() << "\n";
}

int main(int argc, char** argv) {
    // Out of memory or a broken interpreter: a message and status 1, no box from a headless tool.
    qz::host::installPanicHandler(false);
    std::setlocale(LC_ALL, "C");
    // Output is the same bytes on every system (no CR LF on Windows).
    qz::platform::binaryStandardStreams();
    auto cmds = qz::cli::allCommands();
    // The arguments in UTF-8 (on Windows taken from the wide command line).
    const std::vector<std::string> args = qz::host::programArguments(argc, argv);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        printHelp(args.empty() ? std::cerr : std::cout, cmds);
        return args.empty() ? 2 : 0;
    }
    const std::string& name = args[0];
    for (auto& c : cmds) {
        if (c->name() == name) {
            try {
                return c->run(std::vector<std::string>(args.begin() + 1, args.end()), std::cout, std::cerr);
            } catch (const std::exception& e) {
                std::cerr << "qzcli " << name << ": " << e.what() << "\n";
                return 1;
            }
        }
    }
    std::cerr << "qzcli: unknown command \"" << name << "\"\n";
    printHelp(std::cerr, cmds);
    return 2;
}
