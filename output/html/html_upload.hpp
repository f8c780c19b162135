// Uploading the published site to the club's web server, through libcurl: SFTP, FTPS (and FTP),
// WebDAV over HTTPS (and HTTP), or a folder (`file://`: a network share, a synced folder).
//
//   html::UploadTarget to{"sftp://web.example.org:22/var/www/open/", "scrutineer", password};
//   std::string error = html::uploadFiles(to, "/home/me/open-web", {"index.html", "folder3.html"});
//
// The live site uploads in the background: each republish's files join a queue that a thread of
// its own works through; a failure is retried (10 s, 30 s, then every minute) and shown, and never
// touches the event. The password comes from the system's key store where there is one (see
// platform/keystore.hpp), else from the session (asked once); it is never written to qz.pref.
#pragma once

#include <tcl.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace qz::output::html {

struct UploadTarget {
    std::string url;  // the folder: ends with "/" (added when missing)
    std::string user;
    std::string password;
    // SFTP: the server's host key as its SHA256 fingerprint (base64, as ssh-keygen -l shows it
    // without "SHA256:"); empty: the user's ~/.ssh/known_hosts decides.
    std::string hostKey;
    // SFTP: a private key file to log in with instead of the password (its .pub beside it).
    std::string keyFile;
};

// Uploads the files (names in `folder`, UTF-8) one after the other into the target folder,
// creating it when the protocol can (SFTP, FTP, WebDAV). Gives an empty text, or the first
// failure ("folder3.html: Login denied"). `progress` hears (done, total) after each file;
// `cancel` stops between files.
std::string uploadFiles(const UploadTarget& target, const std::string& folder, const std::vector<std::string>& files,
                        const std::function<void(int, int)>& progress = {}, const std::atomic<bool>* cancel = nullptr);

// Whether a file of the site's folder is published (archived, uploaded): every visible file but
// the adjudicators' access codes, the journal of the sheets and the lock of an event written
// into the same folder, which are never published.
bool isPublishedFile(const std::string& name);
// Whether a file of the folder belongs to the pages the event server shows: pages, style sheet, images, the
// archive and the copy of the event (`dataFile`). Anything else a folder may hold, the event
// file itself and the adjudicators' access and journal beside it among them when the site is
// written into the event's folder, is never served or uploaded.
bool isSiteFile(const std::string& name, const std::string& dataFile);
// The published files of a folder (what a whole upload sends).
std::vector<std::string> siteFiles(const std::string& folder);

// The background upload of the live site, one per interpreter.
struct UploadState {
    bool on = false;          // a target is set
    std::string url;          // without the password
    bool running = false;     // a thread is uploading
    int done = 0, total = 0;  // the files of the current upload
    int waiting = 0;          // files queued behind it
    std::string lastTime;     // local time of the last complete upload
    std::string error;        // the last failure (retried), empty when the last upload succeeded
    int failures = 0;         // failures in a row
};
// Sets the target (an empty url: no upload). Every file of the site is queued at once when
// `everything`, so that the server's copy becomes complete.
void setUploadTarget(Tcl_Interp* interp, const UploadTarget& target, bool everything);
// Queues files of the live folder (called after each republish).
void queueUpload(Tcl_Interp* interp, const std::string& folder, const std::vector<std::string>& files);
const UploadState& uploadState(Tcl_Interp* interp);
// The pauses before the retries of a failed upload, in milliseconds (default 10 s, 30 s, then
// every minute); tests shorten them.
void setUploadRetryDelays(std::vector<int> milliseconds);
// Waits until the queue is empty or a failure is reported (tests, qzcli); false on failure.
bool waitForUploads(Tcl_Interp* interp, int timeoutMs);

// live:upload:set url user ?password?, live:upload:status (on url running done total waiting
// lastTime error failures), live:upload:wait ms.
void registerUploadCommands(Tcl_Interp* interp);

}  // namespace qz::output::html
