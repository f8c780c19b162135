#include "model/file_keys.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace qz::file {

const std::vector<std::string>& mainRoundIds() {
    static const std::vector<std::string> ids = {"128",  "64",   "32",        "16",    "eight",
                                                 "quarter", "semi", "prefinale", "finale"};
    return ids;
}

int roundRank(std::string_view round) {
    struct Rank {
        std::string_view id;
        int rank;
    };
    static constexpr Rank ranks[] = {{"names", 0},   {"all", 1},      {"requested", 2},
                                     {"128", 30},    {"64", 40},      {"32", 50},
                                     {"16", 60},     {"eight", 70},   {"quarter", 80},
                                     {"semi", 90},   {"prefinale", 98}, {"finale", 100}};
    int extra = 0;
    if (round.size() > 2 && round.substr(round.size() - 2) == ".2") {
        round.remove_suffix(2);
        extra = 1;
    }
    for (const auto& r : ranks)
        if (r.id == round) return (extra && r.rank < 30) ? -1 : r.rank + extra;
    return -1;
}

bool coupleValue(std::string_view couple, double& value) {
    std::string text(couple);
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    return end && *end == '\0' && errno == 0;
}

void sortCouplesNumerically(std::vector<std::string>& couples) {
    std::stable_sort(couples.begin(), couples.end(), [](const std::string& a, const std::string& b) {
        double va = 0, vb = 0;
        bool na = coupleValue(a, va), nb = coupleValue(b, vb);
        if (na != nb) return na;  // numbers first
        return na && va < vb;
    });
}

std::string nextJudgeId(std::string_view id) {
    auto succ = [](char c) -> char {  // 0 for "end"
        if (c >= 'A' && c < 'Z') return static_cast<char>(c + 1);
        if (c >= '0' && c < '9') return static_cast<char>(c + 1);
        return 0;
    };
    if (id.empty()) return "A";
    if (id.size() == 1) {
        char n = succ(id[0]);
        return n ? std::string(1, n) : std::string("AA");
    }
    char first = id[0], second = id[1];
    char n = succ(second);
    if (n) return std::string{first, n};
    char f = succ(first);
    if (!f) return std::string(id);  // ZZ and Z9 end the sequence
    return std::string{f, (second >= '0' && second <= '9') ? '1' : 'A'};
}

std::vector<std::string_view> splitKey(std::string_view key, std::size_t limit) {
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < limit) {
        auto pos = key.find(':');
        if (pos == std::string_view::npos) break;
        parts.push_back(key.substr(0, pos));
        key.remove_prefix(pos + 1);
    }
    parts.push_back(key);
    return parts;
}

}  // namespace qz::file
