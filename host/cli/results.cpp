// qzcli results: computes, as the program does when it shows a result page, the final and the
// complete ranking of every competition of a file, and prints them for a person or as JSON.
// The values and the completeness rule are the results model's (engine/results_model.hpp);
// this file only lays them out.
#include "host/cli/results.hpp"

#include "model/file_reader.hpp"
#include "model/file_ui.hpp"
#include "model/record.hpp"
#include "engine/results_model.hpp"
#include "scoring/types.hpp"

#include <CLI/CLI.hpp>

#include <iomanip>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>

namespace qz::cli {

namespace {

// What this command prints of one competition, in the records' text forms.
struct FinalTable {
    // The stored order of the final. A couple's index here is also its index in every row of
    // places and in totals, result and rules.
    std::vector<std::string> couples;
    std::vector<std::string> dances;
    std::vector<std::vector<std::string>> places;  // per dance, per couple (stored order)
    std::vector<std::string> totals, result, rules;
};

// One competition with its values already turned into text, so that both printers work from
// strings alone and need no interpreter. The rows of ranking and overall are read by position, so
// a change in their order must be made in fromModel and in both printers together.
struct CompetitionResult {
    std::string id, label, mode, dance;  // dance: for a ten-dance sub-competition
    std::optional<Incomplete> incomplete;
    std::optional<FinalTable> final;
    std::vector<std::vector<std::string>> ranking;  // {couple first round last place}
    std::vector<std::vector<std::string>> overall;  // ten: {couple place sum {places}}
    std::vector<std::string> overallDances;
    std::vector<CompetitionResult> subs;
    std::map<std::string, std::string> roundNames;
};

std::vector<std::string> texts(const std::vector<scoring::Place>& values) {
    std::vector<std::string> out;
    for (auto v : values) out.push_back(placeText(v));
    return out;
}

// Turns the model's result into text and calls itself for the sub-competitions of a ten-dance
// competition. The final and the ranking are filled only when the model calls the competition
// complete and holds a final. The overall rows are copied in any case; the printers leave them out
// when incomplete is set.
CompetitionResult fromModel(const CompetitionResults& m) {
    // The values follow the declaration order of the struct: the empty braces stand for final,
    // ranking, overall and, after overallDances, subs. A member added or moved there must be
    // matched here, since two strings in the wrong order would still compile.
    CompetitionResult c{m.id, m.label, m.mode, m.dance, m.incomplete, {}, {}, {}, m.overallDances, {}, m.roundNames};
    if (m.complete() && m.final) {
        const FinalResults& fin = *m.final;
        FinalTable t;
        t.couples = fin.couples;
        t.dances = fin.danceNames;
        for (const auto& d : fin.dances) t.places.push_back(texts(d.places));
        t.totals = texts(fin.totals);
        t.result = texts(fin.places);
        for (int r : fin.rules) t.rules.push_back(std::to_string(r));
        c.final = std::move(t);
        for (const auto& i : m.ranking)
            c.ranking.push_back({i.couple, placeText(i.first), i.round, placeText(i.last), placeText(i.place)});
    }
    // The places per dance are packed into one Tcl list, so that a row stays a flat list of
    // strings. Both printers unpack the fourth entry with splitList.
    for (const auto& o : m.overall)
        c.overall.push_back({o.couple, placeText(o.place), placeText(o.sum), tcl::joinList(texts(o.places))});
    for (const auto& sub : m.subs) c.subs.push_back(fromModel(sub));
    return c;
}

// ---- JSON ---------------------------------------------------------------------------------

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    // Interpreter text becomes real UTF-8 first; NUL then is a control character like any other.
    for (unsigned char ch : tcl::toUtf8(s)) {
        switch (ch) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (ch < 0x20) {
                std::ostringstream hex;
                // The cast makes the stream write the number in hexadecimal; an unsigned char
                // would be written as the character itself.
                hex << "\\u" << std::hex << std::setw(4) << std::setfill('0') << static_cast<int>(ch);
                out += hex.str();
            } else {
                out += static_cast<char>(ch);
            }
        }
    }
    return out + "\"";
}

// A place, a sum or a rule as a JSON number when it is one, else as a string ("-").
std::string jsonNumber(const std::string& s) {
    scoring::Place v = 0;
    // The number is written from the parsed value, not copied from the text. An empty text is not
    // parsed and comes out as an empty JSON string.
    if (!s.empty() && scoring::parsePlace(s, v)) return scoring::formatPlace(v);
    return jsonString(s);
}

// The function passed as each must return a std::string, because the separator before it is a
// plain character pointer and needs a string on its right to be joined to. An empty vector gives
// [].
template <class T, class F>
std::string jsonArray(const std::vector<T>& items, F each) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + each(items[i]);
    return out + "]";
}

// Returns the object without indentation before its opening brace, since the caller has already
// placed it on a line. The indent given is that of the closing brace; the members stand two blanks
// deeper.
std::string jsonCompetition(const CompetitionResult& c, const std::string& indent) {
    std::string in = indent + "  ";
    std::string out = "{\n";
    out += in + "\"id\": " + jsonString(c.id) + ",\n";
    out += in + "\"label\": " + jsonString(c.label) + ",\n";
    out += in + "\"mode\": " + jsonString(c.mode) + ",\n";
    if (!c.dance.empty()) out += in + "\"dance\": " + jsonString(c.dance) + ",\n";
    // The last member that is written in every case, hence without a comma. Each optional block
    // after it starts with its own comma and line break, so any combination of blocks stays valid
    // JSON.
    out += in + "\"complete\": " + (c.incomplete ? "false" : "true");
    if (c.incomplete) {
        const auto& i = *c.incomplete;
        // An empty round or dance is written as null, while an empty key leaves its member out
        // altogether.
        out += ",\n" + in + "\"incomplete\": {\"round\": " + (i.round.empty() ? "null" : jsonString(i.round)) +
               ", \"dance\": " + (i.dance.empty() ? "null" : jsonString(i.dance)) +
               ", \"reason\": " + jsonString(i.reason) +
               (i.key.empty() ? std::string() : ", \"key\": " + jsonString(i.key)) + "}";
    }
    if (c.final) {
        const auto& t = *c.final;
        std::string in2 = in + "  ";
        out += ",\n" + in + "\"final\": {\n";
        out += in2 + "\"couples\": " + jsonArray(t.couples, jsonString) + ",\n";
        out += in2 + "\"dances\": {";
        // The index of a dance name also picks its row of places, so places must hold a row for
        // each name.
        for (std::size_t d = 0; d < t.dances.size(); ++d)
            out += std::string(d ? ", " : "") + jsonString(t.dances[d]) + ": " + jsonArray(t.places[d], jsonNumber);
        out += "},\n";
        out += in2 + "\"totals\": " + jsonArray(t.totals, jsonNumber) + ",\n";
        out += in2 + "\"result\": " + jsonArray(t.result, jsonNumber) + ",\n";
        out += in2 + "\"rules\": " + jsonArray(t.rules, jsonNumber) + "\n";
        out += in + "}";
    }
    // A complete competition without a final still gets this member, with no rows in it.
    if (c.mode == "normal" && !c.incomplete) {
        out += ",\n" + in + "\"ranking\": [";
        for (std::size_t i = 0; i < c.ranking.size(); ++i) {
            const auto& item = c.ranking[i];
            // The separator is wrapped in a std::string because the next operand is a literal, and
            // two character pointers cannot be added.
            out += std::string(i ? "," : "") + "\n" + in + "  [" + jsonString(item.at(0)) + ", " +
                   jsonNumber(item.at(1)) + ", " + jsonString(item.at(2)) + ", " + jsonNumber(item.at(3)) +
                   ", " + jsonNumber(item.at(4)) + "]";
        }
        out += "\n" + in + "]";
    }
    if (c.mode == "ten") {
        if (!c.incomplete) {
            out += ",\n" + in + "\"overallDances\": " + jsonArray(c.overallDances, jsonString);
            out += ",\n" + in + "\"overall\": [";
            for (std::size_t i = 0; i < c.overall.size(); ++i) {
                const auto& item = c.overall[i];
                std::vector<std::string> places = item.size() > 3 ? tcl::splitList(item[3]) : std::vector<std::string>{};
                out += std::string(i ? "," : "") + "\n" + in + "  [" + jsonString(item.at(0)) + ", " +
                       jsonNumber(item.at(1)) + ", " + jsonNumber(item.size() > 2 ? item[2] : "") + ", " +
                       jsonArray(places, jsonNumber) + "]";
            }
            out += "\n" + in + "]";
        }
        // Written even when the competition is incomplete: only the overall ranking is held back,
        // and each sub-competition carries its own complete flag.
        out += ",\n" + in + "\"subCompetitions\": [";
        for (std::size_t i = 0; i < c.subs.size(); ++i)
            out += std::string(i ? ", " : "") + jsonCompetition(c.subs[i], in);
        out += "]";
    }
    return out + "\n" + indent + "}";
}

// ---- Text ---------------------------------------------------------------------------------

// Widths count characters, not bytes, so an accented name keeps its column.
std::size_t chars(const std::string& s) { return static_cast<std::size_t>(Tcl_NumUtfChars(s.data(), static_cast<int>(s.size()))); }

// Fills with blanks behind the text, or before it when right is set. A text that already reaches
// the width is returned whole, never cut, so a column that is too narrow shifts the rest of its
// line instead of losing characters.
std::string pad(const std::string& s, std::size_t width, bool right = false) {
    const std::size_t n = chars(s);
    if (n >= width) return s;
    return right ? std::string(width - n, ' ') + s : s + std::string(width - n, ' ');
}

// A column's width: at least `least` (what the headings need), and wide enough that its
// longest value keeps two blanks from its neighbour.
std::size_t columnWidth(std::size_t least, const std::vector<std::string>& values) {
    // The two blanks are part of the width: with a least of 8, a value of 5 characters leaves it
    // at 8 and one of 7 raises it to 9.
    for (const auto& v : values) least = std::max(least, chars(v) + 2);
    return least;
}

// Builds the line from the parts that are present. Round r2 named Semi, dance SW and the reason
// "no marks" give "incomplete: round Semi (r2), dance SW: no marks"; without round and dance the
// reason follows directly.
std::string describe(const CompetitionResult& c, const Incomplete& i) {
    std::string where;
    if (!i.round.empty()) {
        auto name = c.roundNames.find(i.round);
        where = "round " + (name != c.roundNames.end() && !name->second.empty() ? name->second : i.round);
        if (name != c.roundNames.end() && name->second != i.round) where += " (" + i.round + ")";
    }
    if (!i.dance.empty()) where += (where.empty() ? "dance " : ", dance ") + i.dance;
    // The final is marked with places and the other rounds with crosses, so the round decides
    // which word describes the unusable mark.
    return "incomplete: " + (where.empty() ? "" : where + ": ") + i.reason +
           (i.key.empty() ? std::string() : " (" + i.key + " holds a mark that is no " +
                                                 (i.round == "finale" ? "place" : "cross") + ")");
}

// Writes one competition as text, with the blocks that its mode and completeness allow, and calls
// itself for sub-competitions with a deeper indent. The text stays in the interpreter's encoding,
// which the character counts behind the column widths expect; run converts it once at the end.
void textCompetition(const CompetitionResult& c, std::ostream& out, const std::string& indent) {
    if (c.dance.empty())
        out << indent << c.label << " [" << c.id << (c.mode == "ten" ? ", ten dances" : "") << "]\n";
    else
        out << indent << "Dance " << c.dance << " [" << c.id << "]\n";
    std::string in = indent + "  ";
    if (c.incomplete) out << in << describe(c, *c.incomplete) << "\n";
    if (c.final) {
        const auto& t = *c.final;
        // All dance columns of the final share one width: 7, or more when a dance name or a place
        // in any dance needs it. A name of 9 characters makes every one of them 11 wide.
        std::size_t w = 7;
        for (const auto& d : t.dances) w = std::max(w, chars(d) + 2);
        for (const auto& places : t.places) w = columnWidth(w, places);
        // The least widths leave room for the headings: "Couple" with two blanks needs 8, "Rule"
        // needs 6.
        const std::size_t wc = columnWidth(8, t.couples), wt = columnWidth(8, t.totals),
                          wp = columnWidth(8, t.result), wr = columnWidth(6, t.rules);
        out << in << "Final\n" << in << "  " << pad("Couple", wc);
        for (const auto& d : t.dances) out << pad(d, w, true);
        out << pad("Total", wt, true) << pad("Place", wp, true) << pad("Rule", wr, true) << "\n";
        for (std::size_t i = 0; i < t.couples.size(); ++i) {
            out << in << "  " << pad(t.couples[i], wc);
            for (std::size_t d = 0; d < t.dances.size(); ++d) out << pad(t.places[d][i], w, true);
            // Couples past the end of totals, result or rules get blank cells. The places above
            // have no such check and must hold an entry for each couple in every dance.
            out << pad(i < t.totals.size() ? t.totals[i] : "", wt, true)
                << pad(i < t.result.size() ? t.result[i] : "", wp, true)
                << pad(i < t.rules.size() ? t.rules[i] : "", wr, true) << "\n";
        }
    }
    if (c.mode == "normal" && !c.incomplete) {
        std::vector<std::string> places, couples, rounds;
        for (const auto& item : c.ranking) {
            std::string place = item.at(4);
            // Couples that share a place also show the range they cover: a place of 5.5 with first
            // 5 and last 6 is printed as "5.5 (5-6)".
            if (item.at(1) != item.at(3)) place += " (" + item.at(1) + "-" + item.at(3) + ")";
            auto name = c.roundNames.find(item.at(2));
            places.push_back(place);
            couples.push_back(item.at(0));
            rounds.push_back(item.at(2) == "finale" ? "final"
                             : name != c.roundNames.end() ? name->second + " (" + item.at(2) + ")"
                                                           : item.at(2));
        }
        const std::size_t wp = columnWidth(14, places), wc = columnWidth(8, couples);
        out << in << "Ranking\n" << in << "  " << pad("Place", wp) << pad("Couple", wc) << "Eliminated in\n";
        for (std::size_t i = 0; i < places.size(); ++i)
            out << in << "  " << pad(places[i], wp) << pad(couples[i], wc) << rounds[i] << "\n";
    }
    if (c.mode == "ten") {
        if (!c.incomplete) {
            // The rows are turned into columns first, because a column's width is known only after
            // all its values have been seen.
            std::vector<std::string> places, couples, sums;
            std::vector<std::vector<std::string>> dancePlaces;
            for (const auto& item : c.overall) {
                places.push_back(item.at(1));
                couples.push_back(item.at(0));
                sums.push_back(item.size() > 2 ? item[2] : "");
                dancePlaces.push_back(item.size() > 3 ? tcl::splitList(item[3]) : std::vector<std::string>{});
            }
            std::vector<std::size_t> wd;
            // Unlike in the final, each dance has a width of its own here. A row with fewer places
            // than there are dances counts as blank in the missing columns.
            for (std::size_t d = 0; d < c.overallDances.size(); ++d) {
                std::vector<std::string> column;
                for (const auto& row : dancePlaces) column.push_back(d < row.size() ? row[d] : "");
                // A dance name of 4 characters needs 6 and leaves the least at 7; one of 10 raises
                // it to 12.
                wd.push_back(columnWidth(std::max<std::size_t>(7, chars(c.overallDances[d]) + 2), column));
            }
            const std::size_t wp = columnWidth(8, places), wc = columnWidth(8, couples), ws = columnWidth(8, sums);
            out << in << "Overall\n" << in << "  " << pad("Place", wp) << pad("Couple", wc) << pad("Sum", ws);
            for (std::size_t d = 0; d < c.overallDances.size(); ++d) out << pad(c.overallDances[d], wd[d], true);
            out << "\n";
            for (std::size_t i = 0; i < couples.size(); ++i) {
                out << in << "  " << pad(places[i], wp) << pad(couples[i], wc) << pad(sums[i], ws);
                for (std::size_t d = 0; d < c.overallDances.size(); ++d)
                    out << pad(d < dancePlaces[i].size() ? dancePlaces[i][d] : "", wd[d], true);
                out << "\n";
            }
        }
        for (const auto& sub : c.subs) textCompetition(sub, out, in);
    }
}

}  // namespace

void ResultsCommand::declare(CLI::App& app) {
    app.add_option("FILE.ska", path_, "the competition file")->required();
    app.add_flag("--json", json_, "the machine-readable form of docs/results-json.md instead of text");
}

// Gathers all results before printing any, so a file that cannot be opened or a computation that
// throws gives status 1 and leaves out empty.
int ResultsCommand::run(std::ostream& out, std::ostream& err) {
    const std::string& path = path_;
    const bool json = json_;
    Tcl_Interp* interp = newInterpreter({});
    std::vector<CompetitionResult> results;
    try {
        file::HeadlessFileUi ui;
        ui.echo = &err;
        file::LoadResult loaded = file::ioLoad(interp, path, ui);
        if (!loaded.opened) {
            Tcl_DeleteInterp(interp);
            return 1;
        }
        // The order of this list is the order of the competitions in the output.
        for (const auto& id : eventRecord(interp).getList("folders"))
            results.push_back(fromModel(competitionResults(interp, id)));
    } catch (const std::exception& e) {
        err << "qzcli results: " << path << ": " << e.what() << "\n";
        Tcl_DeleteInterp(interp);
        return 1;
    }
    // From here on only the copied strings are used, so the interpreter can go before the printing
    // starts.
    Tcl_DeleteInterp(interp);
    if (json) {
        // jsonString has converted each text to UTF-8 on its own, so this form goes straight to
        // out without the final conversion that the text form needs.
        out << "{\n  \"file\": " << jsonString(path) << ",\n  \"competitions\": [";
        for (std::size_t i = 0; i < results.size(); ++i)
            out << (i ? ", " : "") << jsonCompetition(results[i], "  ");
        out << "]\n}\n";
    } else {
        // The text is composed in the interpreter's form and written as real UTF-8.
        std::ostringstream text;
        for (std::size_t i = 0; i < results.size(); ++i) {
            if (i) text << "\n";
            textCompetition(results[i], text, "");
        }
        out << tcl::toUtf8(text.str());
    }
    return 0;
}

}  // namespace qz::cli
