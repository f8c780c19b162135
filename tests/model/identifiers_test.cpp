/*
 * Checks the rules for judge letters, round names, record keys and couple numbers as plain
 * functions from text to text, number or yes and no. No interpreter or event is needed, and the
 * tests share no state. Most are tables of inputs and expected answers, with the input printed on
 * a failure. The orders checked here are those in which judges, rounds and couples are sorted.
 */
#include "model/identifiers.hpp"

#include <gtest/gtest.h>

namespace qz::id {
namespace {

// Letters carry like digits, so Z gives AA and AZ gives BA. Ids with a digit run from 1 to 9 and
// then change the letter, A9 to B1. ZZ and Z9 return themselves, which marks the end.
TEST(JudgeLetters, nextLetterFollowsTheSequence) {
    const std::pair<const char*, const char*> cases[] = {
        {"A", "B"},   {"Y", "Z"},   {"Z", "AA"},  {"AA", "AB"}, {"AZ", "BA"}, {"YZ", "ZA"},
        {"ZZ", "ZZ"}, {"A1", "A2"}, {"A8", "A9"}, {"A9", "B1"}, {"Z9", "Z9"}, {"", "A"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(nextJudgeLetter(in), out) << in;
}

TEST(JudgeLetters, sequenceFromAReachesZZInOrder) {
    std::vector<std::string> seen{"A"};
    // The sequence ends where a letter is its own successor; the limit of 1000 stops the loop if
    // that never happens.
    while (seen.size() < 1000 && nextJudgeLetter(seen.back()) != seen.back())
        seen.push_back(nextJudgeLetter(seen.back()));
    // 26 single letters and 676 pairs make 702, so AA has index 26.
    ASSERT_EQ(seen.size(), 26u + 26u * 26u);
    EXPECT_EQ(seen[26], "AA");
    EXPECT_EQ(seen.back(), "ZZ");
    // The proposed sequence is already in the judge order.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end(),
                               [](const auto& a, const auto& b) { return compareJudges(a, b) < 0; }));
}

// Length counts first, so Z comes before A1. Among ids of equal length a digit sorts before a
// letter, hence A1 before AA.
TEST(JudgeLetters, sortPutsOneCharacterIdsFirst) {
    std::vector<std::string> judges{"AA", "B", "A1", "C"};
    sortJudges(judges);
    EXPECT_EQ(judges, (std::vector<std::string>{"B", "C", "A1", "AA"}));
    EXPECT_LT(compareJudges("Z", "A1"), 0);
    EXPECT_GT(compareJudges("B1", "AA"), 0);
    EXPECT_EQ(compareJudges("K", "K"), 0);
}

TEST(JudgeLetters, validIds) {
    for (const char* ok : {"A", "Z", "AB", "A1", "Z9"}) EXPECT_TRUE(isJudgeId(ok)) << ok;
    for (const char* bad : {"", "a", "1", "1A", "ABC", "A-", "Ab"}) EXPECT_FALSE(isJudgeId(bad)) << bad;
}

// A second chance ranks one above its main round, so quarter.2 is 81 and still below semi at 90.
// Unknown names give -1, as does ".2" after something that has no second chance.
TEST(RoundIds, ranksOrderTheRounds) {
    const std::pair<const char*, int> cases[] = {
        {"names", 0},      {"all", 1},        {"requested", 2}, {"128", 30},      {"64", 40},
        {"32", 50},        {"16", 60},        {"eight", 70},    {"quarter", 80},  {"quarter.2", 81},
        {"semi", 90},      {"semi.2", 91},    {"prefinale", 98}, {"finale", 100}, {"16.2", 61},
        {"bogus", -1},     {"all.2", -1},     {".2", -1},
    };
    for (auto [round, rank] : cases) EXPECT_EQ(roundRank(round), rank) << round;
}

TEST(RoundIds, secondChanceIds) {
    EXPECT_EQ(secondChanceId("quarter"), "quarter.2");
    EXPECT_TRUE(isSecondChance("quarter.2"));
    EXPECT_FALSE(isSecondChance("quarter"));
    EXPECT_EQ(mainRoundOf("semi.2"), "semi");
    EXPECT_EQ(mainRoundOf("semi"), "semi");
}

TEST(Keys, notesKeysSplitBackIntoTheirParts) {
    EXPECT_EQ(notesKey("16", "6", "Waltz"), "notes:16:6:Waltz");
    // The dance keeps its space, since only colons separate the parts.
    auto parts = splitNotesKey(notesKey("finale", "12", "Viennese Waltz"));
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->round, "finale");
    EXPECT_EQ(parts->couple, "12");
    EXPECT_EQ(parts->dance, "Viennese Waltz");
    EXPECT_EQ(splitNotesKey("notes:finale:12:__11__")->dance, "__11__");
    EXPECT_FALSE(splitNotesKey("judges:finale"));
    EXPECT_FALSE(splitNotesKey("notes:finale"));
    EXPECT_EQ(exclusionKey("Jive"), "exclusion:finale:Jive");
    EXPECT_EQ(roundKey("quarter.2", "nb"), "round:quarter.2:nb");
}

TEST(CoupleNumbers, typedPattern) {
    // Up to four digits, then optionally a point and one digit (partial texts pass while typed).
    for (const char* ok : {"", "1", "1234", "12.5", "12.", ".5", "0012", "1234.5"})
        EXPECT_TRUE(matchesCouplePattern(ok)) << ok;
    for (const char* bad : {"12345", "99999", "123456", "1234.56", "12.55", "a", "1 2", "-1", "12.5.1"})
        EXPECT_FALSE(matchesCouplePattern(bad)) << bad;
}

TEST(CoupleNumbers, canonicalForm) {
    const std::pair<const char*, const char*> cases[] = {
        {"12", "12"}, {"012", "12"}, {"12.0", "12"}, {"12.5", "12.5"}, {"0", "0"}, {"10012", "10012"},
    };
    // Leading zeros and a decimal 0 are dropped. Texts accepted while typing, such as "12." or
    // ".5", have no canonical form and give no value.
    for (auto [in, out] : cases) EXPECT_EQ(normalizeCoupleNumber(in).value_or("<none>"), out) << in;
    for (const char* bad : {"", ".", ".5", "12.", "12.55", "x"}) EXPECT_FALSE(normalizeCoupleNumber(bad)) << bad;
    EXPECT_EQ(startNumber("12.1"), "12");
    EXPECT_TRUE(isAlias("12.1"));
    EXPECT_FALSE(isAlias("12"));
}

TEST(CoupleNumbers, sortIsNumericAndStable) {
    std::vector<std::string> couples{"10", "9.1", "100", "9", "2"};
    sortCouples(couples);
    // As text, 10 and 100 would come before 2; here 9.1 falls between 9 and 10.
    EXPECT_EQ(couples, (std::vector<std::string>{"2", "9", "9.1", "10", "100"}));
}

}  // namespace
}  // namespace qz::id
