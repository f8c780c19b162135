// The print dialog (gui:print): the job kind on four tabs (event sheets, marks sheets, results,
// web site), the options it presets, and composing the chosen job (print:doit) into the preview.
#pragma once

#include <tcl.h>

#include <string>

namespace qz::ui {

inline constexpr const char* kPrintDialog = ".print";

// Opens the dialog; `tab`/`kind` (a plug-in's userChoice) raise that tab and select that kind.
// With no competition in the event: the bell, no dialog.
void openPrintDialog(Tcl_Interp* interp, const std::string& tab = {}, const std::string& kind = {});

// print:doit: closes the dialog, composes pref:print:what for the selected competition and
// round with the progress bar, and opens the preview. The web kind generates the site instead.
void printDoit(Tcl_Interp* interp);

// A competition label as the dialog's entries show it: over 50 characters, the first 51 and "...".
std::string shortLabel(const std::string& label);

// Installs gui:print and print:doit.
void registerPrintDialogCommands(Tcl_Interp* interp);

}  // namespace qz::ui
