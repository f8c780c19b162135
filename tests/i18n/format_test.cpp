#include "i18n/format.hpp"

#include "host/interp.hpp"
#include "model/record.hpp"

#include <gtest/gtest.h>

namespace qz::i18n {
namespace {

struct FormatCase {
    const char* pattern;
    std::vector<std::string> args;
    const char* expected;
};

class FormatTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTable, fillsPlaceholders) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(format(c.pattern, c.args), c.expected) << c.pattern;
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, FormatTable,
    ::testing::Values(
        // Plain placeholders take the arguments in order.
        FormatCase{"%d couples among %s", {"12", "Waltz"}, "12 couples among Waltz"},
        FormatCase{"The program cannot write '%s'.", {"/data/x.lang"}, "The program cannot write '/data/x.lang'."},
        // Positional placeholders select their argument, skipping and reordering.
        FormatCase{"%1$d couples selected for %4$s (%2$d asked)", {"6", "7", "0", "1/2 Finale"},
                   "6 couples selected for 1/2 Finale (7 asked)"},
        FormatCase{"(%1$d prequalified, %2$d+%3$d=%4$d couples among %5$d for '%6$s')",
                   {"2", "4", "3", "7", "12", "1/4 Finale"},
                   "(2 prequalified, 4+3=7 couples among 12 for '1/4 Finale')"},
        FormatCase{"%2$s avant %1$s", {"un", "deux"}, "deux avant un"},
        FormatCase{"%1$s et encore %1$s", {"x"}, "x et encore x"},
        // No placeholder, a percent sign and a lone percent at the end.
        FormatCase{"50%% of the couples", {}, "50% of the couples"},
        FormatCase{"Force 50%", {}, "Force 50%"},
        // Width, flags and precision as the interpreter's format has them.
        FormatCase{"[%3d|%-4s|%05.1f]", {"7", "ab", "2.26"}, "[  7|ab  |002.3]"},
        FormatCase{"%.3s", {"abcdef"}, "abc"},
        FormatCase{"%x/%c", {"255", "65"}, "ff/A"},
        // Widths count characters, not bytes.
        FormatCase{"[%-6s]", {"Éloïse"}, "[Éloïse]"},
        FormatCase{"[%5s]", {"été"}, "[  été]"},
        // A real given to %d is cut to its whole part, as the interpreter does.
        FormatCase{"%d", {"3.75"}, "3"},
        FormatCase{"%d", {"-12"}, "-12"},
        // Faults of a translated text never fail: missing arguments leave the placeholder,
        // a word given to %d is shown as it is, unknown conversions are copied.
        FormatCase{"%1$d of %3$d", {"1", "2"}, "1 of %3$d"},
        FormatCase{"%s and %s", {"one"}, "one and %s"},
        FormatCase{"%d couples", {"many"}, "many couples"},
        FormatCase{"%q %y", {"a"}, "%q %y"},
        FormatCase{"%0$s", {"a"}, "%0$s"},
        // Widths and precisions are bounded: beyond 255 the placeholder stays as written
        // instead of filling gigabytes (or overflowing the number read).
        FormatCase{"[%1$400000000s]", {"a"}, "[%1$400000000s]"},
        FormatCase{"%.400000000f", {"1"}, "%.400000000f"},
        FormatCase{"%99999999999999999999d|%s", {"1", "b"}, "%99999999999999999999d|1"},
        FormatCase{"[%256s]", {"a"}, "[%256s]"},
        FormatCase{"100%", {"a"}, "100%"}));

TEST(FormatMessage, readsThePatternFromTheCatalogue) {
    Tcl_Interp* interp = host::createInterpreter("test", {});
    msgRecord(interp).set("compSelected1", "%1$d compétition sur %2$d");
    EXPECT_EQ(formatMessage(interp, "compSelected1", {"1", "4"}), "1 compétition sur 4");
    // A key the catalogue lacks shows the key itself.
    EXPECT_EQ(formatMessage(interp, "no:such:key", {"1"}), "no:such:key");
    Tcl_DeleteInterp(interp);
}

}  // namespace
}  // namespace qz::i18n
