// Event-day speed in the real window: the figures a scrutineer feels while typing.
#include "large_event.hpp"

#include "host/interp.hpp"
#include "engine/round_ui.hpp"
#include "ui/app.hpp"
#include "ui/entry/entry.hpp"
#include "ui/tk.hpp"

#include <benchmark/benchmark.h>
#include <tk.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace {

using namespace qz;

// Times what a user waits for in the real window: a cross typed, a final's dance view or ranking
// page drawn, a switch between rounds. Each benchmark function makes its own Window, which builds
// the interpreter, main window and large event at scale 1 and deletes the interpreter at the end.
// It then selects a round, either the largest preliminary one or an added final, and times only
// the loop. Results use wall-clock time, so waiting for the display counts too.
struct Window {
    Tcl_Interp* interp = nullptr;
    Window() {
        interp = host::createInterpreter("bench", {});
        if (Tk_Init(interp) != TCL_OK) std::abort();
        tcl::evalScript(interp, "wm withdraw .");
        ui::tk::setMessageBoxHook([](const ui::tk::MessageBox& b) { return b.defaultButton.empty() ? std::string("ok") : b.defaultButton; });
        // Answers every question with yes, so that the first cross, which erases the later rounds,
        // goes through without a dialog.
        engine::setQuestionHook(interp, [](const std::string&, const std::string&, const std::string&) { return true; });
        ui::buildMainWindow(interp);
        tcl::evalScript(interp, "foreach id [after info] { after cancel $id }");
        // The path of the top window is read from the gui record, so this has to follow
        // buildMainWindow.
        tcl::eval(interp, {"wm", "geometry", guiRecord(interp).get("w:top"), "800x600+0+0"});
        bench::buildEvent(interp, 1);
        // buildEvent writes records only; this adds each competition to the window under its
        // label, and the update draws them before any timing.
        tcl::evalScript(interp, "foreach f $skating::event(folders) { skating::folder:add $f [set skating::${f}(label)] }; update");
    }
    ~Window() { Tcl_DeleteInterp(interp); }
    void eval(std::initializer_list<tcl::Obj> words) { tcl::eval(interp, words); }
    void update() { tcl::evalScript(interp, "update"); }
};

// The largest preliminary round of the event: its competition and round.
std::pair<std::string, std::string> largestRound(Tcl_Interp* interp) {
    std::pair<std::string, std::string> best;
    std::size_t most = 0;
    for (const auto& f : eventRecord(interp).getList("folders")) {
        Record folder = folderRecord(interp, f);
        auto levels = folder.getList("levels");
        // A competition with a single level has no preliminary round. Skipping it also guarantees
        // that a returned competition has a second level to switch to.
        if (levels.size() < 2) continue;
        std::size_t n = folder.getList("couples:" + levels.front()).size() * folder.getList("judges:" + levels.front()).size();
        // The strict comparison keeps the first of equals: folder21 and folder58 both start with
        // 48 couples before 7 adjudicators, 336 marks per dance, and folder21 is returned. With no
        // candidate both strings stay empty.
        if (n > most) {
            most = n;
            best = {f, levels.front()};
        }
    }
    return best;
}

void BM_FastEntryCrossInLargestRound(benchmark::State& state) {
    Window w;
    auto [folder, round] = largestRound(w.interp);
    w.eval({"skating::gui:select", 1, folder + "." + round});
    w.update();
    Record f = folderRecord(w.interp, folder);
    Record gui = guiRecord(w.interp);
    const std::string couple = f.getList("couples:" + round).front();
    ui::fastEntry(w.interp).key("space");  // the first change erases the later rounds (answered Yes)
    for (auto _ : state) {
        // Judge and couple are set again before each press so that every iteration flips the same
        // cell, wherever the previous press left the position.
        gui.set("v:judge", 0);
        gui.set("v:couple", couple);
        ui::fastEntry(w.interp).key("space");  // sets or clears A's cross; counts and result follow
        tcl::evalScript(w.interp, "update idletasks");
    }
    state.counters["couples"] = static_cast<double>(f.getList("couples:" + round).size());
    state.counters["judges"] = static_cast<double>(f.getList("judges:" + round).size());
}
BENCHMARK(BM_FastEntryCrossInLargestRound)->Unit(benchmark::kMillisecond)->UseRealTime();

// A final of n couples and nj adjudicators in 5 dances, every place given: each adjudicator's
// places are the couples' order rotated by 0 or 1. Its id is folder999 (8 x 9) or
// folder<n><nj> for the larger ones.
std::string buildFinal(Tcl_Interp* interp, int n = 8, int nj = 9) {
    Record event = eventRecord(interp);
    const std::string id = n == 8 && nj == 9 ? std::string("folder999") : "folder" + std::to_string(1000 + n * 100 + nj);
    const std::string label = "Final " + std::to_string(n) + "x" + std::to_string(nj);
    Record f = folderRecord(interp, id);
    f.set("label", label);
    f.set("mode", "normal");
    f.setList("dances", {"Waltz", "Tango", "Viennese Waltz", "Slow Foxtrot", "Quickstep"});
    std::vector<std::string> couples, judges;
    for (int c = 0; c < n; ++c) couples.push_back(std::to_string(c + 1));
    for (int j = 0; j < nj; ++j) judges.push_back(j < 26 ? std::string(1, static_cast<char>('A' + j)) : "A" + std::to_string(j - 25));
    f.setList("couples:names", couples);
    f.setList("couples:all", couples);
    f.setList("couples:finale", couples);
    f.setList("judges:finale", judges);
    f.setList("levels", {"finale"});
    f.set("round:generation", "user");
    for (int d = 0; d < 5; ++d)
        for (int c = 0; c < n; ++c) {
            std::vector<std::string> marks;
            for (int j = 0; j < nj; ++j) marks.push_back(std::to_string((c + (bench::mix(d, j) % 3 == 0 ? 1 : 0)) % n + 1));
            f.setList("notes:finale:" + couples[c] + ":" + f.getList("dances")[d], marks);
        }
    event.lappend("folders", id);
    tcl::eval(interp, {"skating::folder:add", id, label});
    return id;
}

void BM_DrawFinalDanceView(benchmark::State& state) {
    Window w;
    std::string id = buildFinal(w.interp);
    w.eval({"skating::gui:select", 1, id + ".finale"});
    w.update();
    for (auto _ : state) {
        w.eval({"skating::notes:draw", id, "Waltz"});
        tcl::evalScript(w.interp, "update idletasks");
    }
}
BENCHMARK(BM_DrawFinalDanceView)->Unit(benchmark::kMillisecond)->UseRealTime();

double cpuMilliseconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// The large finals, n couples and as many adjudicators: selecting the final in the tree (its
// tabs built and its first dance drawn, then the window brought up to date), raising another
// dance's tab, and a place clicked in the dance's view (a place moved from one couple to
// another and back: both conflicts shown, then cleared).
//
// Selecting: timed until the window is drawn (`update idletasks`: the tabs laid out, the grids
// in view, the places box and the explanation drawn and shown); the grids out of view follow
// from a timer while the window answers, and the processor time until the last of them is
// drawn is the counter all_grids_cpu_ms.
void BM_SelectLargeFinal(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Window w;
    std::string id = buildFinal(w.interp, n, n);
    double allGrids = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.eval({"skating::gui:select", 1, "folder1"});
        w.update();
        state.ResumeTiming();
        const double start = cpuMilliseconds();
        w.eval({"skating::gui:select", 1, id + ".finale"});
        tcl::evalScript(w.interp, "update idletasks");
        state.PauseTiming();
        tcl::evalScript(w.interp, "while {[llength [after info]]} { update; after 1 }; update");
        allGrids = std::max(allGrids, cpuMilliseconds() - start);
        state.ResumeTiming();
    }
    state.counters["all_grids_cpu_ms"] = allGrids;
    state.counters["items"] = std::stod(tcl::evalScript(w.interp, "llength [$skating::gui(w:notes:" + id + ":Waltz) find all]").str());
}
BENCHMARK(BM_SelectLargeFinal)->Arg(20)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_RaiseFinalDanceTab(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Window w;
    std::string id = buildFinal(w.interp, n, n);
    w.eval({"skating::gui:select", 1, id + ".finale"});
    w.update();
    const std::string nb = guiRecord(w.interp).get("w:notebook");
    const char* drain = "while {[llength [after info]]} { update; after 1 }; update";
    tcl::evalScript(w.interp, drain);
    bool tango = true;
    for (auto _ : state) {
        // Timed until the window is drawn; the grids out of view follow from a timer.
        w.eval({nb, "raise", tango ? "Tango" : "Waltz"});
        tcl::evalScript(w.interp, "update idletasks");
        state.PauseTiming();
        tcl::evalScript(w.interp, drain);
        state.ResumeTiming();
        tango = !tango;
    }
}
BENCHMARK(BM_RaiseFinalDanceTab)->Arg(20)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

// Second argument 0: the dance stays incomplete (another adjudicator's place is still to
// come), as while the places are typed; 1: every click completes the dance or breaks it again,
// so the explanation, the result tab and the tree change colour each time.
void BM_PlaceInLargeFinal(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Window w;
    std::string id = buildFinal(w.interp, n, n);
    if (state.range(1) == 0) {
        Record f = folderRecord(w.interp, id);
        auto marks = f.getList("notes:finale:3:Waltz");
        marks.at(1) = "0";
        f.setList("notes:finale:3:Waltz", marks);
    }
    w.eval({"skating::gui:select", 1, id + ".finale"});
    w.update();
    tcl::evalScript(w.interp, "while {[llength [after info]]} { update; after 1 }; update");
    const std::string canvas = guiRecord(w.interp).get("w:notes:" + id + ":Waltz");
    Record f = folderRecord(w.interp, id);
    // Adjudicator A's place of couple 1 in the Waltz, given to couple 2 and back.
    const int first = std::stoi(f.getList("notes:finale:1:Waltz").front());
    const int second = std::stoi(f.getList("notes:finale:2:Waltz").front());
    bool toSecond = true;
    for (auto _ : state) {
        w.eval({"skating::notes:toggle", id, canvas, "A", 0, toSecond ? second : first});
        tcl::evalScript(w.interp, "update idletasks");
        toSecond = !toSecond;
    }
}
BENCHMARK(BM_PlaceInLargeFinal)->Args({20, 0})->Args({30, 0})->Args({20, 1})->Args({30, 1})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// The floor of the large finals: bare Tk creating the items of n grids of n couples (a
// rectangle and a number per place, as the view has) on a canvas of the same window, with
// `update idletasks`.
void BM_BareTkFinalGridItems(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Window w;
    tcl::evalScript(w.interp, "toplevel .floor; canvas .floor.c -width 800 -height 600; pack .floor.c; update");
    const std::string script =
        ".floor.c delete all\n"
        "for {set j 0} {$j < " + std::to_string(n) + "} {incr j} {\n"
        "  for {set c 0} {$c < " + std::to_string(n) + "} {incr c} {\n"
        "    for {set p 0} {$p < " + std::to_string(n) + "} {incr p} {\n"
        "      set x [expr {40 + 20 * $p}]; set y [expr {30 + 16 * $c + 520 * $j}]\n"
        "      .floor.c create rectangle $x $y [expr {$x + 20}] [expr {$y + 16}] -fill gray95 -outline black\n"
        "      .floor.c create text [expr {$x + 10}] [expr {$y + 8}] -text [expr {$p + 1}] -font canvas:place\n"
        "}}}\n"
        "update idletasks";
    for (auto _ : state) tcl::evalScript(w.interp, script);
    state.counters["items"] = std::stod(tcl::evalScript(w.interp, "llength [.floor.c find all]").str());
}
BENCHMARK(BM_BareTkFinalGridItems)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_DrawFinalRankingPage(benchmark::State& state) {
    Window w;
    std::string id = buildFinal(w.interp);
    w.eval({"skating::gui:select", 1, id + ".finale"});
    w.update();
    // The notebook path is read after the selection, which rebuilds the notebook.
    w.eval({guiRecord(w.interp).get("w:notebook"), "raise", "result"});
    w.update();
    for (auto _ : state) {
        w.eval({"skating::ranking:display", id});
        tcl::evalScript(w.interp, "update idletasks");
    }
}
BENCHMARK(BM_DrawFinalRankingPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// From one round's tabs to another's and back: the notebook rebuilt and the grid drawn.
void BM_SwitchBetweenTwoRounds(benchmark::State& state) {
    Window w;
    auto [folder, round] = largestRound(w.interp);
    auto levels = folderRecord(w.interp, folder).getList("levels");
    const std::string other = levels.at(1);
    bool first = true;
    for (auto _ : state) {
        // One iteration is one switch, not a round trip, so the reported time averages both
        // directions.
        w.eval({"skating::gui:select", 1, folder + "." + (first ? round : other)});
        w.update();
        first = !first;
    }
}
BENCHMARK(BM_SwitchBetweenTwoRounds)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
