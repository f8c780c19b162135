// The server over real sockets: routes on the interpreter's thread, the limits of the HTTP
// layer (body size, rate, slow clients), a stop with requests waiting, and the adjudicator's
// routes end to end (tokens, bad bodies refused with nothing written).
#include "server/event_server.hpp"
#include "server/http.hpp"
#include "support.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>

namespace qz::server {
namespace {

using test::EventFixture;

// Filled by readAnswer from the raw bytes. The status also stays 0 when exchange could not connect
// or when the text does not begin with an HTTP/1.0 or HTTP/1.1 status line, so tests that accept a
// plain disconnect check for 0.
struct Answer {
    int status = 0;  // 0: the connection was closed without an answer
    std::string body;
};

// Returns a blocking loopback socket that the caller owns and hands to readAnswer, which closes
// it. A failed connect closes it here and gives -1.
int connectTo(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(port));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
        ::close(fd);
        return -1;
    }
    // The timeout holds for each recv: after ten silent seconds it fails, readAnswer's loop ends,
    // and the test goes on instead of hanging.
    timeval tv{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    return fd;
}

// The end of the answer is the end of the stream, not a Content-Length. A connection that the
// server keeps open therefore costs the full receive timeout, which is why exchange asks for
// "Connection: close".
Answer readAnswer(int fd) {
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) text.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    Answer a;
    // The version and its blank take nine characters, so the code is the three digits at index 9:
    // "HTTP/1.1 404 Not Found" gives 404. Empty or shorter text fails both comparisons and leaves
    // 0.
    if (text.compare(0, 9, "HTTP/1.1 ") == 0 || text.compare(0, 9, "HTTP/1.0 ") == 0) a.status = std::stoi(text.substr(9, 3));
    // The first blank line ends the headers; the added 4 skips its CR LF CR LF. The rest is kept
    // as received, so a chunked answer would still contain its chunk sizes.
    std::size_t body = text.find("\r\n\r\n");
    if (body != std::string::npos) a.body = text.substr(body + 4);
    return a;
}

// One request on its own connection ("Connection: close"), as raw text.
Answer exchange(int port, const std::string& method, const std::string& path, const std::string& body = {},
                const std::string& headers = {}) {
    int fd = connectTo(port);
    if (fd < 0) return {};
    // Extra headers go in unchanged before the blank line, so each one must bring its own CR LF.
    std::string req = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + headers;
    // A POST states its length even when the body is empty, so the server does not have to guess
    // whether one follows; a GET without a body sends no length.
    if (!body.empty() || method == "POST") req += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    req += "\r\n" + body;
    ::send(fd, req.data(), req.size(), MSG_NOSIGNAL);
    return readAnswer(fd);
}

// Runs `fn` on another thread while this one runs the interpreter's event loop.
template <class Fn>
auto whilePumping(Fn fn) {
    // Routes on the interpreter are run by this thread's event loop. A client call made directly
    // here would block that loop and wait for an answer nobody can produce. The loop polls with
    // TCL_DONT_WAIT, because a blocking wait for an event would miss the moment the client
    // finishes.
    auto f = std::async(std::launch::async, fn);
    while (f.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) Tcl_DoOneEvent(TCL_DONT_WAIT);
    // get also rethrows an exception from the client thread, and it makes what that thread wrote
    // visible here, so captured counters need no lock.
    return f.get();
}

class HttpTest : public ::testing::Test {
protected:
    void SetUp() override { interp = Tcl_CreateInterp(); }
    void TearDown() override {
        // The server was built on the interpreter, so it has to be gone before the interpreter is
        // deleted.
        http.reset();
        Tcl_DeleteInterp(interp);
    }
    // The ASSERT inside leaves only this method, not the calling test: a test whose server failed
    // to start is marked as failed but runs on with port 0.
    void start(Limits limits = {}) {
        http = std::make_unique<HttpServer>(interp, limits);
        http->route({.method = "GET", .path = "/here", .handler = [this](const Request& r) {
            onInterpreter = Tcl_GetCurrentThread() == mainThread;
            return Response::text(200, "hello " + r.address);
        }});
        http->route({.method = "POST", .path = "/echo", .handler = [](const Request& r) {
            return Response::text(200, r.body);
        }});
        // A prefix route: for /files/a/b.css the handler gets "a/b.css" in rest. It is registered
        // to run off the interpreter, so its answers do not depend on the event loop.
        http->route({.method = "GET", .path = "/files/", .prefix = true, .onInterpreter = false,
                     .handler = [](const Request& r) { return Response::text(200, "file " + r.rest); }});
        // Port 0 lets the system choose a free one, so tests do not collide; the real number can
        // be read only after the start.
        ASSERT_EQ(http->start("127.0.0.1", 0), "");
        port = http->port();
    }
    Tcl_Interp* interp = nullptr;
    std::unique_ptr<HttpServer> http;
    int port = 0;
    // Taken when the fixture is constructed, on the thread that later runs the test body and pumps
    // the events.
    Tcl_ThreadId mainThread = Tcl_GetCurrentThread();
    // Set by the /here handler alone. False means that it has not run, or that its last run was on
    // another thread.
    bool onInterpreter = false;
};

TEST_F(HttpTest, routesAreAnsweredOnTheInterpretersThreadOrRefused) {
    start();
    struct Case {
        std::string method, path, body;
        int status;
        std::string answer;
    } cases[] = {
        {"GET", "/here", "", 200, "hello 127.0.0.1"},
        {"POST", "/echo", "{\"a\":1}", 200, "{\"a\":1}"},
        {"GET", "/files/a/b.css", "", 200, "file a/b.css"},
        {"GET", "/nothing", "", 404, ""},
        {"DELETE", "/here", "", 405, ""},
        {"GET", "/../etc/passwd", "", 404, ""},
    };
    for (const Case& c : cases) {
        Answer a = whilePumping([&] { return exchange(port, c.method, c.path, c.body); });
        EXPECT_EQ(a.status, c.status) << c.method << " " << c.path;
        // An empty expected answer means that the body is not compared, so the wording of error
        // pages stays free.
        if (!c.answer.empty()) {
            EXPECT_EQ(a.body, c.answer) << c.path;
        }
    }
    EXPECT_TRUE(onInterpreter);
}

TEST_F(HttpTest, aRequestThatIsNoHttpIsRefused) {
    start();
    // In turn: a line that is no request, an unknown HTTP version, and a header without a colon.
    // They are sent raw because exchange can only build well-formed requests.
    for (const char* garbage : {"GARBAGE\r\n\r\n", "GET /here HTTP/9.9\r\n\r\n", "GET /here HTTP/1.1\r\nHost x\r\n\r\n"}) {
        Answer a = whilePumping([&] {
            int fd = connectTo(port);
            ::send(fd, garbage, std::strlen(garbage), MSG_NOSIGNAL);
            return readAnswer(fd);
        });
        EXPECT_TRUE(a.status == 400 || a.status == 505 || a.status == 0) << garbage << " " << a.status;
        EXPECT_NE(a.status, 200) << garbage;
    }
    // Two of the three texts name /here, whose handler would have set the flag if it had run on
    // this thread.
    EXPECT_FALSE(onInterpreter);
}

TEST_F(HttpTest, aBodyOverTheLimitIsRefusedBeforeItIsRead) {
    start({.maxBody = 1024});
    // A hundred megabytes announced: the answer comes without one byte of it sent.
    Answer big = whilePumping([&] {
        int fd = connectTo(port);
        std::string req = "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 104857600\r\n\r\n";
        ::send(fd, req.data(), req.size(), MSG_NOSIGNAL);
        return readAnswer(fd);
    });
    EXPECT_EQ(big.status, 413);
    // Without a length, the connection is dropped once the limit is passed.
    Answer chunked = whilePumping([&] {
        int fd = connectTo(port);
        std::string req = "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n";
        // Chunk sizes are hexadecimal: 800 is 2048 bytes, twice the limit of 1024. The closing
        // zero chunk is never sent, so a server that waited for the end of the body would not
        // answer.
        std::string chunk = "800\r\n" + std::string(2048, 'x') + "\r\n";
        ::send(fd, req.data(), req.size(), MSG_NOSIGNAL);
        ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
        return readAnswer(fd);
    });
    EXPECT_NE(chunked.status, 200);
    // 1000 bytes are just under the limit, which shows that the server still serves after both
    // refusals and does not cut too early.
    Answer fits = whilePumping([&] { return exchange(port, "POST", "/echo", std::string(1000, 'y')); });
    EXPECT_EQ(fits.status, 200);
}

TEST_F(HttpTest, oneAddressSendingTooFastIsToldToWait) {
    start({.requestsPerSecond = 20, .burst = 40});
    int ok = 0, refused = 0;
    whilePumping([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        for (int i = 0; i < 1000 && std::chrono::steady_clock::now() < until; ++i) {
            // The next statement picks a counter by status and adds 1 only for 200 or 429. A
            // failed connection or another status is counted in neither.
            Answer a = exchange(port, "GET", "/files/x");
            (a.status == 200 ? ok : refused) += a.status == 200 || a.status == 429;
        }
        return 0;
    });
    // The burst alone covers the first 40 requests. One second's refill adds 20, which makes 60,
    // and the upper bound of 70 leaves ten to spare.
    EXPECT_GE(ok, 40);
    EXPECT_LE(ok, 70);  // the burst and one second's refill, with room for a slow machine
    EXPECT_GT(refused, 0);
}

TEST_F(HttpTest, aClientThatNeverFinishesItsRequestIsDisconnected) {
    start({.idleSeconds = 1});
    auto start = std::chrono::steady_clock::now();
    Answer a = whilePumping([&] {
        int fd = connectTo(port);
        // Ten bytes are announced and three sent, so the request can never become complete.
        std::string part = "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\nabc";
        ::send(fd, part.data(), part.size(), MSG_NOSIGNAL);
        return readAnswer(fd);  // returns when the server closes
    });
    EXPECT_NE(a.status, 200);
    // Eight seconds is less than the ten-second receive timeout of connectTo. Staying below it
    // proves that the server closed the connection, not that the client gave up.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
    EXPECT_EQ(whilePumping([&] { return exchange(port, "GET", "/here"); }).status, 200);
}

// Answers marked `commit` go out only after the commit ran, once for all that arrived together;
// a failed commit turns them into 503.
TEST_F(HttpTest, durableAnswersWaitForOneCommit) {
    int commits = 0, handled = 0;
    bool commitOk = true;
    // Built here instead of with start(), because the route and the commit hook need this test's
    // counters.
    http = std::make_unique<HttpServer>(interp, Limits{});
    http->route({.method = "POST", .path = "/sheet", .handler = [&](const Request&) {
        ++handled;
        // The text carries the number of commits before this request, which helps to read a failed
        // status check below.
        Response r = Response::text(200, "handled before commit " + std::to_string(commits));
        r.commit = true;
        return r;
    }});
    http->setCommit([&] {
        ++commits;
        return commitOk;
    });
    ASSERT_EQ(http->start("127.0.0.1", 0), "");
    port = http->port();
    auto answers = whilePumping([&] {
        std::vector<std::future<Answer>> f;
        for (int i = 0; i < 8; ++i) f.push_back(std::async(std::launch::async, [&] { return exchange(port, "POST", "/sheet", "x"); }));
        std::vector<Answer> out;
        for (auto& x : f) out.push_back(x.get());
        return out;
    });
    for (const Answer& a : answers) EXPECT_EQ(a.status, 200) << a.body;
    EXPECT_EQ(handled, 8);
    // How many requests share a commit depends on when they arrive, so only the bounds are fixed:
    // at least one commit, at most one for each request.
    EXPECT_GE(commits, 1);
    EXPECT_LE(commits, 8);
    // The hook reads this variable by reference, so the running server sees the change. The
    // handler still returns 200; the 503 comes from the failed commit.
    commitOk = false;
    EXPECT_EQ(whilePumping([&] { return exchange(port, "POST", "/sheet", "x"); }).status, 503);
}

TEST_F(HttpTest, stoppingAnswersTheRequestsWaitingForTheInterpreter) {
    start();
    // Started without whilePumping on purpose: while no events run, the request stays queued for
    // the interpreter.
    auto waiting = std::async(std::launch::async, [&] { return exchange(port, "GET", "/here"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // queued, not run: no event loop
    http->stop();
    Answer a = waiting.get();
    // Both an explicit 503 and a closed connection will do. What matters is that the client is let
    // go without its handler having run.
    EXPECT_TRUE(a.status == 503 || a.status == 0) << a.status;
    EXPECT_FALSE(onInterpreter);
    // What the interpreter finds in its queue afterwards is left alone.
    while (Tcl_DoOneEvent(TCL_DONT_WAIT)) {
    }
    EXPECT_FALSE(onInterpreter);
}

// The adjudicator's routes on the event.
class ServerRoutesTest : public EventFixture {
protected:
    void SetUp() override {
        EventFixture::SetUp();
        registerServerCommands(interp);
        // The access file is written before the server starts. A keeps a valid token and B a
        // revoked one, so the tests can tell a revoked token from an unknown one.
        AccessFile a = AccessFile::load(AccessFile::pathFor(file));
        a.ensure("A");
        a.ensure("B");
        a.revoke("B");
        a.save();
        tokenA = a.tokenOf("A");
        // Revoking leaves the entry in the file with its flag set, so B's old token is still found
        // by walking the entries.
        for (const AccessEntry& e : a.entries())
            if (e.judge == "B" && e.revoked) revokedB = e.token;
        ASSERT_EQ(startServer(interp, {.address = "127.0.0.1", .port = 0}), "");
        port = eventServer(interp)->http().port();
    }
    void TearDown() override {
        // The server stops first, while the fixture's interpreter and files still exist.
        stopServer(interp);
        EventFixture::TearDown();
    }
    // An empty token sends no Authorization header at all, which is not the same case as a wrong
    // token.
    Answer call(const std::string& method, const std::string& path, const std::string& token,
                const std::string& body = {}) {
        const std::string h = token.empty() ? std::string() : "Authorization: Bearer " + token + "\r\n";
        return whilePumping([&] { return exchange(port, method, path, body, h); });
    }
    std::string tokenA, revokedB;
    int port = 0;
};

// Five crosses, for couples 11 to 15. The sixth one required comes from prequalified couple 22,
// which a sheet must not list. The "judge" says B although the tests send it with A's token.
constexpr const char* kWaltzA =
    R"({"competition":"folder1","round":"semi","dance":"Waltz","judge":"B","marks":[["11",1],["12",1],["13",1],)"
    R"(["14",1],["15",1],["16",0],["17",0],["18",0],["19",0],["20",0],["21",0]]})";

TEST_F(ServerRoutesTest, theTokenDecidesWhoseMarksAreWritten) {
    Answer page = call("GET", "/api/judge", tokenA);
    ASSERT_EQ(page.status, 200) << page.body;
    EXPECT_NE(page.body.find("\"judge\":\"A\""), std::string::npos);
    // In the JSON, the title's angle brackets and ampersand are written as unicode escapes, so no
    // markup appears even if the text ends up inside a page.
    EXPECT_NE(page.body.find("Winter \\u003cCup\\u003e \\u0026 Ball"), std::string::npos);
    Answer sent = call("POST", "/api/judge/sheet", tokenA, kWaltzA);
    EXPECT_EQ(sent.status, 200) << sent.body;
    EXPECT_NE(sent.body.find("\"state\":\"received\""), std::string::npos);
    // The body's "judge" is no authority: the token's adjudicator, A, got the crosses.
    EXPECT_EQ(notes("folder1", "semi", "11", "Waltz"), "1 0 0");
    // The short code typed with blanks and in lower case is the same token.
    std::string typed = shortCode(tokenA);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold.
    for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(call("GET", "/api/judge", typed).status, 200);
    Answer form = call("GET", "/j?code=" + typed, "");
    EXPECT_EQ(form.status, 303);
}

TEST_F(ServerRoutesTest, badRequestsAreRefusedAndNothingIsWritten) {
    struct Case {
        const char* name;
        std::string token, body;
        int status;
        const char* key;
    } cases[] = {
        {"no token", "", kWaltzA, 401, "server:badToken"},
        {"wrong token", std::string(26, '7'), kWaltzA, 401, "server:badToken"},
        {"revoked token", revokedB, kWaltzA, 403, "server:revoked"},
        {"malformed JSON", tokenA, "{\"competition\":\"folder1\",", 400, "server:malformed"},
        {"no marks", tokenA, R"({"competition":"folder1","round":"semi","dance":"Waltz"})", 400, "server:malformed"},
        {"a mark that is no pair", tokenA, R"({"competition":"folder1","round":"semi","dance":"Waltz","marks":[1]})", 400,
         "server:malformed"},
        {"wrong number of crosses", tokenA,
         R"({"competition":"folder1","round":"semi","dance":"Waltz","marks":[["11",1],["12",0],["13",0],["14",0],)"
         R"(["15",0],["16",0],["17",0],["18",0],["19",0],["20",0],["21",0]]})",
         422, "server:crossCount"},
        {"a dance he does not judge", tokenA,
         R"({"competition":"folder1","round":"semi","dance":"Rumba","marks":[]})", 403, "server:notDance"},
    };
    for (const Case& c : cases) {
        Answer a = call("POST", "/api/judge/sheet", c.token, c.body);
        EXPECT_EQ(a.status, c.status) << c.name << ": " << a.body;
        EXPECT_NE(a.body.find(c.key), std::string::npos) << c.name << ": " << a.body;
    }
    // Couple 11 has no Waltz record at all, not even one of zeros, and the event does not count as
    // changed.
    EXPECT_EQ(notes("folder1", "semi", "11", "Waltz"), "");
    EXPECT_EQ(guiRecord(interp).get("v:modified"), "0");
    // Each refusal is in the journal with the device's address.
    int refused = 0;
    // The condition is added as 0 or 1, so only refusals from the loopback address count.
    for (const JournalEntry& e : Journal::read(Journal::pathFor(file))) refused += e.kind == "refused" && e.address == "127.0.0.1";
    // One entry for each case in the table, those without a valid token included. A new case must
    // raise this number.
    EXPECT_EQ(refused, 8);
}

TEST_F(ServerRoutesTest, pagesCarryNoMarkupFromTheEvent) {
    Answer code = call("GET", "/j", "");
    EXPECT_EQ(code.status, 200);
    // In HTML the title is escaped with entities, unlike the unicode escapes of the JSON answer.
    EXPECT_NE(code.body.find("Winter &lt;Cup&gt; &amp; Ball"), std::string::npos);
    EXPECT_EQ(code.body.find("<Cup>"), std::string::npos);
    Answer sheets = call("GET", "/j/" + tokenA, "");
    EXPECT_EQ(sheets.status, 200);
    EXPECT_EQ(sheets.body.find(tokenA), std::string::npos);  // the token is read by the script, not echoed
    EXPECT_EQ(call("GET", "/static/sheets.js", "").status, 200);
}

}  // namespace
}  // namespace qz::server
