// The cost of publishing the whole results site: every page of every competition, the style
// sheet and images, the copy of the event file and the ZIP archive.
//
// The event is the large event of bench/publish/large_event.hpp at scales 1, 2 and 4, which
// show whether the time is linear.
#include "host/interp.hpp"
#include "model/record.hpp"
#include "model/tcl.hpp"
#include "model/identifiers.hpp"
#include "output/html/html_live.hpp"
#include "output/html/html_site.hpp"
#include "bench/publish/large_event.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Publishes the site into an emptied `out` once per iteration (emptying it is not timed), with
// the archive when asked; gives the number of pages of the last iteration.
int publishEachIteration(benchmark::State& state, Tcl_Interp* interp, const fs::path& out, bool archive) {
    int pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        fs::create_directories(out);
        state.ResumeTiming();
        auto report = qz::output::html::generateSite(interp, out.string(), {}, {QZ_SOURCE_DIR});
        if (archive) qz::output::html::writeArchive(interp, out.string());
        pages = report.pages;
        if (!report.failed.empty()) state.SkipWithError(("a competition failed: " + report.failed[0].second).c_str());
    }
    return pages;
}

void BM_Publish(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    Tcl_Interp* interp = qz::host::createInterpreter("bench_publish", {});
    qz::output::html::registerCommands(interp);
    qz::bench::buildEvent(interp, scale);
    fs::path out = fs::temp_directory_path() / ("qz_bench_publish_" + std::to_string(scale));
    const int pages = publishEachIteration(state, interp, out, true);
    state.counters["pages"] = pages;
    state.counters["competitions"] = 60 * scale;
    fs::remove_all(out);
    Tcl_DeleteInterp(interp);
}

// The cost of one written file at 10, 60 and 150 competitions: publishing is linear when it
// stays the same (counter "per_file_ms", CPU time per page).
void BM_PublishPerFile(benchmark::State& state) {
    const int competitions = static_cast<int>(state.range(0));
    Tcl_Interp* interp = qz::host::createInterpreter("bench_publish", {});
    qz::output::html::registerCommands(interp);
    qz::bench::buildEventOf(interp, competitions, std::max(1000, competitions * 1000 / 60), "Open");
    fs::path out = fs::temp_directory_path() / ("qz_bench_publish_n" + std::to_string(competitions));
    const int pages = publishEachIteration(state, interp, out, false);
    state.counters["pages"] = pages;
    state.counters["per_file"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
    fs::remove_all(out);
    Tcl_DeleteInterp(interp);
}

// The live site after one validated round of the 60-competition event: the changed
// competition's pages generated again, only changed files written, the data file and the archive
// (on its own thread, counted: process CPU time). Counter "longest_turn_ms" is the longest turn
// of the event loop the republish took: what a keystroke typed meanwhile may wait.
void BM_LiveRepublishAfterOneRound(benchmark::State& state) {
    Tcl_Interp* interp = qz::host::createInterpreter("bench_publish", {});
    qz::output::html::registerCommands(interp);
    qz::bench::buildEvent(interp, 1);
    qz::tcl::setVar(interp, "pathExecutable", qz::tcl::Obj(std::string(QZ_SOURCE_DIR)));
    fs::path out = fs::temp_directory_path() / "qz_bench_live";
    fs::remove_all(out);
    if (!qz::output::html::liveStart(interp, out.string()).empty()) state.SkipWithError("cannot start");
    qz::output::html::liveRunToEnd(interp);
    qz::Record folder = qz::folderRecord(interp, "folder7");
    const std::vector<std::string> finalists = folder.getList("couples:finale");
    const std::string dance = folder.getList("dances").at(0);
    double longest = 0;
    int files = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The result of the final changes: two couples swap their places of the first dance.
        const std::string a = qz::id::notesKey("finale", finalists[0], dance);
        const std::string b = qz::id::notesKey("finale", finalists[1], dance);
        const std::string marksA = folder.get(a);
        folder.set(a, folder.get(b));
        folder.set(b, marksA);
        state.ResumeTiming();
        qz::output::html::liveRunToEnd(interp);
        longest = std::max(longest, qz::output::html::liveState(interp).longestTurnMs);
        files = qz::output::html::liveState(interp).lastWritten;
    }
    state.counters["longest_turn_ms"] = longest;
    state.counters["files_written"] = files;
    qz::output::html::liveStop(interp);
    fs::remove_all(out);
    Tcl_DeleteInterp(interp);
}

}  // namespace

BENCHMARK(BM_LiveRepublishAfterOneRound)->Unit(benchmark::kMillisecond)->Iterations(10)->MeasureProcessCPUTime();
BENCHMARK(BM_PublishPerFile)->Arg(10)->Arg(60)->Arg(150)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Publish)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

BENCHMARK_MAIN();
