// The marks-sheets tab of the print dialog and the quick prints of the round result page,
// driven through their widgets, on examples/demo.ska: folder8's quarter-final is marked (22
// couples, 222 and 230 prequalified), its semi-final (12 couples) is not marked yet.
#include "tests/ui/ui_fixture.hpp"

#include "ui/print/print_dialog.hpp"
#include "ui/print/print_preview.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace qz::ui::testing {

namespace {

class PrintMarks : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        if (IsSkipped()) return;
        eval({"skating::gui:load", std::string(QZ_SOURCE_DIR) + "/examples/demo.ska"});
        pumpAll();
    }
    void open(const std::string& folder, const std::string& round) {
        guiRecord(interp).set("v:folder", folder);
        guiRecord(interp).set("v:round", round);
        eval({"skating::gui:print"});
        script("update");
    }
    std::string tab() { return eval({std::string(kPrintDialog) + ".nb", "getframe", "markSheets"}); }
    std::string text(const std::string& path) { return eval({path, "cget", "-text"}); }
    std::string state(const std::string& path) { return eval({path, "cget", "-state"}); }
    // A screenshot for the documentation when QZ_SCREENSHOT_DIR names a folder.
    void screenshot(const std::string& window, const std::string& name) {
        const char* dir = std::getenv("QZ_SCREENSHOT_DIR");
        if (!dir) return;
        script("update");
        const std::string cmd = "import -window " + eval({"winfo", "id", window}) + " '" + dir + "/" + name + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
    void ok() {
        eval({std::string(kPrintDialog) + ".buttons.ok", "invoke"});
        script("update");
    }
};

}  // namespace

// A round not marked yet preselects the preferred layout on the marks tab; the heat-type
// buttons say which heats they give and follow the size; "no" disables size and types.
TEST_F(PrintMarks, MarksTabPreselectsSheetsAndLabelsTheHeatTypes) {
    Record gui = guiRecord(interp);
    gui.set("pref:print:sheetsMode", "sheets:round:landscape2");
    open("folder8", "semi");
    EXPECT_EQ(gui.get("pref:print:what"), "sheets:round:landscape2");
    EXPECT_EQ(eval({std::string(kPrintDialog) + ".nb", "raise"}), "markSheets");
    for (int k = 0; k < 6; ++k) EXPECT_EQ(state(tab() + ".layout" + std::to_string(k)), "normal") << k;
    const std::string h = tab() + ".opt.heatsF";
    EXPECT_EQ(text(h + ".count"), "(12 couples)");
    EXPECT_EQ(text(h + ".add"), "1 heats (1 de 12)");
    // Typing a size of 5: 12 couples give 2 heats of 6 (add) or 3 of 4 (sub).
    eval({h + ".size", "delete", "0", "end"});
    eval({h + ".size", "insert", "0", "5"});
    eval({"focus", "-force", h + ".size"});
    eval({"event", "generate", h + ".size", "<KeyRelease>", "-keysym", "5"});
    script("update");
    EXPECT_EQ(gui.get("pref:print:heats:size"), "5");
    EXPECT_EQ(text(h + ".add"), "2 heats (2 de 6)");
    EXPECT_EQ(text(h + ".sub"), "3 heats (3 de 4)");
    eval({h + ".no", "invoke"});
    EXPECT_EQ(gui.get("pref:print:heats:mode"), "none");
    EXPECT_EQ(state(h + ".size"), "disabled");
    EXPECT_EQ(state(h + ".sub"), "disabled");
    eval({h + ".yes", "invoke"});
    EXPECT_EQ(state(h + ".sub"), "normal");
    // The other rows set their preferences.
    eval({tab() + ".opt.compact_1", "invoke"});
    eval({tab() + ".opt.lists_1", "invoke"});
    eval({tab() + ".opt.grouping_random", "invoke"});
    EXPECT_EQ(gui.get("pref:print:sheets:compact"), "1");
    EXPECT_EQ(gui.get("pref:print:heats:lists"), "1");
    EXPECT_EQ(gui.get("pref:print:heats:grouping"), "random");
    screenshot(kPrintDialog, "print_dialog_marks.png");
    eval({std::string(kPrintDialog) + ".buttons.cancel", "invoke"});

    // The quarter-final is marked: the result kinds are preselected; its count of couples
    // leaves the prequalified ones out, and the heats stored for the round preset the options.
    folderRecord(interp, "folder8").set("heats:quarter:size", 7);
    folderRecord(interp, "folder8").set("heats:quarter:type", "add");
    open("folder8", "quarter");
    EXPECT_EQ(gui.get("pref:print:what"), "round");
    EXPECT_EQ(text(tab() + ".opt.heatsF.count"), "(20 couples, 2 prequalified)");
    EXPECT_EQ(gui.get("pref:print:heats:size"), "7");
    EXPECT_EQ(gui.get("pref:print:heats:type"), "add");
    EXPECT_EQ(text(tab() + ".opt.heatsF.add"), "3 heats (2 de 7, 1 de 6)");
}

// The heats chosen for the sheets become the round's only when the job is really saved or
// printed; cancelling the file dialog leaves the event as it was.
TEST_F(PrintMarks, HeatsAreStoredOnlyAfterARealOutput) {
    Record gui = guiRecord(interp);
    Record f = folderRecord(interp, "folder8");
    gui.set("v:print:updateDisplay", 1);
    gui.set("v:modified", 0);
    fs::path dir = fs::temp_directory_path() / ("qz_ui_marks_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto compose = [&] {
        open("folder8", "semi");
        const std::string h = tab() + ".opt.heatsF";
        eval({h + ".size", "set", "5"});
        eval({h + ".sub", "invoke"});
        eval({tab() + ".layout1", "invoke"});  // 1/landscape
        EXPECT_EQ(gui.get("pref:print:what"), "sheets:round:landscape1");
        ok();
        ASSERT_EQ(eval({"winfo", "exists", kPreview}), "1");
    };
    compose();
    // Heat list + 7 adjudicators × 5 dances.
    EXPECT_EQ(previewJob(interp)->pages.size(), 36u);
    eval({std::string(kPreview) + ".b.save", "invoke"});  // the file dialog is cancelled
    EXPECT_EQ(eval({"winfo", "exists", kPreview}), "0");
    EXPECT_FALSE(f.has("heats:semi:size"));
    EXPECT_EQ(gui.get("v:modified"), "0");

    compose();
    fileAnswers = {(dir / "semi.ps").string()};
    eval({std::string(kPreview) + ".b.save", "invoke"});
    EXPECT_TRUE(fs::file_size(dir / "semi.ps") > 10000);
    EXPECT_EQ(f.get("heats:semi:size"), "5");
    EXPECT_EQ(f.get("heats:semi:type"), "sub");
    EXPECT_EQ(gui.get("v:modified"), "1");
    EXPECT_EQ(f.get("t:useHeats:semi:Samba"), "1");
    fs::remove_all(dir);
}

// Sheets without room for their numbers are not printed: a box names the layout and margins.
TEST_F(PrintMarks, LayoutTooSmallShowsABox) {
    Record gui = guiRecord(interp);
    gui.set("pref:print:margin:left", 200);
    gui.set("pref:print:margin:right", 200);
    open("folder8", "semi");
    eval({tab() + ".layout5", "invoke"});  // 4/landscape
    ok();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].message.find("'4/landscape'"), std::string::npos) << boxes[0].message;
    EXPECT_NE(boxes[0].message.find("left 200, right 200"), std::string::npos) << boxes[0].message;
    EXPECT_EQ(eval({"winfo", "exists", kPreview}), "0");
    EXPECT_EQ(gui.get("v:modified"), "0");
}

// The quick prints of the quarter-final's result page print the semi-final's heat list, with
// the adjudicators' sheets for heatSheet, straight to the printer, and put back what they changed.
TEST_F(PrintMarks, QuickPrintSendsHeatListAndSheetsToThePrinter) {
    Record gui = guiRecord(interp);
    gui.set("v:folder", "folder8");
    gui.set("v:round", "quarter");
    gui.set("pref:print:heats:lists", 0);
    gui.set("pref:print:sheetsMode", "sheets:round:portrait4");
    fs::path dir = fs::temp_directory_path() / ("qz_ui_quick_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        std::ofstream(dir / "lpr") << "#!/bin/sh\n/bin/cat > '" << (dir / "input").string() << "'\n";
        fs::permissions(dir / "lpr", fs::perms::owner_all);
    }
    const std::string oldPath = std::getenv("PATH");
    setenv("PATH", dir.c_str(), 1);
    auto pagesPrinted = [&] {
        std::ifstream in(dir / "input");
        std::string line;
        int pages = 0;
        while (std::getline(in, line)) pages += line.rfind("%%Page: ", 0) == 0;
        return pages;
    };
    eval({"skating::result:quickPrint", "folder8", "quarter", "heat"});
    const int heatOnly = pagesPrinted();
    eval({"skating::result:quickPrint", "folder8", "quarter", "heatSheet"});
    const int withSheets = pagesPrinted();
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_TRUE(boxes.empty()) << boxes.front().message;
    EXPECT_EQ(heatOnly, 1);
    // 7 adjudicators' 5 sheets, four to a page and each adjudicator on a new page.
    EXPECT_EQ(withSheets, 1 + 7 * 2);
    EXPECT_EQ(gui.get("v:round"), "quarter");
    EXPECT_EQ(gui.get("pref:print:heats:lists"), "0");
    EXPECT_EQ(gui.get("pref:print:heats:withSheets"), "1");
    EXPECT_EQ(folderRecord(interp, "folder8").get("heats:semi:size"), "12");
    fs::remove_all(dir);
}

}  // namespace qz::ui::testing
