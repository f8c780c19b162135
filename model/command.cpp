/*
 * Wraps the raw argument array of an interpreter command in Args, whose getters decode one
 * argument or throw an Error naming the command. Element 0 of the array is the command name, so
 * argument i is element i + 1. The strict getters demand a value, while the Or variants accept a
 * missing or empty one. define connects a body to the interpreter and builds a new Args for each
 * call.
 */
#include "model/command.hpp"

namespace qz::tcl {

bool hasCommand(Tcl_Interp* interp, const std::string& name) {
    Tcl_CmdInfo info;
    return Tcl_GetCommandInfo(interp, name.c_str(), &info) != 0;
}

std::string Args::command() const {
    if (objv_.empty()) return {};
    std::string name = Tcl_GetString(objv_[0]);
    // Only a double colon separates namespaces: "skating::manage:attributes:getLabel" gives
    // "manage:attributes:getLabel".
    size_t colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

void Args::expect(std::size_t min, std::size_t max, std::string_view usage) const {
    if (size() < min || size() > max)
        throw Error("wrong # args: should be \"" + command() + (usage.empty() ? "" : " ") + std::string(usage) + "\"");
}

// A missing argument reads as an empty text; use at() where it must be present.
std::string Args::str(std::size_t i) const { return has(i) ? std::string(Tcl_GetString(objv_[i + 1])) : std::string(); }

std::string Args::at(std::size_t i) const {
    if (!has(i)) throw Error("wrong # args: \"" + command() + "\" needs at least " + std::to_string(i + 1) + " arguments");
    return str(i);
}

std::vector<std::string> Args::all() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < size(); ++i) out.push_back(str(i));
    return out;
}

Obj Args::obj(std::size_t i) const { return has(i) ? Obj(objv_[i + 1]) : Obj(""); }

void Args::refuse(std::size_t i, std::string_view expected, std::string_view what) const {
    // Counted from 1 in the message, so index 0 is "argument 1".
    std::string name = what.empty() ? "argument " + std::to_string(i + 1) : std::string(what);
    throw Error(command() + ": expected " + std::string(expected) + " for " + name + " but got \"" + str(i) + "\"");
}

int Args::integer(std::size_t i, std::string_view what) const {
    // Called only for its throw, as the argument is known to be missing.
    if (!has(i)) at(i);
    int v = 0;
    // With a null interpreter Tcl leaves no message of its own; refuse throws the one the user
    // sees.
    if (Tcl_GetIntFromObj(nullptr, objv_[i + 1], &v) != TCL_OK) refuse(i, "integer", what);
    return v;
}

int Args::integerOr(std::size_t i, int fallback, std::string_view what) const {
    // Only a missing or empty argument takes the fallback; "x" is still refused by integer().
    if (!has(i) || str(i).empty()) return fallback;
    return integer(i, what);
}

double Args::real(std::size_t i, std::string_view what) const {
    if (!has(i)) at(i);
    double v = 0;
    if (Tcl_GetDoubleFromObj(nullptr, objv_[i + 1], &v) != TCL_OK) refuse(i, "number", what);
    return v;
}

bool Args::boolean(std::size_t i, std::string_view what) const {
    if (!has(i)) at(i);
    int v = 0;
    if (Tcl_GetBooleanFromObj(nullptr, objv_[i + 1], &v) != TCL_OK) refuse(i, "boolean", what);
    return v != 0;
}

bool Args::booleanOr(std::size_t i, bool fallback, std::string_view what) const {
    if (!has(i) || str(i).empty()) return fallback;
    return boolean(i, what);
}

std::vector<std::string> Args::list(std::size_t i) const {
    std::vector<std::string> out;
    for (const Obj& e : elements(obj(i))) out.push_back(e.str());
    return out;
}

void define(Tcl_Interp* interp, const std::string& name, ArgsCommand body) {
    // Args only views objv, so a body must not keep it after returning; the texts it hands out are
    // copies.
    defineCommand(interp, name, [body = std::move(body)](Tcl_Interp* ip, std::span<Tcl_Obj* const> objv) {
        return body(Args(ip, objv));
    });
}

void defineSkating(Tcl_Interp* interp, const std::string& name, ArgsCommand body) {
    static const char* const kNamespace = "namespace eval ::skating {}";
    evalScript(interp, kNamespace);
    define(interp, "::skating::" + name, std::move(body));
}

}  // namespace qz::tcl
