// The event server in the window: the toolbar button that starts and stops it and shows its
// state, the scrutineer's panel of the adjudicators' sheets for the selected round, its page
// of the options window, and what the window does when a sheet arrives (the open grid is drawn
// again, the panel follows).
#pragma once

#include <tcl.h>

#include <functional>
#include <string>

namespace qz::ui::serverui {

// The button `<toolbar>.server`, packed after the print button.
void buildServerButton(Tcl_Interp* interp, const std::string& toolbar);
// The options window's page "server": the address (one of the machine's own) and the port.
void buildServerOptionsPage(Tcl_Interp* interp, const std::string& frame);
// The panel `.serverPanel`.
void openServerPanel(Tcl_Interp* interp);

// Each redraw of a shown grid or final view after sheets arrived, with its time (benchmarks).
void setRedrawObserver(std::function<void(double ms)> observer);

// gui:server:toggle, gui:server:panel; the hooks of the server layer.
void registerServerWindowCommands(Tcl_Interp* interp);

}  // namespace qz::ui::serverui
