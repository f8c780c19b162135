#include "output/html/html_upload.hpp"

#include "model/command.hpp"
#include "model/file_writer.hpp"
#include "model/tcl.hpp"
#include "output/html/html_data.hpp"
#include "output/html/html_page.hpp"
#include "platform/platform.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

namespace qz::output::html {

namespace fs = std::filesystem;

namespace {

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// File names are appended straight to the URL, and makeCollection finds a folder only by the slash
// after it, so the address has to end in one.
std::string withSlash(std::string url) {
    if (url.empty() || url.back() != '/') url += '/';
    return url;
}

// The flag tells a file that cannot be opened from an empty one, since both give an empty string.
// Binary mode keeps line ends as they are on Windows.
std::string readBytes(const std::string& path, bool& ok) {
    std::ifstream in(platform::toPath(path), std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream data;
    if (ok) data << in.rdbuf();
    return data.str();
}

// file:///path/ : the files copied into the folder, each through a temporary file renamed
// over the copy, so a reader of the share never sees half a page.
std::string uploadToFolder(const std::string& url, const std::string& folder, const std::vector<std::string>& files,
                           const std::function<void(int, int)>& progress, const std::atomic<bool>* cancel) {
    std::string path = decodePercent(url.substr(7));
    if (startsWith(path, "localhost/")) path = path.substr(9);
    if (path.empty() || path[0] != '/') return "a file URL names an absolute folder (file:///...)";
#ifdef _WIN32
    if (path.size() > 2 && path[2] == ':') path = path.substr(1);  // file:///C:/share
#endif
    std::error_code ec;
    fs::create_directories(platform::toPath(path), ec);
    int done = 0;
    for (const std::string& f : files) {
        // Looked at between files only: a copy under way is finished, and those already made stay
        // in the folder.
        if (cancel && *cancel) return "cancelled";
        bool ok = false;
        std::string bytes = readBytes(folder + "/" + f, ok);
        if (!ok) return f + ": cannot be read";
        try {
            file::writeFileAtomically(path + "/" + f, bytes);
        } catch (const std::exception& e) {
            return f + ": " + e.what();
        }
        if (progress) progress(++done, static_cast<int>(files.size()));
    }
    return {};
}

// The reading position in one file's bytes, handed to readChunk through CURLOPT_READDATA. It does
// not own the bytes, so they must live until the transfer has ended.
struct Upload {
    const std::string* bytes;
    size_t at = 0;
};

// Gives libcurl the next piece, never more than its buffer or the remaining bytes. For 40000 bytes
// and a buffer of 16384, the calls return 16384, 16384 and 7232; a further call returns 0, which
// means the end of the data.
size_t readChunk(char* buffer, size_t size, size_t count, void* data) {
    auto* u = static_cast<Upload*>(data);
    size_t n = std::min(size * count, u->bytes->size() - u->at);
    std::copy_n(u->bytes->data() + u->at, n, buffer);
    u->at += n;
    return n;
}

// Claims the whole reply as handled. A smaller number would make libcurl abort the transfer, and
// without this callback the reply would be written to standard output.
size_t ignoreBody(char*, size_t size, size_t count, void*) { return size * count; }

// Prefers the text libcurl left in the error buffer, which is more exact; the buffer may be empty,
// and then the general text for the code is used.
std::string curlError(CURLcode code, const char* detail) {
    return detail && *detail ? std::string(detail) : std::string(curl_easy_strerror(code));
}

// Has to be called again after each curl_easy_reset, which clears the options. The errors buffer
// needs CURL_ERROR_SIZE bytes and must stay alive during the transfer.
void commonOptions(CURL* curl, const UploadTarget& t, char* errors) {
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errors);
    // Transfers run on a background thread, where libcurl must not use signals for its timeouts.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Allows 15 seconds to connect, then gives up when less than 1 byte a second arrives or leaves
    // for 30 seconds. There is no limit on the total time, so a large file on a slow line can
    // finish.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 30L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, ignoreBody);
    if (!t.user.empty()) curl_easy_setopt(curl, CURLOPT_USERNAME, t.user.c_str());
    if (!t.password.empty()) curl_easy_setopt(curl, CURLOPT_PASSWORD, t.password.c_str());
    // TLS and SSH servers are checked: certificates against the system's authorities, SSH host
    // keys against the fingerprint given, else the user's known_hosts.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // The public key is expected beside the private one, under the same name with ".pub" added.
    if (!t.keyFile.empty()) {
        curl_easy_setopt(curl, CURLOPT_SSH_PRIVATE_KEYFILE, t.keyFile.c_str());
        static thread_local std::string pub;
        pub = t.keyFile + ".pub";
        curl_easy_setopt(curl, CURLOPT_SSH_PUBLIC_KEYFILE, pub.c_str());
    }
    if (!t.hostKey.empty()) {
        // Accepts the fingerprint as ssh-keygen prints it, with or without "SHA256:". Its 43
        // base64 characters are filled up with one "=" to 44, a multiple of four.
        std::string key = t.hostKey;
        if (startsWith(key, "SHA256:")) key = key.substr(7);
        // ssh-keygen leaves out the base64 padding; the library wants it.
        while (key.size() % 4 != 0) key += '=';
        static thread_local std::string fingerprint;
        fingerprint = key;
        curl_easy_setopt(curl, CURLOPT_SSH_HOST_PUBLIC_KEY_SHA256, fingerprint.c_str());
    }
    else {
        // ~/.ssh/known_hosts; on Windows %USERPROFILE%\.ssh\known_hosts, where the system's
        // own OpenSSH client keeps it.
        const std::string home = platform::homeFolder();
        if (!home.empty()) {
            static thread_local std::string known;
            known = home + "/.ssh/known_hosts";
            curl_easy_setopt(curl, CURLOPT_SSH_KNOWNHOSTS, known.c_str());
        }
    }
    curl_easy_setopt(curl, CURLOPT_SSH_AUTH_TYPES, static_cast<long>(CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_PUBLICKEY |
                                                                      CURLSSH_AUTH_KEYBOARD));
    if (startsWith(t.url, "ftp://")) curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    if (startsWith(t.url, "ftps://")) curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    // Lets libcurl make missing folders for FTP and SFTP. HTTP has no such option, which is why
    // makeCollection exists.
    curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
}

bool isHttp(const std::string& url) { return startsWith(url, "http://") || startsWith(url, "https://"); }

// Whether the libcurl this program runs with speaks the URL's protocol (a build may leave one
// out, as a library built without SSH does SFTP).
bool libraryHasProtocol(const std::string& url) {
    const std::string scheme = url.substr(0, url.find("://"));
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    for (const char* const* p = info ? info->protocols : nullptr; p && *p; ++p)
        if (scheme == *p) return true;
    return false;
}

// WebDAV: the folder and each folder above it are made (MKCOL) before the first file;
// "already there" is no failure.
std::string makeCollection(CURL* curl, const UploadTarget& t) {
    const size_t scheme = t.url.find("://");
    const size_t pathStart = t.url.find('/', scheme + 3);
    if (pathStart == std::string::npos) return {};
    for (size_t slash = t.url.find('/', pathStart + 1); slash != std::string::npos; slash = t.url.find('/', slash + 1)) {
        const std::string folder = t.url.substr(0, slash + 1);
        char errors[CURL_ERROR_SIZE] = "";
        curl_easy_reset(curl);
        commonOptions(curl, t, errors);
        curl_easy_setopt(curl, CURLOPT_URL, folder.c_str());
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "MKCOL");
        CURLcode rc = curl_easy_perform(curl);
        // This catches only failures of the connection or transfer. An HTTP refusal still counts
        // as CURLE_OK, so the status is judged separately below.
        if (rc != CURLE_OK) return curlError(rc, errors);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        if (status == 401 || status == 403)
            return "the server refused the login (" + std::to_string(status) + ")";
        // 201 made; 405 it exists; 301 it exists as a folder
        if (!(status == 201 || status == 405 || status == 301 || (status >= 200 && status < 300)))
            return "the server cannot make the folder " + folder + " (" + std::to_string(status) + ")";
    }
    return {};
}

}  // namespace

// Leaves out names that begin with a dot or end in one of the three suffixes: "show.lock" is
// refused, "lock.html" passes. The length test comes first because the subtraction would wrap for
// a shorter name.
bool isPublishedFile(const std::string& name) {
    if (name.empty() || name[0] == '.') return false;
    for (const char* secret : {".access", ".journal", ".lock"}) {
        const std::string s = secret;
        if (name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0) return false;
    }
    return true;
}

// The data file is accepted whatever its extension, but only after isPublishedFile has agreed.
// Other names are judged by the part after the last dot in lower case, so "Photo.JPG" passes and a
// name without a dot does not.
bool isSiteFile(const std::string& name, const std::string& dataFile) {
    if (!isPublishedFile(name)) return false;
    if (name == dataFile) return true;
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const std::set<std::string> kinds = {"html", "css", "gif", "png", "jpg", "jpeg", "zip"};
    return kinds.count(ext) > 0;
}

// Lists the folder itself without its subfolders, sorted by name. A folder that cannot be opened
// gives an empty list instead of an exception.
std::vector<std::string> siteFiles(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(platform::toPath(folder), ec), end; !ec && it != end; it.increment(ec)) {
        std::string n = platform::fromPath(it->path().filename());
        if (isPublishedFile(n) && it->is_regular_file(ec)) out.push_back(n);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Sends the files in the order given and stops at the first failure. Files sent before that stay
// on the server, and the message does not say which they were, so a caller that tries again has to
// send the whole list.
std::string uploadFiles(const UploadTarget& given, const std::string& folder, const std::vector<std::string>& files,
                        const std::function<void(int, int)>& progress, const std::atomic<bool>* cancel) {
    UploadTarget t = given;
    t.url = withSlash(t.url);
    if (startsWith(t.url, "file://")) return uploadToFolder(t.url, folder, files, progress, cancel);
    if (!(startsWith(t.url, "sftp://") || startsWith(t.url, "ftp://") || startsWith(t.url, "ftps://") || isHttp(t.url)))
        return "the address must begin with sftp://, ftps://, ftp://, https://, http:// or file://";
    // The global set-up must happen once before any handle is made, and the threads of several
    // interpreters may arrive here together.
    static std::once_flag init;
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (!libraryHasProtocol(t.url)) {
        const std::string scheme = t.url.substr(0, t.url.find("://"));
        return "this build of the program cannot upload over " + scheme + " (its libcurl has no " + scheme +
               "); choose another address";
    }
    // One handle serves the whole batch. The resets between files clear its options but keep its
    // open connections, so the login need not be repeated for each file.
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return "the upload library could not start";
    if (isHttp(t.url)) {
        std::string e = makeCollection(curl.get(), t);
        if (!e.empty()) return e;
    }
    int done = 0;
    for (const std::string& f : files) {
        if (cancel && *cancel) return "cancelled";
        bool ok = false;
        const std::string bytes = readBytes(folder + "/" + f, ok);
        if (!ok) return f + ": cannot be read";
        // A name such as "a b.html" becomes "a%20b.html" in the URL. If escaping fails the plain
        // name is used, and curl_free accepts the null pointer.
        char* escaped = curl_easy_escape(curl.get(), f.c_str(), static_cast<int>(f.size()));
        const std::string url = t.url + (escaped ? escaped : f);
        curl_free(escaped);
        char errors[CURL_ERROR_SIZE] = "";
        curl_easy_reset(curl.get());
        commonOptions(curl.get(), t, errors);
        Upload up{&bytes};
        curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl.get(), CURLOPT_READFUNCTION, readChunk);
        curl_easy_setopt(curl.get(), CURLOPT_READDATA, &up);
        curl_easy_setopt(curl.get(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(bytes.size()));
        CURLcode rc = curl_easy_perform(curl.get());
        if (rc != CURLE_OK) return f + ": " + curlError(rc, errors);
        // An HTTP answer such as 404 is no error to libcurl, so anything outside 200 to 299 is
        // turned into a failure here. The other protocols report a refusal through the result
        // code.
        if (isHttp(t.url)) {
            long status = 0;
            curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
            if (status < 200 || status >= 300) return f + ": the server answered " + std::to_string(status);
        }
        if (progress) progress(++done, static_cast<int>(files.size()));
    }
    return {};
}

// --- the background upload -----------------------------------------------------------------

namespace {

// The delays are shared by the uploaders of all interpreters and so have their own mutex. The
// worker takes it while holding its uploader's mutex; code holding this one must therefore not
// take an uploader's.
std::mutex delaysMutex;
// Milliseconds to wait after the first, second, and third or later failure in a row.
std::vector<int> retryDelays = {10000, 30000, 60000};

// The queue, state and thread of one interpreter. The mutex guards what both threads touch; cancel
// is atomic because uploadFiles reads it without the lock.
struct Uploader {
    std::mutex mutex;
    std::condition_variable wake;
    UploadTarget target;
    std::string folder;
    // A set, so a page written several times before the next batch is sent once.
    std::set<std::string> pending;
    UploadState state;   // guarded by mutex
    UploadState copy;    // what the interpreter's thread last read
    bool stop = false;
    std::atomic<bool> cancel{false};
    std::thread thread;

    ~Uploader() { shutdown(); }

    // Ends the thread and leaves the object ready for another. The join comes after the lock is
    // released, because the worker needs the mutex to finish. It may take as long as the file
    // being sent, since cancel is seen only between files. Names still pending are kept.
    void shutdown() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
            cancel = true;
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();
        stop = false;
        cancel = false;
    }

    // Holds the lock all the time except during uploadFiles and the waits, so that the interpreter
    // can queue names and read the state while files are on their way.
    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        while (!stop) {
            wake.wait(lock, [&] { return stop || (!pending.empty() && !target.url.empty()); });
            if (stop) break;
            std::vector<std::string> files(pending.begin(), pending.end());
            // Emptied before sending: a page written again during the transfer is queued anew and
            // goes with the next batch. Setting running under the same lock leaves no moment at
            // which waitForUploads could see neither work nor a queue.
            pending.clear();
            UploadTarget t = target;
            std::string from = folder;
            state.running = true;
            state.done = 0;
            state.total = static_cast<int>(files.size());
            state.waiting = 0;
            lock.unlock();
            // This callback takes the mutex itself, so the worker must have released it before the
            // call, or it would block on its own lock.
            std::string error = uploadFiles(t, from, files, [this](int done, int total) {
                std::lock_guard<std::mutex> l(mutex);
                state.done = done;
                state.total = total;
                state.waiting = static_cast<int>(pending.size());
            }, &cancel);
            lock.lock();
            state.running = false;
            if (error.empty()) {
                state.error.clear();
                state.failures = 0;
                state.lastTime = clockTime();
                continue;
            }
            // An upload cut short by shutdown is not recorded as a failure.
            if (stop) break;
            // Not one file is taken for sent: the whole batch goes again, after a pause.
            pending.insert(files.begin(), files.end());
            state.error = error;
            int wait = 60000;
            {
                std::lock_guard<std::mutex> d(delaysMutex);
                // Failures are counted after this choice, so the first picks index 0. With the
                // default list the pauses are 10, 30 and 60 seconds, and the index then stays at
                // the last entry. An empty list leaves the 60 seconds set above.
                if (!retryDelays.empty())
                    wait = retryDelays[std::min<size_t>(static_cast<size_t>(state.failures), retryDelays.size() - 1)];
            }
            ++state.failures;
            state.waiting = static_cast<int>(pending.size());
            // Only stop ends the pause early. Names queued meanwhile wait and go out together with
            // the repeated batch.
            wake.wait_for(lock, std::chrono::milliseconds(wait), [&] { return stop; });
        }
    }
};

// Made on first use and owned by the interpreter: deleting that runs the destructor, which joins
// the thread.
Uploader& uploaderOf(Tcl_Interp* interp) {
    auto* u = static_cast<Uploader*>(Tcl_GetAssocData(interp, "qz::upload", nullptr));
    if (!u) {
        u = new Uploader;
        Tcl_SetAssocData(interp, "qz::upload", [](ClientData d, Tcl_Interp*) { delete static_cast<Uploader*>(d); }, u);
    }
    return *u;
}

}  // namespace

// The old thread is stopped before the lock is taken, as it needs the mutex to end. The new one
// starts last and blocks until this function lets go. An empty URL clears the queue and starts no
// thread. With everything set, the last queued folder is sent whole; before the first queueUpload
// there is none.
void setUploadTarget(Tcl_Interp* interp, const UploadTarget& target, bool everything) {
    Uploader& u = uploaderOf(interp);
    u.shutdown();
    std::lock_guard<std::mutex> lock(u.mutex);
    u.target = target;
    u.pending.clear();
    u.state = UploadState{};
    u.state.on = !target.url.empty();
    u.state.url = target.url;
    if (!u.state.on) return;
    if (everything && !u.folder.empty())
        for (const std::string& f : siteFiles(u.folder))
            u.pending.insert(f);
    u.state.waiting = static_cast<int>(u.pending.size());
    u.thread = std::thread([&u] { u.run(); });
}

// May be called while no thread runs; the names then stay in the queue, though setUploadTarget
// clears it before starting one.
void queueUpload(Tcl_Interp* interp, const std::string& folder, const std::vector<std::string>& files) {
    Uploader& u = uploaderOf(interp);
    {
        std::lock_guard<std::mutex> lock(u.mutex);
        if (u.folder != folder) {
            // Another folder: the server's copy is made from this one, whole.
            u.folder = folder;
            for (const std::string& f : siteFiles(folder))
                u.pending.insert(f);
        }
        u.pending.insert(files.begin(), files.end());
        u.state.waiting = static_cast<int>(u.pending.size());
    }
    u.wake.notify_all();
}

// Returns a reference to a copy made under the lock, so the caller can read it while the worker
// goes on. The next call overwrites it.
const UploadState& uploadState(Tcl_Interp* interp) {
    Uploader& u = uploaderOf(interp);
    std::lock_guard<std::mutex> lock(u.mutex);
    u.copy = u.state;
    return u.copy;
}

// Takes effect at the next failure; a pause already begun keeps its length.
void setUploadRetryDelays(std::vector<int> milliseconds) {
    std::lock_guard<std::mutex> d(delaysMutex);
    retryDelays = std::move(milliseconds);
}

// Looks every 20 milliseconds and blocks the caller meanwhile. It returns false as soon as a
// failed batch is waiting for its retry, without sitting out the pause. The state is checked
// before the clock, so a timeout of 0 still gets one look.
bool waitForUploads(Tcl_Interp* interp, int timeoutMs) {
    Uploader& u = uploaderOf(interp);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(u.mutex);
            if (!u.state.error.empty() && !u.state.running) return false;
            if (u.pending.empty() && !u.state.running) return true;
        }
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void registerUploadCommands(Tcl_Interp* interp) {
    tcl::defineSkating(interp, "live:upload:set", [](const tcl::Args& a) {
        a.expect(1, 4, "url ?user? ?password? ?hostKey?");
        // Arguments left out become empty strings, and commonOptions sets no user or password for
        // those.
        UploadTarget t{a.str(0), a.size() > 1 ? a.str(1) : "", a.size() > 2 ? a.str(2) : "", a.size() > 3 ? a.str(3) : "", ""};
        setUploadTarget(a.interp(), t, true);
        return tcl::Obj("");
    });
    tcl::defineSkating(interp, "live:upload:status", [](const tcl::Args& a) {
        a.expect(0, 0, "");
        const UploadState& s = uploadState(a.interp());
        // Scripts get a plain list without names, so the order is part of the command: on, url,
        // running, done, total, waiting, last time, error, failures.
        return tcl::list({tcl::Obj(s.on ? 1 : 0), tcl::Obj(s.url), tcl::Obj(s.running ? 1 : 0), tcl::Obj(s.done),
                          tcl::Obj(s.total), tcl::Obj(s.waiting), tcl::Obj(s.lastTime), tcl::Obj(s.error),
                          tcl::Obj(s.failures)});
    });
    tcl::defineSkating(interp, "live:upload:wait", [](const tcl::Args& a) {
        a.expect(1, 1, "ms");
        return tcl::Obj(waitForUploads(a.interp(), a.integer(0, "ms")) ? 1 : 0);
    });
}

}  // namespace qz::output::html
