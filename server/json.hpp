// The little JSON the adjudicator's page and the server exchange: a strict reader for request
// bodies (bounded depth, no trailing text, UTF-8 kept as it is) and a writer.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qz::server {

struct Json {
    enum class Type { Null, Boolean, Number, String, Array, Object };
    Type type = Type::Null;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<Json> array;
    // An object's members in their order: names and values side by side (a vector of pairs
    // would hold the incomplete type Json).
    std::vector<std::string> names;
    std::vector<Json> members;

    const Json* find(const std::string& key) const;  // a member of an object, or null
    bool isString() const { return type == Type::String; }
    bool isNumber() const { return type == Type::Number; }
    bool isArray() const { return type == Type::Array; }
    bool isObject() const { return type == Type::Object; }
};

// Parses one JSON value; nullopt with `error` set when the text is no JSON (or nests deeper
// than 16 levels).
std::optional<Json> parseJson(std::string_view text, std::string& error);

// Writing: a JSON string literal of `text` (quotes included), and a writer for nesting.
std::string jsonQuote(std::string_view text);

class JsonWriter {
public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    JsonWriter& key(std::string_view k);
    JsonWriter& value(std::string_view v);
    JsonWriter& value(const char* v) { return value(std::string_view(v)); }
    JsonWriter& value(const std::string& v) { return value(std::string_view(v)); }
    JsonWriter& value(long long v);
    JsonWriter& value(int v) { return value(static_cast<long long>(v)); }
    JsonWriter& value(double v);
    JsonWriter& value(bool v);
    JsonWriter& null();
    JsonWriter& raw(std::string_view json);  // an already written value
    const std::string& str() const { return out_; }

private:
    void separate();
    std::string out_;
    std::vector<bool> first_;
    bool afterKey_ = false;
};

}  // namespace qz::server
