#include "host/interp.hpp"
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
    auto keys = event.keys("notes:finale:*");
    ASSERT_EQ(keys.size(), 1u);
    event.unsetMatching("notes:*");
    EXPECT_TRUE(event.keys("notes:*").empty());
}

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
