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

// result:quickPrint: direct printing for the round after `round` from a preliminary round's
// result page — `heat` (heat lists), `heatSheet` (heat lists and adjudicators' sheets) or `list`
// (the competition's enrollment table for that round) — straight to the printer, without the
// dialog. The print preferences it touches and the selected round are put back afterwards.
// Kinds whose sheets this version cannot compose say so in a box instead of printing nothing.
void quickPrint(Tcl_Interp* interp, const std::string& folder, const std::string& round, const std::string& kind);

// The label of a heat-type button (print:adjustHeats): the heats the planner makes of `couples`
// couples with heats of at most `size` and that type, as "3 heats (1 de 13, 2 de 12)".
std::string heatTypeLabel(int couples, int size, const std::string& type);

// A competition label as the dialog's entries show it: over 50 characters, the first 51 and "...".
std::string shortLabel(const std::string& label);

// Installs gui:print, print:doit, result:quickPrint, print:adjustHeats and the preview's commands.
void registerPrintDialogCommands(Tcl_Interp* interp);

}  // namespace qz::ui
