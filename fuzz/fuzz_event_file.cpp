// Fuzz target: the competition file as a scrutineer's machine meets it. Each input is an event
// file; it is read (io:load, with every conversion of older versions and the completion of the
// round plans), written in the normal and the emergency layout, and every competition's
// results are computed through the results model, as the result pages and the published site
// do. A refusal is a good outcome; a crash, a sanitizer report or an exception other than the
// interpreter's errors is a finding.
//
// Properties checked besides: a file that opens can be saved; the file the program wrote reads
// back into exactly the records it was written from, with the same results; and reading and
// writing it again gives the same bytes (a save never damages what it saved).
#include "fuzz/fuzz_support.hpp"
#include "fuzz/resave_property.hpp"

#include "model/file_reader.hpp"
#include "model/file_ui.hpp"
#include "model/file_writer.hpp"
#include "model/record.hpp"
#include "engine/federation.hpp"
#include "engine/results_model.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

Tcl_Interp* interp = nullptr;
qz::tcl::Obj databaseDefaults;

// Every competition's results, the way the result pages (dances counted by the choice of
// the competition) and the published site (every dance counted) ask for them.
void computeResults() {
    std::vector<std::string> ids;
    try {
        ids = qz::eventRecord(interp).getList("folders");
    } catch (const qz::tcl::Error&) {
        return;
    }
    for (const std::string& id : ids) {
        try {
            qz::competitionResults(interp, id);
            // The published site: every dance counted, and the federation's pages.
            qz::CompetitionResults site = qz::competitionResults(interp, id, qz::ResultsOptions{true});
            qz::federationTable(site);
            qz::federationReport(interp, site);
        } catch (const qz::tcl::Error&) {
            // A competition the records cannot describe is refused with a message.
        }
    }
}

std::string saveNormal() {
    try {
        return qz::file::formatNormal(interp);
    } catch (const qz::tcl::Error&) {
        return {};  // a key the layout needs is missing: the save reports an internal error
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    interp = qz::fuzz::newInterpreter();
    databaseDefaults = qz::fuzz::saveArray(interp, "::skating::db");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qz::file::HeadlessFileUi ui;
    const std::string input = qz::fuzz::writeInput("input.ska", data, size);
    qz::file::LoadResult loaded = qz::file::ioLoad(interp, input, ui);
    if (loaded.opened) {
        const std::string saved = saveNormal();
        if (saved.empty()) qz::fuzz::fail("a file that opened cannot be saved");
        const qz::resave::Records before = qz::resave::records(interp);
        qz::file::formatEmergency(interp);
        computeResults();
        const std::vector<std::string> results = qz::resave::results(interp);
        // What the program wrote must read back into the same records and results, and write
        // again unchanged.
        const std::string again = qz::fuzz::writeInput("saved.ska", saved);
        qz::file::HeadlessFileUi ui2;
        if (!qz::file::ioLoad(interp, again, ui2).opened)
            qz::fuzz::fail("a file written by the program cannot be read back");
        if (std::string fault = qz::resave::compare(interp, before, qz::resave::records(interp)); !fault.empty())
            qz::fuzz::fail("the saved file reads back differently: " + fault);
        if (qz::resave::results(interp) != results) qz::fuzz::fail("the saved file gives other results");
        if (saveNormal() != saved) qz::fuzz::fail("reading and saving a saved file changes it");
    }
    // Loading adds every name to the database; keep it from growing over the whole run.
    qz::fuzz::restoreArray(interp, "::skating::db", databaseDefaults);
    return 0;
}
