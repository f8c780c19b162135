// Marks sheets and heat lists of examples/demo.ska: folder8's quarter-final has 22 couples,
// two of them (222, 230) prequalified for the semi-final, 7 adjudicators, 5 dances, and 12
// couples to select.
#include "host/interp.hpp"
#include "model/record.hpp"
#include "model/tcl.hpp"
#include "output/print/commands.hpp"
#include "output/print/jobs.hpp"
#include "output/print/sheets.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace p = qz::print;
namespace fs = std::filesystem;

namespace {

class MarksSheets : public ::testing::Test {
protected:
    void SetUp() override {
        interp = qz::host::createInterpreter("test_print", {});
        qz::tcl::eval(interp, {"::skating::io:load", std::string(QZ_SOURCE_DIR) + "/examples/demo.ska"});
    }
    void TearDown() override { Tcl_DeleteInterp(interp); }
    qz::Record gui() { return qz::guiRecord(interp); }

    p::Job compose(const std::string& kind, const std::string& folder, const std::string& round) {
        p::Job job;
        EXPECT_TRUE(p::composeJob(interp, job, {kind, folder, round}));
        return job;
    }

    Tcl_Interp* interp = nullptr;
};

std::vector<std::string> tagged(const p::Page& page, const std::string& tag) {
    std::vector<std::string> out;
    for (const p::Item& it : page.items())
        if (it.hasTag(tag)) out.push_back(it.text);
    return out;
}

size_t countTag(const p::Page& page, const std::string& tag) {
    size_t n = 0;
    for (const p::Item& it : page.items()) n += it.hasTag(tag);
    return n;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// 4 adjudicators and 5 dances, two side by side, each adjudicator from a new page: each one's
// 5 sheets take 3 pages (the last half empty), 12 pages in all.
TEST_F(MarksSheets, NewSheetPerAdjudicatorCountsSlotsOverTheJob) {
    qz::folderRecord(interp, "folder8").setList("judges:quarter", {"A", "B", "C", "D"});
    gui().set("pref:print:heats:print", 0);
    struct Case {
        int newOnJudge;
        size_t pages;
    };
    for (const Case& t : {Case{1, 12}, Case{0, 10}}) {
        SCOPED_TRACE(t.newOnJudge);
        gui().set("pref:print:sheets:newOnJudge", t.newOnJudge);
        p::Job job = compose("sheets:round:portrait2", "folder8", "quarter");
        ASSERT_EQ(job.pages.size(), t.pages);
        size_t sheets = 0;
        for (const auto& page : job.pages) sheets += countTag(*page, "judge");
        EXPECT_EQ(sheets, 20u);
        // The third page of an adjudicator holds one sheet; the next one starts on a new page.
        if (t.newOnJudge) {
            EXPECT_EQ(tagged(*job.pages[2], "judge"), std::vector<std::string>{"A"});
            EXPECT_EQ(tagged(*job.pages[3], "judge"), (std::vector<std::string>{"B", "B"}));
        } else {
            EXPECT_EQ(tagged(*job.pages[2], "judge"), (std::vector<std::string>{"A", "B"}));
        }
    }
}

// Compact sheets: one per adjudicator with every dance, and the same number to select as the
// other layouts (the two prequalified couples subtracted). The compact final has a header row
// of the dances' abbreviations.
TEST_F(MarksSheets, CompactSheetsSubtractThePrequalifiedCouples) {
    gui().set("pref:print:sheets:compact", 1);
    for (const std::string layout : {"portrait1"}) {
        SCOPED_TRACE(layout);
        p::Job job = compose("sheets:round:" + layout, "folder8", "quarter");
        const size_t perPage = layout.back() - '0';
        ASSERT_EQ(job.pages.size(), 1 + 7 * ((1 + perPage - 1) / perPage));
        const p::Page& sheet = *job.pages[1];
        EXPECT_EQ(tagged(sheet, "select"), std::vector<std::string>{"Select 10 couples among the 22 competing"});
        EXPECT_EQ(tagged(sheet, "dance"),
                  (std::vector<std::string>{"Samba", "Cha Cha Cha", "Rumba", "Paso Doble", "Jive"}));
        // Every dance: 22 couples and 12 recall boxes.
        EXPECT_EQ(countTag(sheet, "couple"), 5u * 22u);
        EXPECT_EQ(countTag(sheet, "box"), 5u * (22u + 12u));
        // No dance in the heading of a compact sheet.
        for (const std::string& h : tagged(sheet, "heading")) EXPECT_EQ(h.find("Samba"), std::string::npos) << h;
    }
    p::Job fin = compose("sheets:round:portrait2", "folder1", "finale");
    const p::Page& sheet = *fin.pages[1];
    const auto heads = tagged(sheet, "danceHead");
    const size_t dances = qz::folderRecord(interp, "folder1").getList("dances").size();
    ASSERT_EQ(heads.size(), dances);
    EXPECT_EQ(heads.front(), "WA");  // Waltz
    // One sheet per page (each adjudicator starts a new page); a row per finalist: the number
    // and a box per dance.
    const size_t finalists = qz::folderRecord(interp, "folder1").getList("couples:finale").size();
    EXPECT_EQ(countTag(sheet, "couple"), finalists);
    EXPECT_EQ(countTag(sheet, "box"), dances + finalists * (1 + dances));
}

// A layout that cannot hold 6-point numbers is refused with a message naming the layout and the
// margins; the event is left as it was.
TEST_F(MarksSheets, LayoutTooSmallIsReportedNotPrintedEmpty) {
    // On a landscape page the left and right preferences are its top and bottom margins.
    gui().set("pref:print:margin:left", 200);
    gui().set("pref:print:margin:right", 200);
    gui().set("v:modified", 0);
    p::Job job;
    try {
        p::composeJob(interp, job, {"sheets:round:landscape4", "folder8", "quarter"});
        FAIL() << "composed " << job.pages.size() << " pages";
    } catch (const p::LayoutTooSmall& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("'4/landscape'"), std::string::npos) << m;
        EXPECT_NE(m.find("left 200, right 200, top 30 and bottom 39"), std::string::npos) << m;
    }
    EXPECT_EQ(gui().get("v:modified"), "0");
    // The same margins leave room on a sheet of a page of its own.
    EXPECT_FALSE(compose("sheets:round:portrait1", "folder8", "quarter").pages.empty());
}

// The heat list: heats of the planner with their couples, the prequalified couples apart, the
// selection sentence explaining them, the lists of adjudicators and dances; Ghostscript renders
// every page and the text extracted from the PDF holds the numbers.
TEST_F(MarksSheets, HeatListHoldsTheHeatsAndTheLists) {
    gui().set("pref:print:heats:withSheets", 0);
    gui().set("pref:print:heats:size", 8);
    p::Job job = compose("sheets:round:portrait2", "folder8", "quarter");
    ASSERT_EQ(job.pages.size(), 1u);
    const p::Page& page = *job.pages.front();
    // 20 couples in heats of at most 8, "sub": 7 + 7 + 6.
    EXPECT_EQ(tagged(page, "heatLabel"), (std::vector<std::string>{"Heat 1", "Heat 2", "Heat 3", "Prequalified"}));
    EXPECT_EQ(tagged(page, "heatCount"),
              (std::vector<std::string>{"7 couples", "7 couples", "6 couples", "2 couples"}));
    const auto couples = tagged(page, "heatCouple");
    ASSERT_EQ(couples.size(), 22u);
    EXPECT_EQ(couples[20], "222");
    EXPECT_EQ(couples[21], "230");
    std::string all;
    for (const std::string& t : page.texts()) all += t + "|";
    EXPECT_NE(all.find("Heat list for the round '1/4 Finale'"), std::string::npos) << all;
    EXPECT_NE(all.find("Select 10 couples among the 20 competing (2 prequalified, 12 couples among 22 for '1/2 Finale')"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("Adjudicators"), std::string::npos);
    EXPECT_NE(all.find("Maria Schmidt"), std::string::npos);
    EXPECT_NE(all.find("Paso Doble"), std::string::npos);

    // Without heats: one block of all the couples; only the adjudicators listed.
    gui().set("pref:print:heats:mode", "none");
    gui().set("pref:print:heats:lists", 1);
    p::Job plain = compose("sheets:round:landscape1", "folder8", "quarter");
    ASSERT_EQ(plain.pages.size(), 1u);
    EXPECT_EQ(tagged(*plain.pages.front(), "heatLabel"), (std::vector<std::string>{"Couples", "Prequalified"}));
    EXPECT_EQ(tagged(*plain.pages.front(), "heatCount"), (std::vector<std::string>{"20 couples", "2 couples"}));
    std::string plainText;
    for (const std::string& t : plain.pages.front()->texts()) plainText += t + "|";
    EXPECT_EQ(plainText.find("Paso Doble"), std::string::npos);
    EXPECT_NE(plainText.find("Maria Schmidt"), std::string::npos);

    if (std::system("gs --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "Ghostscript is not installed";
    gui().set("pref:print:heats:withSheets", 1);
    gui().set("pref:print:heats:mode", "auto");
    p::Job full = compose("sheets:round:portrait4", "folder8", "quarter");
    fs::path dir = fs::temp_directory_path() / ("qz_heats_gs_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ASSERT_EQ(p::writePostScriptFile(full, (dir / "h.ps").string()), "");
    std::string cmd = "cd '" + dir.string() +
                      "' && gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r20 -sOutputFile=p%03d.png h.ps 2>err.txt";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << readFile(dir / "err.txt");
    size_t pngs = 0;
    for (const auto& e : fs::directory_iterator(dir)) pngs += e.path().extension() == ".png";
    EXPECT_EQ(pngs, full.pages.size());
    ASSERT_EQ(p::writePdfFile(full, (dir / "h.pdf").string()), "");
    if (std::system("pdftotext -v >/dev/null 2>&1") == 0) {
        std::system(("pdftotext -f 1 -l 2 '" + (dir / "h.pdf").string() + "' '" + (dir / "h.txt").string() + "'").c_str());
        const std::string text = readFile(dir / "h.txt");
        for (const char* expected : {"Heat 1", "221", "242", "Prequalified", "Select 10 couples among the 22 competing"})
            EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text.substr(0, 1500);
    }
    fs::remove_all(dir);
}

// A marks-sheet plug-in: the heat list and the sheets of a round through the interpreter
// commands, and a sheet of its own laid out from the pieces.
TEST_F(MarksSheets, PluginComposesWithTheMarksSheetCommands) {
    p::registerCommands(interp);
    qz::tcl::evalScript(interp, R"(
        proc ::mySheets {} {
            skating::print:ps:marksSheets folder8 quarter landscape2 {Samba Jive}
            set page [skating::print:ps:newpage folder8 -portrait -noheader]
            set y [skating::print:ps:marksSheets:portrait:panel $page folder8 quarter portrait1 B Rumba 30 30 694 985]
            set ::boxSize [skating::print:ps:marksSheets:both:rounds $page folder8 quarter portrait1 30 30 694 985 $y]
            set ::fit [skating::print:ps:marksSheets:boxesSize portrait1 rounds 22 {Helvetica 12} 664 600 1 12]
            set ::sentence [skating::print:ps:textNbToSelect folder8 quarter]
        }
        lappend ::skating::plugins(print) "My sheets" markSheets mysheets ::mySheets
    )");
    p::Job job;
    ASSERT_TRUE(p::composeJob(interp, job, {"mysheets", "folder8", "quarter"}));
    // Heat list, 7 adjudicators × 2 dances two to a page, then the plug-in's own page.
    ASSERT_EQ(job.pages.size(), 1u + 7u + 1u);
    EXPECT_EQ(tagged(*job.pages[1], "dance").size(), 0u);
    const p::Page& own = *job.pages.back();
    EXPECT_EQ(tagged(own, "judge"), std::vector<std::string>{"B"});
    EXPECT_EQ(countTag(own, "couple"), 22u);
    EXPECT_EQ(tagged(own, "select"), std::vector<std::string>{"Select 10 couples among the 22 competing"});
    EXPECT_GT(std::stod(qz::tcl::getVar(interp, "::boxSize")), 20.0);
    EXPECT_EQ(qz::tcl::splitList(qz::tcl::getVar(interp, "::fit")).size(), 2u);
    EXPECT_EQ(qz::tcl::getVar(interp, "::sentence"),
              "Select 10 couples among the 20 competing (2 prequalified, 12 couples among 22 for '1/2 Finale')");
    // A round the competition does not have is refused.
    EXPECT_THROW(qz::tcl::eval(interp, {"::skating::print:ps:marksSheets", "folder8", "eight", "portrait1"}),
                 qz::tcl::Error);
}

}  // namespace
