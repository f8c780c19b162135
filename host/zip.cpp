#include "host/zip.hpp"

#include "model/tcl.hpp"
#include "platform/platform.hpp"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

namespace qz::host {

namespace {

// The one archive being written: the minizip handle, the name the caller asked for and the
// temporary file that receives the bytes until the archive is closed.
struct OpenArchive {
    zipFile handle = nullptr;
    std::string target;
    std::string temporary;
};

OpenArchive& archive() {
    static OpenArchive a;
    return a;
}

// An archive still open when the process ends is unfinished: drop its temporary file rather
// than leave it beside the target.
void removeUnfinished() {
    OpenArchive& a = archive();
    if (a.handle) {
        ::zipClose(a.handle, nullptr);
        platform::removeFile(a.temporary);
        a.handle = nullptr;
    }
}

#ifdef _WIN32
// The archive's file is opened through the wide-character call, so that a folder named in any
// script works; everything else is the library's own stdio access.
voidpf ZCALLBACK openWide(voidpf, const void* filename, int mode) {
    const char* how = nullptr;
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) == ZLIB_FILEFUNC_MODE_READ) how = "rb";
    else if (mode & ZLIB_FILEFUNC_MODE_EXISTING) how = "r+b";
    else if (mode & ZLIB_FILEFUNC_MODE_CREATE) how = "wb";
    if (!how || !filename) return nullptr;
    return platform::openStream(static_cast<const char*>(filename), how);
}

zipFile createArchive(const std::string& path) {
    zlib_filefunc64_def functions;
    fill_fopen64_filefunc(&functions);
    functions.zopen64_file = openWide;
    return zipOpen2_64(path.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
}
unzFile openArchive(const std::string& path) {
    zlib_filefunc64_def functions;
    fill_fopen64_filefunc(&functions);
    functions.zopen64_file = openWide;
    return unzOpen2_64(path.c_str(), &functions);
}
#else
zipFile createArchive(const std::string& path) { return zipOpen64(path.c_str(), APPEND_STATUS_CREATE); }
unzFile openArchive(const std::string& path) { return unzOpen64(path.c_str()); }
#endif

constexpr std::size_t kChunk = 65536;
constexpr int kLevel = 7;
// "Version made by" of every entry: NTFS (host 11), zip format version 2.0. The attributes stay in
// the MS-DOS form (0); readers such as unzip convert a name made on a FAT host (0) from the old
// DOS code page even when its UTF-8 flag is set, but take the flag of an NTFS host as it is.
constexpr uLong kVersionMadeBy = (11u << 8) | 20u;
// General purpose flag bit 11: the entry's name is UTF-8.
constexpr uLong kUtf8NameFlag = 1u << 11;

// The entry's date: the local calendar time of the given instant. The DOS date of the format
// counts years from 1980 in seven bits, so an earlier instant is stored as 1980-01-01 00:00:00
// and a later one than the format holds as the last second it can hold.
tm_zip dosDateOf(std::int64_t seconds) {
    tm_zip date{};
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!platform::localTime(t, local) || local.tm_year + 1900 < 1980) {
        date.tm_year = 1980;
        date.tm_mday = 1;
        return date;
    }
    if (local.tm_year + 1900 > 2107) {
        date.tm_year = 2107;
        date.tm_mon = 11;
        date.tm_mday = 31;
        date.tm_hour = 23;
        date.tm_min = 59;
        date.tm_sec = 58;
        return date;
    }
    date.tm_sec = static_cast<uInt>(local.tm_sec);
    date.tm_min = static_cast<uInt>(local.tm_min);
    date.tm_hour = static_cast<uInt>(local.tm_hour);
    date.tm_mday = static_cast<uInt>(local.tm_mday);
    date.tm_mon = static_cast<uInt>(local.tm_mon);
    date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    return date;
}

}  // namespace

bool zipIsOpen() { return archive().handle != nullptr; }

void zipOpen(const std::string& path) {
    OpenArchive& a = archive();
    if (a.handle) throw tcl::Error("already an archive opened");
    // A hidden name beside the target, so that a listing of the folder being archived does not
    // pick up the archive under construction.
    const std::string target = tcl::toUtf8(path);
    const std::size_t slash = platform::lastSeparator(target);
    std::string temporary = slash == std::string::npos ? "." + target + ".XXXXXX"
                                                        : target.substr(0, slash + 1) + "." +
                                                              target.substr(slash + 1) + ".XXXXXX";
    int fd = platform::makeTemporary(temporary);
    if (fd < 0) throw tcl::Error("cannot open zip");
    close(fd);
    // APPEND_STATUS_CREATE truncates: the archive always starts empty.
    zipFile handle = createArchive(temporary);
    if (!handle) {
        platform::removeFile(temporary);
        throw tcl::Error("cannot open zip");
    }
    static bool cleanupRegistered = false;
    if (!cleanupRegistered) {
        std::atexit(removeUnfinished);
        cleanupRegistered = true;
    }
    a.handle = handle;
    a.target = target;
    a.temporary = temporary;
}

namespace {

// Adds the file at `path` (UTF-8) as one deflated entry named `entry` (UTF-8). Gives the error
// text, empty on success; never leaves an entry open.
std::string addEntry(zipFile handle, const std::string& path, const std::string& entry, std::int64_t seconds) {
    zip_fileinfo info{};
    info.tmz_date = dosDateOf(seconds);
    info.dosDate = 0;
    info.internal_fa = 0;
    info.external_fa = 0;

    // An entry name beyond ASCII carries the flag that says it is UTF-8 (general purpose bit
    // 11), without which readers take the name for the old DOS code page.
    const bool ascii = std::all_of(entry.begin(), entry.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const uLong flags = ascii ? 0 : kUtf8NameFlag;

    // The file is opened before the entry is started, so a missing file leaves no empty entry
    // behind in the archive.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(platform::openStream(path, "rb"), std::fclose);
    if (!in) return "cannot open file to add";

    if (zipOpenNewFileInZip4(handle, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, kLevel, 0,
                             -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, kVersionMadeBy,
                             flags) != ZIP_OK)
        return "cannot open in zip";

    std::vector<char> buffer(kChunk);
    const char* failure = nullptr;
    for (;;) {
        std::size_t n = std::fread(buffer.data(), 1, kChunk, in.get());
        // A short chunk is fine only at the end of the file.
        if (n < kChunk && !std::feof(in.get())) {
            failure = "error reading file";
            break;
        }
        if (n > 0 && zipWriteInFileInZip(handle, buffer.data(), static_cast<unsigned>(n)) < 0) {
            failure = "error writing in zip file";
            break;
        }
        if (n < kChunk) break;
    }
    in.reset();
    int closed = zipCloseFileInZip(handle);
    if (failure) return failure;
    if (closed != ZIP_OK) return "cannot open in zip";
    return {};
}

// Copies the entry `entry` of the previous archive as it is (its compressed bytes) when it holds
// exactly these bytes under this date: the same deflate of the same bytes, without deflating
// them again. False when it does not (the caller deflates the file).
bool copyUnchanged(unzFile previous, const std::map<std::string, unz64_file_pos>& index, zipFile handle,
                   const std::string& entry, const std::string& bytes, std::int64_t seconds) {
    auto at = index.find(entry);
    if (!previous || at == index.end()) return false;
    unz64_file_pos pos = at->second;
    if (unzGoToFilePos64(previous, &pos) != UNZ_OK) return false;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(previous, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    const tm_zip date = dosDateOf(seconds);
    const tm_unz& old = info.tmu_date;
    if (info.uncompressed_size != bytes.size() || info.compression_method != Z_DEFLATED ||
        old.tm_year != date.tm_year || old.tm_mon != date.tm_mon || old.tm_mday != date.tm_mday ||
        old.tm_hour != date.tm_hour || old.tm_min != date.tm_min || old.tm_sec != (date.tm_sec & ~1u))
        return false;
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    if (crc != info.crc) return false;
    int method = 0, level = 0;
    if (unzOpenCurrentFile2(previous, &method, &level, 1) != UNZ_OK) return false;
    zip_fileinfo zi{};
    zi.tmz_date = date;
    // The text flag the deflate of the bytes found, kept as it was.
    zi.internal_fa = info.internal_fa;
    zi.external_fa = info.external_fa;
    const bool ascii = std::all_of(entry.begin(), entry.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    bool ok = zipOpenNewFileInZip4(handle, entry.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, kLevel, 1,
                                   -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, kVersionMadeBy,
                                   ascii ? 0 : kUtf8NameFlag) == ZIP_OK;
    std::vector<char> buffer(kChunk);
    int n = 0;
    while (ok && (n = unzReadCurrentFile(previous, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0)
        ok = zipWriteInFileInZip(handle, buffer.data(), static_cast<unsigned>(n)) >= 0;
    ok = ok && n == 0;
    unzCloseCurrentFile(previous);
    if (zipCloseFileInZipRaw64(handle, info.uncompressed_size, info.crc) != ZIP_OK) ok = false;
    return ok;
}

// The hidden temporary file beside `target` an archive is written to; -1 when none can be made.
std::string temporaryBeside(const std::string& target) {
    const std::size_t slash = platform::lastSeparator(target);
    std::string temporary = slash == std::string::npos ? "." + target + ".XXXXXX"
                                                        : target.substr(0, slash + 1) + "." +
                                                              target.substr(slash + 1) + ".XXXXXX";
    int fd = platform::makeTemporary(temporary);
    if (fd < 0) return {};
    close(fd);
    return temporary;
}

}  // namespace

void zipAdd(const std::string& name, std::int64_t seconds) {
    OpenArchive& a = archive();
    if (!a.handle) throw tcl::Error("no zip opened");
    // The name is interpreter text: the file and the entry are named in UTF-8.
    const std::string utf8Name = tcl::toUtf8(name);
    std::string error = addEntry(a.handle, utf8Name, utf8Name, seconds);
    if (!error.empty()) throw tcl::Error(error);
}

std::string writeArchive(const std::string& target, const std::string& folder, const std::vector<ArchiveFile>& files,
                         bool reuse) {
    std::string temporary = temporaryBeside(target);
    if (temporary.empty()) return "cannot open zip";
    zipFile handle = createArchive(temporary);
    if (!handle) {
        platform::removeFile(temporary);
        return "cannot open zip";
    }
    std::unique_ptr<void, int (*)(unzFile)> previous(reuse ? openArchive(target) : nullptr, unzClose);
    // Where each entry of the previous archive is, read once (looking an entry up by name walks
    // the whole directory).
    std::map<std::string, unz64_file_pos> index;
    if (previous) {
        for (int rc = unzGoToFirstFile(previous.get()); rc == UNZ_OK; rc = unzGoToNextFile(previous.get())) {
            char name[1024];
            unz_file_info64 info{};
            unz64_file_pos pos{};
            if (unzGetCurrentFileInfo64(previous.get(), &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK &&
                unzGetFilePos64(previous.get(), &pos) == UNZ_OK)
                index.emplace(name, pos);
        }
    }
    for (const ArchiveFile& f : files) {
        if (previous) {
            std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(platform::openStream(folder + "/" + f.name, "rb"), std::fclose);
            std::string bytes;
            if (in) {
                char buf[65536];
                for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, in.get())) > 0;) bytes.append(buf, n);
            }
            if (in && copyUnchanged(previous.get(), index, handle, f.name, bytes, f.seconds)) continue;
        }
        std::string error = addEntry(handle, folder + "/" + f.name, f.name, f.seconds);
        if (!error.empty()) {
            ::zipClose(handle, nullptr);
            platform::removeFile(temporary);
            return error;
        }
    }
    if (::zipClose(handle, nullptr) != ZIP_OK) {
        platform::removeFile(temporary);
        return "cannot close zip";
    }
    platform::setFileMode(temporary, platform::newFileMode());
    if (platform::replaceFile(temporary, target) != 0) {
        platform::removeFile(temporary);
        return "cannot close zip";
    }
    return {};
}

void zipClose() {
    OpenArchive& a = archive();
    if (!a.handle) throw tcl::Error("no zip opened");
    int result = ::zipClose(a.handle, nullptr);
    std::string temporary = std::move(a.temporary);
    std::string target = std::move(a.target);
    a = OpenArchive{};
    if (result != ZIP_OK) {
        platform::removeFile(temporary);
        throw tcl::Error("cannot close zip");
    }
    platform::setFileMode(temporary, platform::newFileMode());
    if (platform::replaceFile(temporary, target) != 0) {
        platform::removeFile(temporary);
        throw tcl::Error("cannot close zip");
    }
}

void registerZipCommand(Tcl_Interp* interp) {
    tcl::defineCommand(interp, "::zip", [](Tcl_Interp* ip, std::span<Tcl_Obj* const> objv) -> tcl::Obj {
        static const char* const subcommands[] = {"open", "add", "close", nullptr};
        if (objv.size() < 2) tcl::wrongArgs(ip, objv, 1, "cmd ?arg ...?");
        int index = 0;
        if (Tcl_GetIndexFromObj(ip, objv[1], subcommands, "command", 0, &index) != TCL_OK)
            throw tcl::Error(Tcl_GetStringResult(ip));
        switch (index) {
        case 0:
            if (objv.size() < 3) tcl::wrongArgs(ip, objv, 2, "filename");
            zipOpen(Tcl_GetString(objv[2]));
            break;
        case 1: {
            if (objv.size() < 4) tcl::wrongArgs(ip, objv, 2, "filename time");
            Tcl_WideInt seconds = 0;
            if (Tcl_GetWideIntFromObj(ip, objv[3], &seconds) != TCL_OK)
                throw tcl::Error(Tcl_GetStringResult(ip));
            zipAdd(Tcl_GetString(objv[2]), static_cast<std::int64_t>(seconds));
            break;
        }
        case 2:
            zipClose();
            break;
        }
        return tcl::Obj("");
    });
}

}  // namespace qz::host
