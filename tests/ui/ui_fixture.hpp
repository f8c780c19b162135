// A main window in a real interpreter with Tk on the test display; message boxes and file
// dialogs are answered by hooks that record what they were asked.
#pragma once

#include "host/interp.hpp"
#include "model/record.hpp"
#include "ui/app.hpp"
#include "ui/tk.hpp"
#include "tests/test_util.hpp"

#include <gtest/gtest.h>
#include <tk.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qz::ui::testing {

class UiTest : public ::testing::Test {
protected:
    static constexpr int kButton1Mask = 1 << 8;  // X's Button1Mask

    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        interp = host::createInterpreter("test", {});
        ASSERT_EQ(Tk_Init(interp), TCL_OK) << Tcl_GetStringResult(interp);
        tcl::evalScript(interp, "wm withdraw .");
        tk::setMessageBoxHook([this](const tk::MessageBox& box) {
            boxes.push_back(box);
            if (answers.empty()) return box.defaultButton.empty() ? std::string("ok") : box.defaultButton;
            std::string a = answers.front();
            answers.pop_front();
            return a;
        });
        tk::setFileDialogHook([this](const tk::FileDialog& d) {
            dialogs.push_back(d);
            if (fileAnswers.empty()) return std::string();
            std::string a = fileAnswers.front();
            fileAnswers.pop_front();
            return a;
        });
        buildMainWindow(interp);
        tcl::evalScript(interp, "update");
        // Nothing pending from the start-up (no automatic save timer in tests).
        tcl::evalScript(interp, "foreach id [after info] { after cancel $id }");
    }
    void TearDown() override {
        tk::setMessageBoxHook({});
        tk::setFileDialogHook({});
        if (interp) {
            tcl::evalScript(interp, "foreach id [after info] { after cancel $id }");
            Tcl_DeleteInterp(interp);
        }
        if (!programFolder.empty()) std::filesystem::remove_all(programFolder);
    }

    // Processes events until `done` holds or a generous bound of iterations has passed.
    bool pumpUntil(const std::function<bool()>& done, int maxIterations = 400) {
        for (int i = 0; i < maxIterations; ++i) {
            if (done()) return true;
            tcl::evalScript(interp, "after 10; update");
        }
        return done();
    }
    // Processes events until no timer or idle callback is pending.
    void pumpAll() {
        pumpUntil([&] { return tcl::evalScript(interp, "after info").str().empty(); });
        tcl::evalScript(interp, "update");
    }
    // A click with the mouse on a button (or check box) as its class bindings receive it. Pending
    // layout is done and the button is on the screen before the pointer enters it, and the
    // press and release follow at once with nothing processed in between. The release carries
    // the pressed button in its state, as a real release does, so the toolkit's implicit grab
    // of the press ends with it instead of holding later pointer events on this button.
    void clickButton(const std::string& button, int x = 3, int y = 3) {
        tcl::evalScript(interp, "update");
        ASSERT_TRUE(pumpUntil([&] { return tcl::eval(interp, {"winfo", "viewable", button}).str() == "1"; }))
            << button << " is not on the screen";
        tcl::eval(interp, {"event", "generate", button, "<Enter>", "-x", x, "-y", y});
        tcl::eval(interp, {"event", "generate", button, "<ButtonPress-1>", "-x", x, "-y", y});
        tcl::eval(interp, {"event", "generate", button, "<ButtonRelease-1>", "-x", x, "-y", y, "-state", kButton1Mask});
        tcl::evalScript(interp, "update");
    }
    // Answers the next in-place edit of a tree label with `text` (empty: cancel).
    // The answer waits until the editor is ready for keys (its bindings are in place).
    void answerTreeEdit(const std::string& text) {
        tcl::evalScript(interp, R"(
            proc ::answerTreeEdit {tree text} {
                set ent $tree.edit.edit
                if {[winfo exists $ent] && [bindtags $ent] eq [list $ent Entry]} {
                    set ::Tree::_edit(text) $text
                    set ::Tree::_edit(wait) [expr {$text ne ""}]
                } else {
                    after 20 [list ::answerTreeEdit $tree $text]
                }
            })");
        tcl::eval(interp, {"::answerTreeEdit", tree(), text});
    }
    std::string eval(std::initializer_list<tcl::Obj> words) { return tcl::eval(interp, words).str(); }
    // The first button below `root` (depth first) whose `option` is `value`: a button found by
    // what it shows or does, as the user finds it, not by its path ("" when there is none).
    std::string findButton(const std::string& root, const std::string& option, const std::string& value) {
        for (const std::string& c : tcl::splitList(eval({"winfo", "children", root}))) {
            if (eval({"winfo", "class", c}) == "Button" && eval({c, "cget", option}) == value) return c;
            if (std::string found = findButton(c, option, value); !found.empty()) return found;
        }
        return {};
    }
    // The demo event opened in a main window of 800x600, the smallest screen it is made for.
    void openDemo() {
        script("wm geometry .top 800x600+0+0; update");
        eval({"skating::gui:load", std::string(QZ_SOURCE_DIR) + "/examples/demo.ska"});
        pumpAll();
    }
    std::string script(const std::string& s) { return tcl::evalScript(interp, s).str(); }
    std::string tree() { return guiRecord(interp).get("w:tree"); }
    std::string fixture(const std::string& name) { return std::string(QZ_SOURCE_DIR) + "/tests/ui/fixtures/" + name; }
    // A program folder of the test's own whose data/ holds the shipped language files, so that
    // a change of language reads them and what the program writes beside itself (qz.last, qz.pref)
    // never lands in the source tree. Removed at the end of the test.
    void useOwnProgramFolder() {
        programFolder = qz::test::freshTestFolder("qz-ui");
        std::filesystem::create_directories(programFolder / "data");
        for (const char* lang : {"english.lang", "french.lang"})
            std::filesystem::copy_file(std::filesystem::path(QZ_SOURCE_DIR) / "data" / lang, programFolder / "data" / lang);
        tcl::setVar(interp, "::pathExecutable", tcl::Obj(programFolder.generic_string()));
    }
    std::vector<std::string> pages() {
        return tcl::splitList(eval({guiRecord(interp).get("w:notebook"), "pages"}));
    }

    Tcl_Interp* interp = nullptr;
    std::filesystem::path programFolder;
    std::vector<tk::MessageBox> boxes;
    std::deque<std::string> answers;
    std::vector<tk::FileDialog> dialogs;
    std::deque<std::string> fileAnswers;
};

}  // namespace qz::ui::testing
