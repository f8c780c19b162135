// Reading the preferences and colours of the interface record `gui` (pref:*, color:*).
//
// The program's defaults are one table, host::preferenceDefaults() (host/preferences.hpp). Every
// reader of a preference goes through these functions: a key that gui does not hold (a plug-in
// removed it), or a number read from a value that is none, takes that table's default, so no
// default is written twice. The host hands the table's lookup to this layer when it sets the
// defaults (host::setPreferenceDefaults); the layers below the host cannot name it themselves.
#pragma once

#include <tcl.h>

#include <string>
#include <string_view>
#include <vector>

namespace qz {

// The value of `key` in gui, or the table's default ("" when the table has none).
std::string preference(Tcl_Interp* interp, std::string_view key);
// The value as a whole number (a whole real such as 5.0 counts), else the table's default as
// one, else 0.
int preferenceInt(Tcl_Interp* interp, std::string_view key);
// The value as a list, read with the interpreter's list functions (the default's when gui lacks
// the key); a value of gui that is no list throws tcl::Error, as Record::getList does.
std::vector<std::string> preferenceList(Tcl_Interp* interp, std::string_view key);

// The table's default of one key ("" when it has none, or before the host handed its lookup).
std::string tableDefault(std::string_view key);
using PreferenceDefaultLookup = std::string (*)(std::string_view key);
void setPreferenceDefaultLookup(PreferenceDefaultLookup lookup);

}  // namespace qz
