/*
 * Tests how records store values as Tcl array elements, and the helpers that turn text into whole
 * numbers, short excerpts and quoted list words. The record tests use a new interpreter each,
 * while the helper tests need none. The common concern is input at the edges: Tcl syntax inside
 * values, absent keys, and numbers too large for their type.
 */
#include "host/interp.hpp"
#include "model/excerpt.hpp"
#include "model/numbers.hpp"
#include "model/record.hpp"

#include <gtest/gtest.h>

namespace qz {
namespace {

class RecordTest : public ::testing::Test {
protected:
    void SetUp() override { interp = host::createInterpreter("test", {}); }
    void TearDown() override { Tcl_DeleteInterp(interp); }
    Tcl_Interp* interp = nullptr;
};

TEST_F(RecordTest, keepsHostileValuesAsPlainWords) {
    Record folder = folderRecord(interp, "folder3.Viennese Waltz");
    // Each name has a meaning in Tcl syntax. If one were substituted instead of stored, "[exit]"
    // would run as a command and "$x" would read a variable.
    const std::vector<std::string> names = {"[exit]", "{", "a\\", "$x", "two words", "\"q\"", ""};
    folder.setList("couples:names", names);
    EXPECT_EQ(folder.getList("couples:names"), names);
    // The interpreter sees the same array under its namespace name.
    tcl::Obj v = tcl::eval(interp, {"set", "skating::folder3.Viennese Waltz(couples:names)"});
    EXPECT_EQ(tcl::splitList(v.str()), names);
}

TEST_F(RecordTest, missingKeysFallBackAndAtThrows) {
    Record event = eventRecord(interp);
    EXPECT_FALSE(event.has("general:title"));
    EXPECT_EQ(event.get("general:title", "none"), "none");
    EXPECT_THROW(event.at("general:title"), tcl::Error);
    event.set("notes:finale:12:Waltz", "1 2 3");
    event.set("notes:semi:12:Waltz", "1 0 1");
    // Patterns cover the whole key, so the finale pattern leaves out the semi entry; "notes:*"
    // then clears both.
    auto keys = event.keys("notes:finale:*");
    ASSERT_EQ(keys.size(), 1u);
    event.unsetMatching("notes:*");
    EXPECT_TRUE(event.keys("notes:*").empty());
}

TEST_F(RecordTest, missingKeysReadAsEmptyLists) {
    // A competition whose `couples:semi` line was removed: every reader of the key sees nothing.
    Record folder = folderRecord(interp, "folder1");
    EXPECT_TRUE(tcl::elements(folder.getObj("couples:semi")).empty());
    EXPECT_TRUE(folder.getList("couples:semi").empty());
}

TEST_F(RecordTest, numbersWithoutAnIntValueReadAsTheFallback) {
    // A cast of 1e26, inf or nan to int is undefined; such values are not numbers of the record.
    Record event = eventRecord(interp);
    // Fractions are cut toward zero, so 12.7 gives 12 and -3.5 gives -3. The -1 rows are the
    // fallback passed below.
    const std::pair<const char*, int> cases[] = {
        {"12", 12},       {"12.7", 12},    {"-3.5", -3},   {"1e26", -1}, {"-1e26", -1},
        {"inf", -1},      {"-inf", -1},    {"nan", -1},    {"1e400", -1}, {"99999999999999999999", -1},
        {"2147483647", 2147483647}, {"2147483648.5", -1}, {"word", -1},
    };
    for (auto [text, expected] : cases) {
        event.set("n", text);
        EXPECT_EQ(event.getInt("n", -1), expected) << text;
    }
}

// The range applies to the value after its fraction is cut: -2147483648.9 becomes the smallest int
// and is accepted, while -2147483649.0 is refused. The minimum is written as a subtraction because
// 2147483648 does not fit an int literal.
TEST(WholeNumber, refusesValuesOutsideTheType) {
    EXPECT_EQ(wholeNumber<int>(-2147483648.0), -2147483647 - 1);
    EXPECT_EQ(wholeNumber<int>(-2147483648.9), -2147483647 - 1);
    EXPECT_FALSE(wholeNumber<int>(-2147483649.0));
    EXPECT_FALSE(wholeNumber<int>(2147483648.0));
    EXPECT_FALSE(wholeNumber<long>(9.3e18));
    EXPECT_EQ(wholeNumber<long>(-7.9), -7);
}

TEST(Excerpt, quotesTheFirstLineUpToALength) {
    EXPECT_EQ(excerpt("short"), "short");
    EXPECT_EQ(excerpt(std::string(100, 'a'), 10), std::string(10, 'a') + "\u2026");
    EXPECT_EQ(excerpt("first line\nsecond line"), "first line\u2026");
    // A character of several bytes is never cut.
    EXPECT_EQ(excerpt("\u00e9\u00e9\u00e9", 2), "\u00e9\u00e9\u2026");
    // Offset 4 is the letter c, with two line breaks before it; lines count from 1, hence 3.
    EXPECT_EQ(lineOfOffset("a\nb\nc", 4), 3u);
}

// Spaces, "$" and a leading "#" lead to braces. An unbalanced brace, "]", a quote inside a word or
// a final backslash is escaped instead, and balanced braces inside a word stay as they are.
TEST(ListQuoting, followsTheInterpreter) {
    // [list $x] as Tcl 8.6 writes a single word.
    const std::pair<const char*, const char*> cases[] = {
        {"", "{}"}, {"abc", "abc"}, {"a b", "{a b}"}, {"a{b", "a\\{b"}, {"a]b", "a\\]b"},
        {"#a", "{#a}"}, {"a\\", "a\\\\"}, {"$x", "{$x}"}, {"a\"b", "a\\\"b"}, {"a{b}c", "a{b}c"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(tcl::quoteElement(in), out) << in;
}

}  // namespace
}  // namespace qz
