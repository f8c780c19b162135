// Heats: sizes, the heat of a position, the reproducible random order, the layout.
#include "scoring/heats.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace qz::scoring {
namespace {

Couples numbers(int from, int to) {
    Couples c;
    for (int i = from; i <= to; ++i) c.push_back(std::to_string(i));
    return c;
}

TEST(Heats, sizesByType) {
    struct Case {
        int couples, size;
        const char* type;
        HeatSizes expected;
    };
    const std::vector<Case> cases = {
        {25, 12, "add", {1, 13, 1, 12}},    // 13 + 12
        {25, 12, "sub", {1, 9, 2, 8}},      // 9 + 8 + 8
        {30, 12, "add", {2, 12, 1, 6}},     // 12 + 12 + 6: too few heats to spread 6
        {30, 12, "sub", {3, 10, 0, 0}},     // 10 + 10 + 10
        {12, 12, "sub", {1, 12, 0, 0}},
        {12, 12, "add", {1, 12, 0, 0}},
        {7, 2, "sub", {7, 1, 0, 0}},        // seven heats of one couple
        {24, 12, "sub", {2, 12, 0, 0}},
        {24, 12, "add", {0, 13, 2, 12}},
        {25, 12, "exact", {2, 12, 1, 1}},
        {24, 12, "exact", {2, 12, 1, 0}},   // the heat of the rest may be empty
        {0, 12, "sub", {1, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.couples << "/" << c.size << " " << c.type);
        EXPECT_EQ(computeHeatsSize(c.couples, c.size, c.type), c.expected);
    }
}

TEST(Heats, heatOfEveryPosition) {
    // 9 + 8 + 8
    std::vector<int> heats;
    for (int i = 0; i < 25; ++i) heats.push_back(inHeat(25, 12, "sub", i));
    std::vector<int> expected(25, 0);
    std::fill(expected.begin() + 9, expected.begin() + 17, 1);
    std::fill(expected.begin() + 17, expected.end(), 2);
    EXPECT_EQ(heats, expected);
    // 13 + 12
    EXPECT_EQ(inHeat(25, 12, "add", 12), 0);
    EXPECT_EQ(inHeat(25, 12, "add", 13), 1);
    EXPECT_EQ(inHeat(25, 12, "add", 24), 1);
    // 12 + 12 + 6
    EXPECT_EQ(inHeat(30, 12, "add", 23), 1);
    EXPECT_EQ(inHeat(30, 12, "add", 24), 2);
    EXPECT_EQ(inHeat(30, 12, "add", 29), 2);
}

TEST(Heats, randomOrderIsReproducibleAndAPermutation) {
    Couples couples = numbers(1, 40);
    Couples a = randomOrder(couples);
    Couples reversed(couples.rbegin(), couples.rend());
    EXPECT_EQ(randomOrder(reversed), a);  // the same couples in another order: the same heats
    EXPECT_EQ(randomOrder(couples), a);
    EXPECT_NE(a, couples);
    Couples sorted = a;
    std::sort(sorted.begin(), sorted.end(), coupleNumberLess);
    EXPECT_EQ(sorted, couples);
    // Other couples give another order.
    Couples other = numbers(2, 41);
    Couples b = randomOrder(other);
    for (auto& c : b) c = std::to_string(std::stoi(c) - 1);
    EXPECT_NE(b, a);
}

TEST(Heats, layoutSortsEachHeatAndPutsPrequalifiedCouplesLast) {
    Couples ordered = {"9", "3", "7", "1", "5", "2", "8"};
    Couples out = layOutHeats(ordered, {"40", "41"}, 3, "sub");
    // 7 couples, size 3, sub: s2 = 7/3 = 2, h2 = 3, rest2 = 1 -> one heat of 3, two of 2.
    EXPECT_EQ(out, (Couples{"3", "7", "9", "1", "5", "2", "8", "40", "41"}));
    EXPECT_EQ(computeHeatsSize(7, 3, "sub"), (HeatSizes{1, 3, 2, 2}));
}

TEST(Heats, coupleNumbersCompareAsNumbers) {
    EXPECT_TRUE(coupleNumberLess("9", "10"));
    EXPECT_FALSE(coupleNumberLess("10", "9"));
    EXPECT_TRUE(coupleNumberLess("12", "12.1"));
}

}  // namespace
}  // namespace qz::scoring
