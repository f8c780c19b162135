/*
 * Issues, stores and looks up the adjudicators' tokens. Loading turns the text file into entries,
 * ensure and revoke change those entries in memory, and save writes the whole list back, so a
 * change outlives the process once save has run. Stored tokens are in canonical form and find
 * compares exact characters, so typed text has to pass through normalizeCode first.
 */
#include "server/access.hpp"

#include "model/file_writer.hpp"
#include "platform/platform.hpp"

#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace qz::server {

namespace {

// A character's position is its five-bit value, so newToken needs exactly 32 of them.
// normalizeCode checks against the same string: dropping a character would make load reject stored
// tokens that contain it.
constexpr char kAlphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

}  // namespace

std::string AccessFile::pathFor(const std::string& eventFile) { return file::fileBase(eventFile) + ".access"; }

std::string newToken() {
    unsigned char bytes[16];
    platform::randomBytes(bytes, sizeof bytes);
    // 128 bits read five at a time, most significant first: 26 characters (the last holds 3).
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (unsigned char b : bytes) {
        // Used bits are not cleared; they move up and the mask of 31 ignores them. At most 4 bits
        // wait from the byte before, so no more than 12 matter at once.
        buffer = (buffer << 8) | b;
        bits += 8;
        while (bits >= 5) {
            out += kAlphabet[(buffer >> (bits - 5)) & 31];
            bits -= 5;
        }
    }
    // 128 bits give 25 full characters and 3 bits over, which are padded with zeros on the right:
    // 101 becomes 10100, position 20, "M".
    if (bits > 0) out += kAlphabet[(buffer << (5 - bits)) & 31];
    return out;
}

std::string normalizeCode(const std::string& typed) {
    std::string out;
    for (char c : typed) {
        if (c == ' ' || c == '-' || c == '\t') continue;
        char u = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        if (u == 'O') u = '0';
        if (u == 'I' || u == 'L') u = '1';
        bool known = false;
        for (const char* a = kAlphabet; *a; ++a) known = known || *a == u;
        // Checked after the substitutions, so "ab-o1" gives "AB01" while a "U" empties the whole
        // result. Input made of separators alone also comes out empty.
        if (!known) return {};
        out += u;
    }
    return out;
}

std::string shortCode(const std::string& token) {
    std::string out;
    for (std::size_t i = 0; i < token.size(); ++i) {
        if (i > 0 && i % 4 == 0) out += '-';
        out += token[i];
    }
    return out;
}

bool constantTimeEqual(const std::string& a, const std::string& b) {
    // The lengths of tokens are no secret; every byte of equal-length texts is compared.
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

AccessFile AccessFile::load(const std::string& path) {
    AccessFile f;
    f.path_ = path;
    if (!platform::exists(path)) return f;
    std::FILE* in = platform::openStream(path, "rb");
    if (!in) throw std::runtime_error("cannot read " + path);
    std::string text;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) text.append(buf, n);
    std::fclose(in);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        AccessEntry e;
        std::string state;
        // A token must already be canonical and have the 26 characters newToken produces. One bad
        // line fails the whole load, so the caller gets no partial list.
        if (!(words >> e.judge >> e.token >> state) || normalizeCode(e.token) != e.token || e.token.size() != 26)
            throw std::runtime_error(path + " is damaged: \"" + line + "\"");
        e.revoked = state == "revoked";
        f.entries_.push_back(e);
    }
    return f;
}

void AccessFile::save() const {
    std::string text = "# The adjudicators' access to this event's server. Keep this file private.\n";
    for (const AccessEntry& e : entries_)
        text += e.judge + "\t" + e.token + "\t" + (e.revoked ? "revoked" : "valid") + "\n";
    std::string temp = platform::folderOf(path_);
    // The temporary file lies in the target's own folder, so replacing the old file does not cross
    // file systems.
    temp = (temp.empty() ? std::string(".") : temp) + "/.qz-access.XXXXXX";
    int fd = platform::makeTemporary(temp);
    if (fd < 0) throw std::runtime_error("cannot write beside " + path_);
    // The mode is narrowed before the first token is written.
    platform::setFileMode(fd, 0600);
    bool ok = platform::writeAll(fd, text.data(), text.size()) == 0 && platform::flushFile(fd) == 0;
    // close stands first so that the descriptor is released even when writing failed.
    ok = (::close(fd) == 0) && ok;
    if (!ok || platform::replaceFile(temp, path_) != 0) {
        platform::removeFile(temp);
        throw std::runtime_error("cannot write " + path_);
    }
}

const AccessEntry* AccessFile::find(const std::string& token) const {
    const AccessEntry* found = nullptr;
    // The loop runs on after a match, and the first match is the one kept.
    for (const AccessEntry& e : entries_)
        if (constantTimeEqual(e.token, token) && !found) found = &e;
    return found;
}

std::string AccessFile::tokenOf(const std::string& judge) const {
    for (const AccessEntry& e : entries_)
        if (e.judge == judge && !e.revoked) return e.token;
    return {};
}

bool AccessFile::ensure(const std::string& judge) {
    if (!tokenOf(judge).empty()) return false;
    entries_.push_back({judge, newToken(), false});
    return true;
}

void AccessFile::revoke(const std::string& judge) {
    // With every entry of the adjudicator revoked, ensure finds no valid token and issues a new
    // one. Both changes stay in memory until save.
    for (AccessEntry& e : entries_)
        if (e.judge == judge) e.revoked = true;
    ensure(judge);
}

}  // namespace qz::server
