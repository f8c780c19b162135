// The system layer: path text of both systems, replacing a file that exists, the executable's
// folder, and where files beside the program go when the program's folder cannot be written.
#include "platform/platform.hpp"

#include "support.hpp"

#include <unistd.h>

#include <ostream>

namespace qz::test {
namespace {

using platform::PathStyle;

// One row holds a path, the rules to read it by, and the expected results of folderOf, fileNameOf
// and isAbsolute. The style is part of the row, so the Windows rules are checked on whatever
// system runs the tests.
struct PathCase {
    const char* path;
    PathStyle style;
    const char* folder;
    const char* name;
    bool absolute;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PathCase; otherwise a failing case is shown as raw bytes.
void PrintTo(const PathCase& c, std::ostream* out) {
    *out << '[' << c.path << "] " << (c.style == PathStyle::Windows ? "windows" : "posix");
}

class PathSplitting : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathSplitting, FolderNameAndAbsoluteness) {
    const PathCase& c = GetParam();
    EXPECT_EQ(platform::folderOf(c.path, c.style), c.folder);
    EXPECT_EQ(platform::fileNameOf(c.path, c.style), c.name);
    EXPECT_EQ(platform::isAbsolute(c.path, c.style), c.absolute);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PathSplitting,
    ::testing::Values(
        PathCase{"ball.ska", PathStyle::Posix, ".", "ball.ska", false},
        PathCase{"/ball.ska", PathStyle::Posix, "/", "ball.ska", true},
        PathCase{"/home/sc/ball.ska", PathStyle::Posix, "/home/sc", "ball.ska", true},
        PathCase{"events/ball.ska", PathStyle::Posix, "events", "ball.ska", false},
        // On Linux a backslash is part of the name.
        PathCase{"/home/sc/a\\b.ska", PathStyle::Posix, "/home/sc", "a\\b.ska", true},
        PathCase{"C:\\Events\\ball.ska", PathStyle::Posix, ".", "C:\\Events\\ball.ska", false},
        // On Windows both kinds separate, mixed too; the root of a drive keeps its separator.
        PathCase{"C:\\Events\\ball.ska", PathStyle::Windows, "C:\\Events", "ball.ska", true},
        PathCase{"C:/Events/ball.ska", PathStyle::Windows, "C:/Events", "ball.ska", true},
        PathCase{"C:\\Events/2026\\ball.ska", PathStyle::Windows, "C:\\Events/2026", "ball.ska", true},
        PathCase{"C:\\ball.ska", PathStyle::Windows, "C:\\", "ball.ska", true},
        PathCase{"d:/ball.ska", PathStyle::Windows, "d:/", "ball.ska", true},
        PathCase{"C:ball.ska", PathStyle::Windows, "C:", "ball.ska", false},
        PathCase{"\\\\server\\share\\ball.ska", PathStyle::Windows, "\\\\server\\share", "ball.ska", true},
        PathCase{"Events\\ball.ska", PathStyle::Windows, "Events", "ball.ska", false},
        PathCase{"ball.ska", PathStyle::Windows, ".", "ball.ska", false}));

// Under Posix the text must come back unchanged, since turning the backslash into a slash would
// name a different file.
TEST(Platform, ForwardSlashesOnlyWhereBackslashesSeparate) {
    EXPECT_EQ(platform::forwardSlashes("C:\\Program Files\\QZ", PathStyle::Windows), "C:/Program Files/QZ");
    EXPECT_EQ(platform::forwardSlashes("/tmp/a\\b", PathStyle::Posix), "/tmp/a\\b");
}

// The result is 0 on success and an errno value on failure.
TEST(Platform, ReplacingAFileThatExistsLeavesOnlyTheNewOne) {
    TempDir dir;
    writeFile(dir / "event.ska", "old");
    writeFile(dir / ".event.ska.tmp", "new");
    EXPECT_EQ(platform::replaceFile(dir / ".event.ska.tmp", dir / "event.ska"), 0);
    EXPECT_EQ(readFile(dir / "event.ska"), "new");
    // The temporary name must be gone: the file is moved, not copied.
    EXPECT_FALSE(platform::exists(dir / ".event.ska.tmp"));
    // Onto a name that does not exist yet, and from one that does not exist.
    writeFile(dir / "a", "a");
    EXPECT_EQ(platform::replaceFile(dir / "a", dir / "b"), 0);
    EXPECT_EQ(readFile(dir / "b"), "a");
    // The move above already took "a" away, so the source is missing here.
    EXPECT_EQ(platform::replaceFile(dir / "a", dir / "c"), ENOENT);
}

// The template name is passed by reference and rewritten to the name really created; the returned
// descriptor is open and the caller closes it.
TEST(Platform, TemporaryFilesWriteFlushAndKeepTheirBytes) {
    TempDir dir;
    std::string name = dir / "x.XXXXXX";
    int fd = platform::makeTemporary(name);
    ASSERT_GE(fd, 0);
    EXPECT_NE(name, dir / "x.XXXXXX");
    // The temporary file must lie in the folder of its template, because a rename onto the final
    // name works only within one file system.
    EXPECT_EQ(platform::folderOf(name), dir.str());
    // CR LF, a lone LF and the control character 0x1A would each be at risk in a text-mode write.
    // The blank after \x1a also ends the escape; without it the "e" of "end" would be read as
    // another hex digit.
    const std::string bytes = "line\r\nline\n\x1a end";
    EXPECT_EQ(platform::writeAll(fd, bytes.data(), bytes.size()), 0);
    EXPECT_EQ(platform::flushFile(fd), 0);
    ::close(fd);
    EXPECT_EQ(readFile(name), bytes);
    // A second one never takes the same name.
    std::string other = dir / "x.XXXXXX";
    // The first file still exists at this point, so its name is taken.
    int fd2 = platform::makeTemporary(other);
    ASSERT_GE(fd2, 0);
    ::close(fd2);
    EXPECT_NE(other, name);
    EXPECT_TRUE(platform::linkFile(name, dir / "linked"));
    EXPECT_EQ(readFile(dir / "linked"), bytes);
}

// The expected path is made canonical first, as a build folder reached through a symbolic link
// would otherwise differ in text. The test depends on the binary being called test_host and lying
// in the tests folder of the build.
TEST(Platform, TheExecutablesFolderIsWhereTheTestProgramLies) {
    std::error_code ec;
    std::filesystem::path expected = std::filesystem::canonical(std::string(QZ_BINARY_DIR) + "/tests", ec);
    ASSERT_FALSE(ec);
    EXPECT_EQ(platform::executableFolder(), expected.generic_string());
    EXPECT_EQ(platform::folderOf(platform::executableFile()), platform::executableFolder());
    EXPECT_EQ(platform::fileNameOf(platform::executableFile()), "test_host");
}

// The instant is 31536000 seconds, the start of 1971 in UTC. Going back through mktime makes the
// check independent of the time zone of the machine.
TEST(Platform, LocalTimeIsTheCalendarTimeOfTheInstant) {
    std::tm local{};
    ASSERT_TRUE(platform::localTime(86400 * 365, local));
    std::time_t back = std::mktime(&local);
    EXPECT_EQ(back, 86400 * 365);
}

// The program's folder cannot be written (here: a folder that cannot exist, inside a file).
TEST(Platform, FilesGoToTheUsersFolderWhenTheProgramsCannotBeWritten) {
    TempDir dir;
    writeFile(dir / "file", "");
    // A path below a regular file cannot be created by anyone, the superuser included, so this
    // test needs no skip, unlike the one that works with permissions.
    const std::string program = dir / "file/QZ";
    const std::string user = dir / "user/QZ";
    EXPECT_FALSE(platform::canWriteFolder(program));
    // Asking for the writable folder also creates the user's one, here together with its missing
    // parent.
    EXPECT_EQ(platform::writableFolder(program, user), user);
    EXPECT_TRUE(std::filesystem::is_directory(user));
    // Nothing of the user's yet: read beside the program; then the user's copy.
    EXPECT_EQ(platform::readableFile(program, "qz.pref", user), program + "/qz.pref");
    writeFile(user + "/qz.pref", "pref:save:auto 3\n");
    // From now on the user's copy wins over the path beside the program.
    EXPECT_EQ(platform::readableFile(program, "qz.pref", user), user + "/qz.pref");
    EXPECT_EQ(platform::writableFile(program, "qz.db", user), user + "/qz.db");
}

// The user's folder holds a qz.pref too, and it must be passed over as long as the program's
// folder can be written.
TEST(Platform, FilesStayBesideAProgramWhoseFolderCanBeWritten) {
    TempDir dir;
    const std::string user = dir / "user";
    writeFile(dir / "qz.pref", "x");
    std::filesystem::create_directory(user);
    writeFile(user + "/qz.pref", "y");
    EXPECT_EQ(platform::writableFolder(dir.str(), user), dir.str());
    EXPECT_EQ(platform::readableFile(dir.str(), "qz.pref", user), dir / "qz.pref");
    EXPECT_EQ(platform::writableFile(dir.str(), "qz.db", user), dir / "qz.db");
    // On Linux the program's folder is always the one used.
    if (!platform::kUserFolderFallback) {
        // Without the fallback even a folder that does not exist is returned as it is.
        EXPECT_EQ(platform::programWriteFolder(dir / "missing"), dir / "missing");
        EXPECT_EQ(platform::programReadFile(dir / "missing", "qz.pref"), dir / "missing/qz.pref");
    }
}

TEST(Platform, TheUsersCopyOfTheDatabaseStartsFromTheProgramsOne) {
    // Permission bits do not stop the superuser, so the program's folder would count as writable
    // and no copy would be made.
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser can write any folder";
    TempDir dir;
    const std::string program = dir / "program";
    std::filesystem::create_directory(program);
    writeFile(program + "/qz.db", "couples {\n}\n");
    // Read and execute without write: qz.db can still be opened and copied, but nothing can be
    // created beside it.
    std::filesystem::permissions(program, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const std::string user = dir / "user";
    // The call does more than choose a path: it creates the user's folder and copies the database
    // there, so that later writes start from the existing contents.
    EXPECT_EQ(platform::writableFile(program, "qz.db", user), user + "/qz.db");
    EXPECT_EQ(readFile(user + "/qz.db"), "couples {\n}\n");
    // Write permission is needed again before the folder's contents can be deleted.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
}

// An absolute XDG_CONFIG_HOME is used with /qz added; a relative one is ignored, as the XDG rules
// ask, and .config in the home folder takes its place.
TEST(Platform, UsersFolderFollowsTheConfigurationHome) {
    const std::string saved = platform::environment("XDG_CONFIG_HOME");
    ::setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    EXPECT_EQ(platform::userDataFolder(), "/somewhere/config/qz");
    ::setenv("XDG_CONFIG_HOME", "relative", 1);
    EXPECT_EQ(platform::userDataFolder(), platform::homeFolder() + "/.config/qz");
    // The variable belongs to the whole process, so it is put back for the tests that follow; an
    // empty saved value is restored by unsetting it.
    if (saved.empty()) ::unsetenv("XDG_CONFIG_HOME");
    else ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

// The caller gives a start folder, the library's folder name and a file to look for. From the top
// folder the library is found in lib, and from bin in the lib next to it, with no ".." left in the
// result. An empty string means not found.
TEST(Platform, BundledLibrariesAreFoundBesideOrUnderLib) {
    TempDir dir;
    std::filesystem::create_directories(dir / "bin");
    std::filesystem::create_directories(dir / "lib/tcl8.6");
    writeFile(dir / "lib/tcl8.6/init.tcl", "");
    EXPECT_EQ(platform::bundledLibrary(dir.str(), "tcl8.6", "init.tcl"), dir / "lib/tcl8.6");
    EXPECT_EQ(platform::bundledLibrary(dir / "bin", "tcl8.6", "init.tcl"), dir / "lib/tcl8.6");
    EXPECT_EQ(platform::bundledLibrary(dir.str(), "tk8.6", "tk.tcl"), "");
}

}  // namespace
}  // namespace qz::test
