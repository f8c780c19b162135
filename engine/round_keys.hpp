// Key names of the round plan and of preliminary rounds, and small helpers of the adapters.
#pragma once

#include "model/identifiers.hpp"
#include "model/record.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace qz::engine {

// The keys are built by the identifiers' builders; these names keep the adapters' calls short.
using id::couplesKey;
using id::dancesKey;
using id::exclusionPattern;
using id::judgesKey;
using id::notesKey;
using id::notesPattern;
using id::resultKey;
using id::roundKey;
using id::startInKey;

// The event's modified flag: gui(v:modified).
inline void markModified(Tcl_Interp* interp) { guiRecord(interp).set("v:modified", 1); }

// The element after `round` in `levels`, or "" when it is the last or absent.
inline std::string nextInLevels(const std::vector<std::string>& levels, std::string_view round) {
    for (std::size_t i = 0; i + 1 < levels.size(); ++i)
        if (levels[i] == round) return levels[i + 1];
    return {};
}

inline bool contains(const std::vector<std::string>& list, std::string_view word) {
    for (const auto& w : list)
        if (w == word) return true;
    return false;
}

// Unsets every marks list notes:<round>:<couple>:<dance> whose parts `which` accepts.
// Reads and writes: notes:*
template <typename Which>
void eraseMarksWhere(Record& folder, Which which) {
    for (const auto& key : folder.keys("notes:*")) {
        auto parts = id::splitNotesKey(key);
        if (parts && which(*parts)) folder.unset(key);
    }
}

}  // namespace qz::engine
