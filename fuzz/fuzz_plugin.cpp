// Fuzz target: the plug-in loader (load_plugin). Each input is a plug-in file: the two
// little-endian sizes, the zlib stream and whatever follows. The loader reads it, checks the
// sizes against the file, inflates in bounded steps and evaluates the text at global level.
//
// Mutating a compressed stream byte by byte almost never gives a stream that inflates, so the
// custom mutator below mostly mutates the inflated text and compresses it again (with the true
// sizes, or with a size that lies); the rest of the time it mutates the file's bytes as they
// are.
//
// The evaluated text is a script: it runs in a fresh interpreter per input, with the commands
// that reach the system hidden (as in a safe interpreter: no exec, open, file, exit, cd ...),
// `after` hidden so that no input sleeps, and limits of commands and time, so that
// `while 1 {}` ends. The program's own commands stay: they are what a plug-in calls. The
// process works in its scratch folder, where a plug-in that saves a file writes it.
#include "fuzz/fuzz_support.hpp"

#include "plugins/plugin.hpp"

#include <unistd.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

constexpr int kCommandLimit = 200000;
constexpr int kTimeLimitMs = 2000;

void putLittleEndian(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

std::string compressText(const std::string& text, int level) {
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                  static_cast<uLong>(text.size()), level) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

void limit(Tcl_Interp* interp) {
    Tcl_MakeSafe(interp);
    Tcl_HideCommand(interp, "after", "after");
    Tcl_Eval(interp, "info cmdcount");
    long count = 0;
    Tcl_GetLongFromObj(nullptr, Tcl_GetObjResult(interp), &count);
    Tcl_LimitTypeSet(interp, TCL_LIMIT_COMMANDS);
    Tcl_LimitSetCommands(interp, static_cast<int>(count) + kCommandLimit);
    Tcl_Time until;
    Tcl_GetTime(&until);
    until.sec += kTimeLimitMs / 1000;
    until.usec += (kTimeLimitMs % 1000) * 1000;
    Tcl_LimitTypeSet(interp, TCL_LIMIT_TIME);
    Tcl_LimitSetTime(interp, &until);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The process moves to its scratch folder: the corpus folders and input files named on the
    // command line, and the files and folders that flags name (-dict=fuzz/plugin.dict), become
    // absolute first (libFuzzer reads its flags after this function), and crash files keep going
    // where the fuzzer was started unless -artifact_prefix says otherwise.
    static std::vector<std::string> words;
    static std::vector<char*> args;
    static const char* const pathFlags[] = {"-dict=", "-artifact_prefix=", "-exact_artifact_path=",
                                            "-merge_control_file=", "-features_dir="};
    auto absolute = [](const std::string& path) {
        if (path.empty() || path[0] == '/') return path;
        std::string out = std::filesystem::absolute(path).string();
        // A prefix ending in a separator keeps it: crash files go into that folder.
        if (path.back() == '/' && out.back() != '/') out += '/';
        return out;
    };
    bool hasPrefix = false;
    for (int i = 0; i < *argc; ++i) {
        std::string word = (*argv)[i];
        if (i > 0 && !word.empty() && word[0] != '-') word = absolute(word);
        for (const char* flag : pathFlags) {
            const std::string f = flag;
            if (i > 0 && word.rfind(f, 0) == 0) word = f + absolute(word.substr(f.size()));
        }
        if (word.rfind("-artifact_prefix=", 0) == 0) hasPrefix = true;
        words.push_back(word);
    }
    if (!hasPrefix) words.insert(words.begin() + 1, "-artifact_prefix=" + std::filesystem::current_path().string() + "/");
    for (std::string& word : words) args.push_back(word.data());
    args.push_back(nullptr);
    *argc = static_cast<int>(words.size());
    *argv = args.data();
    if (::chdir(qz::fuzz::scratchFolder().c_str()) != 0) qz::fuzz::fail("cannot enter the scratch folder");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = qz::fuzz::writeInput("input.qzp", data, size);
    Tcl_Interp* interp = qz::fuzz::newInterpreter();
    limit(interp);
    qz::plugins::loadPlugin(interp, path);
    Tcl_DeleteInterp(interp);
    return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
    std::minstd_rand random(seed);
    if (random() % 4 != 0) {
        std::string text;
        try {
            text = qz::plugins::inflatePlugin(std::string_view(reinterpret_cast<const char*>(data), size));
        } catch (...) {
            text.clear();
        }
        if (!text.empty() || random() % 8 == 0) {
            std::size_t length = text.size();
            text.resize(std::max<std::size_t>(length * 2, 64));
            length = LLVMFuzzerMutate(reinterpret_cast<std::uint8_t*>(text.data()), length, text.size());
            text.resize(length);
            std::string stream = compressText(text, static_cast<int>(random() % 10));
            std::string file;
            std::uint32_t c = static_cast<std::uint32_t>(stream.size());
            std::uint32_t u = static_cast<std::uint32_t>(text.size());
            switch (random() % 16) {
            case 0: c = static_cast<std::uint32_t>(random()); break;
            case 1: u = static_cast<std::uint32_t>(random() % (text.size() + 2)); break;
            case 2: u = 0xffffffffu; break;
            default: break;
            }
            putLittleEndian(file, c);
            putLittleEndian(file, u);
            file += stream;
            if (!stream.empty() && file.size() <= maxSize) {
                std::memcpy(data, file.data(), file.size());
                return file.size();
            }
        }
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}
