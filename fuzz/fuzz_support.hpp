// What every fuzz target shares: the interpreter qzcli works with, a scratch folder for the
// inputs that the program reads only from files, and the way a broken property is reported.
#pragma once

#include "model/tcl.hpp"

#include <tcl.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qz::fuzz {

// A private folder for the files of one fuzzing process (in /dev/shm when it is writable, so
// that writing every input costs no disk), removed when the process ends normally.
const std::string& scratchFolder();

// Writes `bytes` to `name` inside the scratch folder (replacing it) and returns its path.
std::string writeInput(const std::string& name, std::string_view bytes);
inline std::string writeInput(const std::string& name, const std::uint8_t* data, std::size_t size) {
    return writeInput(name, std::string_view(reinterpret_cast<const char*>(data), size));
}

// A new interpreter as qzcli creates it (every non-graphical layer installed, no toolkit).
// The first call also silences the error boxes of the host and of the language operations:
// a refusal is an expected outcome, the targets look at return values instead.
Tcl_Interp* newInterpreter();

// The array `name` (a fully qualified variable) as a flat list of keys and values, and its
// restoration to exactly that content (keys added since are removed).
tcl::Obj saveArray(Tcl_Interp* interp, const std::string& name);
void restoreArray(Tcl_Interp* interp, const std::string& name, const tcl::Obj& content);

// A property that must hold for every input does not: prints what and aborts, so that
// libFuzzer keeps the input as a crash.
[[noreturn]] void fail(const std::string& what);

}  // namespace qz::fuzz
