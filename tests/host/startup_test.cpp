// The interpreter's set-up and the start-up sequence without a display: the order of the
// steps (seen by a plug-in and by stand-ins of the window layer's commands), settings and
// language files, failing plug-ins, and the command-line action.
#include "host/startup.hpp"

#include "model/record.hpp"
#include "support.hpp"

#include <algorithm>
#include <filesystem>

namespace qz::test {
namespace {

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(dir / "data");
        tcl::setVar(interp, "pathExecutable", tcl::Obj(dir.str()));
        // Stand-ins of the commands of other layers record when they run.
        interp.script("set ::order {}\n"
                      "proc ::skating::folder:template:load {file} {lappend ::order [list templates $file]; return {}}\n"
                      "proc ::skating::gui:save:initAutosave {} {lappend ::order autosave}\n"
                      "proc ::skating::gui:load {file} {lappend ::order [list load $file]; error {cannot open}}\n");
        // The entry reads "main 1" if ::bgerror exists when the window is built and "main 0" if
        // not, so it also checks that the error handler is installed by then.
        host::setMainWindowBuilder([](Tcl_Interp* ip) {
            tcl::evalScript(ip, "lappend ::order [list main [llength [info commands ::bgerror]]]");
        });
    }
    // The builder and the image creator are not tied to an interpreter, so they would stay set for
    // the next test unless cleared here.
    void TearDown() override {
        host::setMainWindowBuilder(nullptr);
        host::setImageCreator(nullptr);
    }
    // The result is the list in its Tcl text form, so expected values carry list quoting: an entry
    // of several words stands in braces, a single word such as autosave does not.
    std::string order() { return interp.script("set ::order"); }
    TempDir dir;
    Interp interp;
    BoxRecorder recorder;
};

TEST_F(StartupTest, StepsRunInOrderAndEachSeesTheOnesBefore) {
    // Each file leaves its mark on a later step. The preference language "test" selects
    // data/test.lang, whose text for "other" replaces "base" from qz.lang, while "greeting" stays;
    // the relative name my.skt becomes the path of that file in the data folder.
    writeFile(dir / "qz.pref", "# user settings\npref:save:auto 0\npref:language test\npref:templates:file my.skt\n");
    writeFile(dir / "qz.lang", "greeting {Hello from qz.lang} other base\n");
    writeFile(dir / "data/test.lang", "other {from the language file}\n");
    // The plug-in notes what exists when it is loaded: settings and texts yes; bgerror no.
    writeFile(dir / "data/probe.qzp",
              pluginFor("lappend ::order [list plugin $::skating::gui(pref:save:auto) $::msg(greeting) "
                        "$::msg(other) [llength [info commands ::bgerror]]]"));
    host::runStartupSequence(interp);
    EXPECT_EQ(order(), "{plugin 0 {Hello from qz.lang} {from the language file} 0} {templates " + dir.str() +
                           "/data/my.skt} {main 1} autosave");
    EXPECT_TRUE(recorder.boxes.empty());
    Record gui = guiRecord(interp);
    EXPECT_EQ(gui.get("pref:save:auto"), "0");
    // The database path is not in qz.pref; it is derived from the program folder.
    EXPECT_EQ(gui.get("pref:db"), dir.str() + "/qz.db");
    // The page layout defaults were copied aside before qz.pref was read.
    EXPECT_EQ(interp.script("set ::skating::formatDefaults(pref:format:text:header1_c)"), "%title");
}

// What the templates loader reports (an unreadable file, lines that are not templates) is
// shown once in an error box; start-up goes on.
TEST_F(StartupTest, TheTemplatesLoadersReportIsShownOnce) {
    interp.script("proc ::skating::folder:template:load {file} {lappend ::order templates; return {bad line 3}}");
    host::runStartupSequence(interp);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].first, msg(interp, "dlg:error"));
    EXPECT_EQ(recorder.boxes[0].second, "bad line 3");
    EXPECT_EQ(order(), "templates {main 1} autosave");
}

TEST_F(StartupTest, AnAbsoluteTemplatesFileIsUsedAsItStands) {
    writeFile(dir / "qz.pref", "pref:templates:file /elsewhere/t.skt\n");
    host::runStartupSequence(interp);
    EXPECT_EQ(order(), "{templates /elsewhere/t.skt} {main 1} autosave");
}

TEST_F(StartupTest, ABrokenSettingsFileIsReportedOnceAndStartUpGoesOn) {
    writeFile(dir / "qz.pref", "pref:save:auto 0\npref:names:rounds {1\n");
    host::runStartupSequence(interp);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].second, msg(interp, "dlg:prefFailed"));
    // The first pair is valid, but the open brace after it makes the whole file fail. Both keys
    // therefore keep their defaults, 5 and 0, and the default templates file is loaded below.
    EXPECT_EQ(guiRecord(interp).get("pref:save:auto"), "5");
    EXPECT_EQ(guiRecord(interp).get("pref:names:rounds"), "0");
    EXPECT_EQ(order(), "{templates " + dir.str() + "/data/IDSF.skt} {main 1} autosave");
}

TEST_F(StartupTest, ALanguageNameThatIsAPathIsIgnored) {
    writeFile(dir / "qz.pref", "pref:language ../outside\n");
    // This file lies exactly where "../outside" would lead from the data folder, so it would be
    // found if the name were used as a path.
    writeFile(dir / "outside.lang", "planted {must not be read}\n");
    host::runStartupSequence(interp);
    // A text that does not exist is returned as its own key, so getting "planted" back shows that
    // the file was not read.
    EXPECT_EQ(msg(interp, "planted"), "planted");
    EXPECT_TRUE(recorder.boxes.empty());
}

TEST_F(StartupTest, AFailingPlugInIsReportedByNameAndTheOthersAreLoaded) {
    std::string bad = pluginFor("set ::badRan 1");
    // A zlib stream ends with a four-byte checksum, and this changes its next-to-last byte. The
    // lengths in the header stay right, so only unpacking the stream can reveal the damage.
    bad[bad.size() - 2] = static_cast<char>(bad[bad.size() - 2] ^ 0x33);
    writeFile(dir / "data/broken.qzp", bad);
    writeFile(dir / "data/failing.qzp", pluginFor("error {plug-in failed}"));
    writeFile(dir / "data/good.qzp", pluginFor("lappend ::order good"));
    // The content is a working plug-in; only the ending of the name keeps it from being loaded.
    writeFile(dir / "data/ignored.txt", pluginFor("lappend ::order ignored"));
    // Links to a folder and to a device are files of the listing that cannot be opened.
    std::filesystem::create_symlink(dir / "data", dir / "data/folder.qzp");
    // /dev/zero never reaches an end, so a loader that simply read the file to its end would hang
    // here.
    std::filesystem::create_symlink("/dev/zero", dir / "data/zero.qzp");
    ::testing::internal::CaptureStderr();
    host::runStartupSequence(interp);
    ::testing::internal::GetCapturedStderr();
    // With -all the search returns every match, so a plug-in loaded twice would give "good good"
    // and fail.
    EXPECT_EQ(interp.script("lsearch -all -inline $::order good"), "good");
    EXPECT_EQ(interp.script("lsearch -all -inline $::order ignored"), "");
    std::vector<std::string> texts;
    for (const auto& [title, text] : recorder.boxes) {
        EXPECT_EQ(title, msg(interp, "dlg:error"));
        texts.push_back(text);
    }
    // The order in which a folder lists its files is not fixed, so the texts are sorted before
    // comparing. The exact comparison also rules out a second box for the same plug-in.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"ERROR while loading plugin 'broken.qzp'",
                                               "ERROR while loading plugin 'failing.qzp'",
                                               "ERROR while loading plugin 'folder.qzp'",
                                               "ERROR while loading plugin 'zero.qzp'"}));
}

TEST_F(StartupTest, TheCommandLineOpensOnlyTheFirstFileAndIgnoresItsErrors) {
    tcl::setVar(interp, "argc", tcl::Obj(2));
    // The first word is taken as a file name even though it looks like an option, and second.ska
    // is not opened.
    tcl::setVar(interp, "argv", tcl::list({"-geometry", "second.ska"}));
    host::performCommandLineAction(interp);
    EXPECT_EQ(order(), "{load -geometry}");
    // No timer is pending: a file on the command line rules out the quick dialog even when loading
    // it fails.
    EXPECT_EQ(interp.script("after info"), "");
}

TEST_F(StartupTest, WithoutArgumentsTheQuickNewDialogFollowsWhenThePreferenceAsks) {
    tcl::setVar(interp, "argc", tcl::Obj(0));
    tcl::setVar(interp, "argv", tcl::Obj(""));
    guiRecord(interp).set("pref:showNewDlgAtStartup", "0");
    host::performCommandLineAction(interp);
    EXPECT_EQ(interp.script("after info"), "");

    guiRecord(interp).set("pref:showNewDlgAtStartup", "1");
    interp.script("proc ::skating::gui:newQuick:dialog {} {lappend ::order quick; error {no window}}");
    host::performCommandLineAction(interp);
    // The dialog is only scheduled at this point, not yet run. The count is taken before the 300
    // ms timer below is added.
    ASSERT_EQ(interp.script("llength [after info]"), "1");
    // The timer's error is swallowed: waiting for it runs the dialog without a background error.
    interp.script("proc ::bgerror {m} {lappend ::order [list bgerror $m]}");
    // Timers run only inside the event loop, so vwait keeps it going until the 300 ms are over;
    // the dialog's timer must fall due before that. An error that got out would add a bgerror
    // entry after "quick".
    interp.script("after 300 {set ::waited 1}; vwait ::waited");
    EXPECT_EQ(order(), "quick");
}

TEST(Interpreter, ArgumentsArriveExactlyAsTyped) {
    // The space, the empty word and the lone brace would be lost or break the list if the words
    // were merely joined with spaces. Splitting argv must give the same six words, and argc does
    // not count the program name.
    Tcl_Interp* ip = host::createInterpreter("qz", {"-geometry", "10x10", "-name", "a b", "", "{"});
    EXPECT_EQ(tcl::getVar(ip, "argc"), "6");
    EXPECT_EQ(tcl::splitList(tcl::getVar(ip, "argv")),
              (std::vector<std::string>{"-geometry", "10x10", "-name", "a b", "", "{"}));
    EXPECT_EQ(tcl::getVar(ip, "version"), "5.3.6");
    EXPECT_EQ(tcl::getVar(ip, "pathExecutable"), host::executableFolder());
    Tcl_DeleteInterp(ip);
}

TEST(Interpreter, ConsoleCommandsDoNothingAndSendIsRemovedAtStart) {
    TempDir dir;
    Interp interp;
    for (const char* cmd : {"console", "consoleinterp", "send"})
        EXPECT_EQ(interp.eval({cmd, "show", "anything"}), "0") << cmd;
    // Set before the start so that settings and plug-ins are looked for in an empty folder, not
    // beside the test program.
    tcl::setVar(interp, "pathExecutable", tcl::Obj(dir.str()));
    // With no builder, startApplication has to get through without a main window.
    host::setMainWindowBuilder(nullptr);
    host::startApplication(interp);
    EXPECT_EQ(interp.script("info commands ::send"), "");
    EXPECT_EQ(interp.script("info commands ::bgerror"), "::bgerror");
    EXPECT_EQ(interp.script("format %.2f 3.14159"), "3.14");
}

}  // namespace
}  // namespace qz::test
