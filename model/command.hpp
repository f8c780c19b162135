// The one home of the helpers every interpreter command of the program uses: defining a command
// from C++, decoding its arguments, and asking whether another layer's command exists.
//
//     tcl::define(interp, "::skating::progressBarUpdate", [](const tcl::Args& a) {
//         a.expect(0, 2, "?amount? ?total?");
//         progressBarUpdate(a.interp(), a.integerOr(0, 1), a.integerOr(1, -1));
//         return tcl::Obj();
//     });
//     // skating::progressBarUpdate x  ->  error: progressBarUpdate: expected integer for
//     //                                   argument 1 but got "x"
//     if (tcl::hasCommand(interp, "::skating::setAttributes")) tcl::eval(interp, {"skating::setAttributes"});
//
// Numbers are read with the interpreter's own rules (Tcl_GetIntFromObj): "12", "-3", "0x10" are
// numbers; "", "12a" and "abc" are refused with a message naming the command and the argument,
// never read as 0 as atoi would.
#pragma once

#include "model/tcl.hpp"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qz::tcl {

// True when the interpreter has a command of that name (another layer may not provide it yet).
bool hasCommand(Tcl_Interp* interp, const std::string& name);

// The arguments of one call of a command; index 0 is the first argument after the name.
class Args {
public:
    Args(Tcl_Interp* interp, std::span<Tcl_Obj* const> objv) : interp_(interp), objv_(objv) {}

    Tcl_Interp* interp() const { return interp_; }
    // The command's name as called (without namespace qualifiers).
    std::string command() const;
    std::size_t size() const { return objv_.empty() ? 0 : objv_.size() - 1; }
    bool has(std::size_t i) const { return i < size(); }
    bool empty() const { return size() == 0; }

    // Raises "wrong # args: should be "<command> <usage>"" unless min <= size() <= max.
    void expect(std::size_t min, std::size_t max, std::string_view usage) const;

    // Texts. operator[] and at() read like the std::vector<std::string> the older commands used.
    std::string str(std::size_t i) const;
    std::string strOr(std::size_t i, const std::string& fallback) const { return has(i) ? str(i) : fallback; }
    std::string operator[](std::size_t i) const { return str(i); }
    std::string at(std::size_t i) const;  // raises "wrong # args" when missing
    std::vector<std::string> all() const;
    Obj obj(std::size_t i) const;

    // Whole numbers, reals and booleans; a value that is not one raises an error naming the
    // command and the argument (`what`, or "argument <n>").
    int integer(std::size_t i, std::string_view what = {}) const;
    // Missing or empty: the fallback; anything else must be a whole number.
    int integerOr(std::size_t i, int fallback, std::string_view what = {}) const;
    double real(std::size_t i, std::string_view what = {}) const;
    bool boolean(std::size_t i, std::string_view what = {}) const;
    bool booleanOr(std::size_t i, bool fallback, std::string_view what = {}) const;
    // A list argument, split by the interpreter's list parser (a malformed list is refused).
    std::vector<std::string> list(std::size_t i) const;

private:
    [[noreturn]] void refuse(std::size_t i, std::string_view expected, std::string_view what) const;
    Tcl_Interp* interp_;
    std::span<Tcl_Obj* const> objv_;
};

using ArgsCommand = std::function<Obj(const Args&)>;

// Creates (or replaces) a command whose body receives decoded arguments. The name is used as
// given ("::skating::centerDialog", "::skating::Table::create").
void define(Tcl_Interp* interp, const std::string& name, ArgsCommand body);

// A command of the program's namespace: defineSkating(interp, "centerDialog", ...) defines
// ::skating::centerDialog (the namespace is created when missing).
void defineSkating(Tcl_Interp* interp, const std::string& name, ArgsCommand body);

}  // namespace qz::tcl
