// Dates proposed to the user, in the catalogue's date format and month names.
#pragma once

#include <tcl.h>

#include <string>
#include <vector>

namespace qz::i18n {

// Replaces every English month name ("January" ... "December") in `text` by the entry of
// `months` at the same position. Names are matched whole, longest first, in one pass, so a
// translated name is never translated again; a position `months` lacks keeps the English name.
std::string replaceMonthNames(const std::string& text, const std::vector<std::string>& months);

// The date `seconds` (since the epoch, local time) formatted with the toolkit's clock
// formatting and the pattern msg(dateFormat), then with the English month names replaced by
// msg(months). Used for the date proposed in the quick-new dialog. A pattern the clock
// refuses gives the date in the English pattern "%B %d, %Y".
// Reads: msg(dateFormat), msg(months)
std::string formatDate(Tcl_Interp* interp, long long seconds);

// formatDate of the current time.
std::string today(Tcl_Interp* interp);

}  // namespace qz::i18n
