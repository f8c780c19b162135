// Keys of the message catalogue that several layers build from an id. They name texts of the
// language catalogue, not record keys; read them with msg() or a sheet's text().
#pragma once

#include <string>
#include <string_view>

namespace qz {

// round:<id>: the name of a round ("Quarter-final"); round:short:<id>: its short form.
inline std::string roundNameMsgKey(std::string_view round) { return "round:" + std::string(round); }
inline std::string roundShortNameMsgKey(std::string_view round) { return "round:short:" + std::string(round); }

}  // namespace qz
