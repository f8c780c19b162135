// The Windows printer layer against the recording stand-in of the printing extensions.
#include "output/print/windows_printer.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace p = qz::print;

namespace {

// A job of `n` pages, page k holding its frame, a filled cell, a normal and a bold text.
p::Job jobOf(int n, bool landscapeSecond = false) {
    p::Job job;
    for (int k = 1; k <= n; ++k) {
        bool landscape = landscapeSecond && k == 2;
        double w = landscape ? 1024 : 724, h = landscape ? 724 : 1024;
        auto page = std::make_unique<p::Page>(w, h, landscape ? p::Orientation::Landscape : p::Orientation::Portrait);
        page->rectangle(0, 0, w - 1, h - 1, "white", "black", 1, {"back"});
        page->rectangle(30, 30, 100, 50, "gray80", "black", 1);
        page->text(40, 100, "page " + std::to_string(k), p::FontSpec::parse("Helvetica 12"), p::Anchor::W);
        page->text(40, 200, "bold", p::FontSpec::parse("Helvetica 12 bold"), p::Anchor::NW);
        page->text(40, 300, "", p::FontSpec::parse("Helvetica 12"), p::Anchor::W);
        job.pages.push_back(std::move(page));
    }
    return job;
}

std::vector<std::string> matching(const std::vector<std::string>& calls, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& c : calls)
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
}

}  // namespace

TEST(WindowsPrinter, CopiesAreCollatedPassesInOneJob) {
    p::RecordingPrinter printer;
    p::Job job = jobOf(5);
    std::vector<int> pages;
    ASSERT_TRUE(p::printOnWindows(printer, job, {2, 4, 3}, {}, [&](int, int page) { pages.push_back(page); }));
    EXPECT_EQ(pages, (std::vector<int>{2, 3, 4, 2, 3, 4, 2, 3, 4}));
    EXPECT_EQ(matching(printer.calls, "printer job start").size(), 1u);
    EXPECT_EQ(printer.calls[1], "printer job start -name {Qzware}");
    auto texts = matching(printer.calls, "gdi text");
    ASSERT_EQ(texts.size(), 18u);  // two texts per page; the empty one is skipped
    EXPECT_NE(texts[0].find("-text {page 2}"), std::string::npos);
    EXPECT_NE(texts[16].find("-text {page 4}"), std::string::npos);
    EXPECT_EQ(printer.calls[printer.calls.size() - 2], "printer job end");
    EXPECT_EQ(printer.calls.back(), "printer close");
}

TEST(WindowsPrinter, FrameNeverPrintedAndTextsNudged) {
    for (const auto& [device, nudge] : std::vector<std::pair<std::string, int>>{{"HP LaserJet 4", 2}, {"Inkjet", 1}}) {
        p::RecordingPrinter printer;
        printer.deviceName = device;
        p::Job job = jobOf(1);
        ASSERT_TRUE(p::printOnWindows(printer, job, {}));
        auto rects = matching(printer.calls, "gdi rectangle");
        ASSERT_EQ(rects.size(), 1u) << device;
        EXPECT_EQ(rects[0], "gdi rectangle 0x1 30 30 100 50 -width 1 -fill {gray80} -outline {black}");
        auto texts = matching(printer.calls, "gdi text");
        EXPECT_EQ(texts[0], "gdi text 0x1 40 " + std::to_string(100 - nudge) +
                                " -text {page 1} -font {{Helvetica} {12} {normal}} -anchor w");
        EXPECT_EQ(texts[1], "gdi text 0x1 40 199 -text {bold} -font {{Helvetica} {12} {bold}} -anchor nw");
    }
}

TEST(WindowsPrinter, LandscapePagesAreMappedFromTheTurnedSurface) {
    p::RecordingPrinter printer;
    p::Job job = jobOf(2, true);
    ASSERT_TRUE(p::printOnWindows(printer, job, {}));
    auto sizes = matching(printer.calls, "printer page s");
    EXPECT_EQ(sizes, (std::vector<std::string>{"printer page start -portrait", "printer page size 724 1024",
                                               "printer page start -landscape", "printer page size 1024 724"}));
}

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
