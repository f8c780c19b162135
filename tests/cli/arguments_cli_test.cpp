// qzcli's arguments, declared once per command: the help generated from them, the refusals
// (status 2), the print jobs named in the message about an unknown one, a script's own words,
// and the settings file that publish and print read with --pref.
#include "../print_support.hpp"
#include "output/print/jobs.hpp"
#include "tests/test_util.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using qz::test::readFile;
using qz::test::shellQuote;

// Each test runs the built qzcli through the shell in a fresh folder holding a copy of the demo
// event, then judges the exit status, the two captured outputs and the files left behind. The
// fixture's runner sends both outputs to files in that folder and reads them back, so a later run
// overwrites the files but not the results already returned. Command names are written out in the
// tests, while the print jobs come from sheetJobKinds(), so a new job kind is checked without a
// change here.
const fs::path kDemo = fs::path(QZ_SOURCE_DIR) / "examples/demo.ska";
const std::string kQzcli = QZ_BINARY_DIR "/host/qzcli";

// The status stays -1 unless the run ended by a normal exit, so it can match none of the expected
// values.
struct CliRun {
    int status = -1;
    std::string out, err;
};

class ArgumentsCliTest : public ::testing::Test {
protected:
    // The commands work on a copy, which keeps the example in the source tree unchanged. copy_file
    // throws if its target exists, so the folder must start without a demo.ska.
    void SetUp() override {
        dir = qz::test::freshTestFolder("qz_arguments");
        event = dir / "demo.ska";
        fs::copy_file(kDemo, event);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Each word is quoted on its own, so an argument such as "a b" passes through the shell as one
    // word.
    CliRun qzcli(const std::vector<std::string>& args) {
        std::string cmd = shellQuote(kQzcli);
        for (const auto& a : args) cmd += " " + shellQuote(a);
        cmd += " >" + shellQuote((dir / "out").string()) + " 2>" + shellQuote((dir / "err").string());
        // std::system gives a wait status, not the exit status: on Linux an exit with 2 arrives as
        // 512 and has to be unpacked.
        int raw = std::system(cmd.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(dir / "out"), readFile(dir / "err")};
    }
    fs::path dir, event;
};

TEST_F(ArgumentsCliTest, HelpListsEveryCommandEveryPrintJobAndItsOptions) {
    CliRun all = qzcli({"--help"});
    CliRun print = qzcli({"print", "--help"});
    ASSERT_EQ(all.status, 0) << all.err;
    ASSERT_EQ(print.status, 0) << print.err;
    // The blank after the command makes the match end at a whole word.
    for (const char* command : {"script", "publish", "check", "resave", "results", "print", "serve"})
        EXPECT_NE(all.out.find(std::string("Usage: qzcli ") + command + " "), std::string::npos) << command;
    // The general help must hold the same job and option lists as the help of print alone.
    for (const std::string& help : {all.out, print.out}) {
        // Two blanks before and one after pin the whole name: "round" is not found inside
        // "sheets:round:portrait1".
        for (const qz::print::JobKind& k : qz::print::sheetJobKinds())
            EXPECT_NE(help.find("  " + std::string(k.kind) + " "), std::string::npos) << k.kind;
        for (const char* option : {"--competition ID", "--round R", "--pages FROM-TO", "--option pref:print:KEY=VALUE",
                                   "--pref FILE", "-o OUT"})
            EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    EXPECT_NE(print.out.find("round                           the round's result sheet; needs --competition and --round"),
              std::string::npos);
    // The help of one command must not bring in the usage of another.
    EXPECT_EQ(print.out.find("Usage: qzcli results"), std::string::npos);
}

// The README names every command and every print job, with the JSON form's page.
TEST_F(ArgumentsCliTest, TheReadmeListsEveryCommandAndEveryPrintJob) {
    const std::string readme = readFile(fs::path(QZ_SOURCE_DIR) / "README.md");
    for (const char* command : {"script", "publish", "check", "resave", "results", "print", "serve"})
        EXPECT_NE(readme.find(std::string("`qzcli ") + command + " "), std::string::npos) << command;
    // Backquotes on both sides make this an exact match, so a longer job name containing this one
    // does not count.
    for (const qz::print::JobKind& k : qz::print::sheetJobKinds())
        EXPECT_NE(readme.find("`" + std::string(k.kind) + "`"), std::string::npos) << k.kind;
    EXPECT_NE(readme.find("(docs/results-json.md)"), std::string::npos);
}

TEST_F(ArgumentsCliTest, WrongArgumentsAreRefusedWithStatusTwoAndTheCommandsHelp) {
    const std::string e = event.string(), ps = (dir / "x.ps").string();
    // The cases cover no command, an unknown one, too few or too many files, an unknown flag, a
    // print without -o, page ranges with a bad or absent end, an option outside pref:print:, one
    // without "=", and flags whose value is missing.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate", e},
        {"check"},
        {"check", e, e},
        {"resave", e},
        {"results", e, "--xml"},
        {"publish"},
        {"print", e, "all"},
        {"print", e, "all", "-o", ps, "--pages", "2a"},
        {"print", e, "all", "-o", ps, "--pages", "2-"},
        {"print", e, "all", "-o", ps, "--option", "v:modified=1"},
        {"print", e, "all", "-o", ps, "--option", "pref:print:heats:size"},
        {"print", e, "all", "-o"},
        {"serve", e, "--port"},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        CliRun r = qzcli(args);
        EXPECT_EQ(r.status, 2) << shown << r.err;
        EXPECT_NE(r.err.find("Usage: qzcli "), std::string::npos) << shown << r.err;
        // All cases share this path and none may create it; a file left by one would also fail the
        // cases after it.
        EXPECT_FALSE(fs::exists(ps)) << shown;
    }
    EXPECT_NE(qzcli({"frobnicate", e}).err.find("qzcli: unknown command \"frobnicate\""), std::string::npos);
}

TEST_F(ArgumentsCliTest, AnUnknownJobNamesTheJobsAndTheirOptions) {
    const fs::path ps = dir / "x.ps";
    // The command line is well formed here, so the unknown job ends with status 1, not the 2 of a
    // usage error.
    CliRun r = qzcli({"print", event.string(), "finale", "-o", ps.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("qzcli print: unknown job \"finale\""), std::string::npos) << r.err;
    for (const qz::print::JobKind& k : qz::print::sheetJobKinds())
        EXPECT_NE(r.err.find("  " + std::string(k.kind) + " "), std::string::npos) << k.kind;
    for (const char* option : {"needs --competition", "needs --competition and --round", "--option", "--pref"})
        EXPECT_NE(r.err.find(option), std::string::npos) << option;
    EXPECT_FALSE(fs::exists(ps));
    // A job that needs a round names the option missing, for each kind that needs one.
    for (const qz::print::JobKind& k : qz::print::sheetJobKinds()) {
        if (k.needs != qz::print::JobKind::Round) continue;
        // The competition is given, which leaves --round as the one thing lacking.
        CliRun missing = qzcli({"print", event.string(), k.kind, "--competition", "folder1", "-o", ps.string()});
        EXPECT_EQ(missing.status, 1) << k.kind;
        EXPECT_NE(missing.err.find("needs --round"), std::string::npos) << k.kind << missing.err;
    }
}

TEST_F(ArgumentsCliTest, AScriptGetsEveryWordAfterItsFileOptionsIncluded) {
    const fs::path script = dir / "args.tcl";
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before qzcli starts.
    std::ofstream(script) << "return \"$argv0|[join $argv |]\"\n";
    CliRun r = qzcli({"script", script.string(), "-x", "--json", "--help", "a b"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The script's result is printed with a newline. The bars show the word limits: "a b" is still
    // one word, and --help reached the script instead of printing qzcli's help.
    EXPECT_EQ(r.out, script.string() + "|-x|--json|--help|a b\n");
}

// --pref reads a settings file of qz.pref's format: the site's e-mail and a page heading from
// it reach the pages; a missing or broken file is refused and nothing is written.
TEST_F(ArgumentsCliTest, PrefReadsASettingsFileForPublishAndPrint) {
    const fs::path prefs = dir / "site.pref";
    // The braces let the heading's value run over a line end, which the reader must accept.
    std::ofstream(prefs) << "# the site's settings\npref:print:html:email {scrutineer@example.org}\n"
                            "pref:format:text:header1_c {Heading from the settings\n}\n";
    const fs::path web = dir / "web", ps = dir / "result.ps";
    ASSERT_EQ(qzcli({"publish", event.string(), web.string(), "--pref", prefs.string()}).status, 0);
    // Which page carries the address is left open; one page of the folder is enough.
    bool found = false;
    for (const auto& page : fs::directory_iterator(web))
        found = found || readFile(page.path()).find("scrutineer@example.org") != std::string::npos;
    EXPECT_TRUE(found);
    ASSERT_EQ(qzcli({"print", event.string(), "result", "--competition", "folder1", "--pref", prefs.string(), "-o",
                     ps.string()})
                  .status,
              0);
    EXPECT_NE(readFile(ps).find("Heading from the settings"), std::string::npos);

    std::ofstream(dir / "broken.pref") << "pref:print:html:email {unbalanced\n";
    struct Case {
        fs::path file;
        const char* reason;
    };
    // Three ways to be unreadable: absent, unbalanced braces, and a folder. Each must give its own
    // reason beside the common message.
    for (const Case& c : {Case{dir / "none.pref", "no such file"}, Case{dir / "broken.pref", "Error while loading"},
                          Case{dir, "a folder"}}) {
        // Without this, pages from the successful publish above could pass for output of the
        // refused one.
        fs::remove_all(web);
        CliRun pub = qzcli({"publish", event.string(), web.string(), "--pref", c.file.string()});
        EXPECT_EQ(pub.status, 1) << c.file;
        EXPECT_NE(pub.err.find("cannot read the settings file"), std::string::npos) << pub.err;
        EXPECT_NE(pub.err.find(c.reason), std::string::npos) << pub.err;
        EXPECT_FALSE(fs::exists(web / "index.html")) << c.file;
        CliRun print = qzcli({"print", event.string(), "all", "--pref", c.file.string(), "-o", (dir / "all.ps").string()});
        EXPECT_EQ(print.status, 1) << c.file;
        EXPECT_FALSE(fs::exists(dir / "all.ps")) << c.file;
    }
}

}  // namespace
