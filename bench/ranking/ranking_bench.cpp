// The cost of the complete ranking of a 768-couple competition through all its rounds:
// 1/128 final (768 couples, 384 go on), 1/64, 1/32, 1/16, 1/8, 1/4, 1/2 and the final of 6.
//
// Every round is danced in 5 dances before 11 adjudicators, who each give exactly the number of
// crosses the round asks for. The crosses are drawn so that totals tie in large groups (every
// round ranks groups of couples sharing places), from a fixed seed.
#include "host/interp.hpp"
#include "model/identifiers.hpp"
#include "model/record.hpp"
#include "scoring/qualification.hpp"
#include "scoring/ranking.hpp"
#include "engine/folder_result.hpp"
#include "engine/results_model.hpp"
#include "engine/round_result.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {

using namespace qz::scoring;

constexpr int kCouples = 768;
constexpr int kDances = 5;
constexpr int kJudges = 11;
const std::vector<std::pair<std::string, int>> kRounds = {
    {"128", 384}, {"64", 192}, {"32", 96}, {"16", 48}, {"eight", 24}, {"quarter", 12}, {"semi", 6}};

// One round's crosses: every adjudicator crosses `passOn` couples in every dance, chosen from a
// preference shared by all adjudicators plus noise, so totals cluster and tie.
std::vector<CoupleCrosses> crossesFor(const Couples& couples, int passOn, std::mt19937& rng) {
    std::vector<CoupleCrosses> out(couples.size());
    for (std::size_t i = 0; i < couples.size(); ++i) {
        out[i].couple = couples[i];
        out[i].dances.assign(kDances, std::vector<int>(kJudges, 0));
    }
    std::vector<std::size_t> order(couples.size());
    for (int d = 0; d < kDances; ++d)
        for (int j = 0; j < kJudges; ++j) {
            for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
            // Mostly the stored order (strong couples first), with swaps among neighbours.
            for (std::size_t i = 0; i + 1 < order.size(); ++i)
                if (rng() % 3 == 0) std::swap(order[i], order[i + 1]);
            for (int k = 0; k < passOn && k < static_cast<int>(order.size()); ++k)
                out[order[static_cast<std::size_t>(k)]].dances[d][j] = 1;
        }
    return out;
}

struct Competition {
    std::vector<std::vector<CoupleCrosses>> rounds;  // playing order
    Couples finalists;
};

Competition buildCompetition() {
    std::mt19937 rng(768);
    Competition c;
    Couples entering;
    for (int i = 1; i <= kCouples; ++i) entering.push_back(std::to_string(i));
    for (const auto& [id, passOn] : kRounds) {
        auto crosses = crossesFor(entering, passOn, rng);
        RoundResult result = computeRoundResult(crosses);
        c.rounds.push_back(std::move(crosses));
        int n = std::min(numberToPassOn(result, passOn), static_cast<int>(result.size()));
        Couples next;
        for (int i = 0; i < n; ++i) next.push_back(result[static_cast<std::size_t>(i)].couple);
        std::sort(next.begin(), next.end(), [](const auto& a, const auto& b) { return std::stoi(a) < std::stoi(b); });
        entering = next;
    }
    c.finalists = entering;
    return c;
}

const Competition& competition() {
    static const Competition c = buildCompetition();
    return c;
}

// From the crosses: every round result, then the ranking.
void BM_RankingFromCrosses768(benchmark::State& state) {
    const Competition& c = competition();
    std::vector<Place> places;
    for (std::size_t i = 0; i < c.finalists.size(); ++i) places.push_back(static_cast<Place>(i + 1));
    std::size_t ranked = 0;
    for (auto _ : state) {
        std::vector<RankedRound> rounds;
        for (std::size_t r = c.rounds.size(); r-- > 0;)
            rounds.push_back({kRounds[r].first, computeRoundResult(c.rounds[r])});
        Ranking ranking = completeRanking(c.finalists, places, rounds);
        ranked = ranking.size();
        benchmark::DoNotOptimize(ranking.data());
    }
    state.counters["couples_ranked"] = static_cast<double>(ranked);
}
BENCHMARK(BM_RankingFromCrosses768)->Unit(benchmark::kMicrosecond);

// The ranking alone, from the round results already computed.
void BM_RankingFromRoundResults768(benchmark::State& state) {
    const Competition& c = competition();
    std::vector<Place> places;
    for (std::size_t i = 0; i < c.finalists.size(); ++i) places.push_back(static_cast<Place>(i + 1));
    std::vector<RankedRound> rounds;
    for (std::size_t r = c.rounds.size(); r-- > 0;) rounds.push_back({kRounds[r].first, computeRoundResult(c.rounds[r])});
    for (auto _ : state) {
        Ranking ranking = completeRanking(c.finalists, places, rounds);
        benchmark::DoNotOptimize(ranking.data());
    }
}
BENCHMARK(BM_RankingFromRoundResults768)->Unit(benchmark::kMicrosecond);

// The competition on the records: every round's couples, adjudicators, dances, crosses and
// required number of crosses, and a final of 6 whose 11 adjudicators place the couples in
// rotated orders (every dance complete).
void fillRecords(qz::Record& f) {
    const Competition& c = competition();
    f.set("mode", "normal");
    f.set("label", "Bench");
    std::vector<std::string> dances;
    for (int d = 0; d < kDances; ++d) dances.push_back("Dance " + std::to_string(d + 1));
    f.setList("dances", dances);
    std::vector<std::string> judges;
    for (int j = 0; j < kJudges; ++j) judges.push_back(std::string(1, static_cast<char>('A' + j)));
    std::vector<std::string> levels;
    for (std::size_t r = 0; r < c.rounds.size(); ++r) {
        const std::string& id = kRounds[r].first;
        levels.push_back(id);
        std::vector<std::string> couples;
        for (const auto& cc : c.rounds[r]) {
            couples.push_back(cc.couple);
            for (int d = 0; d < kDances; ++d) {
                std::vector<std::string> marks;
                for (int m : cc.dances[static_cast<std::size_t>(d)]) marks.push_back(m ? "1" : "0");
                f.setList("notes:" + id + ":" + cc.couple + ":" + dances[static_cast<std::size_t>(d)], marks);
            }
        }
        if (r == 0) f.setList("couples:all", couples);
        f.setList("couples:" + id, couples);
        f.setList("judges:" + id, judges);
        f.setList("dances:" + id, dances);
        f.set("round:" + id + ":nb", kRounds[r].second);
    }
    levels.push_back("finale");
    f.setList("levels", levels);
    f.setList("couples:finale", c.finalists);
    f.setList("judges:finale", judges);
    const std::size_t n = c.finalists.size();
    for (std::size_t i = 0; i < n; ++i)
        for (int d = 0; d < kDances; ++d) {
            std::vector<std::string> marks;
            for (int j = 0; j < kJudges; ++j) marks.push_back(std::to_string((i + static_cast<std::size_t>(j + d) % 3) % n + 1));
            f.setList("notes:finale:" + c.finalists[i] + ":" + dances[static_cast<std::size_t>(d)], marks);
        }
    std::vector<std::string> result;
    for (std::size_t i = 0; i < n; ++i) result.push_back(std::to_string(i + 1));
    f.setList("result", result);
}

// The same on the competition records, as class:folder does once the final's places are
// known: every round's crosses read from the notes: keys, result:<r> written, the ranking built.
void BM_RankingOnRecords768(benchmark::State& state) {
    Tcl_Interp* interp = qz::host::createInterpreter("bench", {});
    qz::Record f = qz::folderRecord(interp, "folder1");
    fillRecords(f);
    std::size_t ranked = 0;
    for (auto _ : state) {
        ranked = qz::engine::rankFromFinal(f).size();
    }
    state.counters["couples_ranked"] = static_cast<double>(ranked);
    Tcl_DeleteInterp(interp);
}
BENCHMARK(BM_RankingOnRecords768)->Unit(benchmark::kMillisecond);

// The whole results model of the competition from its records: every round (marks of every
// couple in every dance, completeness, result, qualification), the final with its explanation
// values, the complete ranking and the completeness rule.
void BM_ResultsModel768(benchmark::State& state) {
    Tcl_Interp* interp = qz::host::createInterpreter("bench", {});
    qz::Record f = qz::folderRecord(interp, "folder1");
    fillRecords(f);
    std::size_t ranked = 0;
    bool complete = false;
    for (auto _ : state) {
        qz::CompetitionResults r = qz::competitionResults(interp, "folder1");
        ranked = r.ranking.size();
        complete = r.complete();
        benchmark::DoNotOptimize(r.rounds.data());
    }
    state.counters["couples_ranked"] = static_cast<double>(ranked);
    if (!complete) state.SkipWithError("the bench competition is not complete");
    Tcl_DeleteInterp(interp);
}
BENCHMARK(BM_ResultsModel768)->Unit(benchmark::kMillisecond);

// The same after the scrutineer typed a mark in the largest round (1/128 final): that round's
// 3,840 marks lists are read again, the other rounds' parsed lists are kept.
void BM_ResultsModel768AfterMarkInFirstRound(benchmark::State& state) {
    Tcl_Interp* interp = qz::host::createInterpreter("bench", {});
    qz::Record f = qz::folderRecord(interp, "folder1");
    fillRecords(f);
    const std::string key = qz::id::notesKey("128", "1", "Dance 1");
    const std::string marks = f.get(key);
    std::size_t ranked = 0;
    for (auto _ : state) {
        f.set(key, marks);
        qz::CompetitionResults r = qz::competitionResults(interp, "folder1");
        ranked = r.ranking.size();
        benchmark::DoNotOptimize(r.rounds.data());
    }
    state.counters["couples_ranked"] = static_cast<double>(ranked);
    Tcl_DeleteInterp(interp);
}
BENCHMARK(BM_ResultsModel768AfterMarkInFirstRound)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
