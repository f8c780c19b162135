/*
 * Reads preferences from gui and falls back to a default table reached through one stored function
 * pointer, which must be set before a default can be anything but empty text or 0.
 */
#include "model/preference.hpp"

#include "model/record.hpp"

#include <atomic>

namespace qz {

namespace {

std::atomic<PreferenceDefaultLookup> lookupOfDefaults{nullptr};

int wholeDefault(std::string_view key) {
    tcl::Obj d(tableDefault(key));
    int v = 0;
    return Tcl_GetIntFromObj(nullptr, d.get(), &v) == TCL_OK ? v : 0;
}

}  // namespace

void setPreferenceDefaultLookup(PreferenceDefaultLookup lookup) { lookupOfDefaults.store(lookup); }

std::string tableDefault(std::string_view key) {
    // Loaded once, so the null test and the call use the same pointer even if another one is
    // stored in between.
    PreferenceDefaultLookup lookup = lookupOfDefaults.load();
    return lookup ? lookup(key) : std::string();
}

std::string preference(Tcl_Interp* interp, std::string_view key) {
    if (auto v = guiRecord(interp).find(key)) return *v;
    return tableDefault(key);
}

// The default is worked out on each call, even when gui holds a usable number.
int preferenceInt(Tcl_Interp* interp, std::string_view key) { return guiRecord(interp).getInt(key, wholeDefault(key)); }

std::vector<std::string> preferenceList(Tcl_Interp* interp, std::string_view key) {
    Record gui = guiRecord(interp);
    // A malformed value in gui is refused as Record::getList refuses it; the table's lists are
    // well formed.
    return gui.has(key) ? gui.getList(key) : tcl::splitList(tableDefault(key));
}

}  // namespace qz
