// The start of the application, from the prepared interpreter to the first idle moment:
// hiding the root window, the toolkit extensions, the start-up sequence (defaults, settings,
// language, plug-ins, templates, fonts, error handler, main window, automatic save) and the
// command-line action.
#pragma once

#include <tcl.h>

#include <chrono>
#include <functional>

namespace qz::host {

// A step that the window layer provides.
using StartupStep = std::function<void(Tcl_Interp*)>;

// Creates the named images (first step of the sequence). Without one, no images are made.
void setImageCreator(StartupStep step);
// Builds the main window `.top`, draws the start screen, starts an empty event and reads the
// database. Without one, `skating::gui:main 0` is called when that command exists.
void setMainWindowBuilder(StartupStep step);

// How long one plug-in may run while it is loaded at start; a plug-in still running then is
// stopped and reported like one that failed. Tests shorten it.
inline constexpr std::chrono::milliseconds kPluginTimeLimit{10000};
void setPluginTimeLimit(std::chrono::milliseconds limit);

// Hides the root window, removes `send`, loads Tktable (Tktable.so beside the executable, else
// the installed package; a failure is ignored), sets the scaling to 1.0414104141042, switches on
// input methods and requires BWidget (all only when Tk is loaded), then runs the start-up
// sequence. Throws tcl::Error when a step fails unexpectedly.
void startApplication(Tcl_Interp* interp);

// The start-up sequence, in this order (each step may override the one before):
//  1. event(folders) empty, the view keys and button colours, the named images;
//  2. the built-in preference defaults (page layout defaults copied aside, dances, dance sets);
//  3. pref:db = <program folder>/qz.db;
//  4. qz.pref into gui (UTF-8, dlg:prefFailed);
//  5. qz.lang into msg (system character set, dlg:langFailed);
//  6. data/<pref:language>.lang into msg (UTF-8, dlg:langFailed) when pref:language is a plain
//     file name;
//  7. every data/*.qzp through load_plugin, one error box per failing file (a plug-in that
//     runs longer than kPluginTimeLimit is stopped and reported so);
//  8. the templates of pref:templates:file (in data when relative) through
//     skating::folder:template:load when it exists;
//  9. a named font per pref:font:*;  10. tooltips: font tips, delay 500 ms;
// 11. bgerror;  12. the main window;  13. its size and place (800x600 at the top left);
// 14. the automatic save through skating::gui:save:initAutosave when it exists.
// Steps that need Tk are skipped without it. Missing files are ignored; broken ones are
// reported once each and the sequence goes on.
// Reads: pref:language, pref:templates:file, pref:font:*.
// Writes: event(folders), gui (view keys, defaults, the contents of qz.pref), msg.
void runStartupSequence(Tcl_Interp* interp);

// The command-line action, every error in it ignored: with arguments, open the first one
// (skating::gui:load <file>); otherwise, when pref:showNewDlgAtStartup is 1, let the toolkit
// finish its pending display work and open skating::gui:newQuick:dialog 100 ms later.
// Reads: argc, argv, pref:showNewDlgAtStartup.
void performCommandLineAction(Tcl_Interp* interp);

}  // namespace qz::host
