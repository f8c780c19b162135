// Reading competition files: the character set chosen by the second line, newer versions, the
// conversions of every older version, records that are ignored and files that are not
// competition files.
#include "host/interp.hpp"
#include "model/file_conversions.hpp"
#include "model/file_reader.hpp"
#include "model/file_writer.hpp"
#include "model/record.hpp"
#include "model/tcl.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace qz;

namespace {

// The build has to define QZ_SOURCE_DIR as a string naming the source root, since the fixture
// files are read from the source tree.
const fs::path kFixtures = fs::path(QZ_SOURCE_DIR) / "tests/model/fixtures/file";

// Gives each test its own interpreter and a user interface that records messages instead of
// showing them. A load returns whether the file was opened, whether it is too recent and which
// records it ignored; the data itself lands in records of the interpreter, read back through rec()
// and list(). Messages are told apart by their prefix in the log: "info: ", "error: " or
// "internal: ".
class FileReaderTest : public ::testing::Test {
protected:
    void SetUp() override { interp = host::createInterpreter("test_model", {}); }
    void TearDown() override { Tcl_DeleteInterp(interp); }

    // The ui object lives as long as the test and its log grows with each load, so tests that
    // count messages over several loads clear the log in between.
    file::LoadResult load(const std::string& fixture) {
        return file::ioLoad(interp, (kFixtures / fixture).string(), ui);
    }
    Record rec(const std::string& name) { return Record(interp, name); }
    std::vector<std::string> list(const std::string& record, const std::string& key) {
        return rec(record).getList(key);
    }

    Tcl_Interp* interp = nullptr;
    file::HeadlessFileUi ui;
};

using Strings = std::vector<std::string>;

TEST_F(FileReaderTest, ReadsFilesBeforeVersion9AsCp1252AndLaterAsUtf8) {
    struct Case {
        const char* fixture;
        int version;
    };
    for (const Case& c : {Case{"v8.ska", 8}, Case{"v9.ska", 9}}) {
        ASSERT_TRUE(load(c.fixture).opened) << c.fixture;
        // The euro sign separates cp1252 from Latin-1: byte 80 is the euro in the first and a
        // control character in the second, whereas the accented letter has the same byte in both.
        EXPECT_EQ(rec("event").get("name:1"), "Ren\u00e9 \u20ac") << c.fixture;
        EXPECT_EQ(rec("event").get("name:A"), "Fran\u00e7oise") << c.fixture;
        EXPECT_EQ(rec("event").get("version"), std::to_string(c.version));
    }
}

TEST_F(FileReaderTest, SecondLineDecidesTheCharacterSet) {
    struct Case {
        const char* secondLine;
        const char* expected;  // the bytes C3 A9 read as ...
    };
    // Spacing around the number does not matter, so the tabbed "version   15  " still selects
    // UTF-8. A second line with no version, or with one that is not a number such as "9x", falls
    // back to cp1252, where the two bytes give two characters.
    for (const Case& c : {Case{"    version 8", "\u00c3\u00a9"}, Case{"    version 9", "\u00e9"},
                          Case{"\tversion   15  ", "\u00e9"}, Case{"    couples {}", "\u00c3\u00a9"},
                          Case{"    version 9x", "\u00c3\u00a9"}}) {
        int lineVersion = 0;
        std::string bytes = std::string("event {\n") + c.secondLine + "\n name:1 {\xc3\xa9}\n}\n";
        std::string text = file::decodeFileText(interp, bytes, lineVersion);
        EXPECT_NE(text.find(std::string("{") + c.expected + "}"), std::string::npos) << c.secondLine;
    }
}

// UTF-8 that the interpreter's decoder gives back as it is skips the decoder: whatever the
// bytes, the text is the decoder's. Hand-picked sequences at the edges of the plain form, then
// random strings of them.
TEST_F(FileReaderTest, Utf8TextIsWhatTheInterpretersDecoderGives) {
    // The second line must name a version of 9 or more, otherwise the text would be decoded as
    // cp1252 and the comparison would be meaningless.
    const std::string head = "event {\n    version 15\n";
    // The reference result, taken directly from Tcl. The length comes from the Tcl_DString rather
    // than from a terminator, and both the encoding reference and the string must be released on
    // every call.
    auto decoder = [&](const std::string& bytes) {
        Tcl_Encoding utf8 = Tcl_GetEncoding(interp, "utf-8");
        Tcl_DString ds;
        Tcl_ExternalToUtfDString(utf8, bytes.data(), static_cast<int>(bytes.size()), &ds);
        Tcl_FreeEncoding(utf8);
        std::string out(Tcl_DStringValue(&ds), static_cast<size_t>(Tcl_DStringLength(&ds)));
        Tcl_DStringFree(&ds);
        return out;
    };
    // Valid sequences at the limits of their length stand beside overlong forms, surrogates, stray
    // continuation bytes and sequences cut short. The NUL is built with a count because a plain
    // "\0" literal would convert to an empty string. Tcl writes NUL internally as C0 80, so that
    // pair is worth testing next to it.
    const std::vector<std::string> pieces = {
        "a", "Ren\xc3\xa9", "\xe2\x82\xac", "\xc2\x80", "\xdf\xbf", "\xe0\xa0\x80", "\xef\xbf\xbf",
        "\xed\x9f\xbf", std::string(1, '\0'), "\xc0\x80", "\xc1\xbf", "\xe0\x9f\xbf", "\xed\xa0\x80",
        "\xed\xbf\xbf", "\xf0\x9f\x98\x80", "\xf4\x90\x80\x80", "\x80", "\xbf", "\xc3", "\xe2\x82",
        "\xfe", "\xff", "\x9c", "12345678", "\t", " "};
    for (const auto& piece : pieces) {
        // Position matters for a cut sequence: "\xe2\x82" at the end of the text runs out of
        // bytes, while the same two bytes before "abc" meet a letter where a continuation byte was
        // due.
        for (const std::string& bytes : {piece, piece + "abcdefghij", "abcdefghij" + piece}) {
            int lineVersion = 0;
            EXPECT_EQ(file::decodeFileText(interp, head + bytes, lineVersion), decoder(head + bytes))
                << testing::PrintToString(bytes);
        }
    }
    // The fixed seed makes the sequence repeatable, since the standard defines what mt19937
    // produces. Taking remainders instead of using a library distribution keeps the strings the
    // same across standard libraries. Each string has 0 to 11 pieces after the head.
    std::mt19937 random(26);
    for (int n = 0; n < 3000; ++n) {
        std::string bytes = head;
        const size_t count = random() % 12;
        for (size_t i = 0; i < count; ++i) bytes += pieces[random() % pieces.size()];
        int lineVersion = 0;
        EXPECT_EQ(file::decodeFileText(interp, bytes, lineVersion), decoder(bytes)) << testing::PrintToString(bytes);
    }
}

TEST_F(FileReaderTest, NewerVersionShowsTheInformationAndLoads) {
    file::LoadResult r = load("v16.ska");
    // Being too recent is a notice, not a refusal: both flags are set and the records are filled.
    EXPECT_TRUE(r.opened);
    EXPECT_TRUE(r.tooRecent);
    ASSERT_EQ(ui.entries("info: ").size(), 1u);
    EXPECT_EQ(ui.log[0],
              "info: " + msg(interp, "dlg:information") + ": " + msg(interp, "dlg:loadTooRecent"));
    EXPECT_EQ(rec("event").get("name:1"), "Ren\u00e9");
    EXPECT_EQ(rec("event").get("useCountry"), "1");  // no conversion for a newer file
    EXPECT_EQ(rec("event").get("version"), "16");
}

TEST_F(FileReaderTest, HugeVersionsAreNewerAndNonsensicalOnesAreRefused) {
    std::string layout;
    {
        std::ifstream in(kFixtures / "normal_layout.ska", std::ios::binary);
        layout.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The process id in the name keeps test programs running at the same time from overwriting
    // each other's file.
    const fs::path path = fs::temp_directory_path() / ("qz_version_" + std::to_string(::getpid()) + ".ska");
    struct Case {
        const char* version;
        bool opened;
    };
    // The accepted values include an integer too large for 64 bits and 1e400, which is beyond the
    // range of a double; both must count as newer than 15 and must not wrap round or fail to
    // parse. 15.5 is newer too. Infinity written as a word is refused, although 1e400 would
    // overflow to the same value in floating point.
    for (const Case& c : {Case{"99999999999999999999", true}, Case{"1e400", true}, Case{"1e26", true},
                          Case{"15.5", true}, Case{"nan", false}, Case{"inf", false}, Case{"-Inf", false},
                          Case{"-3", false}}) {
        std::string text = layout;
        // Replaces exactly the ten characters of "version 15". If the fixture no longer contained
        // that text, find would return npos and replace would throw.
        text.replace(text.find("version 15"), 10, std::string("version ") + c.version);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before ioLoad reads it.
        std::ofstream(path, std::ios::binary) << text;
        ui.log.clear();
        file::LoadResult r = file::ioLoad(interp, path.string(), ui);
        EXPECT_EQ(r.opened, c.opened) << c.version;
        if (c.opened) {
            // A file of a later program: the information, and none of the conversions of old
            // versions (panels kept, marks not moved under notes:finale:).
            EXPECT_TRUE(r.tooRecent) << c.version;
            EXPECT_EQ(ui.entries("info: ").size(), 1u) << c.version;
            EXPECT_EQ(list("event", "panels"), (Strings{"2", "1"})) << c.version;
            EXPECT_TRUE(rec("folder1").keys("notes:finale:finale:*").empty()) << c.version;
        } else {
            // ASSERT and not EXPECT, because the next check indexes the first entry and would read
            // past an empty list.
            ASSERT_EQ(ui.entries("error: ").size(), 1u) << c.version;
            EXPECT_NE(ui.entries("error: ")[0].find(std::string("the version \"") + c.version + "\" is not a file format version"),
                      std::string::npos) << ui.entries("error: ")[0];
        }
    }
    fs::remove(path);
}

TEST_F(FileReaderTest, CurrentVersionShowsNoMessage) {
    ASSERT_TRUE(load("normal_layout.ska").opened);
    EXPECT_TRUE(ui.log.empty());
}

TEST_F(FileReaderTest, FileWithoutVersionIsConvertedFromVersion1) {
    ASSERT_TRUE(load("v1.ska").opened);
    Record ev = rec("event");
    // The record keeps the version the file was read as, here 1 for want of any, even though its
    // contents have been converted to the later layout.
    EXPECT_EQ(ev.get("version"), "1");
    EXPECT_EQ(ev.get("panels"), "");
    EXPECT_EQ(ev.get("useCountry"), "0");
    Record f = rec("folder1");
    EXPECT_EQ(f.get("mode"), "normal");
    EXPECT_EQ(f.get("round:use50%rule"), "0");
    EXPECT_EQ(f.get("judges:requested"), "");
    // The single judges list of old files becomes one list per round, and the old key must go, or
    // two sources would name the judges.
    EXPECT_EQ(list("folder1", "judges:finale"), (Strings{"A", "B"}));
    EXPECT_FALSE(f.has("judges"));
    EXPECT_EQ(list("folder1", "couples:names"), (Strings{"1", "2"}));
    // select:<round>:dances became dances:<round>, other select: keys notes:, and the old
    // notes of the final moved under notes:finale:.
    EXPECT_EQ(f.get("dances:finale"), "Waltz");
    EXPECT_EQ(f.get("notes:semi:1:Waltz"), "1 0");
    EXPECT_EQ(f.get("notes:finale:1:Waltz"), "1 2");
    EXPECT_EQ(f.get("notes:finale:2:Waltz"), "2 1");
    EXPECT_TRUE(f.keys("select:*").empty());
    EXPECT_FALSE(f.has("notes:1:Waltz"));
    EXPECT_EQ(list("folder1", "startIn:finale"), (Strings{"1", "2"}));
    EXPECT_EQ(f.get("panels"), "");
}

TEST_F(FileReaderTest, Version3JudgesNumberedPerPanelGetLettersAndCompetitionsFollow) {
    ASSERT_TRUE(load("v3.ska").opened);
    Record ev = rec("event");
    // Judge numbers restart in each panel and so cannot identify a judge across the event. The
    // letters run on from one panel to the next: after A and B, judge 1 of panel 2 becomes C.
    EXPECT_EQ(list("event", "judges"), (Strings{"A", "B", "C"}));
    EXPECT_EQ(ev.get("name:A"), "Anna");
    EXPECT_EQ(ev.get("name:B"), "Bert");
    EXPECT_EQ(ev.get("name:C"), "Carl");
    // Neither the lists per panel nor the names keyed by panel and number may remain beside the
    // lettered ones.
    EXPECT_TRUE(ev.keys("judges:*").empty());
    EXPECT_TRUE(ev.keys("name:*:*").empty());
    EXPECT_EQ(ev.get("panels"), "");
    // The competition judged by panel 2: its judge 1 is Carl, now C.
    Record f = rec("folder1");
    EXPECT_EQ(list("folder1", "judges:finale"), (Strings{"C"}));
    EXPECT_FALSE(f.has("panel"));
    EXPECT_EQ(f.get("round:generation"), "auto");
}

TEST_F(FileReaderTest, Version4JudgesAreLetteredPanelByPanelInTextOrder) {
    ASSERT_TRUE(load("v4.ska").opened);
    // Panel 1 holds 2, 10, 1: in text order 1, 10, 2.
    EXPECT_EQ(list("event", "judges"), (Strings{"A", "B", "C", "D"}));
    Record ev = rec("event");
    EXPECT_EQ(ev.get("name:A"), "Anna");
    EXPECT_EQ(ev.get("name:B"), "Dora");
    EXPECT_EQ(ev.get("name:C"), "Bert");
    EXPECT_EQ(ev.get("name:D"), "Carl");
    EXPECT_EQ(ev.get("panels"), "");
    // Only version 3 competitions name a panel; version 4 keeps the judges as they are.
    EXPECT_EQ(list("folder1", "judges:finale"), (Strings{"1"}));
}

TEST_F(FileReaderTest, Version6CompetitionsGetTheKeysOfLaterVersions) {
    ASSERT_TRUE(load("v6.ska").opened);
    Record f = rec("folder1");
    // The file has no such key, so the value comes from the user's preference. The expectation
    // reads that preference, with the same default of "1", and does not fix a value.
    EXPECT_EQ(f.get("round:explicitNames"), guiRecord(interp).get("pref:explicitNames", "1"));
    EXPECT_EQ(list("folder1", "judges:semi"), (Strings{"A", "B"}));
    EXPECT_EQ(list("folder1", "judges:finale"), (Strings{"A", "B"}));
    EXPECT_FALSE(f.has("judges"));
    // The semi-final receives a heats setting but the final does not, so a missing
    // heats:finale:couples is the expected result.
    EXPECT_EQ(f.get("heats:semi:couples"), "random");
    EXPECT_FALSE(f.has("heats:finale:couples"));
    EXPECT_EQ(list("folder1", "couples:names"), (Strings{"1", "2", "3"}));
    // All three couples enter in the first round; the final's own list exists but is empty, as
    // nobody starts there.
    EXPECT_EQ(list("folder1", "startIn:semi"), (Strings{"1", "2", "3"}));
    EXPECT_EQ(f.get("startIn:finale"), "");
    EXPECT_EQ(f.get("round:use50%rule"), "0");
    EXPECT_EQ(f.get("panels"), "");
    EXPECT_EQ(rec("event").get("useCountry"), "0");

    // The ten-dance competition: its sub-competitions are converted, the parent keeps its mode.
    EXPECT_EQ(rec("folder2").get("mode"), "ten");
    // The sub-competition's record is named after the parent, a dot and the dance. "Viennese
    // Waltz" shows that the space in a dance name must survive.
    for (const char* sub : {"folder2.Waltz", "folder2.Viennese Waltz"}) {
        Record s = rec(sub);
        EXPECT_EQ(s.get("round:use50%rule"), "0") << sub;
        EXPECT_EQ(s.get("couples:names"), s.get("couples:all")) << sub;
        EXPECT_EQ(s.get("panels"), "") << sub;
        EXPECT_TRUE(s.has("judges:requested")) << sub;
        EXPECT_TRUE(s.has("round:finale:nb")) << sub;
        EXPECT_FALSE(s.has("startIn:finale")) << sub;
    }
    EXPECT_EQ(rec("folder2.Viennese Waltz").get("judges:requested"), "B");
    // What was read can be written.
    EXPECT_NO_THROW(file::formatNormal(interp));
}

TEST_F(FileReaderTest, MissingRoundKeysAreCompletedForEveryRoundId) {
    ASSERT_TRUE(load("v6.ska").opened);
    Record f = rec("folder1");
    // The keys are completed for all nine round ids, not just those the competition uses, and the
    // second-chance variants ending in ".2" get at least their nb key.
    for (const char* r : {"128", "64", "32", "16", "eight", "quarter", "semi", "prefinale", "finale"}) {
        std::string pre = std::string("round:") + r + ":";
        for (const char* field : {"use", "nb", "split", "name"}) EXPECT_TRUE(f.has(pre + field)) << pre << field;
        EXPECT_TRUE(f.has(std::string("round:") + r + ".2:nb")) << r;
    }
    // Names present in the file stay.
    EXPECT_EQ(f.get("round:semi:name"), "Semi");
    EXPECT_EQ(f.get("round:finale:name"), "Final");
}

TEST_F(FileReaderTest, CompletedNamesCountBackFromTheFinalWithoutExplicitNames) {
    // No file is loaded here: the record holds just what completeRoundKeys needs. Counting back
    // from the end, finale is 0, quarter.2 is 1 and eight is 2, and two before the final is the
    // place of a quarter-final. With explicit names off, "eight" therefore takes the
    // quarter-final's text.
    Record(interp, "folder5").set("levels", "eight quarter.2 finale");
    Record(interp, "folder5").set("round:explicitNames", "0");
    Record(interp, "folder5").set("round:finale:name", "kept");
    file::completeRoundKeys(interp, "folder5");
    Record f = rec("folder5");
    // Two rounds before the final (a second-chance round counts): named as a quarter-final.
    EXPECT_EQ(f.get("round:eight:name"), msg(interp, "round:quarter"));
    EXPECT_EQ(f.get("round:finale:name"), "kept");
    // Rounds outside the plan take their own name.
    EXPECT_EQ(f.get("round:semi:name"), msg(interp, "round:semi"));
    // Guards the check on "eight" above: if the catalogue had the same text for both rounds, that
    // check would pass without proving anything.
    EXPECT_NE(msg(interp, "round:quarter"), msg(interp, "round:eight"));
    EXPECT_EQ(f.get("round:semi:use"), "0");
}

TEST_F(FileReaderTest, LineEndsOfEveryPlatformAreRead) {
    ASSERT_TRUE(load("crlf.ska").opened);
    // Line ends inside a braced value are turned into "\n" as well, not just those that separate
    // keys.
    EXPECT_EQ(rec("event").get("general:comment"), "one\ntwo\nthree");
    EXPECT_EQ(rec("event").get("version"), "15");
}

TEST_F(FileReaderTest, RecordsOutsideTheEventAreIgnored) {
    file::LoadResult r = load("ignored.ska");
    // The result lists what was skipped, so a caller can tell that the file held more than was
    // loaded.
    EXPECT_EQ(r.ignoredRecords, (Strings{"folder9", "gui"}));
    EXPECT_FALSE(rec("folder9").exists());
    // Preferences live in the gui record; a gui record inside a competition file must not replace
    // them.
    EXPECT_NE(guiRecord(interp).get("pref:save:auto"), "0");
}

TEST_F(FileReaderTest, OnlyCompetitionIdsNameCompetitions) {
    // A value chosen by the test, so that any overwrite by the file would show.
    guiRecord(interp).set("pref:save:auto", "5");
    file::LoadResult r = load("foreign_names.ska");
    ASSERT_TRUE(r.opened);
    EXPECT_EQ(guiRecord(interp).get("pref:save:auto"), "5");
    // The event's own list is filtered too: names that are not competition ids are dropped from
    // it, while folder1 and its sub-competition record are kept.
    EXPECT_EQ(list("event", "folders"), (Strings{"folder1"}));
    EXPECT_TRUE(rec("folder1.Waltz").exists());
    EXPECT_EQ(r.ignoredRecords, (Strings{"gui"}));
}

TEST_F(FileReaderTest, FileThatIsNotACompetitionFileShowsWhyAndLeavesTheEventAsItWas) {
    ASSERT_TRUE(load("normal_layout.ska").opened);
    // The emergency format serves as a snapshot of the loaded event. Comparing it after each
    // refusal shows that a file is checked before the current event is given up.
    const std::string before = file::formatEmergency(interp);
    const fs::path dir = fs::temp_directory_path() / ("qz_reader_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string layout;
    {
        std::ifstream in(kFixtures / "normal_layout.ska", std::ios::binary);
        layout.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;  // part of the text in parentheses
    };
    // The cases go from files of another kind, through damaged ones, to files that are well formed
    // outside but hold a bad list inside. In bad_panels, for instance, the braces balance, so the
    // record can be read, but the value a "b has an open quote and fails once it is taken as a
    // list. The picture is given an explicit length because it contains NUL bytes, at which a
    // plain literal would end.
    const Case cases[] = {
        {"notes.txt", "Remember to bring the numbers.\nAnd the music.\n", "not a competition file"},
        {"list.txt", "title {Spring cup} date {May 2026}\n", "no event record"},
        {"picture.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01{\x02\0", 24),
         "not a competition file"},
        {"truncated.ska", layout.substr(0, layout.size() / 2), "not a competition file"},
        {"odd.ska", "event {version 15 couples}", "key without a value"},
        {"empty.ska", "", "no event record"},
        {"bad_folders.ska", "event {version 15 folders {a {b}", "not a competition file"},
        // Lists every save walks: loading them would make every later save fail.
        {"bad_panels.ska", "event {\n    version 15\n    panels {a \"b}\n    folders {}\n}\n",
         "the event's panels is not a valid list"},
        {"bad_couples.ska", "event {version 15 couples {1 {2}3} folders {}}", "the event's couples is not a valid list"},
        {"bad_judges.ska", "event {version 15 judges {\"A} folders {}}", "the event's judges is not a valid list"},
        {"bad_levels.ska", "event {version 15 folders folder1}\nfolder1 {label Cup levels {\"finale}}",
         "the rounds of folder1 is not a valid list"},
    };
    for (const Case& c : cases) {
        const std::string path = (dir / c.name).string();
        {
            // The inner block closes the stream, so the bytes are on disk before the load starts.
            std::ofstream out(path, std::ios::binary);
            out << c.bytes;
        }
        ui.log.clear();
        file::LoadResult r = file::ioLoad(interp, path, ui);
        EXPECT_FALSE(r.opened) << c.name;
        ASSERT_EQ(ui.entries("error: ").size(), 1u) << c.name;
        const std::string box = ui.entries("error: ")[0];
        // The opening is built from the catalogue, so it matches in any language. The reason in
        // parentheses is compared with English text.
        const std::string start = "error: " + msg(interp, "dlg:error") + ": " + msg(interp, "dlg:cantOpen") +
                                  " '" + path + "'.\n\n(";
        EXPECT_EQ(box.substr(0, start.size()), start) << box;
        EXPECT_NE(box.find(c.reason), std::string::npos) << box;
        EXPECT_EQ(box.back(), ')') << box;
        // A file that cannot be used is an ordinary refusal and must not be reported as an
        // internal failure.
        EXPECT_TRUE(ui.entries("internal: ").empty()) << c.name;
        EXPECT_EQ(file::formatEmergency(interp), before) << c.name;
    }
    // Through the interpreter command: no error is raised, the answer is 0.
    EXPECT_EQ(tcl::eval(interp, {"skating::io:load", (kFixtures / "unbalanced.ska").string()}).str(), "0");
    EXPECT_EQ(file::formatEmergency(interp), before);
    fs::remove_all(dir);
}

TEST_F(FileReaderTest, RefusalsQuoteAShortExcerptAndTheLine) {
    const fs::path path = fs::temp_directory_path() / ("qz_excerpt_" + std::to_string(::getpid()) + ".ska");
    const std::string event = "event {\n    version 15\n    folders {}\n}\n";
    struct Case {
        std::string text;
        std::string reason;  // the whole text in parentheses
    };
    // Quoted text is cut to 60 characters plus an ellipsis, so a word of 1048576 letters or a
    // version of 1001 characters cannot flood the message box.
    const Case cases[] = {
        // A file ending with a word of a megabyte.
        {event + std::string(1 << 20, 'w'),
         "not a competition file: line 5: the record \"" + std::string(60, 'w') + "\u2026\" has no body"},
        {event + "x {" + std::string(1 << 20, 'a'), "not a competition file: line 5: unmatched open brace in list"},
        // Damage inside a record of many lines points at its line, not at the whole body.
        {event + "folder1 {\n    label Cup\n    couples:all {1 2}x\n    levels finale\n}\n",
         "not a competition file: line 7: record \"folder1\": list element in braces followed by \"x\" instead of space"},
        {event + "folder1 {\n    label Cup\n    couples:all\n}\n",
         "not a competition file: line 7: record \"folder1\" has a key without a value"},
        {"event {\n    version " + std::string(1000, '9') + "x\n}\n",
         "not a competition file: the version \"" + std::string(60, '9') + "\u2026\" is not a file format version"},
    };
    for (const Case& c : cases) {
        std::ofstream(path, std::ios::binary) << c.text;
        ui.log.clear();
        EXPECT_FALSE(file::ioLoad(interp, path.string(), ui).opened);
        ASSERT_EQ(ui.entries("error: ").size(), 1u);
        const std::string box = ui.entries("error: ")[0];
        // Compares from the opening parenthesis to the end of the box, so extra text after the
        // reason fails as well. On a mismatch the output is limited to 300 characters.
        EXPECT_EQ(box.substr(box.find("\n\n(")), "\n\n(" + c.reason + ")") << box.substr(0, 300);
    }
    fs::remove(path);
}

TEST_F(FileReaderTest, FolderDeviceAndFifoAreRefusedWithoutHanging) {
    ASSERT_TRUE(load("normal_layout.ska").opened);
    const fs::path fifo = fs::temp_directory_path() / ("qz_reader_fifo_" + std::to_string(::getpid()));
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
    // The assertion matters: had the FIFO not been created, the path would be refused merely for
    // being absent.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // /dev/zero opens normally but never reaches an end, so reading it whole would not finish; the
    // kind of file has to be checked first.
    for (const std::string& path : {kFixtures.string(), std::string("/dev/zero"), fifo.string()}) {
        ui.log.clear();
        EXPECT_FALSE(file::ioLoad(interp, path, ui).opened) << path;
        EXPECT_EQ(ui.entries("error: ").size(), 1u) << path;
        EXPECT_EQ(rec("event").get("general:title"), "Cup 2026") << path;
    }
    fs::remove(fifo);
}

TEST_F(FileReaderTest, FileThatCannotBeOpenedShowsTheReasonAndChangesNothing) {
    ASSERT_TRUE(load("normal_layout.ska").opened);
    std::string missing = (kFixtures / "no_such_file.ska").string();
    // The command reports through an interface of its own, not through ui, which is why the log
    // holds exactly one error after the direct call below.
    EXPECT_EQ(tcl::eval(interp, {"skating::io:load", missing}).str(), "0");
    file::LoadResult r = file::ioLoad(interp, missing, ui);
    EXPECT_FALSE(r.opened);
    ASSERT_EQ(ui.entries("error: ").size(), 1u);
    EXPECT_EQ(ui.log.back(), "error: " + msg(interp, "dlg:error") + ": " + msg(interp, "dlg:cantOpen") +
                                 " '" + missing + "'.\n\n(no such file or directory)");
    EXPECT_EQ(rec("event").get("general:title"), "Cup 2026");
}

TEST_F(FileReaderTest, LoadingDiscardsEveryRecordOfThePreviousEvent) {
    ASSERT_TRUE(load("normal_layout.ska").opened);
    // folder7 is missing from the event's list of folders, so clearing by that list alone would
    // leave it behind.
    Record(interp, "folder7").set("label", "not listed");
    ASSERT_TRUE(load("v8.ska").opened);
    for (const char* gone : {"folder1", "folder2", "folder2.Waltz", "folder2.Viennese Waltz", "folder7"})
        EXPECT_FALSE(rec(gone).exists()) << gone;
    // The event record is replaced, not merged: a title that v8.ska does not supply must not
    // remain from the earlier file.
    EXPECT_FALSE(rec("event").has("general:title"));
}

}  // namespace
