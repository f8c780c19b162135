// The printer device of Windows: the printer and gdi operations of a job carried out with the
// system's printing interface (the print dialog, a printer device context, StartDoc/StartPage,
// pens, brushes and fonts). Pages are mapped onto the whole physical sheet, as the PostScript
// output maps them onto the paper.
#pragma once

#include "output/print/windows_printer.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qz::print {

// The page colours as the toolkit names them: "#rgb", "#rrggbb", "black", "white", "gray80"
// / "grey80", and the few plain names the sheets use. Red, green and blue 0-255; false for a
// name it does not know.
bool colourComponents(const std::string& name, int& red, int& green, int& blue);

// Lines of a text as the printer draws it: the text's own line breaks, and with a wrap width
// each line broken at blanks so that no line is wider (a single word wider than the width
// stands alone). `width` measures a piece of text in the same units as `wrapWidth`.
std::vector<std::string> wrapLines(const std::string& text, double wrapWidth,
                                   const std::function<double(const std::string&)>& width);

// The top left corner of a block of the given size placed by a toolkit anchor at (x, y).
void anchorOrigin(const std::string& anchor, double x, double y, double width, double height, double& left,
                  double& top);

#ifdef _WIN32
// The system's printers as a PrinterDevice. With the print dialog (owned by the given window
// handle, or none):
std::unique_ptr<PrinterDevice> gdiPrinterWithDialog(void* ownerWindow = nullptr);
// Without a dialog: the named printer (the default printer when empty); when `outputFile` is
// given, the job is written to that file instead of being sent to the printer.
std::unique_ptr<PrinterDevice> gdiPrinter(const std::string& printerName, const std::string& outputFile);
#endif

}  // namespace qz::print
