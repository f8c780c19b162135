/*
 * Shows a composed print job page by page in a Tk window and sends a chosen page range to a
 * printer or a PDF or PostScript file. State is held per interpreter: openPreview closes an
 * earlier preview, stores the job, builds the widgets and draws the first page; page turns, zoom
 * and keys then change that state and redraw through showPage. Output goes through readRange
 * first, so bad input leaves the window open. Closing erases the state, so whatever is needed
 * afterwards, such as the afterOutput callback, has to be copied out before closePreview.
 */
#include "ui/print/print_preview.hpp"

#include "ui/kit/ask.hpp"
#include "ui/kit/dialog.hpp"
#include "ui/dialogs.hpp"
#include "ui/print/print_canvas.hpp"
#include "ui/tk.hpp"

#include "i18n/format.hpp"
#include "model/command.hpp"
#include "model/record.hpp"
#include "output/print/gdi_printer.hpp"
#include "output/print/jobs.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

namespace qz::ui {

using tcl::Obj;

namespace {

// State of one open preview. The job is shared, so an output routine can hold its own pointer;
// afterOutput may be empty and runs once printing or saving succeeded.
struct Preview {
    std::shared_ptr<print::Job> job;
    std::function<void()> afterOutput;
    // Zero-based position in job->pages; the labels and range fields show index + 1.
    int index = 0;
    double zoom = 1.0;
    // A count of 2 turns the page. Starting at 1 instead of 0 therefore makes the first press turn
    // it.
    int prior = 0, next = 0;  // presses at the top or bottom of the page
};

// Indexing with [] creates an empty entry for an unknown interpreter, while find does not.
// References into the map survive insertions but dangle once closePreview erases the entry.
std::map<Tcl_Interp*, Preview>& previews() {
    static std::map<Tcl_Interp*, Preview> p;
    return p;
}

// Must name the canvas inside the frame that openPreview builds as ".area", because drawing,
// scrolling and focus address the widget by this path.
const std::string kCanvas = std::string(kPreview) + ".area.c";
// Keys in the gui record. The spin boxes are tied to them as text variables, so readRange sees
// whatever text is in the fields, valid or not.
constexpr const char* kFrom = "v:print:from";
constexpr const char* kTo = "v:print:to";
constexpr const char* kCopies = "v:print:copies";

// Gives 0 both without a preview and without a job, and adds no map entry just by asking.
int pageCount(Tcl_Interp* interp) {
    auto it = previews().find(interp);
    return it == previews().end() || !it->second.job ? 0 : static_cast<int>(it->second.job->pages.size());
}

// The visible part of the page, as fractions of its height: {top, bottom}.
std::pair<double, double> yView(Tcl_Interp* interp) {
    auto y = tcl::splitList(tk::str(interp, {kCanvas, "yview"}));
    // An answer that is not a pair counts as a page fully in view, which makes the scroll keys
    // turn pages at once.
    if (y.size() != 2) return {0.0, 1.0};
    return {tk::toReal(y[0]), tk::toReal(y[1], 1.0)};
}

// The page is shown whole when its scroll region fits the window: then one key press turns it.
bool shownWhole(Tcl_Interp* interp) {
    auto [top, bottom] = yView(interp);
    return top <= 0 && bottom >= 1;
}

// Redraws the current page and brings the buttons, labels and key counters in line with it. It
// expects index to be within the job's pages already; previewChangePage checks that. With no pages
// it does nothing.
void showPage(Tcl_Interp* interp, bool fromBottom) {
    Preview& p = previews()[interp];
    if (!p.job || p.job->pages.empty()) return;
    drawPageOnCanvas(interp, kCanvas, *p.job->pages[static_cast<size_t>(p.index)], p.zoom);
    // Moving to 1 asks for the very end, and the canvas stops at the edge of its scroll region, so
    // the bottom of the page is shown.
    tk::call(interp, {kCanvas, "yview", "moveto", fromBottom ? 1 : 0});
    tk::call(interp, {kCanvas, "xview", "moveto", 0});
    guiRecord(interp).set("v:print:index", p.index);
    const int n = static_cast<int>(p.job->pages.size());
    // With 3 pages, index 0 disables "<<" and index 2 disables ">>", since 2 + 1 < 3 is false.
    tk::configure(interp, std::string(kPreview) + ".b.prev", {"-state", p.index > 0 ? "normal" : "disabled"});
    tk::configure(interp, std::string(kPreview) + ".b.next", {"-state", p.index + 1 < n ? "normal" : "disabled"});
    tk::configure(interp, std::string(kPreview) + ".b.page",
                  {"-text", std::to_string(p.index + 1) + " / " + std::to_string(n)});
    char zoom[16];
    // Adding 0.5 before the cast rounds to the nearest percent: a zoom of 0.4096 gives 41.46,
    // shown as "41%".
    std::snprintf(zoom, sizeof zoom, "%d%%", static_cast<int>(p.zoom * 100 + 0.5));
    tk::configure(interp, std::string(kPreview) + ".b.zoom", {"-text", zoom});
    // Lets Tk catch up with the redraw before shownWhole reads the view below; otherwise the
    // counters could be set from the previous layout.
    tk::update(interp, true);
    const int start = shownWhole(interp) ? 1 : 0;
    // A page that fits starts at 1, so one press reaches 2 and turns it. A taller page starts at 0
    // and needs two presses at its edge, or one after a key press has scrolled it there.
    p.prior = p.next = start;
    // The shortcut keys are bound to the canvas, so focus has to return to it after a click on a
    // button or typing in a spin box.
    tk::call(interp, {"focus", kCanvas});
}

// Scrolling keys: at the top (bottom) a second press of Up or Page Up (Down or Page Down) turns
// to the previous (next) page; a page shown whole turns at the first press.
void scrollKey(Tcl_Interp* interp, const std::string& key) {
    Preview& p = previews()[interp];
    auto [top, bottom] = yView(interp);
    const bool atTop = top <= 0, atBottom = bottom >= 1;
    // Sideways scrolling returns before the counters are touched, so it neither turns a page nor
    // interrupts a pair of presses.
    if (key == "Left" || key == "Right") {
        tk::call(interp, {kCanvas, "xview", "scroll", key == "Left" ? -1 : 1, "units"});
        return;
    }
    const bool up = key == "Up" || key == "Prior";
    const std::string what = key == "Up" || key == "Down" ? "units" : "pages";
    if (up) {
        // Moving up cancels a press already counted at the bottom, so only presses in the same
        // direction add up.
        p.next = shownWhole(interp) ? 1 : 0;
        // The counter rises only while the view is at the top. On the first page previewChangePage
        // refuses the move, and the key has no visible effect.
        if (atTop && ++p.prior >= 2) {
            previewChangePage(interp, -1, true);
            return;
        }
        tk::call(interp, {kCanvas, "yview", "scroll", -1, what});
    } else {
        p.prior = shownWhole(interp) ? 1 : 0;
        if (atBottom && ++p.next >= 2) {
            previewChangePage(interp, 1, false);
            return;
        }
        tk::call(interp, {kCanvas, "yview", "scroll", 1, what});
    }
    // The press that scrolls to an edge counts as the first one there. If Down reaches the bottom,
    // next becomes 1 and the following Down turns the page; had the scroll bar been used instead,
    // next would still be 0 and two presses would be needed.
    auto [topAfter, bottomAfter] = yView(interp);
    if (up && topAfter <= 0 && !atTop) p.prior = 1;
    if (!up && bottomAfter >= 1 && !atBottom) p.next = 1;
}

// The range and copies typed in the spin boxes, checked: 1 <= from <= to <= n, copies 1..500.
// Pages that are not whole numbers ("", "2a", "two") are refused with a box naming the range;
// numbers outside it are brought back into it.
bool readRange(Tcl_Interp* interp, int& from, int& to, int& copies) {
    Record gui = guiRecord(interp);
    // At least 1, so that the lower bound of the clamps below never exceeds the upper one, even
    // for a job without pages.
    const int n = std::max(pageCount(interp), 1);
    const std::optional<int> first = tk::typedWholeNumber(gui.get(kFrom, "1"));
    const std::optional<int> last = tk::typedWholeNumber(gui.get(kTo, std::to_string(n)));
    if (!first || !last) {
        ask::error(interp, i18n::formatMessage(interp, "dlg:print:pagesRange", {std::to_string(n)}), kPreview);
        return false;
    }
    // Text that is not a whole number, such as an empty field, becomes 0 and so fails the range
    // test below with the same message.
    copies = tk::typedWholeNumber(gui.get(kCopies, "1")).value_or(0);
    if (copies < 1 || copies > 500) {
        ask::error(interp, msg(interp, "dlg:print:copiesRange"), kPreview);
        return false;
    }
    // The start is clamped first and then serves as the lower bound for the end. For 10 pages, 0
    // to 99 becomes 1 to 10, and 5 to 3 becomes 5 to 5.
    from = std::clamp(*first, 1, n);
    to = std::clamp(*last, from, n);
    return true;
}

}  // namespace

// Returns a shared pointer rather than a reference, so the caller's job outlives closePreview.
// Null when no preview is open.
std::shared_ptr<print::Job> previewJob(Tcl_Interp* interp) {
    auto it = previews().find(interp);
    return it == previews().end() ? nullptr : it->second.job;
}

// Zero-based. Without a preview this gives 0 and leaves an empty entry in the map.
int previewIndex(Tcl_Interp* interp) { return previews()[interp].index; }

void previewChangePage(Tcl_Interp* interp, int direction, bool fromBottom) {
    Preview& p = previews()[interp];
    if (!p.job) return;
    int target = p.index + direction;
    // A step past either end is ignored rather than clamped, so the view and the key counters stay
    // as they are. This also covers a job without pages.
    if (target < 0 || target >= static_cast<int>(p.job->pages.size())) return;
    p.index = target;
    // Starting at the bottom applies to backward steps only, so reading upwards with the keys
    // continues where the previous page ends.
    showPage(interp, fromBottom && direction < 0);
}

// Clamps to 25% to 400% and redraws from the top of the page. From 1.0, six presses of "+" give
// about 3.81 and the seventh stops at 4.0; "-" then gives 3.2, not 3.81 again.
void previewSetZoom(Tcl_Interp* interp, double zoom) {
    Preview& p = previews()[interp];
    p.zoom = std::clamp(zoom, 0.25, 4.0);
    showPage(interp, false);
}

// Drops the job reference, the callback, the page index and the zoom along with the window. A
// Preview reference obtained earlier must not be used after this call.
void closePreview(Tcl_Interp* interp) {
    tk::destroy(interp, kPreview);
    previews().erase(interp);
}

#ifdef _WIN32
WindowsPrintResult printThroughWindows(Tcl_Interp* interp, const print::Job& job, int from, int to, int copies,
                                       const std::string& parent) {
    void* owner = nullptr;
    try {
        // Tk reports window ids as text like "0x1a03f2"; base 0 lets stoull accept the prefix. If
        // the text cannot be converted, owner stays null and the print dialog is requested without
        // an owner window.
        owner = reinterpret_cast<void*>(
            std::stoull(tk::str(interp, {"winfo", "id", parent.empty() ? std::string(".") : parent}), nullptr, 0));
    } catch (const std::exception&) {
    }
    auto printer = print::gdiPrinterWithDialog(owner);
    print::WindowsPrintRequest request;
    request.from = from;
    request.to = to;
    request.copies = copies;
    const int pages = to - from + 1;
    // A missing printer and a cancelled dialog both leave printed false; this flag, set by the
    // error callback, tells them apart.
    bool noPrinter = false;
    bool started = false;
    bool printed = false;
    try {
        printed = print::printOnWindows(
            *printer, job, request,
            [&](const std::string& key) {
                noPrinter = true;
                ask::error(interp, msg(interp, key), parent);
            },
            [&](int, int) {
                // The bar opens with the first progress report, so none appears when the user
                // cancels or no printer is found. Pages 2 to 4 in 3 copies make a total of 3 * 3 =
                // 9 steps.
                if (!started) {
                    progressBarInit(interp, msg(interp, "printing"), msg(interp, "printing:page"), "", pages * copies);
                    started = true;
                }
                progressBarAdd(interp, 1);
            });
    } catch (const std::exception& e) {
        // The bar is taken down before the error box opens, and only if it was ever started.
        if (started) progressBarEnd(interp);
        ask::error(interp, msg(interp, "dlg:openPrinter") + "\n\n(" + e.what() + ")", parent);
        return WindowsPrintResult::Failed;
    }
    if (started) progressBarEnd(interp);
    // The callback has already shown the message, so the caller only needs to keep the preview
    // open.
    if (noPrinter) return WindowsPrintResult::Failed;
    return printed ? WindowsPrintResult::Printed : WindowsPrintResult::Cancelled;
}
#endif

// Prints the chosen range, through the Windows print dialog or through lpr elsewhere. A refused
// range or a failure leaves the preview open; success closes it and then runs afterOutput.
void previewToPrinter(Tcl_Interp* interp) {
    auto job = previewJob(interp);
    if (!job) return;
    int from, to, copies;
    if (!readRange(interp, from, to, copies)) return;
#ifdef _WIN32
    switch (printThroughWindows(interp, *job, from, to, copies, kPreview)) {
        case WindowsPrintResult::Failed:
            return;
        case WindowsPrintResult::Cancelled:
            // A cancelled print dialog closes the preview as printing does; nothing was printed.
            closePreview(interp);
            // Leaves without running afterOutput, which is kept for jobs that were really printed.
            return;
        case WindowsPrintResult::Printed:
            break;
    }
#else
    print::PrinterOutcome out = print::printWithLpr(*job, from, to, copies);
    if (!out.ok) {
        // The printer did not take the job: say why and keep the preview for another try.
        ask::error(interp, msg(interp, out.missing ? "dlg:print:lprMissing" : "dlg:print:lprFailed") + "\n\n" + out.message,
                   kPreview);
        return;
    }
#endif
    // Copied before closing, because closePreview destroys the stored callback. It then runs with
    // the preview already gone.
    auto after = previews()[interp].afterOutput;
    closePreview(interp);
    if (after) after();
}

// Saves the chosen range as PDF or PostScript. An error keeps the preview open for another try,
// while cancelling the file dialog closes it without running afterOutput.
void previewToFile(Tcl_Interp* interp, bool pdf) {
    auto job = previewJob(interp);
    if (!job) return;
    int from, to, copies;
    if (!readRange(interp, from, to, copies)) return;
    ask::FileDialog dialog;
    dialog.save = true;
    dialog.parent = kPreview;
    dialog.defaultExtension = pdf ? ".pdf" : ".ps";
    // Suggests a name made from the label openPreview put in the gui record, falling back to the
    // job's own label.
    dialog.initialFile = print::fileNameOf(guiRecord(interp).get("t:label", job->label));
    dialog.fileTypes = {{msg(interp, pdf ? "filePdf" : "filePostscript"), pdf ? ".pdf" : ".ps"},
                        {msg(interp, "fileAll"), "*"}};
    std::string file = ask::saveFile(interp, dialog);
    auto after = previews()[interp].afterOutput;
    if (!file.empty()) {
        // Both writers report success with an empty string; other text is the error used in the
        // message below.
        std::string error = pdf ? print::writePdfFile(*job, file, from, to) : print::writePostScriptFile(*job, file, from, to);
        if (!error.empty()) {
            // A file that cannot be created names itself and the system's reason; a write that
            // failed on the way is most likely a full disk.
            ask::error(interp, pdf                          ? msg(interp, "dlg:print:pdfFailed") + "\n\n" + error
                               : error == print::kWriteFailed ? msg(interp, "dlg:errorWrite")
                                                              : msg(interp, "dlg:cantSave") + " '" + file + "'.\n\n(" + error + ")",
                       kPreview);
            return;
        }
    }
    closePreview(interp);
    if (!file.empty() && after) after();
}

// Expects a non-null job, though its page list may be empty. An earlier preview is closed first,
// so each interpreter has at most one, and index and zoom start afresh.
void openPreview(Tcl_Interp* interp, std::shared_ptr<print::Job> job, std::function<void()> afterOutput) {
    closePreview(interp);
    Preview& p = previews()[interp];
    p.job = std::move(job);
    p.afterOutput = std::move(afterOutput);
    const int n = static_cast<int>(p.job->pages.size());
    Record gui = guiRecord(interp);
    // The range is reset to the whole job each time, whereas a copies value already in the record
    // is kept for the next preview.
    gui.set(kFrom, 1);
    gui.set(kTo, std::max(n, 1));
    if (!gui.has(kCopies)) gui.set(kCopies, 1);
    gui.set("t:label", p.job->label);

    kit::Dialog dialog(interp, {.path = kPreview, .titleKey = "preview", .resizable = true});
    // Closing the window itself must also go through closePreview, or the job and callback would
    // stay in the map.
    dialog.onClose([interp] { closePreview(interp); });
    const std::string d = dialog.path();

    // Range row: pages from, to, all, current page, copies.
    const std::string r = d + ".r";
    tk::call(interp, {"frame", r});
    tk::call(interp, {"label", r + ".lf", "-text", msg(interp, "dlg:print:from")});
    tk::call(interp, {"spinbox", r + ".from", "-from", 1, "-to", std::max(n, 1), "-width", 4, "-textvariable",
                      tk::recordVar("gui", kFrom)});
    tk::call(interp, {"label", r + ".lt", "-text", msg(interp, "dlg:print:to")});
    tk::call(interp, {"spinbox", r + ".to", "-from", 1, "-to", std::max(n, 1), "-width", 4, "-textvariable",
                      tk::recordVar("gui", kTo)});
    tk::call(interp, {"button", r + ".all", "-text", msg(interp, "dlg:print:all"), "-command",
                      dialog.callback([interp, n] {
                          guiRecord(interp).set(kFrom, 1);
                          guiRecord(interp).set(kTo, std::max(n, 1));
                      })});
    tk::call(interp, {"button", r + ".page", "-text", msg(interp, "dlg:print:page"), "-command",
                      dialog.callback([interp] {
                          // Turns the zero-based index into a page number and puts it in both
                          // fields: index 2 selects pages 3 to 3.
                          int k = previewIndex(interp) + 1;
                          guiRecord(interp).set(kFrom, k);
                          guiRecord(interp).set(kTo, k);
                      })});
    tk::call(interp, {"label", r + ".lc", "-text", msg(interp, "copies")});
    // Copies: whole numbers only while typing; the range is checked when printing.
    tk::call(interp, {"spinbox", r + ".copies", "-from", 1, "-to", 500, "-width", 4, "-textvariable",
                      tk::recordVar("gui", kCopies), "-validate", "key", "-validatecommand",
                      tcl::list(std::vector<Obj>{Obj(dialog.callbackArgs([](const std::vector<std::string>& a) {
                                                     const std::string& v = a.empty() ? std::string() : a[0];
                                                     // Tk passes the text as it would be after the edit
                                                     // (%P). An empty field is allowed so that it can be
                                                     // cleared and retyped; 999 also passes here and is
                                                     // refused by readRange.
                                                     bool ok = v.size() <= 3 &&
                                                               v.find_first_not_of("0123456789") == std::string::npos;
                                                     return Obj(ok ? 1 : 0);
                                                 })),
                                                 Obj("%P")})});
    for (const char* w : {".lf", ".from", ".lt", ".to", ".all", ".page", ".lc", ".copies"})
        tk::call(interp, {"pack", r + w, "-side", "left", "-padx", 3});
    tk::call(interp, {"pack", r, "-side", "top", "-fill", "x", "-pady", 3});

    // Button row.
    const std::string b = d + ".b";
    tk::call(interp, {"frame", b});
    tk::call(interp, {"button", b + ".print", "-text", msg(interp, "dlg:print"), "-underline", 0, "-command",
                      dialog.callback([interp] { previewToPrinter(interp); })});
    tk::call(interp, {"button", b + ".save", "-text", msg(interp, "dlg:save"), "-underline", 0, "-command",
                      dialog.callback([interp] { previewToFile(interp, false); })});
    tk::call(interp, {"button", b + ".pdf", "-text", msg(interp, "dlg:savePdf"), "-command",
                      dialog.callback([interp] { previewToFile(interp, true); })});
    tk::call(interp, {"button", b + ".cancel", "-text", msg(interp, "dlg:cancel"), "-underline", 0, "-command",
                      dialog.callback([interp] { closePreview(interp); })});
    tk::call(interp, {"button", b + ".prev", "-text", "<<", "-command",
                      dialog.callback([interp] { previewChangePage(interp, -1); })});
    // Fixed width, enough for "123 / 456", so the buttons beside it do not shift as showPage
    // updates the text.
    tk::call(interp, {"label", b + ".page", "-width", 9});
    tk::call(interp, {"button", b + ".next", "-text", ">>", "-command",
                      dialog.callback([interp] { previewChangePage(interp, 1); })});
    tk::call(interp, {"button", b + ".zoomOut", "-text", "-", "-width", 2, "-command",
                      dialog.callback([interp] { previewSetZoom(interp, previews()[interp].zoom / 1.25); })});
    tk::call(interp, {"label", b + ".zoom", "-width", 5});
    tk::call(interp, {"button", b + ".zoomIn", "-text", "+", "-width", 2, "-command",
                      dialog.callback([interp] { previewSetZoom(interp, previews()[interp].zoom * 1.25); })});
    for (const char* w : {".print", ".save", ".pdf", ".cancel", ".prev", ".page", ".next", ".zoomOut", ".zoom", ".zoomIn"})
        tk::call(interp, {"pack", b + w, "-side", "left", "-padx", 3});
    tk::call(interp, {"pack", b, "-side", "top", "-fill", "x", "-pady", 3});

    // The page area with its scroll bars.
    const std::string a = d + ".area";
    tk::call(interp, {"frame", a});
    // Canvas and scroll bars are linked both ways: the canvas reports its view to their set
    // commands, and they drive its xview and yview. The increments make one arrow key press move
    // 20 pixels.
    tk::call(interp, {"canvas", kCanvas, "-background", "gray60", "-highlightthickness", 1, "-takefocus", 1,
                      "-xscrollcommand", tcl::list(std::vector<Obj>{Obj(a + ".x"), Obj("set")}), "-yscrollcommand",
                      tcl::list(std::vector<Obj>{Obj(a + ".y"), Obj("set")}), "-yscrollincrement", 20,
                      "-xscrollincrement", 20});
    tk::call(interp, {"scrollbar", a + ".y", "-orient", "vertical", "-command",
                      tcl::list(std::vector<Obj>{Obj(kCanvas), Obj("yview")})});
    tk::call(interp, {"scrollbar", a + ".x", "-orient", "horizontal", "-command",
                      tcl::list(std::vector<Obj>{Obj(kCanvas), Obj("xview")})});
    tk::call(interp, {"grid", kCanvas, "-row", 0, "-column", 0, "-sticky", "nsew"});
    tk::call(interp, {"grid", a + ".y", "-row", 0, "-column", 1, "-sticky", "ns"});
    tk::call(interp, {"grid", a + ".x", "-row", 1, "-column", 0, "-sticky", "ew"});
    // Row 0 and column 0 take the extra space, so the canvas grows with the window while the
    // scroll bars keep their thickness.
    tk::call(interp, {"grid", "rowconfigure", a, 0, "-weight", 1});
    tk::call(interp, {"grid", "columnconfigure", a, 0, "-weight", 1});
    tk::call(interp, {"pack", a, "-side", "top", "-fill", "both", "-expand", 1});

    // Keys of the preview.
    auto key = [&](const std::vector<const char*>& sequences, std::function<void()> fn) {
        for (const char* s : sequences)
            dialog.bind(kCanvas, s, [fn](const tk::Event&) {
                fn();
                return std::string(tk::kBreak);
            });
    };
    key({"<Return>", "<Alt-i>", "<Alt-p>", "<Key-i>", "<Key-p>"}, [interp] { previewToPrinter(interp); });
    key({"<Alt-s>", "<Key-s>"}, [interp] { previewToFile(interp, false); });
    // In Tk, <Key-s> also matches while Control is held. This more specific, empty binding takes
    // precedence, so Control-S does not open the save dialog.
    key({"<Control-s>"}, [] {});
    key({"<Alt-a>", "<Alt-c>", "<Key-a>", "<Key-c>", "<Escape>"}, [interp] { closePreview(interp); });
    key({"<less>"}, [interp] { previewChangePage(interp, -1); });
    key({"<greater>"}, [interp] { previewChangePage(interp, 1); });
    // The sequence text is a temporary that lasts until key returns, so key must not keep the
    // pointer. Capturing k is fine because it points to a string literal.
    for (const char* k : {"Up", "Down", "Prior", "Next", "Left", "Right"})
        key({(std::string("<Key-") + k + ">").c_str()}, [interp, k] { scrollKey(interp, k); });
    // Covers Escape while the focus is outside the canvas, for example in a spin box.
    dialog.bind("<Escape>", [interp](const tk::Event&) {
        closePreview(interp);
        return std::string(tk::kBreak);
    });

    // Page width + 24 wide (at most the screen less 40), the screen less 40 high.
    const int sw = tk::integer(interp, {"winfo", "screenwidth", d});
    const int sh = tk::integer(interp, {"winfo", "screenheight", d});
    const double pageW = p.job->pages.empty() ? 724 : p.job->pages[0]->width();
    // A page 800 wide gets 824 on a screen 1920 wide, but 760 on one 800 wide. An empty job uses
    // 724 and so asks for 748.
    const int width = std::min(static_cast<int>(pageW) + 24, sw - 40);
    p.index = 0;
    dialog.show(width, sh - 40);
    // Drawn after the window has its size, since showPage checks how much of the page is visible
    // to set the key counters.
    showPage(interp, false);
}

void registerPreviewCommands(Tcl_Interp* interp) {
    // Wraps handlers that return nothing, so these commands give Tcl an empty result.
    auto define = [interp](const char* name, std::function<void(const tcl::Args&)> fn) {
        tcl::defineSkating(interp, name, [fn](const tcl::Args& a) {
            fn(a);
            return Obj();
        });
    };
    // print:preview:ps:changePage ?direction?: -1 the previous page, 1 (the default) the next.
    define("print:preview:ps:changePage", [interp](const tcl::Args& a) {
        a.expect(0, 1, "?direction?");
        // Other step sizes work too: 3 on the first page goes to page 4, and a step past the end
        // does nothing.
        previewChangePage(interp, a.integerOr(0, 1, "direction"));
    });
    // This and the next command use the same routines as the buttons, and do nothing when the
    // interpreter has no open preview.
    define("print:toPrinter", [interp](const tcl::Args&) { previewToPrinter(interp); });
    define("print:toFile", [interp](const tcl::Args&) { previewToFile(interp, false); });
}

}  // namespace qz::ui
