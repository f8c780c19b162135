/*
 * Checks the message catalogue from two sides: as the msg record of a freshly created interpreter,
 * and as the built-in tables it is made from. The fixture creates an interpreter before a test and
 * deletes it afterwards, and msgRecord opens the texts held there. The table tests go through
 * builtinTexts, builtinLists and builtinCatalogue without that record, looking at key names,
 * placeholders and the agreement with data/english.lang. Lists are stored as Tcl list text, so the
 * tests split them before looking at single words.
 */
#include "i18n/catalogue.hpp"

#include "i18n_test_support.hpp"
#include "model/record.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace qz::i18n {
namespace {

using testing::placeholders;
using testing::readBytes;
using testing::writeBytes;

// Googletest builds a new fixture object for each test, so texts changed in one interpreter cannot
// reach another test. The fixture owns interp and must delete it in TearDown.
class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { interp = host::createInterpreter("test", {}); }
    void TearDown() override { Tcl_DeleteInterp(interp); }
    Tcl_Interp* interp = nullptr;
};

TEST_F(CatalogueTest, theInterpreterStartsWithTheEnglishTexts) {
    // A sample of keys with their exact texts, line breaks and trailing blanks included. Rewording
    // one of these texts in the catalogue means changing it here too.
    const std::vector<std::pair<std::string, std::string>> quoted = {
        {"compSelected1", "%1$d competition selected (on %2$d defined competitions)"},
        {"prt:selected", "%1$d couples selected for %4$s (%2$d asked)"},
        {"prt:explainPrequalifSplit", "(%1$d prequalified, %2$d+%3$d=%4$d couples among %5$d for '%6$s')"},
        {"dlg:cannotWrite",
         "The program cannot write '%s'.\n\nVerify that this is not a CD-ROM or that the permissions are correct."},
        {"dlg:webDone", "The Web site was successfully generated.\n\nThe main page is at \"%s\""},
        {"dlg:errorWriteBackup",
         "An emergency backup has been saved in '%s'. Please send it to the author to correct the problem."},
        {"dlg:removePanel", "Do you really want to suppress the panel "},
        {"dlg:langFailed", "Error while loading language preferences."},
        {"dlg:prefFailed", "Error while loading user preferences."},
        {"prt:dataForQZ", "Raw file for use with QZ software"},
        {"prt:siteArchive", "Web site ZIP archive"},
        {"noName", "unknown"},
        {"newCompetition", "New competition"},
        {"dateFormat", "%B %d, %Y"},
        {"redisplay", "Redisplay\n(sort by #)"},
        {"color:choosengood", "Correct numbre of selected couples"},
        {"tip:comp:delete", "Delete competition (Ctrl+Suppr)"},
        {"prt:produced", "Produced with"},
        {"round:finale", "Finale"},
        {"round:prefinale", "Pre-Finale"},
        {"round:quarter.2", "1/4 Finale (+)"},
        {"round:1024", "1/1024 Finale"},
        {"round:short:prefinale", "PreF"},
        {"round:short:quarter.2", "1/4+"},
        {"round:short:all", "All"},
        {"margin:bottom", "Bottom"},
        {"options:print2", "Printing (2)"},
    };
    Record msg = msgRecord(interp);
    // The fallback "<missing>" equals none of the expected texts, so an absent key fails here with
    // its name in the message.
    for (const auto& [key, text] : quoted) EXPECT_EQ(msg.get(key, "<missing>"), text) << key;
    EXPECT_TRUE(msg.get("dlg:bugReport").starts_with("Internal error.\n\n"));
    EXPECT_NE(msg.get("dlg:bugReport").find("'qz.bugreport'"), std::string::npos);
}

// Presence is asserted apart from the text, because an empty text is a valid entry and not the
// same as a missing key. The finale and the prefinale have no second-chance text, yet their ".2"
// keys must exist.
TEST_F(CatalogueTest, someKeysHaveAnEmptyText) {
    Record msg = msgRecord(interp);
    for (const char* key : {"round:", "round:__result__", "round:finale.2", "round:prefinale.2", "round:short:",
                            "web:links:header", "web:links:data", "help:rounds"}) {
        ASSERT_TRUE(msg.has(key)) << key;
        EXPECT_EQ(msg.get(key), "") << key;
    }
}

TEST_F(CatalogueTest, everyComposedKeyExists) {
    // These keys are put together from a prefix and a part, such as "round:short:" + "semi" +
    // ".2", so a search for the whole key may not find where it is used. A new round, tab, side or
    // attribute needs its part added to the lists here.
    std::vector<std::string> keys;
    for (const char* r : {"finale", "prefinale", "semi", "quarter", "eight", "16", "32", "64", "128", "256", "512",
                          "1024"}) {
        keys.push_back(std::string("round:") + r);
        keys.push_back(std::string("round:short:") + r);
    }
    // Finale and prefinale are left out because their ".2" texts are empty, which would fail the
    // check for non-empty texts below.
    for (const char* r : {"semi", "quarter", "eight", "16", "32", "64", "128"}) {
        keys.push_back(std::string("round:") + r + ".2");
        keys.push_back(std::string("round:short:") + r + ".2");
    }
    for (const char* tab : {"general", "colors", "rounds", "print", "print2", "attributes", "dances", "templates",
                            "database", "language"})
        keys.push_back(std::string("options:") + tab);
    for (const char* side : {"left", "right", "top", "bottom"}) keys.push_back(std::string("margin:") + side);
    for (const char* a : {"_place", "_organizer", "_masterCeremony", "_chairman", "_music", "_scrutineer", "_support",
                          "_member", "age", "agemin", "agemax", "ageext", "type", "level"})
        keys.push_back(std::string("attributes:") + a);
    for (int n = 0; n <= 2; ++n) keys.push_back("compSelected" + std::to_string(n));
    for (const char* f : {"print:title", "print:subtitle", "print:date", "print:comment", "print:normal", "print:bold",
                          "print:subscript", "print:small", "print:smallbold", "font:folder", "font:title",
                          "font:date"})
        keys.push_back(f);
    Record msg = msgRecord(interp);
    for (const std::string& key : keys) {
        // A missing key ends the test at once, while an empty text is only noted, so one run can
        // report several empty ones.
        ASSERT_TRUE(msg.has(key)) << key;
        EXPECT_FALSE(msg.get(key).empty()) << key;
    }
    // Second-chance rounds are the round's name followed by " (+)".
    for (const char* r : {"semi", "quarter", "eight", "16", "32", "64", "128"})
        EXPECT_EQ(msg.get(std::string("round:") + r + ".2"), msg.get(std::string("round:") + r) + " (+)") << r;
}

TEST_F(CatalogueTest, helpTextsAreTextAndStylePairs) {
    Record msg = msgRecord(interp);
    std::vector<std::string> helpKeys = msg.keys("help:*");
    // These three end in "help" instead of starting with "help:", so the pattern above does not
    // find them.
    for (const char* k : {"dances:help", "db:help", "language:help"}) helpKeys.push_back(k);
    // A lower bound, the three added keys included. Without it, a pattern that matched nothing
    // would let the loop pass with almost nothing checked.
    ASSERT_GE(helpKeys.size(), 21u);
    for (const std::string& key : helpKeys) {
        std::vector<std::string> words = tcl::splitList(msg.get(key));
        // Even positions hold a text and odd positions the style of that text, so an odd count
        // means a piece has lost its style. An empty help text such as help:rounds splits into no
        // words and passes.
        ASSERT_EQ(words.size() % 2, 0u) << key;
        for (size_t i = 1; i < words.size(); i += 2)
            EXPECT_TRUE(words[i] == "blue" || words[i] == "red" || words[i] == "normal") << key << ": " << words[i];
    }
    EXPECT_EQ(tcl::splitList(msg.get("language:help")),
              (std::vector<std::string>{"Alt+Up/Down:", "blue", "\tSelect to previous/next item to translate\n",
                                        "normal"}));
    EXPECT_EQ(tcl::splitList(msg.get("help:finale")),
              (std::vector<std::string>{"Left,right,up,down, home and end", "blue", "\tmoves in the table\n",
                                        "normal", "1 to 9", "blue",
                                        "\tinputs a note for the current couple and dance\n", "normal", "A to Z",
                                        "blue", "\tPress the letter of the judge to active it", "normal"}));
}

TEST_F(CatalogueTest, monthsAreTheTwelveEnglishNames) {
    // The order matters as much as the names: replaceMonthNames pairs an English month with its
    // translation by position.
    EXPECT_EQ(msgRecord(interp).getList("months"),
              (std::vector<std::string>{"January", "February", "March", "April", "May", "June", "July", "August",
                                        "September", "October", "November", "December"}));
}

// The table itself; the interpreter only initialises the list functions used to join lists.
class BuiltinCatalogue : public CatalogueTest {};

TEST_F(BuiltinCatalogue, keysAreUniqueAndWellFormed) {
    std::set<std::string> seen;
    // The set is shared by both tables, so a key that stands once among the texts and once among
    // the lists is also caught. insert reports false in second when the key was already there.
    auto check = [&](std::string_view key) {
        EXPECT_TRUE(seen.insert(std::string(key)).second) << "duplicate " << key;
        EXPECT_EQ(key.find_first_of(" \t\n"), std::string_view::npos) << key;
    };
    for (const CatalogueText& t : builtinTexts()) check(t.key);
    for (const CatalogueList& l : builtinLists()) check(l.key);
    // The sizes agree only if merging the two tables neither loses a key nor brings in one that
    // they do not hold.
    EXPECT_EQ(builtinCatalogue().size(), seen.size());
}

// data/english.lang is the program's own save of the built-in catalogue, so the reference texts
// of the language editor cannot drift from the code. QZ_REGENERATE_LANG=1 rewrites it.
TEST_F(BuiltinCatalogue, shippedEnglishFileIsASaveOfTheBuiltinTexts) {
    const std::filesystem::path shipped = std::filesystem::path(QZ_SOURCE_DIR) / "data" / "english.lang";
    const std::string expected = languageFileText(builtinCatalogue());
    // The null test must come first, since a std::string cannot be built from a null pointer. Only
    // the exact value "1" rewrites the file; the comparison below then reads back what was
    // written.
    if (const char* regenerate = std::getenv("QZ_REGENERATE_LANG"); regenerate && std::string(regenerate) == "1")
        writeBytes(shipped, expected);
    EXPECT_EQ(readBytes(shipped), expected) << "run the test with QZ_REGENERATE_LANG=1 to rewrite " << shipped;
}

TEST_F(BuiltinCatalogue, englishPatternsHaveWellFormedPlaceholders) {
    // Patterns mix no positional and plain placeholders, and positional ones count from 1.
    for (const auto& [key, text] : builtinCatalogue()) {
        bool positional = false, plain = false;
        // placeholders names a plain one "#0:d" and a positional one "1$d", so the first character
        // tells them apart. A text like "%1$d of %s" sets both flags and fails.
        for (const auto& [p, n] : placeholders(text)) (p[0] == '#' ? plain : positional) = true;
        EXPECT_FALSE(positional && plain) << key;
        // Needs its own search because placeholders accepts "%0$s" as a positional one, while
        // format leaves it in the text unfilled.
        EXPECT_EQ(text.find("%0$"), std::string::npos) << key;
    }
}

}  // namespace
}  // namespace qz::i18n
