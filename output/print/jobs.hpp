// Print jobs: composing the pages of a job kind (pref:print:what) for the selected competition
// and round, and sending them to a file, a PDF or the printer command. No display needed; the
// print dialog, the quick prints and qzcli all compose through composeJob.
#pragma once

#include "output/print/page.hpp"

#include <tcl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qz::print {

struct JobRequest {
    std::string kind;    // "all", "folder", "round", "result", "summary:place", ...
    std::string folder;  // the selected competition (v:folder); may be empty
    std::string round;   // the selected round (v:round)
};

struct JobProgress {
    std::function<void(int done, int total)> competitions;  // after each competition
    std::function<void(int page)> pages;                    // after each new page
};

// The built-in job kinds whose sheets exist; the dialog shows the others disabled.
bool jobKindAvailable(const std::string& kind);

// The built-in job kinds that compose sheets (all but the site, "web"), with what each needs
// selected and what it prints, in the order the print dialog offers them.
struct JobKind {
    enum Needs { Nothing, Competition, Round };  // Round: a competition and one of its rounds
    const char* kind;
    Needs needs;
    const char* prints;
};
const std::vector<JobKind>& sheetJobKinds();

// A print plug-in of skating::plugins(print) (groups of four: label, category, item, command).
struct PrintPlugin {
    std::string label, category, item, command;
};
// The first plug-in whose item is `item`; the plug-ins of a category ("markSheets", "results").
std::optional<PrintPlugin> printPlugin(Tcl_Interp* interp, const std::string& item);
std::vector<PrintPlugin> printPlugins(Tcl_Interp* interp, const std::string& category);

// print:doit's composition: the pages of the kind, with the job's label (competition label,
// event title or "unknown"). Print preferences the kind changes for the job (mode, orientation
// per competition, adjudicators in summaries, colours) are put back afterwards, and the
// event's saved keys and its modified flag are left exactly as they were.
// Any other kind is a plug-in's: its command (skating::plugins(print)) is evaluated and draws
// with the engine's commands (commands.hpp) into this job, whose label becomes the plug-in's.
// Returns false when the kind composes nothing (unknown kind, no competition selected).
bool composeJob(Tcl_Interp* interp, Job& job, const JobRequest& request, const JobProgress& progress = {});

// The options the print dialog presets on opening for the selected competition: landscape for
// more than 4 dances or a ten-dance competition (portrait for one dance of one); adjudicators
// in summaries off for more than 40 couples in landscape or more than 6 adjudicators in the
// final. Writes: gui(pref:print:orientation, pref:print:judgesInSummary)
void presetOptions(Tcl_Interp* interp, const std::string& folder);

// The heats a marks-sheets job of a preliminary round was composed with (heats generated), to
// be stored in the round once the job was really printed or written to a file.
struct HeatChoice {
    std::string folder, round;
    int size = 12;
    std::string type = "sub";
};
// The choice of the request with the current print preferences; none for another job, the
// final, or sheets without heats. Reads: gui(pref:print:heats:mode|size|type)
std::optional<HeatChoice> heatChoiceOf(Tcl_Interp* interp, const JobRequest& request);
// Stores the choice in the round and marks the event modified.
// Writes: heats:<r>:size, heats:<r>:type, gui(v:modified)
void storeHeatChoice(Tcl_Interp* interp, const HeatChoice& choice);

// The job's label as a file name: backslash, "/", "*" and "?" become blanks.
std::string fileNameOf(const std::string& label);

// Writes pages [from, to] as PostScript, through a temporary file renamed over the target.
// Returns the system's error text when the file cannot be created, kWriteFailed when writing
// failed on the way (a full disk: the target is left as it was), empty on success.
inline constexpr const char* kWriteFailed = "write failed";
std::string writePostScriptFile(const Job& job, const std::string& path, int from = 1, int to = -1);
// The same pages as PDF, written directly (pdf.hpp). Returns the error text, empty on success.
std::string writePdfFile(const Job& job, const std::string& path, int from = 1, int to = -1);

// A file written while the job is composed: set it as the job's sink before composeJob, and
// after it flush the job and finish. PDF for a path ending in ".pdf", else PostScript; pages
// [from, to] only. The document is the same as writePostScriptFile / writePdfFile write.
class FileOutput : public PageSink {
public:
    // Writes the document through a temporary file renamed over `path`; the error text, empty
    // on success.
    virtual std::string finish(const Job& job, const std::string& path) = 0;
};
std::unique_ptr<FileOutput> fileOutput(const std::string& path, int from = 1, int to = -1);

// Printing elsewhere than on Windows: the pages as PostScript into the standard input of
// `lpr -# <copies>` (started directly, no shell). Copies must be 1 to 500.
struct PrinterOutcome {
    bool ok = false;
    bool missing = false;  // lpr could not be started (not installed, not on the PATH)
    std::string message;   // lpr's own message, or why it could not start, when not ok
};
PrinterOutcome printWithLpr(const Job& job, int from, int to, int copies);

}  // namespace qz::print
