/*
 * Sends the pages of a job to a printer through the PrinterDevice interface. printOnWindows asks
 * for a printer, starts the job, reads the device attributes, and then, for each copy and page,
 * opens the page, sets its size, lets drawPageOnPrinter turn the page's items into device calls
 * and ends the page; job end and close follow. RecordingPrinter takes the same calls but only
 * appends each as a line of text to `calls`, in the order received.
 */
#include "output/print/windows_printer.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

namespace qz::print {

namespace {

// %g keeps six significant digits and drops trailing zeros: 12.50 becomes 12.5, and 1234567
// becomes 1.23457e+06.
std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string braced(const std::string& s) { return "{" + s + "}"; }

std::string lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::pair<std::string, int> RecordingPrinter::dialogSelect() {
    calls.push_back("printer dialog select");
    return dialogAnswer;
}
void RecordingPrinter::close() { calls.push_back("printer close"); }
void RecordingPrinter::jobStart(const std::string& name) { calls.push_back("printer job start -name " + braced(name)); }
std::vector<std::pair<std::string, std::string>> RecordingPrinter::attr() {
    calls.push_back("printer attr");
    // Fixed attributes apart from the device name, so setting deviceName is enough to exercise the
    // laser case in printOnWindows.
    return {{"copies", "1"}, {"device", deviceName}, {"resolution", "600 600"}};
}
void RecordingPrinter::pageStart(const std::string& orientation) { calls.push_back("printer page start " + orientation); }
void RecordingPrinter::pageSize(double width, double height) {
    calls.push_back("printer page size " + num(width) + " " + num(height));
}
void RecordingPrinter::line(const std::string& context, const std::vector<double>& coords, const std::string& fill,
                            double width) {
    std::string c = "gdi line " + context;
    for (double v : coords) c += " " + num(v);
    calls.push_back(c + " -fill " + braced(fill) + " -width " + num(width));
}
void RecordingPrinter::rectangle(const std::string& context, double x1, double y1, double x2, double y2, double width,
                                 const std::string& fill, const std::string& outline) {
    calls.push_back("gdi rectangle " + context + " " + num(x1) + " " + num(y1) + " " + num(x2) + " " + num(y2) +
                    " -width " + num(width) + " -fill " + braced(fill) + " -outline " + braced(outline));
}
void RecordingPrinter::text(const std::string& context, double x, double y, const std::string& text,
                            const std::vector<std::string>& font, const std::string& anchor, double wrapWidth) {
    std::string f;
    // Each word is braced on its own, giving for example {Arial} {12} {bold}, so a family name
    // with spaces stays one word.
    for (const std::string& w : font) f += (f.empty() ? "" : " ") + braced(w);
    std::string c = "gdi text " + context + " " + num(x) + " " + num(y) + " -text " + braced(text) + " -font {" + f +
                    "} -anchor " + anchor;
    if (wrapWidth > 0) c += " -width " + num(wrapWidth);
    calls.push_back(c);
}
void RecordingPrinter::pageEnd() { calls.push_back("printer page end"); }
void RecordingPrinter::jobEnd() { calls.push_back("printer job end"); }

void drawPageOnPrinter(PrinterDevice& device, const std::string& context, const Page& page, int nudge) {
    // Items go out in their stored order, so a later one is drawn after those before it.
    for (const Item& it : page.items()) {
        switch (it.kind) {
            case Item::Kind::Line:
                device.line(context, it.coords, it.fill, it.width);
                break;
            case Item::Kind::Rectangle:
                // The page frame is never printed.
                if (it.hasTag("back")) break;
                device.rectangle(context, it.coords[0], it.coords[1], it.coords[2], it.coords[3], it.width, it.fill,
                                 it.outline);
                break;
            case Item::Kind::Text: {
                if (it.text.empty()) break;
                // Named print fonts are passed expanded: family, size in points, weight.
                std::string weight = it.font.bold ? "bold" : (it.font.italic ? "italic" : "normal");
                std::string size = it.font.size < 0 ? num(it.font.size) : num(it.font.size);
                std::vector<std::string> font = {it.font.family, size, weight};
                // Texts are raised slightly, by `nudge` for normal weight and by 1 otherwise. With
                // nudge 2, y 100 becomes 98 for normal and 99 for bold.
                double y = it.coords[1] - (weight == "normal" ? nudge : 1);
                device.text(context, it.coords[0], y, it.text, font, anchorName(it.anchor), it.wrapWidth);
                break;
            }
        }
    }
}

bool printOnWindows(PrinterDevice& device, const Job& job, const WindowsPrintRequest& request,
                    const std::function<void(const std::string&)>& error,
                    const std::function<void(int, int)>& pageDone) {
    auto [context, ok] = device.dialogSelect();
    // Returns without calling `error`, unlike the unusable context below.
    if (ok != 1) return false;
    if (context == "?" || context == "0x0") {
        // A failure to close is swallowed so that the error report still goes out.
        try {
            device.close();
        } catch (...) {
        }
        if (error) error("dlg:openPrinter");
        return false;
    }
    device.jobStart("Qzware");
    int nudge = 1;
    for (const auto& [key, value] : device.attr())
        if (key == "device" && lower(value).find("laser") != std::string::npos) nudge = 2;
    const Paper& paper = paperOf(job.paper);
    const int n = static_cast<int>(job.pages.size());
    // Pages count from 1, and a negative or too large `to` means the last page. With 5 pages, 0 to
    // -1 prints 1 to 5, and 4 to 9 prints 4 and 5.
    const int from = std::max(1, request.from), to = request.to < 0 || request.to > n ? n : request.to;
    // The whole range is repeated per copy, so two copies of three pages come out as 1, 2, 3, 1,
    // 2, 3.
    for (int copy = 1; copy <= request.copies; ++copy) {
        for (int p = from; p <= to; ++p) {
            const Page& page = *job.pages[p - 1];
            bool landscape = page.orientation() == Orientation::Landscape;
            device.pageStart(orientationName(page.orientation()));
            // The paper is described upright, so landscape swaps its two measures.
            if (landscape) device.pageSize(paper.surfaceHeight, paper.surfaceWidth);
            else device.pageSize(paper.surfaceWidth, paper.surfaceHeight);
            drawPageOnPrinter(device, context, page, nudge);
            device.pageEnd();
            if (pageDone) pageDone(copy, p);
        }
    }
    device.jobEnd();
    // The job has already ended, so a failing close does not change the result.
    try {
        device.close();
    } catch (...) {
    }
    return true;
}

}  // namespace qz::print
