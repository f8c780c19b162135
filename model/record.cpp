/*
 * Maps C++ reads and writes of a record onto elements of a global Tcl array. The constructors
 * settle the array's full name; readers of single elements then fetch through getObj and decide
 * what a missing one turns into: a fallback, an empty container, nullopt or an exception. Plain
 * and whole-list writes pass through setObj, which turns a refusal by Tcl into tcl::Error. No
 * value is cached, so two handles with the same name see each other's changes at once.
 */
#include "model/record.hpp"

#include "model/numbers.hpp"

#include <cstdlib>

namespace qz {

namespace {
// Names are looked up from the global namespace, so skating::event means the same array even while
// a Tcl procedure is running.
constexpr int kFlags = TCL_GLOBAL_ONLY;

// The Tcl variable calls take zero-terminated strings, which a string_view does not promise, hence
// the copy.
std::string keyString(std::string_view key) { return std::string(key); }
}  // namespace

Record::Record(Tcl_Interp* interp, std::string name)
    : interp_(interp), name_(std::move(name)), var_("skating::" + name_) {}

Record::Record(Tcl_Interp* interp, std::string name, std::string var)
    : interp_(interp), name_(std::move(name)), var_(std::move(var)) {}

Record Record::global(Tcl_Interp* interp, std::string arrayName) {
    std::string var = "::" + arrayName;
    return Record(interp, std::move(arrayName), std::move(var));
}

bool Record::exists() const {
    tcl::Obj r = tcl::eval(interp_, {"array", "exists", var_});
    int v = 0;
    Tcl_GetBooleanFromObj(nullptr, r.get(), &v);
    return v != 0;
}

tcl::Obj Record::getObj(std::string_view key) const {
    std::string k = keyString(key);
    // TCL_LEAVE_ERR_MSG is left out so that probing for a missing element does not disturb the
    // interpreter's result. The Obj takes its own reference, so the value outlives a later change
    // or unset of the element.
    return tcl::Obj(Tcl_GetVar2Ex(interp_, var_.c_str(), k.c_str(), kFlags));
}

bool Record::has(std::string_view key) const { return static_cast<bool>(getObj(key)); }

std::optional<std::string> Record::find(std::string_view key) const {
    tcl::Obj o = getObj(key);
    if (!o) return std::nullopt;
    return o.str();
}

std::string Record::get(std::string_view key, std::string_view fallback) const {
    tcl::Obj o = getObj(key);
    return o ? o.str() : std::string(fallback);
}

std::string Record::at(std::string_view key) const {
    tcl::Obj o = getObj(key);
    if (!o) throw tcl::Error("can't read \"" + var_ + "(" + std::string(key) + ")\": no such element in array");
    return o.str();
}

int Record::getInt(std::string_view key, int fallback) const {
    tcl::Obj o = getObj(key);
    if (!o) return fallback;
    int v = 0;
    // Integers are tried first; text such as 12.0 fails here and goes on as a double to
    // wholeNumberOr, together with the fallback. The null interpreter keeps failed attempts from
    // leaving a message.
    if (Tcl_GetIntFromObj(nullptr, o.get(), &v) == TCL_OK) return v;
    double d = 0;
    if (Tcl_GetDoubleFromObj(nullptr, o.get(), &d) == TCL_OK) return wholeNumberOr(d, fallback);
    return fallback;
}

double Record::getDouble(std::string_view key, double fallback) const {
    tcl::Obj o = getObj(key);
    if (!o) return fallback;
    double d = 0;
    if (Tcl_GetDoubleFromObj(nullptr, o.get(), &d) == TCL_OK) return d;
    return fallback;
}

void Record::setObj(std::string_view key, const tcl::Obj& value) {
    std::string k = keyString(key);
    if (!Tcl_SetVar2Ex(interp_, var_.c_str(), k.c_str(), value.get(), kFlags | TCL_LEAVE_ERR_MSG))
        throw tcl::Error(Tcl_GetStringResult(interp_));
}

void Record::set(std::string_view key, std::string_view value) { setObj(key, tcl::Obj(value)); }

void Record::set(std::string_view key, int value) { setObj(key, tcl::Obj(value)); }

void Record::unset(std::string_view key) {
    std::string k = keyString(key);
    Tcl_UnsetVar2(interp_, var_.c_str(), k.c_str(), kFlags);
}

std::vector<std::string> Record::getList(std::string_view key) const {
    tcl::Obj o = getObj(key);
    if (!o) return {};
    int n = 0;
    Tcl_Obj** items = nullptr;
    // A value that is present but malformed throws, unlike a missing one. On success items points
    // into the list object, which o keeps alive while the strings are copied.
    if (Tcl_ListObjGetElements(interp_, o.get(), &n, &items) != TCL_OK)
        throw tcl::Error(Tcl_GetStringResult(interp_));
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        int len = 0;
        const char* s = Tcl_GetStringFromObj(items[i], &len);
        out.emplace_back(s, static_cast<size_t>(len));
    }
    return out;
}

std::size_t Record::listLength(std::string_view key) const {
    tcl::Obj o = getObj(key);
    if (!o) return 0;
    int n = 0;
    if (Tcl_ListObjLength(interp_, o.get(), &n) != TCL_OK) throw tcl::Error(Tcl_GetStringResult(interp_));
    return static_cast<std::size_t>(n);
}

void Record::setList(std::string_view key, const std::vector<std::string>& words) {
    setObj(key, tcl::list(words));
}

void Record::lappend(std::string_view key, std::string_view word) {
    std::string k = keyString(key);
    tcl::Obj w(word);
    // The two append flags let Tcl quote the word and add it as one element, creating the key if
    // needed: Viennese Waltz stays a single element.
    if (!Tcl_SetVar2Ex(interp_, var_.c_str(), k.c_str(), w.get(),
                       kFlags | TCL_APPEND_VALUE | TCL_LIST_ELEMENT | TCL_LEAVE_ERR_MSG))
        throw tcl::Error(Tcl_GetStringResult(interp_));
}

std::vector<std::string> Record::keys(std::string_view pattern) const {
    // An empty pattern must take the form without -glob, where it means all keys; as a glob it
    // would match just the empty key.
    tcl::Obj r = pattern.empty() ? tcl::eval(interp_, {"array", "names", var_})
                                 : tcl::eval(interp_, {"array", "names", var_, "-glob", pattern});
    std::vector<std::string> out;
    for (const auto& e : tcl::elements(r)) out.push_back(e.str());
    return out;
}

void Record::unsetMatching(std::string_view pattern) {
    tcl::eval(interp_, {"array", "unset", var_, pattern});
}

// A null element name addresses the array as a whole; afterwards exists() is false.
void Record::clear() { Tcl_UnsetVar2(interp_, var_.c_str(), nullptr, kFlags); }

Record eventRecord(Tcl_Interp* interp) { return Record(interp, "event"); }
Record guiRecord(Tcl_Interp* interp) { return Record(interp, "gui"); }
Record msgRecord(Tcl_Interp* interp) { return Record::global(interp, "msg"); }
Record folderRecord(Tcl_Interp* interp, const std::string& id) { return Record(interp, id); }
std::string subFolderId(const std::string& folder, const std::string& dance) {
    return folder + "." + dance;
}

std::string msg(Tcl_Interp* interp, std::string_view key) {
    return msgRecord(interp).get(key, key);
}

}  // namespace qz
