#pragma once
#include "host/cli/command.hpp"

namespace qz::cli {

// qzcli print FILE.ska JOB [--competition ID] [--round R] [--pages FROM-TO]
//            [--option pref:print:KEY=VALUE ...] -o OUT.ps|OUT.pdf:
// composes a print job exactly as the print dialog does (job kinds as pref:print:what: all, access
// (the adjudicators' access cards; --option pref:server:address=A gives the address they point to),
// folder, round, result, summary:*, event:*, sheets:round:portrait1 ... landscape4) and writes
// it as PostScript, or as PDF through ps2pdf when OUT ends in .pdf. The competition is its id
// (folder3, folder3.Waltz) or its label. --option sets a print preference of the dialog for
// this job (pref:print:heats:size=8, pref:print:sheets:compact=1). Marks sheets that a layout
// cannot hold are an error naming the layout and the margins (status 1).
class PrintCommand : public Command {
public:
    std::string name() const override { return "print"; }
    std::string usage() const override {
#ifdef _WIN32
        return "FILE.ska JOB [--competition ID] [--round R] [--pages FROM-TO] [--option pref:print:KEY=VALUE] "
               "-o OUT.ps|OUT.pdf | --printer NAME [-o FILE]";
#else
        return "FILE.ska JOB [--competition ID] [--round R] [--pages FROM-TO] [--option pref:print:KEY=VALUE] "
               "-o OUT.ps|OUT.pdf";
#endif
    }
    std::string summary() const override { return "compose printed sheets into PostScript or PDF"; }
    int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) override;
};

}  // namespace qz::cli
