/*
 * Parses couple numbers, sorts couples with that same parser, recognises competition ids and
 * splits keys, all from the text alone.
 */
#include "model/file_keys.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace qz::file {

bool coupleValue(std::string_view couple, double& value) {
    std::string text(couple);
    if (text.empty()) return false;
    // strtod reports an out-of-range number through errno and never clears it, so an older error
    // would reject a good number.
    errno = 0;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    // `inf` and `nan` are numbers to strtod, never couple numbers.
    return end && *end == '\0' && errno == 0 && std::isfinite(value);
}

bool isCompetitionId(std::string_view id) {
    if (id.size() <= 6 || id.compare(0, 6, "folder") != 0) return false;
    return std::all_of(id.begin() + 6, id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void sortCouplesNumerically(std::vector<std::string>& couples) {
    std::stable_sort(couples.begin(), couples.end(), [](const std::string& a, const std::string& b) {
        double va = 0, vb = 0;
        bool na = coupleValue(a, va), nb = coupleValue(b, vb);
        if (na != nb) return na;  // numbers first
        // Two texts that are not numbers compare equal, so 10, A, 2, B becomes 2, 10, A, B.
        return na && va < vb;
    });
}

// The parts point into the caller's text, which must outlive them. With limit 2, a:b:c gives a and
// b:c.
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
