// The cost of the print job "all" for the large event of bench/publish/large_event.hpp: the
// event's lists, then for every competition its result sheet, every round sheet and the final
// sheet with its tables, composed on the page engine and written as one PostScript file.
// Scales 1, 2 and 4 show whether the time is linear.
#include "bench/publish/large_event.hpp"
#include "host/interp.hpp"
#include "output/print/jobs.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

void BM_PrintAll(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    Tcl_Interp* interp = qz::host::createInterpreter("bench_print", {});
    qz::bench::buildEvent(interp, scale);
    fs::path out = fs::temp_directory_path() / ("qz_bench_print_" + std::to_string(scale) + ".ps");
    size_t pages = 0;
    for (auto _ : state) {
        qz::print::Job job;
        if (!qz::print::composeJob(interp, job, {"all", {}, {}})) state.SkipWithError("nothing composed");
        std::string error = qz::print::writePostScriptFile(job, out.string());
        if (!error.empty()) state.SkipWithError(error.c_str());
        pages = job.pages.size();
    }
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["competitions"] = 60 * scale;
    state.counters["bytes"] = static_cast<double>(fs::file_size(out));
    fs::remove(out);
    Tcl_DeleteInterp(interp);
}

// What `qzcli print EVENT all -o OUT` does: the pages handed to the file's back-end while the
// job is composed (scale 1). Argument 0: PostScript, 1: PDF, written directly. The PDF's goal
// is 1.3 times the PostScript's time.
void BM_PrintAllToFile(benchmark::State& state) {
    const bool pdf = state.range(0) == 1;
    Tcl_Interp* interp = qz::host::createInterpreter("bench_print", {});
    qz::bench::buildEvent(interp, 1);
    fs::path out = fs::temp_directory_path() / (std::string("qz_bench_print_file") + (pdf ? ".pdf" : ".ps"));
    size_t pages = 0;
    for (auto _ : state) {
        qz::print::Job job;
        auto file = qz::print::fileOutput(out.string());
        job.sink = file.get();
        if (!qz::print::composeJob(interp, job, {"all", {}, {}})) state.SkipWithError("nothing composed");
        job.flush(false);
        std::string error = file->finish(job, out.string());
        if (!error.empty()) state.SkipWithError(error.c_str());
        pages = job.pages.size();
    }
    state.SetLabel(pdf ? "PDF" : "PostScript");
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["bytes"] = static_cast<double>(fs::file_size(out));
    fs::remove(out);
    Tcl_DeleteInterp(interp);
}

}  // namespace

BENCHMARK(BM_PrintAllToFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PrintAll)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

BENCHMARK_MAIN();
