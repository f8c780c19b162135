// Adjudicators' access: one random token per adjudicator, kept in a file beside the event
// (<base>.access, readable by the user only), never in the event file, which is published.
//
// A token is 16 random bytes written as 26 characters of the base 32 alphabet without I, L, O
// and U; the link of an access card holds it, and the short code is the same characters in
// groups of four, to type by hand (case, blanks and dashes do not matter; O reads as 0, I and
// L as 1). A revoked token stays in the file so that its card is recognised and refused.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qz::server {

struct AccessEntry {
    std::string judge;   // the adjudicator's letter
    std::string token;
    bool revoked = false;
};

class AccessFile {
public:
    // <base>.access beside <base>.ska.
    static std::string pathFor(const std::string& eventFile);

    // Reads the file of an event (an absent file is empty). Throws std::runtime_error with
    // the reason when it exists but cannot be read.
    static AccessFile load(const std::string& path);
    // Writes through a temporary file renamed over the old one, readable by the user only.
    // Throws std::runtime_error when it cannot.
    void save() const;
    // The same tokens, to be saved at another path (the event was saved under another name).
    void moveTo(const std::string& path) { path_ = path; }

    // The entry whose token `token` is, revoked ones included. Every token is compared, each
    // in constant time, so the answer's timing says nothing of how close a guess was.
    const AccessEntry* find(const std::string& token) const;
    // The adjudicator's valid token, issued when he has none yet. Gives whether one was issued.
    bool ensure(const std::string& judge);
    // Revokes the adjudicator's token and issues a new one (the next printed card).
    void revoke(const std::string& judge);
    // The valid token of an adjudicator, or empty.
    std::string tokenOf(const std::string& judge) const;
    const std::vector<AccessEntry>& entries() const { return entries_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::vector<AccessEntry> entries_;
};

std::string newToken();
// A typed code or a token in canonical form (upper case, no blanks or dashes, O as 0, I and L
// as 1); empty when a character is not of the alphabet.
std::string normalizeCode(const std::string& typed);
// The token in groups of four characters joined by dashes.
std::string shortCode(const std::string& token);
bool constantTimeEqual(const std::string& a, const std::string& b);

}  // namespace qz::server
