// Whole numbers taken from decimal values that come from a file, a plug-in or the user.
//
// A value such as `1e26`, `inf` or `nan` is a valid floating-point number but has no integer
// value; converting it with a cast is undefined behaviour (and gives INT_MIN on common
// machines). Every conversion of a read number to an integer goes through these helpers, which
// refuse values outside the target type instead.
#pragma once

#include <cmath>
#include <limits>
#include <optional>

namespace qz {

// `value` truncated toward zero when it is finite and the result fits `Int`; nullopt otherwise.
template <typename Int>
std::optional<Int> wholeNumber(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    double truncated = std::trunc(value);
    // The bounds as doubles, both exact powers of two: the highest value of the type itself
    // would round up to its successor, so the first value beyond it is used instead.
    constexpr double lowest = static_cast<double>(std::numeric_limits<Int>::lowest());
    constexpr double beyond = 2.0 * static_cast<double>(std::numeric_limits<Int>::max() / 2 + 1);
    if (truncated < lowest || truncated >= beyond) return std::nullopt;
    return static_cast<Int>(truncated);
}

// `value` as an int, or `fallback` when it has no int value.
inline int wholeNumberOr(double value, int fallback) {
    return wholeNumber<int>(value).value_or(fallback);
}

}  // namespace qz
