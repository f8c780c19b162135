/*
 * Turns the separate rankings of the counted dances into one table over all couples, and gathers a
 * couple's marks for the combined dance. tenDancePlaces first collects the union of the couples
 * and sorts it, then fills each dance in that order, so an index i means the same couple in the
 * couples, the places and each dance's ranking. tenCombinedDance pairs one couple's row of places
 * with the finals by position, so both must follow the same order of dances.
 */
#include "scoring/ten_dance.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace qz::scoring {

bool coupleLess(const Couple& a, const Couple& b) {
    // Compared as numbers, "9" comes before "10" and "12.1" falls between "12" and "13"; a text
    // comparison would put "10" first.
    return std::strtod(a.c_str(), nullptr) < std::strtod(b.c_str(), nullptr);
}

void sortCouplesNumerically(std::vector<Couple>& couples) {
    std::stable_sort(couples.begin(), couples.end(), coupleLess);
}

TenDancePlaces tenDancePlaces(const std::vector<std::vector<DanceRanking>>& perDance) {
    TenDancePlaces out;
    for (const auto& dance : perDance) {
        for (const auto& r : dance) {
            if (std::find(out.couples.begin(), out.couples.end(), r.couple) == out.couples.end()) {
                out.couples.push_back(r.couple);
            }
        }
    }
    sortCouplesNumerically(out.couples);

    std::map<Couple, std::size_t> index;
    for (std::size_t i = 0; i < out.couples.size(); ++i) index.emplace(out.couples[i], i);

    out.places.assign(out.couples.size(), {});
    for (const auto& dance : perDance) {
        std::vector<DanceRanking> full(out.couples.size());
        std::vector<bool> present(out.couples.size(), false);
        std::size_t danced = 0;
        for (const auto& r : dance) {
            const std::size_t i = index.at(r.couple);
            if (present[i]) continue;  // a couple ranked twice counts once
            present[i] = true;
            full[i] = r;
            ++danced;
        }
        // Taken after the loop because it needs the count of distinct couples: with 8 overall and
        // 6 danced it is (8 + 6 + 1) / 2 = 7.5, the mean of 7 and 8.
        const Place absent = absentPlace(out.couples.size(), danced);
        for (std::size_t i = 0; i < full.size(); ++i) {
            if (!present[i]) {
                full[i] = {out.couples[i], absent, {out.couples[i], formatPlace(absent), "-"}};
            }
            out.places[i].push_back(full[i].place);
        }
        out.rankings.push_back(std::move(full));
    }
    return out;
}

MarkList tenCombinedDance(const Couple& couple, const std::vector<Place>& places,
                          const std::vector<DanceFinal>& finals) {
    MarkList combined;
    for (std::size_t d = 0; d < finals.size() && d < places.size(); ++d) {
        const DanceFinal& f = finals[d];
        const Place p = places[d];
        auto it = std::find(f.couples.begin(), f.couples.end(), couple);
        // A place of 7 against a final of 6 couples and 5 judges adds 7 five times. The max keeps
        // a negative judge count from turning into a huge unsigned one.
        if (p > static_cast<double>(f.couples.size()) || it == f.couples.end()) {
            combined.insert(combined.end(), static_cast<std::size_t>(std::max(f.judges, 0)), p);
            continue;
        }
        const MarkList& marks = f.marks[static_cast<std::size_t>(it - f.couples.begin())];
        combined.insert(combined.end(), marks.begin(), marks.end());
    }
    return combined;
}

}  // namespace qz::scoring
