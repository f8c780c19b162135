// Opening an event with and without a large names database. Every opened event adds its names
// to the database (couples' names, schools, adjudicators' names, each unless already there), so
// the cost of opening must not grow with the database: a scrutineer's database gains names
// from every event of the years.
//
// The event is the resave benchmark's generated file (gen_event.py: 60 competitions, 1,000
// couples, complete marks). The database holds 20,000 names: 14,000 couples (among them the
// event's own 1,000, as after an earlier opening), 5,000 schools, 1,000 adjudicators.
//
//   BM_ReadDatabase/20000  reading that database file (event:database:start)
//   BM_OpenEvent/0         io:load of the event with an empty database
//   BM_OpenEvent/20000     io:load of the event with the 20,000 names read beforehand
#include "host/interp.hpp"
#include "model/database.hpp"
#include "model/file_reader.hpp"
#include "model/file_ui.hpp"
#include "model/record.hpp"
#include "model/tcl.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace qz;

const fs::path& workFolder() {
    static const fs::path folder = [] {
        fs::path f = fs::temp_directory_path() / ("qz_bench_open_" + std::to_string(::getpid()));
        fs::create_directories(f);
        const std::string cmd = "python3 '" QZ_SOURCE_DIR "/bench/resave/gen_event.py' '" +
                                (f / "event.ska").string() + "'";
        if (std::system(cmd.c_str()) != 0) {
            std::fprintf(stderr, "cannot generate the event: %s\n", cmd.c_str());
            std::exit(1);
        }
        std::ofstream db(f / "names.db", std::ios::binary);
        db << "judges {\n";
        for (int j = 1; j <= 1000; ++j) db << "\t{Adjudicator Name " << j << "}\n";
        db << "}\n\ncouples {\n";
        // The generator names couple c "Partner c & Partner c+1000": the event's names are there.
        for (int c = 1; c <= 14000; ++c) db << "\t{Partner " << c << " & Partner " << c + 1000 << "}\n";
        db << "}\n\nschools {\n";
        for (int s = 0; s < 5000; ++s) db << "\t{Club {" << s << "}}\n";
        db << "}\n";
        return f;
    }();
    return folder;
}

Tcl_Interp* interpreter() {
    static Tcl_Interp* interp = host::createInterpreter("bench_open", {});
    return interp;
}

void readDatabase(Tcl_Interp* interp, bool withNames) {
    guiRecord(interp).set("pref:db", withNames ? (workFolder() / "names.db").string() : std::string());
    if (model::databaseStart(interp)) std::exit(1);
}

std::size_t databaseSize(Tcl_Interp* interp) {
    Record db(interp, "db");
    std::size_t n = 0;
    for (const auto& list : model::databaseLists()) n += db.listLength(list);
    return n;
}

void BM_ReadDatabase(benchmark::State& state) {
    Tcl_Interp* interp = interpreter();
    for (auto _ : state) readDatabase(interp, true);
    state.counters["names"] = static_cast<double>(databaseSize(interp));
}
BENCHMARK(BM_ReadDatabase)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_OpenEvent(benchmark::State& state) {
    Tcl_Interp* interp = interpreter();
    const std::string event = (workFolder() / "event.ska").string();
    std::size_t before = 0;
    for (auto _ : state) {
        state.PauseTiming();
        readDatabase(interp, state.range(0) > 0);
        before = databaseSize(interp);
        state.ResumeTiming();
        if (!file::ioLoad(interp, event, file::fileUi(interp)).opened) state.SkipWithError("not opened");
    }
    state.counters["names_before"] = static_cast<double>(before);
    state.counters["names_after"] = static_cast<double>(databaseSize(interp));
}
BENCHMARK(BM_OpenEvent)->Arg(0)->Arg(20000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(workFolder(), ec);
    return 0;
}
