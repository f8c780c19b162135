/*
 * Checks the records of an event and gathers what it finds as lines of text instead of stopping at
 * the first problem. A file is examined twice: first its parsed records as they were written, then
 * the records found in the interpreter after loading. The raw pass has to come first, because
 * loading can complete what the file lacks and would hide the gap. A trial formatting at the end
 * shows whether the event can be saved. An event already in the interpreter gets the second pass
 * alone.
 */
#include "model/records_check.hpp"

#include "model/excerpt.hpp"
#include "model/file_keys.hpp"
#include "model/file_reader.hpp"
#include "model/file_ui.hpp"
#include "model/file_writer.hpp"
#include "model/identifiers.hpp"
#include "model/numbers.hpp"
#include "model/record.hpp"

#include <cmath>
#include <map>
#include <set>

namespace qz::model {

namespace {

using Body = std::map<std::string, std::string>;

// Takes the words in pairs. A last key without a value is dropped, and a repeated key keeps its
// last value: a 1 b 2 a 3 gives a = 3 and b = 2.
Body bodyMap(const tcl::Obj& body) {
    Body out;
    auto words = tcl::elements(body);
    for (size_t i = 0; i + 1 < words.size(); i += 2) out[words[i].str()] = words[i + 1].str();
    return out;
}

// A value that is no list counts as an empty one, so one malformed value does not end the raw
// checks.
std::vector<std::string> listOf(const std::string& value) {
    try {
        return tcl::splitList(value);
    } catch (const tcl::Error&) {
        return {};
    }
}

// The start number of a couple number (12.1 → 12); false for text that is not a number.
bool startNumber(const std::string& couple, long& number) {
    double v = 0;
    if (!file::coupleValue(couple, v)) return false;
    auto whole = wholeNumber<long>(std::floor(v));  // 1e26 is a number but no start number
    if (!whole) return false;
    number = *whole;
    return true;
}

// Holds references to the caller's problem list, which must outlive it. The sets of couples,
// judges and start numbers are filled by records() and read by competition(); the raw checks do
// without them and work on the parsed text.
class Checker {
public:
    Checker(Tcl_Interp* interp, std::vector<std::string>& problems) : interp_(interp), problems_(problems) {}

    // The round keys that the writer needs and the file does not hold.
    void rawRoundKeys(const std::string& id, const Body& body) {
        auto levels = body.find("levels");
        if (levels == body.end()) return;
        for (const auto& r : listOf(levels->second)) {
            if (r.find('.') != std::string::npos) continue;
            for (const char* field : {"use", "split", "name"}) {
                std::string key = id::roundKey(r, field);
                if (!body.count(key)) problem(id, "missing round key " + excerpt(key));
            }
            // A round whose split is 1 needs one more key, the name of its second chance. A
            // missing split key was already reported above and asks for nothing further here.
            auto split = body.find(id::roundKey(r, "split"));
            if (split != body.end() && split->second == "1" && !body.count(id::roundKey(id::secondChanceId(r), "name")))
                problem(id, "missing round key " + id::roundKey(id::secondChanceId(r), "name"));
        }
    }

    // Invariant 6 on the file as written (reading may create records): every listed
    // competition has a record, every ten-dance competition one sub-competition per dance.
    void rawCompetitions(const file::ParsedFile& parsed) {
        std::map<std::string, Body> bodies;
        for (const auto& [name, body] : parsed.records) {
            Body b = bodyMap(body);
            // Records of the same name are merged. insert does not overwrite, so when two of them
            // hold the same key the value of the earlier record stays.
            bodies[name].insert(b.begin(), b.end());
        }
        auto ev = bodies.find("event");
        if (ev == bodies.end()) {
            problem("file", "no event record");
            return;
        }
        // Indexing these local maps gives empty text for a missing key: an event without folders
        // lists nothing to check, and a competition without mode is not treated as a ten-dance.
        for (const auto& id : listOf(ev->second["folders"])) {
            auto f = bodies.find(id);
            if (f == bodies.end()) {
                problem(id, "competition listed in folders has no record");
                continue;
            }
            if (f->second["mode"] != "ten") continue;
            for (const auto& d : listOf(f->second["dances"]))
                if (!bodies.count(subFolderId(id, d)))
                    problem(id, "ten-dance competition has no sub-competition for \"" + excerpt(d) + "\"");
        }
    }

    // Collects the couples, start numbers and judges of the event before the first call of
    // competition(), which compares against them; with empty sets it would report each couple and
    // judge as unknown.
    void records() {
        Record ev = eventRecord(interp_);
        for (const auto& c : ev.getList("couples")) {
            couples_.insert(c);
            long n = 0;
            if (startNumber(c, n)) startNumbers_.insert(n);
            else problem("event", "couple number \"" + excerpt(c) + "\" is not a number");
        }
        for (const auto& j : ev.getList("judges")) judges_.insert(j);
        for (const auto& p : ev.getList("panels"))
            for (const auto& j : ev.getList(id::panelJudgesKey(p)))
                if (!judges_.count(j)) problem("event", "panel " + excerpt(p) + " names judge " + excerpt(j) + " who does not exist");

        std::set<std::string> listed;
        for (const auto& id : ev.getList("folders")) {
            listed.insert(id);
            Record f(interp_, id);
            if (!f.exists()) continue;  // reported from the file itself
            if (f.get("mode") == "ten") {
                // For a ten-dance the checks run on the sub-competition records that exist, not on
                // the keys of the parent.
                for (const auto& d : f.getList("dances")) {
                    std::string sub = subFolderId(id, d);
                    if (Record(interp_, sub).exists()) competition(sub);
                }
            } else {
                competition(id);
            }
        }
    }

    // Shortens the record name but takes the text as given, so a caller quoting a long value from
    // the file has to pass it through excerpt first.
    void problem(const std::string& where, const std::string& what) {
        problems_.push_back(excerpt(where) + ": " + what);
    }

private:
    // Checks one record against the sets of the event: first the round named in its keys, then the
    // couples and judges in its lists, and last the marks of each round, couple and dance.
    void competition(const std::string& id) {
        Record f(interp_, id);
        static const char* groups[] = {"dances:", "comments:", "judges:", "couples:",
                                       "startIn:", "exclusion:", "heats:", "notes:"};
        for (const auto& key : f.keys()) {
            for (const char* g : groups) {
                std::string_view k(key);
                if (k.substr(0, std::string_view(g).size()) != g) continue;
                auto parts = file::splitKey(k, 3);
                // A key that splits into a single part gives an empty round name instead of
                // reading past the end.
                std::string round(parts.size() > 1 ? parts[1] : std::string_view{});
                if (id::roundRank(round) < 0) problem(id, "key " + excerpt(key) + " names no round");
            }
        }
        // Compared here as the full text of the couple number, unlike the round lists below.
        for (const auto& c : f.getList(id::couplesKey("names")))
            if (!couples_.count(c)) problem(id, "couples:names lists couple " + excerpt(c) + " who does not exist");
        std::map<std::string, std::string> startIn;  // couple → round
        for (const auto& key : f.keys()) {
            bool couplesList = key.rfind("couples:", 0) == 0 && key != "couples:names";
            bool startList = key.rfind("startIn:", 0) == 0;
            if (couplesList || startList) {
                for (const auto& c : f.getList(key)) {
                    long n = 0;
                    // Only the start number has to exist. When the event holds 12.1, a round list
                    // with 12.2 passes because both give 12, while couples:names with 12.2 is
                    // reported above.
                    if (!startNumber(c, n) || !startNumbers_.count(n))
                        problem(id, excerpt(key) + " lists couple " + excerpt(c) + " who does not exist");
                    if (startList) {
                        // emplace keeps the round first seen for the couple, so a second entry
                        // finds it and can name both. The 8 is the length of "startIn:". Keys come
                        // in no particular order, so either round may be named first.
                        auto [it, fresh] = startIn.emplace(c, key.substr(8));
                        if (!fresh)
                            problem(id, "couple " + excerpt(c) + " starts in two rounds (" + excerpt(it->second) +
                                            " and " + excerpt(key.substr(8)) + ")");
                    }
                }
            }
            if (key.rfind("judges:", 0) == 0)
                for (const auto& j : f.getList(key))
                    if (!judges_.count(j)) problem(id, excerpt(key) + " lists judge " + excerpt(j) + " who does not exist");
        }
        std::vector<std::string> dances = f.getList("dances");
        for (const auto& r : f.getList("levels")) {
            size_t judges = f.getList(id::judgesKey(r)).size();
            // A round with its own dances key uses that list, even an empty one; otherwise the
            // dances of the competition apply.
            std::vector<std::string> roundDances =
                f.has(id::dancesKey(r)) ? f.getList(id::dancesKey(r)) : dances;
            for (const auto& c : f.getList(id::couplesKey(r)))
                for (const auto& d : roundDances) {
                    std::string key = id::notesKey(r, c, d);
                    // A missing notes key is no problem; the number and values of the marks are
                    // checked once the key exists.
                    if (!f.has(key)) continue;
                    const std::vector<std::string> list = f.getList(key);
                    size_t marks = list.size();
                    if (marks != judges)
                        problem(id, excerpt(key) + " holds " + std::to_string(marks) + " marks for " +
                                        std::to_string(judges) + " judges");
                    // What the results never compute with: a cross other than 0 and 1, a place
                    // of the final outside 1 to its number of couples (0: not yet entered).
                    const bool final = r == "finale";
                    // In a final of 6 couples 0 and the values from 1 to 6 pass and 7 is reported.
                    // In the other rounds just 0 and 1 pass.
                    const double places = static_cast<double>(f.getList(id::couplesKey(r)).size());
                    // Stops at the number of judges as well, since surplus marks were already
                    // reported by the count above.
                    for (size_t j = 0; j < list.size() && j < judges; ++j) {
                        double v = 0;
                        tcl::Obj mark(list[j]);
                        // With a null interpreter a failed conversion leaves no error message
                        // behind; text that is no number is reported below.
                        const bool number = Tcl_GetDoubleFromObj(nullptr, mark.get(), &v) == TCL_OK;
                        const bool ok = final ? number && (v == 0 || (v >= 1 && v <= places))
                                              : number && (v == 0 || v == 1);
                        if (ok) continue;
                        problem(id, excerpt(key) + " holds \"" + excerpt(list[j]) + "\", which is no " +
                                        (final ? "place of a final of " + std::to_string(static_cast<long>(places)) +
                                                     " couples"
                                               : std::string("cross (0 or 1)")) +
                                        "; the marks stay incomplete until it is corrected");
                        // One bad mark is reported for each notes key; the loop over the dances
                        // goes on.
                        break;
                    }
                }
        }
    }

    Tcl_Interp* interp_;
    std::vector<std::string>& problems_;
    std::set<std::string> couples_, judges_;
    std::set<long> startNumbers_;
};

}  // namespace

// Works on the records in the interpreter alone, so a listed competition without a record is
// passed over here; that is reported when a file is checked.
std::vector<std::string> checkRecords(Tcl_Interp* interp) {
    std::vector<std::string> problems;
    Checker(interp, problems).records();
    return problems;
}

// Loads the file into `interp`, where records() then reads it, so do not pass an interpreter whose
// current event is still needed.
std::vector<std::string> checkCompetitionFile(Tcl_Interp* interp, const std::string& path) {
    std::vector<std::string> problems;
    Checker checker(interp, problems);
    try {
        file::ParsedFile parsed = file::parseCompetitionFile(interp, path);
        for (const auto& [name, body] : parsed.records) {
            if (name == "event") continue;
            Body b = bodyMap(body);
            if (b.count("levels") && b["mode"] != "ten") checker.rawRoundKeys(name, b);
        }
        checker.rawCompetitions(parsed);
        file::HeadlessFileUi ui;
        // The parsed file is moved into the load, so the raw checks that read it must stay above
        // this call.
        file::LoadResult loaded = file::ioLoad(interp, path, ui, std::move(parsed));
        // A refused load goes to the same handler as a parse error, and the checks on loaded
        // records are skipped.
        if (!loaded.opened) throw file::ParseError(loaded.failure);
        if (loaded.tooRecent)
            checker.problem("file", "written by a newer version; keys this version does not know are lost on saving");
        for (const auto& name : loaded.ignoredRecords)
            checker.problem(name, "record is not a competition of the event and is ignored");
        // What reading completed so that the event can be saved (each line names its record).
        for (const auto& repaired : loaded.repairs) problems.push_back("completed on reading: " + repaired);
        checker.records();
        // The formatted text is discarded; what counts is whether formatting throws. Its own try
        // block reports that as a failure to save, not to read.
        try {
            (void)file::formatNormal(interp);
        } catch (const std::exception& e) {
            checker.problem("file", std::string("cannot be saved: ") + e.what());
        }
    } catch (const file::ParseError& e) {
        problems.push_back(std::string("parse error: ") + e.what());
    } catch (const std::exception& e) {
        problems.push_back(std::string("cannot read: ") + e.what());
    }
    // Problems gathered before an exception are returned too, with the error as the last line.
    return problems;
}

}  // namespace qz::model
