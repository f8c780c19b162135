// Fuzz target: the settings file (qz.pref, skating::parseFile). Each input is a settings file,
// read over the built-in defaults into the interface record as the start-up reads qz.pref.
// When the file is accepted, the preferences are written as options:save writes them and read
// again over the defaults: every pref: and color: key must come back with the same value (the
// file the program writes is the file it reads).
#include "fuzz/fuzz_support.hpp"

#include "host/settings.hpp"
#include "model/record.hpp"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace {

constexpr const char* kGui = "::skating::gui";

Tcl_Interp* interp = nullptr;
qz::tcl::Obj defaults;

// Every preference and colour of the interface record.
std::map<std::string, std::string> preferences() {
    std::map<std::string, std::string> out;
    qz::Record gui = qz::Record::global(interp, kGui);
    for (const std::string& key : gui.keys())
        if (key.rfind("pref:", 0) == 0 || key.rfind("color:", 0) == 0) out.emplace(key, gui.get(key));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    interp = qz::fuzz::newInterpreter();
    defaults = qz::fuzz::saveArray(interp, kGui);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = qz::fuzz::writeInput("input.pref", data, size);
    qz::fuzz::restoreArray(interp, kGui, defaults);
    // Broken files are refused with a message: a good outcome.
    if (qz::host::parseFile(interp, input, kGui, "dlg:prefFailed")) {
        const std::map<std::string, std::string> read = preferences();
        const std::string written = qz::fuzz::scratchFolder() + "/written.pref";
        qz::host::writePreferences(interp, written);
        qz::fuzz::restoreArray(interp, kGui, defaults);
        if (!qz::host::parseFile(interp, written, kGui, "dlg:prefFailed"))
            qz::fuzz::fail("the preferences the program wrote cannot be read back");
        if (preferences() != read) qz::fuzz::fail("the preferences read back differ from those written");
    }
    return 0;
}
