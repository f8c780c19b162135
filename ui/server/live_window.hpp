// The live site in the window: the toolbar button that turns it on and off and shows its state
// (last republish, upload), and its page of the options window: the web server it uploads to,
// the login, the password kept in the system's key store (or for the session), and the state.
#pragma once

#include <tcl.h>

#include <string>

namespace qz::ui::liveui {

// The button `<toolbar>.live`, packed after the event server's button.
void buildLiveButton(Tcl_Interp* interp, const std::string& toolbar);
// The options window's page "live".
void buildLiveOptionsPage(Tcl_Interp* interp, const std::string& frame);
// Turns the live site on (into the web output folder, uploading when an address is set) or off.
void toggleLive(Tcl_Interp* interp);

// gui:live:toggle, gui:live:republish.
void registerLiveWindowCommands(Tcl_Interp* interp);

}  // namespace qz::ui::liveui
