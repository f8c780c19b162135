// Settings files: reading (comments, braced values over several lines, overriding, odd word
// counts, broken files) and writing the preferences (order, quoting, unknown keys kept, the
// round trip, failures).
#include "host/settings.hpp"

#include "host/preferences.hpp"
#include "model/file_writer.hpp"
#include "model/record.hpp"
#include "support.hpp"

#include <cerrno>
#include <filesystem>

namespace qz::test {
namespace {

// Each test writes small settings files into its own temporary folder, has the reader fill an
// array or record of a real interpreter without Tk, and compares the values with literal text. The
// saving tests run the other way: they change the preferences record, write it out and often read
// the file into a second interpreter, so that writer and reader are checked against each other.
// Error boxes go to the recorder instead of a screen, and an empty recorder is the proof of
// silence. The array ::t lives as long as the interpreter and parse() does not clear it, so values
// of an earlier call stay visible within a test.
class SettingsTest : public ::testing::Test {
protected:
    // Reads `content` as a settings file into the scratch array ::t.
    bool parse(const std::string& content, bool utf8 = true) {
        writeFile(dir / "s.pref", content);
        return host::parseFile(interp, dir / "s.pref", "::t", "dlg:prefFailed", utf8);
    }
    // The default "<absent>" tells a key that was never assigned from one holding the empty text,
    // which getVar would otherwise make look alike.
    std::string value(const std::string& key) {
        return tcl::getVar(interp, "::t(" + key + ")", "<absent>");
    }
    TempDir dir;
    Interp interp;
    BoxRecorder recorder;
};

TEST_F(SettingsTest, ReadsPairsWithCommentsBracedLinesAndOverrides) {
    interp.script("array set ::t {kept old a old}");
    // Words are paired across line ends, so each line here adds an even number. The indented line
    // gives six words, that is #k with "indented,", so with part, of with list; one word fewer
    // would shift the pairing and spoil the final "a 3". That last pair must win over both "a 1"
    // and the value set beforehand.
    ASSERT_TRUE(parse("# a comment line is dropped\n"
                      "a 1 b {two words}\n"
                      "c {first line\n"
                      "second line}\n"
                      "d x#y e {#not a comment}\n"
                      "   #k indented, so part of list\n"
                      "a 3\n"));
    EXPECT_EQ(value("a"), "3");
    EXPECT_EQ(value("b"), "two words");
    EXPECT_EQ(value("c"), "first line\nsecond line");
    EXPECT_EQ(value("d"), "x#y");
    EXPECT_EQ(value("e"), "#not a comment");
    EXPECT_EQ(value("#k"), "indented,");
    EXPECT_EQ(value("so"), "part");
    EXPECT_EQ(value("kept"), "old");
    EXPECT_TRUE(recorder.boxes.empty());
}

// Invalid UTF-8 of a surrogate standing alone reads as U+FFFD, as the program writes it, so
// that what it writes reads back the same; a character beyond the Basic Plane stays itself.
TEST_F(SettingsTest, ASurrogateStandingAloneReadsAsTheReplacementCharacter) {
    ASSERT_TRUE(parse("pref:\xED\xBC\x90 x\na {\xED\xAD\xAD}\nb \xF0\x9F\x98\x80\n"));
    EXPECT_EQ(value("pref:\xEF\xBF\xBD"), "x");
    EXPECT_EQ(value("a"), "\xEF\xBF\xBD");
    EXPECT_EQ(tcl::toUtf8(value("b")), "\xF0\x9F\x98\x80");
}

TEST_F(SettingsTest, ALineStartingWithHashInsideABracedValueIsDroppedAsAComment) {
    // Comment lines are taken out before the braces are looked at, and the line goes together with
    // its line break. The value is therefore "one", one break and "three", with no blank line
    // between.
    ASSERT_TRUE(parse("k {one\n#two\nthree}\n"));
    EXPECT_EQ(value("k"), "one\nthree");
}

TEST_F(SettingsTest, AnOddWordCountGivesTheLastKeyTheEmptyText) {
    ASSERT_TRUE(parse("a 1 lonely\n"));
    EXPECT_EQ(value("a"), "1");
    EXPECT_EQ(value("lonely"), "");
}

TEST_F(SettingsTest, AMissingFileChangesNothingAndIsNoError) {
    interp.script("array set ::t {a 1}");
    EXPECT_TRUE(host::parseFile(interp, dir / "absent.pref", "::t", "dlg:prefFailed"));
    EXPECT_EQ(value("a"), "1");
    EXPECT_TRUE(recorder.boxes.empty());
}

TEST_F(SettingsTest, ABrokenFileShowsOneBoxAndAssignsNothing) {
    interp.script("array set ::t {a 1}");
    // The three contents break list syntax in different ways: a brace left open, a quote left
    // open, and text directly after a closing brace. Each begins with a valid "a 2", yet a must
    // stay 1, so nothing may be assigned until the whole file has parsed.
    for (const char* content : {"a 2 b {unbalanced\n", "a 2 b \"open quote\n", "a 2 {x}y\n"}) {
        recorder.boxes.clear();
        EXPECT_FALSE(parse(content)) << content;
        EXPECT_EQ(value("a"), "1") << content;
        ASSERT_EQ(recorder.boxes.size(), 1u) << content;
        EXPECT_EQ(recorder.boxes[0].first, msg(interp, "dlg:error"));
        EXPECT_EQ(recorder.boxes[0].second, msg(interp, "dlg:prefFailed"));
    }
    // A folder exists but cannot be read as a file.
    recorder.boxes.clear();
    std::filesystem::create_directory(dir / "folder.lang");
    // The box text follows the message key passed by the caller, so a language file is reported
    // differently from a preferences file.
    EXPECT_FALSE(host::parseFile(interp, dir / "folder.lang", "::t", "dlg:langFailed"));
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].second, msg(interp, "dlg:langFailed"));
}

TEST_F(SettingsTest, ReadsUtf8OrTheSystemCharacterSet) {
    ASSERT_TRUE(parse("word caf\xc3\xa9\n"));
    EXPECT_EQ(value("word"), "caf\u00e9");
    // The same bytes in the system character set give what the interpreter's converter gives.
    ASSERT_TRUE(parse("word caf\xc3\xa9\n", false));
    // The expected text is computed at run time because it depends on the machine: a UTF-8 system
    // gives one accented letter for the two bytes, a Latin-1 system gives two characters.
    std::string expected = interp.script("encoding convertfrom [encoding system] caf\\xc3\\xa9");
    EXPECT_EQ(value("word"), expected);
}

TEST_F(SettingsTest, TheCommandResolvesRecordNamesAndReturnsOneOrZero) {
    writeFile(dir / "p.pref", "pref:save:auto 0\n");
    // The script command takes the short names gui and msg, where the C++ function is given the
    // full variable name.
    EXPECT_EQ(interp.eval({"skating::parseFile", dir / "p.pref", "gui", "dlg:prefFailed"}), "1");
    EXPECT_EQ(guiRecord(interp).get("pref:save:auto"), "0");
    writeFile(dir / "m.lang", "someKey {Some text}\n");
    EXPECT_EQ(interp.eval({"skating::parseFile", dir / "m.lang", "msg", "dlg:langFailed", "1"}), "1");
    EXPECT_EQ(msg(interp, "someKey"), "Some text");
    writeFile(dir / "bad.pref", "{");
    // A broken file makes the command return 0 and show its box. It must not raise a script error,
    // since eval would then throw and end the test here.
    EXPECT_EQ(interp.eval({"skating::parseFile", dir / "bad.pref", "gui", "dlg:prefFailed"}), "0");
    EXPECT_EQ(recorder.boxes.size(), 1u);
}

TEST_F(SettingsTest, WritesColoursThenPreferencesInTextOrderAndNothingElse) {
    Record gui = guiRecord(interp);
    // The interpreter starts with default preferences in this record. They are cleared so that the
    // whole output can be compared as one exact text.
    gui.unsetMatching("*");
    gui.set("pref:b", "two words");
    gui.set("color:z", "red");
    gui.set("pref:a", "");
    gui.set("color:a", "#ffe1e0");
    gui.set("v:folder", "folder1");
    gui.set("t:on:bg", "grey");
    gui.set("pref:c", "{x");
    gui.set("pref:multi", "one\ntwo");
    // Keys are set in mixed order and come out sorted inside each group, with the v: and t: keys
    // left out. The quoting is that of a Tcl list: empty text becomes {}, text with spaces or line
    // breaks gets braces, and the lone brace in "{x" needs a backslash because braces around it
    // would not balance.
    EXPECT_EQ(host::preferencesText(interp),
              "color:a #ffe1e0\n"
              "color:z red\n"
              "pref:a {}\n"
              "pref:b {two words}\n"
              "pref:c \\{x\n"
              "pref:multi {one\ntwo}\n");
}

TEST_F(SettingsTest, SavedPreferencesReadBackIdenticallyWithUnknownKeysKept) {
    Record gui = guiRecord(interp);
    gui.set("pref:save:auto", "0");
    gui.set("pref:unknown:future", "kept {as} typed");
    gui.set("color:unknown", "#123456");
    // A value ending in a backslash cannot be put in braces, so list quoting writes its line
    // breaks as \n. That keeps "#hash line" away from the start of a line, where the reader would
    // drop it.
    gui.set("pref:tricky", "line\n#hash line\n\\ends with backslash\\");
    // The file is data, never a script: [exit] and $x must come back as plain characters, not be
    // run or substituted.
    gui.set("pref:brackets", "[exit] $x \"q\" {");
    const std::string path = dir / "qz.pref";
    host::writePreferences(interp, path);

    // The second interpreter has only its own defaults, so the changed and unknown keys can reach
    // it through the file alone.
    Interp fresh;
    ASSERT_TRUE(host::parseFile(fresh, path, guiRecord(fresh).varName(), "dlg:prefFailed"));
    Record back = guiRecord(fresh);
    for (const char* pattern : {"pref:*", "color:*"}) {
        for (const std::string& key : gui.keys(pattern)) EXPECT_EQ(back.get(key, "<absent>"), gui.get(key)) << key;
    }
    // The layout block with its line breaks survives.
    EXPECT_EQ(back.get("pref:format:block:idsf_report"),
              "%date %level\n%place %type\n-\n%member\n%label\n%organizer\n\n%chairman");
    EXPECT_TRUE(recorder.boxes.empty());
    // Only the target is left in the folder.
    int entries = 0;
    // Each entry adds one; the term multiplied by zero merely uses the loop variable. A temporary
    // file left behind by the writer would make the count 2.
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) entries += 1 + 0 * e.is_regular_file();
    EXPECT_EQ(entries, 1);
}

TEST_F(SettingsTest, CarriageReturnsHashesEmojiAndNulSurviveTheSettingsFile) {
    Record gui = guiRecord(interp);
    gui.set("pref:crlf", "line one\r\nline two\rthree");
    gui.set("pref:hash", "#not a comment");
    gui.set("pref:emoji", "Cup " + kEmojiInternal + " " + kNulInternal);
    const std::string path = dir / "qz.pref";
    host::writePreferences(interp, path);
    const std::string text = readFile(path);
    // The list command's own quoting of the line {key value}.
    EXPECT_NE(text.find("\npref:hash {#not a comment}\n"), std::string::npos) << text;
    // A value with carriage returns is written with backslash sequences on one line, unlike the
    // plain line break of pref:multi, which stays raw inside braces. No raw carriage return
    // reaches the file, so none can be altered as a line ending on reading.
    EXPECT_NE(text.find("\npref:crlf line\\ one\\r\\nline\\ two\\rthree\n"), std::string::npos);
    // One emoji and one NUL must be found by a strict decoder. The internal forms, a surrogate
    // pair and the bytes c0 80, are not valid UTF-8, so "invalid" here would mean they were
    // written unconverted.
    EXPECT_EQ(pythonUtf8Census(path), "1 1");

    Interp fresh;
    ASSERT_TRUE(host::parseFile(fresh, path, "::t", "dlg:prefFailed"));
    for (const char* key : {"pref:crlf", "pref:hash", "pref:emoji"})
        EXPECT_EQ(tcl::getVar(fresh, std::string("::t(") + key + ")", "<absent>"), gui.get(key)) << key;
}

TEST_F(SettingsTest, AByteOrderMarkBeforeTheFirstKeyIsSkipped) {
    ASSERT_TRUE(parse("\xEF\xBB\xBFpref:save:auto 0\npref:b 2\n"));
    EXPECT_EQ(value("pref:save:auto"), "0");
    // If the mark were kept, its three bytes would become part of the first key and the setting
    // would be lost under that odd name.
    EXPECT_EQ(value("\xEF\xBB\xBFpref:save:auto"), "<absent>");
    // A first line that is a comment stays one.
    interp.script("array unset ::t");
    // The comment test looks at the start of the line, so the mark has to go first; otherwise "#"
    // with the mark in front would be read as a key.
    ASSERT_TRUE(parse("\xEF\xBB\xBF# comment\npref:b 2\n"));
    EXPECT_EQ(value("pref:b"), "2");
    EXPECT_EQ(value("\xEF\xBB\xBF#"), "<absent>");
}

TEST_F(SettingsTest, OptionsSaveWritesQzPrefBesideTheProgram) {
    tcl::setVar(interp, "pathExecutable", tcl::Obj(dir.str()));
    writeFile(dir / "qz.pref", "old contents");
    guiRecord(interp).set("pref:save:auto", "17");
    interp.eval({"skating::options:save"});
    std::string text = readFile(dir / "qz.pref");
    EXPECT_NE(text.find("\npref:save:auto 17\n"), std::string::npos);
    // rfind with position 0 can match only at the very start, so this checks that the file begins
    // with a colour line and the old contents are gone.
    EXPECT_EQ(text.rfind("color:", 0), 0u);
    EXPECT_TRUE(recorder.boxes.empty());
}

TEST_F(SettingsTest, AFailedSaveReportsTheReasonAndKeepsTheTarget) {
    // Without Tk no other file can be chosen: the failure is reported.
    tcl::setVar(interp, "pathExecutable", tcl::Obj(dir / "no-such-folder"));
    // optionsSave turns the failure into a box and a false result, whereas writePreferences, used
    // below, throws. The box holds the general text, a blank line and the system's reason in
    // parentheses.
    EXPECT_FALSE(host::optionsSave(interp, false));
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].first, msg(interp, "dlg:error"));
    EXPECT_EQ(recorder.boxes[0].second,
              msg(interp, "dlg:saveDefaultsFailed") + "\n\n(No such file or directory)");

    // A full disk while writing: the previous settings stay as they were (the file is written
    // and synced under a temporary name, like the event file).
    host::writePreferences(interp, dir / "kept.pref");
    const std::string kept = readFile(dir / "kept.pref");
    file::failWritesForTesting(ENOSPC, 1);
    EXPECT_THROW(host::writePreferences(interp, dir / "kept.pref"), std::runtime_error);
    // The simulated failure is a setting outside the interpreter and must be switched off before
    // anything else is written. EXPECT_THROW does not leave the test when it fails, so this line
    // is reached either way.
    file::failWritesForTesting(0, 0);
    EXPECT_EQ(readFile(dir / "kept.pref"), kept);
    // Removed so that the count at the end covers only the folder qz.pref and whatever the refused
    // write might leave.
    std::filesystem::remove(dir / "kept.pref");

    // The target is a folder: the write is refused and the folder stays.
    std::filesystem::create_directory(dir / "qz.pref");
    EXPECT_THROW(host::writePreferences(interp, dir / "qz.pref"), std::runtime_error);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "qz.pref"));
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) entries += 1 + 0 * e.is_directory();
    EXPECT_EQ(entries, 1);
}

}  // namespace
}  // namespace qz::test
