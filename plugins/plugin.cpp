#include "plugins/plugin.hpp"

#include "model/tcl.hpp"
#include "platform/platform.hpp"

#include <zlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <iostream>
#include <vector>

namespace qz::plugins {

namespace {

std::uint32_t littleEndian32(std::string_view bytes, std::size_t at) {
    auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
    return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}

[[noreturn]] void cannotLoad() { throw tcl::Error("can not load plugin"); }

}  // namespace

std::string inflatePlugin(std::string_view fileBytes) {
    constexpr std::size_t kHeader = 8;
    if (fileBytes.size() < kHeader) cannotLoad();
    const std::size_t compressed = littleEndian32(fileBytes, 0);
    const std::size_t expected = littleEndian32(fileBytes, 4);
    if (compressed > fileBytes.size() - kHeader) cannotLoad();
    const std::size_t limit = expected < kMaxPluginText ? expected : kMaxPluginText;

    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) cannotLoad();
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(fileBytes.data() + kHeader));
    zs.avail_in = static_cast<uInt>(compressed);

    // Grow the text in steps of at most 1 MiB; one byte of room beyond the limit tells a text
    // that is too long from one that fits exactly.
    constexpr std::size_t kStep = 1u << 20;
    std::string text;
    int status = Z_OK;
    while (status == Z_OK) {
        std::size_t room = limit + 1 - text.size();
        if (room == 0) break;
        std::size_t step = room < kStep ? room : kStep;
        std::size_t at = text.size();
        text.resize(at + step);
        zs.next_out = reinterpret_cast<Bytef*>(text.data() + at);
        zs.avail_out = static_cast<uInt>(step);
        status = inflate(&zs, Z_NO_FLUSH);
        text.resize(at + (step - zs.avail_out));
        // Z_BUF_ERROR: no progress possible, i.e. the input ended before the stream did.
        if (status == Z_BUF_ERROR) break;
    }
    inflateEnd(&zs);
    if (status != Z_STREAM_END || text.size() > limit) cannotLoad();
    return text;
}

namespace {

// The plug-in's stream: the header's length C checked against the file's real size, then C
// bytes. Only a regular file is read; a folder, a device (/dev/zero) or a FIFO is refused as a
// file that cannot be opened, before anything is read from it.
std::string readPluginFile(const std::string& path) {
    // Not blocking, so that opening a FIFO without a writer returns at once.
    int fd = platform::openForReading(tcl::toUtf8(path));
    if (fd < 0) throw tcl::Error("can not open plugin");
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) throw tcl::Error("can not open plugin");
    const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);

    auto readExactly = [&](char* into, std::size_t count) {
        std::size_t done = 0;
        while (done < count) {
            ssize_t n = ::read(fd, into + done, count - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) cannotLoad();  // a read error, or the file shrank under us
            done += static_cast<std::size_t>(n);
        }
    };
    constexpr std::size_t kHeader = 8;
    if (size < kHeader) cannotLoad();
    std::string bytes(kHeader, '\0');
    readExactly(bytes.data(), kHeader);
    const std::uint64_t compressed = littleEndian32(bytes, 0);
    if (compressed > size - kHeader) cannotLoad();
    bytes.resize(kHeader + static_cast<std::size_t>(compressed));
    readExactly(bytes.data() + kHeader, static_cast<std::size_t>(compressed));
    return bytes;
}

}  // namespace

int loadPlugin(Tcl_Interp* interp, const std::string& path) {
    // Every failure before the evaluation is one of the two messages; nothing thrown here may
    // cross the interpreter's C frames.
    std::string text;
    try {
        text = inflatePlugin(readPluginFile(path));
    } catch (const tcl::Error& e) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj(e.what(), -1));
        return TCL_ERROR;
    } catch (...) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj("can not load plugin", -1));
        return TCL_ERROR;
    }
    // A plug-in is a script by definition: it is evaluated as a whole at global level.
    int code = Tcl_EvalEx(interp, text.data(), static_cast<int>(text.size()), TCL_EVAL_GLOBAL);
    if (code == TCL_RETURN) code = TCL_OK;
    if (code != TCL_OK) std::cerr << "can not run the plugin" << std::endl;
    return code;
}

void registerCommands(Tcl_Interp* interp) {
    Tcl_CreateObjCommand(
        interp, "::load_plugin",
        [](ClientData, Tcl_Interp* ip, int objc, Tcl_Obj* const objv[]) -> int {
            if (objc < 2) {
                Tcl_WrongNumArgs(ip, 1, objv, "filename");
                return TCL_ERROR;
            }
            return loadPlugin(ip, Tcl_GetString(objv[1]));
        },
        nullptr, nullptr);
    tcl::evalScript(interp, "namespace eval ::skating {}");
    for (const char* hook : {"IO", "print"}) {
        if (!Tcl_GetVar2Ex(interp, "::skating::plugins", hook, TCL_GLOBAL_ONLY))
            Tcl_SetVar2Ex(interp, "::skating::plugins", hook, Tcl_NewObj(), TCL_GLOBAL_ONLY);
    }
}

}  // namespace qz::plugins
