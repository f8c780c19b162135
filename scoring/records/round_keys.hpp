// Key names of the round plan and of preliminary rounds, built in one place.
#pragma once

#include "model/record.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace qz::engine {

inline std::string cat(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (auto p : parts) out += p;
    return out;
}

// round:<r>:<field>  (use, split, nb, nbSelected, name)
inline std::string roundKey(std::string_view round, std::string_view field) {
    return cat({"round:", round, ":", field});
}
inline std::string couplesKey(std::string_view round) { return cat({"couples:", round}); }
inline std::string judgesKey(std::string_view round) { return cat({"judges:", round}); }
inline std::string dancesKey(std::string_view round) { return cat({"dances:", round}); }
inline std::string resultKey(std::string_view round) { return cat({"result:", round}); }
inline std::string startInKey(std::string_view round) { return cat({"startIn:", round}); }
inline std::string notesKey(std::string_view round, std::string_view couple, std::string_view dance) {
    return cat({"notes:", round, ":", couple, ":", dance});
}
// Glob patterns. Round ids and couple numbers hold no glob characters.
inline std::string notesPattern(std::string_view round) { return cat({"notes:", round, ":*"}); }
inline std::string exclusionPattern(std::string_view round) { return cat({"exclusion:", round, ":*"}); }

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

}  // namespace qz::engine
