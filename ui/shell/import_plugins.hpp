// The import plug-ins offered when a new event is created: the hook list
// skating::plugins(IO) (pairs: label, command), the choice dialog and running one of them.
#pragma once

#include <tcl.h>

#include <string>
#include <vector>

namespace qz::ui {

struct ImportPlugin {
    std::string label;
    std::string command;  // a command prefix (a list of words), run without arguments
};

// The registered import plug-ins in registration order (an odd last element is ignored).
std::vector<ImportPlugin> importPlugins(Tcl_Interp* interp);

// gui:newPlugin: with exactly one import plug-in, runs it at once; otherwise the dialog
// `dlg:plugin` with one button per plug-in and a cancel button. Closes the quick-new dialog.
void newPlugin(Tcl_Interp* interp);

// gui:doPlugin: closes the choice dialog, runs the command (its words as one command at global
// level: nothing the plug-in registered is parsed again as script), then rebuilds the tree from
// event(folders) and marks the event modified. A failing command throws (the unexpected-error
// handler reports it) and leaves the tree as it was.
void doPlugin(Tcl_Interp* interp, const std::string& command);

// Defines skating::gui:newPlugin and skating::gui:doPlugin.
void registerImportPluginCommands(Tcl_Interp* interp);

}  // namespace qz::ui
