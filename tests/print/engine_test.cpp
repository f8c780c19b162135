// The page engine: geometry, header and footer, text fitting, marks and PostScript.
#include "host/interp.hpp"
#include "model/record.hpp"
#include "output/print/composer.hpp"
#include "output/print/jobs.hpp"
#include "output/print/postscript.hpp"
#include "output/print/system_glyphs.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace p = qz::print;

namespace {

// Fixture giving each test a fresh interpreter and an empty job. A test builds its own Composer on
// the two, lets it append pages to the job, then reads the drawn items back from those pages.
// Because SetUp makes no Composer, a test can change preferences or event data before one exists.
class Engine : public ::testing::Test {
protected:
    void SetUp() override {
        interp = qz::host::createInterpreter("test_print", {});
        qz::eventRecord(interp).set("general:title", "Spring Cup");
        qz::eventRecord(interp).set("general:date", "12 May");
    }
    // Composers are locals of the test bodies, so they are gone before their interpreter is
    // deleted here; the job is a member and outlives it.
    void TearDown() override { Tcl_DeleteInterp(interp); }
    qz::Record gui() { return qz::guiRecord(interp); }

    Tcl_Interp* interp = nullptr;
    p::Job job;
};

// Returns the first text item, in the order of the page's items, whose text matches exactly; a
// longer text containing it does not count. The pointer leads into the page's own items, and is
// null when nothing matches.
const p::Item* findText(const p::Page& page, const std::string& text) {
    for (const p::Item& it : page.items())
        if (it.kind == p::Item::Kind::Text && it.text == text) return &it;
    return nullptr;
}

}  // namespace

TEST_F(Engine, FontMetricsComeFromThePostScriptFonts) {
    p::FontSpec helv = p::FontSpec::parse("Helvetica 12");
    // A point is 1.0414104141042 units (the toolkit's scaling): 12 points are 12.5, rounded to
    // 12 as the font system rounds; 24 points are 25.
    EXPECT_EQ(helv.pixelSize(), 12);
    EXPECT_EQ(p::FontSpec::parse("Helvetica 24").pixelSize(), 25);
    // Helvetica: "W" is 944/1000 em, "i" 222/1000 em.
    EXPECT_DOUBLE_EQ(p::textWidth(helv, "W"), 944 * 12 / 1000.0);
    EXPECT_DOUBLE_EQ(p::textWidth(helv, "i"), 222 * 12 / 1000.0);
    // Bold is wider; Arial prints with Helvetica's metrics; accented letters are measured too.
    EXPECT_GT(p::textWidth(p::FontSpec::parse("Helvetica 12 bold"), "Waltz"), p::textWidth(helv, "Waltz"));
    EXPECT_EQ(p::textWidth(p::FontSpec::parse("Arial 12"), "Waltz"), p::textWidth(helv, "Waltz"));
    EXPECT_DOUBLE_EQ(p::textWidth(helv, "é"), p::textWidth(helv, "e"));
    EXPECT_EQ(p::encodeText("Łó€"), "\x96\xF3\x80");
    EXPECT_EQ(p::encodeText("a\xE2\x98\x83" "b"), "a?b");  // a snowman is not printable
    p::FontSpec times = p::FontSpec::parse("{Times New Roman} 11 {bold italic}");
    EXPECT_EQ(times.postScriptName(), "Times-BoldItalic");
}

TEST_F(Engine, LandscapeTurnsTheMargins) {
    p::Composer c(interp, job);
    c.setMargins(p::Orientation::Portrait);
    EXPECT_EQ(c.layout().w, 724);
    EXPECT_EQ(c.layout().l, 30);
    EXPECT_EQ(c.layout().r, 694);
    // The bottom preference is 39. In landscape the same 39 comes off the right side instead,
    // giving 1024 - 39 = 985.
    EXPECT_EQ(c.layout().b, 1024 - 39);
    c.setMargins(p::Orientation::Landscape);
    EXPECT_EQ(c.layout().w, 1024);
    EXPECT_EQ(c.layout().h, 724);
    EXPECT_EQ(c.layout().l, 30);   // the top preference
    EXPECT_EQ(c.layout().r, 985);  // 1024 - the bottom preference
    EXPECT_EQ(c.layout().b, 694);  // the footer stands on 724 - the right preference
    // setMargins also publishes the layout in the GUI record, where scripts can read it. The
    // height there is 723, one less than layout().h.
    EXPECT_EQ(gui().get("t:r"), "985");
    EXPECT_EQ(gui().get("v:print:height"), "723");
    EXPECT_THROW(p::parseOrientation("-sideways"), std::invalid_argument);
}

TEST_F(Engine, HeaderFooterAndPageNumbersRunThroughTheJob) {
    p::Composer c(interp, job);
    c.setup();
    // Set after setup() and still honoured, so the header text is read when a page is made. %date
    // stands for the event's date.
    gui().set("pref:format:text:header1_r", "%date");
    p::Cursor a = c.newPage("", p::Orientation::Portrait, p::HeaderMode::Header, "Final", "second line");
    p::Cursor b = c.newPage("", p::Orientation::Landscape, p::HeaderMode::Header);
    p::Cursor m = c.newPage("", p::Orientation::Portrait, p::HeaderMode::None);
    p::Cursor d = c.newPage("", p::Orientation::Portrait, p::HeaderMode::Header);
    ASSERT_EQ(job.pages.size(), 4u);
    // The frame is the first item, tagged back.
    EXPECT_TRUE(a.page->items()[0].hasTag("back"));
    // The paper is 724 by 1024 units, so the frame's far corner is the last unit inside it.
    EXPECT_EQ(a.page->items()[0].coords, (std::vector<double>{0, 0, 723, 1023}));
    // The title is centred on the paper, the date at the right margin less the padding.
    const p::Item* title = findText(*a.page, "Spring Cup");
    ASSERT_TRUE(title);
    // Half of the portrait width, 724 / 2.
    EXPECT_EQ(title->coords[0], 362);
    EXPECT_EQ(title->anchor, p::Anchor::N);
    EXPECT_EQ(title->coords[1], 40);  // t:t + 10
    const p::Item* date = findText(*a.page, "12 May");
    ASSERT_TRUE(date);
    EXPECT_EQ(date->coords[0], 694 - 5);
    // Subtitles below the header; content begins 20 below them.
    EXPECT_TRUE(findText(*a.page, "Final"));
    EXPECT_TRUE(findText(*a.page, "second line"));
    EXPECT_GT(a.y, findText(*a.page, "second line")->coords[1] + 20);
    // Pages with a header are numbered through the job; a page without one has no footer,
    // though the number runs on past it.
    EXPECT_TRUE(findText(*a.page, "Page 1"));
    EXPECT_TRUE(findText(*b.page, "Page 2"));
    EXPECT_TRUE(findText(*b.page, "Produced with Qzware"));
    EXPECT_EQ(m.page->texts().size(), 0u);
    // Without a header nothing is reserved at the top: content begins right at the margin.
    EXPECT_EQ(m.y, 30);
    EXPECT_TRUE(findText(*d.page, "Page 4"));
    // The record holds the number the next page will get, hence 5 after four pages.
    EXPECT_EQ(gui().get("v:page"), "5");
    EXPECT_EQ(gui().get("v:print:pages:orientation"), "-portrait -landscape -portrait -portrait");
    // The landscape footer stands on y 694 at x 985.
    const p::Item* num = findText(*b.page, "Page 2");
    EXPECT_EQ(num->coords, (std::vector<double>{985, 694}));
}

TEST_F(Engine, EmptyHeaderStillDrawsItsBox) {
    // All nine header texts, three rows by three positions, have to be empty; a single one left
    // would make the box taller than the height checked below.
    for (const char* z : {"header1", "header2", "header3"})
        for (const char* s : {"_l", "_c", "_r"}) gui().set(std::string("pref:format:text:") + z + s, "");
    p::Composer c(interp, job);
    c.setup();
    p::Cursor a = c.newPage("", p::Orientation::Portrait, p::HeaderMode::Header);
    // Item 0 is the paper's frame, so the header box comes second.
    const p::Item& box = a.page->items()[1];
    EXPECT_EQ(box.kind, p::Item::Kind::Rectangle);
    EXPECT_EQ(box.coords, (std::vector<double>{30, 30, 694, 40}));
    EXPECT_EQ(a.y, 40 + 15 + 5);
}

// A text too wide for its box is made smaller before it is cut: a centred text (number, place,
// heading) as far as it takes, a name at the left or right down to three quarters of its size
// and then cut from its end. Whatever it shows stays between the box's borders.
TEST_F(Engine, TextInBoxShrinksThenCuts) {
    p::Composer c(interp, job);
    c.setup();
    p::Cursor a = c.newPage("", p::Orientation::Portrait, p::HeaderMode::None);
    const double w = c.textWidth("Abcdefgh", "print:normal");
    const int full = c.font("print:normal").pixelSize();
    struct Case {
        std::string text, anchor;
        double width;       // of the box
        std::string shown;  // what is drawn ("…": its beginning, cut)
        bool smaller;       // in a smaller font
    };
    const Case cases[] = {
        {"  Abcdefgh  ", "left", 5 + w + 1, "Abcdefgh", false},  // trimmed; fits with 5 in and 1 to spare
        {"Abcdefgh", "left", 5 + w * 0.9 + 1, "Abcdefgh", true},
        {"Abcdefgh", "right", 5 + w * 0.9 + 1, "Abcdefgh", true},
        {"Abcdefgh", "left", 5 + w * 0.5 + 1, "…", true},  // three quarters, then cut
        {"Abcdefgh", "right", 5 + w * 0.5 + 1, "…", true},
        {"W", "left", 4, "", false},  // no room left at all
        {"1005", "center", 0.5 * w, "1005", true},  // a number is never cut
        {"15.5", "center", 0.3 * w, "15.5", true},
        {"3", "center", 20, "3", false},
    };
    for (const Case& k : cases) {
        size_t i = c.textInBox(*a.page, k.text, 100, 100 + k.width, 200, "print:normal", k.anchor);
        const p::Item& it = a.page->items()[i];
        EXPECT_EQ(it.font.pixelSize() < full, k.smaller) << k.text << " " << k.width;
        if (k.shown == "…") {
            EXPECT_FALSE(it.text.empty());
            EXPECT_LT(it.text.size(), k.text.size());
            EXPECT_EQ(k.text.rfind(it.text, 0), 0u) << it.text;
            EXPECT_EQ(it.font.pixelSize(), static_cast<int>(std::ceil(full * p::Composer::kNameMinScale)));
        } else {
            EXPECT_EQ(it.text, k.shown) << k.text << " " << k.width;
        }
        if (it.text.empty()) continue;
        const p::Box b = a.page->bbox(i);
        EXPECT_GE(b.x1, 100) << k.text;
        EXPECT_LE(b.x2, 100 + k.width) << k.text;
        ASSERT_TRUE(it.hasCell);
        EXPECT_EQ(it.cell.x1, 100);
        EXPECT_EQ(it.cell.x2, 100 + k.width);
    }
    // fullTextInBox keeps the blanks.
    size_t i = c.textInBox(*a.page, " x ", 100, 300, 200, "print:normal", "left", false);
    EXPECT_EQ(a.page->items()[i].text, " x ");
}

TEST_F(Engine, MarksWithRaisedTotals) {
    p::Composer c(interp, job);
    c.setup();
    p::Cursor a = c.newPage("", p::Orientation::Portrait, p::HeaderMode::None);
    size_t before = a.page->items().size();
    c.mark(*a.page, true, 0, 0, 100, 100, 20);
    c.mark(*a.page, false, -1, 0, 100, 100, 20);
    EXPECT_EQ(a.page->items().size(), before);
    c.mark(*a.page, false, 0, 0, 100, 100, 20);
    EXPECT_EQ(a.page->items().back().text, "0");
    c.mark(*a.page, true, 3, 7.5, 100, 100, 20);
    const p::Item& total = a.page->items().back();
    const p::Item& mark = a.page->items()[a.page->items().size() - 2];
    EXPECT_EQ(mark.text, "3");
    EXPECT_EQ(mark.coords, (std::vector<double>{100, 111}));
    EXPECT_EQ(total.text, "7.5");
    EXPECT_EQ(total.fontName, "print:subscript");
    EXPECT_EQ(total.anchor, p::Anchor::NW);
    EXPECT_EQ(total.coords[1], 102);
    // A unit right of the count, so that extracted text gives two words.
    EXPECT_EQ(total.coords[0], a.page->bbox(a.page->items().size() - 2).x2 + 1);
    // In a cell: the pair stays inside it, moved left when the sum would cross the right
    // border, made smaller when even that is not enough; the count keeps its size while it can.
    const int normal = c.font("print:normal").pixelSize();
    struct Case {
        double count, sum, x1, x2;
        bool smaller;
    };
    for (const Case& k : {Case{3, 0, 200, 220, false}, Case{12, 282, 200, 240, false}, Case{12, 282, 200, 220, true},
                          Case{30, 1107, 300, 315, true}}) {
        c.mark(*a.page, true, k.count, k.sum, (k.x1 + k.x2) / 2, 300, 20, k.x1, k.x2);
        const size_t n = a.page->items().size();
        const size_t first = k.sum >= 1 ? n - 2 : n - 1;
        const p::Item& count = a.page->items()[first];
        EXPECT_EQ(count.text, p::formatNumber(k.count));
        EXPECT_EQ(count.font.pixelSize() < normal, k.smaller) << k.count << " " << k.sum << " in " << k.x2 - k.x1;
        for (size_t i = first; i < n; ++i) {
            EXPECT_GE(a.page->bbox(i).x1, k.x1 + 1) << a.page->items()[i].text;
            EXPECT_LE(a.page->bbox(i).x2, k.x2 - 1) << a.page->items()[i].text;
        }
    }
}

TEST_F(Engine, SignatureBoxesShrinkThenMoveToTheNextPage) {
    gui().set("pref:print:sign", 1);
    p::Composer c(interp, job);
    c.setup();
    p::Cursor a = c.newPage("", p::Orientation::Portrait, p::HeaderMode::Header);
    // These heights are taken off the room below, together with 10 units of spacing, so that 66
    // units remain for the box: too few for 70, enough for 60.
    int hNormal = c.rowHeight("print:normal", 1.1), hBold = c.rowHeight("print:bold", 1.25);
    // Room for a 60-unit box but not for 70: stays on the page at 60.
    a.y = c.layout().max - (hNormal + 10) - hBold - 65 - 1;
    c.signatures("", p::Orientation::Portrait, a);
    EXPECT_EQ(job.pages.size(), 1u);
    const p::Item& box = a.page->items().back();
    EXPECT_EQ(box.coords[3] - box.coords[1], 60);
    // No room even for 60: a new page.
    p::Cursor b = c.newPage("", p::Orientation::Portrait, p::HeaderMode::Header);
    b.y = c.layout().max - 20;
    c.signatures("", p::Orientation::Portrait, b);
    // Pages a and b were already in the job, so the boxes that did not fit below b went to a
    // third.
    EXPECT_EQ(job.pages.size(), 3u);
    EXPECT_TRUE(findText(*job.pages[2], "Scrutineer"));
    EXPECT_TRUE(findText(*job.pages[2], "Chairman"));
}

TEST_F(Engine, AdjudicatorsListSplitInHalves) {
    qz::Record ev = qz::eventRecord(interp);
    std::vector<std::string> js = {"A", "B", "C", "D", "E", "F", "G"};
    ev.setList("judges", js);
    for (const auto& j : js) ev.set("name:" + j, "Judge " + j);
    p::Composer c(interp, job);
    c.setup();
    p::Cursor a = c.newPage("", p::Orientation::Portrait, p::HeaderMode::Header);
    p::Composer::ListPlacement place;
    place.width = 300;
    // Split 1 draws the first half and split 2 the second, each under its own title. With seven
    // adjudicators the odd one goes to the first half: A to D, then E onwards.
    place.split = 1;
    c.judgesBlock(p::Orientation::Portrait, {}, a, place);
    place.split = 2;
    c.judgesBlock(p::Orientation::Portrait, {}, a, place);
    std::vector<std::string> texts = a.page->texts();
    std::string joined;
    for (const auto& t : texts) joined += t + "|";
    EXPECT_NE(joined.find("Adjudicators|A|Judge A|B|Judge B|C|Judge C|D|Judge D|Adjudicators|E|Judge E|F|"),
              std::string::npos)
        << joined;
}

TEST_F(Engine, PostScriptScalesTheSurfaceOntoThePaper) {
    p::Composer c(interp, job);
    c.setup();
    c.newPage("", p::Orientation::Portrait, p::HeaderMode::Header, "Café (1) \\ Ł");
    c.newPage("", p::Orientation::Landscape, p::HeaderMode::Header);
    std::ostringstream ps;
    p::writePostScript(ps, job);
    std::string s = ps.str();
    EXPECT_EQ(s.rfind("%!PS-Adobe-3.0\n", 0), 0u);
    EXPECT_NE(s.find("%%Pages: 2"), std::string::npos);
    // A4: 724 units become 595.276 points, centred on the paper.
    EXPECT_NE(s.find("297.638 420.945 translate 0.822 -0.822 scale -362 -512 translate"), std::string::npos) << s;
    // Landscape adds a quarter turn, and the half sizes of the surface change places: 512 and 362.
    // The negative y scale is needed in both cases because the surface counts y downwards and
    // PostScript upwards.
    EXPECT_NE(s.find("297.638 420.945 translate 90 rotate 0.822 -0.822 scale -512 -362 translate"), std::string::npos);
    // Parentheses and backslashes are escaped because they have a meaning inside a PostScript
    // string. Bytes beyond ASCII are written in octal: é is 351, Ł is 226.
    EXPECT_NE(s.find("(Caf\\351 \\(1\\) \\\\ \\226)"), std::string::npos);
    std::ostringstream one;
    // The range counts from 1 and includes both ends. %%Pages gives the number of pages written,
    // while the page itself is not renumbered to 1.
    p::writePostScript(one, job, 2, 2);
    EXPECT_NE(one.str().find("%%Pages: 1"), std::string::npos);
    EXPECT_EQ(one.str().find("%%Page: 1 "), std::string::npos);
}

TEST_F(Engine, DancesBlockMarksDancesNotDancedInTheRound) {
    qz::Record f = qz::folderRecord(interp, "folder1");
    f.setList("dances", {"Waltz", "Tango", "Quickstep"});
    // The round's own list decides what is danced; Tango is in the folder's dances but not here.
    f.setList("dances:semi", {"Waltz", "Quickstep"});
    p::Composer c(interp, job);
    c.setup();
    p::Cursor a = c.newPage("folder1", p::Orientation::Portrait, p::HeaderMode::Header);
    p::Composer::ListPlacement place;
    place.width = 300;
    c.dancesBlock("folder1", "semi", a, place);
    const p::Item* skipped = findText(*a.page, "Tango (skipped)");
    ASSERT_TRUE(skipped);
    EXPECT_TRUE(skipped->font.italic);
    EXPECT_TRUE(findText(*a.page, "Quickstep"));
    // In the final every dance is danced.
    c.dancesBlock("folder1", "finale", a, place);
    // findText wants the exact text, so the "Tango (skipped)" left on this page by the first block
    // cannot satisfy this.
    EXPECT_TRUE(findText(*a.page, "Tango"));
}

TEST_F(Engine, ListThatOverflowsRepeatsItsTitleOnTheNextPage) {
    qz::Record ev = qz::eventRecord(interp);
    std::vector<std::string> js;
    for (char ch = 'A'; ch <= 'Z'; ++ch) js.push_back(std::string(1, ch));
    ev.setList("judges", js);
    p::Composer c(interp, job);
    c.setup();
    p::Cursor a = c.newPage("", p::Orientation::Portrait, p::HeaderMode::Header);
    a.y = c.layout().max - 100;  // room for the title and a few rows only
    p::Composer::ListPlacement place;
    place.width = 300;
    c.judgesBlock(p::Orientation::Portrait, {}, a, place);
    ASSERT_EQ(job.pages.size(), 2u);
    EXPECT_EQ(a.page, job.pages[1].get());
    EXPECT_TRUE(findText(*job.pages[0], "Adjudicators"));
    EXPECT_TRUE(findText(*job.pages[1], "Adjudicators"));
    EXPECT_TRUE(findText(*job.pages[1], "Z"));
    EXPECT_TRUE(findText(*job.pages[1], "Page 2"));
    // Every row stays above the footer.
    for (const auto& pg : job.pages)
        for (size_t i = 0; i < pg->items().size(); ++i)
            if (!pg->items()[i].hasTag("back") && !pg->items()[i].hasTag("footer")) {
                EXPECT_LE(pg->bbox(i).y2, c.layout().b);
            }
}

namespace {

// Names in scripts the standard PostScript fonts lack are measured with, and printed from, a
// font of the system that has them; Ghostscript's PDF gives them back as text. (Where the
// system has no such font they stay "?", which this test cannot see.)
TEST_F(Engine, NamesInOtherScriptsPrintFromASystemFont) {
    if (!p::glyphs::systemGlyph(0x41C, 0, false) || !p::glyphs::systemGlyph(0x5C0F, 0, false))
        GTEST_SKIP() << "no system font for Cyrillic or Chinese";
    const std::string names[] = {"Мария Иванова", "Ελένη Παπαδοπούλου", "王小明"};
    p::Composer c(interp, job);
    c.setup();
    p::Cursor a = c.newPage("", p::Orientation::Portrait, p::HeaderMode::None);
    const p::FontSpec& f = c.font("print:normal");
    double y = 100;
    for (const std::string& name : names) {
        // Measured with the system glyphs' advances (the blank with Helvetica's), not as "?".
        double units = 0;
        for (const p::TextRun& run : p::textRuns(f, name)) {
            for (int cp : run.chars) units += p::glyphs::systemGlyph(cp, 0, false)->advance;
            if (!run.system) units += 1000.0 * p::textWidth(f, run.encoded) / f.pixelSize();
        }
        EXPECT_NEAR(p::textWidth(f, name), units * f.pixelSize() / 1000, 1e-6) << name;
        EXPECT_GT(p::textRuns(f, name).size(), 0u);
        c.textInBox(*a.page, name, 100, 600, y += 30, "print:normal");
    }
    // A mixed line keeps its Latin letters in the PostScript font.
    c.textInBox(*a.page, "Zoë Иванова", 100, 600, 500, "print:bold");
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("qz_scripts_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        std::ofstream out(dir / "s.ps");
        p::writePostScript(out, job);
    }
    // The PostScript through Ghostscript, and the program's own PDF (its glyphs drawn from the
    // outlines, the embedded font's characters under them): both read back as written.
    ASSERT_EQ(p::writePdfFile(job, (dir / "own.pdf").string()), "");
    ASSERT_EQ(std::system(("cd '" + dir.string() + "' && ps2pdf s.ps s.pdf && pdftotext -layout s.pdf s.txt && "
                           "pdftotext -layout own.pdf own.txt 2>/dev/null").c_str()),
              0);
    for (const char* file : {"s.txt", "own.txt"}) {
        std::ifstream in(dir / file);
        std::stringstream text;
        text << in.rdbuf();
        for (const std::string& name : names) EXPECT_NE(text.str().find(name), std::string::npos) << file << text.str();
        EXPECT_NE(text.str().find("Zoë Иванова"), std::string::npos) << file << text.str();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
