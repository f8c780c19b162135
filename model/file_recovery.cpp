/*
 * Finds a copy of an event holding work its file lacks, and keeps the path of the last event
 * between starts. The search depends only on the file system: modification times pick the
 * candidates, and contents are read just to drop copies equal to the file. The remembered path is
 * one UTF-8 line, written and read back only while the gui record enables it.
 */
#include "model/file_recovery.hpp"

#include "model/file_writer.hpp"
#include "model/record.hpp"
#include "model/tcl.hpp"
#include "platform/platform.hpp"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qz::file {

namespace {

constexpr const char* kLastEventFile = "qz.last";

// The bytes of a file named as the interpreter names it.
std::string contents(const std::string& path) {
    std::ifstream in(platform::toPath(tcl::toUtf8(path)), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string localTime(long long seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &t);
#else
    localtime_r(&t, &tm);
#endif
    // "2027-01-04 12:30" takes 16 characters plus the terminator, so the buffer has room to spare.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &tm);
    return text;
}

std::string programFolder(Tcl_Interp* interp) { return tcl::getVar(interp, "::pathExecutable", "."); }

}  // namespace

std::optional<NewerCopy> newerCopy(const std::string& eventFile) {
    const std::string& file = eventFile;
    long long fileTime = 0;
    const bool fileExists = platform::modificationTime(tcl::toUtf8(file), fileTime);
    const std::string base = fileBase(file);
    std::vector<std::string> candidates = {base + ".autosave.ska"};
    for (int n = 1; n <= 99; ++n) candidates.push_back(base + ".save" + std::to_string(n) + ".ska");
    std::optional<NewerCopy> newest;
    std::string text;  // the file's, read once when a candidate needs it
    bool textRead = false;
    for (const auto& c : candidates) {
        long long t = 0;
        // An equal time does not count as newer; without the event file, any copy with a readable
        // time qualifies.
        if (!platform::modificationTime(tcl::toUtf8(c), t) || (fileExists && t <= fileTime)) continue;
        // Tested before any contents are read. With the file at 100, autosave at 150, save1 at 120
        // and save2 at 150, the autosave stays if its text differs: a tie keeps the earlier
        // candidate.
        if (newest && t <= newest->modified) continue;
        if (fileExists) {
            if (!textRead) text = contents(file), textRead = true;
            // Skipping before newest is set lets an older copy with different text still be
            // chosen.
            if (contents(c) == text) continue;
        }
        newest = NewerCopy{c, t, localTime(t)};
    }
    return newest;
}

static bool remembering(Tcl_Interp* interp) { return guiRecord(interp).get(kRememberLastEventKey) == "1"; }

std::string lastEvent(Tcl_Interp* interp) {
    if (!remembering(interp)) return {};
    const std::string path = platform::readableFile(tcl::toUtf8(programFolder(interp)), kLastEventFile);
    std::ifstream in(platform::toPath(path), std::ios::binary);
    std::string line;
    // A file that cannot be read leaves the line empty, which means no event.
    std::getline(in, line);
    while (!line.empty() && line.back() == '\r') line.pop_back();
    return tcl::fromUtf8(line);
}

void rememberLastEvent(Tcl_Interp* interp, const std::string& eventFile) {
    if (!remembering(interp)) return;
    std::error_code ec;
    // A relative path would depend on the working directory of the next start.
    const std::string absolute =
        platform::fromPath(std::filesystem::absolute(platform::toPath(tcl::toUtf8(eventFile)), ec));
    // An unchanged path is not written again.
    if (ec || tcl::fromUtf8(absolute) == lastEvent(interp)) return;
    const std::string folder = platform::writableFolder(tcl::toUtf8(programFolder(interp)));
    if (folder.empty()) return;
    try {
        writeFileAtomically(tcl::fromUtf8(folder) + "/" + kLastEventFile, absolute + "\n");
    } catch (const std::exception&) {
        // Only a convenience of the next start: a folder that cannot be written changes nothing.
    }
}

}  // namespace qz::file
