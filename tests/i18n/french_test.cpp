// The shipped French translation covers the whole catalogue and keeps every placeholder.
#include "i18n/catalogue.hpp"
#include "i18n/language.hpp"

#include "host/dialogs.hpp"
#include "i18n_test_support.hpp"

#include <gtest/gtest.h>

namespace qz::i18n {
namespace {

using testing::placeholders;

// Reads french.lang straight from the source tree, so the tests judge the very file that is
// shipped.
class FrenchTest : public ::testing::Test {
protected:
    void SetUp() override {
        interp = host::createInterpreter("test", {});
        // The hook holds a pointer to this fixture, so TearDown must put the previous one back
        // before the fixture is destroyed.
        previous = host::setErrorBoxHook([this](const std::string&, const std::string& text) { boxes.push_back(text); });
        std::optional<Texts> read =
            readLanguageFile(interp, std::string(QZ_SOURCE_DIR) + "/data/french.lang", true);
        // A fatal failure in SetUp keeps the test body from running, and the line below never
        // touches an empty optional.
        ASSERT_TRUE(read) << "data/french.lang is not a valid language file";
        french = *read;
    }
    void TearDown() override {
        host::setErrorBoxHook(previous);
        Tcl_DeleteInterp(interp);
    }
    Tcl_Interp* interp = nullptr;
    host::ErrorBoxHook previous;
    std::vector<std::string> boxes;
    Texts french;
};

TEST_F(FrenchTest, translatesEveryKeyAndNoOther) {
    Texts english = builtinCatalogue();
    // Both directions are checked, since one missing key and one unknown key would leave the sizes
    // equal.
    for (const auto& [key, text] : english) EXPECT_TRUE(french.count(key)) << "missing in french.lang: " << key;
    for (const auto& [key, text] : french) EXPECT_TRUE(english.count(key)) << "unknown key in french.lang: " << key;
    EXPECT_TRUE(boxes.empty());
}

TEST_F(FrenchTest, keepsThePlaceholdersOfEveryPattern) {
    for (const auto& [key, text] : builtinCatalogue()) {
        auto it = french.find(key);
        // A missing key is already reported by the test above.
        if (it == french.end()) continue;
        // Positional placeholders may change order in the translation, plain ones may not: "%s %d"
        // turned into "%d %s" counts as different.
        EXPECT_EQ(placeholders(it->second), placeholders(text)) << key << ": " << it->second;
    }
}

TEST_F(FrenchTest, keepsTheShapeOfListTexts) {
    Texts english = builtinCatalogue();
    for (const CatalogueList& l : builtinLists()) {
        std::string key(l.key);
        std::vector<std::string> en = tcl::splitList(english.at(key));
        std::vector<std::string> fr = tcl::splitList(french.at(key));
        // The sizes must agree before the loop below indexes both lists.
        ASSERT_EQ(fr.size(), en.size()) << key;
        // Help texts keep their styles piece by piece.
        if (key != "months") {
            // Odd elements are the styles and must be identical; even ones are the translated
            // pieces.
            for (size_t i = 1; i < en.size(); i += 2) EXPECT_EQ(fr[i], en[i]) << key;
        }
    }
    // Index 6 is the seventh month; a swapped order would pass the size check.
    EXPECT_EQ(tcl::splitList(french.at("months"))[6], "juillet");
}

TEST_F(FrenchTest, translatesTheTextsThatShowIt) {
    // Empty texts stay empty; the others are really translated, not copied.
    for (const char* key : {"round:", "round:short:", "help:rounds", "web:links:header"})
        EXPECT_EQ(french.at(key), "") << key;
    for (const char* key : {"dlg:cancel", "dlg:langFailed", "newCompetition", "noName", "options:language"})
        EXPECT_NE(french.at(key), builtinCatalogue().at(key)) << key;
}

}  // namespace
}  // namespace qz::i18n
