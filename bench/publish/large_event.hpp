// The large event of the benchmarks, built in memory at scale s: 60·s competitions of 12 to 48
// couples drawn from 1,000·s couples, 5 dances, 7 of 15 adjudicators each, preliminary rounds
// down to a final of 6 or 7 with complete crosses and places. Used by the publishing and the
// printing benchmarks, so both measure the same event.
#pragma once

#include "model/record.hpp"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace qz::bench {

// Gives noise that depends on the arguments alone, so the event has the same marks in each run and
// in each benchmark that builds it. Unsigned arithmetic wraps, which is well defined. The last
// shift folds the high bits into the low ones, which matter because callers take a small remainder
// of the result.
inline unsigned mix(unsigned a, unsigned b, unsigned c = 0, unsigned d = 0) {
    unsigned h = a * 2654435761u ^ (b + 0x9e3779b9u + (a << 6) + (a >> 2));
    h ^= c * 40503u + (h << 7);
    h ^= d * 2246822519u + (h >> 13);
    h *= 3266489917u;
    return h ^ (h >> 16);
}

inline const char* kStd[] = {"Waltz", "Tango", "Viennese Waltz", "Slow Foxtrot", "Quickstep"};
inline const char* kLat[] = {"Samba", "Cha Cha Cha", "Rumba", "Paso Doble", "Jive"};
// In playing order. The level names are picked by position, counting back from index 6, "semi", so
// inserting or moving an entry changes which rounds a competition gets.
inline const char* kRounds[] = {"128", "64", "32", "16", "eight", "quarter", "semi", "prefinale", "finale"};

// The same kind of event with any number of competitions (couples: 1,000 per 60 competitions,
// at least 1,000).
inline void buildEventOf(Tcl_Interp* interp, int competitions, int couples, const std::string& title) {
    const int judges = 15;
    qz::Record event = qz::eventRecord(interp);
    event.set("general:title", title);
    event.set("general:date", "2026-06-01");
    event.set("useCountry", "0");
    std::vector<std::string> all, judgeIds, folders;
    for (int c = 1; c <= couples; ++c) {
        all.push_back(std::to_string(c));
        event.set("name:" + std::to_string(c), "Dancer " + std::to_string(c) + " & Partner " + std::to_string(c));
        event.set("school:" + std::to_string(c), "Club " + std::to_string(c % 40));
    }
    event.setList("couples", all);
    for (int j = 0; j < judges; ++j) {
        // One letter per adjudicator, A to O for 15; more than 26 would run past Z.
        std::string id(1, static_cast<char>('A' + j));
        judgeIds.push_back(id);
        event.set("name:" + id, "Adjudicator " + id);
    }
    event.setList("judges", judgeIds);
    event.setList("panels", {});

    for (int k = 1; k <= competitions; ++k) {
        std::string id = "folder" + std::to_string(k);
        folders.push_back(id);
        qz::Record f = qz::folderRecord(interp, id);
        f.set("label", "Competition " + std::to_string(k));
        f.set("mode", "normal");
        f.set("round:generation", "user");
        f.set("round:explicitNames", "1");
        f.set("round:use50%rule", "1");
        f.setList("panels", {});
        std::vector<std::string> dances;
        // Odd competitions dance the first list, even ones the second. Both arrays need the same
        // length, or the conditional has no common array type to loop over.
        for (const char* d : (k % 2 ? kStd : kLat)) dances.push_back(d);
        f.setList("dances", dances);
        std::vector<std::string> panel;
        // Steps of 2 from k reach at most k + 12, less than a full turn of 15, so the seven are
        // different. k = 5 gives F H J L N A C, which the sort turns into A C F H J L N.
        for (int j = 0; j < 7; ++j) panel.push_back(judgeIds[static_cast<size_t>((k + j * 2) % judges)]);
        std::sort(panel.begin(), panel.end());
        // From 12 to 48 couples; 37 consecutive competitions have 37 different sizes. k = 1 gives
        // 19, k = 7 gives 24.
        int n = 12 + (k * 7) % 37;
        std::vector<int> entered;
        for (int i = 0; i < n; ++i) entered.push_back((k * 17 + i * 3) % couples + 1);
        std::sort(entered.begin(), entered.end());
        // `unique` removes only neighbouring duplicates, hence the sort before it. Numbers could
        // repeat only if the steps of 3 went right round a small field of couples; the code below
        // therefore uses the size of `entered`, not n.
        entered.erase(std::unique(entered.begin(), entered.end()), entered.end());
        std::vector<std::string> names;
        for (int c : entered) names.push_back(std::to_string(c));
        f.setList("couples:names", names);
        f.setList("couples:all", names);
        f.setList("judges:requested", panel);

        // Round sizes: halve until a final of at most 7.
        std::vector<int> sizes;
        // 19 couples give sizes 19 and 10, then a final of 5, which is not in `sizes`. Finals come
        // out at 4 to 7 couples.
        for (int s = static_cast<int>(entered.size()); s > 7; s = (s + 1) / 2) sizes.push_back(s);
        std::vector<std::string> levels;
        // The last preliminary round is always "semi" and earlier ones count back from it: two
        // rounds are "quarter" and "semi". The index stays in range for up to seven preliminary
        // rounds; 48 couples need three.
        for (size_t i = 0; i < sizes.size(); ++i) levels.push_back(kRounds[6 - (sizes.size() - 1 - i)]);
        levels.push_back("finale");
        f.setList("levels", levels);
        for (const char* r : kRounds) {
            std::string rs = r;
            f.set("round:" + rs + ":use", std::find(levels.begin(), levels.end(), rs) != levels.end() ? "1" : "0");
            f.set("round:" + rs + ":split", "0");
            // A starting value for all the rounds; the preliminary rounds that are danced get
            // their real number further down.
            f.set("round:" + rs + ":nb", "0");
            f.set("round:" + rs + ".2:nb", "0");
            f.set("round:" + rs + ":name", rs == "finale" ? "Final" : "Round " + rs);
        }

        // The couples still competing, in ascending order. Marks and totals below are indexed by
        // position in this list, not by couple number.
        std::vector<int> in = entered;
        for (size_t li = 0; li < levels.size(); ++li) {
            const std::string& r = levels[li];
            std::vector<std::string> list;
            for (int c : in) list.push_back(std::to_string(c));
            f.setList("couples:" + r, list);
            f.setList("judges:" + r, panel);
            if (r == "finale") {
                for (size_t d = 0; d < dances.size(); ++d) {
                    std::vector<std::vector<std::string>> marks(in.size());
                    for (size_t j = 0; j < panel.size(); ++j) {
                        std::vector<size_t> order(in.size());
                        std::iota(order.begin(), order.end(), 0);
                        // A lower score is better: the couple number times 7 plus noise of 0 to
                        // 39, so only couples whose numbers differ by 5 or less can change order.
                        // The noise is the same at every call, which the sort needs for a
                        // consistent comparison.
                        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
                            return in[a] * 7 + mix(in[a], j, d) % 40 < in[b] * 7 + mix(in[b], j, d) % 40;
                        });
                        std::vector<int> place(in.size());
                        // Turns the order round into a place per couple: order 2, 0, 1 gives
                        // places 2, 3, 1. Each adjudicator thus gives every place exactly once.
                        for (size_t p = 0; p < order.size(); ++p) place[order[p]] = static_cast<int>(p) + 1;
                        for (size_t c = 0; c < in.size(); ++c) marks[c].push_back(std::to_string(place[c]));
                    }
                    for (size_t c = 0; c < in.size(); ++c)
                        f.setList("notes:finale:" + std::to_string(in[c]) + ":" + dances[d], marks[c]);
                }
                // Nobody is selected from the final, and its index is one past the end of `sizes`,
                // which the next line would read.
                break;
            }
            // With sizes 19 and 10, the first round keeps 10 and the second (10 + 1) / 2 = 5, the
            // size of the final.
            int nb = li + 1 < sizes.size() ? sizes[li + 1] : (sizes[li] + 1) / 2;
            f.set("round:" + r + ":nb", std::to_string(nb));
            std::vector<int> total(in.size(), 0);
            for (size_t d = 0; d < dances.size(); ++d) {
                std::vector<std::vector<std::string>> marks(in.size(), std::vector<std::string>(panel.size(), "0"));
                for (size_t j = 0; j < panel.size(); ++j) {
                    std::vector<size_t> order(in.size());
                    std::iota(order.begin(), order.end(), 0);
                    // Noise of 0 to 59 against a weight of 3 lets couples up to 19 numbers apart
                    // change order. The last argument separates this noise from the final's; the
                    // round is not part of it, so an adjudicator ranks the same couples alike in
                    // each preliminary round of a dance.
                    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
                        return in[a] * 3 + mix(in[a], j, d, 1) % 60 < in[b] * 3 + mix(in[b], j, d, 1) % 60;
                    });
                    // Each adjudicator gives exactly nb crosses in each dance.
                    for (int p = 0; p < nb; ++p) {
                        marks[order[static_cast<size_t>(p)]][j] = "1";
                        ++total[order[static_cast<size_t>(p)]];
                    }
                }
                for (size_t c = 0; c < in.size(); ++c)
                    f.setList("notes:" + r + ":" + std::to_string(in[c]) + ":" + dances[d], marks[c]);
            }
            f.setList("dances:" + r, dances);
            std::vector<size_t> order(in.size());
            std::iota(order.begin(), order.end(), 0);
            // Most crosses first. The sort is stable, so a tie at the cut goes to the lower couple
            // number and exactly nb couples go on.
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return total[a] > total[b]; });
            std::vector<int> next;
            for (int p = 0; p < nb; ++p) next.push_back(in[order[static_cast<size_t>(p)]]);
            // Back to ascending order, which the tie rule of the next round relies on.
            std::sort(next.begin(), next.end());
            f.set("round:" + r + ":nbSelected", std::to_string(nb));
            in = next;
        }
    }
    event.setList("folders", folders);
}

inline void buildEvent(Tcl_Interp* interp, int scale) {
    buildEventOf(interp, 60 * scale, 1000 * scale, "Large Open " + std::to_string(scale));
}

}  // namespace qz::bench
