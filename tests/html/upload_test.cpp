// Uploading the site to real servers started on loopback by the tests: an SSH server with its
// own host key and the test's key (SFTP), and nginx with its WebDAV module behind a password.
// A test whose server program is not installed skips itself.
#include "output/html/html_upload.hpp"

#include "host/interp.hpp"
#include "model/tcl.hpp"
#include "tests/test_util.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace html = qz::output::html;

using qz::test::readFile;

// Missing parent folders are made first, since an ofstream cannot create them. Binary mode writes
// the bytes as given, which the archive with its zero byte in SetUp needs.
void writeFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Gives back the raw status of std::system, not a plain exit code, so callers only compare it with
// 0, which means the command succeeded.
int run(const std::string& command) { return std::system(command.c_str()); }

// A free port of loopback, from a base and the process id (tests of two builds may run at once).
int freePort(int base) { return base + static_cast<int>(::getpid() % 2000); }

// Each try lets bash open a TCP connection through its /dev/tcp redirection and exit at once,
// which closes it again. bash is named because the shell of std::system may lack that feature.
// Only the pauses are counted: 5000 ms means at most 50 tries, plus the time they take themselves.
bool waitForPort(int port, int ms) {
    for (int waited = 0; waited < ms; waited += 100) {
        if (run("bash -c 'exec 3<>/dev/tcp/127.0.0.1/" + std::to_string(port) + "' 2>/dev/null") == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Every file of a folder with its bytes, to compare two trees.
std::map<std::string, std::string> tree(const fs::path& dir) {
    std::map<std::string, std::string> out;
    // The iterator throws when the folder does not exist, so the tests first assert that the
    // upload succeeded. Folders without files leave no entry, hence two trees are equal when their
    // files and bytes are.
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out[fs::relative(e.path(), dir).string()] = readFile(e.path());
    return out;
}

// Gives each test a folder with a small site, an interpreter and a list of shell commands that
// stop the servers it started. Tests add to that list as soon as a server runs, and TearDown runs
// it even after a failed assertion.
class Upload : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps two test programs apart. Tests of one process share the path, so
        // whatever an earlier one left is removed first.
        dir = fs::temp_directory_path() / ("qz_upload_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        site = dir / "site";
        // A small site: pages, a name with a blank and a non-ASCII name, an archive.
        writeFile(site / "index.html", "<html>index</html>\n");
        writeFile(site / "folder1.html", "<html>one</html>\n");
        writeFile(site / "folder9.Cha Cha.html", "<html>blank</html>\n");
        writeFile(site / "folder3.Pasodoble\xC3\xA9.html", "<html>accent</html>\n");
        // The length is given because the text holds a zero byte: 4 bytes of mark, 6 of "binary",
        // the zero and 5 of "bytes" make 16. Without it the string would end after 10.
        writeFile(site / "site.zip", std::string("PK\3\4binary\0bytes", 16));
        interp = qz::host::createInterpreter("test_upload", {});
    }
    void TearDown() override {
        // The target is cleared while the interpreter it belongs to still exists, so this has to
        // come before Tcl_DeleteInterp.
        html::setUploadTarget(interp, {}, false);
        Tcl_DeleteInterp(interp);
        // kill returns before the server has ended, so a short pause follows before the folder
        // with its logs and pid file is deleted.
        for (const std::string& stop : stops) run(stop);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::error_code ec;
        // With an error code the removal does not throw, so a file still held or written by a
        // server does not turn into a test failure.
        fs::remove_all(dir, ec);
    }
    // Lists the site anew at each call, so files a test adds after SetUp are included.
    std::vector<std::string> files() { return html::siteFiles(site.string()); }

    fs::path dir, site;
    Tcl_Interp* interp = nullptr;
    std::vector<std::string> stops;
};

TEST_F(Upload, TheAdjudicatorsAccessAndJournalAreNeverSent) {
    // The site written into the event's folder: the event's secrets stay home.
    for (const char* other : {"event.access", "event.journal", "event.lock", ".event.ska.tmp1-0"})
        writeFile(site / other, "private");
    writeFile(site / "data.ska", "copy");
    // The names are compared with paths relative to the site. A count of exactly 1 for the
    // ordinary files also catches one listed twice, and data.ska shows that the ending .ska alone
    // does not hold a file back.
    const std::vector<std::string> sent = html::siteFiles(site.string());
    for (const char* other : {"event.access", "event.journal", "event.lock", ".event.ska.tmp1-0"})
        EXPECT_EQ(std::count(sent.begin(), sent.end(), other), 0) << other;
    for (const char* page : {"data.ska", "index.html", "site.zip"})
        EXPECT_EQ(std::count(sent.begin(), sent.end(), page), 1) << page;
}

TEST_F(Upload, IntoAFolderTheTreeIsCopiedAndAnAddressOfNoKnownKindIsRefused) {
    ASSERT_EQ(html::uploadFiles({"file://" + (dir / "share" / "open").string(), "", "", "", ""}, site.string(), files()), "");
    EXPECT_EQ(tree(dir / "share" / "open"), tree(site));
    EXPECT_NE(html::uploadFiles({"gopher://example.org/", "", "", "", ""}, site.string(), files()), "");
    // After the scheme comes no leading slash, so the address names no absolute folder and must be
    // refused.
    EXPECT_NE(html::uploadFiles({"file://relative/path", "", "", "", ""}, site.string(), files()), "");
}

TEST_F(Upload, OverSftpWithTheServersHostKeyAndTheUsersKey) {
    // sshd insists on being started by its absolute path, so that very path is checked here and
    // used below.
    if (!fs::exists("/usr/sbin/sshd") || run("command -v ssh-keygen >/dev/null") != 0) GTEST_SKIP() << "no OpenSSH server";
    // With process id 12345 the port is 42000 + 345 = 42345. The WebDAV tests start from 44000,
    // and as at most 1999 is added the two ranges never meet.
    const int port = freePort(42000);
    const fs::path ssh = dir / "ssh";
    fs::create_directories(ssh);
    ASSERT_EQ(run("ssh-keygen -q -t ed25519 -N '' -f '" + (ssh / "host").string() + "'"), 0);
    ASSERT_EQ(run("ssh-keygen -q -t ed25519 -N '' -f '" + (ssh / "user").string() + "'"), 0);
    // ssh-keygen wrote the public half of the key to user.pub. Its one line is already a valid
    // list of authorized keys.
    fs::copy_file(ssh / "user.pub", ssh / "authorized_keys");
    // A server not started as root can only log in the account it runs under, so the test needs
    // its own login name. USER may be unset and getlogin_r fails without a login session, as in a
    // container, where root is the last resort.
    const char* user = std::getenv("USER");
    std::string me = user ? user : "";
    if (me.empty()) {
        char buf[256] = "";
        if (getlogin_r(buf, sizeof buf) == 0) me = buf;
    }
    if (me.empty()) me = "root";
    // StrictModes is off because the key list lies in a temporary folder whose owner and
    // permissions sshd would otherwise judge. The built-in internal-sftp needs no separate server
    // program, and the pid file is what the stop command reads.
    writeFile(ssh / "sshd_config",
              "Port " + std::to_string(port) + "\nListenAddress 127.0.0.1\nHostKey " + (ssh / "host").string() +
                  "\nPidFile " + (ssh / "sshd.pid").string() + "\nAuthorizedKeysFile " + (ssh / "authorized_keys").string() +
                  "\nPasswordAuthentication no\nKbdInteractiveAuthentication no\nPubkeyAuthentication yes\n"
                  "PermitRootLogin prohibit-password\nStrictModes no\nUsePAM no\nSubsystem sftp internal-sftp\n");
    // As root the server wants the folder its own service makes at start (/run/sshd).
    if (::geteuid() == 0) run("mkdir -p /run/sshd");
    ASSERT_EQ(run("/usr/sbin/sshd -f '" + (ssh / "sshd_config").string() + "' -E '" + (ssh / "log").string() + "'"), 0)
        << readFile(ssh / "log");
    // Registered before the wait below, so the server is stopped even when its port never answers.
    // The pid file is read only when the command runs in TearDown.
    stops.push_back("kill $(cat '" + (ssh / "sshd.pid").string() + "') 2>/dev/null");
    ASSERT_TRUE(waitForPort(port, 5000)) << readFile(ssh / "log");
    // The host key's fingerprint, as ssh-keygen shows it.
    run("ssh-keygen -l -E sha256 -f '" + (ssh / "host.pub").string() + "' | awk '{print $2}' > '" +
        (ssh / "fingerprint").string() + "'");
    // The second field of ssh-keygen's line is the fingerprint with its "SHA256:" prefix. awk ends
    // it with a line break, which must go before it can serve as the expected host key.
    std::string fingerprint = readFile(ssh / "fingerprint");
    while (!fingerprint.empty() && fingerprint.back() == '\n') fingerprint.pop_back();
    const fs::path target = dir / "remote" / "open";
    // The target path begins with a slash and so follows the port directly. The fields are
    // address, user, password, host key fingerprint and private key file.
    html::UploadTarget to{"sftp://127.0.0.1:" + std::to_string(port) + target.string() + "/", me, "", fingerprint,
                          (ssh / "user").string()};
    ASSERT_EQ(html::uploadFiles(to, site.string(), files()), "") << readFile(ssh / "log");
    EXPECT_EQ(tree(target), tree(site));

    // A server that is not the one of the fingerprint gets nothing.
    fs::remove_all(dir / "remote");
    // This key belongs to no running server. Only the expected fingerprint changes, while address,
    // user and user key stay the ones that just worked, so a failure can only come from the host
    // key.
    ASSERT_EQ(run("ssh-keygen -q -t ed25519 -N '' -f '" + (ssh / "other").string() + "'"), 0);
    run("ssh-keygen -l -E sha256 -f '" + (ssh / "other.pub").string() + "' | awk '{print $2}' > '" +
        (ssh / "fingerprint2").string() + "'");
    to.hostKey = readFile(ssh / "fingerprint2");
    while (!to.hostKey.empty() && to.hostKey.back() == '\n') to.hostKey.pop_back();
    EXPECT_NE(html::uploadFiles(to, site.string(), files()), "");
    // The remote folder was removed before this second upload, so a page found here would have
    // been sent to the wrong server.
    EXPECT_FALSE(fs::exists(target / "index.html"));
}

// Adds an nginx of the test's own. configure() must come first, as it sets the port and folder
// that startNginx() uses; keeping the two apart lets a test begin with no server listening.
class WebDav : public Upload {
protected:
    void startNginx() {
        // With "daemon on" the command returns once the configuration is accepted and the server
        // is in the background. A failed ASSERT leaves only this helper, not the test that called
        // it.
        ASSERT_EQ(run("nginx -c '" + (web / "nginx.conf").string() + "' -p '" + web.string() + "' 2>>'" +
                      (web / "start.log").string() + "'"),
                  0)
            << readFile(web / "start.log");
        ASSERT_TRUE(waitForPort(port, 5000)) << readFile(web / "error.log");
    }
    void stopNginx() {
        run("kill $(cat '" + (web / "nginx.pid").string() + "') 2>/dev/null");
        for (int i = 0; i < 50 && fs::exists(web / "nginx.pid"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    void configure() {
        port = freePort(44000);
        web = dir / "web";
        fs::create_directories(web / "root");
        // All of nginx's temporary paths point here, so it does not need its installed folders,
        // which an ordinary user may not write.
        fs::create_directories(web / "tmp");
        // The password "s3cret" of user "club", hashed by openssl.
        ASSERT_EQ(run("printf 'club:%s\\n' \"$(openssl passwd -apr1 s3cret)\" > '" + (web / "htpasswd").string() + "'"), 0);
        // As root, nginx's workers would run as another user that cannot write the test's folder.
        writeFile(web / "nginx.conf",
                  std::string(::geteuid() == 0 ? "user root;\n" : "") + "daemon on; pid " + (web / "nginx.pid").string() + "; error_log " + (web / "error.log").string() +
                      ";\nevents {}\nhttp { access_log off; client_body_temp_path " + (web / "tmp").string() +
                      "; proxy_temp_path " + (web / "tmp").string() + "; fastcgi_temp_path " + (web / "tmp").string() +
                      "; uwsgi_temp_path " + (web / "tmp").string() + "; scgi_temp_path " + (web / "tmp").string() +
                      ";\n server { listen 127.0.0.1:" + std::to_string(port) + "; root " + (web / "root").string() +
                      "; location / { dav_methods PUT MKCOL; create_full_put_path on; dav_access user:rw all:r;"
                      " auth_basic dav; auth_basic_user_file " + (web / "htpasswd").string() + "; } } }\n");
    }
    int port = 0;
    fs::path web;
};

TEST_F(WebDav, OverHttpWithThePasswordAndRefusedWithAWrongOne) {
    if (run("command -v nginx >/dev/null && command -v openssl >/dev/null") != 0) GTEST_SKIP() << "no nginx";
    configure();
    startNginx();
    stops.push_back("kill $(cat '" + (web / "nginx.pid").string() + "') 2>/dev/null");
    // The path maps to club/open under the server's root folder. Nothing creates it beforehand:
    // the configuration lets MKCOL and PUT make missing folders.
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/club/open/";
    // The wrong password goes first, and the server's status 401 has to show in the message, so
    // that a user can tell a refusal from a lost connection.
    std::string error = html::uploadFiles({url, "club", "wrong", "", ""}, site.string(), files());
    EXPECT_NE(error.find("401"), std::string::npos) << error;
    ASSERT_EQ(html::uploadFiles({url, "club", "s3cret", "", ""}, site.string(), files()), "") << readFile(web / "error.log");
    // Equal trees also show that the names with a blank and with an accent survive the way through
    // a web address.
    EXPECT_EQ(tree(web / "root" / "club" / "open"), tree(site));
}

TEST_F(WebDav, AServerStoppedInTheMiddleIsShownAndTheUploadCompletesWhenItComesBack) {
    if (run("command -v nginx >/dev/null && command -v openssl >/dev/null") != 0) GTEST_SKIP() << "no nginx";
    configure();
    // Short delays bring the retries within the polling time below. They are set without an
    // interpreter and would outlast this test, so its last line puts longer ones back.
    html::setUploadRetryDelays({200, 200});
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/open/";
    // No server: the background upload fails, says why, and keeps the files.
    html::setUploadTarget(interp, {url, "club", "s3cret", "", ""}, false);
    // Only index.html is queued, yet the end of the test compares the whole site, so the other
    // files must be sent without being queued here.
    html::queueUpload(interp, site.string(), {"index.html"});
    bool failed = false;
    // The upload runs in the background, so its state is polled, for at most 100 times 50 ms,
    // about 5 seconds.
    for (int i = 0; i < 100 && !failed; ++i) {
        failed = html::uploadState(interp).failures > 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(failed);
    EXPECT_NE(html::uploadState(interp).error, "");
    EXPECT_GT(html::uploadState(interp).waiting, 0);
    // The server comes back: the next retry sends every file, the failure goes.
    startNginx();
    stops.push_back("kill $(cat '" + (web / "nginx.pid").string() + "') 2>/dev/null");
    bool complete = false;
    for (int i = 0; i < 200 && !complete; ++i) {
        const html::UploadState& s = html::uploadState(interp);
        // An empty error alone would not prove that the files have left. The upload must also have
        // stopped running, hold nothing back and have noted the time of a success.
        complete = s.error.empty() && !s.running && s.waiting == 0 && !s.lastTime.empty();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(complete) << html::uploadState(interp).error;
    EXPECT_EQ(tree(web / "root" / "open"), tree(site));
    html::setUploadRetryDelays({10000, 30000, 60000});
}

}  // namespace
