// The selection dialog of the per-competition enrollment sheets
// (print:enrollment:competitions:dialog): one line per competition, or per dance of a ten-dance
// competition, with a check box and the round to print; buttons that choose the k-th round of
// every line; the sheet's options. The choices go into the table skating::enrollment, where the
// print job reads them (output/print/lists.hpp).
#pragma once

#include <tcl.h>

namespace qz::ui {

inline constexpr const char* kEnrollmentDialog = ".printEnrollment";

// Opens the dialog modally over the main window and waits: true for OK, false for Cancel (or
// the window closed). The previous input grab and focus are restored afterwards.
// Reads:  gui(v:folder), the competitions' rounds (enrollmentLines)
// Writes: skating::enrollment(use:<line>, round:<line>), gui(pref:print:enrollment:judges,
//         :dances, :select, :pageBreak2)
bool enrollmentDialog(Tcl_Interp* interp);

void registerEnrollmentDialogCommands(Tcl_Interp* interp);

}  // namespace qz::ui
