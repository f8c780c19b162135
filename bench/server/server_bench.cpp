// Load on the event server, in the real window: 20 competitions, each a semi-final of 48
// couples in 6 dances before 12 adjudicators. Round after round, the scrutineer has the round's
// first dance open; the 12 adjudicators send their 6 sheets at once (72 requests on 72
// connections). Reports the answer times (request sent to answer read, on the client), the
// open grid's redraw after each sheet of its dance, and checks that every mark arrived once.
//
//   xvfb-run -a build/bench/server/bench_server
#include "host/interp.hpp"
#include "model/file_writer.hpp"
#include "model/file_ui.hpp"
#include "model/record.hpp"
#include "server/event_server.hpp"
#include "ui/app.hpp"
#include "ui/entry/entry.hpp"
#include "ui/server/server_window.hpp"
#include "ui/tk.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <tk.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

using namespace qz;
using Clock = std::chrono::steady_clock;

namespace {

// Each competition is loaded by one pass of the main loop, so kRounds is both the number of
// competitions and the number of bursts. A full run sends 20 * 12 * 6 = 1,440 sheets, the figure
// the exit status is checked against.
constexpr int kRounds = 20, kCouples = 48, kJudges = 12, kDances = 6, kCrosses = 24;
const char* const kDanceNames[kDances] = {"Waltz", "Tango", "Viennese Waltz", "Slow Foxtrot", "Quickstep", "Samba"};

// Both ends are included and the separator is one space, so words(1, 3) gives "1 2 3", which also
// reads as a Tcl list. The result is empty when from is greater than to.
std::string words(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += (s.empty() ? "" : " ") + std::to_string(i);
    return s;
}

// Writes the event straight into the records, without the editing commands. Every competition gets
// the same couples and judges and differs only in its id and label, so the bursts are comparable.
void buildEvent(Tcl_Interp* interp) {
    Record event = eventRecord(interp);
    event.set("general:title", "Server load");
    event.set("couples", words(1, kCouples));
    std::string judges;
    for (int j = 0; j < kJudges; ++j) {
        const std::string letter(1, static_cast<char>('A' + j));
        judges += (judges.empty() ? "" : " ") + letter;
        event.set("name:" + letter, "Judge " + letter);
    }
    event.set("judges", judges);
    std::string folders;
    // The dance names go through Tcl list building because "Viennese Waltz" and "Slow Foxtrot"
    // contain a space. Joining them with spaces, as is done for the judges' letters, would split
    // each into two dances.
    std::vector<tcl::Obj> dances;
    for (const char* d : kDanceNames) dances.emplace_back(d);
    for (int r = 1; r <= kRounds; ++r) {
        const std::string id = "folder" + std::to_string(r);
        folders += (folders.empty() ? "" : " ") + id;
        Record f = folderRecord(interp, id);
        f.set("label", "Competition " + std::to_string(r));
        f.set("mode", "normal");
        f.set("dances", tcl::list(dances).str());
        f.set("levels", "semi finale");
        // Each entry is a key and a value parted at the first space: "round:semi:split 0" sets
        // round:semi:split to 0. The value "{}" is stored as an empty string, so panels exists but
        // is empty.
        for (const char* key : {"round:generation user", "round:explicitNames 1", "round:use50%rule 1",
                                "round:semi:use 1", "round:semi:split 0", "round:semi.2:nb 0", "round:finale:use 1",
                                "round:finale:split 0", "round:finale:nb 0", "round:finale.2:nb 0", "panels {}"}) {
            const std::string kv = key;
            f.set(kv.substr(0, kv.find(' ')), kv.substr(kv.find(' ') + 1) == "{}" ? "" : kv.substr(kv.find(' ') + 1));
        }
        f.set("judges:requested", judges);
        f.set("round:semi:nb", kCrosses);
        f.set("round:semi:name", "Semi-final");
        f.set("round:finale:name", "Final");
        f.set("couples:names", words(1, kCouples));
        f.set("couples:all", words(1, kCouples));
        f.set("couples:semi", words(1, kCouples));
        f.set("judges:semi", judges);
        f.set("heats:semi:size", 12);
        f.set("heats:semi:type", "sub");
    }
    event.set("folders", folders);
}

// A status of 0 means that no usable answer came back. The caller counts it as refused, like any
// status other than 200.
struct Sent {
    double ms = 0;
    int status = 0;
};

// Sends one sheet on a connection of its own and blocks until the answer is complete, so it has to
// run on a client thread while the main thread keeps serving events. The time covers connecting,
// sending, waiting and reading.
Sent post(int port, const std::string& token, const std::string& body) {
    const auto start = Clock::now();
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(port));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Sent s;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0) {
        // "Connection: close" matters to the reading loop below: it reads until the server closes
        // its end, and does not look at the length of the answer.
        std::string req = "POST /api/judge/sheet HTTP/1.1\r\nHost: x\r\nConnection: close\r\nAuthorization: Bearer " +
                          token + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        ::send(fd, req.data(), req.size(), MSG_NOSIGNAL);
        std::string text;
        char buf[2048];
        ssize_t n;
        while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) text.append(buf, static_cast<std::size_t>(n));
        // In "HTTP/1.1 200 OK" the three digits of the status start at offset 9. The length test
        // keeps substr and stoi away from an empty or cut answer.
        if (text.size() > 12) s.status = std::stoi(text.substr(9, 3));
    }
    ::close(fd);
    s.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return s;
}

// Adjudicator j crosses 24 couples of 48 in dance d of round r, a different half each time.
bool crossed(int r, int j, int d, int c) { return ((c - 1 + r * 7 + j * 5 + d * 3) % kCouples) < kCrosses; }

// Takes its own copy, because sorting must not reorder the caller's samples. The index is rounded
// to the nearest sample: for 1,440 answers and p = 0.99, 0.99 * 1439 + 0.5 = 1425.11 gives index
// 1425. No samples give 0.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

}  // namespace

int main() {
    Tcl_Interp* interp = host::createInterpreter("bench", {});
    if (Tk_Init(interp) != TCL_OK) {
        std::fprintf(stderr, "no display: run under xvfb-run\n");
        return 1;
    }
    tcl::evalScript(interp, "wm withdraw .");
    // Message boxes are answered at once with their default button, or "ok" when they have none,
    // so that no dialog can hold up an unattended run.
    ui::tk::setMessageBoxHook([](const ui::tk::MessageBox& b) { return b.defaultButton.empty() ? std::string("ok") : b.defaultButton; });
    ui::buildMainWindow(interp);
    // Cancels every script still waiting in "after", so that work queued while the window was
    // built does not run during the measurements.
    tcl::evalScript(interp, "foreach id [after info] { after cancel $id }");
    tcl::eval(interp, {"wm", "geometry", guiRecord(interp).get("w:top"), "1280x900+0+0"});
    buildEvent(interp);
    tcl::evalScript(interp, "foreach f $skating::event(folders) { skating::folder:add $f [set skating::${f}(label)] }; update");

    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("qz_bench_server_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "load.ska").string();
    file::HeadlessFileUi fui;
    // The event needs a file before the server starts, since the paths of the access file and of
    // the journal are both derived from its name.
    if (!file::ioSave(interp, file, fui)) return 1;
    guiRecord(interp).set("v:filename", file);
    // One token per adjudicator, kept in the order of the letters so that tokens[j] belongs to
    // judge j. The access object is not handed to startServer, so it is saved to disk first.
    server::AccessFile access = server::AccessFile::load(server::AccessFile::pathFor(file));
    std::vector<std::string> tokens;
    for (int j = 0; j < kJudges; ++j) {
        const std::string letter(1, static_cast<char>('A' + j));
        access.ensure(letter);
        tokens.push_back(access.tokenOf(letter));
    }
    access.save();

    // The phones of a venue each have their own address; here all come from 127.0.0.1, so the
    // per-address rate limit is raised to let 72 sheets through at once.
    server::ServerSettings settings;
    // Port 0 lets the system choose a free port. The real number is read back from the running
    // server below.
    settings.port = 0;
    settings.limits.burst = 1000;
    settings.limits.requestsPerSecond = 1000;
    settings.limits.connectionsPerAddress = 100;
    if (std::string e = server::startServer(interp, settings); !e.empty()) {
        std::fprintf(stderr, "%s\n", e.c_str());
        return 1;
    }
    const int port = server::eventServer(interp)->http().port();

    // The window's redraws of the grids after sheets arrived (each grid once per burst).
    std::vector<double> redraws;
    ui::serverui::setRedrawObserver([&](double ms) { redraws.push_back(ms); });

    std::vector<double> answers;
    std::mutex mutex;
    int refused = 0;
    const auto begin = Clock::now();
    for (int r = 1; r <= kRounds; ++r) {
        const std::string folder = "folder" + std::to_string(r);
        tcl::eval(interp, {"skating::gui:select", 1, folder + ".semi"});
        tcl::evalScript(interp, "update");
        // Each thread copies j and d, which change while threads are being started, but refers to
        // r and folder. That holds only because all threads are joined before the pass ends.
        std::vector<std::thread> phones;
        std::atomic<int> done{0};
        for (int j = 0; j < kJudges; ++j)
            for (int d = 0; d < kDances; ++d)
                phones.emplace_back([&, j, d] {
                    // Builds pairs such as ["17",1],["18",0]. For competition 1, judge A and the
                    // Waltz, crossed() picks couples 1 to 17 and 42 to 48, which makes the 24
                    // crosses.
                    std::string marks;
                    for (int c = 1; c <= kCouples; ++c)
                        marks += std::string(marks.empty() ? "" : ",") + "[\"" + std::to_string(c) + "\"," +
                                 (crossed(r, j, d, c) ? "1" : "0") + "]";
                    Sent s = post(port, tokens[static_cast<std::size_t>(j)],
                                  "{\"competition\":\"" + folder + "\",\"round\":\"semi\",\"dance\":\"" + kDanceNames[d] +
                                      "\",\"marks\":[" + marks + "]}");
                    // The lock covers answers and refused, which all client threads share. done is
                    // atomic because the main thread polls it without the lock, and it is raised
                    // last, once the result is recorded.
                    std::lock_guard<std::mutex> lock(mutex);
                    answers.push_back(s.ms);
                    if (s.status != 200) ++refused;
                    ++done;
                });
        // The event loop as the window runs it: asleep until a request (or the 5 ms check) wakes it.
        while (done < kJudges * kDances) {
            // The client threads raise done without waking Tcl, so without this timer the wait
            // could sleep on after the last answer. It is deleted each time because another event
            // may have ended the wait first.
            Tcl_TimerToken t = Tcl_CreateTimerHandler(5, [](ClientData) {}, nullptr);
            Tcl_DoOneEvent(TCL_ALL_EVENTS);
            Tcl_DeleteTimerHandler(t);
        }
        for (auto& t : phones) t.join();
        // Runs the redraws still pending, so that they are observed before the next pass selects
        // another grid.
        tcl::evalScript(interp, "update");
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();

    // Every mark arrived, once, at its adjudicator's place.
    int wrong = 0;
    for (int r = 1; r <= kRounds; ++r) {
        Record f = folderRecord(interp, "folder" + std::to_string(r));
        for (int d = 0; d < kDances; ++d)
            for (int c = 1; c <= kCouples; ++c) {
                // The list holds one mark per adjudicator, with judge j at index j. A list of the
                // wrong length counts as 12 wrong marks, and the length test comes first so that a
                // short list is never indexed past its end.
                std::vector<std::string> list = f.getList("notes:semi:" + std::to_string(c) + ":" + kDanceNames[d]);
                for (int j = 0; j < kJudges; ++j)
                    wrong += static_cast<int>(list.size()) != kJudges || list[static_cast<std::size_t>(j)] != (crossed(r, j, d, c) ? "1" : "0");
            }
    }
    // The journal is read back from disk as a second count, independent of the answers the clients
    // received.
    int accepted = 0;
    for (const server::JournalEntry& e : server::Journal::read(server::Journal::pathFor(file))) accepted += e.kind == "accepted";

    std::printf("sheets %zu (refused %d), wrong marks %d, journalled %d, %.1f s\n", answers.size(), refused, wrong,
                accepted, seconds);
    std::printf("answer   p50 %.1f ms  p99 %.1f ms  max %.1f ms\n", percentile(answers, 0.5), percentile(answers, 0.99),
                *std::max_element(answers.begin(), answers.end()));
    std::printf("redraw   p50 %.1f ms  p99 %.1f ms  max %.1f ms  (%zu redraws of the open grid)\n",
                percentile(redraws, 0.5), percentile(redraws, 0.99),
                redraws.empty() ? 0.0 : *std::max_element(redraws.begin(), redraws.end()), redraws.size());
    server::stopServer(interp);
    std::filesystem::remove_all(dir);
    // Only correctness decides the exit status: no wrong mark, no refusal and exactly 1,440
    // accepted sheets. The timings are printed but never fail the run.
    return wrong == 0 && refused == 0 && accepted == kRounds * kJudges * kDances ? 0 : 1;
}
