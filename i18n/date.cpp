#include "i18n/date.hpp"

#include "model/record.hpp"
#include "model/tcl.hpp"

#include <array>
#include <ctime>
#include <string_view>

namespace qz::i18n {

namespace {

constexpr std::array<std::string_view, 12> kEnglishMonths = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

}  // namespace

// Tries the twelve names at each position of the text. With months {"janvier"}, "January 5"
// becomes "janvier 5", while "March 5" stays as it is because index 2 is past the end of the list.
std::string replaceMonthNames(const std::string& text, const std::vector<std::string>& months) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        int found = -1;
        size_t length = 0;
        for (size_t m = 0; m < kEnglishMonths.size(); ++m) {
            std::string_view name = kEnglishMonths[m];
            if (name.size() > length && text.compare(i, name.size(), name) == 0) {
                found = static_cast<int>(m);
                length = name.size();
            }
        }
        if (found < 0) {
            // Only one byte is copied, but a multi-byte UTF-8 character still arrives whole, as
            // its bytes follow one by one.
            out += text[i++];
            continue;
        }
        size_t m = static_cast<size_t>(found);
        out += m < months.size() ? months[m] : std::string(kEnglishMonths[m]);
        i += length;
    }
    return out;
}

std::string formatDate(Tcl_Interp* interp, long long seconds) {
    Record catalogue = msgRecord(interp);
    constexpr const char* kEnglishPattern = "%B %d, %Y";
    std::string pattern = catalogue.get("dateFormat", kEnglishPattern);
    // The C locale gives the English month names that the replacement below expects.
    auto format = [&](const std::string& p) {
        return tcl::eval(interp, {"::clock", "format", tcl::Obj(Tcl_NewWideIntObj(seconds)), "-format", p,
                                  "-locale", "C"})
            .str();
    };
    std::string text;
    try {
        text = format(pattern);
    } catch (const tcl::Error&) {
        // A translated pattern the clock refuses (`%E%d`) gives the date in the English pattern.
        text = format(kEnglishPattern);
    }
    std::vector<std::string> months;
    try {
        months = catalogue.getList("months");
    } catch (const tcl::Error&) {
        // A months text that is not a list leaves the English names.
    }
    return replaceMonthNames(text, months);
}

std::string today(Tcl_Interp* interp) {
    return formatDate(interp, static_cast<long long>(std::time(nullptr)));
}

}  // namespace qz::i18n
