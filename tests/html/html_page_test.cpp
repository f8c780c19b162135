// Escaping, file names, the page writer and the navigation column of the published site.
#include "host/interp.hpp"
#include "model/record.hpp"
#include "model/tcl.hpp"
#include "output/html/html_page.hpp"
#include "output/html/html_site.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace h = qz::output::html;
namespace fs = std::filesystem;

// Checks the building blocks of the published HTML pages: text escaping and compression, file
// names, file writing, and the navigation and title fragments. The text and file tests call plain
// functions, while the Navigation tests fill the records of a fresh interpreter and search the
// generated HTML for expected pieces. The name of the page being built is what decides which
// navigation entry is expanded and which is marked as selected.
TEST(HtmlText, EscapesEventTextSoItShowsAsTyped) {
    struct Case { const char* in; const char* escaped; const char* noWrap; };
    // The two expected columns differ only in blanks: escapeNoWrap turns each space into &nbsp;,
    // but leaves tabs and newlines alone. The two bytes C0 80 give a single U+FFFD (EF BF BD), not
    // one for each byte.
    const Case cases[] = {
        {"A & B", "A &amp; B", "A&nbsp;&amp;&nbsp;B"},
        {"<script>", "&lt;script&gt;", "&lt;script&gt;"},
        {"\"quoted\" 'x'", "&quot;quoted&quot; &#39;x&#39;", "&quot;quoted&quot;&nbsp;&#39;x&#39;"},
        {"%BODY%", "%BODY%", "%BODY%"},
        {"", "", ""},
        // NUL as the interpreter holds it and as a byte, other control characters: never raw.
        {"A\xC0\x80" "B", "A\xEF\xBF\xBD" "B", "A\xEF\xBF\xBD" "B"},
        {"x\x01y\x7Fz", "x\xEF\xBF\xBDy\xEF\xBF\xBDz", "x\xEF\xBF\xBDy\xEF\xBF\xBDz"},
        {"tab\tand\nline", "tab\tand\nline", "tab\tand\nline"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(h::escape(c.in), c.escaped) << c.in;
        EXPECT_EQ(h::escapeNoWrap(c.in), c.noWrap) << c.in;
    }
    // A raw NUL byte in the middle of a text.
    EXPECT_EQ(h::escape(std::string("a\0b", 3)), "a\xEF\xBF\xBD" "b");
}

TEST(HtmlText, LinkTargetsKeepBlanksAndEncodeWhatWouldCutThem) {
    EXPECT_EQ(h::href("folder3.Slow Foxtrot.html"), "folder3.Slow Foxtrot.html");
    // Two encodings meet here. The characters #, ? and % are percent-encoded because they have a
    // meaning in a URL, while & is legal there and is only escaped for the HTML attribute, as
    // &amp;.
    EXPECT_EQ(h::href("a#b?c%d&e.html"), "a%23b%3Fc%25d&amp;e.html");
}

TEST(HtmlText, FormatCommentMarksParagraphsLinesBlanksAndTabs) {
    // One newline becomes <br>, two in a row become a single <p>, and a tab becomes four &nbsp;.
    EXPECT_EQ(h::formatComment("a b\nc\n\nd\te"), "a&nbsp;b<br>c<p>d&nbsp;&nbsp;&nbsp;&nbsp;e");
    // Carriage returns are dropped before paragraphs are recognised, so CR LF CR LF counts as one
    // blank line.
    EXPECT_EQ(h::formatComment("x\r\n\r\ny"), "x<p>y");
    EXPECT_EQ(h::formatComment("<b>&"), "&lt;b&gt;&amp;");
}

TEST(HtmlText, CompressSqueezesBlanksAndJoinsLinesBeforeTags) {
    // A newline goes only when a tag follows it, after optional blanks. The one before "text"
    // stays, since there it separates words or lines of content.
    EXPECT_EQ(h::compress("  <p>a \t  b</p>\n<br>\ntext\n  <i>"), "<p>a b</p><br>\ntext<i>");
}

TEST(HtmlFiles, PageNamesStayInsideTheOutputFolder) {
    EXPECT_EQ(h::pageFile("folder2", "semi"), "folder2.semi.html");
    EXPECT_EQ(h::pageFile("folder3.Slow Foxtrot"), "folder3.Slow Foxtrot.html");
    // Slashes turn into underscores, so the dots left between them can no longer climb out of the
    // folder.
    EXPECT_EQ(h::pageFile("folder3.a/../../x", "res"), "folder3.a_.._.._x.res.html");
    // A name made only of dots has no slash to replace, yet would still mean the parent folder, so
    // its dots are replaced too.
    EXPECT_EQ(h::fileStem(".."), "__");
    EXPECT_EQ(h::fileStem("a\\b:c"), "a_b_c");
}

TEST(HtmlFiles, AtomicWriteReplacesTheTargetAndLeavesNoTemporary) {
    // The process id keeps test processes running at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("qz_html_atomic_" + std::to_string(::getpid()));
    // A run that was aborted earlier may have left a folder under the same process id, and its
    // files would upset the count below.
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string target = (dir / "page.html").string();
    h::writeFileAtomic(target, "first");
    h::writeFileAtomic(target, "second");
    std::ifstream in(target);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "second");
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        (void)e;
        ++files;
    }
    // The second write must reuse the name of the first, and any helper file must be gone by now,
    // so only page.html remains.
    EXPECT_EQ(files, 1);
    // A folder that does not exist: an error, no file.
    EXPECT_THROW(h::writeFileAtomic((dir / "missing" / "x.html").string(), "x"), qz::tcl::Error);
    fs::remove_all(dir);
}

namespace {

// An interpreter holding an event of twelve competitions and a ten-dance competition.
class Navigation : public ::testing::Test {
protected:
    void SetUp() override {
        interp = qz::host::createInterpreter("test_html", {});
        qz::Record event = qz::eventRecord(interp);
        std::vector<std::string> folders;
        // Going past nine makes folder1 a prefix of folder12, which catches a lookup that compares
        // only the start of a page name.
        for (int i = 1; i <= 12; ++i) {
            std::string id = "folder" + std::to_string(i);
            folders.push_back(id);
            qz::Record f = qz::folderRecord(interp, id);
            f.set("label", "Competition " + std::to_string(i));
            f.set("mode", "normal");
            f.setList("levels", {"semi", "finale"});
            f.set("round:semi:name", "Semi");
            f.set("round:finale:name", "Final");
        }
        folders.push_back("folder13");
        qz::Record ten = qz::folderRecord(interp, "folder13");
        ten.set("label", "Ten & more");
        ten.set("mode", "ten");
        ten.setList("dances", {"Waltz", "Slow Foxtrot"});
        for (const char* d : {"Waltz", "Slow Foxtrot"}) {
            // Each dance has its own record with its own levels, under an id such as
            // "folder13.Waltz". These ids are not added to the event's folder list.
            qz::Record sub = qz::folderRecord(interp, qz::subFolderId("folder13", d));
            sub.set("mode", "normal");
            sub.setList("levels", {"finale"});
            sub.set("round:finale:name", "Final");
        }
        event.setList("folders", folders);
    }
    void TearDown() override { Tcl_DeleteInterp(interp); }
    Tcl_Interp* interp = nullptr;
};

int count(const std::string& text, const std::string& what) {
    int n = 0;
    // The search resumes one character after the last hit, so overlapping matches would count as
    // well.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

TEST_F(Navigation, ExpandsOnlyTheCompetitionOfThePage) {
    // With folder12 as the current page, its final is linked, but the final of folder1 must not
    // be.
    std::string nav = h::navigation(interp, "folder12.semi.html");
    EXPECT_NE(nav.find("href=\"folder12.finale.html\""), std::string::npos);
    EXPECT_EQ(nav.find("href=\"folder1.finale.html\""), std::string::npos);
    EXPECT_NE(nav.find("<span class=\"selected\">Semi</span>"), std::string::npos);
    // Exactly one entry may be marked, so the competition's own line is not selected along with
    // its round.
    EXPECT_EQ(count(nav, "class=\"selected\""), 1);
    // Every competition is listed, escaped.
    EXPECT_NE(nav.find(">Ten &amp; more<"), std::string::npos);
    EXPECT_NE(nav.find("href=\"folder1.html\""), std::string::npos);
}

TEST_F(Navigation, MarksTheEntryOfThePageBeingBuilt) {
    struct Case { const char* file; const char* selected; };
    const Case cases[] = {
        {"index.html", "Home"},
        {"couples.html", "Couples"},
        {"panels.html", "List of adjudicators panels"},
        {"folder2.res.html", "Results"},
        {"folder2.psum.html", "Results"},
        {"folder2.csum.html", "Results"},
        {"folder2.html", "Competition 2"},
        {"folder13.Slow Foxtrot.html", "Slow&nbsp;Foxtrot"},
    };
    // The res, psum and csum pages share the single entry "Results". A name without a suffix, such
    // as folder2.html, selects the competition itself.
    for (const auto& c : cases) {
        std::string nav = h::navigation(interp, c.file);
        EXPECT_NE(nav.find(std::string("<span class=\"selected\">") + c.selected + "</span>"), std::string::npos) << c.file;
        EXPECT_EQ(count(nav, "class=\"selected\""), 1) << c.file;
    }
}

TEST_F(Navigation, TenDanceShowsDancesAndTheRoundsOfTheDanceOfThePage) {
    // On the overall results the dances stand at the second level, and no third level is opened
    // because no dance is current.
    std::string overall = h::navigation(interp, "folder13.res.html");
    EXPECT_NE(overall.find("class=\"nav2\" href=\"folder13.Slow Foxtrot.html\""), std::string::npos);
    EXPECT_EQ(overall.find("nav3"), std::string::npos);
    std::string dance = h::navigation(interp, "folder13.Slow Foxtrot.finale.html");
    EXPECT_NE(dance.find("class=\"nav3\" href=\"folder13.Slow Foxtrot.finale.html\""), std::string::npos);
    EXPECT_NE(dance.find("class=\"nav3\" href=\"folder13.Slow Foxtrot.res.html\""), std::string::npos);
    // Waltz also has a final, but its rounds stay hidden while Slow Foxtrot is the current dance.
    EXPECT_EQ(dance.find("folder13.Waltz.finale.html"), std::string::npos);
}

TEST_F(Navigation, AdditionalPagesAppearUnderTheirTitle) {
    qz::Record gui = qz::guiRecord(interp);
    gui.set("pref:print:html:user:title", "Extras <1>");
    // A Tcl list of alternating titles and page names; the braces keep "Photos & more" together as
    // one title. The page name gets .html appended, so photos is linked as photos.html.
    gui.set("pref:print:html:user:links", "{Photos & more} photos Results2 r2");
    std::string nav = h::navigation(interp, "photos.html");
    EXPECT_NE(nav.find(">Extras &lt;1&gt;<"), std::string::npos);
    EXPECT_NE(nav.find("href=\"photos.html\"><span class=\"selected\">Photos &amp; more</span>"), std::string::npos);
    EXPECT_NE(nav.find("href=\"r2.html\""), std::string::npos);
}

TEST_F(Navigation, SummaryLinksShowTheCurrentPageAsText) {
    // The current page, psum, appears as a plain span, while the other summaries remain links.
    std::string normal = h::summaryNav(interp, "folder2", "folder2.psum.html");
    EXPECT_NE(normal.find("<span class=\"summaryNav\">Details by place</span>"), std::string::npos);
    EXPECT_NE(normal.find("<a class=\"summaryNav\" href=\"folder2.res.html\">Global results</a>"), std::string::npos);
    EXPECT_NE(normal.find("Details by couple</a><br>"), std::string::npos);
    EXPECT_NE(normal.find("href=\"folder2.itable.html\""), std::string::npos);
    EXPECT_NE(normal.find("&nbsp;&nbsp;&nbsp;|&nbsp;&nbsp;&nbsp;"), std::string::npos);
    // The federation pages are not offered for a ten-dance competition itself.
    std::string ten = h::summaryNav(interp, "folder13", "");
    EXPECT_EQ(ten.find("ireport"), std::string::npos);
    EXPECT_EQ(ten.find("itable"), std::string::npos);
}

TEST_F(Navigation, EventWithoutTitleIsUnknown) {
    // The fixture sets no general:title, so this check has to come before the title is stored
    // below.
    EXPECT_NE(h::mainTitle(interp).find("<span class=\"title\">unknown</span>"), std::string::npos);
    qz::eventRecord(interp).set("general:title", "Gala <b>");
    // Both the event title and the competition label are escaped on their way into the heading.
    EXPECT_NE(h::folderTitle(interp, "folder13").find("<span class=\"title\">Gala &lt;b&gt;</span>"), std::string::npos);
    EXPECT_NE(h::folderTitle(interp, "folder13").find("<span class=\"competition\">Ten &amp; more</span>"), std::string::npos);
}
