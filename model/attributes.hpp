// Attribute placeholders of competitions ("%type", "%agemin", "%date", ...), used by the
// headings of printed and published pages and by the naming of competitions.
#pragma once

#include <tcl.h>

#include <string>

namespace qz::model {

// manage:attributes:parseFormat: `format` with each placeholder replaced by its value for
// competition `folder` (a ten-dance dance "folder3.Waltz" takes the attributes of folder3).
// Placeholders are matched without regard to case, in a fixed order (the first that matches at
// a position wins); a missing value gives an empty text. "%header" is replaced by `header`.
// Reads:  folder(attributes:age:min, attributes:age:max, attributes:age:ext, attributes:type,
//         attributes:level, couples:all, label, round:<round>:name),
//         event(attributes:_<name>, folders, general:title, general:date)
std::string attributesParseFormat(Tcl_Interp* interp, const std::string& folder, const std::string& format,
                                  const std::string& round = {}, const std::string& dance = {},
                                  const std::string& header = {});

// manage:attributes:getLabel: `format` with each placeholder replaced by its catalogue label
// ("%date" gives "Date"); "%header" stays as it is. The labels do not depend on a competition.
std::string attributesGetLabel(Tcl_Interp* interp, const std::string& format);

// Installs skating::manage:attributes:parseFormat and skating::manage:attributes:getLabel.
void registerAttributes(Tcl_Interp* interp);

}  // namespace qz::model
