// qzcli print: the print dialog's jobs without a display.
#include "host/cli/print.hpp"

#include "model/event_ops.hpp"
#include "model/record.hpp"
#include "model/tcl.hpp"
#include "output/print/gdi_printer.hpp"
#include "output/print/jobs.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <tuple>
#include <optional>
#include <ostream>

namespace qz::cli {

namespace {

// --pages FROM-TO or --pages N: the pages written, counted from 1.
std::optional<std::pair<int, int>> pageRange(const std::string& text) {
    // The first hyphen splits the text: "3-5" gives 3 and 5, while a lone "4" becomes the range 4
    // to 4. A leading hyphen leaves nothing before it, so "-3" is refused rather than read as a
    // negative page.
    const size_t dash = text.find('-');
    try {
        size_t used = 0;
        const int from = std::stoi(text.substr(0, dash), &used);
        // stoi stops quietly at the first character that is no digit, so the count it used must
        // reach the hyphen or the end of the text. "3x-5" uses 1 character where the hyphen stands
        // at 2, and is refused.
        if (used != (dash == std::string::npos ? text.size() : dash)) return std::nullopt;
        if (dash == std::string::npos) return std::pair{from, from};
        const std::string last = text.substr(dash + 1);
        const int to = std::stoi(last, &used);
        if (used != last.size()) return std::nullopt;
        return std::pair{from, to};
    } catch (const std::exception&) {
        // stoi throws when it finds no number, as for "" or the missing end of "3-", and when the
        // number does not fit an int.
        return std::nullopt;
    }
}

const char* needsText(print::JobKind::Needs needs) {
    switch (needs) {
    case print::JobKind::Competition: return "; needs --competition";
    case print::JobKind::Round: return "; needs --competition and --round";
    case print::JobKind::Nothing: break;
    }
    return "";
}

}  // namespace

std::string jobKindsText() {
    std::string text = "jobs (JOB):\n";
    for (const print::JobKind& k : print::sheetJobKinds()) {
        std::string line = "  " + std::string(k.kind);
        // Pads the kind to column 34 so that the descriptions line up, and keeps at least two
        // spaces after a longer one: a kind of 10 characters makes a line of 12, padded to 34; one
        // of 40 makes 42, padded to 44.
        line.resize(std::max<size_t>(line.size() + 2, 34), ' ');
        text += line + k.prints + needsText(k.needs) + "\n";
    }
    return text;
}

void PrintCommand::declare(CLI::App& app) {
    app.add_option("FILE.ska", file_, "the competition file")->required();
    app.add_option("JOB", kind_, "the job kind: one of the jobs below")->required();
    app.add_option("--competition", competition_, "the competition: its id (folder3, folder3.Waltz) or its label")
        ->type_name("ID");
    app.add_option("--round", round_, "the round of round jobs (semi, finale, 1, ...)")->type_name("R");
    // A CLI11 check accepts the value by returning an empty string; other text becomes the parse
    // error. Malformed ranges therefore end in main with status 2, before run starts.
    app.add_option("--pages", pages_, "only these pages, counted from 1")
        ->type_name("FROM-TO")
        ->check([](const std::string& v) { return pageRange(v) ? std::string() : "a page or a range FROM-TO"; });
    // Each --option takes exactly one value and is repeated for more. Without
    // allow_extra_args(false) a vector option would also take the words that follow it.
    app.add_option("--option", options_,
                   "a print preference of the dialog for this job (pref:print:heats:size=8), or a server "
                   "setting the access cards show (pref:server:address=10.1.2.3)")
        ->type_name("pref:print:KEY=VALUE")
        ->allow_extra_args(false)
        ->check([](const std::string& v) {
            // The print dialog's preferences, and the server's that the access cards print.
            const bool known = v.rfind("pref:print:", 0) == 0 || v.rfind("pref:server:", 0) == 0;
            return known && v.find('=') != std::string::npos ? std::string()
                                                             : "pref:print:KEY=VALUE or pref:server:KEY=VALUE";
        });
    app.add_option("--pref", prefs_, "a settings file in the format of qz.pref, read before the options")
        ->type_name("FILE");
#ifdef _WIN32
    app.add_option("-o", output_, "the file written: PostScript, or PDF for .pdf (with --printer: the driver's file)")
        ->type_name("OUT");
    // A function instead of a plain binding, because an empty name is a valid choice (the default
    // printer): toPrinter_ records that the option was given at all.
    app.add_option_function<std::string>(
           "--printer", [this](const std::string& name) { printer_ = name, toPrinter_ = true; },
           "a printer of the system (empty: the default one); -o is then optional")
        ->type_name("NAME");
#else
    app.add_option("-o", output_, "the file written: PostScript, or PDF when it ends in .pdf")
        ->type_name("OUT")
        ->required();
#endif
    app.footer(jobKindsText());
}

int PrintCommand::run(std::ostream& out, std::ostream& err) {
    // Where --printer exists the parser cannot demand -o, so the rule that one of the two is
    // needed is kept here, with the status 2 that main uses for wrong arguments.
    if (output_.empty() && !toPrinter_) {
        err << "qzcli print: -o OUT or --printer NAME is needed\n";
        return 2;
    }
    const std::string& file = file_;
    const std::string &competition = competition_, &round = round_, &output = output_;
    const bool toPrinter = toPrinter_;
    int from = 1, to = -1;
    // Without --pages the text is empty, pageRange returns nothing and the range stays 1 to -1.
    if (auto range = pageRange(pages_)) std::tie(from, to) = *range;
    // A file that cannot be read (missing, a folder, a device) is refused by the load itself,
    // with the system's reason, as the window refuses it.
    Tcl_Interp* interp = newInterpreter({});
    int status = 0;
    try {
        // The settings first, as qz reads qz.pref before it opens an event.
        if (!prefs_.empty())
            if (std::string refused = readSettingsFile(interp, prefs_); !refused.empty())
                throw tcl::Error("cannot read the settings file \"" + prefs_ + "\": " + refused);
        // A refused file ends the command with status 1 and no further message. This return skips
        // the deletion at the end of run, so the interpreter is deleted here.
        if (tcl::eval(interp, {"::skating::io:load", file}).str() != "1") {
            Tcl_DeleteInterp(interp);
            return 1;
        }
        // The access cards find the adjudicators' tokens beside the event file.
        guiRecord(interp).set("v:filename", file);
        print::JobRequest request{kind_, {}, round};
        const std::vector<print::JobKind>& kinds = print::sheetJobKinds();
        auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const print::JobKind& k) { return request.kind == k.kind; });
        if (kind == kinds.end())
            throw tcl::Error("unknown job \"" + request.kind + "\"\n" + jobKindsText() +
                             "further options: --pages FROM-TO, --option pref:print:KEY=VALUE, --pref FILE "
                             "(qzcli print --help)");
        // The name given is turned into an id, which is what the request carries from here on. The
        // event's folders are searched first; the competition entries count only while no folder
        // has matched, and their first match stays.
        if (!competition.empty()) {
            for (const std::string& id : eventRecord(interp).getList("folders"))
                if (id == competition || folderRecord(interp, id).get("label") == competition) request.folder = id;
            for (const model::CompetitionEntry& e : model::competitionEntries(interp))
                if (request.folder.empty() && (e.id == competition || e.label == competition)) request.folder = e.id;
            if (request.folder.empty()) throw tcl::Error("no competition \"" + competition + "\" in the event");
        }
        if (kind->needs != print::JobKind::Nothing && request.folder.empty())
            throw tcl::Error("the job \"" + request.kind + "\" needs --competition");
        if (kind->needs == print::JobKind::Round && request.round.empty())
            throw tcl::Error("the job \"" + request.kind + "\" needs --round");
        // The options the print dialog would preset for this competition, then those asked for.
        print::presetOptions(interp, request.folder);
        // Choosing a sheet about the whole event sets portrait in the dialog.
        if (request.kind.rfind("event:", 0) == 0) guiRecord(interp).set("pref:print:orientation", "-portrait");
        // Set after the presets and the portrait default, so that the user's values win; of two
        // options with the same key the later one stays. The split is at the first "=", so a value
        // may itself contain one.
        for (const std::string& option : options_) {
            const size_t eq = option.find('=');
            guiRecord(interp).set(option.substr(0, eq), option.substr(eq + 1));
        }
        print::Job job;
        // A file is written page by page as the job is composed, so that the pages of a big
        // event are never all held at once.
        std::unique_ptr<print::FileOutput> file;
        // The sink must be in place before composeJob runs, since pages go to it during composing.
        // From its declaration above, "file" means this output and hides the competition file's
        // path.
        if (!toPrinter) {
            file = print::fileOutput(output, from, to);
            job.sink = file.get();
        }
        if (!print::composeJob(interp, job, request))
            throw tcl::Error("the job \"" + request.kind + "\" composed nothing");
#ifdef _WIN32
        if (toPrinter) {
            const std::string& printerName = printer_;
            auto printer = print::gdiPrinter(printerName, output);
            print::WindowsPrintRequest range;
            range.from = from;
            range.to = to;
            bool noPrinter = false;
            // The callback drops its text and only notes that it was called, which tells a missing
            // printer from a job that printed nothing.
            if (!print::printOnWindows(*printer, job, range, [&](const std::string&) { noPrinter = true; }))
                throw tcl::Error(noPrinter ? "no usable printer" : "nothing was printed");
            out << "printed " << job.pages.size() << " pages on \"" << printerName << "\"";
            if (!output.empty()) out << " to " << output;
            out << "\n";
            Tcl_DeleteInterp(interp);
            return 0;
        }
#endif
        // Only output to a file gets this far: a printer job has returned above, and elsewhere
        // than on Windows toPrinter_ stays false. So file is not null here.
        job.flush(false);
        // An empty result means success. kWriteFailed is a marker, replaced by the program's own
        // message for a failed write; other texts are shown as they are.
        std::string error = file->finish(job, output);
        if (error == print::kWriteFailed) error = msg(interp, "dlg:errorWrite");
        if (!error.empty()) throw tcl::Error("cannot write \"" + output + "\": " + error);
        out << "printed " << job.pages.size() << " pages to " << output << "\n";
    } catch (const std::exception& e) {
        // Every error thrown above, from a refused settings file to a failed write, ends here as
        // one message and status 1, and control then reaches the deletion of the interpreter.
        err << "qzcli print: " << e.what() << "\n";
        status = 1;
    }
    Tcl_DeleteInterp(interp);
    return status;
}

}  // namespace qz::cli
