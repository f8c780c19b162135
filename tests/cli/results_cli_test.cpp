// qzcli results, run as the built executable on a small event: a competition with a
// semi-final, an unfinished final and a ten-dance competition.
#include "../print/generated_events.hpp"
#include "../print_support.hpp"
#include "host/interp.hpp"
#include "tests/test_util.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using qz::test::readFile;
using qz::test::shellQuote;

// Each test runs the built program through the shell and judges it by its exit status and by what
// it wrote to its two output streams. The event in the source tree is only read; tests that need
// another event write one into a folder that lasts for one test. Small events are compared by
// exact fragments, generated ones row by row against a pattern for the columns.
const fs::path kFixture = fs::path(QZ_SOURCE_DIR) / "tests/cli/fixtures/results_small.ska";
const std::string kQzcli = QZ_BINARY_DIR "/host/qzcli";

struct CliResult {
    int status = -1;
    std::string out, err;
};

class ResultsCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = qz::test::freshTestFolder("qz_results");
    }
    void TearDown() override { fs::remove_all(dir); }
    // Quotes each argument, so that a blank in a path does not split it. The next call overwrites
    // the two output files, which is why the result carries their contents as strings: a test can
    // hold two runs side by side.
    CliResult qzcli(const std::vector<std::string>& args) {
        std::string cmd = shellQuote(kQzcli) + " results";
        for (const auto& a : args) cmd += " " + shellQuote(a);
        cmd += " >" + shellQuote((dir / "out").string()) + " 2>" + shellQuote((dir / "err").string());
        int raw = std::system(cmd.c_str());
        // std::system returns a wait status, not the exit code: on Linux an exit with 2 arrives as
        // 512, and WEXITSTATUS makes it 2 again. A shell ended by a signal has no exit code and
        // gives -1.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(dir / "out"), readFile(dir / "err")};
    }
    fs::path dir;
};

TEST_F(ResultsCliTest, jsonHoldsTheFinalTheRankingAndTheOverallResult) {
    CliResult r = qzcli({kFixture.string(), "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The lists run parallel to couples: totals [2, 1, ...] gives couple 1 a total of 2 and couple
    // 2 a total of 1. In the ten-dance rows the places of the dances add up to the total, for
    // couple 12 2 + 3 = 5.
    const std::vector<std::string> expected = {
        R"("id": "folder1")",
        R"("complete": true)",
        R"("couples": ["1", "2", "3", "4", "5", "6"])",
        R"("dances": {"Samba": [2, 1, 3, 4, 5, 6]})",
        R"("totals": [2, 1, 3, 4, 5, 6])",
        R"("result": [2, 1, 3, 4, 5, 6])",
        R"("rules": [0, 0, 0, 0, 0, 0])",
        R"(["2", 1, "finale", 1, 1])",
        R"(["7", 7, "semi", 7, 7])",
        R"(["8", 8, "semi", 8, 8])",
        R"("incomplete": {"round": "finale", "dance": "Waltz", "reason": "marks incomplete"})",
        R"("mode": "ten")",
        R"(["11", 1, 2, [1, 1]])",
        R"(["12", 2.5, 5, [2, 3]])",
        R"("id": "folder3.Tango")",
        R"("dances": {"Tango": [1, 3, 2]})",
    };
    for (const auto& e : expected) EXPECT_NE(r.out.find(e), std::string::npos) << e << "\n" << r.out;
    // Competitions in the event's order.
    EXPECT_LT(r.out.find(R"("id": "folder1")"), r.out.find(R"("id": "folder2")"));
    EXPECT_LT(r.out.find(R"("id": "folder2")"), r.out.find(R"("id": "folder3")"));
    // The unfinished final prints no places.
    std::string folder2 = r.out.substr(r.out.find(R"("id": "folder2")"), r.out.find(R"("id": "folder3")") - r.out.find(R"("id": "folder2")"));
    // The closing quote matters: without it the round name finale would match too.
    EXPECT_EQ(folder2.find("\"final\""), std::string::npos);
    EXPECT_EQ(folder2.find("\"ranking\""), std::string::npos);
}

TEST_F(ResultsCliTest, textNamesRoundsAndIncompleteParts) {
    CliResult r = qzcli({kFixture.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Small Latin [folder1]"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("7             7       1/2 Finale (semi)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("incomplete: round Finale (finale), dance Waltz: marks incomplete"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Two Dance Ten [folder3, ten dances]"), std::string::npos) << r.out;
}

// Names outside the Basic Multilingual Plane reach the plain text and the JSON as real UTF-8.
TEST_F(ResultsCliTest, anEmojiInALabelIsPrintedAsUtf8) {
    std::string event = readFile(kFixture);
    const std::string from = "label {Small Latin}";
    // If the label were missing, find would return npos and the replace below would throw
    // std::out_of_range.
    ASSERT_NE(event.find(from), std::string::npos);
    event.replace(event.find(from), from.size(), "label {Small Latin \xF0\x9F\x92\x83}");
    const fs::path copy = dir / "emoji.ska";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // program reads it.
    std::ofstream(copy, std::ios::binary) << event;
    CliResult text = qzcli({copy.string()});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("Small Latin \xF0\x9F\x92\x83 [folder1]"), std::string::npos) << text.out;
    // In UTF-16 this character, U+1F483, is the pair D83D DC83. Halves encoded one by one would
    // each start with the byte ED (ED A0 BD for D83D); the real UTF-8 form has no such byte.
    EXPECT_EQ(text.out.find("\xED"), std::string::npos) << text.out;
    CliResult json = qzcli({copy.string(), "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("\"label\": \"Small Latin \xF0\x9F\x92\x83\""), std::string::npos) << json.out;
}

// Events of 60 to 130 couples with four-digit numbers: place ranges such as "122.5 (115-130)"
// and the couple number stay apart, in the ranking, the final and the ten-dance overall table.
TEST_F(ResultsCliTest, columnsAreAsWideAsTheirValuesInLargeEvents) {
    for (const qz::test::GeneratedEvent& e : qz::test::generatedEvents()) {
        Tcl_Interp* interp = qz::host::createInterpreter("test", {});
        const fs::path file = dir / (e.name + ".ska");
        std::ofstream(file, std::ios::binary) << qz::test::generatedEventText(interp, e);
        Tcl_DeleteInterp(interp);
        CliResult r = qzcli({file.string()});
        ASSERT_EQ(r.status, 0) << r.err;
        std::istringstream in(r.out);
        std::string line, table;
        int rows = 0;
        // A ranking row: the place (a range in parentheses after it), two blanks, the couple.
        const std::regex ranking(R"(^ +[0-9.]+( \([0-9.]+-[0-9.]+\))?  +[0-9]{1,4}(\.[0-9]+)?  +\S.*$)");
        while (std::getline(in, line)) {
            // For an empty or blank line find_first_not_of returns npos; std::min cuts it to the
            // line's size, so substr gives an empty string instead of throwing.
            const std::string trimmed = line.substr(std::min(line.find_first_not_of(' '), line.size()));
            // A line with a bracket is taken as a competition's title. It also becomes the current
            // table, which ends the ranking before it.
            if (trimmed == "Final" || trimmed == "Ranking" || trimmed == "Overall" || trimmed.find('[') != std::string::npos) {
                table = trimmed;
                continue;
            }
            if (trimmed.starts_with("Couple") || trimmed.starts_with("Place") || trimmed.starts_with("incomplete:") ||
                trimmed.empty())
                continue;
            if (table == "Ranking") {
                EXPECT_TRUE(std::regex_match(line, ranking)) << e.name << ": " << line;
                ++rows;
            } else {
                // Final and overall rows: numbers only, each at least two blanks from the next.
                EXPECT_TRUE(std::regex_match(line, std::regex(R"(^ +[0-9.]+(  +[0-9.]+)+$)"))) << e.name << ": " << line;
            }
        }
        // Without a counted row the loop would also pass on output that holds no ranking.
        EXPECT_GT(rows, 0) << e.name;
    }
}

TEST_F(ResultsCliTest, refusesBadArgumentsAndMissingFiles) {
    // Status 2 answers a wrong command line, status 1 an event file that is missing or does not
    // parse.
    EXPECT_EQ(qzcli({}).status, 2);
    EXPECT_EQ(qzcli({kFixture.string(), "--xml"}).status, 2);
    CliResult missing = qzcli({(dir / "none.ska").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.out.empty());
    std::ofstream(dir / "broken.ska") << "event {\n";
    EXPECT_EQ(qzcli({(dir / "broken.ska").string(), "--json"}).status, 1);
}

}  // namespace
