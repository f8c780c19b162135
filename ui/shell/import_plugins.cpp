#include "ui/shell/import_plugins.hpp"

#include "model/command.hpp"
#include "model/event_ops.hpp"
#include "model/record.hpp"
#include "ui/kit/dialog.hpp"
#include "ui/shell/window.hpp"

namespace qz::ui {

using tcl::Obj;

namespace {

constexpr const char* kDialog = ".pluginChoice";

// Runs a plug-in's command prefix as one command at global level. The words are handed to
// the interpreter as they are, so a label, a file name or any other value the plug-in put in
// its command is never read as script again.
void runCommand(Tcl_Interp* interp, const std::string& command) {
    std::vector<Obj> words;
    for (const std::string& w : tcl::splitList(command)) words.emplace_back(w);
    if (!words.empty()) tcl::eval(interp, words);
}

}  // namespace

std::vector<ImportPlugin> importPlugins(Tcl_Interp* interp) {
    std::vector<ImportPlugin> out;
    std::vector<std::string> hooks;
    try {
        hooks = tcl::splitList(tcl::getVar(interp, "::skating::plugins(IO)"));
    } catch (const std::exception&) {
        return out;  // not a list: no usable plug-in
    }
    for (size_t i = 0; i + 1 < hooks.size(); i += 2) out.push_back({hooks[i], hooks[i + 1]});
    return out;
}

void doPlugin(Tcl_Interp* interp, const std::string& command) {
    if (tk::exists(interp, kDialog)) tk::destroy(interp, kDialog);
    runCommand(interp, command);
    // The plug-in filled the records; the tree and each competition's rounds follow them.
    tcl::eval(interp, {"skating::gui:redisplay"});
    // An import is a change of the event like any other: leaving without saving asks.
    model::markModified(interp);
}

void newPlugin(Tcl_Interp* interp) {
    // The quick-new dialog gives way to the plug-in (or to the choice between plug-ins).
    guiRecord(interp).set("v:inEdit", 0);
    if (tk::exists(interp, ".quickNew")) tk::destroy(interp, ".quickNew");
    const std::vector<ImportPlugin> plugins = importPlugins(interp);
    if (plugins.empty()) return;
    if (plugins.size() == 1) {
        doPlugin(interp, plugins[0].command);
        return;
    }
    kit::Dialog dialog(interp, {.path = kDialog, .titleKey = "dlg:plugin"});
    const std::string list = dialog / "list";
    tk::call(interp, {"frame", list});
    tk::call(interp, {"pack", list, "-side", "top", "-fill", "x", "-padx", 10, "-pady", 10});
    for (size_t i = 0; i < plugins.size(); ++i) {
        const std::string path = list + ".p" + std::to_string(i);
        const std::string command = plugins[i].command;
        tk::call(interp, {"button", path, "-text", plugins[i].label, "-command",
                          dialog.callback([interp, command] { doPlugin(interp, command); })});
        tk::call(interp, {"pack", path, "-side", "top", "-fill", "x", "-pady", 2});
    }
    dialog.buttons({{.id = "cancel", .label = msg(interp, "dlg:cancel"), .action = [dialog] { dialog.close(); },
                     .role = kit::Role::Escape}});
    dialog.show();
    tk::call(interp, {"focus", list + ".p0"});
}

void registerImportPluginCommands(Tcl_Interp* interp) {
    tcl::defineSkating(interp, "gui:newPlugin", [interp](const tcl::Args& a) {
        a.expect(0, 0, "");
        newPlugin(interp);
        return Obj();
    });
    tcl::defineSkating(interp, "gui:doPlugin", [interp](const tcl::Args& a) {
        a.expect(1, 1, "command");
        doPlugin(interp, a[0]);
        return Obj();
    });
}

}  // namespace qz::ui
