// The save sequence of the window, driven headless: file names, backups, automatic saves,
// the failure paths and the timer.
#include "host/interp.hpp"
#include "model/file_save.hpp"
#include "model/file_ui.hpp"
#include "model/file_writer.hpp"
#include "model/record.hpp"
#include "model/tcl.hpp"
#include "tests/test_util.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace qz;
using file::SaveMode;
using file::SaveOutcome;

namespace {

// Drives file::guiSave and its companions without a window and checks what reaches the disk, the
// user and the interpreter. The fixture loads event records into a fresh interpreter and sets the
// preferences, file name, timer and modified flag that a save reads from the gui record.
// HeadlessFileUi supplies the dialog answers and logs each request as a prefixed line, which the
// tests filter with entries(). Tests that run several cases clear that log between them where they
// count lines. The last test goes through the interpreter commands instead, with a FileUi of its
// own.
const fs::path kFixtures = fs::path(QZ_SOURCE_DIR) / "tests/model/fixtures/file";

using qz::test::readFile;

class FileSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        interp = host::createInterpreter("test_model", {});
        tcl::eval(interp, {"source", (kFixtures / "event_records.tcl").string()});
        // The command is called only if the interpreter has it; "info commands" gives an empty
        // result for an unknown name, whereas calling one would throw.
        if (!tcl::eval(interp, {"info", "commands", "::skating::setAttributes"}).str().empty())
            tcl::eval(interp, {"skating::setAttributes"});
        dir = qz::test::freshTestFolder("qz_save");
        // The starting state for the tests: an automatic save every 5 minutes, backups on, no
        // timer pending ("-1"), and a modified event whose file does not exist yet. Tests override
        // just what they need.
        gui().set("pref:save:auto", "5");
        gui().set("pref:save:backup", "1");
        gui().set("v:autosave:timer", "-1");
        gui().set("v:modified", "1");
        gui().set("v:filename", (dir / "cup.ska").string());
        // Some tests move into the scratch folder, so the working folder is kept here for TearDown
        // to restore.
        cwd = fs::current_path();
    }
    void TearDown() override {
        // The simulated write failure is not tied to an interpreter, so it is switched off here,
        // or one left armed could hit the next test.
        file::failWritesForTesting(0, 0);
        // Must come before the folder is removed: with its working folder deleted, the process
        // could not answer the next SetUp's current_path().
        fs::current_path(cwd);
        std::error_code ec;
        // The error_code overload does not throw on a failed removal, so the interpreter is still
        // deleted.
        fs::remove_all(dir, ec);
        Tcl_DeleteInterp(interp);
    }
    Record gui() { return guiRecord(interp); }
    SaveOutcome save(SaveMode mode) { return file::guiSave(interp, ui, mode); }
    // Formats the records as they are at the time of the call, so compare with a file before
    // changing any record.
    std::string expectedNormal() { return file::formatNormal(interp); }

    Tcl_Interp* interp = nullptr;
    file::HeadlessFileUi ui;
    fs::path dir, cwd;
};

// A plain save replaces the pending timer: the old id is cancelled, a new one is scheduled and its
// id stored. The delay is the preference in milliseconds: 5 minutes * 60 * 1000 = 300000.
TEST_F(FileSaveTest, SaveWithANameWritesTheFileFlashesAndRearmsTheAutomaticSave) {
    gui().set("v:autosave:timer", "after#old");
    EXPECT_EQ(save(SaveMode::Save), SaveOutcome::Saved);
    EXPECT_EQ(readFile(dir / "cup.ska"), expectedNormal());
    EXPECT_EQ(ui.entries("flash: "), (std::vector<std::string>{"flash: 1000"}));
    EXPECT_EQ(ui.entries("cancel: "), (std::vector<std::string>{"cancel: after#old"}));
    EXPECT_EQ(ui.pendingDelayMs, 300000);
    EXPECT_EQ(gui().get("v:autosave:timer"), ui.pendingTimer);
    EXPECT_EQ(gui().get("v:modified"), "0");
    EXPECT_TRUE(ui.entries("dialog: ").empty());
    EXPECT_TRUE(ui.entries("error: ").empty());
}

TEST_F(FileSaveTest, BackupKeepsOnlyThePreviousVersion) {
    std::ofstream(dir / "cup.ska") << "first";
    ASSERT_EQ(save(SaveMode::Save), SaveOutcome::Saved);
    EXPECT_EQ(readFile(dir / "cup.bak.ska"), "first");
    Record(interp, "event").set("general:title", "Second");
    // Read before the second save, because that save moves this content to the backup and puts the
    // new title in cup.ska.
    std::string second = readFile(dir / "cup.ska");
    ASSERT_EQ(save(SaveMode::Save), SaveOutcome::Saved);
    EXPECT_EQ(readFile(dir / "cup.bak.ska"), second);
    EXPECT_NE(readFile(dir / "cup.ska").find("general:title Second"), std::string::npos);
}

TEST_F(FileSaveTest, NoBackupWhenThePreferenceIsOffOrTheSaveIsAutomatic) {
    struct Case {
        const char* backup;
        SaveMode mode;
    };
    // Each case switches off one of the two conditions for a backup: the first has the preference
    // off, the second has it on but saves automatically.
    for (const Case& c : {Case{"0", SaveMode::Save}, Case{"1", SaveMode::Automatic}}) {
        std::ofstream(dir / "cup.ska") << "first";
        gui().set("pref:save:backup", c.backup);
        EXPECT_EQ(save(c.mode), SaveOutcome::Saved);
        EXPECT_FALSE(fs::exists(dir / "cup.bak.ska")) << c.backup;
    }
}

// The automatic save must leave the event's own file alone and put the records in a copy whose
// name has .autosave before the extension. It still flashes and schedules the next one.
TEST_F(FileSaveTest, AutomaticSaveWritesTheAutosaveCopyBesideTheEvent) {
    std::ofstream(dir / "cup.ska") << "the user's file";
    EXPECT_EQ(save(SaveMode::Automatic), SaveOutcome::Saved);
    EXPECT_EQ(readFile(dir / "cup.autosave.ska"), expectedNormal());
    EXPECT_EQ(readFile(dir / "cup.ska"), "the user's file");
    EXPECT_EQ(ui.entries("flash: ").size(), 1u);
    EXPECT_EQ(ui.pendingDelayMs, 300000);
}

TEST_F(FileSaveTest, UnnamedEventSavesAutomaticallyInTheWorkingFolder) {
    // An unnamed event has no folder of its own, so its copy goes to the working folder; moving
    // there keeps the copy inside the scratch folder.
    fs::current_path(dir);
    gui().set("v:filename", msg(interp, "noName"));
    EXPECT_EQ(save(SaveMode::Automatic), SaveOutcome::Saved);
    EXPECT_TRUE(fs::exists(dir / (msg(interp, "noName") + ".autosave.ska")));
    EXPECT_TRUE(ui.entries("dialog: ").empty());
}

TEST_F(FileSaveTest, SaveUnderANameAsksAndTakesTheChosenName) {
    struct Case {
        SaveMode mode;
        bool named;
        bool flash;
    };
    // ChooseName asks whether or not the event has a name; Save asks only because the event has
    // none. The flash follows the mode and not the dialog, so only the Save case expects one.
    for (const Case& c : {Case{SaveMode::ChooseName, true, false}, Case{SaveMode::ChooseName, false, false},
                          Case{SaveMode::Save, false, true}}) {
        ui.log.clear();
        fs::current_path(dir);
        gui().set("v:filename", c.named ? (dir / "cup.ska").string() : msg(interp, "noName"));
        std::string chosen = (dir / "chosen.ska").string();
        // Removes the previous case's file, so that its existence at the end proves that this case
        // wrote it.
        fs::remove(chosen);
        ui.saveFileName = chosen;
        EXPECT_EQ(save(c.mode), SaveOutcome::Saved);
        // The dialog line holds the folder and then the proposed name. A named event proposes its
        // own folder and file name, an unnamed one the working folder and the "noName" text.
        std::string expectedDialog = c.named ? "dialog: " + dir.string() + " cup.ska"
                                             : "dialog: " + dir.string() + " " + msg(interp, "noName");
        EXPECT_EQ(ui.entries("dialog: "), (std::vector<std::string>{expectedDialog}));
        EXPECT_EQ(gui().get("v:filename"), chosen);
        EXPECT_EQ(gui().get("pref:print:html:outputdir"), dir.string() + "/web");
        EXPECT_EQ(ui.entries("filename: "), (std::vector<std::string>{"filename: " + chosen}));
        EXPECT_EQ(ui.entries("flash: ").size(), c.flash ? 1u : 0u);
        EXPECT_TRUE(fs::exists(chosen));
    }
}

TEST_F(FileSaveTest, CancelledDialogChangesNothing) {
    // An empty optional is how the headless dialog reports that the user cancelled.
    ui.saveFileName.reset();
    std::string before = gui().get("v:filename");
    EXPECT_EQ(save(SaveMode::ChooseName), SaveOutcome::Cancelled);
    EXPECT_EQ(gui().get("v:filename"), before);
    EXPECT_EQ(gui().get("v:modified"), "1");
    EXPECT_TRUE(ui.entries("schedule: ").empty());
    EXPECT_FALSE(fs::exists(dir / "cup.ska"));
}

// A save that did not write never looks like one that did: the save the user asked for shows
// why, nothing flashes, and the event keeps its name and stays modified. Only the automatic
// save stays silent.
TEST_F(FileSaveTest, SaveIntoAFolderThatCannotBeWrittenSaysSoAndKeepsTheEventModified) {
    // The folder "missing" is never created, so opening the file fails whatever the user's rights;
    // a folder made read-only would not stop root.
    const std::string unwritable = (dir / "missing" / "cup.ska").string();
    struct Case {
        SaveMode mode;
        std::string fileName;        // the event's name before the save
        std::string chosen;          // the save dialog's answer
        SaveOutcome outcome;
        bool box;
    };
    const std::string named = (dir / "cup.ska").string();
    // The first three are saves the user asked for, reaching the bad path by the event's name, by
    // ChooseName and by the dialog of an unnamed event. The automatic save fails with a different
    // outcome, shows no box and schedules nothing.
    for (const Case& c : {Case{SaveMode::Save, unwritable, "", SaveOutcome::NotOpened, true},
                          Case{SaveMode::ChooseName, named, unwritable, SaveOutcome::NotOpened, true},
                          Case{SaveMode::Save, msg(interp, "noName"), unwritable, SaveOutcome::NotOpened, true},
                          Case{SaveMode::Automatic, unwritable, "", SaveOutcome::FolderNotWritable, false}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        ui.log.clear();
        gui().set("v:modified", "1");
        gui().set("v:filename", c.fileName);
        // A recognisable value, so that the check below notices if a failed save moves the web
        // folder along with the name.
        gui().set("pref:print:html:outputdir", "/before/web");
        if (!c.chosen.empty()) ui.saveFileName = c.chosen;
        EXPECT_EQ(save(c.mode), c.outcome);
        auto errors = ui.entries("error: ");
        if (c.box) {
            std::string text = msg(interp, "dlg:cannotWrite");
            text.replace(text.find("%s"), 2, unwritable);
            EXPECT_EQ(errors, (std::vector<std::string>{"error: " + msg(interp, "dlg:error") + ": " + text}));
        } else {
            EXPECT_TRUE(errors.empty());
            EXPECT_TRUE(ui.entries("schedule: ").empty());
        }
        EXPECT_TRUE(ui.entries("flash: ").empty());
        EXPECT_TRUE(ui.entries("filename: ").empty());
        EXPECT_EQ(gui().get("v:filename"), c.fileName);
        EXPECT_EQ(gui().get("pref:print:html:outputdir"), "/before/web");
        EXPECT_EQ(gui().get("v:modified"), "1");
        EXPECT_FALSE(fs::exists(unwritable));
    }
}

// The name proposed from the title by quick-new is not the user's choice: an existing file of
// that name is never overwritten without asking.
TEST_F(FileSaveTest, ProposedNameOfAnExistingFileIsAskedForBeforeTheFirstSave) {
    fs::current_path(dir);
    std::ofstream("Spring Cup.ska") << "another event";
    gui().set("v:filename", "Spring Cup.ska");
    // A name counts as proposed while this key holds it; here it equals v:filename and a file of
    // that name exists, so the save must ask first.
    gui().set(file::kProposedNameKey, "Spring Cup.ska");
    ui.saveFileName.reset();  // the dialog is cancelled
    EXPECT_EQ(save(SaveMode::Save), SaveOutcome::Cancelled);
    EXPECT_EQ(ui.entries("dialog: "), (std::vector<std::string>{"dialog: " + dir.generic_string() + " Spring Cup.ska"}));
    EXPECT_EQ(readFile(dir / "Spring Cup.ska"), "another event");
    EXPECT_EQ(gui().get("v:modified"), "1");

    ui.saveFileName = (dir / "Spring Cup 2.ska").string();
    EXPECT_EQ(save(SaveMode::Save), SaveOutcome::Saved);
    EXPECT_EQ(readFile(dir / "Spring Cup.ska"), "another event");
    EXPECT_EQ(gui().get("v:filename"), (dir / "Spring Cup 2.ska").string());
    // Once the event has its own file, Ctrl+S writes it without asking.
    ui.log.clear();
    // The file now exists, yet no question follows: the name was chosen in the dialog and is no
    // longer a proposal.
    EXPECT_EQ(save(SaveMode::Save), SaveOutcome::Saved);
    EXPECT_TRUE(ui.entries("dialog: ").empty());

    // A proposed name without a file of that name is written at once, and is then the event's.
    ui.log.clear();
    gui().set("v:filename", "Autumn Cup.ska");
    gui().set(file::kProposedNameKey, "Autumn Cup.ska");
    EXPECT_EQ(save(SaveMode::Save), SaveOutcome::Saved);
    EXPECT_TRUE(ui.entries("dialog: ").empty());
    EXPECT_TRUE(fs::exists(dir / "Autumn Cup.ska"));
    // The first successful save drops the key, so later saves do not treat the event's own file as
    // a stranger's.
    EXPECT_FALSE(gui().has(file::kProposedNameKey));
}

TEST_F(FileSaveTest, InternalErrorReportsCriticalWritesTheEmergencyFileAndStopsAutosave) {
    // The writer needs this key, so formatting fails before cup.ska is created.
    Record(interp, "folder1").unset("round:finale:name");
    gui().set("v:autosave:timer", "after#old");
    EXPECT_EQ(save(SaveMode::Save), SaveOutcome::InternalError);
    auto internal = ui.entries("internal: ");
    ASSERT_EQ(internal.size(), 1u);
    // The prefix "internal: CRITICAL: " is 20 characters long.
    EXPECT_EQ(internal[0].substr(0, 20), "internal: CRITICAL: ");
    EXPECT_NE(internal[0].find("round:finale:name"), std::string::npos);
    ASSERT_TRUE(fs::exists(dir / "cup.save1.ska"));
    std::string text = msg(interp, "dlg:errorWriteBackup");
    if (auto p = text.find("%s"); p != std::string::npos) text.replace(p, 2, (dir / "cup.save1.ska").string());
    // back() takes the last box, the one that tells the user where the emergency copy went.
    EXPECT_EQ(ui.entries("error: ").back(), "error: " + msg(interp, "dlg:error") + ": " + text);
    EXPECT_FALSE(fs::exists(dir / "cup.ska"));
    EXPECT_EQ(ui.entries("cancel: ").size(), 1u);
    EXPECT_TRUE(ui.entries("schedule: ").empty());
    EXPECT_EQ(gui().get("v:autosave:timer"), "-1");
    EXPECT_EQ(gui().get("v:modified"), "1");  // the event's file was not written

    // The first emergency copy is still there, so the second failure takes the next free number,
    // save2, instead of overwriting it.
    EXPECT_EQ(save(SaveMode::Save), SaveOutcome::InternalError);
    EXPECT_TRUE(fs::exists(dir / "cup.save2.ska"));
}

// A value that a plug-in set and that is no list: the box names the element instead of an
// internal error, the previous file stays whole, and the emergency copy holds the event.
TEST_F(FileSaveTest, ValueThatIsNoListIsNamedTheFileIsKeptAndTheEmergencyCopyWritten) {
    std::ofstream(dir / "cup.ska") << "previous";
    // With backups off, the folder should end up with just cup.ska and the emergency copy, which
    // the scan at the end relies on.
    gui().set("pref:save:backup", "0");
    gui().set("v:autosave:timer", "after#old");
    // The open brace is never closed, so this cannot be split as a Tcl list.
    Record(interp, "folder1").set("levels", "semi {finale");
    EXPECT_EQ(save(SaveMode::Save), SaveOutcome::InvalidList);
    EXPECT_TRUE(ui.entries("internal: ").empty());
    EXPECT_EQ(readFile(dir / "cup.ska"), "previous");
    ASSERT_TRUE(fs::exists(dir / "cup.save1.ska"));
    // The emergency copy reads as a flat list of record names, each followed by its body, and a
    // body alternates keys and values in the same way. So the element after a name found is its
    // content; the assertions stop the test before stepping past the end.
    const std::vector<std::string> copy = tcl::splitList(readFile(dir / "cup.save1.ska"));
    auto folder1 = std::find(copy.begin(), copy.end(), "folder1");
    ASSERT_NE(folder1, copy.end());
    const std::vector<std::string> body = tcl::splitList(*(folder1 + 1));
    auto levels = std::find(body.begin(), body.end(), "levels");
    ASSERT_NE(levels, body.end());
    // The broken value survives unchanged, so the emergency copy loses nothing of what the plug-in
    // set.
    EXPECT_EQ(*(levels + 1), "semi {finale");
    const std::vector<std::string> errors = ui.entries("error: ");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("skating::folder1(levels)"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find((dir / "cup.save1.ska").string()), std::string::npos) << errors[0];
    EXPECT_EQ(gui().get("v:autosave:timer"), "-1");
    EXPECT_EQ(gui().get("v:modified"), "1");
    // No temporary file is left beside the event.
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_TRUE(entry.path().filename() == "cup.ska" || entry.path().filename() == "cup.save1.ska") << entry.path();
}

// A full disk is treated more mildly than an internal error: one box with the write error, no
// emergency copy, and the automatic save is scheduled again after 5 minutes.
TEST_F(FileSaveTest, FullDiskShowsTheWriteErrorKeepsTheOldFileAndRearms) {
    std::ofstream(dir / "cup.ska") << "previous";
    gui().set("pref:save:backup", "0");
    file::failWritesForTesting(ENOSPC, 1);
    EXPECT_EQ(save(SaveMode::Save), SaveOutcome::DiskFull);
    EXPECT_EQ(ui.entries("error: "),
              (std::vector<std::string>{"error: " + msg(interp, "dlg:error") + ": " + msg(interp, "dlg:errorWrite")}));
    EXPECT_TRUE(ui.entries("internal: ").empty());
    EXPECT_FALSE(fs::exists(dir / "cup.save1.ska"));
    EXPECT_EQ(readFile(dir / "cup.ska"), "previous");
    EXPECT_EQ(ui.pendingDelayMs, 300000);
}

TEST_F(FileSaveTest, OtherWriteErrorsAreInternalErrors) {
    // Only the error code differs from the full disk: EIO takes the internal error path, which
    // does write an emergency copy.
    file::failWritesForTesting(EIO, 1);
    EXPECT_EQ(save(SaveMode::Save), SaveOutcome::InternalError);
    EXPECT_EQ(ui.entries("internal: ").size(), 1u);
    EXPECT_TRUE(fs::exists(dir / "cup.save1.ska"));
}

TEST_F(FileSaveTest, NoAutomaticSaveIsScheduledWhenThePreferenceIsZero) {
    gui().set("pref:save:auto", "0");
    EXPECT_EQ(save(SaveMode::Save), SaveOutcome::Saved);
    EXPECT_TRUE(ui.entries("schedule: ").empty());
}

TEST_F(FileSaveTest, CheckSaveAsksOnlyWhileTheEventIsModified) {
    struct Case {
        const char* modified;
        bool answer;
        bool goOn;
        size_t questions;
    };
    // In the first case the answer would be false, yet the result is true: an unmodified event
    // goes on without asking. When modified, the answer decides.
    for (const Case& c : {Case{"0", false, true, 0}, Case{"1", true, true, 1}, Case{"1", false, false, 1}}) {
        ui.log.clear();
        gui().set("v:modified", c.modified);
        ui.questionAnswer = c.answer;
        EXPECT_EQ(file::guiCheckSave(interp, ui), c.goOn) << c.modified << c.answer;
        auto questions = ui.entries("question: ");
        ASSERT_EQ(questions.size(), c.questions);
        if (c.questions) {
            EXPECT_EQ(questions[0], "question: " + msg(interp, "dlg:question") + ": " +
                                        msg(interp, "dlg:confirmDiscard"));
        }
    }
}

TEST_F(FileSaveTest, InitAutosaveSchedulesFromThePreferenceOrRecordsNonePending) {
    // SetUp left the timer at "-1", so this first call has nothing to cancel. The log is not
    // cleared afterwards, and the single cancel line expected below therefore covers both calls.
    file::guiSaveInitAutosave(interp, ui);
    EXPECT_EQ(ui.pendingDelayMs, 300000);
    std::string first = gui().get("v:autosave:timer");
    EXPECT_EQ(first, ui.pendingTimer);

    gui().set("pref:save:auto", "2");
    file::guiSaveInitAutosave(interp, ui);
    EXPECT_EQ(ui.entries("cancel: "), (std::vector<std::string>{"cancel: " + first}));
    // 2 minutes * 60 * 1000 = 120000, so the changed preference is read anew at each call.
    EXPECT_EQ(ui.pendingDelayMs, 120000);

    gui().set("pref:save:auto", "0");
    file::guiSaveInitAutosave(interp, ui);
    // With the preference at 0 the pending timer is dropped and "-1" stored, the same value that
    // SetUp uses for none pending.
    EXPECT_EQ(gui().get("v:autosave:timer"), "-1");
    EXPECT_TRUE(ui.pendingTimer.empty());
}

// A preference that a plug-in removed, or left holding no number, reads as the program's
// table of defaults gives it: every five minutes, with a backup copy.
TEST_F(FileSaveTest, SavePreferencesMissingOrNoNumberTakeTheDefaults) {
    // The empty string stands for a removed key and is never stored; "often" is stored and is no
    // number.
    for (const char* value : {"", "often"}) {
        // The backup of the previous round is removed, so that finding "first" in it shows that
        // this round made it.
        fs::remove(dir / "cup.bak.ska");
        std::ofstream(dir / "cup.ska") << "first";
        for (const char* key : {"pref:save:auto", "pref:save:backup"}) {
            if (*value) gui().set(key, value);
            else gui().unset(key);
        }
        ASSERT_EQ(save(SaveMode::Save), SaveOutcome::Saved) << value;
        EXPECT_EQ(readFile(dir / "cup.bak.ska"), "first") << value;
        EXPECT_EQ(ui.pendingDelayMs, 300000) << value;
        // The start of the timer must use the same default as the rescheduling after a save.
        file::guiSaveInitAutosave(interp, ui);
        EXPECT_EQ(ui.pendingDelayMs, 300000) << value;
    }
}

}  // namespace

namespace {

// The interpreter commands report through the FileUi installed for the interpreter.
TEST_F(FileSaveTest, InterpreterCommandsUseTheInstalledFileUi) {
    // A separate object from the fixture's ui, so entries found in it can only have come through
    // the installed one.
    auto installed = std::make_shared<file::HeadlessFileUi>();
    file::setFileUi(interp, installed);
    // Mode "1" behaves here as SaveMode::Save does: it writes the event's own file, flashes and
    // clears the modified flag.
    tcl::eval(interp, {"skating::gui:save", "1"});
    EXPECT_TRUE(fs::exists(dir / "cup.ska"));
    EXPECT_EQ(installed->entries("flash: ").size(), 1u);
    EXPECT_EQ(gui().get("v:modified"), "0");

    // The save above cleared the flag, and without it the check would go on without asking. The
    // declined question comes back as "0".
    gui().set("v:modified", "1");
    installed->questionAnswer = false;
    EXPECT_EQ(tcl::eval(interp, {"skating::gui:check:save"}).str(), "0");

    gui().set("pref:save:auto", "3");
    tcl::eval(interp, {"skating::gui:save:initAutosave"});
    EXPECT_EQ(installed->pendingDelayMs, 180000);

    // The command returns the path it wrote. No emergency copy exists in this test yet, so the
    // number is 1.
    std::string emergency = tcl::eval(interp, {"skating::io:saveDirty", (dir / "cup.ska").string()}).str();
    EXPECT_EQ(emergency, (dir / "cup.save1.ska").string());
    EXPECT_TRUE(fs::exists(emergency));

    // A mode of "3" and a call without its arguments both end as Tcl errors, which tcl::eval
    // throws as tcl::Error.
    EXPECT_THROW(tcl::eval(interp, {"skating::gui:save", "3"}), tcl::Error);
    EXPECT_THROW(tcl::eval(interp, {"skating::io:save"}), tcl::Error);
}

}  // namespace
