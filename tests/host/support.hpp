// Shared helpers of the host tests: a temporary folder, an interpreter, a recorder of error
// boxes and small file helpers.
#pragma once

#include "host/dialogs.hpp"
#include "host/interp.hpp"
#include "model/tcl.hpp"
#include "tests/test_util.hpp"

#include <gtest/gtest.h>
#include <tcl.h>
#include <zlib.h>

#include <cstdint>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace qz::test {

// A folder removed with its contents at the end of the test.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qzhostXXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// An interpreter as qzcli gets it (no Tk), deleted at the end of the test.
class Interp {
public:
    Interp() : ip_(host::createInterpreter("qz-test", {})) {}
    ~Interp() { Tcl_DeleteInterp(ip_); }
    Tcl_Interp* get() const { return ip_; }
    operator Tcl_Interp*() const { return ip_; }
    std::string eval(std::initializer_list<tcl::Obj> words) const { return tcl::eval(ip_, words).str(); }
    std::string script(const std::string& text) const { return tcl::evalScript(ip_, text).str(); }
    // The error message of a command that must fail ("" when it succeeded).
    std::string error(std::initializer_list<tcl::Obj> words) const {
        try {
            tcl::eval(ip_, words);
        } catch (const tcl::Error& e) {
            return e.what();
        }
        return "";
    }

private:
    Tcl_Interp* ip_;
};

// Records every error box shown while it lives.
class BoxRecorder {
public:
    BoxRecorder() {
        previous_ = host::setErrorBoxHook([this](const std::string& t, const std::string& m) {
            boxes.emplace_back(t, m);
        });
    }
    ~BoxRecorder() { host::setErrorBoxHook(std::move(previous_)); }
    std::vector<std::pair<std::string, std::string>> boxes;

private:
    host::ErrorBoxHook previous_;
};

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path);
}


// Runs a shell command; returns its exit status and standard output.
inline std::pair<int, std::string> run(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return {-1, out};
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// A plug-in file holding `text` (header: stream length, text length; then the zlib stream).
inline std::string pluginFor(const std::string& text) {
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string stream(size, '\0');
    if (compress(reinterpret_cast<Bytef*>(stream.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                 static_cast<uLong>(text.size())) != Z_OK)
        throw std::runtime_error("compress failed");
    stream.resize(size);
    std::string out;
    for (std::uint32_t v : {static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(text.size())})
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    return out + stream;
}

// What an independent reader makes of a file: Python's strict UTF-8 decoder. "<emoji> <NUL>"
// counts the characters U+1F600 and U+0000 in the decoded text; "invalid" when the bytes are
// not UTF-8.
inline std::string pythonUtf8Census(const std::string& path) {
    auto [status, out] = run(
        "python3 -c 'import codecs, sys\n"
        "try:\n"
        "    t = codecs.open(sys.argv[1], encoding=\"utf-8\", errors=\"strict\").read()\n"
        "except UnicodeDecodeError:\n"
        "    print(\"invalid\"); sys.exit(0)\n"
        "print(t.count(\"\\U0001F600\"), t.count(\"\\0\"))' " +
        shellQuote(path));
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return status == 0 ? out : "python failed: " + out;
}

// The interpreter's text of "a grinning face" and of NUL, as a value typed in the program holds
// them (a surrogate pair, and c0 80).
inline const std::string kEmojiInternal = "\xED\xA0\xBD\xED\xB8\x80";
inline const std::string kNulInternal = "\xC0\x80";

}  // namespace qz::test
