// What the server reads from devices and writes beside the event: JSON bodies, codes typed by
// hand, the access file.
#include "server/access.hpp"
#include "server/json.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>

namespace qz::server {
namespace {

TEST(Json, refusesWhatIsNoJsonAndSaysWhere) {
    const char* bad[] = {"", "{", "{\"a\":}", "[1,]", "{\"a\" 1}", "01", "1.", "-", "\"abc", "\"a\\x\"",
                         "\"\\ud800\"", "tru", "{} {}", "[1] x", "\"a\nb\"", "1e999",
                         "[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]"};
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(parseJson(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(Json, readsValuesEscapesAndSurrogatePairs) {
    std::string error;
    // A raw string literal, so the backslashes reach the parser and the escapes are decoded there,
    // not by the compiler.
    auto j = parseJson(R"( {"c":"folder1","m":[["12",1],["9.1",0.5]],"s":"\u00e9\ud83d\ude00\"\\\/","t":true,"n":null} )", error);
    ASSERT_TRUE(j) << error;
    EXPECT_EQ(j->find("c")->string, "folder1");
    ASSERT_EQ(j->find("m")->array.size(), 2u);
    EXPECT_EQ(j->find("m")->array[1].array[0].string, "9.1");
    EXPECT_EQ(j->find("m")->array[1].array[1].number, 0.5);
    EXPECT_EQ(j->find("s")->string, "\xc3\xa9\xf0\x9f\x98\x80\"\\/");
    EXPECT_TRUE(j->find("t")->boolean);
    // A missing key gives a null pointer, so a caller must test the result before reading through
    // it.
    EXPECT_EQ(j->find("x"), nullptr);
}

TEST(Json, writtenTextsRoundTripAndNeverCloseAScript) {
    const std::string text = "</script><b>&\"\\\n\t\x01";
    const std::string quoted = jsonQuote(text);
    EXPECT_EQ(quoted.find('<'), std::string::npos);
    EXPECT_EQ(quoted.find('>'), std::string::npos);
    std::string error;
    auto back = parseJson(quoted, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->string, text);
    JsonWriter w;
    // The writer places commas and colons itself. "x" must come out as a string: C++ would rather
    // convert a char pointer to bool than to std::string if value() had only those two overloads.
    w.beginObject().key("a").beginArray().value(1).value("x").endArray().key("b").value(true).endObject();
    EXPECT_EQ(w.str(), R"({"a":[1,"x"],"b":true})");
}

TEST(AccessCodes, tokensHold128RandomBitsInTheTypingAlphabet) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string t = newToken();
        // With a 32-character alphabet each character carries 5 bits: 25 would hold 125, 26 hold
        // 130.
        ASSERT_EQ(t.size(), 26u);
        EXPECT_EQ(normalizeCode(t), t);
        EXPECT_TRUE(seen.insert(t).second);
    }
}

TEST(AccessCodes, typedCodesAreReadForgivingly) {
    const std::string token = "0123456789ABCDEFGHJKMNPQRS";
    struct Case {
        std::string typed, expected;
    } cases[] = {
        {shortCode(token), token},
        {"0123 4567 89ab cdef ghjk mnpq rs", token},
        {"O123-4567-89AB-CDEF-GHJK-MNPQ-RS", token},  // O typed for 0
        {"i", "1"},
        {"l", "1"},
        {"0123-U", ""},  // U is not of the alphabet
        {"<script>", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(normalizeCode(c.typed), c.expected) << c.typed;
    // Groups of four, with the two characters left over as the last group.
    EXPECT_EQ(shortCode(token), "0123-4567-89AB-CDEF-GHJK-MNPQ-RS");
}

TEST(AccessCodes, comparisonIsExact) {
    EXPECT_TRUE(constantTimeEqual("ABC", "ABC"));
    EXPECT_FALSE(constantTimeEqual("ABC", "ABD"));
    EXPECT_FALSE(constantTimeEqual("ABC", "ABCD"));
    EXPECT_FALSE(constantTimeEqual("", "A"));
}

TEST(AccessFileTest, keepsTokensForTheUserOnlyAndRevokedCardsStayKnown) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("qz_access_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string event = (dir / "spring.ska").string();
    AccessFile a = AccessFile::load(AccessFile::pathFor(event));
    EXPECT_EQ(a.path(), (dir / "spring.access").string());
    EXPECT_TRUE(a.ensure("A"));
    EXPECT_TRUE(a.ensure("B"));
    // ensure() returns true only when it had to create a token; a second call keeps the existing
    // one.
    EXPECT_FALSE(a.ensure("A"));
    const std::string oldA = a.tokenOf("A");
    // revoke() also issues the replacement, so tokenOf() gives a new token without another
    // ensure().
    a.revoke("A");
    const std::string newA = a.tokenOf("A");
    EXPECT_NE(oldA, newA);
    a.save();

    struct stat st{};
    ASSERT_EQ(::stat(a.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    for (const auto& e : fs::directory_iterator(dir))  // no temporary file left behind
        EXPECT_EQ(e.path().filename(), "spring.access");

    // Loaded afresh from disk, so the revoked mark must have been saved. find() returns revoked
    // cards too, so a caller must check the flag.
    AccessFile b = AccessFile::load(a.path());
    ASSERT_NE(b.find(oldA), nullptr);
    EXPECT_TRUE(b.find(oldA)->revoked);
    ASSERT_NE(b.find(newA), nullptr);
    EXPECT_FALSE(b.find(newA)->revoked);
    EXPECT_EQ(b.find(newA)->judge, "A");
    EXPECT_EQ(b.find(normalizeCode("nothing")), nullptr);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace qz::server
