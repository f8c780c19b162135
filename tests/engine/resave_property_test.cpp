// A save keeps the event: over generated events and damaged copies of their files, whatever
// opens is saved, and the saved file reads back into exactly the records it was written from,
// with the same results for every competition.
#include "fuzz/resave_property.hpp"
#include "host/interp.hpp"
#include "model/file_reader.hpp"
#include "model/file_writer.hpp"
#include "model/command.hpp"
#include "model/folders.hpp"
#include "model/record.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

namespace qz {
namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

// Texts that the list notation must carry through a save unchanged.
const Words kHostile = {"Cup", "a b", "{", "}", "x}{y", "back\\", "[exit 3]", "$x", "\"q", "#hash", "",
                        "Éloïse 😀", " lead", "two\nlines", "1\\}\n    folder1.x \\{"};
// Names containing a blank, such as Viennese Waltz, need quoting inside a list.
const Words kDances = {"Waltz", "Tango", "Viennese Waltz", "Samba", "Cha Cha", "Jive"};
// Values a damaged file may hold where a mark, a flag or a number stands.
const Words kDamage = {"{}", "{a b c}", "{1\\}\n    folder1.x \\{}", "12345678901", "-2147483649", "1e308",
                       "{-1 2 9}", "x", "{\"}", "0x1"};

// Fills the records of an interpreter with a random event. Every choice draws from the one engine
// seeded in the constructor, so adding or reordering a draw changes everything generated after it.
// The damage applied later to the saved text continues the same sequence.
class Generator {
public:
    Generator(Tcl_Interp* interp, unsigned seed) : interp_(interp), random_(seed) {}

    // A whole event: couples (aliases too), adjudicators, competitions of both kinds with their
    // round plans and random marks in every round.
    void event() {
        Record ev = eventRecord(interp_);
        Words couples;
        const int n = pick(3, 24);
        // Aliases count towards n, so the list can end with n + 1 entries when the last couple
        // drawn also gets one.
        while (static_cast<int>(couples.size()) < n) {
            std::string c = std::to_string(pick(1, 9999));
            // A number already taken is drawn again. The aliases are then unique too, each being
            // made from a new number.
            if (std::find(couples.begin(), couples.end(), c) != couples.end()) continue;
            couples.push_back(c);
            ev.set(id::nameKey(c), hostile());
            ev.set(id::schoolKey(c), hostile());
            if (pick(0, 5) == 0) {
                couples.push_back(c + ".1");
                ev.set(id::nameKey(c + ".1"), hostile());
            }
        }
        ev.setList("couples", couples);
        Words judges;
        for (int j = 0, k = pick(1, 7); j < k; ++j) {
            judges.push_back(std::string(1, static_cast<char>('A' + j)));
            ev.set(id::nameKey(judges.back()), hostile());
        }
        ev.setList("judges", judges);
        ev.setList("panels", {"1"});
        ev.set(id::panelNameKey("1"), hostile());
        ev.setList(id::panelJudgesKey("1"), {judges.front()});
        ev.set("general:title", hostile());
        ev.set("general:comment", hostile());
        ev.set("attributes:_place", hostile());
        Words folders;
        for (int f = 1, m = pick(1, 3); f <= m; ++f) {
            const std::string id = "folder" + std::to_string(f);
            folders.push_back(id);
            Words dances = someOf(kDances, 1, 3);
            std::vector<std::string> starts;
            // An alias such as 12.1 does not start by itself. Each plain number enters with a
            // chance of three in four.
            for (const auto& c : couples)
                if (c.find('.') == std::string::npos && pick(0, 3) != 0) starts.push_back(c);
            // The first entry is a plain number, because an alias is added after its couple, so no
            // competition is left without starters.
            if (starts.empty()) starts.push_back(couples.front());
            if (pick(0, 3) == 0) {
                // One folder in four combines several dances; its couples, rounds and marks go
                // into one sub-folder per dance. The folder is initialised first because
                // competition() reads the dances back from the record.
                model::folderInitTen(interp_, id, hostile(), dances);
                for (const auto& d : dances) competition(subFolderId(id, d), starts, judges);
            } else {
                model::folderInitNormal(interp_, id, hostile(), dances);
                competition(id, starts, judges);
            }
            Record(interp_, id).set("attributes:type", hostile());
        }
        ev.setList("folders", folders);
    }

    // Both bounds are included, and lo must not exceed hi.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
    std::string hostile() { return kHostile[static_cast<std::size_t>(pick(0, static_cast<int>(kHostile.size()) - 1))]; }
    std::mt19937& random() { return random_; }

private:
    Words someOf(const Words& all, int lo, int hi) {
        Words shuffled = all;
        std::shuffle(shuffled.begin(), shuffled.end(), random_);
        // The count is capped at the size of the list, so resize shortens and does not add empty
        // entries. The shuffled order is kept, which also varies the order of adjudicators from
        // round to round.
        shuffled.resize(static_cast<std::size_t>(std::min<int>(pick(lo, hi), static_cast<int>(all.size()))));
        return shuffled;
    }

    // The couples are taken by value because they are sorted here, while the caller reuses its
    // list for the next dance.
    void competition(const std::string& id, Words couples, const Words& judges) {
        Record f(interp_, id);
        std::sort(couples.begin(), couples.end(), [](const std::string& a, const std::string& b) { return std::stod(a) < std::stod(b); });
        f.setList("couples:names", couples);
        f.setList("couples:all", couples);
        // A plug-in may set any text where a flag stands.
        f.set("round:use50%rule", pick(0, 5) == 0 ? hostile() : pick(0, 1) ? "1" : "0");
        // The round plan is generated from the couples set above, so this must precede the reading
        // of levels. If the command is not registered, the levels are whatever the folder already
        // had.
        if (tcl::hasCommand(interp_, "::skating::manage:rounds:generate"))
            tcl::eval(interp_, {"skating::manage:rounds:generate", id, "create"});
        const Words levels = f.getList("levels");
        const Words dances = f.getList("dances");
        Words inRound = couples;
        for (const auto& r : levels) {
            Words roundJudges = someOf(judges, 1, static_cast<int>(judges.size()));
            f.setList(id::judgesKey(r), roundJudges);
            f.setList(id::couplesKey(r), inRound);
            // Leading blanks and a trailing newline show whether a save trims the text of a
            // comment.
            f.set(id::commentsKey(r), "  " + hostile() + "\n");
            for (const auto& c : inRound)
                for (const auto& d : dances) {
                    // One mark per adjudicator of this round. In the final it is a place from 1 to
                    // the number of couples, drawn independently, so an adjudicator may give one
                    // place twice; in other rounds it is a cross or none.
                    Words marks;
                    for (std::size_t j = 0; j < roundJudges.size(); ++j)
                        marks.push_back(r == "finale" ? std::to_string(pick(1, static_cast<int>(inRound.size())))
                                                      : std::to_string(pick(0, 1)));
                    f.setList(id::notesKey(r, c, d), marks);
                }
            // The next round: about half of the couples, never none.
            Words next;
            for (const auto& c : inRound)
                if (pick(0, 1)) next.push_back(c);
            // When the draw drops every couple, the first one goes on, since an empty round would
            // leave pick(1, 0) for the marks of a final.
            if (next.empty()) next.push_back(inRound.front());
            inRound = next;
            // After each round there is one chance in five to stop, leaving the later levels
            // without couples or marks.
            if (pick(0, 4) == 0) break;  // a competition still running
        }
    }

    Tcl_Interp* interp_;
    std::mt19937 random_;
};

// The lines of a text, damaged once: a line removed, doubled or moved, a value replaced by
// one of kDamage, or the text cut short.
std::string damaged(const std::string& text, Generator& g) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // A text this short is returned unchanged. From three lines on, the draw below can skip the
    // first line and still have a choice.
    if (lines.size() < 3) return text;
    auto at = static_cast<std::size_t>(g.pick(1, static_cast<int>(lines.size()) - 1));
    // Values 0 to 3 match the cases below, 4 falls to the default that cuts the text, and 5 aims
    // at a setting before turning into 0 or 3.
    int how = g.pick(0, 5);
    if (how == 5) {
        // Most often a setting of a competition rather than one of its many marks.
        std::vector<std::size_t> settings;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind("    round:", 0) == 0 || lines[i].rfind("    mode ", 0) == 0 ||
                lines[i].rfind("    levels ", 0) == 0 || lines[i].rfind("    panels ", 0) == 0 ||
                lines[i].rfind("    label ", 0) == 0 || lines[i].rfind("    folders ", 0) == 0)
                settings.push_back(i);
        if (!settings.empty()) at = settings[static_cast<std::size_t>(g.pick(0, static_cast<int>(settings.size()) - 1))];
        // A chosen setting is removed one time in four and otherwise has its value replaced. If no
        // setting was found, the line drawn first is used.
        how = g.pick(0, 3) == 0 ? 0 : 3;
    }
    switch (how) {
    case 0: lines.erase(lines.begin() + static_cast<long>(at)); break;
    case 1: lines.insert(lines.begin() + static_cast<long>(at), lines[at]); break;
    // Both positions may be the same, in which case the text stays as it was.
    case 2: std::swap(lines[at], lines[static_cast<std::size_t>(g.pick(1, static_cast<int>(lines.size()) - 1))]); break;
    case 3: {
        std::string& l = lines[at];
        const auto key = l.find_first_not_of(' ');
        // The key runs from the first character that is not a blank to the next blank, and all
        // after that is replaced: "    mode normal" can become "    mode x". A line without a
        // value is left alone.
        const auto blank = key == std::string::npos ? std::string::npos : l.find(' ', key);
        if (blank != std::string::npos)
            l = l.substr(0, blank + 1) + kDamage[static_cast<std::size_t>(g.pick(0, static_cast<int>(kDamage.size()) - 1))];
        break;
    }
    // Keeps the lines before the chosen one. Position 0 is not drawn for this case, so at least
    // the first line remains.
    default: lines.resize(at); break;
    }
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// Runs the cycle of load, save and load again in one interpreter, with its files in a temporary
// directory. resave() returns a description of the first difference, so a test compares it with
// the empty string and prints the cause on failure.
class ResaveProperty : public ::testing::Test {
protected:
    void SetUp() override {
        interp = host::createInterpreter("test", {});
        // The process number keeps test processes running at the same time from sharing files or
        // deleting each other's directory.
        dir = fs::temp_directory_path() / ("qz_resave_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        Tcl_DeleteInterp(interp);
    }
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = (dir / name).string();
        // Binary mode keeps line ends unchanged. The temporary stream closes at the end of this
        // statement, so the file is complete before its path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Opens `path`; when it opens, saves it and reads the saved file back, and gives what
    // differs (empty when nothing does, or when the file was refused).
    std::string resave(const std::string& path, bool& opened) {
        file::HeadlessFileUi ui;
        opened = file::ioLoad(interp, path, ui).opened;
        // A refused file counts as no difference; the caller tells the two apart by the opened
        // flag.
        if (!opened) return {};
        const std::string saved = (dir / "saved.ska").string();
        try {
            // A save that returns false and one that throws are both reported as text, so one bad
            // file does not end the run over the others.
            if (!file::ioSave(interp, saved, ui)) return "the save wrote nothing";
        } catch (const std::exception& e) {
            return std::string("the save failed: ") + e.what();
        }
        // The reference is taken after the save but before the reload replaces the records.
        // Computing results may store keys such as result:semi, so the records are captured first
        // here and compared first below.
        const resave::Records before = resave::records(interp);
        const std::vector<std::string> results = resave::results(interp);
        // Relies on a refused load having logged at least one message, since back() needs a log
        // that is not empty.
        if (!file::ioLoad(interp, saved, ui).opened) return "the saved file does not open: " + ui.log.back();
        if (std::string fault = resave::compare(interp, before, resave::records(interp)); !fault.empty()) return fault;
        if (resave::results(interp) != results) return "the results changed";
        return {};
    }

    Tcl_Interp* interp = nullptr;
    fs::path dir;
};

TEST_F(ResaveProperty, generatedAndDamagedEventsReadBackAsTheyWereSaved) {
    int opened = 0, refused = 0;
    // Thirty events with twelve damaged copies each give 360 files, besides the thirty undamaged
    // ones.
    for (unsigned seed = 1; seed <= 30; ++seed) {
        // Removes the records left by the last damaged file, so the generator starts without them.
        file::discardEvent(interp);
        Generator g(interp, seed);
        g.event();
        file::HeadlessFileUi ui;
        const std::string original = (dir / "generated.ska").string();
        // Stops the test on failure, because the reading and damaging below need this file.
        ASSERT_TRUE(file::ioSave(interp, original, ui)) << "seed " << seed;
        const std::string text = read(original);
        bool open = false;
        EXPECT_EQ(resave(original, open), "") << "seed " << seed;
        // The empty answer above would also come from a refused file, so opening is checked
        // separately for the undamaged event.
        EXPECT_TRUE(open) << "seed " << seed;
        for (int k = 0; k < 12; ++k) {
            // Each copy is damaged from the original text rather than from the previous copy, so
            // it carries a single kind of damage. The full text is printed on failure, which
            // spares replaying the earlier draws.
            const std::string damagedText = damaged(text, g);
            EXPECT_EQ(resave(write("damaged.ska", damagedText), open), "")
                << "seed " << seed << " damage " << k << "\n" << damagedText;
            (open ? opened : refused)++;
        }
    }
    // Both sides of the property are exercised: damaged files that open, and ones refused.
    EXPECT_GT(opened, 100);
    // Without these floors the test could pass while nearly every damaged file fell on one side,
    // leaving the other untested.
    EXPECT_GT(refused, 10);
}

}  // namespace
}  // namespace qz
