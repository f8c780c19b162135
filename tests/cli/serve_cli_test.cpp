// qzcli print access and qzcli serve, run as the built executables: the cards' QR codes lead to
// the tokens of the access file, the event file is locked while it is served, and a server
// killed right after answering "received" a hundred times loses no mark.
#include "tests/test_util.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const std::string kQzcli = QZ_BINARY_DIR "/host/qzcli";
const fs::path kFixture = fs::path(QZ_SOURCE_DIR) / "tests/server/fixtures/marking.ska";

using qz::test::readFile;

std::string run(const std::string& cmd, int* status = nullptr) {
    std::string out;
    FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int raw = ::pclose(p);
    if (status) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

bool onPath(const char* tool) { return run(std::string("command -v ") + tool).find('/') != std::string::npos; }

// letter -> token, as the access file holds them.
std::map<std::string, std::string> tokens(const fs::path& access) {
    std::map<std::string, std::string> out;
    std::istringstream in(readFile(access));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream w(line);
        std::string judge, token, state;
        w >> judge >> token >> state;
        if (state == "valid") out[judge] = token;
    }
    return out;
}

// An event of one semi-final of twelve couples, six crosses asked, four dances and 25
// adjudicators A to Y: a hundred sheets.
std::string hundredSheetsEvent() {
    std::string judges, names;
    for (char j = 'A'; j <= 'Y'; ++j) {
        judges += std::string(judges.empty() ? "" : " ") + j;
        names += std::string("    name:") + j + " {Judge " + j + "}\n";
    }
    std::string couples = "1 2 3 4 5 6 7 8 9 10 11 12", coupleNames;
    for (int c = 1; c <= 12; ++c) coupleNames += "    name:" + std::to_string(c) + " {Couple " + std::to_string(c) + "}\n";
    return "event {\n    version 15\n\n    couples {" + couples + "}\n    judges {" + judges +
           "}\n    panels {}\n    useCountry 0\n    folders folder1\n\n" + coupleNames + names +
           "    general:title Load\n}\n\n\nfolder1 {\n    label Open\n    mode normal\n"
           "    dances {Waltz Tango Foxtrot Quickstep}\n    levels {semi finale}\n    round:generation user\n"
           "    round:explicitNames 1\n    round:use50%rule 1\n    round:semi:use 1\n    round:semi:split 0\n"
           "    round:semi:nb 6\n    round:semi.2:nb 0\n    round:finale:use 1\n    round:finale:split 0\n"
           "    round:finale:nb 0\n    round:finale.2:nb 0\n    panels {}\n    judges:requested {" + judges +
           "}\n    couples:names {" + couples + "}\n    couples:all {" + couples + "}\n    couples:semi {" + couples +
           "}\n    judges:semi {" + judges + "}\n}\n";
}

struct Answer {
    int status = 0;
    std::string body;
};

Answer post(int port, const std::string& path, const std::string& token, const std::string& body) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(port));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Answer a;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
        ::close(fd);
        return a;
    }
    std::string req = "POST " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nAuthorization: Bearer " + token +
                      "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    ::send(fd, req.data(), req.size(), MSG_NOSIGNAL);
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) text.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    if (text.size() > 12) a.status = std::stoi(text.substr(9, 3));
    std::size_t b = text.find("\r\n\r\n");
    if (b != std::string::npos) a.body = text.substr(b + 4);
    return a;
}

// qzcli serve in the background; its port read from what it prints. A test that stops early
// (a failed assertion) still ends it.
struct Served {
    pid_t pid = -1;
    int port = 0;
    std::string out;
    Served() = default;
    Served(const Served&) = delete;
    Served(Served&& o) noexcept : pid(o.pid), port(o.port), out(std::move(o.out)) { o.pid = -1; }
    ~Served() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

Served serve(const fs::path& file, const fs::path& log) {
    Served s;
    s.pid = ::fork();
    if (s.pid == 0) {
        FILE* f = std::fopen(log.c_str(), "w");
        ::dup2(::fileno(f), 1);
        ::dup2(::fileno(f), 2);
        ::execl(kQzcli.c_str(), kQzcli.c_str(), "serve", file.c_str(), "--port", "0", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    for (int i = 0; i < 200 && s.port == 0; ++i) {
        ::usleep(50000);
        s.out = readFile(log);
        std::size_t at = s.out.find("http://127.0.0.1:");
        if (at != std::string::npos && s.out.find('\n', at) != std::string::npos) s.port = std::stoi(s.out.substr(at + 17));
    }
    return s;
}

int wait(pid_t pid) {
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    return raw;
}

class ServeCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = qz::test::freshTestFolder("qz_serve_cli");
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(ServeCliTest, theCardsQrCodesLeadToTheAdjudicatorsTokens) {
    const fs::path event = dir / "winter.ska";
    fs::copy_file(kFixture, event);
    const std::string before = readFile(event);
    int status = 0;
    std::string out = run(kQzcli + " print " + event.string() + " access --option pref:server:address=10.1.2.3 -o " +
                          (dir / "cards.pdf").string(), &status);
    ASSERT_EQ(status, 0) << out;
    const fs::path access = dir / "winter.access";
    struct stat st{};
    ASSERT_EQ(::stat(access.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const auto first = tokens(access);
    ASSERT_EQ(first.size(), 4u);  // A to D
    EXPECT_EQ(readFile(event), before);  // no token in the event file, nothing changed
    for (const auto& [judge, token] : first) EXPECT_EQ(before.find(token), std::string::npos);
    // Printed again: the same cards.
    run(kQzcli + " print " + event.string() + " access --option pref:server:address=10.1.2.3 -o " +
        (dir / "again.pdf").string());
    EXPECT_EQ(tokens(access), first);

    if (!onPath("pdftoppm") || !onPath("zbarimg")) GTEST_SKIP() << "poppler-utils and zbar-tools read the QR codes";
    run("pdftoppm -r 150 -png " + (dir / "cards.pdf").string() + " " + (dir / "page").string());
    const std::string codes = run("zbarimg -q " + (dir / "page-1.png").string());
    for (const auto& [judge, token] : first)
        EXPECT_NE(codes.find("QR-Code:http://10.1.2.3:8080/j/" + token), std::string::npos) << judge << "\n" << codes;
    // The short code printed beside it is the same token.
    const std::string text = run("pdftotext " + (dir / "cards.pdf").string() + " -");
    EXPECT_NE(text.find(first.at("A").substr(0, 4) + "-" + first.at("A").substr(4, 4)), std::string::npos) << text;
}

TEST_F(ServeCliTest, aServerKilledAfterAHundredReceivedSheetsLosesNoMark) {
    const fs::path event = dir / "load.ska";
    std::ofstream(event, std::ios::binary) << hundredSheetsEvent();
    ASSERT_EQ(run(kQzcli + " print " + event.string() + " access -o " + (dir / "cards.ps").string())
                  .find("printed"), 0u);
    const auto access = tokens(dir / "load.access");
    ASSERT_EQ(access.size(), 25u);

    Served s = serve(event, dir / "serve.log");
    ASSERT_GT(s.port, 0) << s.out;
    // A second program on the same event is refused.
    int status = 0;
    std::string second = run(kQzcli + " serve " + event.string() + " --port 0", &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(second.find("another program"), std::string::npos) << second;

    const char* dances[] = {"Waltz", "Tango", "Foxtrot", "Quickstep"};
    std::map<std::string, std::string> expected;  // notes key -> list
    int received = 0, j = 0;
    for (const auto& [judge, token] : access) {
        for (int d = 0; d < 4; ++d) {
            // Adjudicator j crosses the six couples from (j + d) on.
            std::string marks;
            for (int c = 1; c <= 12; ++c) {
                const bool cross = ((c - 1 - j - d + 48) % 12) < 6;
                marks += std::string(marks.empty() ? "" : ",") + "[\"" + std::to_string(c) + "\"," + (cross ? "1" : "0") + "]";
                std::string& list = expected["notes:semi:" + std::to_string(c) + ":" + dances[d]];
                list += std::string(list.empty() ? "" : " ") + (cross ? "1" : "0");
            }
            // Sent from one address, faster than a phone sends: told to wait now and then,
            // the client sends again, as the page does.
            Answer a;
            for (int tries = 0; tries < 100; ++tries) {
                a = post(s.port, "/api/judge/sheet", token,
                         std::string("{\"competition\":\"folder1\",\"round\":\"semi\",\"dance\":\"") + dances[d] +
                             "\",\"marks\":[" + marks + "]}");
                if (a.status != 429) break;
                ::usleep(100000);
            }
            received += a.status == 200 && a.body.find("\"received\"") != std::string::npos;
        }
        ++j;
    }
    ASSERT_EQ(received, 100);
    ::kill(s.pid, SIGKILL);  // at once: the save after the last sheet has not happened
    wait(s.pid);
    s.pid = -1;

    // The next start replays the journal (and saves); then it is asked to end.
    Served again = serve(event, dir / "serve2.log");
    ASSERT_GT(again.port, 0) << again.out;
    EXPECT_NE(again.out.find("written again from the journal: 100."), std::string::npos) << again.out;
    ::kill(again.pid, SIGTERM);
    const int raw = wait(again.pid);
    again.pid = -1;
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
    const std::string saved = readFile(event);
    for (const auto& [key, list] : expected)
        EXPECT_NE(saved.find("    " + key + " {" + list + "}\n"), std::string::npos) << key << " {" << list << "}";
    // Each sheet once in the journal.
    const std::string journal = readFile(dir / "load.journal");
    std::size_t accepted = 0;
    for (std::size_t at = journal.find("\"accepted\""); at != std::string::npos; at = journal.find("\"accepted\"", at + 1))
        ++accepted;
    EXPECT_EQ(accepted, 100u);
}

}  // namespace
