#include "scoring/placing.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qz::scoring {

int compareEntries(const Entry& a, const Entry& b) {
    if (a.count != b.count) return a.count > b.count ? -1 : 1;
    if (a.sum != b.sum) return a.sum < b.sum ? -1 : 1;
    return 0;
}

void sortTabulation(Tabulation& tab) {
    // A stable insertion sort: a final has at most a few dozen couples, and unlike
    // std::stable_sort it needs no buffer, which dominated the cost of a tabulation.
    for (std::size_t i = 1; i < tab.size(); ++i) {
        const Entry e = tab[i];
        std::size_t j = i;
        while (j > 0 && compareEntries(e, tab[j - 1]) < 0) {
            tab[j] = tab[j - 1];
            --j;
        }
        tab[j] = e;
    }
}

ColumnCounts::ColumnCounts(const MarksTable& marks, int columns)
    : columns_(columns),
      counts_(marks.size() * static_cast<std::size_t>(columns + 1), 0),
      sums_(marks.size() * static_cast<std::size_t>(columns + 1), 0.0) {
    const std::size_t stride = static_cast<std::size_t>(columns) + 1;
    for (std::size_t c = 0; c < marks.size(); ++c) {
        int* count = &counts_[c * stride];
        double* sum = &sums_[c * stride];
        for (Mark m : marks[c]) {
            // The first column k with m <= k; marks of 0 or below count from column 1.
            if (!(m <= columns)) continue;  // also drops NaN
            int k = 1;
            if (m > 1) {
                k = static_cast<int>(m);
                if (k < m) ++k;
            }
            count[k] += 1;
            sum[k] += m;
        }
        for (int k = 1; k <= columns; ++k) {
            count[k] += count[k - 1];
            sum[k] += sum[k - 1];
        }
    }
}

int ColumnCounts::count(int couple, int column) const {
    if (column < 1) return 0;
    if (column > columns_) column = columns_;
    return counts_[static_cast<std::size_t>(couple) * (columns_ + 1) + column];
}

double ColumnCounts::sum(int couple, int column) const {
    if (column < 1) return 0;
    if (column > columns_) column = columns_;
    return sums_[static_cast<std::size_t>(couple) * (columns_ + 1) + column];
}

namespace {

Explanation* explanationOf(PlacingState& state, int couple) {
    if (!state.explanations) return nullptr;
    auto& all = *state.explanations;
    if (couple < 0 || static_cast<std::size_t>(couple) >= all.size()) return nullptr;
    return &all[couple];
}

void storeAt(std::vector<double>& list, int column, double value) {
    if (column >= 1 && static_cast<std::size_t>(column) <= list.size()) list[column - 1] = value;
}

void storeSum(PlacingState& state, int couple, int column, double sum) {
    if (Explanation* e = explanationOf(state, couple)) storeAt(e->markTotal, column, sum);
}

void award(PlacingState& state, int couple) {
    state.places[couple] = state.place;
    state.place += 1;
}

// The couples of `tie` share the places P to P+|T|-1: each gets their mean P + (|T|-1)/2.
void awardShared(PlacingState& state, const std::vector<int>& tie) {
    const Place shared = state.place + (static_cast<double>(tie.size()) - 1) / 2;
    for (int c : tie) state.places[c] = shared;
    state.place += static_cast<int>(tie.size());
}

}  // namespace

const Tabulation& placeOrBetter(PlacingState& state, const ColumnCounts& marks,
                                const std::vector<int>& group, int column) {
    if (column < 1) column = 1;
    if (state.tabulations.size() < static_cast<std::size_t>(column)) {
        state.tabulations.resize(column);
    }
    Tabulation& tab = state.tabulations[column - 1];
    tab.clear();
    tab.reserve(group.size());
    // Placed couples (-1, -1) sort after every unplaced couple and keep the group's order
    // among themselves, so only the unplaced entries need sorting.
    std::size_t placed = 0;
    for (int c : group) placed += state.places[c] != 0;
    for (int c : group) {
        if (state.places[c] != 0) continue;
        Entry e{c, marks.count(c, column), marks.sum(c, column)};
        if (Explanation* x = explanationOf(state, c)) storeAt(x->markPlus, column, e.count);
        tab.push_back(e);
    }
    sortTabulation(tab);
    if (placed != 0) {
        for (int c : group) {
            if (state.places[c] != 0) tab.push_back({c, -1, -1});
        }
    }
    return tab;
}

void placeGroup(PlacingState& state, const ColumnCounts& marks, const std::vector<int>& group,
                bool singleStep) {
    const int end = state.place + static_cast<int>(group.size());
    Tabulation tab;
    while (state.place < end) {
        if (state.column > state.couples) {
            // Only malformed marks (places above N) get here: nobody can gain a majority any
            // more, so the couples still unplaced share the remaining places rather than the
            // column running on for ever.
            std::vector<int> rest;
            for (int c : group) {
                if (state.places[c] == 0) rest.push_back(c);
            }
            awardShared(state, rest);
            return;
        }
        // A copy: the recursive call below may tabulate again at this column.
        tab = placeOrBetter(state, marks, group, state.column);
        std::size_t i = 0;
        while (true) {
            const Entry& first = tab[i];
            const Entry* next = i + 1 < tab.size() ? &tab[i + 1] : nullptr;
            if (first.count < state.majority) {
                // Rule 5 finds nobody with a majority at this column: look one further.
                state.column += 1;
                break;
            }
            if (!next || next->count < state.majority) {
                // A single majority: nobody else of the group has one here, so the column moves on.
                award(state, first.couple);
                state.column += 1;
                if (singleStep) return;
                break;
            }
            if (next->count < first.count) {
                // Rule 6: the greater majority takes the place; the column stays.
                award(state, first.couple);
                if (singleStep) return;
                ++i;
                continue;
            }
            if (next->sum != first.sum) {
                // Rule 7: equal majorities, the lower sum of those marks wins.
                award(state, first.couple);
                storeSum(state, first.couple, state.column, first.sum);
                storeSum(state, next->couple, state.column, next->sum);
                if (singleStep) return;
                ++i;
                continue;
            }
            // Rule 8 (full tie): equal count and sum; the tied couples alone are compared on
            // the following columns, then the walk comes back to this column.
            std::vector<int> tie{first.couple};
            std::size_t j = i + 1;
            while (j < tab.size() && tab[j].count == first.count && tab[j].sum == first.sum) {
                tie.push_back(tab[j].couple);
                ++j;
            }
            for (int c : tie) storeSum(state, c, state.column, first.sum);
            if (singleStep) {
                for (std::size_t k = j; k < tab.size() && tab[k].count == first.count; ++k) {
                    storeSum(state, tab[k].couple, state.column, tab[k].sum);
                }
            }
            const int remembered = state.column;
            state.column += 1;
            if (state.column > state.couples) {
                awardShared(state, tie);
            } else {
                placeGroup(state, marks, tie, singleStep);
            }
            state.column = remembered;
            if (singleStep) return;
            break;
        }
    }
}

DancePlacing placeDance(const MarksTable& marks, int judges) {
    const int n = static_cast<int>(marks.size());
    DancePlacing out;
    out.explanations.assign(n, Explanation{std::vector<double>(n, 0.0), std::vector<double>(n, 0.0)});
    PlacingState state;
    state.couples = n;
    state.majority = majorityOf(static_cast<std::size_t>(std::max(judges, 0)));
    state.place = 1;
    state.column = 1;
    state.places.assign(n, 0.0);
    state.explanations = &out.explanations;
    if (n > 0) {
        ColumnCounts counts(marks, n);
        std::vector<int> all(n);
        for (int c = 0; c < n; ++c) all[c] = c;
        placeGroup(state, counts, all, false);
    }
    out.places = std::move(state.places);
    out.tabulations = std::move(state.tabulations);
    out.majority = state.majority;
    return out;
}

bool danceComplete(const std::vector<const MarkList*>& marks, int judges, int excluded) {
    const int n = static_cast<int>(marks.size());
    if (n == 0 || judges <= 0 || n > kMaxFinalCouples) return false;
    const std::uint32_t all = n == 32 ? ~0u : ((1u << n) - 1);  // bit p-1 stands for place p
    std::uint32_t excludedPlaces = 0;
    for (int p = n - excluded + 1; p <= n; ++p) {
        if (p >= 1) excludedPlaces |= 1u << (p - 1);
    }
    for (int i = 0; i < judges; ++i) {
        std::uint32_t required = all;
        for (const MarkList* list : marks) {
            if (!list) return false;
            if (static_cast<std::size_t>(i) >= list->size()) continue;  // a missing mark gives nothing
            const Mark m = (*list)[i];
            if (m == 0) continue;
            // A place outside 1 to N is no mark to compute with: the dance is not complete.
            if (!(m >= 1 && m <= n)) return false;
            const double whole = std::floor(m);
            required &= ~(1u << (static_cast<int>(whole) - 1));
        }
        required &= ~excludedPlaces;
        if (required != 0) return false;
    }
    return true;
}

}  // namespace qz::scoring
