/*
 * Turns journal entries into JSON lines, appends them to a file and reads them back. An entry goes
 * through toJson and a single append-mode write, and counts as durable only once flush has
 * succeeded; dirty_ remembers whether written lines still await that. Reading takes the opposite
 * path: the whole file is loaded, cut at newlines, and each line goes through parseJson and
 * fromJson. Replay depends on the order of lines in the file, not on their times.
 */
#include "server/journal.hpp"

#include "model/file_writer.hpp"
#include "platform/platform.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace qz::server {

// Wall clock time, so it can step backwards when the system clock is set.
long long nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Whole seconds only: 1999 ms counts as second 1. The text is empty when the time cannot be
// converted.
std::string clockText(long long ms) {
    std::tm local{};
    if (!platform::localTime(static_cast<std::time_t>(ms / 1000), local)) return {};
    char buf[16];
    std::strftime(buf, sizeof buf, "%H:%M:%S", &local);
    return buf;
}

std::string Journal::pathFor(const std::string& eventFile) { return file::fileBase(eventFile) + ".journal"; }

std::string JournalEntry::toJson() const {
    JsonWriter w;
    w.beginObject().key("ms").value(ms).key("kind").value(kind);
    auto text = [&](const char* k, const std::string& v) {
        // Empty fields are left out; fromJson gives an empty text for a missing name, so the round
        // trip loses nothing.
        if (!v.empty()) w.key(k).value(v);
    };
    text("judge", judge);
    text("address", address);
    text("competition", competition);
    text("round", round);
    text("dance", dance);
    text("reason", reason);
    if (!marks.empty()) {
        w.key("marks").beginArray();
        // Pairs in an array rather than an object keep the order of the marks, as in
        // [["12",1],["15",0]].
        for (const auto& [couple, mark] : marks) w.beginArray().value(couple).value(mark).endArray();
        w.endArray();
    }
    w.endObject();
    return w.str();
}

// Marks are appended to out, so pass a fresh entry. On false, out may be partly filled and must be
// dropped.
bool JournalEntry::fromJson(const Json& j, JournalEntry& out) {
    if (!j.isObject()) return false;
    auto text = [&](const char* k) {
        const Json* v = j.find(k);
        return v && v->isString() ? v->string : std::string();
    };
    const Json* ms = j.find("ms");
    out.ms = ms && ms->isNumber() ? static_cast<long long>(ms->number) : 0;
    out.kind = text("kind");
    out.judge = text("judge");
    out.address = text("address");
    out.competition = text("competition");
    out.round = text("round");
    out.dance = text("dance");
    out.reason = text("reason");
    if (const Json* m = j.find("marks"); m && m->isArray()) {
        for (const Json& pair : m->array) {
            if (!pair.isArray() || pair.array.size() != 2 || !pair.array[0].isString() || !pair.array[1].isNumber())
                return false;
            out.marks.emplace_back(pair.array[0].string, pair.array[1].number);
        }
    }
    return !out.kind.empty();
}

Journal::~Journal() {
    if (fd_ >= 0) ::close(fd_);
}

void Journal::append(const JournalEntry& e, bool flushNow) {
    if (fd_ < 0) {
        // Opened at the first append, so a journal that is never written to creates no file.
        fd_ = platform::openFile(path_, O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd_ < 0) throw std::runtime_error("cannot write the journal " + path_);
    }
    const std::string line = e.toJson() + "\n";
    if (platform::writeAll(fd_, line.data(), line.size()) != 0)
        throw std::runtime_error("cannot write the journal " + path_);
    // Set before the flush: if that fails, the line still counts as unflushed and a later flush
    // tries again.
    dirty_ = true;
    if (flushNow && !flush()) throw std::runtime_error("cannot write the journal " + path_);
}

bool Journal::flush() {
    if (fd_ < 0 || !dirty_) return true;
    if (platform::flushFile(fd_) != 0) return false;
    dirty_ = false;
    return true;
}

std::vector<JournalEntry> Journal::read(const std::string& path) {
    std::vector<JournalEntry> out;
    std::FILE* in = platform::openStream(path, "rb");
    if (!in) return out;
    std::string text;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) text.append(buf, n);
    std::fclose(in);
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) break;  // torn last line
        std::string error;
        auto j = parseJson(std::string_view(text).substr(at, end - at), error);
        JournalEntry e;
        // A complete line that does not parse is skipped and reading goes on with the next one.
        if (j && JournalEntry::fromJson(*j, e)) out.push_back(std::move(e));
        at = end + 1;
    }
    return out;
}

std::vector<JournalEntry> Journal::sinceLastSave(const std::string& path) {
    std::vector<JournalEntry> all = read(path);
    // Index of the first entry to return. With "saved" at index 2 of five entries it becomes 3,
    // giving the last two; without a "saved" line it stays 0 and gives them all.
    std::size_t from = 0;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].kind == "saved") from = i + 1;
    return std::vector<JournalEntry>(all.begin() + static_cast<long>(from), all.end());
}

}  // namespace qz::server
