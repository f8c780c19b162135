/*
 * Expands printf-like patterns with text arguments for messages shown to the user. format reads
 * each placeholder from left to right, picks its argument and either pads it as text or turns it
 * into a number first and hands that to the C library. Nothing here throws over a bad pattern: a
 * placeholder that is unknown, too wide or without an argument stays in the output as written, and
 * an argument that is no number is shown as text. oversizedPlaceholder walks the same syntax
 * without formatting, to name the first placeholder whose width or precision exceeds
 * kMaxFieldWidth. formatMessage feeds format with a catalogue text.
 */
#include "i18n/format.hpp"

#include "model/numbers.hpp"
#include "model/record.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace qz::i18n {

namespace {

// A plain range check, because std::isdigit is undefined for the negative char values that UTF-8
// bytes can have.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The argument as a whole number, as the interpreter's format reads it: a decimal, hexadecimal
// (0x) or octal (0o) integer, or a real number truncated towards zero.
bool toInteger(const std::string& text, long long& value) {
    // Trimmed on a copy: the sign and prefix tests look at the first character, and both
    // conversions below must end exactly at the end of the text.
    std::string t = text;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.erase(t.begin());
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
    if (t.empty()) return false;
    errno = 0;
    char* end = nullptr;
    int base = 10;
    std::string digits = t;
    bool negative = false;
    // The sign comes off first so that the prefix test also sees signed numbers: "-0x1F" becomes
    // "1F" in base 16, 31, and is negated to -31.
    if (digits[0] == '-' || digits[0] == '+') {
        negative = digits[0] == '-';
        digits.erase(0, 1);
    }
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.erase(0, 2);
    } else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'o' || digits[1] == 'O')) {
        base = 8;
        digits.erase(0, 2);
    }
    // After a sign or 0o a digit must follow, since strtoll would itself accept a second sign and
    // read "--5" as a number. Hexadecimal is let through because it may begin with a letter.
    if (!digits.empty() && (isDigit(digits[0]) || base == 16)) {
        long long v = std::strtoll(digits.c_str(), &end, base);
        // Text left over ("12.7" stops at the point) or an overflow is not an error yet; both fall
        // through to the reading as a real number.
        if (end && *end == '\0' && errno == 0) {
            value = negative ? -v : v;
            return true;
        }
    }
    // Cleared again because an overflow in strtoll leaves errno set and strtod never resets it.
    errno = 0;
    end = nullptr;
    double d = std::strtod(t.c_str(), &end);
    if (end && *end == '\0' && errno == 0) {
        if (auto whole = wholeNumber<long long>(d)) {
            value = *whole;
            return true;
        }
    }
    return false;
}

bool toReal(const std::string& text, double& value) {
    char* end = nullptr;
    errno = 0;
    double d = std::strtod(text.c_str(), &end);
    // An empty text needs its own test: strtod consumes nothing there, yet end already points at
    // the terminator. On failure `value` is left untouched.
    if (text.empty() || !end || *end != '\0' || errno != 0) return false;
    value = d;
    return true;
}

// Formats one number with a C conversion built from the parsed flags, width and precision.
template <typename T>
std::string cFormat(const std::string& directive, T value) {
    // The directive must match T: "ll" with an integer conversion for long long, no length for
    // double. snprintf reports the full length even when it cuts, so a longer result is formatted
    // a second time into a string of that size, plus one byte for the terminator.
    char buffer[512];
    int n = std::snprintf(buffer, sizeof buffer, directive.c_str(), value);
    if (n < 0) return {};
    if (static_cast<size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<size_t>(n));
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), directive.c_str(), value);
    big.resize(static_cast<size_t>(n));
    return big;
}

// Pads a text to a width (counted in characters, not bytes, so accented names line up).
std::string padText(const std::string& text, const std::string& flags, int width, int precision) {
    std::string t = text;
    if (precision >= 0) {
        // Cut after `precision` characters of UTF-8.
        size_t i = 0;
        int count = 0;
        while (i < t.size() && count < precision) {
            unsigned char c = static_cast<unsigned char>(t[i]);
            // The lead byte tells the length of the character, so the cut never falls inside one.
            i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            ++count;
        }
        // A sequence broken off at the end of the text can carry i past it; resize would then
        // lengthen the text.
        if (i < t.size()) t.resize(i);
    }
    int chars = 0;
    // Continuation bytes (10xxxxxx) are not counted: "Zoë" has four bytes but three characters, so
    // width 5 adds two blanks.
    for (unsigned char c : t)
        if ((c & 0xC0) != 0x80) ++chars;
    if (width > chars) {
        std::string pad(static_cast<size_t>(width - chars), ' ');
        t = flags.find('-') != std::string::npos ? t + pad : pad + t;
    }
    return t;
}

// The number of a width or precision, or kMaxFieldWidth + 1 for any larger one.
int boundedNumber(std::string_view digits) {
    int n = 0;
    // Stopping at the bound keeps n from overflowing on a long row of digits. No digits give 0, so
    // "%.f" has precision 0 as in C.
    for (char c : digits) {
        n = n * 10 + (c - '0');
        if (n > kMaxFieldWidth) return kMaxFieldWidth + 1;
    }
    return n;
}

}  // namespace

std::optional<std::string> oversizedPlaceholder(std::string_view pattern) {
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') continue;
        const size_t start = i++;
        if (i < pattern.size() && pattern[i] == '%') continue;
        // Digits are a position only when '$' follows: "%2$s" has position 2, while in "%12s" i
        // stays put and the digits are read again as the width.
        size_t j = i;
        while (j < pattern.size() && isDigit(pattern[j])) ++j;
        if (j > i && j < pattern.size() && pattern[j] == '$') i = j + 1;
        while (i < pattern.size() && std::string_view("-+ 0#").find(pattern[i]) != std::string_view::npos) ++i;
        size_t w = i;
        while (i < pattern.size() && isDigit(pattern[i])) ++i;
        bool oversized = i > w && boundedNumber(pattern.substr(w, i - w)) > kMaxFieldWidth;
        if (i < pattern.size() && pattern[i] == '.') {
            size_t p = ++i;
            while (i < pattern.size() && isDigit(pattern[i])) ++i;
            oversized = oversized || boundedNumber(pattern.substr(p, i - p)) > kMaxFieldWidth;
        }
        // Includes the character after the numbers, unless the pattern ends there.
        if (oversized) return std::string(pattern.substr(start, std::min<size_t>(i + 1, pattern.size()) - start));
        --i;  // the loop's step moves on from the conversion character
    }
    return std::nullopt;
}

std::string format(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    size_t next = 0;  // the argument that the next plain placeholder takes
    size_t i = 0;
    while (i < pattern.size()) {
        char c = pattern[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        size_t start = i++;
        if (i < pattern.size() && pattern[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // %[n$][flags][width][.precision][l|h]conversion
        size_t position = 0;
        size_t j = i;
        while (j < pattern.size() && isDigit(pattern[j])) ++j;
        if (j > i && j < pattern.size() && pattern[j] == '$') {
            // "%0$s" gives 0, the same as no position; the '$' test further down tells the two
            // apart and leaves it as written.
            position = static_cast<size_t>(std::strtoul(std::string(pattern.substr(i, j - i)).c_str(),
                                                        nullptr, 10));
            i = j + 1;
        }
        std::string flags;
        while (i < pattern.size() && std::string_view("-+ 0#").find(pattern[i]) != std::string_view::npos)
            flags += pattern[i++];
        int width = -1;
        size_t w = i;
        while (i < pattern.size() && isDigit(pattern[i])) ++i;
        if (i > w) width = boundedNumber(pattern.substr(w, i - w));
        int precision = -1;
        if (i < pattern.size() && pattern[i] == '.') {
            size_t p = ++i;
            while (i < pattern.size() && isDigit(pattern[i])) ++i;
            precision = boundedNumber(pattern.substr(p, i - p));
        }
        while (i < pattern.size() && (pattern[i] == 'l' || pattern[i] == 'h')) ++i;
        // The pattern ends inside a placeholder: the remainder is copied as it stands.
        if (i >= pattern.size()) {
            out.append(pattern.substr(start));
            break;
        }
        char conversion = pattern[i++];
        std::string_view written = pattern.substr(start, i - start);
        // A width or precision beyond the bound would fill a text of gigabytes: the
        // placeholder stays as written, like one the text cannot fill.
        if (std::string_view("sdiuxXocfeEgG").find(conversion) == std::string_view::npos ||
            (position == 0 && written.find('$') != std::string_view::npos) || width > kMaxFieldWidth ||
            precision > kMaxFieldWidth) {
            out.append(written);
            continue;
        }
        // Only plain placeholders advance `next`: "%2$s %s" takes the second argument, then the
        // first. Placeholders rejected above take none, so "%y %s" still gives the first argument
        // to %s.
        size_t index = position > 0 ? position - 1 : next++;
        if (index >= args.size()) {
            out.append(written);
            continue;
        }
        const std::string& arg = args[index];
        // Rebuilt from the parsed parts, leaving out the position and any l or h, since the length
        // must suit the type passed here: "%2$05d" becomes "%05lld".
        std::string directive = "%" + flags;
        if (width >= 0) directive += std::to_string(width);
        if (precision >= 0 && conversion != 'c') {
            directive += '.';
            directive += std::to_string(precision);
        }
        switch (conversion) {
        case 's':
            out += padText(arg, flags, width, precision);
            break;
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o': {
            long long v = 0;
            // Not a number: the argument keeps its width but is passed without the precision,
            // which would cut it as a text.
            if (!toInteger(arg, v)) {
                out += padText(arg, flags, width, -1);
                break;
            }
            char conv = conversion == 'i' ? 'd' : conversion;
            out += cFormat(directive + "ll" + conv, v);
            break;
        }
        case 'c': {
            long long v = 0;
            // Beyond 0x10FFFF there is no Unicode character, so the argument itself is shown.
            if (!toInteger(arg, v) || v < 0 || v > 0x10FFFF) {
                out += padText(arg, flags, width, -1);
                break;
            }
            // A code point, written in UTF-8.
            std::string ch;
            auto cp = static_cast<unsigned long>(v);
            // The size of the code point decides between one and four bytes: 233 (é) becomes C3
            // A9, 0x20AC (€) becomes E2 82 AC.
            if (cp < 0x80) {
                ch += static_cast<char>(cp);
            } else if (cp < 0x800) {
                ch += static_cast<char>(0xC0 | (cp >> 6));
                ch += static_cast<char>(0x80 | (cp & 0x3F));
            } else if (cp < 0x10000) {
                ch += static_cast<char>(0xE0 | (cp >> 12));
                ch += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                ch += static_cast<char>(0x80 | (cp & 0x3F));
            } else {
                ch += static_cast<char>(0xF0 | (cp >> 18));
                ch += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
                ch += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                ch += static_cast<char>(0x80 | (cp & 0x3F));
            }
            out += padText(ch, flags, width, -1);
            break;
        }
        // Only f, e, E, g and G arrive here; the list of conversions above has turned away
        // everything else.
        default: {
            double d = 0;
            if (!toReal(arg, d)) {
                out += padText(arg, flags, width, -1);
                break;
            }
            out += cFormat(directive + conversion, d);
            break;
        }
        }
    }
    return out;
}

// The arguments are matched by order or by position, so a translation can reorder them with "%2$s"
// while callers keep one fixed order.
std::string formatMessage(Tcl_Interp* interp, std::string_view key,
                          const std::vector<std::string>& args) {
    return format(msg(interp, key), args);
}

}  // namespace qz::i18n
