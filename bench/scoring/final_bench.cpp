// The cost of placing a whole final: every dance by rules 5 to 8, then rules 9 to 11.
//
// The marks are built so that ties are everywhere: in every dance 16 of the 31 adjudicators
// give exactly the dance's order (so each dance is placed one column at a time), and the dance
// orders make three groups of ten couples with the same multiset of dance places, so rule 10
// never separates two couples of a group and rule 11 decides every place.
#include "scoring/final_result.hpp"
#include "scoring/placing.hpp"

#include <benchmark/benchmark.h>

#include <set>

namespace {

using namespace qz::scoring;

constexpr int kCouples = 30;
constexpr int kDances = 10;
constexpr int kJudges = 31;

std::vector<MarksTable> adversarialFinal() {
    std::vector<MarksTable> dances(kDances, MarksTable(kCouples, MarkList(kJudges)));
    for (int d = 0; d < kDances; ++d) {
        for (int c = 0; c < kCouples; ++c) {
            const int place = (c + 3 * d) % kCouples + 1;
            for (int j = 0; j < kJudges; ++j) {
                // The other 15 adjudicators: another permutation per adjudicator and dance.
                dances[d][c][j] = j < 16 ? place : (7 * c + j + d) % kCouples + 1;
            }
        }
    }
    return dances;
}

FinalResult placeFinal(const std::vector<MarksTable>& dances) {
    FinalInput in;
    in.places.assign(kCouples, {});
    in.combined.assign(kCouples, {});
    for (const auto& marks : dances) {
        const DancePlacing placed = placeDance(marks, kJudges);
        for (int c = 0; c < kCouples; ++c) {
            in.places[c].push_back(placed.places[c]);
            in.combined[c].insert(in.combined[c].end(), marks[c].begin(), marks[c].end());
        }
    }
    return computeFinalResult(in);
}

void BM_FinalOf30CouplesTenDances31Judges(benchmark::State& state) {
    const auto dances = adversarialFinal();
    FinalResult last;
    for (auto _ : state) {
        last = placeFinal(dances);
        benchmark::DoNotOptimize(last);
    }
    std::set<int> rule11Steps;
    for (const auto& [counter, couple] : last.combinedBuilt) rule11Steps.insert(counter);
    int decidedByRule11 = 0;
    for (int r : last.rules) decidedByRule11 += r >= 11 && r % 2 == 1;
    state.counters["distinct_rule11_counters"] = static_cast<double>(rule11Steps.size());
    state.counters["couples_by_rule11"] = decidedByRule11;
    state.counters["combined_dances_built"] = static_cast<double>(last.combinedBuilt.size());
}
BENCHMARK(BM_FinalOf30CouplesTenDances31Judges)->Unit(benchmark::kMicrosecond);

void BM_PlaceOneDance(benchmark::State& state) {
    const auto dances = adversarialFinal();
    for (auto _ : state) {
        benchmark::DoNotOptimize(placeDance(dances[0], kJudges));
    }
}
BENCHMARK(BM_PlaceOneDance)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
