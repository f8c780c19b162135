// The newer copies of an event that the window offers to open: the automatic copy and the
// emergency copies, when newer than the file and holding something else.
#include "host/interp.hpp"
#include "model/file_recovery.hpp"
#include "model/record.hpp"
#include "model/tcl.hpp"
#include "tests/test_util.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace qz;

namespace {

// Checks which copy of an event file::newerCopy offers, and how file::rememberLastEvent and
// file::lastEvent keep a path, using real files in a scratch folder. SetUp makes that folder and
// TearDown deletes it. The write helper dates files relative to one fixed moment, so the cases
// state age differences in minutes and do not depend on the clock.
class FileRecoveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = qz::test::freshTestFolder("qz_recovery");
    }
    void TearDown() override { fs::remove_all(dir); }
    // A file `minutes` after a fixed time.
    std::string write(const std::string& name, const std::string& text, int minutes) {
        const fs::path p = dir / name;
        std::ofstream(p, std::ios::binary) << text;
        // The stream above is a temporary, so the file is closed before its time is set; a later
        // flush would stamp it with the present time. Minutes may be negative: -5 makes a copy
        // five minutes older than a file written with 0.
        fs::last_write_time(p, fs::file_time_type(std::chrono::hours(24 * 365 * 50)) + std::chrono::minutes(minutes));
        return p.string();
    }
    fs::path dir;
};

TEST_F(FileRecoveryTest, NewestCopyNewerThanTheFileAndDifferentFromItIsOffered) {
    struct Copy {
        const char* name;
        const char* text;
        int minutes;
    };
    struct Case {
        const char* what;
        bool fileExists;
        std::vector<Copy> copies;
        const char* offered;  // "" for none
    };
    const Case cases[] = {
        {"no copy", true, {}, ""},
        {"an older automatic copy", true, {{"cup.autosave.ska", "older", -5}}, ""},
        {"a copy of the same age", true, {{"cup.autosave.ska", "same", 0}}, ""},
        {"a newer automatic copy of an unchanged event", true, {{"cup.autosave.ska", "saved", 5}}, ""},
        {"a newer automatic copy", true, {{"cup.autosave.ska", "more work", 5}}, "cup.autosave.ska"},
        {"an emergency copy after a crash", true, {{"cup.save1.ska", "rescued", 3}}, "cup.save1.ska"},
        {"the newest of several", true,
         {{"cup.autosave.ska", "a", 5}, {"cup.save1.ska", "b", 9}, {"cup.save2.ska", "c", 7}}, "cup.save1.ska"},
        {"a copy of another event", true, {{"cups.autosave.ska", "other", 9}}, ""},
        {"no file, only its copy", false, {{"cup.save2.ska", "all that is left", -5}}, "cup.save2.ska"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Without the file its path is still passed on. There is then nothing to compare with, so
        // even a copy dated -5 is offered.
        const std::string file = c.fileExists ? write("cup.ska", "saved", 0) : (dir / "cup.ska").string();
        for (const Copy& copy : c.copies) write(copy.name, copy.text, copy.minutes);
        std::optional<file::NewerCopy> found = file::newerCopy(file);
        if (std::string(c.offered).empty()) {
            // The streamed path is evaluated only when the expectation fails, which is exactly
            // when found holds a value.
            EXPECT_FALSE(found.has_value()) << found->path;
            continue;
        }
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->path, (dir / c.offered).string());
        // Only the length is checked, not the time itself.
        EXPECT_EQ(found->saved.size(), 16u) << found->saved;  // "2027-01-04 12:30"
    }
}

TEST_F(FileRecoveryTest, TheLastEventIsRememberedBesideTheProgram) {
    Tcl_Interp* interp = host::createInterpreter("test_model", {});
    // Makes the scratch folder the program's folder, so that qz.last lands there.
    tcl::setVar(interp, "pathExecutable", tcl::Obj(dir.string()));
    const std::string event = write("Spring Cup é.ska", "x", 0);
    // Tools and tests that open events write nothing beside the program.
    file::rememberLastEvent(interp, event);
    EXPECT_FALSE(fs::exists(dir / "qz.last"));
    guiRecord(interp).set(file::kRememberLastEventKey, "1");
    // Remembering is now switched on, but nothing has been written yet, so the answer is empty.
    EXPECT_EQ(file::lastEvent(interp), "");
    file::rememberLastEvent(interp, event);
    EXPECT_EQ(file::lastEvent(interp), event);
    EXPECT_TRUE(fs::exists(dir / "qz.last"));
    Tcl_DeleteInterp(interp);
}

}  // namespace
