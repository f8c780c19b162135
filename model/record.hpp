// One record of the event: an interpreter array in the namespace `skating`.
//
// The records are the single source of truth: Tk widgets bind to their elements, plug-ins read
// and write them, and C++ goes through this class. A Record is a cheap handle (interpreter and
// array name); it holds no data of its own.
#pragma once

#include "model/tcl.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qz {

class Record {
public:
    // name: the record's name without namespace: "event", "gui", "folder1", "folder3.Viennese Waltz".
    Record(Tcl_Interp* interp, std::string name);

    // The catalogue `msg` and other global arrays outside `skating`.
    static Record global(Tcl_Interp* interp, std::string arrayName);

    const std::string& name() const { return name_; }
    const std::string& varName() const { return var_; }
    Tcl_Interp* interp() const { return interp_; }

    bool exists() const;                       // the array exists (has been set)
    bool has(std::string_view key) const;
    std::optional<std::string> find(std::string_view key) const;
    // The value, or `fallback` when the key is missing.
    std::string get(std::string_view key, std::string_view fallback = {}) const;
    // The value; throws tcl::Error ("no such key ...") when missing.
    std::string at(std::string_view key) const;
    int getInt(std::string_view key, int fallback = 0) const;
    double getDouble(std::string_view key, double fallback = 0.0) const;
    tcl::Obj getObj(std::string_view key) const;  // null Obj when missing

    void set(std::string_view key, std::string_view value);
    void set(std::string_view key, const char* value) { set(key, std::string_view(value)); }
    void set(std::string_view key, int value);
    void setObj(std::string_view key, const tcl::Obj& value);
    void unset(std::string_view key);

    // List values, read and written with the interpreter's list functions.
    std::vector<std::string> getList(std::string_view key) const;  // empty when missing
    std::size_t listLength(std::string_view key) const;             // 0 when missing
    void setList(std::string_view key, const std::vector<std::string>& words);
    void lappend(std::string_view key, std::string_view word);

    // Keys, optionally filtered by a glob pattern ("notes:*"); no particular order.
    std::vector<std::string> keys(std::string_view pattern = {}) const;
    // Removes every key matching the glob pattern.
    void unsetMatching(std::string_view pattern);
    // Removes the whole record.
    void clear();

private:
    Record(Tcl_Interp* interp, std::string name, std::string var);
    Tcl_Interp* interp_;
    std::string name_;
    std::string var_;
};

// Handles on the standard records.
Record eventRecord(Tcl_Interp* interp);
Record guiRecord(Tcl_Interp* interp);
Record msgRecord(Tcl_Interp* interp);
// A competition or ten-dance sub-competition record ("folder3", "folder3.Waltz").
Record folderRecord(Tcl_Interp* interp, const std::string& id);
// The sub-competition id of one dance of a ten-dance competition.
std::string subFolderId(const std::string& folder, const std::string& dance);

// A text of the message catalogue, or the key itself when the catalogue lacks it.
std::string msg(Tcl_Interp* interp, std::string_view key);

}  // namespace qz
