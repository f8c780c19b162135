#include "model/file_reader.hpp"

#include "model/command.hpp"
#include "model/database.hpp"
#include "model/excerpt.hpp"
#include "model/file_conversions.hpp"
#include "model/file_keys.hpp"
#include "model/file_repair.hpp"
#include "model/file_writer.hpp"
#include "model/numbers.hpp"
#include "model/record.hpp"
#include "platform/platform.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace qz::file {

namespace {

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
    int fd = platform::openForReading(tcl::toUtf8(path));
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
    if (S_ISFIFO(st.st_mode)) platform::setBlocking(fd);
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
    if (message.empty()) return "malformed list";
    // "list element in braces followed by "<the rest of the word>" instead of space": the
    // quoted word may be the rest of a huge file.
    size_t open = message.find('"'), close = message.rfind('"');
    if (open != std::string::npos && close > open + 1)
        message = message.substr(0, open + 1) + excerpt(std::string_view(message).substr(open + 1, close - open - 1), 20) +
                  message.substr(close);
    return excerpt(message, 120);
}

// Where the words of a text in list notation begin, up to the word the parse stops at. This
// follows the interpreter's list rules only to point the user at a line: the text itself is
// always parsed by the interpreter.
struct WordStarts {
    std::vector<size_t> starts;  // offset of every complete word
    size_t bodyOffset(size_t word, std::string_view text) const {  // inside a braced word
        size_t at = starts[word];
        return at < text.size() && text[at] == '{' ? at + 1 : at;
    }
    size_t failure = std::string_view::npos;  // offset of the word that does not parse
};

WordStarts wordStarts(std::string_view text) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
    WordStarts out;
    size_t i = 0;
    while (true) {
        while (i < text.size() && isSpace(text[i])) ++i;
        if (i >= text.size()) return out;
        size_t start = i;
        bool ok = true;
        if (text[i] == '{') {
            int depth = 0;
            for (; i < text.size(); ++i) {
                if (text[i] == '\\') { ++i; continue; }
                if (text[i] == '{') ++depth;
                if (text[i] == '}' && --depth == 0) break;
            }
            ok = i < text.size() && (++i == text.size() || isSpace(text[i]));
        } else if (text[i] == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
            ok = i < text.size() && (++i == text.size() || isSpace(text[i]));
        } else {
            for (; i < text.size() && !isSpace(text[i]); ++i)
                if (text[i] == '\\') ++i;
        }
        if (!ok) {
            out.failure = start;
            return out;
        }
        out.starts.push_back(start);
    }
}

// Whether the bytes are UTF-8 that the interpreter's UTF-8 decoder gives back unchanged: no
// NUL (held as C0 80 inside), only well-formed sequences of one to three bytes (no overlong
// form, no surrogate), since the decoder replaces or re-encodes anything else.
bool isPlainUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    auto continuation = [](unsigned char c) { return (c & 0xC0) == 0x80; };
    while (p < end) {
        // Eight bytes at a time while they are ASCII without NUL: most of a file.
        while (end - p >= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            const uint64_t highBits = 0x8080808080808080ULL, ones = 0x0101010101010101ULL;
            if ((w & highBits) != 0 || ((w - ones) & ~w & highBits) != 0) break;
            p += 8;
        }
        if (p == end) break;
        const unsigned char c = *p;
        if (c == 0) return false;
        if (c < 0x80) {
            ++p;
        } else if (c >= 0xC2 && c <= 0xDF) {
            if (end - p < 2 || !continuation(p[1])) return false;
            p += 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            if (end - p < 3 || !continuation(p[1]) || !continuation(p[2])) return false;
            if (c == 0xE0 && p[1] < 0xA0) return false;  // overlong
            if (c == 0xED && p[1] >= 0xA0) return false;  // a surrogate
            p += 3;
        } else {
            return false;  // four-byte sequences, C0, C1 and F5..FF
        }
    }
    return true;
}

}  // namespace

namespace {

// decodeFileText's text: a view of `bytes` themselves when they need no change (plain UTF-8
// without carriage returns, most files), else of `storage`, which receives the decoded text.
std::string_view decodeInto(Tcl_Interp* interp, std::string_view bytes, int& lineVersion, std::string& storage) {
    lineVersion = versionOfLine(secondLine(bytes));
    // Files before version 9 were written in the Windows ANSI code page, on every platform.
    const char* encodingName = lineVersion >= 9 ? "utf-8" : "cp1252";
    if (lineVersion >= 9 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    // Plain UTF-8 is the interpreter's own form already; only other bytes need its decoder.
    const bool plain = lineVersion >= 9 && isPlainUtf8(bytes);
    if (plain && bytes.find('\r') == std::string_view::npos) return bytes;
    Tcl_DString ds;
    Tcl_DStringInit(&ds);
    if (!plain) {
        Tcl_Encoding encoding = Tcl_GetEncoding(interp, encodingName);
        if (!encoding) throw tcl::Error(std::string("unknown encoding ") + encodingName);
        Tcl_ExternalToUtfDString(encoding, bytes.data(), static_cast<int>(bytes.size()), &ds);
        Tcl_FreeEncoding(encoding);
    }
    std::string_view decoded = plain ? bytes
                                     : std::string_view(Tcl_DStringValue(&ds), static_cast<size_t>(Tcl_DStringLength(&ds)));
    // Line ends of every platform become one line feed, as the interpreter's channels do.
    storage.clear();
    storage.reserve(decoded.size());
    for (size_t i = 0; i < decoded.size(); ++i) {
        char c = decoded[i];
        if (c == '\r') {
            storage += '\n';
            if (i + 1 < decoded.size() && decoded[i + 1] == '\n') ++i;
        } else {
            storage += c;
        }
    }
    Tcl_DStringFree(&ds);
    return storage;
}

}  // namespace

std::string decodeFileText(Tcl_Interp* interp, std::string_view bytes, int& lineVersion) {
    std::string storage;
    return std::string(decodeInto(interp, bytes, lineVersion, storage));
}

ParsedFile parseCompetitionFile(Tcl_Interp* interp, const std::string& path) {
    ParsedFile parsed;
    // The text is held once, by the interpreter's object; the file's bytes and any decoded
    // copy are freed as soon as it is made.
    tcl::Obj whole;
    {
        std::string bytes = readBytes(path), storage;
        whole = tcl::Obj(decodeInto(interp, bytes, parsed.lineVersion, storage));
    }
    int wholeLength = 0;
    const char* wholeBytes = Tcl_GetStringFromObj(whole.get(), &wholeLength);
    // Stays valid while `whole` lives: parsing it as a list keeps its text.
    const std::string_view text(wholeBytes, static_cast<size_t>(wholeLength));

    // Each refusal names the line where the damage is and quotes only the start of the text
    // there: a damaged file may hold a record of many lines or a word of many megabytes.
    auto refuse = [&](size_t offset, const std::string& what) {
        return ParseError("not a competition file: line " + std::to_string(lineOfOffset(text, offset)) + ": " + what);
    };
    if (std::string e = listError(interp, whole.get()); !e.empty()) {
        WordStarts words = wordStarts(text);
        throw refuse(words.failure == std::string_view::npos ? text.size() : words.failure, e);
    }
    std::vector<tcl::Obj> words = tcl::elements(whole);
    if (words.size() % 2 != 0) {
        WordStarts starts = wordStarts(text);
        size_t at = starts.starts.size() == words.size() ? starts.starts.back() : text.size();
        throw refuse(at, "the record \"" + excerpt(words.back().str()) + "\" has no body");
    }
    for (size_t i = 0; i < words.size(); i += 2) {
        std::string name = words[i].str();
        tcl::Obj body = words[i + 1];
        std::string e = listError(interp, body.get());
        int n = 0;
        if (e.empty()) Tcl_ListObjLength(nullptr, body.get(), &n);
        if (e.empty() && n % 2 == 0) {
            parsed.records.emplace_back(std::move(name), body);
            continue;
        }
        // The line: where the body's own parse stops, or its last key (the one without a value).
        WordStarts top = wordStarts(text);
        size_t at = text.size();
        if (top.starts.size() == words.size()) {
            // A braced body is the text between its braces, so its offsets are the file's; a
            // body written with quotes or backslashes is pointed at by its record's name.
            at = top.starts[i];
            if (text[top.starts[i + 1]] == '{') {
                size_t bodyAt = top.bodyOffset(i + 1, text);
                WordStarts inner = wordStarts(body.str());
                if (!e.empty() && inner.failure != std::string_view::npos)
                    at = bodyAt + inner.failure;
                else if (e.empty() && !inner.starts.empty())
                    at = bodyAt + inner.starts.back();
            }
        }
        if (!e.empty()) throw refuse(at, "record \"" + excerpt(name) + "\": " + e);
        throw refuse(at, "record \"" + excerpt(name) + "\" has a key without a value");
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

// The format version of a `version` value. A version beyond the newest is a file of a later
// program, however large the number (99999999999999999999, 1e400): it is read as the largest
// int, so that no conversion of an older version runs on it. A value that is no version at all
// (not a number, negative, `inf`, `nan`) gives nullopt.
std::optional<int> formatVersion(const std::string& text) {
    tcl::Obj value(text);
    double d = 0;
    if (Tcl_GetDoubleFromObj(nullptr, value.get(), &d) != TCL_OK || std::isnan(d) || d < 0) return std::nullopt;
    // Infinity is only a version when written as a number too large to hold (1e400).
    if (std::isinf(d) && text.find_first_of("0123456789") == std::string::npos) return std::nullopt;
    // Rounded up, so that 15.5 is beyond 15 too.
    return wholeNumber<int>(std::ceil(d)).value_or(std::numeric_limits<int>::max());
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

// The keys composing drops (composingDrops) that the kept competitions hold while reading
// completes them: those of the file, found in the parsed bodies, and those written since (by
// the conversions, the round plans, a plug-in's hook), caught by a write trace on each record.
// Looking through every key of every record instead costs as much as setting them. A record
// unset as a whole meanwhile (and perhaps made again) is no longer known, and the check looks
// through it; so is any record made after the file was set (a missing dance of a ten-dance
// competition).
class DroppedKeysWatch {
public:
    DroppedKeysWatch(Tcl_Interp* interp, const ParsedFile& parsed, const std::set<std::string>& kept)
        : interp_(interp) {
        for (const auto& [name, body] : parsed.records) {
            if (name == "event" || !kept.count(name)) continue;
            auto& keys = known_[name];
            int n = 0;
            Tcl_Obj** items = nullptr;
            Tcl_ListObjGetElements(nullptr, body.get(), &n, &items);
            for (int i = 0; i + 1 < n; i += 2) {
                int len = 0;
                const char* k = Tcl_GetStringFromObj(items[i], &len);
                std::string_view key(k, static_cast<size_t>(len));
                if (composingDrops(key)) keys.emplace_back(key);
            }
        }
        for (auto it = known_.begin(); it != known_.end();) {
            auto w = std::make_unique<Watched>(Watched{this, it->first, "::skating::" + it->first});
            if (Tcl_TraceVar2(interp_, w->var.c_str(), nullptr, kFlags, &DroppedKeysWatch::traced, w.get()) != TCL_OK) {
                it = known_.erase(it);  // not watched: looked through
                continue;
            }
            watched_.push_back(std::move(w));
            ++it;
        }
    }
    ~DroppedKeysWatch() {
        for (const auto& w : watched_)
            Tcl_UntraceVar2(interp_, w->var.c_str(), nullptr, kFlags, &DroppedKeysWatch::traced, w.get());
    }
    DroppedKeysWatch(const DroppedKeysWatch&) = delete;
    DroppedKeysWatch& operator=(const DroppedKeysWatch&) = delete;

    const DroppedMarksKeys& known() const { return known_; }

private:
    static constexpr int kFlags = TCL_GLOBAL_ONLY | TCL_TRACE_WRITES | TCL_TRACE_UNSETS;
    struct Watched {
        DroppedKeysWatch* watch;
        std::string record, var;
    };
    static char* traced(ClientData data, Tcl_Interp*, const char*, const char* element, int flags) {
        auto* w = static_cast<Watched*>(data);
        auto& known = w->watch->known_;
        if ((flags & TCL_TRACE_UNSETS) && !element) {
            known.erase(w->record);  // the whole record
        } else if ((flags & TCL_TRACE_WRITES) && element && composingDrops(element)) {
            if (auto it = known.find(w->record); it != known.end()) it->second.emplace_back(element);
        }
        return nullptr;
    }

    Tcl_Interp* interp_;
    DroppedMarksKeys known_;
    std::vector<std::unique_ptr<Watched>> watched_;
};

// Reads the file into the records; throws tcl::Error (the system's reason, or ParseError for a
// text that is not a competition file). `before` receives the event just before it is replaced.
LoadResult loadOrThrow(Tcl_Interp* interp, const ParsedFile& parsed, std::optional<EventSnapshot>& before) {
    LoadResult result;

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
        // The lists every save walks: one that is not a list would load and then make every
        // later save fail, the emergency copy included.
        for (const char* key : {"couples", "judges", "panels"})
            if (auto value = bodyValue(eventBody, key)) listOrThrow(*value, std::string("the event's ") + key);
        if (auto v = bodyValue(eventBody, "version")) {
            std::optional<int> read = formatVersion(v->str());
            if (!read)
                throw ParseError("not a competition file: the version \"" + excerpt(v->str()) +
                                 "\" is not a file format version");
            version = *read;
        }
    }
    std::set<std::string> kept = {"event"};
    for (const auto& [name, body] : parsed.records) {
        if (!folders.count(name)) continue;
        kept.insert(name);
        const auto mode = bodyValue(body, "mode");
        const bool ten = mode && mode->str() == "ten";
        if (auto dances = bodyValue(body, "dances"))
            for (const auto& d : listOrThrow(*dances, "the dances of " + excerpt(name))) {
                if (isUsableRecordName(subFolderId(name, d))) kept.insert(subFolderId(name, d));
                // Each dance of a ten-dance competition is a record of its own, named after it.
                else if (ten)
                    throw ParseError("not a competition file: the dance \"" + excerpt(d) + "\" of " + excerpt(name) +
                                     " has a name no competition can be kept under");
            }
        if (auto levels = bodyValue(body, "levels")) listOrThrow(*levels, "the rounds of " + excerpt(name));
    }
    for (const auto& [name, body] : parsed.records)
        if (!kept.count(name)) result.ignoredRecords.push_back(name);

    before.emplace(interp);
    discardEvent(interp);
    for (const auto& [name, body] : parsed.records) {
        if (!kept.count(name)) continue;
        tcl::eval(interp, {"array", "set", "::skating::" + name, body});
    }
    std::optional<DroppedKeysWatch> dropped;
    dropped.emplace(interp, parsed, kept);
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
    result.tooRecent = parsed.lineVersion > kFileFormatVersion || version > kFileFormatVersion;

    JudgeRenumbering renumbering = convertEvent(interp, version);
    for (const auto& id : ev.getList("folders")) {
        if (!Record(interp, id).exists()) continue;
        convertCompetition(interp, id, version, renumbering);
    }

    // What the writer needs and the file lacks is completed now, so that the first save does
    // not fail on it; anything else that would stop the save refuses the file here.
    // The records are then checked to compose (without composing them: that costs as much as
    // reading); only when that is not shown is the text composed, to learn why it cannot be.
    result.repairs = repairForSaving(interp);
    try {
        if (!prepareNormalLayout(interp, &dropped->known())) composeNormal(interp);
        dropped.reset();
    } catch (const std::exception& e) {
        throw ParseError(std::string("the event could not be saved again: ") + e.what());
    }

    // Every opened event adds its names to the names database.
    model::databaseRefreshWithFile(interp);
    if (tcl::hasCommand(interp, "::skating::event:judges:setMode"))
        tcl::eval(interp, {"skating::event:judges:setMode"});
    if (tcl::hasCommand(interp, "::skating::setAttributes")) tcl::eval(interp, {"skating::setAttributes"});
    result.opened = true;
    return result;
}

}  // namespace

LoadResult ioLoad(Tcl_Interp* interp, const std::string& path, FileUi& ui) {
    return ioLoad(interp, path, ui, std::nullopt);
}

LoadResult ioLoad(Tcl_Interp* interp, const std::string& path, FileUi& ui, std::optional<ParsedFile> parsed) {
    std::optional<EventSnapshot> before;
    try {
        if (!parsed) parsed = parseCompetitionFile(interp, path);
        LoadResult result = loadOrThrow(interp, *parsed, before);
        if (result.tooRecent) ui.showInfo(msg(interp, "dlg:information"), msg(interp, "dlg:loadTooRecent"));
        if (!result.repairs.empty()) ui.showInfo(msg(interp, "dlg:information"), repairedText(interp, result.repairs));
        return result;
    } catch (const std::exception& e) {
        // Whatever the file holds, the user learns why it cannot be opened and keeps the event.
        LoadResult failed;
        // Every part of the reason that quotes the file is already short; the bound is for a
        // reason from elsewhere (a conversion, the system) that might quote a whole value.
        failed.failure = excerpt(e.what(), 300);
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
