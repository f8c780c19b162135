// The Windows printer layer against the recording stand-in of the printing extensions.
#include "output/print/gdi_printer.hpp"
#include "output/print/windows_printer.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace p = qz::print;

namespace {

// A job of `n` pages, page k holding its frame, a filled cell, a normal and a bold text.
p::Job jobOf(int n, bool landscapeSecond = false) {
    // Counting from 1 lets the text "page k" carry the same number the printer reports, so the
    // tests can tell from the recorded calls which page was drawn.
    p::Job job;
    for (int k = 1; k <= n; ++k) {
        bool landscape = landscapeSecond && k == 2;
        double w = landscape ? 1024 : 724, h = landscape ? 724 : 1024;
        auto page = std::make_unique<p::Page>(w, h, landscape ? p::Orientation::Landscape : p::Orientation::Portrait);
        // The tag "back" marks the sheet's frame. Each page therefore has two rectangles, of which
        // the tests expect just the gray cell to reach the printer.
        page->rectangle(0, 0, w - 1, h - 1, "white", "black", 1, {"back"});
        page->rectangle(30, 30, 100, 50, "gray80", "black", 1);
        page->text(40, 100, "page " + std::to_string(k), p::FontSpec::parse("Helvetica 12"), p::Anchor::W);
        page->text(40, 200, "bold", p::FontSpec::parse("Helvetica 12 bold"), p::Anchor::NW);
        // The empty text is there to be skipped: the copies test counts two texts per page, not
        // three.
        page->text(40, 300, "", p::FontSpec::parse("Helvetica 12"), p::Anchor::W);
        job.pages.push_back(std::move(page));
    }
    return job;
}

// Keeps the calls in recorded order, so an index into the result is also a position in the
// printing sequence. Comparing rfind from position 0 with 0 accepts a match at the start of the
// call only.
std::vector<std::string> matching(const std::vector<std::string>& calls, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& c : calls)
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
}

}  // namespace

// Pages 2 to 4 in three copies must come out as 2 3 4, 2 3 4, 2 3 4, not as 2 2 2, 3 3 3, 4 4 4,
// and with a single job start for all passes.
TEST(WindowsPrinter, CopiesAreCollatedPassesInOneJob) {
    p::RecordingPrinter printer;
    p::Job job = jobOf(5);
    std::vector<int> pages;
    ASSERT_TRUE(p::printOnWindows(printer, job, {2, 4, 3}, {}, [&](int, int page) { pages.push_back(page); }));
    EXPECT_EQ(pages, (std::vector<int>{2, 3, 4, 2, 3, 4, 2, 3, 4}));
    EXPECT_EQ(matching(printer.calls, "printer job start").size(), 1u);
    // The dialog is call 0, so the job start must directly follow it.
    EXPECT_EQ(printer.calls[1], "printer job start -name {Qzware}");
    auto texts = matching(printer.calls, "gdi text");
    ASSERT_EQ(texts.size(), 18u);  // two texts per page; the empty one is skipped
    EXPECT_NE(texts[0].find("-text {page 2}"), std::string::npos);
    // Nine pages are printed with two texts each, so index 16 is the first text of the ninth page,
    // which is page 4 of the last pass.
    EXPECT_NE(texts[16].find("-text {page 4}"), std::string::npos);
    // The job has to end before the printer is closed, and nothing may be sent after that.
    EXPECT_EQ(printer.calls[printer.calls.size() - 2], "printer job end");
    EXPECT_EQ(printer.calls.back(), "printer close");
}

// The upward shift depends on device name and anchor. The text anchored w at y 100 moves to 98 on
// the LaserJet and 99 on the other device, while the one anchored nw at 200 moves to 199 on both.
TEST(WindowsPrinter, FrameNeverPrintedAndTextsNudged) {
    for (const auto& [device, nudge] : std::vector<std::pair<std::string, int>>{{"HP LaserJet 4", 2}, {"Inkjet", 1}}) {
        p::RecordingPrinter printer;
        printer.deviceName = device;
        p::Job job = jobOf(1);
        ASSERT_TRUE(p::printOnWindows(printer, job, {}));
        auto rects = matching(printer.calls, "gdi rectangle");
        // Only the gray cell is left, since the rectangle tagged "back" is not sent.
        ASSERT_EQ(rects.size(), 1u) << device;
        EXPECT_EQ(rects[0], "gdi rectangle 0x1 30 30 100 50 -width 1 -fill {gray80} -outline {black}");
        auto texts = matching(printer.calls, "gdi text");
        EXPECT_EQ(texts[0], "gdi text 0x1 40 " + std::to_string(100 - nudge) +
                                " -text {page 1} -font {{Helvetica} {12} {normal}} -anchor w");
        EXPECT_EQ(texts[1], "gdi text 0x1 40 199 -text {bold} -font {{Helvetica} {12} {bold}} -anchor nw");
    }
}

// The prefix catches both "start" and "size" calls, so the list also fixes their order: each page
// announces its orientation first and its size second. Page 2 reports 1024 by 724, the sides of
// page 1 exchanged.
TEST(WindowsPrinter, LandscapePagesAreMappedFromTheTurnedSurface) {
    p::RecordingPrinter printer;
    p::Job job = jobOf(2, true);
    ASSERT_TRUE(p::printOnWindows(printer, job, {}));
    auto sizes = matching(printer.calls, "printer page s");
    EXPECT_EQ(sizes, (std::vector<std::string>{"printer page start -portrait", "printer page size 724 1024",
                                               "printer page start -landscape", "printer page size 1024 724"}));
}

// The second value of the dialog's answer tells whether the user confirmed. With 0 nothing follows
// the dialog, not even a close. With 1 but a handle of "?" or "0x0", the message key is reported,
// the printer is closed and no job starts.
TEST(WindowsPrinter, CancelledOrUnusablePrinterPrintsNothing) {
    p::Job job = jobOf(1);
    p::RecordingPrinter cancelled;
    cancelled.dialogAnswer = {"0x1", 0};
    EXPECT_FALSE(p::printOnWindows(cancelled, job, {}));
    EXPECT_EQ(cancelled.calls, (std::vector<std::string>{"printer dialog select"}));
    for (const char* handle : {"?", "0x0"}) {
        p::RecordingPrinter none;
        none.dialogAnswer = {handle, 1};
        std::string shown;
        EXPECT_FALSE(p::printOnWindows(none, job, {}, [&](const std::string& key) { shown = key; }));
        EXPECT_EQ(shown, "dlg:openPrinter");
        EXPECT_EQ(none.calls, (std::vector<std::string>{"printer dialog select", "printer close"}));
    }
}

// The parts of the system printer device that are the same on every system: colours of the
// page as the device draws them, lines of a wrapped text, and the block placed by its anchor.
TEST(GdiPrinter, ColoursOfThePage) {
    // r, g and b are compared only when known is true; for a refused colour they are mere fillers.
    struct Case {
        const char* name;
        bool known;
        int r, g, b;
    };
    // gray80 is 80 percent of 255, thus 204, and grey90 gives 229.5, cut to 229. In "#f80" each
    // digit is doubled (ff, 88, 00), while twelve digits give four per component. A gray above
    // 100, five digits, a non-hex digit or a name outside the device's own list is refused.
    for (const Case& c : {Case{"black", true, 0, 0, 0}, Case{"white", true, 255, 255, 255},
                          Case{"gray80", true, 204, 204, 204}, Case{"grey90", true, 229, 229, 229},
                          Case{"gray0", true, 0, 0, 0}, Case{"#ffc37b", true, 255, 195, 123},
                          Case{"#f80", true, 255, 136, 0}, Case{"#DDDDFF", true, 221, 221, 255},
                          Case{"#ffff00000000", true, 255, 0, 0}, Case{"Red", true, 255, 0, 0},
                          Case{"gray101", false, 0, 0, 0}, Case{"#12345", false, 0, 0, 0},
                          Case{"#gg0000", false, 0, 0, 0}, Case{"steelblue", false, 0, 0, 0}}) {
        // Starting at -1 makes a component that was never written fail the comparison, even where
        // 0 is expected.
        int r = -1, g = -1, b = -1;
        EXPECT_EQ(p::colourComponents(c.name, r, g, b), c.known) << c.name;
        if (c.known) {
            EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{c.r, c.g, c.b})) << c.name;
        }
    }
}

TEST(GdiPrinter, TextsBreakAtBlanksWithinTheWidthAndAtTheirOwnLineBreaks) {
    // Each character measures one unit, so the widths below can be read as numbers of characters.
    auto chars = [](const std::string& s) { return static_cast<double>(s.size()); };
    using Lines = std::vector<std::string>;
    // Width 0 means no limit: only the text's own line breaks divide it.
    EXPECT_EQ(p::wrapLines("Rule 10 and 11", 0, chars), (Lines{"Rule 10 and 11"}));
    EXPECT_EQ(p::wrapLines("Rule 10\nand 11", 0, chars), (Lines{"Rule 10", "and 11"}));
    // "one two" takes 7 of 9 units and adding "three" would make 13; "three four" would need 10,
    // so those words part as well.
    EXPECT_EQ(p::wrapLines("one two three four", 9, chars), (Lines{"one two", "three", "four"}));
    // A word wider than the width stands alone; an empty text is one empty line.
    EXPECT_EQ(p::wrapLines("a unbreakable b", 5, chars), (Lines{"a", "unbreakable", "b"}));
    EXPECT_EQ(p::wrapLines("", 5, chars), (Lines{""}));
    // "ab cd" measures exactly 5, which shows that a line as wide as the limit still fits.
    EXPECT_EQ(p::wrapLines("ab cd\nef gh", 5, chars), (Lines{"ab cd", "ef gh"}));
}

TEST(GdiPrinter, AnchorsPlaceTheBlockAsOnThePage) {
    struct Case {
        const char* anchor;
        double left, top;
    };
    // A block 40 wide and 10 high anchored at (100, 200).
    for (const Case& c : {Case{"nw", 100, 200}, Case{"n", 80, 200}, Case{"ne", 60, 200}, Case{"e", 60, 195},
                          Case{"se", 60, 190}, Case{"s", 80, 190}, Case{"sw", 100, 190}, Case{"w", 100, 195},
                          Case{"center", 80, 195}}) {
        // The anchor names the point of the block that lies on (100, 200). For "e" the left edge
        // is 100 - 40 = 60 and the top is 200 - 10 / 2 = 195.
        double left = 0, top = 0;
        p::anchorOrigin(c.anchor, 100, 200, 40, 10, left, top);
        EXPECT_EQ(left, c.left) << c.anchor;
        EXPECT_EQ(top, c.top) << c.anchor;
    }
}
