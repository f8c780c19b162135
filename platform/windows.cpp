// The system layer on Windows: every name goes through the wide-character calls, every file is
// binary, and replacing a file is one MoveFileExW.
#ifdef _WIN32

#include "platform/platform.hpp"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace qz::platform {

namespace {

// The C library's errno for a system error code, so that messages read as on other systems.
int errnoOf(DWORD error) {
    // A code that is not listed falls to EIO, so the result is nonzero even for an unforeseen
    // error and replaceFile or flushFile can never report a failure as 0.
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_CURRENT_DIRECTORY:
        return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_NAME:
        return ENAMETOOLONG;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    default:
        return EIO;
    }
}

// Letters for temporary names, picked from a counter mixed with the process and the clock.
std::string uniqueLetters(unsigned attempt) {
    // Grows with each call, so two calls in the same clock tick still start from different seeds.
    static unsigned counter = 0;
    unsigned long long seed = (static_cast<unsigned long long>(GetCurrentProcessId()) << 32) ^ GetTickCount64() ^
                              (static_cast<unsigned long long>(++counter) * 2654435761u) ^ attempt;
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string out;
    for (int i = 0; i < 6; ++i) {
        // The remainder is a base-36 digit: 0 gives 'a', 25 gives 'z', 26 gives '0' and 35 gives
        // '9'. Only lower-case letters occur, so two names never differ by case alone, which
        // Windows file systems normally ignore.
        out += letters[seed % 36];
        seed /= 36;
        // Stirs the quotient so that the next digit does not depend on plain division alone; the
        // arithmetic is unsigned, so overflow wraps and is well defined.
        seed ^= (seed << 13) + 0x9e3779b97f4a7c15ull;
    }
    return out;
}

}  // namespace

// Converts in two passes: the first call has no output buffer and returns the length needed, the
// second fills a string of that size. The byte count is passed explicitly, so no terminator is
// needed or counted. "é" is 2 bytes in and 1 unit out; a character beyond U+FFFF is 4 bytes in and
// 2 units out.
std::wstring widen(std::string_view utf8) {
    // MultiByteToWideChar treats a length of 0 as an error, so empty text must not reach it.
    if (utf8.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

// The reverse of widen, with the same two passes. The last two arguments must stay null, because
// Windows does not accept a default character for CP_UTF8.
std::string narrow(std::wstring_view wide) {
    if (wide.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// Widened first because a path built from a narrow string would be read in the process's ANSI code
// page, not as UTF-8.
std::filesystem::path toPath(const std::string& utf8) { return std::filesystem::path(widen(utf8)); }

// The generic form turns backslashes into forward slashes: C:\a\b comes back as C:/a/b.
std::string fromPath(const std::filesystem::path& path) { return narrow(path.generic_wstring()); }

// Reduces a Unix mode to the two permissions the C library knows here, looking at the owner's bits
// only: 0644 gives read and write, 0444 gives a read-only file. They matter only when the flags
// create the file.
int openFile(const std::string& path, int flags, int mode) {
    int permissions = 0;
    if (mode & 0400) permissions |= _S_IREAD;
    if (mode & 0200) permissions |= _S_IWRITE;
    return ::_wopen(widen(path).c_str(), flags | _O_BINARY | _O_NOINHERIT, permissions);
}

int openForReading(const std::string& path) {
    return ::_wopen(widen(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

// Nothing to undo here: openForReading sets no non-blocking mode.
void setBlocking(int) {}

// The mode is passed on unchanged, so a caller that wants the bytes untranslated must include the
// "b" itself.
std::FILE* openStream(const std::string& path, const char* mode) {
    return ::_wfopen(widen(path).c_str(), widen(mode).c_str());
}

// Works like mkstemp: "out.XXXXXX" may become "out.k3f9a2", and the caller owns the open
// descriptor returned. The pattern is changed only on success; on failure the result is -1 with
// the reason in errno.
int makeTemporary(std::string& pattern) {
    if (pattern.size() < 6 || pattern.compare(pattern.size() - 6, 6, "XXXXXX") != 0) {
        errno = EINVAL;
        return -1;
    }
    const std::string stem = pattern.substr(0, pattern.size() - 6);
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::string name = stem + uniqueLetters(attempt);
        // _O_EXCL makes the check for an existing file and the creation one step, so two programs
        // cannot both get the same name.
        int fd = ::_wopen(widen(name).c_str(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_NOINHERIT,
                          _S_IREAD | _S_IWRITE);
        if (fd >= 0) {
            pattern = name;
            return fd;
        }
        // Only a name already taken is worth another attempt; a missing folder or denied access
        // would fail the same way with other letters.
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

// Returns 0 or the errno value itself, not -1. After a failure, part of the data may already be in
// the file.
int writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // _write takes an unsigned count but returns an int, so a chunk is held to 1 GiB; 2.5 GiB
        // goes out as 1, 1 and 0.5 GiB.
        unsigned chunk = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
        int n = ::_write(fd, data, chunk);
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
    // The handle still belongs to the descriptor, so it must not be closed here.
    HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE) return EBADF;
    if (FlushFileBuffers(handle)) return 0;
    DWORD error = GetLastError();
    // Pipes and devices that cannot be flushed count as flushed, as on other systems.
    if (error == ERROR_INVALID_HANDLE || error == ERROR_INVALID_FUNCTION) return 0;
    return errnoOf(error);
}

unsigned newFileMode() { return 0666; }

void setFileMode(int, unsigned) {}

void setFileMode(const std::string&, unsigned) {}

// Reports the read-only attribute as 0444 and its absence as 0666; on failure the mode is left
// untouched.
bool fileMode(const std::string& path, unsigned& mode) {
    DWORD attributes = GetFileAttributesW(widen(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    mode = (attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    return true;
}

// Copying is not allowed by the flags, so a move to another volume fails and comes back as EXDEV.
// With MOVEFILE_WRITE_THROUGH the call returns only once the move has reached the disk.
int replaceFile(const std::string& from, const std::string& to) {
    if (MoveFileExW(widen(from).c_str(), widen(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    return errnoOf(GetLastError());
}

bool linkFile(const std::string& existing, const std::string& newName) {
    // CreateHardLinkW takes the new name first, the reverse of this function's order. It fails if
    // that name already exists.
    return CreateHardLinkW(widen(newName).c_str(), widen(existing).c_str(), nullptr) != 0;
}

bool removeFile(const std::string& path) { return DeleteFileW(widen(path).c_str()) != 0; }

bool exists(const std::string& path) { return GetFileAttributesW(widen(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

// Consults the read-only attribute alone, not the access lists, so opening the file can still be
// refused.
bool canWriteFile(const std::string& path) {
    DWORD attributes = GetFileAttributesW(widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_READONLY);
}

// Answers by creating a file, because the read-only attribute of a folder does not say whether
// files can be made in it. An empty name means the current folder.
bool canWriteFolder(const std::string& folder) {
    std::wstring base = widen(folder.empty() ? std::string(".") : folder);
    DWORD attributes = GetFileAttributesW(base.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    if (!base.empty() && base.back() != L'/' && base.back() != L'\\') base += L'\\';
    for (unsigned attempt = 0; attempt < 10; ++attempt) {
        std::wstring probe = base + L".qz-" + widen(uniqueLetters(attempt)) + L".tmp";
        // CREATE_NEW never touches an existing file, and the delete-on-close flag has the system
        // remove the probe when its handle closes, even if the process ends first.
        HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            return true;
        }
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) return false;
    }
    return false;
}

bool modificationTime(const std::string& path, long long& seconds) {
    struct _stat64 st{};
    if (::_wstat64(widen(path).c_str(), &st) != 0) return false;
    seconds = static_cast<long long>(st.st_mtime);
    return true;
}

long processId() { return static_cast<long>(GetCurrentProcessId()); }

bool processRunning(long pid) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    // OpenProcess reports an invalid parameter when no process has this number; another error,
    // such as denied access, means there is one.
    if (!process) return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    // A process object can outlive its process while someone holds a handle to it, so opening it
    // proves nothing and the exit code decides.
    bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

// Microsoft's localtime_s takes the result first, the opposite of the C standard's order.
bool localTime(std::time_t t, std::tm& local) { return ::localtime_s(&local, &t) == 0; }

std::string executableFile() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return "";
        // A path that does not fit is cut and n equals the buffer size, so only a smaller n means
        // the whole path. The buffer doubles from 260 up to 33280 units before the search gives up
        // with "".
        if (n < buffer.size()) return forwardSlashes(narrow(std::wstring_view(buffer.data(), n)));
        if (buffer.size() >= 32768) return "";
        buffer.resize(buffer.size() * 2);
    }
}

std::string executableFolder() {
    std::string exe = executableFile();
    if (exe.empty()) {
        std::error_code ec;
        // With the error code this overload does not throw; if it fails, the path and so the
        // result are empty.
        return fromPath(std::filesystem::current_path(ec));
    }
    std::string folder = folderOf(exe);
    // "C:/" keeps its slash; any other folder has none at the end.
    while (folder.size() > 3 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string environment(const char* name) {
    // The C library owns this string, so it is converted to a copy at once. An unset variable and
    // an empty one both give "".
    const wchar_t* value = ::_wgetenv(widen(name).c_str());
    return value ? narrow(value) : "";
}

std::string homeFolder() {
    std::string profile = environment("USERPROFILE");
    if (profile.empty()) {
        std::string drive = environment("HOMEDRIVE"), path = environment("HOMEPATH");
        // Needs both halves, such as "C:" and "\Users\me"; with one missing the result stays
        // empty.
        if (!drive.empty() && !path.empty()) profile = drive + path;
    }
    return forwardSlashes(profile);
}

// Only names the folder and does not create it; "" means that neither variable is set.
std::string userDataFolder() {
    std::string appData = environment("APPDATA");
    if (appData.empty()) appData = environment("LOCALAPPDATA");
    if (appData.empty()) return "";
    return forwardSlashes(appData) + "/QZ";
}

bool makeFolders(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(toPath(folder), ec);
    // create_directories also returns false when the folder already exists, so its result is
    // ignored and the state afterwards decides.
    return std::filesystem::is_directory(toPath(folder), ec);
}

void binaryStandardStreams() {
    ::_setmode(_fileno(stdin), _O_BINARY);
    ::_setmode(_fileno(stdout), _O_BINARY);
    ::_setmode(_fileno(stderr), _O_BINARY);
}

bool systemErrorBox(const std::string& title, const std::string& text, bool beep) {
    if (beep) MessageBeep(MB_ICONERROR);
    MessageBoxW(nullptr, widen(text).c_str(), widen(title).c_str(),
                MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND);
    return true;
}

}  // namespace qz::platform

// --- Randomness, locks and the network (Windows) -------------------------------------------

#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <bcrypt.h>

#include <algorithm>
#include <stdexcept>

namespace qz::platform {

void randomBytes(void* data, std::size_t size) {
    // A null algorithm handle is valid only together with the flag for the system's preferred
    // generator.
    if (BCryptGenRandom(nullptr, static_cast<PUCHAR>(data), static_cast<ULONG>(size),
                        BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
        throw std::runtime_error("the system gives no random numbers");
}

FileLock::~FileLock() { release(); }

// Returns true with the lock held and this process's number in the file. Returns false when
// another holder has it, with that number in holder, or 0 if none could be read. Throws if the
// file cannot be opened.
bool FileLock::acquire(const std::string& path, long& holder) {
    // One object holds at most one lock, so an earlier one is given up even if the new attempt
    // fails.
    release();
    holder = 0;
    // Shared for reading and writing, so a second program can open it to read the holder's
    // number; the lock is the byte range below, which the system frees when the process ends.
    HANDLE h = CreateFileW(widen(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create the lock file " + path);
    OVERLAPPED at{};
    at.Offset = 0x7ffffff0;  // a byte past the text, so the holder's number stays readable
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        char buf[32] = {};
        DWORD n = 0;
        // Reads one byte less than the buffer, so the zero at the end still terminates the text
        // for strtol.
        if (ReadFile(h, buf, sizeof buf - 1, &n, nullptr) && n > 0) holder = std::strtol(buf, nullptr, 10);
        CloseHandle(h);
        return false;
    }
    const std::string pid = std::to_string(processId()) + "\n";
    DWORD written = 0;
    // Empties the file before writing: over an old "12345\n", the text "87\n" would otherwise
    // leave "87\n45\n".
    SetFilePointer(h, 0, nullptr, FILE_BEGIN);
    SetEndOfFile(h);
    WriteFile(h, pid.data(), static_cast<DWORD>(pid.size()), &written, nullptr);
    handle_ = h;
    // Serves only as the mark that a lock is held, which release tests; the real handle is in
    // handle_.
    fd_ = 0;
    path_ = path;
    return true;
}

void FileLock::release() {
    // Makes release harmless when nothing is held, as in the destructor after an explicit release.
    if (fd_ < 0) return;
    HANDLE h = static_cast<HANDLE>(handle_);
    // Empties the file first, so a program that still has it open finds no outdated number.
    SetFilePointer(h, 0, nullptr, FILE_BEGIN);
    SetEndOfFile(h);
    // Must come before the deletion: the handle was opened without delete sharing, so the file
    // could not be deleted while it is open. Closing also frees the byte lock.
    CloseHandle(h);
    // No folder keeps lock files of programs long ended (another program that has it open
    // keeps it until it closes it).
    DeleteFileW(widen(path_).c_str());
    handle_ = nullptr;
    fd_ = -1;
    path_.clear();
}

// Lists the loopback address first, then the IPv4 addresses of adapters that are up. If the query
// fails, including for a list larger than the buffer, the loopback address alone is returned.
std::vector<std::string> localAddresses() {
    std::vector<std::string> out{"127.0.0.1"};
    ULONG size = 15000;
    std::vector<unsigned char> buffer(size);
    auto* list = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data());
    if (GetAdaptersAddresses(AF_INET, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER,
                             nullptr, list, &size) != NO_ERROR)
        return out;
    // The entries and the addresses they point to lie inside buffer, which must therefore stay
    // alive and unresized during the walk.
    for (auto* a = list; a; a = a->Next) {
        if (a->OperStatus != IfOperStatusUp) continue;
        for (auto* u = a->FirstUnicastAddress; u; u = u->Next) {
            // The cast holds because only AF_INET addresses were requested.
            const auto* in = reinterpret_cast<const sockaddr_in*>(u->Address.lpSockaddr);
            char text[INET_ADDRSTRLEN] = {};
            if (!InetNtopA(AF_INET, &in->sin_addr, text, sizeof text)) continue;
            if (std::find(out.begin(), out.end(), text) == out.end()) out.push_back(text);
        }
    }
    return out;
}

}  // namespace qz::platform

#endif
