// The system layer on Linux and other POSIX systems.
#ifndef _WIN32

#include "platform/platform.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace qz::platform {

std::filesystem::path toPath(const std::string& utf8) { return std::filesystem::path(utf8); }

std::string fromPath(const std::filesystem::path& path) { return path.generic_string(); }

// O_CLOEXEC is set in the open call itself, so another thread cannot start a program between
// opening the file and marking it.
int openFile(const std::string& path, int flags, int mode) { return ::open(path.c_str(), flags | O_CLOEXEC, mode); }

int openForReading(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }

// Clears one flag and keeps the others. When the flags cannot be read nothing is set, since -1
// would stand for every flag.
void setBlocking(int fd) {
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

std::FILE* openStream(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

// mkstemp writes the chosen name into its argument, so it gets a writable, null-terminated copy.
// On failure `pattern` stays as it was.
int makeTemporary(std::string& pattern) {
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd >= 0) pattern.assign(name.data());
    return fd;
}

// A short write moves on by what was taken: if 4 of 10 bytes go out, the next call starts at byte
// 4 with 6 left. On an error, the bytes already written stay written.
int writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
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
    // The umask can only be read by setting it, so the second call puts it straight back. A mask
    // of 022 gives 0666 & ~022 = 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<unsigned>(0666 & ~mask);
}

void setFileMode(int fd, unsigned mode) { (void)::fchmod(fd, static_cast<mode_t>(mode)); }

void setFileMode(const std::string& path, unsigned mode) { (void)::chmod(path.c_str(), static_cast<mode_t>(mode)); }

bool fileMode(const std::string& path, unsigned& mode) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return false;
    // Drops the file type and keeps the permission, set-id and sticky bits: 0100644 becomes 0644.
    mode = static_cast<unsigned>(st.st_mode & 07777);
    return true;
}

// Both names must be on one file system; rename does not copy, and otherwise fails with EXDEV.
int replaceFile(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

bool linkFile(const std::string& existing, const std::string& newName) {
    return ::link(existing.c_str(), newName.c_str()) == 0;
}

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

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

// Signal 0 delivers nothing and only checks the target. A refusal for lack of permission (EPERM)
// proves the process exists, so only ESRCH counts as gone.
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
    // The file name is a placeholder that parent_path takes off again, leaving the current folder.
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
    // A relative XDG_CONFIG_HOME is ignored, as its meaning would change with the current folder.
    // With HOME=/home/u the result is then /home/u/.config/qz.
    if (!config.empty() && config[0] == '/') return config + "/qz";
    std::string home = homeFolder();
    return home.empty() ? "" : home + "/.config/qz";
}

bool makeFolders(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The folder itself is checked, because create_directories also returns false when it already
    // existed.
    return std::filesystem::is_directory(folder, ec);
}

void binaryStandardStreams() {}

bool systemErrorBox(const std::string&, const std::string&, bool) { return false; }

}  // namespace qz::platform

// --- Randomness, locks and the network (POSIX) ---------------------------------------------

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/random.h>

#include <stdexcept>

namespace qz::platform {

void randomBytes(void* data, std::size_t size) {
    auto* out = static_cast<unsigned char*>(data);
    while (size > 0) {
        // getrandom may return fewer bytes than asked, so the loop continues until the buffer is
        // full.
        ssize_t n = ::getrandom(out, size, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("the system gives no random numbers");
        }
        out += n;
        size -= static_cast<std::size_t>(n);
    }
}

FileLock::~FileLock() { release(); }

// Lets go of any lock this object holds before trying the new path. The lock belongs to the open
// descriptor, so fd_ must stay open as long as it is held. Throws when the file cannot be opened;
// a lock held elsewhere is a normal false.
bool FileLock::acquire(const std::string& path, long& holder) {
    release();
    holder = 0;
    int fd = -1;
    for (int attempt = 0; attempt < 10; ++attempt) {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) throw std::runtime_error("cannot create the lock file " + path);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            char buf[32] = {};
            // One byte is left unread so that the text stays null-terminated. A holder that has
            // not yet written its number gives an empty read, and `holder` stays 0.
            ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
            if (n > 0) holder = std::strtol(buf, nullptr, 10);
            ::close(fd);
            return false;
        }
        // The holder before us removes the file as it lets go: a lock on a file no longer at
        // that name guards nothing, so take the one that is there now.
        struct stat opened{}, named{};
        if (::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_ino == named.st_ino &&
            opened.st_dev == named.st_dev)
            break;
        ::close(fd);
        fd = -1;
    }
    // Ten times the file was replaced or removed between opening and checking; `holder` is still 0
    // here.
    if (fd < 0) return false;
    const std::string pid = std::to_string(processId()) + "\n";
    // Emptied first, so a longer number from an earlier holder leaves no digits behind. The lock
    // counts even if the number cannot be written.
    if (::ftruncate(fd, 0) == 0) (void)::pwrite(fd, pid.data(), pid.size(), 0);
    fd_ = fd;
    path_ = path;
    return true;
}

void FileLock::release() {
    if (fd_ < 0) return;
    // Removed while still locked, so no folder keeps lock files of programs long ended (one
    // killed leaves its file, with no lock on it: the next program takes it).
    ::unlink(path_.c_str());
    ::close(fd_);
    // Marks the object as empty, so a second release, or the destructor after it, does nothing.
    fd_ = -1;
    path_.clear();
}

std::vector<std::string> localAddresses() {
    std::vector<std::string> out{"127.0.0.1"};
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return out;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // An interface may have no address at all, so the pointer is tested before its family is
        // read.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || !(a->ifa_flags & IFF_UP)) continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
        if (!::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) continue;
        if (std::find(out.begin(), out.end(), text) == out.end()) out.push_back(text);
    }
    ::freeifaddrs(list);
    return out;
}

}  // namespace qz::platform

#endif
