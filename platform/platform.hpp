// The operating system as the rest of the program sees it: paths, files written safely, the
// executable's folder, the user's folders, the time of day and the last-resort message box.
// Every other layer calls these instead of POSIX or Win32 directly, so the same code runs on
// Linux and on Windows.
//
// Paths are UTF-8 text. On Windows they reach the system through its wide-character calls, so a
// name with accents or another script is never garbled by the ANSI code page, and both slash
// kinds separate folders. On Linux a backslash is an ordinary character of a file name.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qz::platform {

// --- Paths ----------------------------------------------------------------------------------

enum class PathStyle { Posix, Windows };

#ifdef _WIN32
inline constexpr PathStyle kNativeStyle = PathStyle::Windows;
#else
inline constexpr PathStyle kNativeStyle = PathStyle::Posix;
#endif

bool isSeparator(char c, PathStyle style = kNativeStyle);
// Position of the last folder separator, or npos.
std::size_t lastSeparator(std::string_view path, PathStyle style = kNativeStyle);
// The folder part: "." when the path has none, "/" for a file in the root, "C:/" (or "C:\")
// for a file in the root of a drive, otherwise everything before the last separator.
std::string folderOf(std::string_view path, PathStyle style = kNativeStyle);
// The name after the last separator (the whole path when it has none).
std::string fileNameOf(std::string_view path, PathStyle style = kNativeStyle);
// "/x", and on Windows also "\x", "C:/x", "C:\x" and "\\server\share".
bool isAbsolute(std::string_view path, PathStyle style = kNativeStyle);
// The path with backslashes turned into forward slashes on Windows; unchanged on Linux.
std::string forwardSlashes(std::string path, PathStyle style = kNativeStyle);

// A UTF-8 path as the standard library's path (wide on Windows), and back (UTF-8, forward
// slashes).
std::filesystem::path toPath(const std::string& utf8);
std::string fromPath(const std::filesystem::path& path);

// --- Files ----------------------------------------------------------------------------------

// open(2) for a UTF-8 name: the descriptor is never inherited by a child process, and on
// Windows the file is binary (no CR LF translation). Returns -1 with errno set on failure.
int openFile(const std::string& path, int flags, int mode = 0666);
// Opens a file for reading without waiting for a writer (a named pipe on Linux); call
// setBlocking before reading from a pipe. -1 with errno set on failure.
int openForReading(const std::string& path);
void setBlocking(int fd);
// fopen for a UTF-8 name; give "rb"/"wb" for binary data.
std::FILE* openStream(const std::string& path, const char* mode);
// mkstemp: `pattern` ends with "XXXXXX", replaced by the name actually created. The file is
// new, binary, readable and writable by the user. Returns -1 with errno set on failure.
int makeTemporary(std::string& pattern);
// Writes everything (retrying interrupted and short writes). Returns 0 or the errno value.
int writeAll(int fd, const char* data, std::size_t size);
// fsync / FlushFileBuffers: the bytes are on the disk, not only in the system's cache. Returns 0
// or the errno value (a file system that cannot flush, such as a pipe or a read-only mount,
// counts as flushed).
int flushFile(int fd);
// The permission bits a new file would get under the process's umask (0666 on Windows).
unsigned newFileMode();
// fchmod / chmod; nothing on Windows, where files have no such bits.
void setFileMode(int fd, unsigned mode);
void setFileMode(const std::string& path, unsigned mode);
// The permission bits of an existing file; false when it does not exist.
bool fileMode(const std::string& path, unsigned& mode);
// Replaces `to` by `from` in one step, also when `to` exists (rename; on Windows MoveFileExW with
// replace and write-through). Returns 0 or the errno value.
int replaceFile(const std::string& from, const std::string& to);
// A second name for a file (link; CreateHardLinkW). False when the file system refuses.
bool linkFile(const std::string& existing, const std::string& newName);
// Removes a file; false when it was not there or could not be removed.
bool removeFile(const std::string& path);
bool exists(const std::string& path);
// The file can be opened for writing (it exists and is not read-only).
bool canWriteFile(const std::string& path);
// A new file can be created in the folder. On Windows the folder's read-only flag says nothing
// (Program Files is not marked read-only), so a probe file is created and removed.
bool canWriteFolder(const std::string& folder);
// Modification time in seconds since 1970; false when the file does not exist.
bool modificationTime(const std::string& path, long long& seconds);

// --- Processes ----------------------------------------------------------------------------

long processId();
// False only when no process of that number exists (one of another user still counts).
bool processRunning(long pid);

// --- Randomness, locks and the network ---------------------------------------------------

// Fills `size` bytes from the system's cryptographic generator (getrandom or /dev/urandom;
// BCryptGenRandom). Throws std::runtime_error when the system gives none.
void randomBytes(void* data, std::size_t size);

// An exclusive lock on a file beside the thing it guards, held while the object lives and
// released by the system when the process ends however it ends (flock; LockFileEx). The file
// is removed when the lock is let go; one left by a killed process holds no lock.
class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    // Takes the lock of `path` (created when missing, with this process's number written in
    // it). False when another process holds it; then `holder` is the number written by that
    // process (0 when unknown).
    bool acquire(const std::string& path, long& holder);
    void release();
    bool held() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

private:
    int fd_ = -1;
    std::string path_;
#ifdef _WIN32
    void* handle_ = nullptr;
#endif
};

// The machine's own IPv4 addresses that are up, the loopback address first ("127.0.0.1").
std::vector<std::string> localAddresses();

// --- Time -----------------------------------------------------------------------------------

// localtime_r / localtime_s.
bool localTime(std::time_t t, std::tm& local);

// --- The program and the user ---------------------------------------------------------------

// Full path of the running executable, UTF-8 with forward slashes (/proc/self/exe;
// GetModuleFileNameW); empty when the system cannot tell.
std::string executableFile();
// Its folder without trailing separator; the current folder when the system cannot tell.
std::string executableFolder();
// The user's home folder: $HOME on Linux; on Windows %USERPROFILE% (never $HOME, which some
// tools set to a folder of their own). Empty when unknown.
std::string homeFolder();
// The user's own folder for the program's settings, database, language files and bug report:
// %APPDATA%/QZ on Windows, $XDG_CONFIG_HOME/qz or ~/.config/qz elsewhere. Not created here.
std::string userDataFolder();
// Creates a folder and its parents; true when it exists afterwards.
bool makeFolders(const std::string& folder);

// Where a file that lives beside the program is written: the program's folder when a file can
// be created there (so existing installations keep their files where they are), else the user's
// own folder, created on demand. Empty `userFolder` means userDataFolder().
std::string writableFolder(const std::string& programFolder, const std::string& userFolder = {});
// Where such a file is read: beside the program first; when that folder cannot be written, the
// user's copy (written by writableFolder) is taken instead when it exists.
std::string readableFile(const std::string& programFolder, const std::string& name,
                         const std::string& userFolder = {});

// A file beside the program that is read and written again (the names database): the program's
// copy while its folder can be written; otherwise the user's copy, which starts as a copy of
// the program's file when the user has none yet.
std::string writableFile(const std::string& programFolder, const std::string& name,
                         const std::string& userFolder = {});

// The standard input, output and error streams carry bytes as they are (on Windows they are
// switched out of text mode, which would write CR LF).
void binaryStandardStreams();

// The files beside the program as the rest of the program finds them. On Windows the program is
// installed under Program Files, which a user cannot write: there the three choices above apply
// (with the user's folder of userDataFolder). Elsewhere the program's folder is used as it
// stands, and a write that fails there is reported as such.
#ifdef _WIN32
inline constexpr bool kUserFolderFallback = true;
#else
inline constexpr bool kUserFolderFallback = false;
#endif
std::string programWriteFolder(const std::string& programFolder);
std::string programReadFile(const std::string& programFolder, const std::string& name);
std::string programDataFile(const std::string& programFolder, const std::string& name);

// The value of an environment variable as UTF-8; empty when unset.
std::string environment(const char* name);

// A message box of the system with the error icon, shown without the toolkit (on Windows
// MessageBoxW, task-modal and in the foreground, after a warning beep when asked). Returns false
// where the system has no such box (Linux: the caller uses the toolkit or the error stream).
bool systemErrorBox(const std::string& title, const std::string& text, bool beep = false);

// Where the interpreter's script library sits beside the program (a folder with the given
// name, such as "tcl8.6", that holds `marker` such as "init.tcl"): the executable's folder,
// its "lib" sub-folder, or the "lib" folder beside it. Empty when none is there.
std::string bundledLibrary(const std::string& programFolder, const std::string& name, const std::string& marker);

#ifdef _WIN32
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);
#endif

}  // namespace qz::platform
