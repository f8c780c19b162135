#include "scoring/types.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qz::scoring {

std::string formatPlace(Place place) {
    if (std::isfinite(place) && place == std::floor(place) && std::fabs(place) < 1e15) {
        return std::to_string(static_cast<long long>(place));
    }
    // Places and their sums are multiples of 0.5; %.17g would print noise for others, so
    // take the shortest representation that reads back to the same double.
    char buf[40];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, place);
        if (std::strtod(buf, nullptr) == place) break;
    }
    return buf;
}

bool parsePlace(const std::string& text, Place& out) {
    if (text.empty()) return false;
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(begin, &end);
    while (end && (*end == ' ' || *end == '\t' || *end == '\n')) ++end;
    if (end == begin || *end != '\0' || errno == ERANGE || !std::isfinite(value)) return false;
    out = value;
    return true;
}

}  // namespace qz::scoring
