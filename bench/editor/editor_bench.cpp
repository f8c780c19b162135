// The couples tabs with the benchmark event: 1,000 couples and 60 competitions of 30 to 89
// couples, each with a plan generated from its couples. Measures building the event editor's
// couples tab (one button column per competition), building a competition's couples list
// (which shows the wait dialog) and toggling one couple in each.
#include "host/interp.hpp"
#include "model/record.hpp"
#include "model/tcl.hpp"
#include "engine/round_plan.hpp"
#include "ui/app.hpp"
#include "ui/tk.hpp"

#include <benchmark/benchmark.h>
#include <tk.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

using namespace qz;

// The interpreter, main window and event are made once, by the static initialiser on the first
// call, and every benchmark here works on them. A page opened or a selection made by one benchmark
// is still there for the next, so each has to open its own page first and leave the event's
// entries as it found them.
Tcl_Interp* window() {
    static Tcl_Interp* interp = [] {
        Tcl_Interp* in = host::createInterpreter("bench", {});
        if (Tk_Init(in) != TCL_OK) {
            std::fprintf(stderr, "no display: %s\n", Tcl_GetStringResult(in));
            std::exit(1);
        }
        tcl::evalScript(in, "wm withdraw .");
        // Answers a message box at once with its default button, or "ok" when none is named, so a
        // run does not wait for a click.
        ui::tk::setMessageBoxHook([](const ui::tk::MessageBox& b) { return b.defaultButton.empty() ? std::string("ok") : b.defaultButton; });
        ui::buildMainWindow(in);
        // Scripts still pending once the window is laid out are cancelled, so they cannot fire
        // inside a timed loop. Those scheduled later are not affected.
        tcl::evalScript(in, "wm geometry .top 1024x768; update; foreach id [after info] { after cancel $id }");
        Record event = eventRecord(in);
        std::vector<std::string> couples, folders;
        for (int c = 1; c <= 1000; ++c) {
            std::string n = std::to_string(c);
            couples.push_back(n);
            event.set("name:" + n, "Dancer " + n + " & Partner " + n);
            event.set("school:" + n, "Club " + std::to_string(c % 40));
        }
        event.setList("couples", couples);
        event.setList("judges", {"A", "B", "C", "D", "E", "F", "G"});
        for (int f = 1; f <= 60; ++f) {
            std::string id = "folder" + std::to_string(f);
            folders.push_back(id);
            tcl::eval(in, {"skating::folder:init:normal", id, "Competition " + std::to_string(f), tcl::list({"Waltz", "Tango", "Quickstep"})});
            Record rec = folderRecord(in, id);
            std::vector<std::string> entered;
            // 7 and 17 share no factor, so any 17 consecutive couples give 17 different remainders
            // and 1 + f % 5 of them are entered: about 59 couples when f is a multiple of 5, about
            // 294 when f % 5 is 4. For folder30 the remainder must be 0: couple 5 gives (35 + 390)
            // % 17 = 0, then 22, 39 and so on, 59 couples in all.
            for (int c = 1; c <= 1000; ++c)
                if ((c * 7 + f * 13) % 17 < 1 + f % 5) entered.push_back(std::to_string(c));
            rec.setList("couples:names", entered);
            rec.setList("couples:all", entered);
            rec.setList("judges:requested", {"A", "B", "C", "D", "E"});
        }
        event.setList("folders", folders);
        for (const auto& id : folders) engine::manageRoundsGenerate(in, id, "create");
        // The records were filled directly, after the main window was built, so the window has to
        // be told to show them. The update then finishes that drawing before anything is measured.
        tcl::eval(in, {"skating::gui:redisplay"});
        tcl::evalScript(in, "update");
        return in;
    }();
    return interp;
}

// Processor time of the whole process, all threads together: time spent sleeping or in another
// process is not in it. 2 s and 500,000 ns give 2000.5.
double cpuMilliseconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Opened from another page each time, as the scrutineer does: the first opening and the
// slowest of all are reported beside the mean (processor time, milliseconds).
void BM_EventCouplesTabBuilt(benchmark::State& state) {
    Tcl_Interp* interp = window();
    // -1 marks that no opening has been measured yet; a measured time cannot be negative, so only
    // the first pass replaces it.
    double first = -1, slowest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tcl::eval(interp, {"skating::gui:select", 1, "folder30"});
        // Completes the drawing of the other page while the timer is stopped, otherwise its cost
        // would be counted in the opening of the couples tab.
        tcl::evalScript(interp, "update");
        state.ResumeTiming();
        const double start = cpuMilliseconds();
        tcl::eval(interp, {"skating::gui:event"});
        // Looked up after the event page is opened, so the raise goes to the notebook recorded at
        // that moment.
        std::string nb = guiRecord(interp).get("w:notebook");
        tcl::eval(interp, {nb, "raise", "couples"});
        tcl::evalScript(interp, "update");
        benchmark::DoNotOptimize(tcl::eval(interp, {guiRecord(interp).get("w:event:couples"), "cget", "-rows"}));
        const double spent = cpuMilliseconds() - start;

        if (first < 0) first = spent;
        slowest = std::max(slowest, spent);
    }
    state.counters["first_cpu_ms"] = first;
    state.counters["slowest_cpu_ms"] = slowest;
    state.counters["rows"] = std::stod(tcl::eval(interp, {guiRecord(interp).get("w:event:couples"), "cget", "-rows"}).str());
    state.counters["cols"] = std::stod(tcl::eval(interp, {guiRecord(interp).get("w:event:couples"), "cget", "-cols"}).str());
}
// With a fixed count the library does not try growing iteration counts first, which would open the
// tab before `first` is taken.
BENCHMARK(BM_EventCouplesTabBuilt)->Unit(benchmark::kMillisecond)->Iterations(10);

// The floor of the couples tab: bare Tktable showing a table of the same size (1,001 rows,
// 64 columns, a title row and column), its 64,064 cells written into its array with one
// `array set`, then `update`.
void BM_BareTableOfTheSameSize(benchmark::State& state) {
    Tcl_Interp* interp = window();
    // The keys and values are prepared once, outside the loop, so the timing covers filling the
    // array and not composing 64,064 keys. Columns run from -1 to 62 to match -colorigin -1 below,
    // where column -1 is the title column.
    tcl::evalScript(interp,
                    "toplevel .floor; wm geometry .floor 1024x768\n"
                    "set ::floorList {}\n"
                    "for {set r 0} {$r <= 1000} {incr r} { for {set c -1} {$c < 63} {incr c} { lappend ::floorList $r,$c no } }");
    for (auto _ : state) {
        // On the first pass neither the table nor the array exists; `destroy` and `array unset`
        // both accept that without an error.
        tcl::evalScript(interp,
                        "destroy .floor.t; array unset ::floorCells; array set ::floorCells $::floorList\n"
                        "table .floor.t -rows 1001 -cols 64 -titlerows 1 -titlecols 1 -roworigin 0 -colorigin -1 "
                        "-variable ::floorCells -drawmode slow -width 50 -height 50\n"
                        "pack .floor.t -fill both -expand 1\n"
                        "update");
    }
}
BENCHMARK(BM_BareTableOfTheSameSize)->Unit(benchmark::kMillisecond)->Iterations(10);

// Buttons count from 0, so folder30, the 30th of the folders, has button 29. Couple 500 is not
// among its entries as built ((3500 + 390) % 17 = 14, not below 1), so the first toggle enters it
// and the second takes it out, and each iteration starts from the same entries.
void BM_EventCoupleToggle(benchmark::State& state) {
    Tcl_Interp* interp = window();
    tcl::eval(interp, {"skating::gui:event"});
    tcl::eval(interp, {guiRecord(interp).get("w:notebook"), "raise", "couples"});
    tcl::evalScript(interp, "update");
    std::string t = guiRecord(interp).get("w:event:couples");
    for (auto _ : state) {
        // Couple 500 into folder30 (button 29) and out again: two toggles.
        tcl::eval(interp, {"skating::event:couples:buttons:handle", "space", "500", 500, 29});
        tcl::eval(interp, {"skating::event:couples:buttons:handle", "space", "500", 500, 29});
        // Only idle work such as redrawing runs here; timers and window events are left out of the
        // measurement.
        tcl::evalScript(interp, "update idletasks");
    }
    // A rate that is inverted becomes time per toggle: 20 iterations make 40 toggles, so 0.2 s in
    // total is shown as 0.005 s.
    state.counters["toggles"] = benchmark::Counter(2.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    (void)t;
}
BENCHMARK(BM_EventCoupleToggle)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CompetitionCouplesTabBuilt(benchmark::State& state) {
    Tcl_Interp* interp = window();
    for (auto _ : state) {
        tcl::eval(interp, {"skating::gui:select", 1, "folder30"});
        tcl::eval(interp, {guiRecord(interp).get("w:notebook"), "raise", "couples"});
        tcl::evalScript(interp, "update");
        // Each pass selects the same folder30, so the remembered selection is emptied to keep the
        // next pass from starting with that competition already recorded as the last one. This
        // small script is inside the timed part.
        tcl::evalScript(interp, "set ::skating::gui(v:lastselection) {}");
    }
    // Three canvas items per couple of the event: the list was really built.
    state.counters["items"] = static_cast<double>(
        std::stoi(tcl::evalScript(interp, "llength [$::skating::gui(w:listCouples) find all]").str()));
}
BENCHMARK(BM_CompetitionCouplesTabBuilt)->Unit(benchmark::kMillisecond)->Iterations(5);

// The toggle command is given the couple but no competition, so folder30 has to be selected and
// its tab raised before the loop. Toggling twice puts couple 500 back as it was.
void BM_CompetitionCoupleToggle(benchmark::State& state) {
    Tcl_Interp* interp = window();
    tcl::eval(interp, {"skating::gui:select", 1, "folder30"});
    tcl::eval(interp, {guiRecord(interp).get("w:notebook"), "raise", "couples"});
    tcl::evalScript(interp, "update");
    for (auto _ : state) {
        tcl::eval(interp, {"skating::manage:couples:toggle", "500"});
        tcl::eval(interp, {"skating::manage:couples:toggle", "500"});
        tcl::evalScript(interp, "update idletasks");
    }
    state.counters["toggles"] = benchmark::Counter(2.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CompetitionCoupleToggle)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
