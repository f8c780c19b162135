// The journal of the event server, beside the event (<base>.journal): one JSON line per sheet
// accepted, held or refused and per decision of the scrutineer, with time, adjudicator and the
// device's address, so that a disputed mark can be traced. A line is flushed to the disk
// before the device is answered; a save of the event appends a "saved" line, and the next
// opening of the event replays the sheets accepted after the last one (a program killed after
// answering "received" loses no mark). The journal only grows: it is the event's record of
// what was sent. A torn last line (the power failed while it was written) is ignored.
#pragma once

#include "server/json.hpp"

#include <string>
#include <utility>
#include <vector>

namespace qz::server {

struct JournalEntry {
    long long ms = 0;          // milliseconds since 1970
    std::string kind;          // accepted, held, refused, taken, kept, reopened, revoked, saved
    std::string judge, address, competition, round, dance, reason;
    std::vector<std::pair<std::string, double>> marks;  // couple -> cross (0/1) or place

    std::string toJson() const;
    static bool fromJson(const Json& j, JournalEntry& out);
};

class Journal {
public:
    static std::string pathFor(const std::string& eventFile);
    explicit Journal(std::string path) : path_(std::move(path)) {}
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Appends one line and, unless told not to, flushes it to the disk. Throws
    // std::runtime_error when it cannot: then nothing may be answered as received.
    void append(const JournalEntry& e, bool flushNow = true);
    // Flushes the lines appended without it; false when the disk refused.
    bool flush();
    const std::string& path() const { return path_; }

    // Every complete entry of the file (none when it does not exist).
    static std::vector<JournalEntry> read(const std::string& path);
    // The entries after the last "saved" line.
    static std::vector<JournalEntry> sinceLastSave(const std::string& path);

private:
    std::string path_;
    int fd_ = -1;
    bool dirty_ = false;
};

long long nowMs();
// "12:34:56" in local time.
std::string clockText(long long ms);

}  // namespace qz::server
