// qzcli print: the print dialog's jobs without a display.
#include "host/cli/print.hpp"

#include "model/event_ops.hpp"
#include "model/record.hpp"
#include "model/tcl.hpp"
#include "output/print/gdi_printer.hpp"
#include "output/print/jobs.hpp"

#include <filesystem>
#include <ostream>

namespace qz::cli {

int PrintCommand::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> positional;
    std::string competition, round, output;
    std::vector<std::pair<std::string, std::string>> options;  // print preferences of the dialog
    int from = 1, to = -1;
    // On Windows: the job goes to a printer of the system (the default one for an empty name),
    // or with -o into the file the printer's driver writes.
    bool toPrinter = false;
    std::string printerName;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        std::string pages;
        bool ok = true;
        if (a == "--competition") ok = value(competition);
        else if (a == "--round") ok = value(round);
        else if (a == "-o") ok = value(output);
        else if (a == "--option") {
            // KEY=VALUE, a print preference the dialog sets (pref:print:heats:size=8).
            std::string option;
            ok = value(option);
            const size_t eq = option.find('=');
            // The server's address and port too: the access cards' links point there.
            ok = ok && eq != std::string::npos &&
                 (option.rfind("pref:print:", 0) == 0 || option.rfind("pref:server:", 0) == 0);
            if (ok) options.emplace_back(option.substr(0, eq), option.substr(eq + 1));
        }
#ifdef _WIN32
        else if (a == "--printer") ok = toPrinter = value(printerName);
#endif
        else if (a == "--pages") {
            ok = value(pages);
            size_t dash = pages.find('-');
            try {
                from = std::stoi(pages.substr(0, dash));
                to = dash == std::string::npos ? from : std::stoi(pages.substr(dash + 1));
            } catch (const std::exception&) {
                ok = false;
            }
        } else if (!a.empty() && a[0] == '-') ok = false;
        else positional.push_back(a);
        if (!ok) {
            err << "usage: qzcli print " << usage() << "\n";
            return 2;
        }
    }
    if (positional.size() != 2 || (output.empty() && !toPrinter)) {
        err << "usage: qzcli print " << usage() << "\n";
        return 2;
    }
    const std::string& file = positional[0];
    // A file that cannot be read (missing, a folder, a device) is refused by the load itself,
    // with the system's reason, as the window refuses it.
    Tcl_Interp* interp = newInterpreter({});
    int status = 0;
    try {
        if (tcl::eval(interp, {"::skating::io:load", file}).str() != "1") {
            Tcl_DeleteInterp(interp);
            return 1;
        }
        // The access cards find the adjudicators' tokens beside the event file.
        guiRecord(interp).set("v:filename", file);
        print::JobRequest request{positional[1], {}, round};
        if (!competition.empty()) {
            for (const std::string& id : eventRecord(interp).getList("folders"))
                if (id == competition || folderRecord(interp, id).get("label") == competition) request.folder = id;
            for (const model::CompetitionEntry& e : model::competitionEntries(interp))
                if (request.folder.empty() && (e.id == competition || e.label == competition)) request.folder = e.id;
            if (request.folder.empty()) throw tcl::Error("no competition \"" + competition + "\" in the event");
        }
        if ((request.kind == "round" || request.kind.rfind("sheets:round:", 0) == 0) && request.round.empty())
            throw tcl::Error("the job \"" + request.kind + "\" needs --round");
        // The options the print dialog would preset for this competition, then those asked for.
        print::presetOptions(interp, request.folder);
        // Choosing a sheet about the whole event sets portrait in the dialog.
        if (request.kind.rfind("event:", 0) == 0) guiRecord(interp).set("pref:print:orientation", "-portrait");
        for (const auto& [key, value] : options) guiRecord(interp).set(key, value);
        print::Job job;
        if (!print::jobKindAvailable(request.kind) || request.kind == "web")
            throw tcl::Error("unknown job \"" + request.kind + "\"");
        // A file is written page by page as the job is composed, so that the pages of a big
        // event are never all held at once.
        std::unique_ptr<print::FileOutput> file;
        if (!toPrinter) {
            file = print::fileOutput(output, from, to);
            job.sink = file.get();
        }
        if (!print::composeJob(interp, job, request))
            throw tcl::Error("the job \"" + request.kind + "\" needs --competition");
#ifdef _WIN32
        if (toPrinter) {
            auto printer = print::gdiPrinter(printerName, output);
            print::WindowsPrintRequest range;
            range.from = from;
            range.to = to;
            bool noPrinter = false;
            if (!print::printOnWindows(*printer, job, range, [&](const std::string&) { noPrinter = true; }))
                throw tcl::Error(noPrinter ? "no usable printer" : "nothing was printed");
            out << "printed " << job.pages.size() << " pages on \"" << printerName << "\"";
            if (!output.empty()) out << " to " << output;
            out << "\n";
            Tcl_DeleteInterp(interp);
            return 0;
        }
#endif
        job.flush(false);
        std::string error = file->finish(job, output);
        if (error == print::kWriteFailed) error = msg(interp, "dlg:errorWrite");
        if (!error.empty()) throw tcl::Error("cannot write \"" + output + "\": " + error);
        out << "printed " << job.pages.size() << " pages to " << output << "\n";
    } catch (const std::exception& e) {
        err << "qzcli print: " << e.what() << "\n";
        status = 1;
    }
    Tcl_DeleteInterp(interp);
    return status;
}

}  // namespace qz::cli
