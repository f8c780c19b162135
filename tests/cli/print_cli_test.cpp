// qzcli print of the federation documents, run as the built executable on the small event:
// the table of one competition and the report of every competition.
#include "../print_support.hpp"
#include "tests/test_util.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using qz::test::readFile;
using qz::test::shellQuote;

const fs::path kEvent = fs::path(QZ_SOURCE_DIR) / "tests/html/fixtures/small_event.ska";
const std::string kQzcli = QZ_BINARY_DIR "/host/qzcli";

class PrintCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = qz::test::freshTestFolder("qz_print_cli");
    }
    void TearDown() override { fs::remove_all(dir); }
    // Runs qzcli print; returns its exit status, standard output in `out`.
    int print(const std::vector<std::string>& args) {
        std::string cmd = shellQuote(kQzcli) + " print";
        for (const auto& a : args) cmd += " " + shellQuote(a);
        cmd += " >" + shellQuote((dir / "out").string()) + " 2>" + shellQuote((dir / "err").string());
        int raw = std::system(cmd.c_str());
        out = readFile(dir / "out") + readFile(dir / "err");
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    // The text of a PDF with the runs of blanks of its layout collapsed.
    std::string pdfText(const fs::path& pdf) {
        std::system(("pdftotext -layout " + shellQuote(pdf.string()) + " " + shellQuote((dir / "t.txt").string())).c_str());
        std::string flat;
        for (char ch : readFile(dir / "t.txt"))
            if (ch != ' ' || (!flat.empty() && flat.back() != ' ')) flat += ch;
        return flat;
    }
    fs::path dir;
    std::string out;
};

}  // namespace

TEST_F(PrintCliTest, FederationTableAndReportsOfEveryCompetition) {
    if (std::system("pdftotext -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is not installed";
    ASSERT_EQ(print({kEvent.string(), "summary:idsf:table", "--competition", "folder2", "-o", (dir / "t.pdf").string()}), 0)
        << out;
    EXPECT_NE(out.find("printed 1 pages"), std::string::npos) << out;
    std::string table = pdfText(dir / "t.pdf");
    EXPECT_NE(table.find("Place from 1 2 3 4 5 7 8 6"), std::string::npos) << table;
    EXPECT_NE(table.find("1/2 Final (+) * * * 3 2 1 0 *"), std::string::npos) << table;

    // Every competition's report; a ten-dance competition's for each of its dances.
    ASSERT_EQ(print({kEvent.string(), "all:summary:idsf:report", "-o", (dir / "r.pdf").string()}), 0) << out;
    std::string reports = pdfText(dir / "r.pdf");
    EXPECT_NE(reports.find("Competition Report 'Waltz'"), std::string::npos) << reports;
    EXPECT_NE(reports.find("1/2 Final (+) 4 4"), std::string::npos) << reports;
}

// Marks sheets of a round: the heat list and the sheets in PDF, print options of the dialog set
// on the command line; a layout too small for the numbers is an error naming it and the margins.
TEST_F(PrintCliTest, MarksSheetsWithOptionsAndTheTooSmallLayout) {
    const std::string demo = (fs::path(QZ_SOURCE_DIR) / "examples/demo.ska").string();
    if (std::system("pdftotext -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is not installed";
    ASSERT_EQ(print({demo, "sheets:round:portrait1", "--competition", "folder8", "--round", "quarter", "--option",
                     "pref:print:sheets:compact=1", "--option", "pref:print:heats:size=7", "-o",
                     (dir / "m.pdf").string()}),
              0)
        << out;
    EXPECT_NE(out.find("printed 8 pages"), std::string::npos) << out;
    std::string text = pdfText(dir / "m.pdf");
    EXPECT_NE(text.find("Heat 3"), std::string::npos) << text.substr(0, 1500);
    EXPECT_NE(text.find("Select 10 couples among the 22 competing"), std::string::npos) << text.substr(0, 3000);
    EXPECT_EQ(print({demo, "sheets:round:landscape4", "--competition", "folder8", "--round", "quarter", "--option",
                     "pref:print:margin:left=200", "--option", "pref:print:margin:right=200", "-o",
                     (dir / "x.ps").string()}),
              1);
    EXPECT_NE(out.find("'4/landscape'"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(dir / "x.ps"));
    // Only print preferences can be set.
    EXPECT_EQ(print({demo, "round", "--competition", "folder8", "--round", "quarter", "--option", "v:modified=1", "-o",
                     (dir / "y.ps").string()}),
              2);
}

// A hand-edited or damaged qz.pref: numbers of the page layout that are no numbers, not finite,
// negative or far beyond the page print exactly what the defaults print.
TEST_F(PrintCliTest, LayoutNumbersThatMakeNoSenseFallBackToTheDefaults) {
    const std::string demo = (fs::path(QZ_SOURCE_DIR) / "examples/demo.ska").string();
    struct Case {
        std::string option;
        std::vector<std::string> job;
    };
    const std::vector<std::string> results = {"folder", "--competition", "folder8"};
    const std::vector<std::string> sheets = {"sheets:round:portrait1", "--competition", "folder8", "--round", "quarter"};
    const std::vector<Case> cases = {
        {"margin:left=1e9", results},      {"margin:left=-500", results},   {"margin:top=nan", results},
        {"margin:bottom=abc", results},    {"margin:right=1e400", sheets},  {"small:skipY=100000000", results},
        {"big:skipY=-1000", results},      {"medium:skipY=nan", results},   {"sheets:spareBoxes=1000000000", sheets},
        {"heats:lists=-3", sheets},
    };
    std::map<std::string, std::string> defaults;
    for (const auto& job : {results, sheets}) {
        std::vector<std::string> args = {demo};
        args.insert(args.end(), job.begin(), job.end());
        args.insert(args.end(), {"-o", (dir / "default.ps").string()});
        ASSERT_EQ(print(args), 0) << out;
        defaults[job[0]] = readFile(dir / "default.ps");
    }
    for (const Case& c : cases) {
        std::vector<std::string> args = {demo};
        args.insert(args.end(), c.job.begin(), c.job.end());
        args.insert(args.end(), {"--option", "pref:print:" + c.option, "-o", (dir / "bad.ps").string()});
        ASSERT_EQ(print(args), 0) << c.option << ": " << out;
        EXPECT_TRUE(readFile(dir / "bad.ps") == defaults[c.job[0]]) << c.option;
    }
}

