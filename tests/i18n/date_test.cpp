#include "i18n/date.hpp"

#include "host/interp.hpp"
#include "model/record.hpp"

#include <gtest/gtest.h>

namespace qz::i18n {
namespace {

const std::vector<std::string> kFrenchMonths = {"janvier", "février", "mars",      "avril",   "mai",      "juin",
                                                "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};

TEST(ReplaceMonthNames, replacesEachEnglishNameByItsPosition) {
    struct Case {
        const char* text;
        std::vector<std::string> months;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"July 14, 2026", kFrenchMonths, "juillet 14, 2026"},
        {"14 May 2026 - 2 March", kFrenchMonths, "14 mai 2026 - 2 mars"},
        // A replacement is not replaced again, even when it is another English name.
        {"January", {"March", "x", "Marz"}, "March"},
        // Too short a list keeps the English names it lacks.
        {"December 1", {"Januar"}, "December 1"},
        {"no month here", kFrenchMonths, "no month here"},
    };
    for (const Case& c : cases) EXPECT_EQ(replaceMonthNames(c.text, c.months), c.expected) << c.text;
}

class FormatDateTest : public ::testing::Test {
protected:
    void SetUp() override {
        interp = host::createInterpreter("test", {});
        // Noon of 14 July 2026 in UTC: the same day in every time zone within 11 hours.
        tcl::evalScript(interp, "set ::env(TZ) UTC");
        seconds = 1784030400;
    }
    void TearDown() override { Tcl_DeleteInterp(interp); }
    Tcl_Interp* interp = nullptr;
    long long seconds = 0;
};

TEST_F(FormatDateTest, usesTheEnglishPatternByDefault) {
    EXPECT_EQ(formatDate(interp, seconds), "July 14, 2026");
}

TEST_F(FormatDateTest, frenchMonthsWithTheDayFirst) {
    Record msg = msgRecord(interp);
    msg.set("dateFormat", "%d %B %Y");
    msg.setList("months", kFrenchMonths);
    EXPECT_EQ(formatDate(interp, seconds), "14 juillet 2026");
}

// A translated pattern is data typed by a user: one the clock refuses gives the English one.
TEST_F(FormatDateTest, aPatternTheClockRefusesGivesTheEnglishPattern) {
    msgRecord(interp).set("dateFormat", "%E%d %B");
    EXPECT_EQ(formatDate(interp, seconds), "July 14, 2026");
}

TEST_F(FormatDateTest, aMonthsTextThatIsNotAListKeepsTheEnglishNames) {
    msgRecord(interp).set("months", "{unbalanced");
    EXPECT_EQ(formatDate(interp, seconds), "July 14, 2026");
}

}  // namespace
}  // namespace qz::i18n
