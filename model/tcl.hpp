// Thin C++ helpers over the embedded Tcl interpreter.
//
// Everything the program hands to the interpreter is built as objects and lists of objects
// and evaluated with Tcl_EvalObjv: a value typed by the user (a couple named "[exit]" or "{")
// is only ever a word, never script text.
#pragma once

#include <tcl.h>

#include <functional>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qz::tcl {

// An error raised by the interpreter or by one of our commands; the message is the
// interpreter's result text.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Owning reference to a Tcl_Obj (reference counted).
class Obj {
public:
    Obj() = default;
    explicit Obj(Tcl_Obj* o) : o_(o) { if (o_) Tcl_IncrRefCount(o_); }
    Obj(std::string_view s) : Obj(Tcl_NewStringObj(s.data(), static_cast<int>(s.size()))) {}
    Obj(const std::string& s) : Obj(std::string_view(s)) {}
    Obj(const char* s) : Obj(std::string_view(s)) {}
    Obj(int v) : Obj(Tcl_NewIntObj(v)) {}
    Obj(long v) : Obj(Tcl_NewLongObj(v)) {}
    Obj(double v) : Obj(Tcl_NewDoubleObj(v)) {}
    Obj(const Obj& other) : Obj(other.o_) {}
    Obj(Obj&& other) noexcept : o_(other.o_) { other.o_ = nullptr; }
    Obj& operator=(Obj other) noexcept { std::swap(o_, other.o_); return *this; }
    ~Obj() { if (o_) Tcl_DecrRefCount(o_); }

    Tcl_Obj* get() const { return o_; }
    explicit operator bool() const { return o_ != nullptr; }
    std::string str() const;

private:
    Tcl_Obj* o_ = nullptr;
};

// A list object made of the given words.
Obj list(std::initializer_list<Obj> words);
Obj list(const std::vector<std::string>& words);
Obj list(const std::vector<Obj>& words);

// Splits a text in list notation. Throws Error on malformed lists (unbalanced braces, ...).
std::vector<std::string> splitList(std::string_view text);
// Elements of a list object (shares the interpreter's elements; no copies of strings).
std::vector<Obj> elements(const Obj& listObj);
// Joins words into list notation exactly as the interpreter's list command does.
std::string joinList(const std::vector<std::string>& words);
// Quotes one word by the interpreter's list-element rule ({} for empty, braces, backslashes).
std::string quoteElement(std::string_view word);
// Appends quoteElement(word) to out; avoids a temporary in hot writers.
void appendQuoted(std::string& out, std::string_view word);

// Where a word stands in a list: only the first element of a list is braced for a leading '#'
// (the list command's own rule; a '#' later in a list starts no comment).
enum class ListPosition { First, Later };
// Appends `word` to a file written line by line, quoted as the interpreter's list command quotes
// the element at `position`. The program's files are read back with any line end (CR, LF or
// CR LF), so a word holding a carriage return is written with backslash sequences rather than
// in braces that would keep a bare carriage return. Settings and language files
// (`lineComments`) also drop every line that begins with '#': a word holding a line break
// followed by '#' is written with backslash sequences too.
void appendFileElement(std::string& out, std::string_view word, ListPosition position,
                       bool lineComments = false);

// The interpreter keeps text in its own internal form, which differs from UTF-8 in two places:
// NUL is the two bytes c0 80, and a character outside the Basic Multilingual Plane (an emoji)
// is a surrogate pair of three-byte sequences. Every file the program writes is real UTF-8, so
// every writer hands its text (and the file names it creates) through toUtf8, which converts
// with the interpreter's own utf-8 encoding as its channels do; a lone surrogate, which has no
// UTF-8 form, becomes U+FFFD. fromUtf8 is the way back for UTF-8 bytes read without a channel.
std::string toUtf8(std::string_view text);
std::string fromUtf8(std::string_view bytes);
// Text read from a file as it will read back once written: a surrogate standing alone (invalid
// UTF-8 such as ED AD AD, which the interpreter reads as it is) becomes U+FFFD, as toUtf8 writes
// it. Everything else is unchanged.
std::string withoutLoneSurrogates(std::string_view text);

// Evaluates a command given as words at global level; returns the result. Throws Error.
Obj eval(Tcl_Interp* interp, const std::vector<Obj>& words);
Obj eval(Tcl_Interp* interp, std::initializer_list<Obj> words);
// Evaluates script text that is part of the program (never user text) at global level.
Obj evalScript(Tcl_Interp* interp, std::string_view script);

// The C++ body of an interpreter command. objv[0] is the command name. Return the result;
// throw Error (or std::exception) to make the command fail with that message.
using Command = std::function<Obj(Tcl_Interp*, std::span<Tcl_Obj* const> objv)>;

// Creates (or replaces) the command `name` (fully qualified, e.g. "skating::class:dance").
void defineCommand(Tcl_Interp* interp, const std::string& name, Command body);

// Raises the interpreter's standard "wrong # args: should be ..." error.
[[noreturn]] void wrongArgs(Tcl_Interp* interp, std::span<Tcl_Obj* const> objv, int keep,
                            const char* message);

// Global variable access (arrays: element may be empty for a scalar).
std::string getVar(Tcl_Interp* interp, const std::string& name, const std::string& fallback = {});
void setVar(Tcl_Interp* interp, const std::string& name, const Obj& value);

}  // namespace qz::tcl
