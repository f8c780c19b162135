/*
 * Writes, reads and switches language files in a temporary program folder and checks what reaches
 * the disk, the message catalogue and the user. Changing language merges a file's texts into the
 * catalogue of the interpreter; saving writes the whole catalogue to the file named by
 * pref:language, and a new name becomes the current one only once its file is written. Error boxes
 * are caught in a list, so the tests can tell failures that are shown from those that stay silent.
 */
#include "i18n/language.hpp"

#include "host/dialogs.hpp"
#include "i18n_test_support.hpp"
#include "model/record.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace qz::i18n {
namespace {

using testing::ProgramFolder;
using testing::readBytes;
using testing::writeBytes;

// Records the error boxes of the host's settings reader and of the language operations.
class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both hooks fill the same list, so its size counts the boxes of the host and of the
        // language code together.
        previousHost = host::setErrorBoxHook([this](const std::string& t, const std::string& x) {
            boxes.push_back({t, x});
        });
        previousOwn = setErrorBoxHook([this](const std::string& t, const std::string& x) { boxes.push_back({t, x}); });
    }
    void TearDown() override {
        // The hooks hold a pointer to this fixture and must be gone before it is destroyed.
        host::setErrorBoxHook(previousHost);
        setErrorBoxHook(previousOwn);
    }
    Record msg() { return msgRecord(folder.interp); }
    Record gui() { return guiRecord(folder.interp); }

    // Being a member, it gives each test its own interpreter and empty data folder, and outlives
    // TearDown.
    ProgramFolder folder;
    std::vector<std::pair<std::string, std::string>> boxes;
    host::ErrorBoxHook previousHost;
    ErrorBoxHook previousOwn;
};

// Texts that the list notation must carry unchanged: line breaks, tabs, braces, brackets,
// backslashes, quotes, a leading '#', non-ASCII letters and the empty text.
const Texts kHostileTexts = {
    {"dlg:ok", "D'accord"},
    {"test:newline", "first line\nsecond line\n"},
    {"test:tab", "\tindented\ttext"},
    {"test:braces", "a{b}c {unbalanced"},
    {"test:closing", "close} only"},
    {"test:script", "[exit 3] $x ;"},
    {"test:backslashes", "ends with two \\\\"},
    {"test:quote", "say \"hi\""},
    {"test:hash", "#not a comment"},
    {"test:hashLine", "first\n# second line looks like a comment"},
    {"test:carriageReturn", "windows\r\nline"},
    {"test:unicode", "Éloïse et Zoë à l'été"},
    {"test:empty", ""},
    {"#test:hashKey", "a key that begins like a comment"},
};

TEST_F(LanguageTest, savingAndReadingBackGivesTheSameCatalogue) {
    // The hostile texts join the built-in ones, so the comparison below covers the whole
    // catalogue. It is copied before saving, to show that neither writing nor reading alters it.
    mergeIntoCatalogue(folder.interp, kHostileTexts);
    Texts saved = currentCatalogue(folder.interp);
    ASSERT_EQ(languageNew(folder.interp, (folder.data() / "test.lang").string()), SaveResult::Saved);
    // The current language is the file name without its ending.
    EXPECT_EQ(gui().get("pref:language"), "test");

    std::optional<Texts> read = readLanguageFile(folder.interp, (folder.data() / "test.lang").string(), true);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, saved);
    EXPECT_TRUE(boxes.empty());
    // No temporary file is left beside the target.
    std::vector<std::string> names;
    // Listing the whole folder catches a leftover under whatever name the writer uses for its
    // temporary file.
    for (const auto& e : fs::directory_iterator(folder.data())) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"test.lang"});
}

TEST_F(LanguageTest, savedFileHoldsOneLinePerKeyInListNotation) {
    Texts texts = {{"b", "two words"}, {"a", "x"}, {"c", "line\nbreak"}, {"d", ""}};
    fs::path target = folder.data() / "small.lang";
    writeLanguageFile(texts, target.string());
    // The table is ordered by key, so "a" comes first although "b" is given first. A single word
    // stays bare, a blank or line break brings braces, and the empty text becomes {}.
    EXPECT_EQ(readBytes(target), "a x\nb {two words}\nc {line\nbreak}\nd {}\n");
}

// A file that begins with a byte-order mark loses it when read: a text table whose first key
// begins with U+FEFF is written so that the key reads back whole.
TEST_F(LanguageTest, aFirstKeyBeginningWithAByteOrderMarkReadsBackWhole) {
    // Both keys begin with the mark and the shorter one sorts first, so a plain copy of the table
    // would put the mark at the very start of the file, where the reader drops it.
    const Texts texts = {{"\xEF\xBB\xBF", ""}, {"\xEF\xBB\xBFkey", "text"}};
    const fs::path target = folder.data() / "bom.lang";
    writeLanguageFile(texts, target.string());
    std::optional<Texts> read = readLanguageFile(folder.interp, target.string(), true);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, texts);
}

TEST_F(LanguageTest, savedFileIsRealUtf8QuotedAsTheListCommandQuotesALine) {
    // An emoji and NUL as the interpreter holds them; a leading '#' is braced only in the key.
    Texts texts = {{"a", "Cup \xED\xA0\xBD\xED\xB8\x80 \xC0\x80"}, {"b", "#hash"}, {"#c", "x"}};
    fs::path target = folder.data() / "small.lang";
    writeLanguageFile(texts, target.string());
    // The two halves of the emoji, three bytes each, become one sequence of four, and C0 80
    // becomes a real zero byte. That byte is why the length 30 is given: 7 for the first line, 15
    // for the second and 8 for the third.
    EXPECT_EQ(readBytes(target), std::string("{#c} x\na {Cup \xF0\x9F\x98\x80 \0}\nb #hash\n", 30));
    std::optional<Texts> read = readLanguageFile(folder.interp, target.string(), true);
    ASSERT_TRUE(read);
    // Reading turns both characters back into the interpreter's own form, or the tables would
    // differ.
    EXPECT_EQ(*read, texts);
}

TEST_F(LanguageTest, switchingLanguageReplacesOnlyTheKeysOfTheFile) {
    writeBytes(folder.data() / "mini.lang", "# only one text\ndlg:ok Bon\n");
    std::string cancel = msg().get("dlg:cancel");
    ASSERT_TRUE(languageChange(folder.interp, "mini"));
    EXPECT_EQ(msg().get("dlg:ok"), "Bon");
    EXPECT_EQ(msg().get("dlg:cancel"), cancel);
    EXPECT_EQ(gui().get("pref:language"), "mini");
    EXPECT_EQ(currentLanguageName(folder.interp), "mini");
    // A key the file adds is kept in the catalogue, so the next save writes it back.
    writeBytes(folder.data() / "extra.lang", "plugin:label {Mon extension}\n");
    ASSERT_TRUE(languageChange(folder.interp, "extra"));
    EXPECT_EQ(msg().get("plugin:label"), "Mon extension");
    // The text of "mini" is still there: a change of language does not go back to the built-in
    // texts first, it only lays the new file over what is loaded.
    EXPECT_EQ(msg().get("dlg:ok"), "Bon");
}

TEST_F(LanguageTest, valuesInQuotesUseEscapesAndBracedValuesSpanLines) {
    // The file holds a backslash followed by n, which quotes turn into a line break. Braces decode
    // nothing, so the second value spans real lines instead.
    writeBytes(folder.data() / "escapes.lang",
               "dlg:ok \"line\\none\\ttab\"\ndlg:cancel {first\n# kept inside braces? no: dropped\nsecond}\n");
    ASSERT_TRUE(languageChange(folder.interp, "escapes"));
    EXPECT_EQ(msg().get("dlg:ok"), "line\none\ttab");
    // A line beginning with '#' is a comment even inside a braced value.
    EXPECT_EQ(msg().get("dlg:cancel"), "first\nsecond");
}

// A text whose placeholder would fill gigabytes at every use is refused when the file is read,
// with its line; the file's other texts are taken, and the text that was there stays.
TEST_F(LanguageTest, textWithAPlaceholderBeyondTheBoundIsRefusedWithItsLine) {
    writeBytes(folder.data() / "wide.lang",
               "dlg:ok Bon\n# a comment line\ndlg:cancel {Annuler %1$400000000s}\nyes {Oui %.300f}\nno {Non %255s}\n");
    const std::string cancel = msg().get("dlg:cancel"), yes = msg().get("yes");
    // Refused texts do not make the change fail: it answers true, and one box names both of them.
    ASSERT_TRUE(languageChange(folder.interp, "wide"));
    EXPECT_EQ(msg().get("dlg:ok"), "Bon");
    EXPECT_EQ(msg().get("no"), "Non %255s");
    EXPECT_EQ(msg().get("dlg:cancel"), cancel);
    EXPECT_EQ(msg().get("yes"), yes);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].second.find("line 3: the text of 'dlg:cancel' has the placeholder %1$400000000s"),
              std::string::npos) << boxes[0].second;
    EXPECT_NE(boxes[0].second.find("line 4: the text of 'yes' has the placeholder %.300f"), std::string::npos)
        << boxes[0].second;
}

TEST_F(LanguageTest, brokenLanguageFileKeepsTheCatalogueAndShowsOneBox) {
    // The brace opened on the first line is never closed, so the file is no valid list and not
    // even its second line is taken.
    writeBytes(folder.data() / "broken.lang", "dlg:ok {Bon\ndlg:cancel Annuler\n");
    // A language is set beforehand so that the check below can show that a failed change leaves it
    // alone.
    gui().set("pref:language", "english");
    Texts before = currentCatalogue(folder.interp);
    EXPECT_FALSE(languageChange(folder.interp, "broken"));
    EXPECT_EQ(currentCatalogue(folder.interp), before);
    EXPECT_EQ(gui().get("pref:language"), "english");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, "Error");
    EXPECT_EQ(boxes[0].second, "Error while loading language preferences.");
}

TEST_F(LanguageTest, namesThatLeaveTheDataFolderAreIgnoredLikeMissingFiles) {
    writeBytes(folder.root / "outside.lang", "dlg:ok Dehors\n");
    fs::create_directory(folder.data() / "sub");
    writeBytes(folder.data() / "sub" / "inner.lang", "dlg:ok Dedans\n");
    // "../outside" and "sub/inner" name files that do exist, so it is the name that gets them
    // refused. "missing" is a plain name without a file, and ends in the same silent false.
    for (const char* name : {"../outside", "sub/inner", "sub\\inner", "..", "", "C:outside", "missing"}) {
        EXPECT_FALSE(languageChange(folder.interp, name)) << name;
    }
    // Still the built-in text: neither "Dehors" nor "Dedans" was read.
    EXPECT_EQ(msg().get("dlg:ok"), "OK");
    EXPECT_FALSE(gui().has("pref:language"));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(isPlainLanguageName("français"));
    EXPECT_TRUE(isPlainLanguageName("en-GB"));
}

TEST_F(LanguageTest, qzLangIsReadInTheSystemCharacterSet) {
    // "Annulé" in ISO 8859-1: the é is the single byte E9, which is not valid UTF-8.
    writeBytes(folder.root / "qz.lang", std::string("dlg:cancel Annul\xE9\n"));
    // The name is copied because Tcl owns the text behind the pointer. The encoding holds for the
    // whole process, so it is put back before the assertions, which could leave the test early.
    std::string system = Tcl_GetEncodingName(nullptr);
    ASSERT_EQ(Tcl_SetSystemEncoding(folder.interp, "iso8859-1"), TCL_OK);
    // The last argument picks the encoding: false reads in the system's character set, true, as
    // for the files of the data folder, in UTF-8.
    std::optional<Texts> read = readLanguageFile(folder.interp, (folder.root / "qz.lang").string(), false);
    Tcl_SetSystemEncoding(folder.interp, system.c_str());
    ASSERT_TRUE(read);
    // The single byte E9 has become the two bytes C3 A9, the UTF-8 form of the same letter.
    EXPECT_EQ(read->at("dlg:cancel"), "Annul\xC3\xA9");
}

TEST_F(LanguageTest, languageFilesAreReadAsUtf8) {
    writeBytes(folder.data() / "utf.lang", "dlg:cancel Annul\xC3\xA9\n");
    ASSERT_TRUE(languageChange(folder.interp, "utf"));
    EXPECT_EQ(msg().get("dlg:cancel"), "Annul\xC3\xA9");
}

TEST_F(LanguageTest, aMissingFileReadsAsNothing) {
    // The result is an empty table, not an empty optional, so a missing file does not count as a
    // broken one here. languageChange, by contrast, answers false for a missing file.
    std::optional<Texts> read = readLanguageFile(folder.interp, (folder.root / "qz.lang").string(), false);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->empty());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LanguageTest, editedTextsAreStoredAsTypedAndSavedToTheCurrentLanguage) {
    gui().set("pref:language", "deutsch");
    // Only the line break the text widget adds goes; blanks, a non-breaking space and a line
    // break the translator typed before it stay.
    storeEditedText(folder.interp, "dlg:cancel", "  Abbrechen \xC2\xA0\n");
    EXPECT_EQ(msg().get("dlg:cancel"), "  Abbrechen \xC2\xA0");
    storeEditedText(folder.interp, "dlg:removePanel", "Wirklich die Jury entfernen \n");
    EXPECT_EQ(msg().get("dlg:removePanel"), "Wirklich die Jury entfernen ");
    // Exactly one line break is taken off the end: of the two here the first stays. A text without
    // one, like "Ja" below, is stored whole.
    storeEditedText(folder.interp, "dlg:ok", "Okay\t\n\n");
    EXPECT_EQ(msg().get("dlg:ok"), "Okay\t\n");
    storeEditedText(folder.interp, "dlg:yes", "Ja");
    EXPECT_EQ(msg().get("dlg:yes"), "Ja");
    // The key edited last is remembered beside the language settings.
    EXPECT_EQ(gui().get("t:language:key"), "dlg:yes");
    // Storing an edit sets the mark, and only the successful save below clears it.
    EXPECT_TRUE(languageModified(folder.interp));
    ASSERT_EQ(languageSave(folder.interp), SaveResult::Saved);
    EXPECT_FALSE(languageModified(folder.interp));
    std::optional<Texts> read = readLanguageFile(folder.interp, (folder.data() / "deutsch.lang").string(), true);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->at("dlg:ok"), "Okay\t\n");
    EXPECT_EQ(read->at("dlg:removePanel"), "Wirklich die Jury entfernen ");
    EXPECT_EQ(*read, currentCatalogue(folder.interp));
}

TEST_F(LanguageTest, theEnglishReferenceIsNeverWritten) {
    writeBytes(folder.data() / "english.lang", "dlg:ok OK\n");
    // The edit sets the modified mark, which has to survive all the refusals that follow.
    storeEditedText(folder.interp, "dlg:ok", "Okay\n");
    // No language chosen, or English chosen by name in either case: a new name is needed.
    for (const char* chosen : {"", "english", "English"}) {
        // The first pass sets nothing, so it covers the case where the setting does not exist at
        // all.
        if (*chosen) gui().set("pref:language", chosen);
        EXPECT_EQ(languageSave(folder.interp), SaveResult::NeedsName) << chosen;
    }
    // Case is ignored here too, since on some file systems both names are the same file.
    for (const char* file : {"english.lang", "ENGLISH.lang"})
        EXPECT_EQ(languageNew(folder.interp, (folder.data() / file).string()), SaveResult::Refused) << file;
    EXPECT_EQ(readBytes(folder.data() / "english.lang"), "dlg:ok OK\n");
    EXPECT_TRUE(languageModified(folder.interp));
    EXPECT_TRUE(boxes.empty());

    // The command asks for a name, again after a refused one, and saves under the new name.
    std::vector<std::string> answers = {(folder.data() / "english.lang").string(),
                                        (folder.data() / "mine.lang").string()};
    size_t asked = 0;
    // The dialog gives a refused name first and a good one second; a third question would throw
    // from at(). It refers to local variables, so the previous dialog is put back right after the
    // command.
    NewLanguageDialog previous = setNewLanguageDialog([&](Tcl_Interp*) { return answers.at(asked++); });
    // The setting is still "English" from the loop above, so the command has to ask for a name.
    EXPECT_EQ(tcl::eval(folder.interp, {"skating::options:language:save"}).str(), "1");
    setNewLanguageDialog(previous);
    EXPECT_EQ(asked, 2u);
    EXPECT_EQ(gui().get("pref:language"), "mine");
    EXPECT_FALSE(languageModified(folder.interp));
    EXPECT_EQ(readBytes(folder.data() / "english.lang"), "dlg:ok OK\n");
    std::optional<Texts> mine = readLanguageFile(folder.interp, (folder.data() / "mine.lang").string(), true);
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->at("dlg:ok"), "Okay");

    // Cancelling the dialog writes nothing and keeps the mark.
    gui().set("pref:language", "english");
    storeEditedText(folder.interp, "dlg:ok", "Fine\n");
    previous = setNewLanguageDialog([](Tcl_Interp*) { return std::string(); });
    // Cancelling ends in the same result as a refused name, but the dialog is not opened again.
    EXPECT_EQ(languageSaveInteractive(folder.interp), SaveResult::Refused);
    setNewLanguageDialog(previous);
    EXPECT_TRUE(languageModified(folder.interp));
    EXPECT_EQ(gui().get("pref:language"), "english");
}

TEST_F(LanguageTest, savingIntoAMissingDataFolderWritesNothing) {
    gui().set("pref:language", "deutsch");
    fs::remove_all(folder.data());
    // The folder is checked on its own, which sets this result apart from Failed, given when the
    // writing itself goes wrong. Saving does not create the folder again.
    EXPECT_EQ(languageSave(folder.interp), SaveResult::NotWritable);
    EXPECT_FALSE(fs::exists(folder.data()));
    ASSERT_EQ(boxes.size(), 1u);
    std::string file = (folder.data() / "deutsch.lang").generic_string();
    std::string expected = "The program cannot write '" + file +
                           "'.\n\nVerify that this is not a CD-ROM or that the permissions are correct.";
    // The title is the pattern with its %s still in it; only the text of the box has the file
    // filled in.
    EXPECT_EQ(boxes[0].first,
              "The program cannot write '%s'.\n\nVerify that this is not a CD-ROM or that the permissions are correct.");
    EXPECT_EQ(boxes[0].second, expected);

    // A new language names the chosen file and keeps the current language.
    std::string chosen = (folder.data() / "nouveau.lang").string();
    EXPECT_EQ(languageNew(folder.interp, chosen), SaveResult::NotWritable);
    ASSERT_EQ(boxes.size(), 2u);
    // The box names the file just chosen, not the one of the current language.
    EXPECT_NE(boxes[1].second.find("'" + chosen + "'"), std::string::npos);
    EXPECT_EQ(gui().get("pref:language"), "deutsch");
    EXPECT_FALSE(fs::exists(folder.data()));
}

TEST_F(LanguageTest, aFailedWriteLeavesThePreviousFileInPlace) {
    // The target is a folder: the rename over it fails after the temporary file was written.
    gui().set("pref:language", "deutsch");
    // A folder under the target's name makes the rename fail even for root, whom read-only
    // permissions would not stop.
    fs::create_directory(folder.data() / "deutsch.lang");
    EXPECT_EQ(languageSave(folder.interp), SaveResult::Failed);
    EXPECT_TRUE(fs::is_directory(folder.data() / "deutsch.lang"));
    ASSERT_EQ(boxes.size(), 1u);
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder.data())) ++entries;
    // The one entry left is the folder created above, so the temporary file was removed after the
    // failure.
    EXPECT_EQ(entries, 1u) << "a temporary file was left behind";
    // The writer itself throws, while languageSave above reports its failure by a result and a
    // box.
    EXPECT_THROW(writeLanguageFile({{"a", "b"}}, (folder.root / "no-such-folder" / "x.lang").string()),
                 std::runtime_error);
}

TEST_F(LanguageTest, aNewLanguageOutsideTheDataFolderIsRefused) {
    gui().set("pref:language", "english");
    EXPECT_EQ(languageNew(folder.interp, (folder.root / "elsewhere.lang").string()), SaveResult::Refused);
    // Being somewhere below the data folder is not enough: the file must lie directly in it, where
    // the list of languages looks.
    EXPECT_EQ(languageNew(folder.interp, (folder.data() / "sub" / "deeper.lang").string()), SaveResult::Refused);
    EXPECT_FALSE(fs::exists(folder.root / "elsewhere.lang"));
    EXPECT_EQ(gui().get("pref:language"), "english");
    // A path that reaches the folder through ".." is inside it.
    fs::create_directory(folder.root / "other");
    std::string roundabout = (folder.root / "other" / ".." / "data" / "deutsch.lang").string();
    EXPECT_EQ(languageNew(folder.interp, roundabout), SaveResult::Saved);
    EXPECT_TRUE(fs::exists(folder.data() / "deutsch.lang"));
    EXPECT_EQ(gui().get("pref:language"), "deutsch");
    EXPECT_EQ(availableLanguages(folder.interp), (std::vector<std::string>{"deutsch"}));
}

TEST_F(LanguageTest, editorListsKeysInDictionaryOrder) {
    // The built-in texts are removed so that only the five keys below are listed.
    msgRecord(folder.interp).clear();
    for (const char* k : {"round:16", "round:128", "Round", "round:2", "dlg:ok"}) msg().set(k, "x");
    // Case is ignored and digits compare as numbers. Plain byte order would put "Round" before
    // "dlg:ok" and "round:128" before "round:16".
    EXPECT_EQ(editorKeys(folder.interp),
              (std::vector<std::string>{"dlg:ok", "Round", "round:2", "round:16", "round:128"}));
}

TEST_F(LanguageTest, languagesOfferedAreTheLangFilesOfData) {
    // The files are empty, so the ending alone decides, without a look at the content.
    for (const char* f : {"english.lang", "french.lang", "notes.txt"}) writeBytes(folder.data() / f, "");
    // A folder with the right ending is no language.
    fs::create_directory(folder.data() / "folder.lang");
    EXPECT_EQ(availableLanguages(folder.interp), (std::vector<std::string>{"english", "french"}));
}

TEST_F(LanguageTest, interpreterCommandsWrapTheOperations) {
    writeBytes(folder.data() / "mini.lang", "dlg:ok Bon\n");
    EXPECT_EQ(tcl::eval(folder.interp, {"skating::options:language:change", "mini"}).str(), "1");
    EXPECT_EQ(msg().get("dlg:ok"), "Bon");
    EXPECT_EQ(tcl::eval(folder.interp, {"skating::options:language:change", "../mini"}).str(), "0");
    // The change above made "mini" the current language, so no name is asked for and mini.lang is
    // overwritten.
    EXPECT_EQ(tcl::eval(folder.interp, {"skating::options:language:save"}).str(), "1");
    std::optional<Texts> read = readLanguageFile(folder.interp, (folder.data() / "mini.lang").string(), true);
    ASSERT_TRUE(read);
    // The file began with one text and now holds the whole catalogue.
    EXPECT_EQ(read->size(), currentCatalogue(folder.interp).size());
    EXPECT_EQ(tcl::eval(folder.interp, {"skating::options:language:new", (folder.root / "x.lang").string()}).str(),
              "0");
    // A surplus argument is an error of the call and throws, unlike a refused operation, which
    // answers "0".
    EXPECT_THROW(tcl::eval(folder.interp, {"skating::options:language:save", "extra"}), tcl::Error);
}

}  // namespace
}  // namespace qz::i18n
