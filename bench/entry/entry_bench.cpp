// Event-day speed in the real window: the figures a scrutineer feels while typing.
#include "large_event.hpp"

#include "host/interp.hpp"
#include "engine/round_ui.hpp"
#include "ui/app.hpp"
#include "ui/entry/entry.hpp"
#include "ui/tk.hpp"

#include <benchmark/benchmark.h>
#include <tk.h>

#include <cstdlib>

namespace {

using namespace qz;

struct Window {
    Tcl_Interp* interp = nullptr;
    Window() {
        interp = host::createInterpreter("bench", {});
        if (Tk_Init(interp) != TCL_OK) std::abort();
        tcl::evalScript(interp, "wm withdraw .");
        ui::tk::setMessageBoxHook([](const ui::tk::MessageBox& b) { return b.defaultButton.empty() ? std::string("ok") : b.defaultButton; });
        engine::setQuestionHook(interp, [](const std::string&, const std::string&, const std::string&) { return true; });
        ui::buildMainWindow(interp);
        tcl::evalScript(interp, "foreach id [after info] { after cancel $id }");
        tcl::eval(interp, {"wm", "geometry", guiRecord(interp).get("w:top"), "800x600+0+0"});
        bench::buildEvent(interp, 1);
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
        if (levels.size() < 2) continue;
        std::size_t n = folder.getList("couples:" + levels.front()).size() * folder.getList("judges:" + levels.front()).size();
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
        gui.set("v:judge", 0);
        gui.set("v:couple", couple);
        ui::fastEntry(w.interp).key("space");  // sets or clears A's cross; counts and result follow
        tcl::evalScript(w.interp, "update idletasks");
    }
    state.counters["couples"] = static_cast<double>(f.getList("couples:" + round).size());
    state.counters["judges"] = static_cast<double>(f.getList("judges:" + round).size());
}
BENCHMARK(BM_FastEntryCrossInLargestRound)->Unit(benchmark::kMillisecond)->UseRealTime();

// A final of 8 couples and 9 adjudicators in 5 dances.
std::string buildFinal(Tcl_Interp* interp) {
    Record event = eventRecord(interp);
    const std::string id = "folder999";
    Record f = folderRecord(interp, id);
    f.set("label", "Final 8x9");
    f.set("mode", "normal");
    f.setList("dances", {"Waltz", "Tango", "Viennese Waltz", "Slow Foxtrot", "Quickstep"});
    std::vector<std::string> couples = {"1", "2", "3", "4", "5", "6", "7", "8"};
    std::vector<std::string> judges = {"A", "B", "C", "D", "E", "F", "G", "H", "I"};
    f.setList("couples:names", couples);
    f.setList("couples:all", couples);
    f.setList("couples:finale", couples);
    f.setList("judges:finale", judges);
    f.setList("levels", {"finale"});
    f.set("round:generation", "user");
    for (int d = 0; d < 5; ++d)
        for (int c = 0; c < 8; ++c) {
            // Each adjudicator's places are a permutation: the couples' order rotated by 0 or 1.
            std::vector<std::string> marks;
            for (int j = 0; j < 9; ++j) marks.push_back(std::to_string((c + (bench::mix(d, j) % 3 == 0 ? 1 : 0)) % 8 + 1));
            f.setList("notes:finale:" + couples[c] + ":" + f.getList("dances")[d], marks);
        }
    event.lappend("folders", id);
    tcl::eval(interp, {"skating::folder:add", id, "Final 8x9"});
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

void BM_DrawFinalRankingPage(benchmark::State& state) {
    Window w;
    std::string id = buildFinal(w.interp);
    w.eval({"skating::gui:select", 1, id + ".finale"});
    w.update();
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
        w.eval({"skating::gui:select", 1, folder + "." + (first ? round : other)});
        w.update();
        first = !first;
    }
}
BENCHMARK(BM_SwitchBetweenTwoRounds)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
