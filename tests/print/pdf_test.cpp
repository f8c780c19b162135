// The PDF back-end and the jobs written page by page while they are composed.
#include "output/print/pdf.hpp"
#include "output/print/system_glyphs.hpp"
#include "output/print/postscript.hpp"

#include "../print_support.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace p = qz::print;
using qz::test::readFile;
using qz::test::shellQuote;

// Writes small jobs as PDF or PostScript and checks the files from outside, with the Poppler tools
// or by comparing bytes. A job reaches its file in one of two ways: whole, through writePdfFile or
// writePostScriptFile, or through a sink that takes pages while composeJob is still running,
// followed by flush and finish. Tests that depend on a Poppler tool skip themselves when it is not
// installed. The files of a test go into a temporary folder that TearDown removes.
class Pdf : public qz::test::SmallEventTest {
protected:
    void SetUp() override {
        SmallEventTest::SetUp();
        // The process id keeps test programs running at the same time apart. Tests within one
        // process reuse the same name, one after the other, and rely on TearDown having emptied
        // it.
        dir = fs::temp_directory_path() / ("qz_pdf_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        SmallEventTest::TearDown();
    }
    // The shell returns a non-zero status when the command is not found, so this also detects a
    // missing tool.
    static bool hasPoppler() { return std::system("pdftotext -v >/dev/null 2>&1") == 0; }
    // The words of the PDF's text (pdftotext), in reading order.
    std::string words(const fs::path& pdf, const std::string& options = {}) {
        std::system(("pdftotext " + options + " " + shellQuote(pdf.string()) + " " +
                     shellQuote((dir / "t.txt").string()))
                        .c_str());
        // Splitting on white space and joining with single spaces hides line breaks and column
        // gaps, so a name of several words can be found with one search.
        std::istringstream in(readFile(dir / "t.txt"));
        std::string w, out;
        while (in >> w) out += w + " ";
        return out;
    }
    fs::path dir;
};

TEST_F(Pdf, NamesOfEveryEuropeanScriptOfThePrintEncodingComeBackAsTyped) {
    if (!hasPoppler()) GTEST_SKIP() << "pdftotext is not installed";
    p::Job job;
    job.label = "Łódź Open";
    job.pages.push_back(std::make_unique<p::Page>(724, 1024, p::Orientation::Portrait));
    p::FontSpec font;
    font.size = 12;
    const std::vector<std::string> names = {"Łukasz Dąbrowski", "Çağla Şahin İnce", "Antonín Dvořák Ůlehla",
                                            "Őrsi Űrge", "Lefèvre García Wójcik", "Ærø Þór ß"};
    double y = 100;
    for (const std::string& n : names) {
        job.pages[0]->text(60, y, n, font, p::Anchor::NW);
        y += 30;
    }
    ASSERT_EQ(p::writePdfFile(job, (dir / "n.pdf").string()), "");
    std::string text = words(dir / "n.pdf");
    for (const std::string& n : names) EXPECT_NE(text.find(n), std::string::npos) << n << " in: " << text;
    // A character the print encoding lacks comes from a font of the system, as on the
    // PostScript sheet; without one it prints as "?".
    job.pages[0]->text(60, y, "Ivan Петров", font, p::Anchor::NW);
    ASSERT_EQ(p::writePdfFile(job, (dir / "n.pdf").string()), "");
    // U+041F is the first letter of the surname. This one glyph decides what is expected of the
    // whole word: either all six letters or six question marks.
    const bool systemFont = p::glyphs::systemGlyph(0x41F, 0, false) != nullptr;
    EXPECT_NE(words(dir / "n.pdf").find(systemFont ? "Ivan Петров" : "Ivan ??????"), std::string::npos);
}

TEST_F(Pdf, TextsStandWhereThePageEngineMeasuredThem) {
    if (!hasPoppler()) GTEST_SKIP() << "pdftotext is not installed";
    // A right-aligned column of numbers and a centred title: their boxes as pdftotext finds
    // them must be the page engine's boxes scaled to the paper (A4: 595.28 points for 724 units).
    p::Job job;
    job.pages.push_back(std::make_unique<p::Page>(724, 1024, p::Orientation::Portrait));
    p::Page& page = *job.pages[0];
    p::FontSpec font;
    font.size = 10;
    font.bold = true;
    // With the NE anchor x = 400 is the right edge of the text; with N below, x = 362 is its
    // middle, half of the 724 units of the page.
    size_t right = page.text(400, 200, "1005", font, p::Anchor::NE);
    size_t centre = page.text(362, 300, "Ballroom", font, p::Anchor::N);
    ASSERT_EQ(p::writePdfFile(job, (dir / "b.pdf").string()), "");
    std::system(("pdftotext -bbox " + shellQuote((dir / "b.pdf").string()) + " " + shellQuote((dir / "b.html").string()))
                    .c_str());
    const std::string html = readFile(dir / "b.html");
    // About 0.822 points per unit, so the right edge at 400 units is expected near 328.9 points.
    const double k = 595.276 / 724;
    for (auto [item, word] : {std::pair{right, std::string("1005")}, std::pair{centre, std::string("Ballroom")}}) {
        std::smatch m;
        // Only the horizontal limits are captured: m[1] is the left edge and m[2] the right edge.
        // The word just before "<" picks the right entry.
        std::regex re("xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>" + word + "<");
        ASSERT_TRUE(std::regex_search(html, m, re)) << word << "\n" << html;
        p::Box b = page.bbox(item);
        // One point of tolerance leaves room for rounding and small differences in measuring.
        EXPECT_NEAR(std::stod(m[1]), b.x1 * k, 1.0) << word;
        EXPECT_NEAR(std::stod(m[2]), b.x2 * k, 1.0) << word;
    }
}

TEST_F(Pdf, ALandscapePageIsOnLandscapePaper) {
    if (std::system("pdfinfo -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdfinfo is not installed";
    p::Job job;
    job.pages.push_back(std::make_unique<p::Page>(724, 1024, p::Orientation::Portrait));
    // The landscape page is given its width and height already swapped, and the paper size must
    // follow page by page within one document.
    job.pages.push_back(std::make_unique<p::Page>(1024, 724, p::Orientation::Landscape));
    ASSERT_EQ(p::writePdfFile(job, (dir / "o.pdf").string()), "");
    std::system(("pdfinfo -f 1 -l 2 " + shellQuote((dir / "o.pdf").string()) + " > " + shellQuote((dir / "o.txt").string()))
                    .c_str());
    const std::string info = readFile(dir / "o.txt");
    EXPECT_TRUE(std::regex_search(info, std::regex("Page +1 size: +595.276 x 841.89"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Page +2 size: +841.89 x 595.276"))) << info;
}

TEST_F(Pdf, AFileThatCannotBeWrittenIsReportedAndNothingIsLeft) {
    p::Job job = compose("result", "folder1");
    // The folder "missing" does not exist, so the file cannot be opened; the writer must return a
    // message and must not create the folder.
    std::string error = p::writePdfFile(job, (dir / "missing" / "r.pdf").string());
    EXPECT_NE(error, "");
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

// A job composed with a file as its sink hands its pages over competition by competition and
// frees them, and the file is byte for byte the one written from the whole job.
TEST_F(Pdf, AJobWrittenWhileItIsComposedIsTheSameDocumentAndHoldsFewPages) {
    for (const char* name : {"all.ps", "all.pdf"}) {
        const fs::path streamedPath = dir / (std::string("s-") + name), wholePath = dir / name;
        p::Job whole = compose("all");
        ASSERT_EQ(fs::path(name).extension() == ".pdf" ? p::writePdfFile(whole, wholePath.string())
                                                       : p::writePostScriptFile(whole, wholePath.string()),
                  "");
        p::Job streamed;
        auto out = p::fileOutput(streamedPath.string());
        // The sink is a plain pointer and must be set before composeJob, or the pages would simply
        // collect in the job. The output object has to stay alive until finish.
        streamed.sink = out.get();
        ASSERT_TRUE(p::composeJob(interp, streamed, {"all", {}, {}}));
        size_t held = 0;
        // A page handed over leaves a null pointer in its place, so the vector keeps its full
        // length and only the pages still in memory are counted.
        for (const auto& page : streamed.pages) held += page != nullptr;
        EXPECT_LT(held, whole.pages.size() / 2) << name << ": the pages were not handed over while composing";
        // Pages still held when composing ends are passed on here, before finish completes the
        // file.
        streamed.flush(false);
        ASSERT_EQ(out->finish(streamed, streamedPath.string()), "");
        EXPECT_EQ(streamed.pages.size(), whole.pages.size());
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing two entire documents.
        EXPECT_TRUE(readFile(streamedPath) == readFile(wholePath)) << name;
    }
}

TEST_F(Pdf, APageRangeWritesOnlyThosePages) {
    if (std::system("pdfinfo -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdfinfo is not installed";
    p::Job job = compose("all");
    // More than four pages are needed for the range below to lie inside the job.
    ASSERT_GT(job.pages.size(), 4u);
    // Both ends of the range are included: pages 2, 3 and 4 make the three that pdfinfo must
    // count.
    ASSERT_EQ(p::writePdfFile(job, (dir / "r.pdf").string(), 2, 4), "");
    std::system(("pdfinfo " + shellQuote((dir / "r.pdf").string()) + " > " + shellQuote((dir / "i.txt").string())).c_str());
    EXPECT_TRUE(std::regex_search(readFile(dir / "i.txt"), std::regex("Pages: +3\n")));
    // A range past the job's end, written while composing: an empty document, no failure.
    p::Job streamed;
    auto out = p::fileOutput((dir / "e.ps").string(), 999, 1000);
    streamed.sink = out.get();
    ASSERT_TRUE(p::composeJob(interp, streamed, {"all", {}, {}}));
    streamed.flush(false);
    ASSERT_EQ(out->finish(streamed, (dir / "e.ps").string()), "");
    // A page count of zero together with the end marker shows that the document was completed, not
    // cut off.
    EXPECT_NE(readFile(dir / "e.ps").find("%%Pages: 0\n"), std::string::npos);
    EXPECT_NE(readFile(dir / "e.ps").find("%%EOF"), std::string::npos);
}

}  // namespace
