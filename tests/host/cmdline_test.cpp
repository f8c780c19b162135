// Splitting a raw command line by the Windows quoting rules.
#include "host/cmdline.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace qz::host {
namespace {

struct SplitCase {
    const char* line;
    std::vector<std::string> args;
};

// Test names show the command line.
void PrintTo(const SplitCase& c, std::ostream* out) { *out << '[' << c.line << ']'; }

class SplitWindowsCommandLine : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitWindowsCommandLine, GivesTheArgumentsAsTyped) {
    EXPECT_EQ(splitWindowsCommandLine(GetParam().line), GetParam().args) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitWindowsCommandLine,
    ::testing::Values(
        SplitCase{"", {}},
        SplitCase{"  \t ", {}},
        SplitCase{"qz.exe", {"qz.exe"}},
        SplitCase{"qz.exe  event.ska\tother.ska ", {"qz.exe", "event.ska", "other.ska"}},
        // A path with a blank, in double quotes: one argument without the quotes.
        SplitCase{"qz.exe \"C:\\My Events\\ball.ska\"", {"qz.exe", "C:\\My Events\\ball.ska"}},
        // a, two backslashes, a quote, b, blank, c, closing quote: a, one backslash, b, blank, c.
        SplitCase{"a\\\\\"b c\"", {"a\\b c"}},
        // An odd backslash makes the quote literal.
        SplitCase{"a\\\"b c", {"a\"b", "c"}},
        SplitCase{"a\\\\\\\"b", {"a\\\"b"}},
        // Backslashes not before a quote are literal.
        SplitCase{"C:\\dir\\\\file x\\", {"C:\\dir\\\\file", "x\\"}},
        // Two quotes inside a quoted stretch stand for one literal quote.
        SplitCase{"\"say \"\"hi\"\" now\"", {"say \"hi\" now"}},
        // Quotes join stretches into one word; an empty quoted stretch is an empty argument.
        SplitCase{"ab\"c d\"ef \"\" x", {"abc def", "", "x"}},
        SplitCase{"\"unterminated  quote", {"unterminated  quote"}},
        SplitCase{"-geometry 10x10 -name foo", {"-geometry", "10x10", "-name", "foo"}}));

}  // namespace
}  // namespace qz::host
