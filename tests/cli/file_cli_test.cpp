// qzcli check and resave, run as the built executable.
#include "tests/test_util.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The tests run qzcli as a separate process on stored event files, or on altered copies written to
// the test's own folder. A failing command is judged by its exit status, by its message and, where
// it would write a file, by that file being absent or unchanged. Altered copies are made by
// replacing a known piece of a good file, so these tests depend on the exact text of the fixtures.
// The fixture's runner serves plain calls; tests that need a pipe, a second program or a memory
// limit build their own shell command.
const fs::path kModelFixtures = fs::path(QZ_SOURCE_DIR) / "tests/model/fixtures/file";
const fs::path kCliFixtures = fs::path(QZ_SOURCE_DIR) / "tests/cli/fixtures";
const std::string kQzcli = QZ_BINARY_DIR "/host/qzcli";

using qz::test::readFile;

using qz::test::shellQuote;

// A status of -1 means the command did not end by a normal exit.
struct CliRun {
    int status = -1;
    std::string out, err;
};

class FileCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = qz::test::freshTestFolder("qz_cli");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Both outputs go to fixed names in the test's folder, so each call replaces the files of the
    // one before; the returned strings are copies and stay valid.
    CliRun qzcli(const std::vector<std::string>& args) {
        std::string cmd = shellQuote(kQzcli);
        for (const auto& a : args) cmd += " " + shellQuote(a);
        cmd += " >" + shellQuote((dir / "stdout").string()) + " 2>" + shellQuote((dir / "stderr").string());
        CliRun r;
        int raw = std::system(cmd.c_str());
        // The value from std::system is a wait status, and only a normal exit carries an exit
        // status to extract.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = readFile(dir / "stdout");
        r.err = readFile(dir / "stderr");
        return r;
    }
    fs::path dir;
};

TEST_F(FileCliTest, ResaveWritesTheCurrentLayout) {
    std::string out = (dir / "out.ska").string();
    CliRun r = qzcli({"resave", (kModelFixtures / "normal_layout.ska").string(), out});
    EXPECT_EQ(r.status, 0) << r.err;
    // The input is already in the current layout, so saving it again must give the same bytes.
    EXPECT_EQ(readFile(out), readFile(kModelFixtures / "normal_layout.ska"));
}

TEST_F(FileCliTest, ResaveConvertsAnOldFileToUtf8AndVersion15) {
    std::string out = (dir / "out.ska").string();
    CliRun r = qzcli({"resave", (kModelFixtures / "v8.ska").string(), out});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string text = readFile(out);
    // The first 23 bytes are the 8 of "event {" with its newline and the 15 of the indented
    // version line, so the version must be the first key of the first record.
    EXPECT_EQ(text.substr(0, 23), "event {\n    version 15\n");
    // The bytes are spelled out so that the test does not depend on the encoding of this source: é
    // takes two bytes in UTF-8 and the euro sign three.
    EXPECT_NE(text.find("name:1 {Ren\xc3\xa9 \xe2\x82\xac}"), std::string::npos) << text;
}

TEST_F(FileCliTest, ResaveRefusesBadInputWithoutTouchingTheOutput) {
    // One unusable input and the words that tell its failure from the others.
    struct Case {
        std::vector<std::string> input;  // arguments before OUT
        const char* message;             // part of the message on stderr
    };
    std::string missing = (dir / "missing.ska").string();
    for (const Case& c : {Case{{(kModelFixtures / "unbalanced.ska").string()}, "not a competition file"},
                          Case{{(kModelFixtures / "odd_body.ska").string()}, "not a competition file"},
                          Case{{missing}, "no such file or directory"}}) {
        fs::path out = dir / "out.ska";
        // The output exists beforehand with known content. A resave that opened it before the
        // input was read and accepted would empty it, and the last comparison would show that.
        std::ofstream(out) << "keep me";
        std::vector<std::string> args = {"resave"};
        args.insert(args.end(), c.input.begin(), c.input.end());
        args.push_back(out.string());
        CliRun r = qzcli(args);
        EXPECT_EQ(r.status, 1) << c.input[0];
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(readFile(out), "keep me");
    }
}

TEST_F(FileCliTest, ResaveIntoAMissingFolderFailsWithoutAFile) {
    fs::path out = dir / "nowhere" / "out.ska";
    CliRun r = qzcli({"resave", (kModelFixtures / "normal_layout.ska").string(), out.string()});
    EXPECT_EQ(r.status, 1);
    // The message must name the output path, since the input is good here.
    EXPECT_NE(r.err.find(out.string()), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(FileCliTest, ResaveOfAFileLackingAKeyWritesItsDefaultAndSaysSo) {
    // A competition without its label: reading gives it the default and says so once.
    std::string text = readFile(kModelFixtures / "normal_layout.ska");
    // The whole line goes, newline included, so the record has no label key at all rather than an
    // empty label.
    const std::string label = "    label {Latin {Open} \"A\" \\ $x [y]}\n";
    // Without this stop, erase would be called with npos and throw instead of reporting a changed
    // fixture.
    ASSERT_NE(text.find(label), std::string::npos);
    text.erase(text.find(label), label.size());
    std::ofstream(dir / "in.ska") << text;
    CliRun r = qzcli({"resave", (dir / "in.ska").string(), (dir / "out.ska").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("folder1: no value for 'label'; set to 'New competition'"), std::string::npos) << r.err;
    // The default is expected directly under the record's opening line, the place of the label in
    // the saved layout.
    EXPECT_NE(readFile(dir / "out.ska").find("folder1 {\n    label {New competition}\n"), std::string::npos);
}

TEST_F(FileCliTest, SaveOfAValueAPluginMadeNoListNamesItAndWritesNothing) {
    const fs::path script = dir / "bad.tcl";
    // The script loads the file, sets the couples to "{a", whose open brace makes it no valid Tcl
    // list, and then saves. The error of the save ends the script, which gives status 1.
    std::ofstream(script) << "skating::io:load [lindex $argv 0]\n"
                             "set skating::event(couples) \"{a\"\n"
                             "skating::io:save [lindex $argv 1]\n";
    CliRun r = qzcli({"script", script.string(), (kModelFixtures / "normal_layout.ska").string(),
                      (dir / "out.ska").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("the value of 'couples' in the record 'event' is not a valid list"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "out.ska"));
}

TEST_F(FileCliTest, UsageErrorsExitWithTwo) {
    // The output path is missing here. Status 2 is for a wrong command line; a file that cannot be
    // used gives 1.
    EXPECT_EQ(qzcli({"resave", "only-one"}).status, 2);
    EXPECT_EQ(qzcli({"check"}).status, 2);
}

TEST_F(FileCliTest, CheckOfACleanFileSaysOk) {
    std::string in = (kModelFixtures / "normal_layout.ska").string();
    CliRun r = qzcli({"check", in});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // The whole output is compared, so an extra line beside the "ok" would fail too.
    EXPECT_EQ(r.out, in + ": ok\n");
}

TEST_F(FileCliTest, CheckReportsEveryInconsistency) {
    std::string in = (kCliFixtures / "problems.ska").string();
    CliRun r = qzcli({"check", in});
    EXPECT_EQ(r.status, 1);
    // Each text is matched as a full line, from the file's path to the newline. The lines with
    // "completed on reading" tell what the reader did about a gap, so folder2 and folder3 appear
    // twice: once for the inconsistency and once for its completion.
    for (const char* expected : {
             "folder1: missing round key round:finale:split",
             "event: panel 1 names judge Z who does not exist",
             "folder1: couples:names lists couple 7 who does not exist",
             "folder1: couples:all lists couple 7 who does not exist",
             "folder1: judges:finale lists judge Q who does not exist",
             "folder1: key judges:bogus names no round",
             "folder1: couple 2 starts in two rounds (semi and finale)",
             "folder1: notes:semi:2:Waltz holds 1 marks for 2 judges",
             "folder2: competition listed in folders has no record",
             "folder3: ten-dance competition has no sub-competition for \"Tango\"",
             "folder4: record is not a competition of the event and is ignored",
             "completed on reading: folder2: listed in the event but not in the file; left out",
             "completed on reading: folder3: no data for the dance 'Tango'; an empty dance added",
         })
        EXPECT_NE(r.out.find(in + ": " + expected + "\n"), std::string::npos) << expected << "\n" << r.out;
    // The list of couple 1 must not be reported; otherwise a check that complained about every
    // marks list would pass.
    EXPECT_EQ(r.out.find("notes:semi:1:Waltz"), std::string::npos) << r.out;
}

// Marks the results never compute with: check names each, and results says the marks are
// incomplete, naming the list.
TEST_F(FileCliTest, CheckAndResultsNameMarksThatAreNoCrossOrNoPlace) {
    const fs::path regressions = fs::path(QZ_SOURCE_DIR) / "fuzz/regressions/event_file";
    std::string base = readFile(regressions / "cross-of-eleven-digits.ska");
    ASSERT_NE(base.find("{12345678901 1 1}"), std::string::npos);
    // The stored file holds a bad cross of its own. Replacing the 17 characters of that list with
    // sound marks gives a base in which each case then spoils a single mark.
    base.replace(base.find("{12345678901 1 1}"), 17, "{0 1 1}");
    // The text to replace and its replacement, then the words expected from check and from
    // results. An empty `from` leaves the base as it is.
    struct Case {
        std::string from, to, problem, results;
    };
    // The two bad crosses lie outside the range of a 32-bit integer, the second just one below its
    // minimum. The final has 2 couples, so its places are 1 and 2: "x" is no number and 3 is too
    // high. The empty case proves that the base itself passes.
    const Case cases[] = {
        {"{0 1 1}", "{12345678901 1 1}", "notes:semi:4:Samba holds \"12345678901\", which is no cross (0 or 1)",
         "notes:semi:4:Samba holds a mark that is no cross"},
        {"{0 1 1}", "{-2147483649 1 1}", "holds \"-2147483649\", which is no cross",
         "notes:semi:4:Samba holds a mark that is no cross"},
        {"", "", "", ""},
        {"notes:finale:1:Samba {1 1 2}", "notes:finale:1:Samba {1 x 2}",
         "notes:finale:1:Samba holds \"x\", which is no place of a final of 2 couples",
         "notes:finale:1:Samba holds a mark that is no place"},
        {"notes:finale:1:Samba {1 1 2}", "notes:finale:1:Samba {1 3 2}", "holds \"3\", which is no place",
         "notes:finale:1:Samba holds a mark that is no place"},
    };
    for (const Case& c : cases) {
        // Each case starts from the unspoiled base, so changes do not add up.
        std::string text = base;
        if (!c.from.empty()) {
            ASSERT_NE(text.find(c.from), std::string::npos) << c.from;
            text.replace(text.find(c.from), c.from.size(), c.to);
        }
        const fs::path in = dir / "marks.ska";
        std::ofstream(in, std::ios::binary) << text;
        CliRun check = qzcli({"check", in.string()});
        CliRun results = qzcli({"results", in.string()});
        if (c.problem.empty()) {
            EXPECT_EQ(check.status, 0) << check.out;
            EXPECT_EQ(results.out.find("incomplete"), std::string::npos) << results.out;
            continue;
        }
        EXPECT_EQ(check.status, 1) << c.to;
        EXPECT_NE(check.out.find(c.problem), std::string::npos) << check.out;
        // The opening bracket ties the named list to the "marks incomplete" remark rather than to
        // some other line of the output.
        EXPECT_NE(results.out.find("marks incomplete (" + c.results), std::string::npos) << results.out;
    }
}

TEST_F(FileCliTest, CheckReportsAParseError) {
    CliRun r = qzcli({"check", (kModelFixtures / "unbalanced.ska").string()});
    EXPECT_EQ(r.status, 1);
    // For check the parse error is a finding, so it is expected on standard output, whereas resave
    // reports the same file on standard error.
    EXPECT_NE(r.out.find("parse error"), std::string::npos) << r.out;
}

TEST_F(FileCliTest, AFolderIsRefusedWithTheSystemsReasonAndAPipeIsReadToItsEnd) {
    // Every command names the system's reason, as for a file that does not exist.
    for (const char* command : {"check", "results", "publish"}) {
        CliRun r = qzcli({command, dir.string()});
        EXPECT_EQ(r.status, 1) << command;
        // The two outputs are joined because the place of the message is not what is tested here.
        EXPECT_NE((r.out + r.err).find("illegal operation on a directory"), std::string::npos) << command << r.out << r.err;
        // On Linux a folder can be opened for reading and only the read fails, so the refusal must
        // give that reason and not a failed allocation.
        EXPECT_EQ((r.out + r.err).find("bad_alloc"), std::string::npos) << command;
    }
    CliRun r = qzcli({"print", dir.string(), "all", "-o", (dir / "x.ps").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Cannot open the file '" + dir.string() + "'.\n\n(illegal operation on a directory)"),
              std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "x.ps"));
    // check reads a pipe once, to its end.
    std::string in = (kModelFixtures / "normal_layout.ska").string();
    // A pipe has no size to ask for and cannot be rewound, so the input has to be read as it
    // comes. The status of a pipeline is that of its last command, here check.
    std::string cmd = "cat " + shellQuote(in) + " | " + shellQuote(kQzcli) + " check /dev/stdin >" +
                      shellQuote((dir / "stdout").string());
    int raw = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << readFile(dir / "stdout");
    EXPECT_EQ(readFile(dir / "stdout"), "/dev/stdin: ok\n");
}

TEST_F(FileCliTest, CheckReportsCoupleNumbersThatAreNoNumbers) {
    std::string text = readFile(kModelFixtures / "normal_layout.ska");
    // The 18 characters replaced are the whole couples entry. The numbers 9, 9.1 and 10 stay
    // beside the four bad ones; 1e26 is finite yet refused, and -1e400 is beyond the range of a
    // double.
    text.replace(text.find("couples {9 9.1 10}"), 18, "couples {9 9.1 10 1e26 inf nan -1e400}");
    fs::path in = dir / "numbers.ska";
    std::ofstream(in, std::ios::binary) << text;
    CliRun r = qzcli({"check", in.string()});
    EXPECT_EQ(r.status, 1);
    for (const char* bad : {"1e26", "inf", "nan", "-1e400"})
        EXPECT_NE(r.out.find("event: couple number \"" + std::string(bad) + "\" is not a number"), std::string::npos)
            << bad << "\n" << r.out;
}

TEST_F(FileCliTest, ResultsJsonIsRealUtf8ThatPythonReads) {
    // A label with an emoji and a NUL, written in the file as real UTF-8.
    std::string text = readFile(kModelFixtures / "normal_layout.ska");
    const std::string label = "label {Latin {Open} \"A\" \\ $x [y]}";
    ASSERT_NE(text.find(label), std::string::npos);
    // The length 22 is given because the text holds a NUL, at which a plain C string would end: 11
    // bytes up to the emoji, 4 for it, and 7 for the rest with the closing brace.
    text.replace(text.find(label), label.size(), std::string("label {Cup \xF0\x9F\x98\x80 \0 end}", 22));
    const fs::path in = dir / "emoji.ska";
    std::ofstream(in, std::ios::binary) << text;
    const std::string json = (dir / "out.json").string();
    // Python runs only if qzcli succeeded, and its strict UTF-8 decoding fails on an emoji written
    // as two encoded surrogates. Printing through ascii() makes the result plain text to compare,
    // with the emoji as \U0001f600 and the NUL as \x00.
    std::string cmd = shellQuote(kQzcli) + " results --json " + shellQuote(in.string()) + " > " + shellQuote(json) +
                      " && python3 -c 'import json, sys; d = json.load(open(sys.argv[1], encoding=\"utf-8\")); "
                      "print(ascii(d[\"competitions\"][0][\"label\"]))' " + shellQuote(json) + " > " +
                      shellQuote((dir / "label").string());
    ASSERT_EQ(std::system(cmd.c_str()), 0) << readFile(json);
    EXPECT_EQ(readFile(dir / "label"), "'Cup \\U0001f600 \\x00 end'\n");
}

TEST_F(FileCliTest, ScriptsCatchLoadPluginOfAFolder) {
    // The failure is an interpreter error a script can catch, never an abort of the tool.
    const fs::path script = dir / "plugin.tcl";
    // The working directory serves as a folder that surely exists. catch puts the error text in m,
    // and the final "set m" makes it the script's result, which qzcli prints.
    std::ofstream(script) << "catch {load_plugin [pwd]} m\nset m\n";
    CliRun r = qzcli({"script", script.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "can not open plugin\n");
}

TEST_F(FileCliTest, RunningOutOfMemoryEndsWithStatusOne) {
    // Small objects until the interpreter's allocator gives up, under a low address-space limit
    // set for the tool only: the fatal message and status 1, never a crash or an abort.
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit lets through";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    // Clang is asked through __has_feature, in an #if of its own because a compiler without it
    // could not parse the call.
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit lets through";
#endif
#endif
    const fs::path script = dir / "fill.tcl";
    // Every new list stays referenced from l, so nothing is freed and memory grows in small steps
    // until an allocation fails.
    std::ofstream(script) << "set l {}; set i 0; while 1 { lappend l [list a b [incr i]] }\n";
    // The brackets open a subshell, so the limit of 150000 KiB does not reach the test program,
    // and exec puts the tool in the subshell's place.
    std::string cmd = "(ulimit -v 150000 && exec " + shellQuote(kQzcli) + " script " + shellQuote(script.string()) +
                      ") 2>" + shellQuote((dir / "stderr").string());
    int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << WTERMSIG(raw);
    // A shell reports a child killed by a signal as a status above 128, so demanding exactly 1
    // rules out that ending as well.
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    // rfind with position 0 can match only at the start, so the fatal message must come first on
    // standard error.
    EXPECT_EQ(readFile(dir / "stderr").rfind("Fatal Error in Wish\n", 0), 0u) << readFile(dir / "stderr");
}

}  // namespace
