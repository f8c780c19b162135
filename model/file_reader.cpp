#include "model/file_reader.hpp"

#include "model/database.hpp"
#include "model/file_conversions.hpp"
#include "model/file_writer.hpp"
#include "model/record.hpp"

#include <algorithm>
#include <optional>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace qz::file {

namespace {

bool hasCommand(Tcl_Interp* interp, const char* name) {
    return !tcl::eval(interp, {"info", "commands", name}).str().empty();
}

// N of a line "version N" (leading and trailing white space allowed), -1 otherwise.
int versionOfLine(std::string_view line) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; };
    size_t i = 0;
    while (i < line.size() && isSpace(line[i])) ++i;
    if (line.compare(i, 7, "version") != 0) return -1;
    i += 7;
    size_t spaces = i;
    while (i < line.size() && isSpace(line[i])) ++i;
    if (i == spaces) return -1;
    size_t digits = i;
    long n = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
        if (n < 1000000) n = n * 10 + (line[i] - '0');
        ++i;
    }
    if (i == digits) return -1;
    while (i < line.size() && isSpace(line[i])) ++i;
    return i == line.size() ? static_cast<int>(n) : -1;
}

// The second line of the raw bytes (a line ends with CR, LF or CR LF).
std::string_view secondLine(std::string_view bytes) {
    auto next = [&](size_t from) -> size_t {
        size_t p = bytes.find_first_of("\r\n", from);
        if (p == std::string_view::npos) return bytes.size();
        if (bytes[p] == '\r' && p + 1 < bytes.size() && bytes[p + 1] == '\n') return p + 2;
        return p + 1;
    };
    size_t start = next(0);
    if (start >= bytes.size()) return {};
    size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = bytes.size();
    return bytes.substr(start, end - start);
}

// Files larger than this are not competition files (a large event is a few megabytes); the
// bound also ends the reading of a pipe that never runs dry.
constexpr size_t kMaxFileBytes = size_t{1} << 30;

std::string readBytes(const std::string& path) {
    auto systemError = [](int e) { return tcl::Error(Tcl_ErrnoMsg(e)); };
    // Not blocking: a FIFO without a writer would otherwise hold the open forever.
    int fd = ::open(tcl::toUtf8(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw systemError(errno);
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat st{};
    if (::fstat(fd, &st) != 0) throw systemError(errno);
    if (S_ISDIR(st.st_mode)) throw systemError(EISDIR);
    // A device (/dev/zero) would never run dry; a pipe is read to its end.
    if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) throw tcl::Error("not a regular file");
    if (S_ISFIFO(st.st_mode)) {
        int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    std::string bytes;
    if (S_ISREG(st.st_mode)) {
        if (static_cast<unsigned long long>(st.st_size) > kMaxFileBytes) throw systemError(EFBIG);
        bytes.reserve(static_cast<size_t>(st.st_size));
    }
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw systemError(errno);
        }
        if (n == 0) break;
        if (bytes.size() + static_cast<size_t>(n) > kMaxFileBytes) throw systemError(EFBIG);
        bytes.append(buffer, static_cast<size_t>(n));
    }
    return bytes;
}

std::string listError(Tcl_Interp* interp, Tcl_Obj* obj) {
    int n = 0;
    Tcl_Obj** items = nullptr;
    if (Tcl_ListObjGetElements(interp, obj, &n, &items) == TCL_OK) return {};
    std::string message = Tcl_GetStringResult(interp);
    Tcl_ResetResult(interp);
    return message.empty() ? "malformed list" : message;
}

}  // namespace

std::string decodeFileText(Tcl_Interp* interp, std::string_view bytes, int& lineVersion) {
    lineVersion = versionOfLine(secondLine(bytes));
    // Files before version 9 were written in the Windows ANSI code page, on every platform.
    const char* encodingName = lineVersion >= 9 ? "utf-8" : "cp1252";
    if (lineVersion >= 9 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    Tcl_Encoding encoding = Tcl_GetEncoding(interp, encodingName);
    if (!encoding) throw tcl::Error(std::string("unknown encoding ") + encodingName);
    Tcl_DString ds;
    Tcl_ExternalToUtfDString(encoding, bytes.data(), static_cast<int>(bytes.size()), &ds);
    Tcl_FreeEncoding(encoding);
    std::string_view decoded(Tcl_DStringValue(&ds), static_cast<size_t>(Tcl_DStringLength(&ds)));
    // Line ends of every platform become one line feed, as the interpreter's channels do.
    std::string text;
    if (decoded.find('\r') == std::string_view::npos) {
        text.assign(decoded);
    } else {
        text.reserve(decoded.size());
        for (size_t i = 0; i < decoded.size(); ++i) {
            char c = decoded[i];
            if (c == '\r') {
                text += '\n';
                if (i + 1 < decoded.size() && decoded[i + 1] == '\n') ++i;
            } else {
                text += c;
            }
        }
    }
    Tcl_DStringFree(&ds);
    return text;
}

ParsedFile parseCompetitionFile(Tcl_Interp* interp, const std::string& path) {
    std::string bytes = readBytes(path);
    ParsedFile parsed;
    std::string text = decodeFileText(interp, bytes, parsed.lineVersion);
    bytes.clear();
    bytes.shrink_to_fit();

    tcl::Obj whole{std::string_view(text)};
    if (std::string e = listError(interp, whole.get()); !e.empty())
        throw ParseError("not a competition file: " + e);
    std::vector<tcl::Obj> words = tcl::elements(whole);
    if (words.size() % 2 != 0)
        throw ParseError("not a competition file: the record \"" +
                         words.back().str() + "\" has no body");
    for (size_t i = 0; i < words.size(); i += 2) {
        std::string name = words[i].str();
        tcl::Obj body = words[i + 1];
        if (std::string e = listError(interp, body.get()); !e.empty())
            throw ParseError("not a competition file: record \"" + name +
                             "\": " + e);
        int n = 0;
        Tcl_ListObjLength(nullptr, body.get(), &n);
        if (n % 2 != 0)
            throw ParseError("not a competition file: record \"" + name +
                             "\" has a key without a value");
        parsed.records.emplace_back(std::move(name), body);
    }
    return parsed;
}

void discardEvent(Tcl_Interp* interp) {
    eventRecord(interp).clear();
    tcl::Obj names = tcl::eval(interp, {"info", "vars", "::skating::folder*"});
    for (const auto& var : tcl::elements(names))
        Tcl_UnsetVar2(interp, var.str().c_str(), nullptr, TCL_GLOBAL_ONLY);
}

namespace {

// The value of `key` in a parsed body (the last one when a key is repeated, as `array set`).
std::optional<tcl::Obj> bodyValue(const tcl::Obj& body, std::string_view key) {
    int n = 0;
    Tcl_Obj** items = nullptr;
    Tcl_ListObjGetElements(nullptr, body.get(), &n, &items);
    std::optional<tcl::Obj> found;
    for (int i = 0; i + 1 < n; i += 2) {
        int len = 0;
        const char* k = Tcl_GetStringFromObj(items[i], &len);
        if (std::string_view(k, static_cast<size_t>(len)) == key) found = tcl::Obj(items[i + 1]);
    }
    return found;
}

// `folder<N>`, the only form of competition id.
bool isCompetitionId(const std::string& id) {
    if (id.size() <= 6 || id.compare(0, 6, "folder") != 0) return false;
    return std::all_of(id.begin() + 6, id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A name the interpreter can hold as an array of namespace skating: no namespace separator,
// and not of the form `name(element)`, which it reads as an array element.
bool isUsableRecordName(const std::string& name) {
    if (name.find("::") != std::string::npos) return false;
    return !(name.size() > 1 && name.back() == ')' && name.find('(') != std::string::npos);
}

std::vector<std::string> listOrThrow(const tcl::Obj& value, const std::string& what) {
    try {
        return tcl::splitList(value.str());
    } catch (const tcl::Error&) {
        throw ParseError("not a competition file: " + what + " is not a valid list");
    }
}

}  // namespace

namespace {

// The records of the current event, kept aside while a file replaces them, so that a file that
// fails half-way can give the event back as it was.
class EventSnapshot {
public:
    explicit EventSnapshot(Tcl_Interp* interp) {
        std::vector<std::string> names = {"::skating::event"};
        for (const auto& var : tcl::elements(tcl::eval(interp, {"info", "vars", "::skating::folder*"})))
            names.push_back(var.str());
        for (const auto& name : names)
            if (tcl::eval(interp, {"array", "exists", name}).str() == "1")
                records_.emplace_back(name, tcl::eval(interp, {"array", "get", name}));
    }
    void restore(Tcl_Interp* interp) const {
        discardEvent(interp);
        for (const auto& [name, body] : records_) tcl::eval(interp, {"array", "set", name, body});
    }

private:
    std::vector<std::pair<std::string, tcl::Obj>> records_;
};

// Reads the file into the records; throws tcl::Error (the system's reason, or ParseError for a
// text that is not a competition file). `before` receives the event just before it is replaced.
LoadResult loadOrThrow(Tcl_Interp* interp, const std::string& path, std::optional<EventSnapshot>& before) {
    LoadResult result;
    ParsedFile parsed = parseCompetitionFile(interp, path);
    result.tooRecent = parsed.lineVersion > kFileFormatVersion;

    // Which records are kept is decided from the parsed text, before anything is discarded:
    // the event, the competitions of its `folders` and their sub-competitions.
    tcl::Obj eventBody;
    for (const auto& [name, body] : parsed.records)
        if (name == "event") eventBody = body;
    // A text without an event record (an empty file, some other list) is not a competition
    // file: replacing the event by nothing would only lose the current one.
    if (!eventBody)
        throw ParseError("not a competition file: it has no event record");
    std::set<std::string> folders;
    int version = 1;
    {
        if (auto f = bodyValue(eventBody, "folders"))
            for (auto& id : listOrThrow(*f, "the list of competitions"))
                if (isCompetitionId(id)) folders.insert(id);
        if (auto v = bodyValue(eventBody, "version")) {
            double d = 0;
            if (Tcl_GetDoubleFromObj(nullptr, v->get(), &d) != TCL_OK)
                throw ParseError("not a competition file: bad version \"" +
                                 v->str() + "\"");
            version = static_cast<int>(d);
        }
    }
    std::set<std::string> kept = {"event"};
    for (const auto& [name, body] : parsed.records) {
        if (!folders.count(name)) continue;
        kept.insert(name);
        if (auto dances = bodyValue(body, "dances"))
            for (const auto& d : listOrThrow(*dances, "the dances of " + name))
                if (isUsableRecordName(subFolderId(name, d))) kept.insert(subFolderId(name, d));
    }
    for (const auto& [name, body] : parsed.records)
        if (!kept.count(name)) result.ignoredRecords.push_back(name);

    before.emplace(interp);
    discardEvent(interp);
    for (const auto& [name, body] : parsed.records) {
        if (!kept.count(name)) continue;
        tcl::eval(interp, {"array", "set", "::skating::" + name, body});
    }
    Record ev = eventRecord(interp);
    if (!ev.has("version")) ev.set("version", "1");
    // Only competition ids name competitions: a `folders` list naming `gui` or `event` would
    // otherwise make the file overwrite the preferences or the event itself.
    if (ev.has("folders")) {
        std::vector<std::string> listed = ev.getList("folders"), valid;
        for (const auto& id : listed)
            if (isCompetitionId(id)) valid.push_back(id);
        if (valid.size() != listed.size()) ev.setList("folders", valid);
    }
    result.version = version;

    JudgeRenumbering renumbering = convertEvent(interp, version);
    for (const auto& id : ev.getList("folders")) {
        if (!Record(interp, id).exists()) continue;
        convertCompetition(interp, id, version, renumbering);
    }

    // Every opened event adds its names to the names database.
    model::databaseRefreshWithFile(interp);
    if (hasCommand(interp, "::skating::event:judges:setMode"))
        tcl::eval(interp, {"skating::event:judges:setMode"});
    if (hasCommand(interp, "::skating::setAttributes")) tcl::eval(interp, {"skating::setAttributes"});
    result.opened = true;
    return result;
}

}  // namespace

LoadResult ioLoad(Tcl_Interp* interp, const std::string& path, FileUi& ui) {
    std::optional<EventSnapshot> before;
    try {
        LoadResult result = loadOrThrow(interp, path, before);
        if (result.tooRecent) ui.showInfo(msg(interp, "dlg:information"), msg(interp, "dlg:loadTooRecent"));
        return result;
    } catch (const std::exception& e) {
        // Whatever the file holds, the user learns why it cannot be opened and keeps the event.
        LoadResult failed;
        failed.failure = e.what();
        try {
            if (before) before->restore(interp);
        } catch (const std::exception&) {
        }
        ui.showError(msg(interp, "dlg:error"),
                     msg(interp, "dlg:cantOpen") + " '" + path + "'.\n\n(" + failed.failure + ")");
        return failed;
    }
}

}  // namespace qz::file
