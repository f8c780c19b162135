// Splitting a raw command line into arguments by the Windows conventions. Used where the
// system hands the program one command-line text rather than an argument vector.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qz::host {

// Spaces and tabs separate arguments outside double quotes; a double quote starts or ends a
// quoted stretch and is not copied; inside a quoted stretch two double quotes in a row stand
// for one literal double quote; backslashes are literal except before a double quote, where
// each pair of backslashes gives one backslash and an odd backslash makes the double quote
// literal. The text is split as it stands: the program name, when present, is the first word.
std::vector<std::string> splitWindowsCommandLine(std::string_view line);

// The arguments after the program's own name, as UTF-8. On Windows they are split from the
// system's wide command line by the rules above (the narrow argv of the C library would be in
// the ANSI code page); elsewhere they are argv as the system handed it over.
std::vector<std::string> programArguments(int argc, char** argv);

}  // namespace qz::host
