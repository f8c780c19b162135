/*
 * Turns the couples' places in the single dances into final places. Couples are ordered by the sum
 * of their places; a couple alone on its sum is placed directly, and equal sums go through a
 * tie-break that alternates rule 10 and rule 11. One PlacingState runs through it all: its place
 * is the next one to award, and a couple whose entry in places is 0 is still unplaced. An award
 * moves that place on, so the figures behind a decision are recorded first.
 */
#include "scoring/final_result.hpp"

#include <algorithm>
#include <numeric>

namespace qz::scoring {

Tabulation resultPlaceOrBetter(const std::vector<std::vector<Place>>& places,
                               const std::vector<Place>& placed, const std::vector<int>& group,
                               int place, std::vector<Explanation>* lists) {
    Tabulation tab;
    tab.reserve(group.size());
    for (int c : group) {
        if (placed[c] != 0) {
            tab.push_back({c, -1, -1});
            continue;
        }
        // With place 2 under review, dance places 1, 2, 2, 4 give count 3 and sum 5.
        Entry e{c, 0, 0.0};
        for (Place p : places[c]) {
            if (p <= place) {
                e.count += 1;
                e.sum += p;
            }
        }
        if (lists && static_cast<std::size_t>(c) < lists->size()) {
            auto& plus = (*lists)[c].markPlus;
            if (place >= 1 && static_cast<std::size_t>(place) <= plus.size()) plus[place - 1] = e.count;
        }
        tab.push_back(e);
    }
    sortTabulation(tab);
    return tab;
}

namespace {

// One computation of rules 10 and 11 for all rule-9 groups of a final.
class Ranker {
public:
    Ranker(const FinalInput& input, FinalResult& out, PlacingState& state)
        : in_(input), out_(out), state_(state) {
        n_ = static_cast<int>(input.places.size());
        state_.couples = n_;
        // Resizing instead of clearing keeps the places and rules that a caller of placeTiedGroup
        // has already recorded.
        state_.places.resize(n_, 0.0);
        out_.rules.resize(n_, 0);
    }

    int place() const { return state_.place; }

    void awardAlone(int couple) {
        state_.places[couple] = state_.place;
        state_.place += 1;
    }

    // Rules 10 and 11 for a group tied by rule 9: they award exactly the places P..P+|G|-1.
    void rule10(const std::vector<int>& group) {
        if (in_.combined.size() < in_.places.size()) {
            // Couples without a combined dance have no marks for rule 11 (never the case for
            // the records' input, which builds one per couple).
            padded_ = in_;
            padded_.combined.resize(in_.places.size());
            combinedSource_ = &padded_.combined;
        }
        struct Stacked {
            std::vector<int> tie;
            int counter;  // the counter under which the tie was found
        };
        // The stack of open ties stands in for recursion: the top tie is settled completely before
        // the group below it is looked at again. Even counters belong to rule 10 and the odd one
        // after each to rule 11, so couples that a rule 11 step leaves unplaced are compared again
        // under 12, then 13.
        std::vector<Stacked> stack;
        int r = 10;
        const int end = state_.place + static_cast<int>(group.size());
        // When a tie group is done the counter returns to the one the group now on top was
        // created under (10 at the base), even where a couple then gets a lower rules value.
        auto pop = [&] {
            stack.pop_back();
            r = stack.empty() ? 10 : stack.back().counter;
        };
        while (state_.place < end) {
            std::vector<int> candidates;
            const std::vector<int>& from = stack.empty() ? group : stack.back().tie;
            for (int c : from) {
                if (state_.places[c] == 0) candidates.push_back(c);
            }
            if (!stack.empty()) {
                if (candidates.empty()) {
                    pop();
                    continue;
                }
                if (candidates.size() == 1) {
                    awardAlone(candidates.front());
                    pop();
                    continue;
                }
            }
            for (int c : candidates) ensureLists(c, r);
            if (candidates.size() <= 1) {
                if (!candidates.empty()) awardAlone(candidates.front());
                break;
            }
            // The maximum matters after a pop: a couple already compared under 12 can be compared
            // again under 10 once a deeper tie is done, and it keeps 12.
            for (int c : candidates) out_.rules[c] = std::max(out_.rules[c], r);

            const Tabulation tab = resultPlaceOrBetter(in_.places, state_.places, candidates,
                                                       state_.place, &out_.explanations[r]);
            const Entry& first = tab[0];
            const Entry& second = tab[1];
            // Only one couple is placed per pass. The others are tabulated afresh, because the
            // next place is also the next column to count.
            if (first.count != second.count) {
                awardAlone(first.couple);
                continue;
            }
            if (first.sum != second.sum) {
                // storeSum files the sum under the current place, so both calls must come before
                // awardAlone moves it on.
                storeSum(r, first.couple, first.sum);
                storeSum(r, second.couple, second.sum);
                awardAlone(first.couple);
                continue;
            }
            std::vector<int> tie{first.couple};
            std::size_t j = 1;
            while (j < tab.size() && tab[j].count == first.count && tab[j].sum == first.sum) {
                tie.push_back(tab[j].couple);
                ++j;
            }
            stack.push_back({tie, r});
            for (std::size_t k = j; k < tab.size() && tab[k].count == first.count; ++k) {
                storeSum(r, tab[k].couple, tab[k].sum);
            }
            for (int c : tie) {
                out_.rules[c] = r + 1;
                storeSum(r, c, first.sum);
            }
            rule11(tie, r);
            // Each rule 11 step awards at least one place, so the loop advances. Couples of the
            // tie that are still unplaced remain on the stack and meet rule 10 again at the new
            // place.
            r += 2;
        }
    }

private:
    // Prepares a couple's lists under r and r + 1 together, since a tie found under r goes on to
    // rule 11 under r + 1. Existing lists are kept, otherwise the values of earlier places would
    // be lost. The reference to the first entry survives the second insertion because std::map
    // does not move its elements.
    void ensureLists(int couple, int r) {
        auto& lists = out_.explanations[r];
        if (lists.empty()) lists.resize(n_);
        if (!lists[couple].markPlus.empty()) return;
        const Explanation none{std::vector<double>(n_, -1.0), std::vector<double>(n_, -1.0)};
        lists[couple] = none;
        auto& next = out_.explanations[r + 1];
        if (next.empty()) next.resize(n_);
        next[couple] = none;
    }

    void storeSum(int r, int couple, double sum) {
        auto& lists = out_.explanations[r];
        if (static_cast<std::size_t>(couple) >= lists.size()) return;
        auto& total = lists[couple].markTotal;
        const int p = state_.place;
        if (p >= 1 && static_cast<std::size_t>(p) <= total.size()) total[p - 1] = sum;
    }

    // Rule 11: the tied couples' marks of all dances form one dance, placed by the majority
    // procedure from the column of the place under review, one award per step.
    void rule11(const std::vector<int>& tie, int r) {
        const MarksTable& source = combinedSource_ ? *combinedSource_ : in_.combined;
        if (!combinedReady_) {
            combined_ = ColumnCounts(source, n_);
            combinedReady_ = true;
        }
        std::size_t length = 0;
        for (int c : tie) {
            out_.combinedBuilt.emplace_back(r + 1, c);
            length = std::max(length, source[c].size());
        }
        state_.majority = majorityOf(length);
        out_.majority = state_.majority;
        state_.column = state_.place;
        state_.explanations = &out_.explanations[r + 1];
        // The single-step flag makes placeGroup return after one award, or after one shared award
        // when the columns run out.
        placeGroup(state_, combined_, tie, true);
        state_.explanations = nullptr;
    }

    const FinalInput& in_;
    FinalResult& out_;
    int n_ = 0;
    PlacingState& state_;
    ColumnCounts combined_;
    bool combinedReady_ = false;
    FinalInput padded_;
    const MarksTable* combinedSource_ = nullptr;
};

}  // namespace

FinalResult computeFinalResult(const FinalInput& input, const Progress& progress) {
    FinalResult out;
    const int n = static_cast<int>(input.places.size());
    out.rules.assign(n, 0);
    out.totals.reserve(n);
    for (const auto& places : input.places) {
        out.totals.push_back(std::accumulate(places.begin(), places.end(), 0.0));
    }

    // Rule 9: by sum of places, ascending; equal sums keep the final's order.
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return out.totals[a] < out.totals[b]; });

    PlacingState state;
    Ranker ranker(input, out, state);
    while (ranker.place() <= n) {
        // A group uses up as many places as it has couples, so place - 1 is also the index where
        // the next group starts. With totals 4, 7, 7, 9 the second group runs from index 1 up to 3
        // and rule 10 gives it places 2 and 3.
        const int start = ranker.place() - 1;
        int stop = start + 1;
        while (stop < n && out.totals[order[stop]] == out.totals[order[start]]) ++stop;
        if (stop - start == 1) {
            ranker.awardAlone(order[start]);
        } else {
            ranker.rule10(std::vector<int>(order.begin() + start, order.begin() + stop));
        }
        if (progress) progress(ranker.place(), n);
    }
    out.result = state.places;
    // Only rule 11 fills these. Rule 10 tabulations are dropped after use, so the list stays empty
    // when no tie gets that far.
    out.tabulations = std::move(state.tabulations);
    return out;
}

void placeTiedGroup(const FinalInput& input, FinalResult& out, PlacingState& state,
                    const std::vector<int>& group) {
    Ranker ranker(input, out, state);
    ranker.rule10(group);
}

}  // namespace qz::scoring
