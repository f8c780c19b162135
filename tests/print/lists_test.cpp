// Lists and enrollment sheets composed on the small event (tests/html/fixtures/small_event.ska):
//   folder1  "Standard A", final of couples 1-3, adjudicators A-E
//   folder2  "Latin B", split semi-final (4 to select, 2 more from the second chance), couple 11
//            prequalified for the final, adjudicators A-C
//   folder3  "Ten Dance", Waltz and Slow Foxtrot, couples 1-3, adjudicators A-C in both
// Each couple has a club of its own; the event has one panel (A, B, C).
#include "../print_support.hpp"
#include "host/interp.hpp"
#include "model/record.hpp"
#include "model/tcl.hpp"
#include "output/print/jobs.hpp"
#include "output/print/lists.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace p = qz::print;
namespace fs = std::filesystem;

namespace {

using qz::test::findText;
using qz::test::joined;
using qz::test::readFile;

using Lists = qz::test::SmallEventTest;

std::string allTexts(const p::Job& job) {
    std::string out;
    for (const auto& page : job.pages) out += joined(*page) + "\n";
    return out;
}

// The text items of a page whose y lies in [y1, y2), left to right.
std::vector<const p::Item*> rowItems(const p::Page& page, double y1, double y2) {
    std::vector<const p::Item*> out;
    for (const p::Item& it : page.items())
        if (it.kind == p::Item::Kind::Text && !it.text.empty() && it.coords[1] >= y1 && it.coords[1] < y2)
            out.push_back(&it);
    std::sort(out.begin(), out.end(), [](const p::Item* a, const p::Item* b) { return a->coords[0] < b->coords[0]; });
    return out;
}

}  // namespace

// How an adjudicator takes part: an ordinary competition gives the selection's own state; a
// ten-dance competition is enrolled only when ON in every dance, partly when ON in some.
TEST_F(Lists, AdjudicatorStatesOverTheDancesOfATenDanceCompetition) {
    // D judges the Waltz only; E judges half of the Latin B rounds.
    folder("folder3.Waltz").setList("judges:finale", {"A", "B", "C", "D"});
    folder("folder2").setList("judges:semi", {"A", "B", "C", "E"});
    struct Case {
        std::string folder, judge;
        p::JudgeEnrollment expected;
    };
    const Case cases[] = {
        {"folder3", "A", p::JudgeEnrollment::Full},    {"folder3", "D", p::JudgeEnrollment::Partial},
        {"folder3", "E", p::JudgeEnrollment::None},    {"folder1", "E", p::JudgeEnrollment::Full},
        {"folder2", "E", p::JudgeEnrollment::Partial}, {"folder2", "D", p::JudgeEnrollment::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(p::judgeEnrollment(interp, c.folder, c.judge), c.expected) << c.folder << " " << c.judge;

    // On the table: the row of the ten-dance competition shows D in italics, E not at all.
    p::Job job = compose("event:enrollment:judges");
    ASSERT_EQ(job.pages.size(), 1u);  // the table follows the adjudicators list on its page
    const p::Page& page = *job.pages[0];
    EXPECT_NE(joined(page).find("Enrollment of the judges for the competitions"), std::string::npos);
    const p::Item* label = findText(page, "Ten Dance");
    ASSERT_TRUE(label) << joined(page);
    std::vector<std::string> letters;
    for (const p::Item* it : rowItems(page, label->coords[1] - 2, label->coords[1] + 2)) {
        if (it == label) continue;
        letters.push_back(it->text + (it->font.italic ? "/i" : ""));
    }
    EXPECT_EQ(letters, (std::vector<std::string>{"A", "B", "C", "D/i"}));
    const p::Item* latin = findText(page, "Latin B");
    ASSERT_TRUE(latin);
    letters.clear();
    for (const p::Item* it : rowItems(page, latin->coords[1] - 2, latin->coords[1] + 2))
        if (it != latin) letters.push_back(it->text + (it->font.italic ? "/i" : ""));
    EXPECT_EQ(letters, (std::vector<std::string>{"A", "B", "C", "E/i"}));
    // The table starts 50 below the adjudicators list: its header row holds every letter.
    const p::Item* eva = findText(page, "Eva East");
    ASSERT_TRUE(eva);
    EXPECT_GT(label->coords[1], eva->coords[1] + 50);
}

TEST_F(Lists, AdjudicatorsEnrollmentWiderThanThePageGoesInPageWideGroups) {
    // 60 adjudicators: more than fit across a portrait page at 20 units each.
    std::vector<std::string> judges;
    std::string letter = "A";
    for (int k = 0; k < 60; ++k) {
        judges.push_back(letter);
        letter = qz::tcl::eval(interp, {"skating::event:judges:nextLetter", letter}).str();
    }
    qz::eventRecord(interp).setList("judges", judges);
    p::Job job = compose("event:enrollment:judges");
    // Pages after the adjudicators list: each group on a page of its own with the subtitle.
    std::vector<size_t> groups;
    for (size_t k = 0; k < job.pages.size(); ++k) {
        std::string texts = joined(*job.pages[k]);
        if (texts.find("|Standard A|") != std::string::npos) {
            groups.push_back(k);
            EXPECT_NE(texts.find("Enrollment of the judges for the competitions"), std::string::npos) << k;
        }
    }
    ASSERT_GE(groups.size(), 2u);
    // Every adjudicator heads exactly one column over all the groups.
    std::string heads = " ";
    for (size_t k : groups) {
        const p::Page& page = *job.pages[k];
        const p::Item* label = findText(page, "Standard A");
        double headerY = label->coords[1] - 30;
        for (const p::Item* it : rowItems(page, headerY - 20, label->coords[1] - 5)) heads += it->text + " ";
    }
    for (const std::string& j : judges) EXPECT_NE(heads.find(" " + j + " "), std::string::npos) << j << ": " << heads;
}

TEST_F(Lists, CompetitionsListRowsAndLongLabels) {
    folder("folder1").set("label", std::string(90, 'i'));  // narrow letters: the cut label fits its column
    p::Job job = compose("event:competitions");
    ASSERT_EQ(job.pages.size(), 1u);
    std::string texts = joined(*job.pages[0]);
    EXPECT_NE(texts.find("|Competitions|Couples|Adjudicators|Rounds|"), std::string::npos) << texts;
    // Label cut to 81 characters and "...".
    EXPECT_NE(texts.find("|" + std::string(81, 'i') + "...|3|5|F|"), std::string::npos) << texts;
    // Numbers of couples and of adjudicators of the final, rounds by short name.
    EXPECT_NE(texts.find("|Latin B|8|3|1/2, 1/2+, F|"), std::string::npos) << texts;
    // A ten-dance competition: its row without numbers, then one indented row per dance.
    size_t ten = texts.find("|Ten Dance|");
    EXPECT_NE(ten, std::string::npos) << texts;
    EXPECT_NE(texts.find("|    Ten Dance  (Waltz)|3|3|F|    Ten Dance  (Slow Foxtrot)|3|3|F|", ten), std::string::npos)
        << texts;
}

TEST_F(Lists, CompetitionsListShowsEveryRoundOfALongPlan) {
    // Six rounds do not fit the usual rounds column: it widens so the final is still listed,
    // and the label column gives up the room; the table keeps its width.
    auto tableRight = [](const p::Page& page) {
        double right = 0;
        for (const p::Item& it : page.items())
            if (it.kind == p::Item::Kind::Rectangle && std::find(it.tags.begin(), it.tags.end(), "back") == it.tags.end())
                right = std::max(right, it.coords[2]);
        return right;
    };
    const double usual = tableRight(*compose("event:competitions").pages[0]);
    folder("folder2").setList("levels", {"64", "32", "16", "eight", "quarter", "semi", "finale"});
    p::Job job = compose("event:competitions");
    ASSERT_EQ(job.pages.size(), 1u);
    std::string texts = joined(*job.pages[0]);
    EXPECT_NE(texts.find("|Latin B|8|3|1/64, 1/32, 1/16, 1/8, 1/4, 1/2, F|"), std::string::npos) << texts;
    EXPECT_DOUBLE_EQ(tableRight(*job.pages[0]), usual);
}

TEST_F(Lists, CompetitionsListBreaksPagesKeepingATenDanceCompetitionTogether) {
    // 50 more ordinary competitions before the ten-dance one.
    qz::Record event = qz::eventRecord(interp);
    std::vector<std::string> folders = {"folder1", "folder2"};
    for (int k = 10; k < 60; ++k) {
        std::string id = "folder" + std::to_string(k);
        folder(id).set("label", "Competition " + std::to_string(k));
        folder(id).set("mode", "normal");
        folders.push_back(id);
    }
    folders.push_back("folder3");
    event.setList("folders", folders);
    p::Job job = compose("event:competitions");
    ASSERT_GE(job.pages.size(), 2u);
    for (size_t k = 0; k < job.pages.size(); ++k) {
        std::string texts = joined(*job.pages[k]);
        // Every page repeats the header row; only the first has the subtitle.
        EXPECT_NE(texts.find("|Competitions|Couples|Adjudicators|Rounds|"), std::string::npos) << k;
        EXPECT_EQ(texts.find("Competitions list") != std::string::npos, k == 0) << k;
        // The ten-dance competition's rows are on one page.
        if (texts.find("|Ten Dance|") != std::string::npos) {
            EXPECT_NE(texts.find("(Slow Foxtrot)"), std::string::npos);
        }
    }
}

TEST_F(Lists, PanelsSideBySide) {
    qz::Record event = qz::eventRecord(interp);
    event.setList("panels", {"1", "2", "3"});
    event.set("panel:name:2", "Latin panel");
    event.setList("panel:judges:2", {"D", "E"});
    event.set("panel:name:3", "Third");
    event.setList("panel:judges:3", {"E"});
    gui().set("pref:print:panelsPerRow", 2);
    p::Job job = compose("event:panels");
    ASSERT_EQ(job.pages.size(), 1u);
    const p::Page& page = *job.pages[0];
    std::string texts = joined(page);
    EXPECT_NE(texts.find("|Main panel|A|Anna Alder|B|Bert Brook|C|Cleo Crane|"
                         "Latin panel|D|Dirk Dale|E|Eva East|Third|E|Eva East|"),
              std::string::npos)
        << texts;
    // Two side by side, the third below them (40 under the tallest).
    const p::Item* main = findText(page, "Main panel");
    const p::Item* latin = findText(page, "Latin panel");
    const p::Item* third = findText(page, "Third");
    EXPECT_EQ(main->coords[1], latin->coords[1]);
    EXPECT_GT(latin->coords[0], main->coords[0]);
    EXPECT_GT(third->coords[1], main->coords[1] + 40);
    EXPECT_EQ(third->coords[0], main->coords[0]);
}

TEST_F(Lists, CouplesEnrollmentGroupsBySchoolWithPlacesAndMissingDances) {
    // Couple 1 does not dance the Slow Foxtrot of the ten-dance competition.
    folder("folder3.Slow Foxtrot").setList("couples:names", {"2", "3"});
    folder("folder3.Slow Foxtrot").setList("couples:all", {"2", "3"});
    folder("folder3.Slow Foxtrot").setList("couples:finale", {"2", "3"});
    folder("folder3.Slow Foxtrot").unset("notes:finale:1:Slow Foxtrot");
    gui().set("pref:print:enrollment:bySchool", 1);
    gui().set("pref:print:enrollment:pageBreak", 1);
    gui().set("pref:print:enrollment:results", 1);
    p::Job job = compose("event:enrollment:couples");
    // Eleven clubs, each on a page of its own, the first at the top of the first page.
    ASSERT_EQ(job.pages.size(), 11u);
    std::string first = joined(*job.pages[0]);
    EXPECT_NE(first.find("|Page 1|Club <Three>|Name & School/Club|Competitions|"
                         "Plc|3|<script>alert(1)</script>|Club <Three>|Standard A|2|Ten Dance|"),
              std::string::npos)
        << first;
    EXPECT_NE(allTexts(job).find("|Club Eight|Name & School/Club|Competitions|Plc|8|Karl Lenz & Lea Lenz|Club Eight|"
                                 "Latin B|5|"),
              std::string::npos);
    std::string all = allTexts(job);
    EXPECT_NE(all.find("|1|Ada Lovel & Ben Lovel|Club One|Standard A|1|Ten Dance (except SF)|"), std::string::npos) << all;
    // Couple 11 came into the final prequalified: its place is the final's.
    EXPECT_NE(all.find("|11|Rolf Sand & Rita Sand|Club Eleven|Latin B|6|"), std::string::npos) << all;

    // Without grouping, by number, and with a competition whose result cannot be computed.
    folder("folder1").unset("notes:finale:1:Waltz");
    gui().set("pref:print:enrollment:bySchool", 0);
    job = compose("event:enrollment:couples");  // the order comes from pref:print:enrollment
    gui().set("pref:print:enrollment", "number");
    job = compose("event:enrollment:couples");
    ASSERT_EQ(job.pages.size(), 1u);
    std::string texts = joined(*job.pages[0]);
    EXPECT_NE(texts.find("|Competitions|Plc|1|Ada Lovel & Ben Lovel|Club One|Standard A|?|Ten Dance (except SF)|"),
              std::string::npos)
        << texts;
    size_t at9 = texts.find("|9|Max Nagy"), at10 = texts.find("|10|Olaf Pohl");
    EXPECT_LT(at9, at10);  // numeric order, not text order
}

TEST_F(Lists, CouplesEnrollmentAlphabeticKeepsAliasesAfterTheirBase) {
    qz::Record event = qz::eventRecord(interp);
    event.setList("couples", {"1", "2", "10", "9", "9.1"});
    event.set("name:9.1", "Max Nagy & Nina Nagy");
    gui().set("pref:print:enrollment:bySchool", 0);
    gui().set("pref:print:enrollment:results", 0);
    gui().set("pref:print:enrollment", "alphabetic");
    std::string texts = joined(*compose("event:enrollment:couples").pages[0]);
    // Ada, Carl, Max (9, then 9.1: equal names keep the numeric order), Olaf.
    size_t ada = texts.find("|1|Ada"), carl = texts.find("|2|Carl"), max9 = texts.find("|9|Max"),
           max91 = texts.find("|9.1|Max"), olaf = texts.find("|10|Olaf");
    EXPECT_TRUE(ada < carl && carl < max9 && max9 < max91 && max91 < olaf) << texts;
    EXPECT_EQ(texts.find("|Plc|"), std::string::npos);
}

TEST_F(Lists, SelectionLinesAndRoundButtons) {
    std::vector<p::EnrollmentLine> lines = p::enrollmentLines(interp, "folder2");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].label, "Latin B");
    EXPECT_EQ(lines[1].choices, (std::vector<std::string>{"result", "finale", "semi.2", "semi"}));
    EXPECT_EQ(lines[1].choiceNames, (std::vector<std::string>{"Result", "Final", "1/2 Final (+)", "1/2 Final"}));
    EXPECT_EQ(lines[2].label, "Ten Dance / Waltz");
    // Checked: the lines of the selected competition only.
    EXPECT_FALSE(lines[0].use);
    EXPECT_TRUE(lines[1].use);
    EXPECT_FALSE(lines[3].use);
    // Button 2: the second round where there are two, else the first choice.
    folder("folder1").setList("levels", {"semi", "finale"});
    folder("folder1").setList("couples:semi", {"1", "2", "3", "4"});
    lines = p::enrollmentLines(interp, "");
    EXPECT_TRUE(lines[0].use && lines[3].use);
    p::chooseRoundFromEnd(lines, 2);
    EXPECT_EQ(lines[0].choices[lines[0].choice], "finale");
    EXPECT_EQ(lines[1].choices[lines[1].choice], "semi.2");
    EXPECT_EQ(lines[2].choices[lines[2].choice], "result");
    p::chooseRoundFromEnd(lines, 1);
    EXPECT_EQ(lines[1].choices[lines[1].choice], "semi");
    // The choices go through the table skating::enrollment and come back.
    lines[0].use = false;
    p::storeEnrollmentLines(interp, lines);
    std::vector<p::EnrollmentLine> back = p::enrollmentLines(interp, "");
    EXPECT_FALSE(back[0].use);
    EXPECT_EQ(back[1].choices[back[1].choice], "semi");
    // Nothing in use: no page at all.
    for (p::EnrollmentLine& line : back) line.use = false;
    p::storeEnrollmentLines(interp, back);
    p::Job none;
    p::composeJob(interp, none, {"event:enrollment:competitions", "", ""});
    EXPECT_TRUE(none.pages.empty());
    // A line without any round with couples cannot be chosen.
    folder("folder1").unset("couples:semi");
    folder("folder1").unset("couples:finale");
    back = p::enrollmentLines(interp, "", false);
    EXPECT_TRUE(back[0].choices.empty());
    EXPECT_FALSE(back[0].use);
}

TEST_F(Lists, CompetitionEnrollmentOfARoundWithPrequalifiedCouples) {
    p::Job job = compose("event:enrollment:competitions", "folder2", "semi");
    std::string texts = allTexts(job);
    // The label, the round, the couples judged by number, the sentence, the prequalified couple
    // apart, then the adjudicators beside the dances.
    EXPECT_NE(texts.find("|Latin B|1/2 Final|Couples|4|A & B|Club Four|5|"), std::string::npos) << texts;
    EXPECT_NE(texts.find("|10|Olaf Pohl & Pia Pohl|Club Ten|Select 3 couples among the 7 competing (1 prequalified, "
                         "4+2=6 couples among 8 for 'Final').|Prequalified|Couples|11|Rolf Sand & Rita Sand|"),
              std::string::npos)
        << texts;
    EXPECT_NE(texts.find("|Adjudicators|A|Anna Alder|B|Bert Brook|C|Cleo Crane|Dances|Samba|"), std::string::npos) << texts;
    // Only the selected competition.
    EXPECT_EQ(texts.find("Standard A"), std::string::npos);
}

TEST_F(Lists, CompetitionEnrollmentOfResultsOnePerPage) {
    gui().set("pref:print:enrollment:pageBreak2", 1);
    p::Job job = compose("event:enrollment:competitions");
    // Standard A, Latin B, and the two dances of the ten-dance competition: four pages.
    ASSERT_EQ(job.pages.size(), 4u);
    std::string first = joined(*job.pages[0]);
    // The finalists by place with their places.
    EXPECT_NE(first.find("|Standard A|Result|Couples|1|1|Ada Lovel & Ben Lovel|Club One|2|3|"), std::string::npos) << first;
    EXPECT_EQ(first.find("Select"), std::string::npos);  // no number to select for a result
    // A dance of the ten-dance competition: the dance at the right of the round line, no dances list.
    std::string waltz = joined(*job.pages[2]);
    EXPECT_NE(waltz.find("|Ten Dance|Result|Waltz|Couples|"), std::string::npos) << waltz;
    EXPECT_EQ(waltz.find("|Dances|"), std::string::npos) << waltz;
    const p::Item* dance = findText(*job.pages[2], "Waltz");
    EXPECT_EQ(dance->anchor, p::Anchor::E);

    // Without page breaks they follow each other.
    gui().set("pref:print:enrollment:pageBreak2", 0);
    EXPECT_LT(compose("event:enrollment:competitions").pages.size(), 4u);
}

TEST_F(Lists, QuickPrintOfTheNextRoundAndEventUnchanged) {
    gui().set("pref:print:enrollment:judges", 0);
    gui().set("pref:print:enrollment:select", 0);
    gui().set("v:modified", 0);
    p::Job job = compose("enrollment:round", "folder2", "semi.2");
    EXPECT_EQ(job.label, "Latin B");
    std::string texts = allTexts(job);
    // Adjudicators, dances and the number to select, whatever the dialog's options say.
    EXPECT_NE(texts.find("Keep 2 couples among the 4 competing."), std::string::npos) << texts;
    EXPECT_NE(texts.find("|Adjudicators|"), std::string::npos);
    EXPECT_EQ(gui().get("pref:print:enrollment:judges"), "0");
    EXPECT_EQ(gui().get("v:modified"), "0");
}

TEST_F(Lists, PlugInsDrawTheSheetsThroughTheirCommands) {
    qz::tcl::setVar(interp, "::skating::plugins(print)",
                    qz::tcl::list({"Club lists", "results", "club:lists",
                                   "skating::print:ps:enrollment:competition folder2 semi.2"})
                        .str());
    p::Job job = compose("club:lists", "folder1");
    EXPECT_EQ(job.label, "Club lists");
    EXPECT_NE(allTexts(job).find("|Latin B|1/2 Final (+)|Couples|7|"), std::string::npos) << allTexts(job);
    // Into a job the plug-in begins itself; wrong words are refused with the usage.
    qz::tcl::eval(interp, {"skating::print:ps:setup"});
    qz::tcl::eval(interp, {"skating::print:ps:panels"});
    qz::tcl::eval(interp, {"skating::print:ps:enrollment:competitions", "folder3"});
    EXPECT_THROW(qz::tcl::eval(interp, {"skating::print:ps:enrollment:couples", "", "size"}), qz::tcl::Error);
    EXPECT_THROW(qz::tcl::eval(interp, {"skating::print:ps:enrollment:competition", "folder9", "semi"}), qz::tcl::Error);
}

TEST_F(Lists, GhostscriptRendersEveryPageAndTheTextHoldsNamesAndNumbers) {
    if (std::system("gs --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "Ghostscript is not installed";
    fs::path dir = fs::temp_directory_path() / ("qz_lists_gs_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    gui().set("pref:print:enrollment:bySchool", 0);
    struct Kind {
        std::string kind, expected;
    };
    const Kind kinds[] = {{"event:competitions", "Ten Dance (Slow Foxtrot)"},
                          {"event:panels", "Cleo Crane"},
                          {"event:enrollment:couples", "Rolf Sand & Rita Sand"},
                          {"event:enrollment:judges", "Eva East"},
                          {"event:enrollment:competitions", "Select 3 couples among the 7 competing"}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.kind);
        p::Job job = compose(k.kind, k.kind == "event:enrollment:competitions" ? "folder2" : "",
                             k.kind == "event:enrollment:competitions" ? "semi" : "");
        for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
        ASSERT_EQ(p::writePostScriptFile(job, (dir / "l.ps").string()), "");
        std::string cmd = "cd '" + dir.string() +
                          "' && gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r20 -sOutputFile=p%03d.png l.ps 2>err.txt";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << readFile(dir / "err.txt");
        size_t pngs = 0;
        for (const auto& e : fs::directory_iterator(dir)) pngs += e.path().extension() == ".png";
        EXPECT_EQ(pngs, job.pages.size());
        if (std::system("pdftotext -v >/dev/null 2>&1") != 0) continue;
        ASSERT_EQ(p::writePdfFile(job, (dir / "l.pdf").string()), "");
        std::system(("pdftotext '" + (dir / "l.pdf").string() + "' '" + (dir / "l.txt").string() + "'").c_str());
        std::string text = readFile(dir / "l.txt");
        // pdftotext may break a row into lines: compare without line breaks and runs of blanks.
        std::string flat;
        for (char ch : text) {
            if (ch == '\n') ch = ' ';
            if (ch == ' ' && !flat.empty() && flat.back() == ' ') continue;
            flat += ch;
        }
        EXPECT_NE(flat.find(k.expected), std::string::npos) << flat.substr(0, 2000);
    }
    fs::remove_all(dir);
}
