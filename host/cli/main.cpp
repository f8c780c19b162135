// qzcli: the headless tool (check, convert, results, scripts, publishing, printing, serving).
#include "host/cli/command.hpp"
#include "host/cmdline.hpp"
#include "host/dialogs.hpp"
#include "host/fatal.hpp"
#include "host/interp.hpp"
#include "output/html/html_site.hpp"
#include "host/settings.hpp"
#include "model/record.hpp"
#include "platform/platform.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace qz::cli {

Tcl_Interp* newInterpreter(const std::vector<std::string>& args) {
    Tcl_Interp* interp = host::createInterpreter("qzcli", args);
    // The site's commands (print:html:*, live:*) and its routes on the event server.
    output::html::registerCommands(interp);
    return interp;
}

std::string readSettingsFile(Tcl_Interp* interp, const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p = platform::toPath(path);
    if (!std::filesystem::exists(p, ec)) return "no such file";
    if (std::filesystem::is_directory(p, ec)) return "a folder, not a settings file";
    if (!std::ifstream(p, std::ios::binary)) return std::strerror(errno);
    // The reader's own message ("Error while loading user preferences.") names the failure.
    std::string refused;
    host::ErrorBoxHook previous = host::setErrorBoxHook([&](const std::string&, const std::string& text) { refused = text; });
    const bool read = host::parseFile(interp, path, "::" + guiRecord(interp).varName(), "dlg:prefFailed");
    host::setErrorBoxHook(std::move(previous));
    return read ? std::string() : refused.empty() ? std::string("not a settings file") : refused;
}

}  // namespace qz::cli

namespace {

// The whole help: every command with its arguments, options and notes, from the declarations.
std::string fullHelp(const CLI::App& app) {
    std::string text = "usage: qzcli <command> [arguments]   (qzcli <command> --help: that command alone)\n";
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
        text += "\n" + sub->help("qzcli");
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    // Out of memory or a broken interpreter: a message and status 1, no box from a headless tool.
    qz::host::installPanicHandler(false);
    std::setlocale(LC_ALL, "C");
    // Output is the same bytes on every system (no CR LF on Windows).
    qz::platform::binaryStandardStreams();
    auto cmds = qz::cli::allCommands();
    CLI::App app{"QZ command-line tool: the program's files, results, sheets and site without a display", "qzcli"};
    app.require_subcommand(1, 1);
    app.fallthrough(false);
    for (auto& c : cmds) {
        CLI::App* sub = app.add_subcommand(c->name(), c->summary());
        c->declare(*sub);
    }
    // The arguments in UTF-8 (on Windows taken from the wide command line).
    std::vector<std::string> args = qz::host::programArguments(argc, argv);
    if (args.empty()) {
        std::cerr << fullHelp(app);
        return 2;
    }
    const std::string first = args.front();
    if (!first.starts_with("-") && std::none_of(cmds.begin(), cmds.end(), [&](const auto& c) { return c->name() == first; })) {
        std::cerr << "qzcli: unknown command \"" << first << "\"\n\n" << fullHelp(app);
        return 2;
    }
    for (const auto& c : cmds)
        if (c->name() == first && c->wordsArePositional() && args.size() > 1 && args[1] != "-h" && args[1] != "--help")
            args.insert(args.begin() + 1, "--");
    std::reverse(args.begin(), args.end());  // CLI11 takes the words last first
    try {
        app.parse(args);
    } catch (const CLI::CallForHelp&) {
        std::vector<CLI::App*> chosen = app.get_subcommands();
        std::cout << (chosen.empty() ? fullHelp(app) : chosen.front()->help("qzcli"));
        return 0;
    } catch (const CLI::ParseError& e) {
        std::vector<CLI::App*> chosen = app.get_subcommands();
        if (chosen.empty()) {
            std::cerr << "qzcli: " << e.what() << "\n\n" << fullHelp(app);
        } else {
            std::cerr << "qzcli " << chosen.front()->get_name() << ": " << e.what() << "\n\n" << chosen.front()->help("qzcli");
        }
        return 2;
    }
    for (auto& c : cmds) {
        if (!app.got_subcommand(c->name())) continue;
        try {
            return c->run(std::cout, std::cerr);
        } catch (const std::exception& e) {
            std::cerr << "qzcli " << c->name() << ": " << e.what() << "\n";
            return 1;
        }
    }
    return 2;
}
