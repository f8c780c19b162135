// Dividing the couples of a round into heats for the marks grid and the marks sheets.
#pragma once

#include "scoring/types.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace qz::scoring {

// The heat sizes for a number of couples: nb1 heats of size1 couples, then nb2 of size2.
struct HeatSizes {
    int nb1 = 0;
    int size1 = 0;
    int nb2 = 0;
    int size2 = 0;
    bool operator==(const HeatSizes&) const = default;
};

// computeHeats:size for `couples` couples, maximum heat size `maxSize` and `type`:
// exact  full heats and one heat of the rest (possibly empty);
// add    the rest spread as one extra couple in the first heats (when there are enough heats);
// other (sub)  heats made smaller so that they are as even as possible.
// All divisions are whole-number divisions. A maximum size below 1 counts as 1.
HeatSizes computeHeatsSize(int couples, int maxSize, const std::string& type);

// inHeat: the heat (from 0) of the couple at `index` (from 0) of the list of heats built for
// `couples` couples (prequalified ones left out).
int inHeat(int couples, int maxSize, const std::string& type, int index);

// The deterministic generator behind the random grouping: the same seed always gives the
// same draws (a 64-bit linear congruential generator; the top 53 bits make the draw).
class HeatRandom {
public:
    explicit HeatRandom(std::uint64_t seed) : state_(seed) {}
    // A uniform draw in [0, 1).
    double next();

private:
    std::uint64_t state_;
};

// The couples in the reproducible random order: the generator is seeded with the sum of the
// couple numbers and the couples are merge-sorted with a comparison that answers at random
// (first before second when a draw is above 0.5).
Couples randomOrder(const Couples& couples);

// The couples of a round as one list of heats (each heat sorted by couple number), followed by
// the prequalified couples. `ordered` is the round's couples without the prequalified ones,
// already put in the order of the grouping.
Couples layOutHeats(const Couples& ordered, const Couples& prequalified, int maxSize,
                    const std::string& type);

// Compares couple numbers as numbers ("9" before "10", "12" before "12.1").
bool coupleNumberLess(const Couple& a, const Couple& b);

}  // namespace qz::scoring
