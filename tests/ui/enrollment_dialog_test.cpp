// The per-competition enrollment from the print dialog: the selection dialog driven through its
// widgets, then the composed preview.
#include "tests/ui/ui_fixture.hpp"

#include "output/print/page.hpp"
#include "ui/print/enrollment_dialog.hpp"
#include "ui/print/print_dialog.hpp"
#include "ui/print/print_preview.hpp"
#include "ui/shell/window.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qz::ui::testing {

namespace {

class EnrollmentDialog : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        eval({"skating::gui:load", std::string(QZ_SOURCE_DIR) + "/tests/html/fixtures/small_event.ska"});
        pumpAll();
    }
    // Runs `steps` once the modal dialog is shown (it waits in its own event loop).
    void whenShown(std::function<void()> steps, int tries = 50) {
        tk::after(interp, 100, [this, steps, tries] {
            if (!tk::exists(interp, kEnrollmentDialog) || eval({"winfo", "viewable", kEnrollmentDialog}) != "1") {
                if (tries > 0) whenShown(steps, tries - 1);
                else log.push_back("no dialog");
                return;
            }
            steps();
            // A step that failed to close it must not leave the test waiting.
            if (tk::exists(interp, kEnrollmentDialog)) {
                log.push_back("still open");
                tk::destroy(interp, kEnrollmentDialog);
            }
        });
    }
    // A key pressed in the dialog, where the keyboard is (the dialog when nothing inside has it).
    void key(const std::string& keysym, const std::string& state = {}) {
        std::string w = eval({"focus"});
        if (w.rfind(kEnrollmentDialog, 0) != 0) w = kEnrollmentDialog;
        eval({"focus", "-force", w});
        script("update");
        std::vector<tcl::Obj> words = {"event", "generate", w, "<KeyPress>", "-keysym", keysym};
        if (!state.empty()) words.insert(words.end(), {"-state", state});
        tcl::eval(interp, words);
        script("update");
    }
    std::string line(int k, const std::string& part) {
        return std::string(kEnrollmentDialog) + ".sw.t." + part + std::to_string(k);
    }
    std::string allTexts() {
        std::string out;
        auto job = previewJob(interp);
        if (!job) return out;
        for (const auto& page : job->pages)
            for (const auto& t : page->texts()) out += t + "|";
        return out;
    }
    std::vector<std::string> log;
};

}  // namespace

TEST_F(EnrollmentDialog, ChoosesCompetitionsAndRoundsThenComposes) {
    guiRecord(interp).set("v:folder", "");
    eval({"skating::gui:print"});
    script("update");
    const std::string global = eval({std::string(kPrintDialog) + ".nb", "getframe", "global"});
    EXPECT_EQ(eval({global + ".enrollCompetitions", "cget", "-state"}), "normal");
    eval({global + ".enrollCompetitions", "invoke"});
    EXPECT_EQ(guiRecord(interp).get("pref:print:what"), "event:enrollment:competitions");

    whenShown([this] {
        const std::string d = kEnrollmentDialog;
        log.push_back(eval({"wm", "title", d}));
        log.push_back(eval({"winfo", "width", d}) + "x" + eval({"winfo", "height", d}));
        log.push_back(eval({"grab", "current"}));
        // One line per competition and per dance; every line checked (no competition selected).
        for (int k = 0; k < 4; ++k)
            log.push_back(eval({line(k, "use"), "cget", "-text"}) + "=" +
                          eval({"set", eval({line(k, "use"), "cget", "-variable"})}) + ":" +
                          eval({line(k, "round"), "cget", "-text"}));
        if (const char* dir = std::getenv("QZ_SCREENSHOT_DIR")) {
            script("update");
            std::string cmd = "import -window " + eval({"winfo", "id", d}) + " '" + dir + "/print_enrollment_dialog.png'";
            EXPECT_EQ(std::system(cmd.c_str()), 0);
        }
        // Standard A off; round button 2; no dances list.
        eval({line(0, "use"), "invoke"});
        eval({d + ".rounds.b2", "invoke"});
        log.push_back(eval({line(1, "round"), "cget", "-text"}));
        eval({d + ".options.dances", "invoke"});
        key("Return");
    });
    eval({std::string(kPrintDialog) + ".buttons.ok", "invoke"});
    script("update");
    ASSERT_EQ(log.size(), 8u);
    EXPECT_EQ(log[0], "Printing");
    EXPECT_EQ(log[1], "640x480");
    EXPECT_EQ(log[2], kEnrollmentDialog);  // the dialog holds the grab
    EXPECT_EQ(log[3], "Standard A=1:Result");
    EXPECT_EQ(log[4], "Latin B=1:Result");
    EXPECT_EQ(log[5], "Ten Dance / Waltz=1:Result");
    EXPECT_EQ(log[6], "Ten Dance / Slow Foxtrot=1:Result");
    EXPECT_EQ(log[7], "1/2 Final (+)");  // Latin B: Result, Final, 1/2 Final (+), 1/2 Final

    ASSERT_EQ(eval({"winfo", "exists", kPreview}), "1");
    const std::string texts = allTexts();
    EXPECT_EQ(texts.find("Standard A"), std::string::npos) << texts;
    EXPECT_NE(texts.find("|Latin B|1/2 Final (+)|Couples|7|"), std::string::npos) << texts;
    EXPECT_NE(texts.find("Keep 2 couples among the 4 competing."), std::string::npos) << texts;
    EXPECT_EQ(texts.find("|Dances|"), std::string::npos) << texts;
    EXPECT_EQ(guiRecord(interp).get("pref:print:enrollment:dances"), "0");
    EXPECT_EQ(guiRecord(interp).get("v:modified"), "0");
    closePreview(interp);
}

TEST_F(EnrollmentDialog, SelectedCompetitionOnlyAndCancelPrintsNothing) {
    // A competition selected: only its lines are checked; a line without rounds is disabled.
    guiRecord(interp).set("v:folder", "folder2");
    folderRecord(interp, "folder1").unset("couples:finale");
    eval({"toplevel", ".other"});
    eval({"entry", ".other.e"});
    eval({"pack", ".other.e"});
    script("update");
    eval({"focus", "-force", ".other.e"});
    script("update");
    whenShown([this] {
        log.push_back(eval({line(0, "use"), "cget", "-state"}) + " " + eval({line(0, "round"), "cget", "-state"}));
        log.push_back(eval({"set", eval({line(1, "use"), "cget", "-variable"})}));
        log.push_back(eval({"set", eval({line(2, "use"), "cget", "-variable"})}));
        key("a", "8");  // Alt+A cancels
    });
    EXPECT_EQ(eval({"skating::print:enrollment:competitions:dialog"}), "0");
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "disabled disabled");
    EXPECT_EQ(log[1], "1");
    EXPECT_EQ(log[2], "0");
    EXPECT_EQ(eval({"winfo", "exists", kEnrollmentDialog}), "0");
    // The focus goes back where it was.
    script("update");
    EXPECT_EQ(eval({"focus"}), ".other.e");

    // Escape cancels too; OK answers 1.
    log.clear();
    whenShown([this] { key("Escape"); });
    EXPECT_EQ(eval({"skating::print:enrollment:competitions:dialog"}), "0");
    whenShown([this] { key("o", "8"); });
    EXPECT_EQ(eval({"skating::print:enrollment:competitions:dialog"}), "1");
    EXPECT_TRUE(log.empty()) << log[0];
}

TEST_F(EnrollmentDialog, QuickPrintOfTheListGoesToThePrinter) {
    // From the result page of the semi-final: the enrollment of the next round (the second
    // chance) with adjudicators, dances and the number to keep, straight to lpr.
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("qz_quick_list_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        std::ofstream(dir / "lpr") << "#!/bin/sh\n/bin/cat > '" << (dir / "input").string() << "'\n";
    }
    fs::permissions(dir / "lpr", fs::perms::owner_all);
    std::string oldPath = std::getenv("PATH");
    setenv("PATH", dir.c_str(), 1);
    guiRecord(interp).set("pref:print:enrollment:dances", 0);
    eval({"skating::result:quickPrint", "folder2", "semi", "list"});
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_TRUE(boxes.empty()) << boxes[0].message;
    std::ifstream in(dir / "input");
    std::stringstream ps;
    ps << in.rdbuf();
    EXPECT_NE(ps.str().find("Keep 2 couples among the 4 competing."), std::string::npos);
    EXPECT_NE(ps.str().find("(Samba)"), std::string::npos);  // the dances, whatever the dialog's option
    EXPECT_EQ(guiRecord(interp).get("pref:print:enrollment:dances"), "0");
    EXPECT_EQ(guiRecord(interp).get("v:modified"), "0");
    fs::remove_all(dir);
}

TEST_F(EnrollmentDialog, PrintDialogPreselectsTheListOfThePageShown) {
    // No competition selected: the event editor's page chooses the list.
    eval({"skating::gui:event"});
    script("update");
    const struct {
        const char* page;
        const char* kind;
    } cases[] = {{"couples", "event:enrollment:couples"}, {"judges", "event:enrollment:judges"},
                 {"panels", "event:panels"}, {"general", "event:competitions"}};
    for (const auto& c : cases) {
        eval({notebookPath(interp), "raise", c.page});
        script("update");
        eval({"skating::gui:print"});
        script("update");
        EXPECT_EQ(guiRecord(interp).get("pref:print:what"), c.kind) << c.page;
        EXPECT_EQ(eval({std::string(kPrintDialog) + ".nb", "raise"}), "global") << c.page;
        tk::destroy(interp, kPrintDialog);
    }
    // The couples' options choose their table; page breaks per club only while grouping.
    eval({"skating::gui:print"});
    script("update");
    const std::string o = eval({std::string(kPrintDialog) + ".nb", "getframe", "global"}) + ".enrollOptions";
    guiRecord(interp).set("pref:print:what", "event:competitions");
    eval({o + ".school", "invoke"});
    EXPECT_EQ(guiRecord(interp).get("pref:print:what"), "event:enrollment:couples");
    EXPECT_EQ(eval({o + ".break", "cget", "-state"}), "disabled");
    eval({o + ".school", "invoke"});
    EXPECT_EQ(eval({o + ".break", "cget", "-state"}), "normal");
    tk::destroy(interp, kPrintDialog);
}

}  // namespace qz::ui::testing

