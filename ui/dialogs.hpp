// Dialog utilities shared by every window: centring, the progress bar, the wait dialog, the
// key handling of text fields and the program's own message box.
#pragma once

#include "ui/tk.hpp"

#include <string>
#include <vector>

namespace qz::ui {

// Hides the dialog, then shows it centred over the reference window where it stands on the
// screen ("." for the screen) at its requested size, or at width x height when both are given
// (> 0). The same as kit::centerDialog (ui/kit/dialog.hpp).
void centerDialog(Tcl_Interp* interp, const std::string& reference, const std::string& dialog,
                  int width = 0, int height = 0);

// The progress bar: a dialog with a message, a 300 x 24 bar and an optional counter line.
// Shown only when size > 3 or a counter text is given; otherwise every call does nothing.
void progressBarInit(Tcl_Interp* interp, const std::string& title, const std::string& message,
                     const std::string& text, int size);
void progressBarAdd(Tcl_Interp* interp, int amount);
void progressBarUpdate(Tcl_Interp* interp, int amount, int total = -1);
void progressBarIncrText(Tcl_Interp* interp);
void progressBarEnd(Tcl_Interp* interp);
// Width of the bar in pixels as last drawn (0 when no dialog), for tests and redraws.
int progressBarWidth();

// The wait dialog shares the progress bar's window: opening one closes the other.
void waitDialogOpen(Tcl_Interp* interp, const std::string& text);
void waitDialogClose(Tcl_Interp* interp);
void waitDialogRaise(Tcl_Interp* interp);
inline constexpr const char* kProgressDialog = ".qzProgress";

// The letters of the program's window-wide Ctrl shortcuts (Ctrl+Q, N, O, S, T, P, D). A text
// field or a table that keeps its keys rings the bell for them instead of acting.
inline const std::vector<std::string> kProgramShortcutLetters = {"q", "n", "o", "s", "t", "p", "d"};

// Key handling of an entry or text field. Reads and writes: gui(v:inEdit) on focus,
// gui(v:modified) on key presses; with a variable, stores the trimmed text there.
void bindEntry(Tcl_Interp* interp, const std::string& path, const std::string& variable = {},
               bool noVariable = false);

std::vector<std::string> reverse(std::vector<std::string> list);
std::string repeatStr(const std::string& text, int count);

// Shortcuts for the catalogue's boxes: title dlg:error / dlg:information / dlg:question; the
// same as ask::error, ask::info, ask::question (ui/kit/ask.hpp), which new code calls.
void errorBox(Tcl_Interp* interp, const std::string& message);
void infoBox(Tcl_Interp* interp, const std::string& message);
// type okcancel, yesno, yesnocancel; returns the button pressed.
std::string questionBox(Tcl_Interp* interp, const std::string& message, const std::string& type,
                        const std::string& defaultButton);

void registerDialogCommands(Tcl_Interp* interp);

}  // namespace qz::ui
