// The HTTP layer of the event server: GNU libmicrohttpd behind a small router. It knows
// requests, responses, limits and threads; it knows nothing of the event.
//
// libmicrohttpd serves every connection on a thread of its own. A route is answered either
// there (static pages, streams) or on the interpreter's thread: such a request is posted to the
// interpreter's event queue (Tcl_ThreadQueueEvent) and its connection waits for the answer, so
// the records are only ever touched by the thread that runs the event loop.
//
//   qz::server::HttpServer http(interp);
//   http.route({.method = "GET", .path = "/api/ping", .handler = [](const Request& r) {
//       return Response::json(200, "{\"ok\":true}");            // runs on the interpreter's thread
//   }});
//   http.route({.method = "GET", .path = "/static/", .prefix = true, .onInterpreter = false,
//               .handler = serveFile});                          // runs on the connection's thread
//   std::string error = http.start("127.0.0.1", 8080);           // empty when listening
//
// Before a route sees a request, the layer has refused: bodies over Limits::maxBody (413), too
// many requests from one address (429), more connections from one address than allowed
// (closed by the library), a client silent for Limits::idleSeconds (closed), a method or path
// no route takes (405, 404). Every answer carries no-store and nosniff headers and a content
// security policy that allows only the server's own scripts and styles.
#pragma once

#include <tcl.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct MHD_Daemon;

namespace qz::server {

struct Request {
    std::string method;                        // "GET", "POST", ...
    std::string path;                          // without the query, as sent (not decoded)
    std::map<std::string, std::string> query;  // decoded by the library
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    std::string address;                       // the client's address ("192.168.1.20")
    // The part of the path after a prefix route's path ("/j/ABC" under "/j/" gives "ABC").
    std::string rest;
    std::string header(const std::string& lowerName) const;
};

struct Response {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // A stream (Server-Sent Events and the like): called on the connection's thread until it
    // gives -1; it may block while it waits for data, and gives the number of bytes written
    // into buf (at most max). Set it, and leave body empty.
    std::function<long(char* buf, std::size_t max)> stream;
    // Answered only after the server's commit has run (HttpServer::setCommit): the answers of
    // every request the interpreter handled meanwhile wait for one commit together, once the
    // interpreter has nothing else queued. A failed commit turns them into 503.
    bool commit = false;

    static Response text(int status, std::string body);
    static Response json(int status, std::string body);
    static Response html(std::string body);
};

using Handler = std::function<Response(const Request&)>;

struct Route {
    std::string method;
    std::string path;        // exact path, or the start of it with prefix
    bool prefix = false;
    bool onInterpreter = true;  // false: answered on the connection's thread (no records!)
    Handler handler;
};

struct Limits {
    std::size_t maxBody = 64 * 1024;       // bytes of a request's body
    int connectionsPerAddress = 16;
    int connections = 256;
    int idleSeconds = 15;                  // a client silent this long is disconnected
    double requestsPerSecond = 20;         // sustained rate per address
    double burst = 60;                     // requests an address may send at once
    int interpreterTimeoutMs = 10000;      // a request the interpreter has not answered: 503
};

class HttpServer {
public:
    explicit HttpServer(Tcl_Interp* interp, Limits limits = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Routes are looked up in the order they were added; add them before start.
    void route(Route r);
    // What must be done before an answer marked `commit` goes out (the journal's flush to the
    // disk), on the interpreter's thread; false when it failed. Set it before start.
    void setCommit(std::function<bool()> commit);

    // Listens on address:port (an IPv4 address). Gives an empty text, or why it cannot.
    std::string start(const std::string& address, int port);
    // Stops listening: requests waiting for the interpreter are answered 503, then every
    // connection is closed. Call it on the interpreter's thread.
    void stop();
    bool running() const { return daemon_ != nullptr; }
    const std::string& address() const { return address_; }
    int port() const { return port_; }
    const Limits& limits() const { return limits_; }

    // Called on every connection's thread for each request that reached a route or was
    // refused by the layer (status, address); the event server logs refusals through it.
    using Observer = std::function<void(const Request&, int status)>;
    void setObserver(Observer o) { observer_ = std::move(o); }
    // Called on the interpreter's thread when stop() begins, before the connections are
    // closed: a stream that waits for data (Server-Sent Events) is told to end.
    void addStopListener(std::function<void()> listener) { stopListeners_.push_back(std::move(listener)); }

    struct Impl;  // the library's callbacks

private:
    Response dispatch(Request& req);
    void observe(const Request& r, int status);

    Tcl_Interp* interp_;
    Tcl_ThreadId thread_;
    Limits limits_;
    std::vector<Route> routes_;
    MHD_Daemon* daemon_ = nullptr;
    std::string address_;
    int port_ = 0;
    Observer observer_;
    std::vector<std::function<void()>> stopListeners_;
    std::function<bool()> commit_;
    std::shared_ptr<struct Shared> shared_;
};

// The per-address rate limit: a bucket of `burst` requests refilled at `perSecond`.
class RateLimiter {
public:
    RateLimiter(double perSecond, double burst) : perSecond_(perSecond), burst_(burst) {}
    bool allow(const std::string& address, std::chrono::steady_clock::time_point now);

private:
    struct Bucket {
        double tokens;
        std::chrono::steady_clock::time_point last;
    };
    std::mutex mutex_;
    std::map<std::string, Bucket> buckets_;
    double perSecond_, burst_;
};

// Text for an HTML page or attribute: & < > " ' escaped.
std::string escapeHtml(const std::string& text);

}  // namespace qz::server
