/*
 * Turns a fuzz input's bytes into a file in a scratch folder shared by the whole process, and puts
 * Tcl arrays changed by an input back to a saved state. A target creates its interpreter, saves an
 * array once, then restores it between inputs. Failures end in abort, which skips destructors, so
 * the folder then stays on disk.
 */
#include "fuzz/fuzz_support.hpp"

#include "host/dialogs.hpp"
#include "host/interp.hpp"
#include "i18n/language.hpp"
#include "model/tcl.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace qz::fuzz {

namespace {

std::string makeScratchFolder() {
    std::error_code ec;
    std::string base = fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
                           ? std::string("/dev/shm")
                           : fs::temp_directory_path().string();
    std::string pattern = base + "/qzfuzzXXXXXX";
    // mkdtemp replaces the six X in place, so pattern itself becomes the folder's path.
    if (!::mkdtemp(pattern.data())) {
        std::perror("qz fuzz: mkdtemp");
        std::abort();
    }
    return pattern;
}

struct ScratchFolder {
    std::string path = makeScratchFolder();
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

}  // namespace

const std::string& scratchFolder() {
    static ScratchFolder folder;
    return folder.path;
}

std::string writeInput(const std::string& name, std::string_view bytes) {
    std::string path = scratchFolder() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the test below also catches a write that fails only then, as
    // on a full disk.
    out.close();
    if (!out) fail("cannot write the input file " + path);
    return path;
}

Tcl_Interp* newInterpreter() {
    static const bool silenced = [] {
        host::setErrorBoxHook([](const std::string&, const std::string&) {});
        i18n::setErrorBoxHook([](const std::string&, const std::string&) {});
        return true;
    }();
    (void)silenced;
    return host::createInterpreter("qz-fuzz", {});
}

tcl::Obj saveArray(Tcl_Interp* interp, const std::string& name) {
    return tcl::eval(interp, {"::array", "get", name});
}

void restoreArray(Tcl_Interp* interp, const std::string& name, const tcl::Obj& content) {
    // array set only adds or overwrites, so without this unset the keys an input added would
    // survive.
    tcl::eval(interp, {"::array", "unset", name});
    tcl::eval(interp, {"::array", "set", name, content});
}

void fail(const std::string& what) {
    std::cerr << "qz fuzz: " << what << std::endl;
    std::abort();
}

}  // namespace qz::fuzz
