// Printing composed pages on Windows: every item of a page is replayed on the printer's drawing
// context through the `printer` and `gdi` operations of the Windows printing extensions. The
// operations are the small interface PrinterDevice; on Windows the system's printers implement
// it (gdi_printer.hpp), elsewhere RecordingPrinter stands in for it (tests, and a dry run of the
// layer).
#pragma once

#include "output/print/page.hpp"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qz::print {

// The printer and gdi operations the program uses, in the order of a job.
class PrinterDevice {
public:
    virtual ~PrinterDevice() = default;
    // printer dialog select: {context handle ("0x..."; "?" or "0x0" = no usable printer), 1 OK / 0 Cancel}.
    virtual std::pair<std::string, int> dialogSelect() = 0;
    virtual void close() = 0;                                        // printer close
    virtual void jobStart(const std::string& name) = 0;              // printer job start -name
    virtual std::vector<std::pair<std::string, std::string>> attr() = 0;  // printer attr
    virtual void pageStart(const std::string& orientation) = 0;      // printer page start -portrait|-landscape
    virtual void pageSize(double width, double height) = 0;          // printer page size
    virtual void line(const std::string& context, const std::vector<double>& coords, const std::string& fill,
                      double width) = 0;                             // gdi line
    virtual void rectangle(const std::string& context, double x1, double y1, double x2, double y2, double width,
                           const std::string& fill, const std::string& outline) = 0;  // gdi rectangle
    // gdi text; font = {family, size in points, weight or slant}; wrapWidth 0 = none.
    virtual void text(const std::string& context, double x, double y, const std::string& text,
                      const std::vector<std::string>& font, const std::string& anchor, double wrapWidth) = 0;
    virtual void pageEnd() = 0;
    virtual void jobEnd() = 0;
};

// Records every call as one line ("gdi text 0x1 30 40 -text {...} ..."), with a chosen answer
// to the print dialog and a chosen device name.
class RecordingPrinter : public PrinterDevice {
public:
    std::pair<std::string, int> dialogAnswer{"0x1", 1};
    std::string deviceName = "Recording printer";
    std::vector<std::string> calls;

    std::pair<std::string, int> dialogSelect() override;
    void close() override;
    void jobStart(const std::string& name) override;
    std::vector<std::pair<std::string, std::string>> attr() override;
    void pageStart(const std::string& orientation) override;
    void pageSize(double width, double height) override;
    void line(const std::string& context, const std::vector<double>& coords, const std::string& fill,
              double width) override;
    void rectangle(const std::string& context, double x1, double y1, double x2, double y2, double width,
                   const std::string& fill, const std::string& outline) override;
    void text(const std::string& context, double x, double y, const std::string& text,
              const std::vector<std::string>& font, const std::string& anchor, double wrapWidth) override;
    void pageEnd() override;
    void jobEnd() override;
};

struct WindowsPrintRequest {
    int from = 1, to = -1;  // pages, 1-based
    int copies = 1;
};

// print:windows:print: the print dialog, then each copy as a complete pass over the page range
// within one job. Returns false when nothing was printed; `error` is called with the catalogue
// key of the message to show (dlg:openPrinter) when no usable printer was chosen.
// `pageDone` advances the progress dialog.
bool printOnWindows(PrinterDevice& device, const Job& job, const WindowsPrintRequest& request,
                    const std::function<void(const std::string& messageKey)>& error = {},
                    const std::function<void(int copy, int page)>& pageDone = {});

// print:windows:canvas: the items of one page on the context; `nudge` raises normal-weight
// texts (1, or 2 on a laser printer), other texts are raised by 1. The page frame (tag `back`)
// and empty texts are skipped.
void drawPageOnPrinter(PrinterDevice& device, const std::string& context, const Page& page, int nudge);

}  // namespace qz::print
