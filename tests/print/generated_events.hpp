// Events of the sizes real competitions reach, made up for the printing tests and for looking at
// the sheets: four-digit couple numbers, finals of 10 and 30 couples, 30 adjudicators, long
// names and labels, names in other scripts, a competition whose final has no marks yet.
//
//   Tcl_Interp* interp = host::createInterpreter("x", {});
//   std::string text = test::generatedEventText(interp, test::generatedEvents()[0]);
//   // text is an event file (written by the program's own writer); io:load it to print it.
//
// The marks are chosen so that every round is complete and the cut has no tie: a couple's
// crosses fall with its position in the round, the finals' places are a made-up order shuffled
// a little per adjudicator and dance (a fixed generator, so the events are the same everywhere).
#pragma once

#include "model/file_writer.hpp"
#include "model/record.hpp"
#include "model/tcl.hpp"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace qz::test {

struct GeneratedCompetition {
    std::string label;
    std::vector<int> rounds;  // couples in each round, the final last ({30}: a final only)
    int judges = 5;
    std::vector<std::string> dances;
    bool finalMarked = true;  // false: the final has its couples but no marks
};

struct GeneratedEvent {
    std::string name;  // a short name for files
    std::string title;
    int firstNumber = 1;
    int couples = 0;  // couples of the event (every competition takes the first ones it needs)
    std::vector<GeneratedCompetition> competitions;
};

// A1: A..Z, then AA, AB, ...
inline std::string judgeLetter(int i) {
    if (i < 26) return std::string(1, static_cast<char>('A' + i));
    return std::string(1, static_cast<char>('A' + i / 26 - 1)) + static_cast<char>('A' + i % 26);
}

inline std::vector<GeneratedEvent> generatedEvents() {
    const std::vector<std::string> standard = {"Waltz", "Tango", "Viennese Waltz", "Slow Foxtrot", "Quickstep"};
    const std::vector<std::string> ten = {"Waltz", "Tango", "Viennese Waltz", "Slow Foxtrot", "Quickstep",
                                          "Samba", "Cha Cha Cha", "Rumba", "Paso Doble", "Jive"};
    return {
        {"four-digits",
         "International Open Championship of the Northern and Southern Regions Dance Sport Federation 2027",
         1001,
         130,
         {{"Adult Standard Open Championship for the Regional Cup of the Federation (World Ranking)",
           {130, 48, 24, 10},
           9,
           standard},
          {"Youth Latin", {30}, 7, {"Samba", "Cha Cha Cha", "Rumba", "Paso Doble", "Jive"}},
          {"Senior Standard", {40, 12}, 5, {"Waltz", "Tango", "Quickstep"}, false},
          {"Junior Standard", {30, 12, 6}, 7, standard}}},
        {"thirty-judges",
         "Grand Prix",
         1,
         40,
         {{"Adult Ten Dance Final", {10}, 30, ten}, {"Rising Star", {40, 10}, 30, {"Waltz", "Tango", "Quickstep"}}}},
        {"thirty-couples", "Masters", 9940, 60, {{"Masters Latin", {60, 30}, 12, {"Samba", "Cha Cha Cha", "Rumba"}}}},
    };
}

namespace detail {

inline std::string coupleName(int i) {
    // Names in Latin, Cyrillic, Greek and Chinese script, some of them long.
    static const char* const first[] = {"Alexander", "Мария", "Ελένη", "王", "Jean-Baptiste", "Zoë",
                                        "Ольга", "Κωνσταντίνος", "Bartholomew", "Анастасия"};
    static const char* const last[] = {"Vandenberghe-Oosterhuis", "Иванова", "Παπαδοπούλου", "小明", "Lefèvre",
                                       "Smith", "Кузнецова", "Αντωνίου", "Montgomery-Wellington", "Ng"};
    return std::string(first[i % 10]) + " " + last[(i / 3) % 10] + " / " + first[(i + 4) % 10] + " " +
           last[(i / 7 + 2) % 10];
}

}  // namespace detail

// Fills the interpreter's records with the event and gives its event file text.
inline std::string generatedEventText(Tcl_Interp* interp, const GeneratedEvent& e) {
    std::mt19937 random(2027);
    Record event = eventRecord(interp);
    event.set("version", "15");
    event.set("general:title", e.title);
    event.set("general:date", "2027-06-05");
    event.set("useCountry", "0");
    std::vector<std::string> numbers;
    for (int i = 0; i < e.couples; ++i) {
        std::string n = std::to_string(e.firstNumber + i);
        numbers.push_back(n);
        event.set("name:" + n, detail::coupleName(i));
        event.set("school:" + n, i % 4 == 0 ? "Dance Sport Club of the Northern Regional Federation" : "TSC Blau-Gold");
    }
    event.setList("couples", numbers);
    int maxJudges = 0;
    for (const GeneratedCompetition& c : e.competitions) maxJudges = std::max(maxJudges, c.judges);
    std::vector<std::string> allJudges;
    for (int j = 0; j < maxJudges; ++j) {
        allJudges.push_back(judgeLetter(j));
        event.set("name:" + judgeLetter(j), j % 5 == 0 ? "Maximilian von Hohenberg-Lichtenstein" : "Anna Berg");
    }
    event.setList("judges", allJudges);
    event.set("panels", "0");
    static const char* const roundIds[] = {"eight", "quarter", "semi"};
    std::vector<std::string> folders;
    for (size_t k = 0; k < e.competitions.size(); ++k) {
        const GeneratedCompetition& c = e.competitions[k];
        const std::string id = "folder" + std::to_string(k + 1);
        folders.push_back(id);
        Record f = folderRecord(interp, id);
        f.set("label", c.label);
        f.set("mode", "normal");
        f.setList("dances", c.dances);
        f.set("round:generation", "user");
        f.set("round:explicitNames", "1");
        f.set("round:use50%rule", "1");
        std::vector<std::string> judges(allJudges.begin(), allJudges.begin() + c.judges);
        f.setList("judges:requested", judges);
        f.set("panels", "");
        std::vector<std::string> levels;
        const size_t prelims = c.rounds.size() - 1;
        for (size_t r = 0; r < prelims; ++r) levels.push_back(roundIds[3 - prelims + r]);
        levels.push_back("finale");
        f.setList("levels", levels);
        std::vector<std::string> dancing(numbers.begin(), numbers.begin() + c.rounds[0]);
        f.setList("couples:all", dancing);
        f.setList("couples:names", dancing);
        for (size_t r = 0; r < levels.size(); ++r) {
            const std::string& round = levels[r];
            const int n = static_cast<int>(dancing.size());
            f.set("round:" + round + ":use", "1");
            f.set("round:" + round + ":name", round == "finale" ? "Final"
                                              : round == "semi"  ? "1/2 Final"
                                              : round == "quarter" ? "1/4 Final"
                                                                   : "1/8 Final");
            f.set("round:" + round + ":split", "0");
            f.set("round:" + round + ":nb", r + 1 < levels.size() ? std::to_string(c.rounds[r + 1]) : "0");
            f.set("round:" + round + ".2:nb", "0");
            f.setList("judges:" + round, judges);
            f.setList("couples:" + round, dancing);
            if (round == "finale") {
                if (!c.finalMarked) break;
                std::vector<double> key;
                for (size_t d = 0; d < c.dances.size(); ++d)
                    for (int j = 0; j < c.judges; ++j) {
                        // A made-up order, a couple moved up or down by a few places; the
                        // adjudicators judge in pairs with the same order, and some couples are
                        // always next to each other.
                        if (j % 2 == 0 || key.size() != static_cast<size_t>(n)) {
                            key.clear();
                            for (int i = 0; i < n; ++i)
                                key.push_back(i + std::uniform_real_distribution<>(0, 3.0 + n / 4.0)(random));
                            for (int i = 2; i + 1 < n; i += 7) key[i + 1] = key[i] + 1e-6;
                        }
                        std::vector<int> order(n);
                        for (int i = 0; i < n; ++i) order[i] = i;
                        std::sort(order.begin(), order.end(), [&](int a, int b) { return key[a] < key[b]; });
                        std::vector<int> place(n);
                        for (int p = 0; p < n; ++p) place[order[p]] = p + 1;
                        // Those couples take turns, one better with the even adjudicators, the
                        // other with the odd ones: with an even panel they tie (half places,
                        // rules 10 and 11).
                        for (int i = 2; i + 1 < n; i += 7) {
                            const int lo = std::min(place[i], place[i + 1]), hi = std::max(place[i], place[i + 1]);
                            place[i] = j % 2 == 0 ? lo : hi;
                            place[i + 1] = j % 2 == 0 ? hi : lo;
                        }
                        for (int i = 0; i < n; ++i) {
                            const std::string key = "notes:finale:" + dancing[i] + ":" + c.dances[d];
                            f.lappend(key, std::to_string(place[i]));
                        }
                    }
                break;
            }
            // Crosses that fall with the couple's position: the first `next` couples get more
            // crosses than any other, so the cut has no tie.
            const int next = c.rounds[r + 1];
            f.set("round:" + round + ":nbSelected", std::to_string(next));
            for (int i = 0; i < n; ++i)
                for (const std::string& dance : c.dances) {
                    std::vector<std::string> crosses;
                    for (int j = 0; j < c.judges; ++j) {
                        const bool given = i < next ? (i + j) % 4 != 0 || j % 2 == 0 : (i + j) % 5 == 0 && j % 2 == 1;
                        crosses.push_back(given ? "1" : "0");
                    }
                    f.setList("notes:" + round + ":" + dancing[i] + ":" + dance, crosses);
                }
            dancing.resize(next);
        }
    }
    event.setList("folders", folders);
    return file::formatNormal(interp);
}

}  // namespace qz::test
