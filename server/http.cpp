/*
 * Carries requests from libmicrohttpd's connection threads to the Tcl interpreter's thread and the
 * answers back. Each request passes the rate and size limits, is matched to a route and runs
 * either on its own thread or as a task queued to the interpreter, while the connection waits with
 * a time limit. Answers marked for commit are gathered until the interpreter is idle, and one
 * commit releases them all. Shared and Task hold the state both sides touch, each under its own
 * mutex. Routes and the commit hook must be set before start(), and stop() wakes the waiting
 * threads before it ends the library's daemon.
 */
#include "server/http.hpp"

#include <microhttpd.h>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#endif

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <set>

namespace qz::server {

// The name must be given in lower case, as collect() stores it. A missing header and an empty one
// both give an empty text.
std::string Request::header(const std::string& lowerName) const {
    auto it = headers.find(lowerName);
    return it == headers.end() ? std::string() : it->second;
}

Response Response::text(int status, std::string body) {
    Response r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

Response Response::json(int status, std::string body) {
    Response r;
    r.status = status;
    r.contentType = "application/json; charset=utf-8";
    r.body = std::move(body);
    return r;
}

Response Response::html(std::string body) {
    Response r;
    r.contentType = "text/html; charset=utf-8";
    r.body = std::move(body);
    return r;
}

// Goes through the text once, so the ampersand of an entity just written is not escaped again.
// With both quotes replaced, the result fits an attribute value as well as plain text.
std::string escapeHtml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// A token bucket per address. With 2 tokens a second and a burst of 5, five requests pass at once,
// a sixth at the same moment is refused, and half a second later one more passes.
bool RateLimiter::allow(const std::string& address, std::chrono::steady_clock::time_point now) {
    // Connections run on threads of their own and share this table.
    std::lock_guard<std::mutex> lock(mutex_);
    // Forget addresses that have been quiet long enough to be full again, so a flood of
    // addresses cannot grow the table without end.
    if (buckets_.size() > 4096) {
        for (auto it = buckets_.begin(); it != buckets_.end();) {
            double idle = std::chrono::duration<double>(now - it->second.last).count();
            // A bucket that would be full by now equals a new one, so dropping it changes no later
            // verdict.
            it = it->second.tokens + idle * perSecond_ >= burst_ ? buckets_.erase(it) : std::next(it);
        }
    }
    auto [it, fresh] = buckets_.try_emplace(address, Bucket{burst_, now});
    Bucket& b = it->second;
    if (!fresh) {
        double idle = std::chrono::duration<double>(now - b.last).count();
        // The cap keeps a long silence from saving up more than one burst.
        b.tokens = std::min(burst_, b.tokens + idle * perSecond_);
        b.last = now;
    }
    // A refused request costs no token, so the address recovers at the same rate even if it goes
    // on asking.
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

// What the connections' threads and the interpreter's thread share: the requests waiting for
// the interpreter, so that stop() can answer them and no thread waits on a stopped server.
struct Shared;

// Shared by the waiting connection, the pending set, the queued event and the commit list; the
// last to let go frees it. The mutex guards both flags and the response.
struct Task {
    std::function<Response()> work;
    std::shared_ptr<Shared> shared;
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool cancelled = false;
    Response response;
};

// Lives apart from HttpServer, so an idle callback that runs after the server is gone still finds
// it. stop() locks a task while holding this mutex, so no code may take this mutex while holding a
// task's.
struct Shared {
    std::mutex mutex;
    bool stopping = false;
    std::set<std::shared_ptr<Task>> pending;
    // Answers held until the commit hook has run (interpreter's thread only).
    std::vector<std::shared_ptr<Task>> awaitingCommit;
    // True while an idle callback is queued; later answers join its list instead of queuing
    // another.
    bool commitScheduled = false;
    std::function<bool()> commit;
    RateLimiter limiter;
    Shared(double perSecond, double burst) : limiter(perSecond, burst) {}
};

namespace {

struct TaskEvent {
    // Must stay the first member: Tcl handles the whole block as a Tcl_Event. It frees the block
    // without running destructors, which is why the task is held through a plain pointer that
    // runTask() deletes.
    Tcl_Event header;
    std::shared_ptr<Task>* task;
};

// Wakes the connection waiting in dispatch(). If that one has given up, the response is dropped.
void finish(const std::shared_ptr<Task>& task, Response r) {
    {
        std::lock_guard<std::mutex> lock(task->mutex);
        if (!task->cancelled) task->response = std::move(r);
        task->finished = true;
    }
    task->done.notify_all();
}

// Once the interpreter has nothing else queued: one commit (the journal's flush to the disk)
// for every answer that waits for it, then those answers go out.
void commitIdle(ClientData data) {
    // Takes over the heap copy made in runTask(), so it is freed on each way out.
    std::unique_ptr<std::shared_ptr<Shared>> holder(static_cast<std::shared_ptr<Shared>*>(data));
    Shared& shared = **holder;
    std::vector<std::shared_ptr<Task>> tasks;
    std::function<bool()> commit;
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        // The list and the hook are taken under the lock, but the commit runs without it;
        // otherwise new requests would be stuck in dispatch() for as long as the disk takes.
        tasks.swap(shared.awaitingCommit);
        shared.commitScheduled = false;
        if (shared.stopping) return;  // stop() has answered them
        commit = shared.commit;
    }
    bool ok = true;
    try {
        // No hook counts as success; a hook that gives false or throws fails the whole batch.
        ok = !commit || commit();
    } catch (const std::exception&) {
        ok = false;
    }
    for (const auto& task : tasks) {
        Response r;
        {
            std::lock_guard<std::mutex> lock(task->mutex);
            r = std::move(task->response);
        }
        // The prepared answer would claim a stored sheet, so each one in the batch is replaced and
        // the device is told to send again.
        if (!ok) r = Response::json(503, "{\"error\":\"the scrutineer's computer could not store the sheet: send again\"}");
        r.commit = false;
        finish(task, std::move(r));
    }
}

// Runs on the interpreter's thread. Returning 1 tells Tcl that the event is done and may be freed.
int runTask(Tcl_Event* ev, int) {
    auto* te = reinterpret_cast<TaskEvent*>(ev);
    std::shared_ptr<Task> task = *te->task;
    delete te->task;
    bool run;
    {
        std::lock_guard<std::mutex> lock(task->mutex);
        // A request already answered with 503 is not begun. One cancelled after this test still
        // runs to its end, and only its answer is dropped.
        run = !task->cancelled;
    }
    Response r;
    if (run) {
        try {
            // No exception may pass into Tcl's C code, which called this function.
            r = task->work();
        } catch (const std::exception& e) {
            r = Response::json(500, std::string("{\"error\":\"internal error\"}"));
        }
    }
    if (run && r.commit && task->shared) {
        Shared& shared = *task->shared;
        {
            std::lock_guard<std::mutex> lock(task->mutex);
            // The answer is parked without setting finished, so the connection goes on waiting
            // until commitIdle() releases it.
            task->response = std::move(r);
        }
        std::lock_guard<std::mutex> lock(shared.mutex);
        if (!shared.stopping) {
            shared.awaitingCommit.push_back(task);
            if (!shared.commitScheduled) {
                shared.commitScheduled = true;
                // The callback gets its own shared pointer, which keeps Shared alive until it has
                // run.
                Tcl_DoWhenIdle(commitIdle, new std::shared_ptr<Shared>(task->shared));
            }
            return 1;
        }
        r = Response::json(503, "{\"error\":\"the server is stopping\"}");
    }
    finish(task, std::move(r));
    return 1;
}

// One request being received: the layer's verdict so far and the body.
struct Connection {
    Request request;
    int refusal = 0;  // a status to answer with, or 0
    std::string refusalText;
    bool first = true;
};

// Gives the address as text for the rate limiter and the logs. When the library does not tell it,
// the request counts under "?".
std::string clientAddress(MHD_Connection* c) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    if (!info || !info->client_addr) return "?";
    char text[INET6_ADDRSTRLEN] = {};
    if (info->client_addr->sa_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(info->client_addr)->sin_addr, text, sizeof text);
    } else if (info->client_addr->sa_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(info->client_addr)->sin6_addr, text, sizeof text);
    }
    return text;
}

// Called once for each header or query argument. Header names are lowered because HTTP ignores
// their case; query names stay as sent. A repeated name keeps its last value, and an argument
// without a value is stored as empty.
MHD_Result collect(void* cls, MHD_ValueKind kind, const char* key, const char* value) {
    auto* map = static_cast<std::map<std::string, std::string>*>(cls);
    std::string k = key ? key : "";
    if (kind == MHD_HEADER_KIND) std::transform(k.begin(), k.end(), k.begin(), [](unsigned char ch) { return std::tolower(ch); });
    (*map)[k] = value ? value : "";
    return MHD_YES;
}

// A negative count from the route ends the stream; otherwise it is the number of bytes put into
// buf, at most max.
ssize_t streamReader(void* cls, uint64_t, char* buf, size_t max) {
    auto* fn = static_cast<std::function<long(char*, std::size_t)>*>(cls);
    long n = (*fn)(buf, max);
    return n < 0 ? MHD_CONTENT_READER_END_OF_STREAM : n;
}

void freeStream(void* cls) { delete static_cast<std::function<long(char*, std::size_t)>*>(cls); }

MHD_Result send(MHD_Connection* c, Response r) {
    MHD_Response* m;
    if (r.stream) {
        // The library goes on reading after this function has returned, so the reader moves to the
        // heap; freeStream() deletes it when the response is destroyed.
        auto* fn = new std::function<long(char*, std::size_t)>(std::move(r.stream));
        m = MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, 4096, streamReader, fn, freeStream);
    } else {
        // The body is copied, as r ends with this function while the library may still be sending.
        m = MHD_create_response_from_buffer(r.body.size(), r.body.data(), MHD_RESPMEM_MUST_COPY);
    }
    if (!m) return MHD_NO;
    MHD_add_response_header(m, "Content-Type", r.contentType.c_str());
    MHD_add_response_header(m, "Cache-Control", "no-store");
    MHD_add_response_header(m, "X-Content-Type-Options", "nosniff");
    MHD_add_response_header(m, "Referrer-Policy", "no-referrer");
    // A route may give a policy of its own (the published pages' few inline styles); scripts
    // stay the server's own in every policy.
    const bool ownPolicy = std::any_of(r.headers.begin(), r.headers.end(),
                                       [](const auto& h) { return h.first == "Content-Security-Policy"; });
    // Tested first because adding a header does not replace one of the same name; the answer would
    // carry two policies and browsers would enforce both.
    if (!ownPolicy)
        MHD_add_response_header(m, "Content-Security-Policy",
                                "default-src 'self'; img-src 'self' data:; frame-ancestors 'none'; form-action 'self'");
    for (const auto& [name, value] : r.headers) MHD_add_response_header(m, name.c_str(), value.c_str());
    MHD_Result ok = MHD_queue_response(c, static_cast<unsigned>(r.status), m);
    // Gives up this function's reference; the queued response keeps its own until it has been
    // sent.
    MHD_destroy_response(m);
    return ok;
}

// The text is put in unescaped, so pass only fixed texts without quotes or backslashes, as the
// callers here do.
std::string refusalBody(const std::string& text) { return "{\"error\":\"" + text + "\"}"; }

}  // namespace

struct HttpServer::Impl {
    // The library calls this several times per request: first with an empty state, then for each
    // piece of the body, and finally with an upload size of 0. A body in two pieces makes four
    // calls.
    static MHD_Result access(void* cls, MHD_Connection* c, const char* url, const char* method, const char*,
                             const char* upload, size_t* uploadSize, void** state) {
        auto* self = static_cast<HttpServer*>(cls);
        auto* conn = static_cast<Connection*>(*state);
        if (!conn) {
            conn = new Connection;
            *state = conn;
            conn->request.method = method ? method : "";
            conn->request.path = url ? url : "";
            conn->request.address = clientAddress(c);
            MHD_get_connection_values(c, MHD_HEADER_KIND, collect, &conn->request.headers);
            MHD_get_connection_values(c, MHD_GET_ARGUMENT_KIND, collect, &conn->request.query);
            if (!self->shared_->limiter.allow(conn->request.address, std::chrono::steady_clock::now())) {
                conn->refusal = 429;
                conn->refusalText = "too many requests: wait a moment";
            } else {
                const std::string length = conn->request.header("content-length");
                if (!length.empty()) {
                    char* end = nullptr;
                    unsigned long long n = std::strtoull(length.c_str(), &end, 10);
                    // A length that is no plain number is refused like one that is too large,
                    // before any of the body is taken in.
                    if (*end != '\0' || n > self->limits_.maxBody) {
                        conn->refusal = 413;
                        conn->refusalText = "request body too large";
                    }
                }
            }
            if (conn->refusal) {
                // Answered before the body is read: the library closes the connection after.
                self->observe(conn->request, conn->refusal);
                return send(c, Response::json(conn->refusal, refusalBody(conn->refusalText)));
            }
            // YES without a queued response asks the library to go on to the body.
            return MHD_YES;
        }
        if (*uploadSize != 0) {
            // Counts the bytes that really arrive, which covers a request that gave no length.
            // With a limit of 1000 and 900 stored, a piece of 101 is refused.
            if (conn->request.body.size() + *uploadSize > self->limits_.maxBody) {
                // A body without a length that grows too large: the connection is dropped.
                self->observe(conn->request, 413);
                return MHD_NO;
            }
            conn->request.body.append(upload, *uploadSize);
            *uploadSize = 0;
            return MHD_YES;
        }
        // The body is complete. This may block for the interpreter, which holds up this
        // connection's thread and no other.
        Response r = self->dispatch(conn->request);
        self->observe(conn->request, r.status);
        return send(c, std::move(r));
    }

    // The library calls this when a request ends, also when the connection broke off, so the
    // Connection is freed in each case.
    static void completed(void*, MHD_Connection*, void** state, MHD_RequestTerminationCode) {
        delete static_cast<Connection*>(*state);
        *state = nullptr;
    }
};

// Must be built on the interpreter's thread: that thread is noted here as the one tasks are queued
// to.
HttpServer::HttpServer(Tcl_Interp* interp, Limits limits)
    : interp_(interp), thread_(Tcl_GetCurrentThread()), limits_(limits),
      shared_(std::make_shared<Shared>(limits.requestsPerSecond, limits.burst)) {}

HttpServer::~HttpServer() { stop(); }

// Call before start(): dispatch() walks the list and keeps a pointer into it without a lock.
void HttpServer::route(Route r) { routes_.push_back(std::move(r)); }

// Copied to the shared state by start(), so a hook set later waits for the next start.
void HttpServer::setCommit(std::function<bool()> commit) { commit_ = std::move(commit); }

// Called on the connection's thread, so the observer must not touch the interpreter's records.
void HttpServer::observe(const Request& r, int status) {
    if (observer_) observer_(r, status);
}

Response HttpServer::dispatch(Request& req) {
    const Route* found = nullptr;
    bool pathKnown = false;
    for (const Route& r : routes_) {
        bool match = r.prefix ? req.path.compare(0, r.path.size(), r.path) == 0 : req.path == r.path;
        if (!match) continue;
        pathKnown = true;
        // The search goes on after a wrong method, so GET and POST can be separate routes on one
        // path. If only GET /j exists, POST /j gives 405, while an unknown path gives 404.
        if (r.method == req.method) {
            found = &r;
            break;
        }
    }
    if (!found) {
        return pathKnown ? Response::json(405, refusalBody("method not allowed"))
                         : Response::json(404, refusalBody("no such page"));
    }
    // For the prefix /j/ and the path /j/ABC the rest is ABC.
    req.rest = found->prefix ? req.path.substr(found->path.size()) : std::string();
    if (!found->onInterpreter) {
        try {
            return found->handler(req);
        } catch (const std::exception&) {
            return Response::json(500, refusalBody("internal error"));
        }
    }
    auto task = std::make_shared<Task>();
    task->shared = shared_;
    const Handler handler = found->handler;
    // Handler and request are copied into the task: after a timeout this function returns and the
    // connection's request is freed while the work may still be running.
    task->work = [handler, req] { return handler(req); };
    {
        // Testing and inserting under one lock leaves no gap: either stop() finds the task among
        // the pending ones, or this thread sees that the server is stopping.
        std::lock_guard<std::mutex> lock(shared_->mutex);
        if (shared_->stopping) return Response::json(503, refusalBody("the server is stopping"));
        shared_->pending.insert(task);
    }
    // Allocated with ckalloc because Tcl frees a handled event itself.
    auto* ev = static_cast<TaskEvent*>(static_cast<void*>(ckalloc(sizeof(TaskEvent))));
    ev->header.proc = runTask;
    ev->header.nextPtr = nullptr;
    ev->task = new std::shared_ptr<Task>(task);
    Tcl_ThreadQueueEvent(thread_, &ev->header, TCL_QUEUE_TAIL);
    // Queuing alone does not wake a thread that sleeps in its event loop.
    Tcl_ThreadAlert(thread_);
    Response out;
    {
        std::unique_lock<std::mutex> lock(task->mutex);
        // The condition is tested before and after each wake, so an answer that came before the
        // wait is not missed and a false wake does not end it.
        bool answered = task->done.wait_for(lock, std::chrono::milliseconds(limits_.interpreterTimeoutMs),
                                            [&] { return task->finished || task->cancelled; });
        if (answered && task->finished && !task->cancelled) {
            out = std::move(task->response);
        } else {
            // Not answered in time or the server stops: the interpreter, when it gets to the
            // request, leaves it alone.
            task->cancelled = true;
            out = Response::json(503, refusalBody("the scrutineer's computer is busy: send again"));
        }
    }
    // Taken after the task's mutex is released, which keeps the lock order that stop() relies on.
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->pending.erase(task);
    return out;
}

std::string HttpServer::start(const std::string& address, int port) {
    if (daemon_) return "the server is already running";
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(port));
    if (port < 0 || port > 65535) return "the port must be a number from 1 to 65535";  // 0: any free port
    if (inet_pton(AF_INET, address.c_str(), &at.sin_addr) != 1) return "\"" + address + "\" is no IPv4 address";
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        // Cleared again so that a stopped server can be started once more.
        shared_->stopping = false;
        shared_->commit = commit_;
    }
    // One thread per connection is what lets dispatch() block for the interpreter without holding
    // up other devices. The limits on idle time, connections and memory bound what those threads
    // can take up.
    daemon_ = MHD_start_daemon(
        MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD, static_cast<uint16_t>(port), nullptr,
        nullptr, &Impl::access, this, MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&at),
        MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(limits_.idleSeconds),
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, static_cast<unsigned>(limits_.connectionsPerAddress),
        MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned>(limits_.connections),
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<size_t>(32 * 1024),
        MHD_OPTION_NOTIFY_COMPLETED, &Impl::completed, nullptr, MHD_OPTION_END);
    if (!daemon_) return "cannot listen on " + address + ":" + std::to_string(port) + " (in use, or not an address of this computer)";
    address_ = address;
    port_ = port;
    // The system chose the port, so it is asked for and kept; the links are built from it.
    if (port == 0) {
        const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
        if (info) port_ = info->port;
    }
    return {};
}

// Does nothing when not running, so the destructor may call it after an explicit stop.
void HttpServer::stop() {
    if (!daemon_) return;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->stopping = true;
        // The hook may refer to an owner about to be destroyed, so it is dropped here.
        shared_->commit = nullptr;
        // These connections wait for the interpreter's thread, which may be the one running this
        // function. Unless they are woken, ending the daemon would have to wait until each one
        // timed out.
        for (const auto& task : shared_->pending) {
            std::lock_guard<std::mutex> tl(task->mutex);
            task->cancelled = true;
            task->done.notify_all();
        }
    }
    // Streams waiting for data end now, so that no connection keeps the library waiting.
    for (const auto& listener : stopListeners_) listener();
    // Waits for the connections' threads to end. It must run without the shared lock, which those
    // threads need to take their tasks off the pending set.
    MHD_stop_daemon(daemon_);
    daemon_ = nullptr;
}

}  // namespace qz::server
