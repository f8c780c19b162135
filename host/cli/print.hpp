#pragma once
#include "host/cli/command.hpp"

#include <utility>

namespace qz::cli {

// qzcli print FILE.ska JOB [--competition ID] [--round R] [--pages FROM-TO]
//            [--option pref:print:KEY=VALUE ...] [--pref FILE] -o OUT.ps|OUT.pdf:
// composes a print job exactly as the print dialog does (the job kinds of print::sheetJobKinds,
// as pref:print:what) and writes it as PostScript, or as PDF through ps2pdf when OUT ends in
// .pdf. The competition is its id (folder3, folder3.Waltz) or its label. --pref reads a
// settings file (qz.pref's format) first, as qz reads qz.pref at start; --option then sets a
// print preference of the dialog for this job (pref:print:heats:size=8). Marks sheets that a
// layout cannot hold are an error naming the layout and the margins (status 1).
class PrintCommand : public Command {
public:
    std::string name() const override { return "print"; }
    std::string summary() const override { return "compose printed sheets into PostScript or PDF"; }
    void declare(CLI::App& app) override;
    int run(std::ostream& out, std::ostream& err) override;

private:
    std::string file_, kind_, competition_, round_, output_, prefs_, pages_;
    std::vector<std::string> options_;  // pref:print:KEY=VALUE, in the order given
    // On Windows: the job goes to a printer of the system (the default one for an empty name),
    // or with -o into the file the printer's driver writes.
    std::string printer_;
    bool toPrinter_ = false;
};

// The job kinds and what each needs, one line each (the help's and the unknown job's list).
std::string jobKindsText();

}  // namespace qz::cli
