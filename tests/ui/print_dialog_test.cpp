// The print dialog and the preview, driven through their widgets as a scrutineer uses them.
#include "tests/ui/ui_fixture.hpp"

#include "tests/print_support.hpp"

#include "output/print/page.hpp"
#include "ui/print/print_dialog.hpp"
#include "ui/print/print_preview.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace qz::ui::testing {

namespace {

class PrintDialog : public UiTest {
protected:
    void loadSmallEvent() {
        eval({"skating::gui:load", std::string(QZ_SOURCE_DIR) + "/tests/html/fixtures/small_event.ska"});
        pumpAll();
    }
    // Screenshots for the documentation when QZ_SCREENSHOT_DIR names a folder.
    void screenshot(const std::string& window, const std::string& name) {
        const char* dir = std::getenv("QZ_SCREENSHOT_DIR");
        if (!dir) return;
        script("update");
        std::string id = eval({"winfo", "id", window});
        std::string cmd = "import -window " + id + " '" + std::string(dir) + "/" + name + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
    std::string state(const std::string& path) { return eval({path, "cget", "-state"}); }
    std::string resultsTab() { return eval({std::string(kPrintDialog) + ".nb", "getframe", "results"}); }
    void key(const std::string& window, const std::string& keysym) {
        eval({"focus", "-force", window});
        eval({"event", "generate", window, "<KeyPress>", "-keysym", keysym});
        script("update");
    }
};

}  // namespace

TEST_F(PrintDialog, NoCompetitionNoDialog) {
    eval({"skating::gui:print"});
    EXPECT_EQ(eval({"winfo", "exists", kPrintDialog}), "0");
}

TEST_F(PrintDialog, FinalSelectedPreselectsItsSheetAndComposesThePreview) {
    loadSmallEvent();
    guiRecord(interp).set("v:folder", "folder1");
    guiRecord(interp).set("v:round", "finale");
    eval({"skating::gui:print"});
    script("update");
    ASSERT_EQ(eval({"winfo", "exists", kPrintDialog}), "1");
    EXPECT_EQ(guiRecord(interp).get("pref:print:what"), "round");
    EXPECT_EQ(eval({std::string(kPrintDialog) + ".nb", "raise"}), "results");
    // Every layout of the marks sheets can be chosen.
    std::string marks = eval({std::string(kPrintDialog) + ".nb", "getframe", "markSheets"});
    EXPECT_EQ(state(marks + ".layout0"), "normal");  // 1/portrait
    EXPECT_EQ(state(marks + ".layout1"), "normal");  // 1/landscape
    EXPECT_EQ(state(resultsTab() + ".sum.report"), "normal");
    EXPECT_EQ(state(resultsTab() + ".result"), "normal");
    EXPECT_EQ(eval({resultsTab() + ".round", "cget", "-text"}), "Final of 'Standard A'");
    screenshot(kPrintDialog, "print_dialog.png");

    eval({std::string(kPrintDialog) + ".buttons.ok", "invoke"});
    script("update");
    EXPECT_EQ(eval({"winfo", "exists", kPrintDialog}), "0");
    ASSERT_EQ(eval({"winfo", "exists", kPreview}), "1");
    auto job = previewJob(interp);
    ASSERT_TRUE(job);
    const int n = static_cast<int>(job->pages.size());
    EXPECT_EQ(eval({std::string(kPreview) + ".b.page", "cget", "-text"}), "1 / " + std::to_string(n));
    EXPECT_EQ(state(std::string(kPreview) + ".b.prev"), "disabled");
    // The canvas shows the page's items.
    EXPECT_NE(eval({std::string(kPreview) + ".area.c", "find", "withtag", "back"}), "");
    screenshot(kPreview, "print_preview.png");
    // Printing leaves the event as it was.
    EXPECT_EQ(guiRecord(interp).get("v:modified"), "0");
}

TEST_F(PrintDialog, PreviewTurnsPagesAndZooms) {
    loadSmallEvent();
    auto job = std::make_shared<print::Job>();
    for (int k = 0; k < 3; ++k) {
        job->pages.push_back(std::make_unique<print::Page>(724, 1024, print::Orientation::Portrait));
        job->pages.back()->text(100, 100, "page " + std::to_string(k + 1), print::FontSpec::parse("Helvetica 12"),
                                print::Anchor::W);
    }
    openPreview(interp, job);
    script("update");
    const std::string c = std::string(kPreview) + ".area.c";
    key(c, "greater");
    EXPECT_EQ(previewIndex(interp), 1);
    key(c, "greater");
    key(c, "greater");  // past the end: ignored
    EXPECT_EQ(previewIndex(interp), 2);
    EXPECT_EQ(state(std::string(kPreview) + ".b.next"), "disabled");
    key(c, "less");
    EXPECT_EQ(previewIndex(interp), 1);
    EXPECT_EQ(eval({std::string(kPreview) + ".b.page", "cget", "-text"}), "2 / 3");
    // "current page" sets the range to the page shown.
    eval({std::string(kPreview) + ".r.page", "invoke"});
    EXPECT_EQ(guiRecord(interp).get("v:print:from"), "2");
    EXPECT_EQ(guiRecord(interp).get("v:print:to"), "2");
    // Zoom: the text is drawn at the zoomed size (the last item, a 12-unit text, at 15).
    eval({std::string(kPreview) + ".b.zoomIn", "invoke"});
    EXPECT_EQ(eval({std::string(kPreview) + ".b.zoom", "cget", "-text"}), "125%");
    std::string item = eval({c, "find", "all"});
    EXPECT_NE(eval({c, "itemcget", tcl::splitList(item).back(), "-font"}).find("-15"), std::string::npos);
    key(c, "Escape");
    EXPECT_EQ(eval({"winfo", "exists", kPreview}), "0");
}

TEST_F(PrintDialog, PreviewOutputsToFileAndPrinter) {
    loadSmallEvent();
    guiRecord(interp).set("v:folder", "folder1");
    guiRecord(interp).set("v:round", "finale");
    fs::path dir = fs::temp_directory_path() / ("qz_ui_print_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto open = [&] {
        eval({"skating::gui:print"});
        eval({std::string(kPrintDialog) + ".buttons.ok", "invoke"});
        script("update");
    };
    // Save: the file dialog offers the job's label; the file is written and the preview closes.
    open();
    fileAnswers = {(dir / "final.ps").string()};
    eval({std::string(kPreview) + ".b.save", "invoke"});
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].initialFile, "Standard A");
    EXPECT_EQ(dialogs[0].defaultExtension, ".ps");
    EXPECT_TRUE(fs::file_size(dir / "final.ps") > 1000);
    EXPECT_EQ(eval({"winfo", "exists", kPreview}), "0");
    // A full disk (a limit on the size of the files the process writes): the box asks to check
    // the disk, the file stays as it was, the preview stays.
    const std::string before = qz::test::readFile(dir / "final.ps");
    open();
    fileAnswers = {(dir / "final.ps").string()};
    {
        qz::test::FileSizeLimit full(512);
        eval({std::string(kPreview) + ".b.save", "invoke"});
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, msg(interp, "dlg:errorWrite"));
    EXPECT_EQ(qz::test::readFile(dir / "final.ps"), before);
    EXPECT_EQ(eval({"winfo", "exists", kPreview}), "1");
    eval({std::string(kPreview) + ".b.cancel", "invoke"});
    boxes.clear();

    // The printer: a stand-in lpr that fails keeps the preview open with an error box.
    std::string oldPath = std::getenv("PATH");
    setenv("PATH", dir.c_str(), 1);
    {
        std::ofstream(dir / "lpr") << "#!/bin/sh\n/bin/cat > /dev/null\necho 'no default destination' >&2\nexit 1\n";
        fs::permissions(dir / "lpr", fs::perms::owner_all);
    }
    open();
    eval({std::string(kPreview) + ".b.print", "invoke"});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].message.find("no default destination"), std::string::npos);
    EXPECT_EQ(eval({"winfo", "exists", kPreview}), "1");
    // Copies outside 1 to 500 are refused before lpr runs.
    guiRecord(interp).set("v:print:copies", "501");
    eval({std::string(kPreview) + ".b.print", "invoke"});
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[1].message.find("1 to 500"), std::string::npos);
    // A working lpr takes the pages with the copies as their own argument; the preview closes.
    {
        std::ofstream(dir / "lpr") << "#!/bin/sh\necho \"$@\" > '" << (dir / "args").string() << "'\n/bin/cat > '"
                                   << (dir / "input").string() << "'\n";
    }
    guiRecord(interp).set("v:print:copies", "2");
    eval({std::string(kPreview) + ".b.print", "invoke"});
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(eval({"winfo", "exists", kPreview}), "0");
    std::ifstream args(dir / "args");
    std::string line;
    std::getline(args, line);
    EXPECT_EQ(line, "-# 2");
    EXPECT_GT(fs::file_size(dir / "input"), 1000u);
    fs::remove_all(dir);
}

}  // namespace qz::ui::testing

namespace qz::ui::testing {

TEST_F(PrintDialog, QuickPrintPutsBackWhatItChangedAndSaysWhenItCannotPrint) {
    loadSmallEvent();
    Record gui = guiRecord(interp);
    gui.set("v:folder", "folder2");
    gui.set("v:round", "semi");
    gui.set("pref:print:heats:lists", 0);
    folderRecord(interp, "folder2").set("heats:semi.2:size", 16);
    // No printer command: a box says so.
    const std::string oldPath = std::getenv("PATH");
    fs::path empty = fs::temp_directory_path() / ("qz_ui_nolpr_" + std::to_string(::getpid()));
    fs::create_directories(empty);
    setenv("PATH", empty.c_str(), 1);
    eval({"skating::result:quickPrint", "folder2", "semi", "heatSheet"});
    setenv("PATH", oldPath.c_str(), 1);
    fs::remove_all(empty);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].message.find("cannot be started"), std::string::npos) << boxes[0].message;
    EXPECT_EQ(gui.get("v:round"), "semi");
    EXPECT_EQ(gui.get("pref:print:heats:lists"), "0");
    EXPECT_EQ(gui.get("pref:print:heats:size"), "12");
    EXPECT_EQ(gui.get("v:modified"), "0");
}

}  // namespace qz::ui::testing

namespace qz::ui::testing {

TEST_F(PrintDialog, ScrollingKeysTurnThePageAtEitherEnd) {
    auto job = std::make_shared<print::Job>();
    for (int k = 0; k < 2; ++k) job->pages.push_back(std::make_unique<print::Page>(724, 1024, print::Orientation::Portrait));
    openPreview(interp, job);
    previewSetZoom(interp, 2.0);  // taller than the window: the page scrolls
    const std::string c = std::string(kPreview) + ".area.c";
    key(c, "Next");
    EXPECT_EQ(previewIndex(interp), 0);
    for (int i = 0; i < 20 && previewIndex(interp) == 0; ++i) key(c, "Next");
    // The bottom was reached, then one more press turned to the next page, shown from its top.
    EXPECT_EQ(previewIndex(interp), 1);
    EXPECT_EQ(tcl::splitList(eval({c, "yview"}))[0], "0.0");
    // Up at the top: a second press turns back and shows the bottom of the previous page.
    key(c, "Up");
    key(c, "Up");
    EXPECT_EQ(previewIndex(interp), 0);
    EXPECT_EQ(tcl::splitList(eval({c, "yview"}))[1], "1.0");
    closePreview(interp);
}

}  // namespace qz::ui::testing

namespace qz::ui::testing {

// Pages are typed freely into the preview's spin boxes; what is not a whole number is refused
// with a box when printing, never read as a number it is not ("2a" is not page 2) and never an
// internal error. A leading zero is decimal: "02" is page 2.
TEST_F(PrintDialog, PagesTypedAsTextAreRefusedWithABox) {
    auto job = std::make_shared<print::Job>();
    for (int k = 0; k < 3; ++k) job->pages.push_back(std::make_unique<print::Page>(724, 1024, print::Orientation::Portrait));
    fs::path dir = fs::temp_directory_path() / ("qz_ui_pages_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string from = std::string(kPreview) + ".r.from", to = std::string(kPreview) + ".r.to";
    auto type = [&](const std::string& spin, const std::string& keys) {
        eval({spin, "delete", 0, "end"});
        eval({"focus", "-force", spin});
        for (char ch : keys) eval({"event", "generate", spin, "<KeyPress>", "-keysym", std::string(1, ch)});
        script("update");
    };
    struct Case {
        const char* from;
        const char* to;
        int pagesWritten;  // 0: refused with a box
    };
    for (const Case& c : {Case{"ab", "3", 0}, Case{"2a", "3", 0}, Case{"", "3", 0}, Case{"1", "x", 0},
                          Case{"02", "3", 2}, Case{"3", "9", 1}}) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        boxes.clear();
        dialogs.clear();
        openPreview(interp, job);
        script("update");
        type(from, c.from);
        type(to, c.to);
        EXPECT_EQ(guiRecord(interp).get("v:print:from"), c.from);
        const fs::path file = dir / "pages.ps";
        fs::remove(file);
        fileAnswers = {file.string()};
        eval({std::string(kPreview) + ".b.save", "invoke"});
        if (c.pagesWritten == 0) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].message, "The pages to print are whole numbers from 1 to 3.");
            EXPECT_TRUE(dialogs.empty());
            EXPECT_FALSE(fs::exists(file));
            EXPECT_EQ(eval({"winfo", "exists", kPreview}), "1");
        } else {
            EXPECT_TRUE(boxes.empty());
            std::ifstream in(file);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_NE(text.find("%%Pages: " + std::to_string(c.pagesWritten) + "\n"), std::string::npos);
        }
        closePreview(interp);
    }
    fs::remove_all(dir);
}

// The preview's own commands take their numbers through the interpreter's reading.
TEST_F(PrintDialog, PreviewCommandRefusesAPageStepThatIsNotANumber) {
    auto job = std::make_shared<print::Job>();
    for (int k = 0; k < 2; ++k) job->pages.push_back(std::make_unique<print::Page>(724, 1024, print::Orientation::Portrait));
    openPreview(interp, job);
    try {
        eval({"skating::print:preview:ps:changePage", "1a"});
        ADD_FAILURE() << "a page step of 1a was taken";
    } catch (const tcl::Error& e) {
        EXPECT_STREQ(e.what(), "print:preview:ps:changePage: expected integer for direction but got \"1a\"");
    }
    EXPECT_EQ(previewIndex(interp), 0);
    eval({"skating::print:preview:ps:changePage"});
    EXPECT_EQ(previewIndex(interp), 1);
    closePreview(interp);
}

}  // namespace qz::ui::testing
