// qzcli check FILE: reads a competition file as the program does and reports, one line each,
// what would go wrong with it: a text that is not a competition file, records that reading
// ignores, rounds whose keys the writer needs but the file lacks, and the consistency rules of
// the records (couples and judges that do not exist, marks lists whose length differs from the
// round's judges, couples starting in two rounds, keys naming no round, missing competitions).
#include "host/cli/check.hpp"

#include "model/records_check.hpp"

#include <CLI/CLI.hpp>

#include <ostream>

namespace qz::cli {

void CheckCommand::declare(CLI::App& app) {
    app.add_option("FILE.ska", path_, "the competition file")->required();
}

int CheckCommand::run(std::ostream& out, std::ostream&) {
    const std::string& path = path_;
    Tcl_Interp* interp = newInterpreter({});
    std::vector<std::string> problems = model::checkCompetitionFile(interp, path);
    Tcl_DeleteInterp(interp);
    if (problems.empty()) {
        out << path << ": ok\n";
        return 0;
    }
    for (const auto& p : problems) out << path << ": " << p << "\n";
    return 1;
}

}  // namespace qz::cli
