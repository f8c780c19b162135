/*
 * Splits the couples of a round into heats. computeHeatsSize describes a split as up to two runs
 * of equal heats, and both layOutHeats and inHeat build on it, so they agree on the heat
 * boundaries only when given the same number of couples, maximum size and type. randomOrder can
 * supply the order to lay out; its result is repeatable because it depends on nothing but the
 * couple numbers.
 */
#include "scoring/heats.hpp"

#include <algorithm>
#include <cstdlib>

namespace qz::scoring {

HeatSizes computeHeatsSize(int nb, int s, const std::string& type) {
    if (s < 1) s = 1;
    if (nb <= s) return {1, nb, 0, 0};
    int h = nb / s;
    int rest = nb - h * s;
    if (type == "exact") return {h, s, 1, rest};
    if (type == "add") {
        // 25 couples at 8 make 3 full heats and a rest of 1, hence one heat of 9 and two of 8.
        if (h >= rest) return {rest, s + 1, h - rest, s};
        return {h, s, 1, rest};
    }
    if (rest == 0) return {h, s, 0, 0};
    // 20 couples at 8 are planned as 3 heats: 20 / 3 gives size 6 with 2 left over, hence two
    // heats of 7 and one of 6.
    int s2 = std::max(1, nb / (h + 1));
    int h2 = nb / s2;
    int rest2 = nb - s2 * h2;
    if (rest2 > 0) return {rest2, s2 + 1, h2 - rest2, s2};
    return {h2, s2, 0, 0};
}

int inHeat(int couples, int maxSize, const std::string& type, int index) {
    HeatSizes hs = computeHeatsSize(couples, maxSize, type);
    if (hs.size1 <= 0) return 0;
    if (index <= hs.nb1 * hs.size1) return index / hs.size1;
    // An exact split without a rest has size2 0; returning here avoids dividing by it.
    if (hs.size2 <= 0) return hs.nb1;
    return hs.nb1 + (index - hs.nb1 * hs.size1) / hs.size2;
}

double HeatRandom::next() {
    // Knuth's MMIX constants.
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state_ >> 11) * (1.0 / 9007199254740992.0);
}

namespace {

// Draws are used up by the left half, then the right half, then the merge. Changing that sequence
// would change the order a given seed produces.
void mergeSort(Couples& v, std::size_t lo, std::size_t hi, HeatRandom& rng, Couples& tmp) {
    if (hi - lo < 2) return;
    std::size_t mid = lo + (hi - lo) / 2;
    mergeSort(v, lo, mid, rng, tmp);
    mergeSort(v, mid, hi, rng, tmp);
    std::size_t i = lo, j = mid, k = lo;
    while (i < mid && j < hi) {
        // The comparison answers at random: take the first when the draw is above 0.5.
        if (rng.next() > 0.5)
            tmp[k++] = v[i++];
        else
            tmp[k++] = v[j++];
    }
    while (i < mid) tmp[k++] = v[i++];
    while (j < hi) tmp[k++] = v[j++];
    std::copy(tmp.begin() + static_cast<long>(lo), tmp.begin() + static_cast<long>(hi),
              v.begin() + static_cast<long>(lo));
}

double numberValue(const Couple& c) { return std::strtod(c.c_str(), nullptr); }

}  // namespace

bool coupleNumberLess(const Couple& a, const Couple& b) {
    double x = numberValue(a), y = numberValue(b);
    if (x != y) return x < y;
    // Equal values such as "9" and "09" are decided by their text, so the sorted order does not
    // depend on the input order.
    return a < b;
}

Couples randomOrder(const Couples& couples) {
    // Seeded with the sum of the couple numbers, so the same couples give the same order in
    // whatever order they are listed.
    double sum = 0;
    for (const auto& c : couples) sum += numberValue(c);
    Couples sorted = couples;
    std::sort(sorted.begin(), sorted.end(), coupleNumberLess);
    // The seed keeps one decimal: 12 and 12.1 add up to 24.1 and give 241.
    HeatRandom rng(static_cast<std::uint64_t>(sum * 10 + 0.5));
    Couples tmp(sorted.size());
    mergeSort(sorted, 0, sorted.size(), rng, tmp);
    return sorted;
}

Couples layOutHeats(const Couples& ordered, const Couples& prequalified, int maxSize,
                    const std::string& type) {
    int n = static_cast<int>(ordered.size());
    HeatSizes hs = computeHeatsSize(n, maxSize, type);
    Couples out;
    out.reserve(ordered.size() + prequalified.size());
    std::size_t pos = 0;
    auto takeHeats = [&](int count, int size) {
        for (int h = 0; h < count && pos < ordered.size(); ++h) {
            std::size_t end = std::min(ordered.size(), pos + static_cast<std::size_t>(std::max(size, 0)));
            Couples heat(ordered.begin() + static_cast<long>(pos), ordered.begin() + static_cast<long>(end));
            std::sort(heat.begin(), heat.end(), coupleNumberLess);
            out.insert(out.end(), heat.begin(), heat.end());
            pos = end;
        }
    };
    takeHeats(hs.nb1, hs.size1);
    takeHeats(hs.nb2, hs.size2);
    // Whatever the sizes leave over (never with the types above) keeps its order.
    out.insert(out.end(), ordered.begin() + static_cast<long>(pos), ordered.end());
    // Prequalified couples come last, so they do not shift the indexes that inHeat works with.
    out.insert(out.end(), prequalified.begin(), prequalified.end());
    return out;
}

}  // namespace qz::scoring
