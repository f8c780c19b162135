/*
 * Answers questions about round ids and couple numbers from its arguments and a few constant
 * tables, with no state that changes between calls. Second-chance ids are reduced to their main
 * round before the rank table or the fixed order is searched. clampToCouples and applyHalfRule
 * correct a plan in place, the first against one total, the second by carrying each round's number
 * into the next.
 */
#include "scoring/round_plan.hpp"

#include <algorithm>
#include <array>

namespace qz::scoring {

const std::vector<std::string>& fixedOrder() {
    static const std::vector<std::string> order = {"128",     "64",   "32",    "16",
                                                   "eight",   "quarter", "semi", "finale"};
    return order;
}

bool isSecondChance(std::string_view id) {
    return id.size() > 2 && id.substr(id.size() - 2) == ".2";
}

std::string mainRound(std::string_view id) {
    return std::string(isSecondChance(id) ? id.substr(0, id.size() - 2) : id);
}

std::string secondChance(std::string_view id) { return mainRound(id) + ".2"; }

int roundRank(std::string_view id) {
    static const std::array<std::pair<std::string_view, int>, 12> ranks = {{
        {"names", 0}, {"all", 1}, {"requested", 2}, {"128", 30}, {"64", 40}, {"32", 50},
        {"16", 60}, {"eight", 70}, {"quarter", 80}, {"semi", 90}, {"prefinale", 98},
        {"finale", 100},
    }};
    bool chance = isSecondChance(id);
    std::string_view main = chance ? id.substr(0, id.size() - 2) : id;
    for (const auto& [name, rank] : ranks) {
        if (name == main) {
            if (!chance) return rank;
            // The gaps between ranks leave room for the plus 1: quarter.2 gets 81, between quarter
            // at 80 and semi at 90. The pseudo-ids, below 30, have no second chance.
            return rank >= 30 ? rank + 1 : -1;
        }
    }
    return -1;
}

const std::vector<AutomaticRound>& automaticPlanTable() {
    static const std::vector<AutomaticRound> table = {
        {"128", 384, 384}, {"64", 192, 192},    {"32", 96, 96}, {"16", 48, 48},
        {"eight", 24, 24}, {"quarter", 12, 12}, {"semi", 7, 6}, {"finale", 0, 0},
    };
    return table;
}

std::vector<std::string> automaticLevels(int couples) {
    std::vector<std::string> levels;
    // The comparison is strict: 7 couples give the final alone, 8 add the semi, and 0 give an
    // empty plan.
    for (const auto& row : automaticPlanTable())
        if (couples > row.usedAbove) levels.emplace_back(row.id);
    return levels;
}

std::string countedBackId(std::size_t distanceFromEnd) {
    static const std::array<const char*, 11> names = {"finale", "semi", "quarter", "eight",
                                                      "16",     "32",   "64",      "128",
                                                      "256",    "512",  "1024"};
    return names[std::min(distanceFromEnd, names.size() - 1)];
}

std::string namingId(const std::vector<std::string>& levels, std::string_view round,
                     bool explicitNames) {
    if (explicitNames) return std::string(round);
    auto it = std::find(levels.begin(), levels.end(), round);
    if (it == levels.end()) return std::string(round);
    // With levels eight, semi, finale, the round eight stands 3 - 0 - 1 = 2 places from the end
    // and is named quarter.
    return countedBackId(static_cast<std::size_t>(levels.end() - it - 1));
}

namespace {
std::vector<std::string> navigationOrder(bool withPrefinale) {
    std::vector<std::string> order = fixedOrder();
    if (withPrefinale) order.insert(order.end() - 1, "prefinale");
    return order;
}
}  // namespace

std::string roundsNext(std::string_view round, bool withPrefinale) {
    auto order = navigationOrder(withPrefinale);
    auto it = std::find(order.begin(), order.end(), mainRound(round));
    if (it == order.end() || it + 1 == order.end()) return "finale";
    return *(it + 1);
}

std::string roundsPrevious(std::string_view round, bool withPrefinale) {
    auto order = navigationOrder(withPrefinale);
    auto it = std::find(order.begin(), order.end(), mainRound(round));
    if (it == order.end() || it == order.begin()) return "128";
    return *(it - 1);
}

int addedRoundPassOn(int min, int max) {
    // For min 6 and max 20 this is 6 + 7 = 13, above the half of 10. For min 0 and max 9 it is 4,
    // which the half raises to 5.
    int nb = min + (max - min) / 2;
    return std::max(nb, halfUp(max));
}

Range passOnRange(std::string_view round, int entering, int needed, int nb2) {
    Range r{std::max(1, needed - nb2), entering - nb2};
    // The semi ignores needed: entering 15, needed 6 and nb2 2 give 4 to 13 for another round, but
    // 2 to 9 here.
    if (round == "semi") r = Range{2, std::min(9, r.max)};
    return r;
}

Range secondChanceRange(int entering, int needed, int nb) {
    return Range{std::max(0, needed - nb), entering - nb};
}

void clampToCouples(std::vector<RoundNumbers>& rounds, int couples) {
    for (auto& r : rounds) {
        // With 10 + 4 and 8 couples, nb2 falls to 0 and then nb to 8. The second test ends the
        // loop at 0 + 0 even if couples is negative.
        while (r.nb + r.nb2 > couples && (r.nb2 > 0 || r.nb > 0)) {
            if (r.nb2 > 0)
                --r.nb2;
            else
                --r.nb;
        }
    }
}

void applyHalfRule(std::vector<RoundNumbers>& rounds, int couples) {
    // Holds the couples entering the round at hand, so raising an early round also raises the
    // minimum of the next.
    int n = couples;
    for (std::size_t i = 0; i < rounds.size(); ++i) {
        RoundNumbers& r = rounds[i];
        if (r.id == "finale") break;
        // The round before the final in the fixed order is the semi-final; the plan never
        // ends elsewhere, but the last round given is treated the same way.
        bool beforeFinal = i + 1 == rounds.size() || rounds[i + 1].id == "finale";
        int half = halfUp(n);
        if (!r.split) {
            if (r.nb < half) r.nb = half;
            // The limit of 9 comes after the half rule and wins: 24 entering raise nb to 12, which
            // is then cut to 9.
            if (beforeFinal && r.nb > 9) r.nb = 9;
            n = r.nb;
        } else {
            while (r.nb + r.nb2 < half) ++r.nb;
            // The second chance gives way first: 7 + 4 becomes 7 + 2, while 10 + 3 loses all of
            // nb2 and ends as 9 + 0.
            if (beforeFinal && r.nb + r.nb2 > 9) {
                if (r.nb2 == 0) {
                    r.nb = 9;
                } else {
                    while (r.nb + r.nb2 > 9 && r.nb2 > 0) --r.nb2;
                    if (r.nb + r.nb2 > 9) r.nb = 9;
                }
            }
            n = r.nb + r.nb2;
        }
    }
}

}  // namespace qz::scoring
