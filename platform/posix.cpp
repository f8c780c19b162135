// The system layer on Linux and other POSIX systems.
#ifndef _WIN32

#include "platform/platform.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace qz::platform {

// Maps the platform interface onto POSIX calls and std::filesystem, handing path bytes over
// unchanged. Failures come back as return values: the file system operations take an error_code
// instead of throwing, and writeAll, flushFile and replaceFile return 0 or the errno value itself.
// Environment and file system are asked again on each call, so nothing here needs setting up
// first. A descriptor from openForReading is non-blocking until setBlocking is called on it.
std::filesystem::path toPath(const std::string& utf8) { return std::filesystem::path(utf8); }

std::string fromPath(const std::filesystem::path& path) { return path.generic_string(); }

int openFile(const std::string& path, int flags, int mode) { return ::open(path.c_str(), flags | O_CLOEXEC, mode); }

int openForReading(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }

void setBlocking(int fd) {
    int flags = ::fcntl(fd, F_GETFL);
    // Only O_NONBLOCK is cleared and the other status flags are written back as read; if they
    // could not be read, the descriptor is left as it is.
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

std::FILE* openStream(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

int makeTemporary(std::string& pattern) {
    // mkstemp writes the chosen name into its argument, so it gets a writable, null-terminated
    // copy. `pattern` changes only on success.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd >= 0) pattern.assign(name.data());
    return fd;
}

int writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            // Interrupted before any byte was taken, so the same range is tried again.
            if (errno == EINTR) continue;
            return errno;
        }
        // A short write moves on by what was taken: 4 of 10 bytes written leaves the last 6 for
        // the next round.
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

int flushFile(int fd) {
    if (::fsync(fd) == 0 || errno == EINVAL || errno == EROFS) return 0;
    return errno;
}

unsigned newFileMode() {
    // The umask can be read only by setting it, so it is set to 0 and put back at once. A mask of
    // 022 gives 0666 & ~022 = 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<unsigned>(0666 & ~mask);
}

void setFileMode(int fd, unsigned mode) { (void)::fchmod(fd, static_cast<mode_t>(mode)); }

void setFileMode(const std::string& path, unsigned mode) { (void)::chmod(path.c_str(), static_cast<mode_t>(mode)); }

bool fileMode(const std::string& path, unsigned& mode) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return false;
    // Drops the file type from st_mode and keeps the permission bits with set-user-ID,
    // set-group-ID and sticky.
    mode = static_cast<unsigned>(st.st_mode & 07777);
    return true;
}

int replaceFile(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

bool linkFile(const std::string& existing, const std::string& newName) {
    return ::link(existing.c_str(), newName.c_str()) == 0;
}

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

// access follows symbolic links, so a link whose target is gone counts as absent.
bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

bool canWriteFile(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

bool canWriteFolder(const std::string& folder) { return ::access(folder.c_str(), W_OK) == 0; }

bool modificationTime(const std::string& path, long long& seconds) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return false;
    seconds = static_cast<long long>(st.st_mtime);
    return true;
}

long processId() { return static_cast<long>(::getpid()); }

// Signal 0 delivers nothing and only checks the number. EPERM means the process exists but belongs
// to another user, so only ESRCH counts as not running.
bool processRunning(long pid) { return !(::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH); }

bool localTime(std::time_t t, std::tm& local) { return ::localtime_r(&t, &local) != nullptr; }

std::string executableFile() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.generic_string();
}

std::string executableFolder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // "qz" is just a last component for parent_path to strip, which leaves the current folder.
    if (ec) exe = std::filesystem::current_path(ec) / "qz";
    std::string folder = exe.parent_path().generic_string();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string homeFolder() { return environment("HOME"); }

std::string userDataFolder() {
    std::string config = environment("XDG_CONFIG_HOME");
    // A relative value is ignored, since the folder would then move with the current folder;
    // ~/.config is used instead.
    if (!config.empty() && config[0] == '/') return config + "/qz";
    std::string home = homeFolder();
    return home.empty() ? "" : home + "/.config/qz";
}

bool makeFolders(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // create_directories returns false for a folder that was already there, so the answer comes
    // from looking at the result.
    return std::filesystem::is_directory(folder, ec);
}

void binaryStandardStreams() {}

bool systemErrorBox(const std::string&, const std::string&, bool) { return false; }

}  // namespace qz::platform

#endif
