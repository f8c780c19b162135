/*
 * Reads JSON text into a tree of Json values and writes JSON text piece by piece. Parsing is
 * recursive descent: parseJson starts a Parser at the first character, value looks at one
 * character to choose the branch, and every step moves the shared position forward or records an
 * error and returns false up the chain. Writing needs no tree: JsonWriter appends straight to its
 * output and works out the commas from a stack with one flag per open container. Both text values
 * and member names are escaped by jsonQuote.
 */
#include "server/json.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qz::server {

// names and members run in parallel, so one index serves both. With duplicate names the first
// wins. The pointer leads into this object and holds only while its members are unchanged.
const Json* Json::find(const std::string& key) const {
    if (type != Type::Object) return nullptr;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == key) return &members[i];
    return nullptr;
}

namespace {

// The text is only viewed, so it must outlive the parser. After a failure the position is not
// restored, and parsing cannot be resumed.
struct Parser {
    std::string_view s;
    std::size_t at = 0;
    std::string error;

    void blank() {
        while (at < s.size() && (s[at] == ' ' || s[at] == '\t' || s[at] == '\n' || s[at] == '\r')) ++at;
    }
    bool fail(const char* why) {
        // Only the first error is kept, so a general message from an outer step cannot hide the
        // precise one from within. Positions are reported counting from 1.
        if (error.empty()) error = std::string(why) + " at character " + std::to_string(at + 1);
        return false;
    }
    bool literal(std::string_view word) {
        // What follows the word is not looked at here: in "truex" the x is left for the caller,
        // which finds no comma, bracket or end there.
        if (s.substr(at, word.size()) != word) return fail("unexpected text");
        at += word.size();
        return true;
    }
    // Writes the code point in one to four bytes, the lead byte giving the length and each later
    // byte carrying six bits. U+20AC becomes E2 82 AC.
    static void utf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    bool hex4(unsigned& v) {
        // Checked once up front, so the loop can take four characters without testing for the end.
        if (at + 4 > s.size()) return fail("short \\u escape");
        v = 0;
        for (int i = 0; i < 4; ++i) {
            char c = s[at++];
            v <<= 4;
            if (c >= '0' && c <= '9') v |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f') v |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') v |= static_cast<unsigned>(c - 'A' + 10);
            else return fail("bad \\u escape");
        }
        return true;
    }
    bool string(std::string& out) {
        ++at;  // the opening quote
        while (at < s.size()) {
            char c = s[at++];
            if (c == '"') return true;
            // The cast matters where char is signed: bytes of UTF-8 text from 0x80 up would be
            // negative and be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20) return fail("control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at >= s.size()) break;
            char e = s[at++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                unsigned cp = 0;
                if (!hex4(cp)) return false;
                if (cp >= 0xD800 && cp < 0xDC00) {
                    unsigned low = 0;
                    if (s.substr(at, 2) != "\\u") return fail("lone surrogate");
                    at += 2;
                    if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return fail("lone surrogate");
                    // Each half of a surrogate pair carries ten bits. D83D DE00 gives 0x10000 +
                    // (0x3D << 10) + 0x200 = 0x1F600.
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xDC00 && cp < 0xE000) {
                    return fail("lone surrogate");
                }
                utf8(out, cp);
                break;
            }
            default: return fail("bad escape");
            }
        }
        return fail("unterminated string");
    }
    bool number(double& out) {
        std::size_t start = at;
        if (at < s.size() && s[at] == '-') ++at;
        if (at >= s.size() || !(s[at] >= '0' && s[at] <= '9')) return fail("bad number");
        // A leading zero ends the whole part, so "012" is read as 0 and the caller then refuses
        // the "12" left over.
        if (s[at] == '0') ++at;
        else while (at < s.size() && s[at] >= '0' && s[at] <= '9') ++at;
        if (at < s.size() && s[at] == '.') {
            ++at;
            if (at >= s.size() || !(s[at] >= '0' && s[at] <= '9')) return fail("bad number");
            while (at < s.size() && s[at] >= '0' && s[at] <= '9') ++at;
        }
        if (at < s.size() && (s[at] == 'e' || s[at] == 'E')) {
            ++at;
            if (at < s.size() && (s[at] == '+' || s[at] == '-')) ++at;
            if (at >= s.size() || !(s[at] >= '0' && s[at] <= '9')) return fail("bad number");
            while (at < s.size() && s[at] >= '0' && s[at] <= '9') ++at;
        }
        // strtod needs a terminated text, which a view does not promise, hence the copy. The
        // grammar was checked above because strtod alone would also take forms such as hexadecimal
        // or "inf".
        std::string text(s.substr(start, at - start));
        out = std::strtod(text.c_str(), nullptr);
        // Catches overflow: 1e999 is well formed but becomes infinity.
        if (!std::isfinite(out)) return fail("number out of range");
        return true;
    }
    bool value(Json& v, int depth) {
        // Bounds the recursion, so deeply nested input cannot exhaust the stack. The outermost
        // value has depth 0; a value inside sixteen containers is still read, one inside seventeen
        // is refused.
        if (depth > 16) return fail("nested too deeply");
        blank();
        if (at >= s.size()) return fail("missing value");
        char c = s[at];
        if (c == '{') {
            v.type = Json::Type::Object;
            ++at;
            blank();
            if (at < s.size() && s[at] == '}') {
                ++at;
                return true;
            }
            for (;;) {
                blank();
                // Also reached after a comma, so a trailing comma as in {"a":1,} is refused here.
                if (at >= s.size() || s[at] != '"') return fail("expected a member name");
                std::string k;
                if (!string(k)) return false;
                blank();
                if (at >= s.size() || s[at] != ':') return fail("expected ':'");
                ++at;
                Json member;
                if (!value(member, depth + 1)) return false;
                // Both lists grow only once the member has been read whole, which keeps their
                // indexes matched for find.
                v.names.push_back(std::move(k));
                v.members.push_back(std::move(member));
                blank();
                if (at < s.size() && s[at] == ',') {
                    ++at;
                    continue;
                }
                if (at < s.size() && s[at] == '}') {
                    ++at;
                    return true;
                }
                return fail("expected ',' or '}'");
            }
        }
        if (c == '[') {
            v.type = Json::Type::Array;
            ++at;
            blank();
            if (at < s.size() && s[at] == ']') {
                ++at;
                return true;
            }
            for (;;) {
                Json item;
                // After a trailing comma this meets the closing bracket, which no branch of value
                // accepts, so [1,] fails as a bad number.
                if (!value(item, depth + 1)) return false;
                v.array.push_back(std::move(item));
                blank();
                if (at < s.size() && s[at] == ',') {
                    ++at;
                    continue;
                }
                if (at < s.size() && s[at] == ']') {
                    ++at;
                    return true;
                }
                return fail("expected ',' or ']'");
            }
        }
        if (c == '"') {
            v.type = Json::Type::String;
            return string(v.string);
        }
        if (c == 't') {
            v.type = Json::Type::Boolean;
            v.boolean = true;
            return literal("true");
        }
        if (c == 'f') {
            v.type = Json::Type::Boolean;
            return literal("false");
        }
        if (c == 'n') return literal("null");
        // Everything else is tried as a number, so a stray character is reported as "bad number".
        v.type = Json::Type::Number;
        return number(v.number);
    }
};

}  // namespace

// On failure error says what went wrong and where; on success it is left untouched. Empty text
// fails as a missing value.
std::optional<Json> parseJson(std::string_view text, std::string& error) {
    Parser p{text, 0, {}};
    Json v;
    if (!p.value(v, 0)) {
        error = p.error;
        return std::nullopt;
    }
    p.blank();
    // Only blanks may follow the value, so "1 2" is refused at character 3.
    if (p.at != text.size()) {
        error = "text after the value at character " + std::to_string(p.at + 1);
        return std::nullopt;
    }
    return v;
}

std::string jsonQuote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        // Written escaped so that a JSON text can never close a script element.
        case '<': out += "\\u003c"; break;
        case '>': out += "\\u003e"; break;
        case '&': out += "\\u0026"; break;
        default:
            if (u < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", u);
                out += buf;
            } else {
                // Bytes from 0x80 up pass unchanged, so UTF-8 text stays as it is; its validity is
                // not checked.
                out += c;
            }
        }
    }
    return out + "\"";
}

// Called before every key and value. A value right after its key takes no comma; otherwise one is
// written unless it is the first in its container. For {"a":1,"b":2} the key a clears the flag, 1
// uses up afterKey_, and b then gets the comma. Outside all containers nothing is written.
void JsonWriter::separate() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_.empty()) {
        if (!first_.back()) out_ += ',';
        first_.back() = false;
    }
}

JsonWriter& JsonWriter::beginObject() {
    separate();
    out_ += '{';
    first_.push_back(true);
    return *this;
}
JsonWriter& JsonWriter::endObject() {
    out_ += '}';
    // Needs a matching beginObject, since popping an empty stack is undefined. The outer container
    // needs no update: the begin call already counted this object as one of its elements.
    first_.pop_back();
    return *this;
}
JsonWriter& JsonWriter::beginArray() {
    separate();
    out_ += '[';
    first_.push_back(true);
    return *this;
}
JsonWriter& JsonWriter::endArray() {
    out_ += ']';
    first_.pop_back();
    return *this;
}
JsonWriter& JsonWriter::key(std::string_view k) {
    separate();
    out_ += jsonQuote(k);
    out_ += ':';
    // Tells the next separate call to skip the comma, so exactly one value, container or raw text
    // must follow.
    afterKey_ = true;
    return *this;
}
JsonWriter& JsonWriter::value(std::string_view v) {
    separate();
    out_ += jsonQuote(v);
    return *this;
}
JsonWriter& JsonWriter::value(long long v) {
    separate();
    out_ += std::to_string(v);
    return *this;
}
JsonWriter& JsonWriter::value(double v) {
    separate();
    char buf[32];
    // JSON has no infinity or NaN, so these are written as 0. Ten significant digits are kept: 0.5
    // stays 0.5, but 12345678901 becomes 1.23456789e+10.
    std::snprintf(buf, sizeof buf, "%.10g", std::isfinite(v) ? v : 0.0);
    out_ += buf;
    return *this;
}
JsonWriter& JsonWriter::value(bool v) {
    separate();
    out_ += v ? "true" : "false";
    return *this;
}
JsonWriter& JsonWriter::null() {
    separate();
    out_ += "null";
    return *this;
}
// The text goes in unchecked and unescaped as one element, so it must be exactly one complete JSON
// value.
JsonWriter& JsonWriter::raw(std::string_view json) {
    separate();
    out_ += json;
    return *this;
}

}  // namespace qz::server
