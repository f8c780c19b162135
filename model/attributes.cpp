/*
 * Expands percent placeholders in heading and name texts, either with the values of one
 * competition or with catalogue labels. Both public functions run the same scanner over the
 * placeholder table and differ only in the callback that supplies the text for a matched row.
 * Everything is read from the interpreter's records at call time, so nothing is cached between
 * calls. The registration at the end exposes both functions as interpreter commands.
 */
#include "model/attributes.hpp"
#include "model/command.hpp"
#include "model/identifiers.hpp"

#include "model/record.hpp"
#include "model/tcl.hpp"

#include <algorithm>
#include <cctype>

namespace qz::model {

namespace {

struct Placeholder {
    // Matched in any case, but attributesParseFormat compares this exact spelling to choose a
    // value, so a change here must be made there too.
    const char* word;   // without the percent sign
    const char* label;  // catalogue key of its label; nullptr: not replaced by getLabel
    // Used when the catalogue has no entry for the label key.
    const char* english;
};

// In matching order: the first that matches at a position wins ("%agemin" before "%age...").
constexpr Placeholder kPlaceholders[] = {
    {"agemin", "attributes:agemin", "Minimal age"},
    {"agemax", "attributes:agemax", "Maximal age"},
    {"ageextra", "attributes:ageext", "Extra info age"},
    {"type", "attributes:type", "Discipline"},
    {"level", "attributes:level", "Level"},
    {"place", "attributes:_place", "Place"},
    {"organizer", "attributes:_organizer", "Organizer"},
    {"member", "attributes:_member", "Member"},
    {"masterCeremony", "attributes:_masterCeremony", "Master of ceremony"},
    {"chairman", "attributes:_chairman", "Chairman"},
    {"music", "attributes:_music", "Music"},
    {"scrutineer", "attributes:_scrutineer", "Scrutineer"},
    {"support", "attributes:_support", "Support"},
    {"nbcouples", "prt:nbcouples", "Number of couples in competition"},
    {"header", nullptr, ""},
    {"label", "label", "Label"},
    {"round", "prt:round", "Rnd"},
    {"dance", "prt:dance", "Dance"},
    {"index", "round:", ""},
    {"title", "title", "Title"},
    {"date", "date", "Date"},
};

// There is no word boundary check: in "%types" the word "type" matches and the "s" stays as
// ordinary text.
bool matchesAt(const std::string& text, size_t at, const char* word) {
    size_t n = std::char_traits<char>::length(word);
    // Also covers a percent sign at the very end of the format, where `at` equals the size.
    if (at + n > text.size()) return false;
    // The casts matter: tolower is undefined for negative char values, which bytes of accented
    // letters can be.
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != std::tolower(static_cast<unsigned char>(word[i])))
            return false;
    return true;
}

// Calls replace(p, value) for each match; a false return keeps the placeholder as typed. Inserted
// values are not scanned again, so a title containing "%date" appears literally.
template <class Replace>
std::string replaceAll(const std::string& format, Replace replace) {
    std::string out;
    size_t i = 0;
    while (i < format.size()) {
        if (format[i] == '%') {
            bool done = false;
            for (const auto& p : kPlaceholders) {
                if (matchesAt(format, i + 1, p.word)) {
                    std::string value;
                    if (replace(p, value)) {
                        out += value;
                    } else {
                        // Copied from the format rather than from the table, so "%HEADER" keeps
                        // its capitals.
                        out += format.substr(i, 1 + std::char_traits<char>::length(p.word));
                    }
                    // Steps over the percent sign and the word: for "%Type" i advances by 1 + 4 =
                    // 5.
                    i += 1 + std::char_traits<char>::length(p.word);
                    done = true;
                    break;
                }
            }
            if (done) continue;
        }
        // Reached by ordinary characters and by a percent sign that starts no known word; "%%type"
        // therefore keeps its first sign and replaces the rest.
        out += format[i++];
    }
    return out;
}

// "folder3.Waltz" gives "folder3"; an id without a dot is returned whole, so callers need not tell
// the two apart.
std::string parentOf(const std::string& folder) {
    size_t dot = folder.find('.');
    return dot == std::string::npos ? folder : folder.substr(0, dot);
}

}  // namespace

std::string attributesParseFormat(Tcl_Interp* interp, const std::string& folder, const std::string& format,
                                  const std::string& round, const std::string& dance, const std::string& header) {
    // Label, couples and round names come from the folder itself, even when it is a single dance.
    Record f = folderRecord(interp, folder);
    // A dance of a ten-dance competition has the attributes of its competition.
    Record attrs = folderRecord(interp, parentOf(folder));
    Record event = eventRecord(interp);
    // Rows without a branch of their own, such as "place" or "chairman", fall to the last else and
    // are read from the event record. A new row with another source needs its own branch.
    return replaceAll(format, [&](const Placeholder& p, std::string& value) {
        std::string w = p.word;
        if (w == "agemin") value = attrs.get("attributes:age:min");
        else if (w == "agemax") value = attrs.get("attributes:age:max");
        else if (w == "ageextra") value = attrs.get("attributes:age:ext");
        else if (w == "type") value = attrs.get("attributes:type");
        else if (w == "level") value = attrs.get("attributes:level");
        else if (w == "nbcouples") value = std::to_string(f.getList("couples:all").size());
        else if (w == "header") value = header;
        else if (w == "label") value = f.get("label");
        else if (w == "round") value = round.empty() ? "" : f.get(id::roundKey(round, "name"));
        else if (w == "dance") value = dance;
        else if (w == "index") {
            auto folders = event.getList("folders");
            auto it = std::find(folders.begin(), folders.end(), folder);
            // Positions count from 1: the second folder gives "2", and an id absent from the list
            // gives "0".
            value = it == folders.end() ? "0" : std::to_string(it - folders.begin() + 1);
        } else if (w == "title") value = event.get("general:title");
        else if (w == "date") value = event.get("general:date");
        else value = event.get(id::attributeKey(std::string("_") + p.word));
        // Even an empty value counts as replaced, so the placeholder vanishes from the text.
        return true;
    });
}

std::string attributesGetLabel(Tcl_Interp* interp, const std::string& format) {
    Record m = msgRecord(interp);
    return replaceAll(format, [&](const Placeholder& p, std::string& value) {
        if (!p.label) return false;
        if (auto v = m.find(p.label)) value = *v;
        else value = p.english;
        return true;
    });
}

void registerAttributes(Tcl_Interp* interp) {
    tcl::define(interp, "skating::manage:attributes:parseFormat", [](const tcl::Args& a) -> tcl::Obj {
        a.expect(2, 4, "competition format ?round? ?dance?");
        // The command takes no header argument, so "%header" becomes empty text here.
        return tcl::Obj(attributesParseFormat(a.interp(), a.str(0), a.str(1), a.str(2), a.str(3)));
    });
    tcl::define(interp, "skating::manage:attributes:getLabel", [](const tcl::Args& a) -> tcl::Obj {
        // The labels are the catalogue's, the same for every competition: the competition
        // argument is accepted and not read.
        a.expect(2, 2, "competition format");
        return tcl::Obj(attributesGetLabel(a.interp(), a.str(1)));
    });
}

}  // namespace qz::model
