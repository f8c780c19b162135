// Helpers shared by the localisation tests: a program folder of their own, file access and the
// placeholders of a format pattern.
#pragma once

#include "host/interp.hpp"
#include "model/tcl.hpp"

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>

namespace qz::i18n::testing {

inline std::string readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// An interpreter whose program folder (pathExecutable) is a fresh temporary folder with an
// empty data folder.
class ProgramFolder {
public:
    ProgramFolder() {
        char pattern[] = "/tmp/qz-i18n-XXXXXX";
        root = ::mkdtemp(pattern);
        std::filesystem::create_directory(root / "data");
        interp = host::createInterpreter("test", {});
        tcl::setVar(interp, "pathExecutable", tcl::Obj(root.generic_string()));
    }
    ~ProgramFolder() {
        Tcl_DeleteInterp(interp);
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::filesystem::path data() const { return root / "data"; }

    std::filesystem::path root;
    Tcl_Interp* interp = nullptr;
};

// The placeholders of a pattern: positional ones as "<n>$<conversion>" in any order, plain ones
// as "#<index>:<conversion>" in their order, each with its count. A blank flag is not taken:
// "50% of the couples" is prose, not a pattern. Two texts that format the
// same arguments the same way have equal placeholders.
inline std::map<std::string, int> placeholders(const std::string& pattern) {
    std::map<std::string, int> found;
    static const std::regex re(R"(%%|%(?:(\d+)\$)?[-+0#]*\d*(?:\.\d+)?([sdiuxXocfeEgG]))");
    int plain = 0;
    for (std::sregex_iterator it(pattern.begin(), pattern.end(), re), end; it != end; ++it) {
        const std::smatch& m = *it;
        if (m.str(0) == "%%") continue;
        if (m[1].matched)
            ++found[m.str(1) + "$" + m.str(2)];
        else
            ++found["#" + std::to_string(plain++) + ":" + m.str(2)];
    }
    return found;
}

}  // namespace qz::i18n::testing
