// The preview window of a print job (print:preview:ps): one page at a time with page turning,
// zoom, the page range and copies, and the outputs: the printer (lpr), a PostScript file, a PDF.
#pragma once

#include "output/print/page.hpp"

#include <tcl.h>

#include <functional>
#include <memory>
#include <string>

namespace qz::ui {

inline constexpr const char* kPreview = ".printPreview";

// Opens the preview of a composed job; a previous preview is destroyed with its pages.
// `afterOutput` runs once the pages were really printed or written to a file (not when the
// file dialog was cancelled nor when the printer command failed).
void openPreview(Tcl_Interp* interp, std::shared_ptr<print::Job> job, std::function<void()> afterOutput = {});

// The job shown, or null when no preview is open.
std::shared_ptr<print::Job> previewJob(Tcl_Interp* interp);
// print:preview:ps:changePage: the previous (-1) or next (+1) page; fromBottom shows the
// bottom of the page (turning back with Up or Page Up). Moves past either end are ignored.
void previewChangePage(Tcl_Interp* interp, int direction, bool fromBottom = false);
// The page shown (0-based, v:print:index) and the zoom.
int previewIndex(Tcl_Interp* interp);
void previewSetZoom(Tcl_Interp* interp, double zoom);

// print:toPrinter / print:toFile / the PDF button: output of v:print:from..v:print:to. The
// preview closes after a file was written or its dialog cancelled, and after a successful
// printer output; when the printer command fails, an error box shows its message and the
// preview stays open.
void previewToPrinter(Tcl_Interp* interp);
void previewToFile(Tcl_Interp* interp, bool pdf = false);
void closePreview(Tcl_Interp* interp);

#ifdef _WIN32
// On Windows the printer output: the system's print dialog (over `parent`), then every item of
// pages from..to drawn on the chosen printer, each copy a complete pass within one job. Error
// boxes are shown here.
enum class WindowsPrintResult { Printed, Cancelled, Failed };
WindowsPrintResult printThroughWindows(Tcl_Interp* interp, const print::Job& job, int from, int to, int copies,
                                       const std::string& parent);
#endif

// Installs print:preview:ps:changePage, print:toPrinter, print:toFile.
void registerPreviewCommands(Tcl_Interp* interp);

}  // namespace qz::ui
