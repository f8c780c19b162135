/*
 * Runs the live site from the window. toggleLive starts or stops the site together with its
 * upload, and refresh shows the outcome on the toolbar button, in its tooltip and in the gui
 * record key that the options page displays. The running state is read afresh from the html layer
 * at each refresh; the gui record holds the button's original background and the last state line.
 * Refreshes come from the one-second chain in follow, from the listener added at registration, and
 * from the commands and builders.
 */
#include "ui/server/live_window.hpp"

#include "ui/kit/ask.hpp"
#include "ui/options/options.hpp"
#include "ui/shell/window.hpp"
#include "ui/tk.hpp"

#include "i18n/format.hpp"
#include "model/command.hpp"
#include "model/preference.hpp"
#include "model/record.hpp"
#include "output/html/html_live.hpp"
#include "output/html/html_upload.hpp"
#include "platform/keystore.hpp"

namespace qz::ui::liveui {

using tcl::Obj;
namespace html = qz::output::html;

namespace {

// Empty while no toolbar path is recorded, which refresh takes as "no button to draw". The suffix
// must stay the one buildLiveButton uses.
std::string buttonPath(Tcl_Interp* interp) {
    const std::string tb = guiRecord(interp).get("w:tb");
    return tb.empty() ? std::string() : tb + ".live";
}

// The key store's name of the upload's password: the address and the login.
std::string account(Tcl_Interp* interp) {
    // A change of address or login changes this name too, so a password kept for the old pair is
    // not the one looked up for the new pair.
    return preference(interp, "pref:live:upload:url") + " " + preference(interp, "pref:live:upload:user");
}

// One line of state: "Live site: 14:32:05, 12 files; upload 14:32:07" or the failure.
std::string stateLine(Tcl_Interp* interp) {
    const html::LiveState& s = html::liveState(interp);
    // Once the site is off, neither the upload's state nor an earlier error is shown.
    if (!s.on) return msg(interp, "live:off");
    // Until a first write has left a time, the "writing" text stands in for the time and the file
    // count.
    std::string line = s.lastTime.empty() ? msg(interp, "live:writing")
                                          : i18n::formatMessage(interp, "live:on", {s.lastTime, std::to_string(s.lastWritten)});
    const html::UploadState& u = html::uploadState(interp);
    if (u.on) {
        // The order decides what is shown: an upload in progress hides the error of an earlier
        // one, and an error hides the time of the last success. With done 3 and total 12 the line
        // gets the progress text with 3 and 12; with none of the three cases nothing is added.
        if (u.running) line += " · " + i18n::formatMessage(interp, "live:uploading", {std::to_string(u.done), std::to_string(u.total)});
        else if (!u.error.empty()) line += " · " + i18n::formatMessage(interp, "live:uploadFailed", {u.error});
        else if (!u.lastTime.empty()) line += " · " + i18n::formatMessage(interp, "live:uploaded", {u.lastTime});
    }
    if (!s.error.empty()) line += " · " + s.error;
    return line;
}

// Safe to call before the toolbar exists: the button part is then skipped and the state line is
// still written for the options page.
void refresh(Tcl_Interp* interp) {
    const std::string b = buttonPath(interp);
    if (!b.empty() && tk::exists(interp, b)) {
        const html::LiveState& s = html::liveState(interp);
        const html::UploadState& u = html::uploadState(interp);
        const std::string background = guiRecord(interp).get("t:live:background");
        const bool failing = u.on && !u.error.empty();
        // Off gives the button back its recorded background; on is green, or amber when the upload
        // is on and has an error. An error of the site itself changes the text but not the colour.
        const std::string colour = !s.on ? background : failing ? "#f2c46d" : "#8fd19e";
        tk::configure(interp, b, {"-text", msg(interp, s.on ? "live:button:on" : "live:button:off"), "-background", colour,
                                  "-activebackground", colour});
        tk::call(interp, {"DynamicHelp::add", b, "-text", stateLine(interp)});
    }
    // The options page's label is tied to this key, so setting it is enough to update the page
    // when it is open.
    guiRecord(interp).set("t:live:state", stateLine(interp));
}

// While the live site runs, its state is shown once a second.
void follow(Tcl_Interp* interp) {
    refresh(interp);
    // The chain is armed again only while the site is on; a tick that finds it off draws the off
    // state and ends.
    if (html::liveState(interp).on) tk::after(interp, 1000, [interp] { follow(interp); });
}

// Reads the preferences anew at each call, so it is called again when a setting has to reach an
// upload that is already on.
void configureUpload(Tcl_Interp* interp) {
    html::UploadTarget t;
    t.url = preference(interp, "pref:live:upload:url");
    t.user = preference(interp, "pref:live:upload:user");
    t.hostKey = preference(interp, "pref:live:upload:hostkey");
    t.keyFile = preference(interp, "pref:live:upload:keyfile");
    if (!t.url.empty()) {
        // With no stored secret the password keeps its default, and the target is still set.
        if (std::optional<std::string> p = platform::loadSecret(account(interp))) t.password = *p;
    }
    html::setUploadTarget(interp, t, true);
}

}  // namespace

void toggleLive(Tcl_Interp* interp) {
    if (html::liveState(interp).on) {
        // The site is stopped before its upload target is cleared, and refresh comes last so that
        // it shows both changes.
        html::liveStop(interp);
        html::setUploadTarget(interp, {}, false);
        refresh(interp);
        return;
    }
    const std::string folder = preference(interp, "pref:print:html:outputdir");
    // An empty text means the start succeeded. On a problem the upload is left untouched and no
    // refresh chain begins.
    std::string problem = html::liveStart(interp, folder);
    if (!problem.empty()) {
        ask::error(interp, i18n::formatMessage(interp, "live:cannotStart", {problem}));
        return;
    }
    // The target is set before follow, so the first state line drawn already reflects the upload.
    configureUpload(interp);
    follow(interp);
}

void buildLiveButton(Tcl_Interp* interp, const std::string& toolbar) {
    const std::string b = toolbar + ".live";
    tk::call(interp, {"button", b, "-bd", 1, "-padx", 6, "-command", "skating::gui:live:toggle"});
    tk::call(interp, {"pack", b, "-side", "left", "-padx", Obj("4 0")});
    // Read before refresh can colour the button: later the value could be the green or amber of a
    // running site, and "off" would then restore that.
    guiRecord(interp).set("t:live:background", tk::cget(interp, b, "-background"));
    refresh(interp);
}

void buildLiveOptionsPage(Tcl_Interp* interp, const std::string& frame) {
    const std::string inner = options::titleFrame(interp, frame + ".live", "options:live");
    // Builds one label and entry pair on its own grid line. The entry is tied to the gui record's
    // variable for the key, so typing changes that value directly, with no apply step.
    auto row = [&](const std::string& name, const std::string& labelKey, const std::string& key, int width) {
        tk::call(interp, {"label", inner + ".l" + name, "-text", msg(interp, labelKey), "-anchor", "w"});
        tk::call(interp, {"entry", inner + "." + name, "-width", width, "-textvariable", tk::recordVar("gui", key)});
        tk::call(interp, {"grid", inner + ".l" + name, inner + "." + name, "-sticky", "w", "-padx", 4, "-pady", 3});
    };
    row("url", "live:url", "pref:live:upload:url", 48);
    row("user", "live:user", "pref:live:upload:user", 24);
    // The password is never a preference: it goes to the key store when the button is pressed.
    const std::string password = inner + ".password";
    tk::call(interp, {"label", inner + ".lpassword", "-text", msg(interp, "live:password"), "-anchor", "w"});
    tk::call(interp, {"frame", password});
    // Without a -textvariable the typed text stays in the widget until the button's callback reads
    // it.
    tk::call(interp, {"entry", password + ".e", "-width", 24, "-show", "*"});
    tk::call(interp, {"button", password + ".keep", "-text", msg(interp, "live:keepPassword"), "-command",
                      tk::callback(interp, [interp, password] {
                          const std::string typed = tk::call(interp, {password + ".e", "get"}).str();
                          std::string error;
                          // The secret is filed under the address and login as they stand at this
                          // moment, so those two fields have to be filled in first. When storing
                          // fails, the message carries the reason.
                          if (platform::storeSecret(account(interp), typed, error))
                              ask::info(interp, msg(interp, "live:passwordKept"));
                          else
                              ask::info(interp, i18n::formatMessage(interp, "live:passwordSession", {error}));
                          // The field is emptied whether or not storing succeeded, so the password
                          // does not stay in the window.
                          tk::call(interp, {password + ".e", "delete", 0, "end"});
                          // A running site gets the new password at once; otherwise the next start
                          // loads it.
                          if (html::liveState(interp).on) configureUpload(interp);
                      })});
    tk::call(interp, {"pack", password + ".e", "-side", "left"});
    tk::call(interp, {"pack", password + ".keep", "-side", "left", "-padx", Obj("6 0")});
    tk::call(interp, {"grid", inner + ".lpassword", password, "-sticky", "w", "-padx", 4, "-pady", 3});
    row("hostkey", "live:hostKey", "pref:live:upload:hostkey", 48);
    row("keyfile", "live:keyFile", "pref:live:upload:keyfile", 48);
    tk::call(interp, {"label", inner + ".help", "-text", msg(interp, "live:help"), "-justify", "left", "-wraplength", 560,
                      "-anchor", "w"});
    tk::call(interp, {"grid", inner + ".help", "-columnspan", 2, "-sticky", "w", "-padx", 4, "-pady", Obj("8 3")});
    // Follows the state key by itself, so refresh needs no path to this label.
    tk::call(interp, {"label", inner + ".state", "-textvariable", tk::recordVar("gui", "t:live:state"), "-justify", "left",
                      "-wraplength", 560, "-anchor", "w", "-foreground", "#225"});
    tk::call(interp, {"grid", inner + ".state", "-columnspan", 2, "-sticky", "w", "-padx", 4, "-pady", 3});
    tk::call(interp, {"frame", inner + ".buttons"});
    tk::call(interp, {"button", inner + ".buttons.toggle", "-text", msg(interp, "live:toggle"), "-command",
                      "skating::gui:live:toggle"});
    tk::call(interp, {"button", inner + ".buttons.now", "-text", msg(interp, "live:now"), "-command",
                      "skating::gui:live:republish"});
    tk::call(interp, {"pack", inner + ".buttons.toggle", inner + ".buttons.now", "-side", "left", "-padx", Obj("0 6")});
    tk::call(interp, {"grid", inner + ".buttons", "-columnspan", 2, "-sticky", "w", "-padx", 4, "-pady", 3});
    // Fills the state key now; while the site is off no timer would do it.
    refresh(interp);
    tk::call(interp, {"pack", frame + ".live", "-side", "top", "-fill", "x", "-anchor", "n", "-padx", 4, "-pady", 4});
}

void registerLiveWindowCommands(Tcl_Interp* interp) {
    // The button and the page show a republish as soon as it is done.
    html::addLiveListener(interp, [interp](const html::LiveChange&) { refresh(interp); });
    tcl::defineSkating(interp, "gui:live:toggle", [interp](const tcl::Args& a) {
        a.expect(0, 0, "");
        toggleLive(interp);
        return Obj();
    });
    tcl::defineSkating(interp, "gui:live:republish", [interp](const tcl::Args& a) {
        a.expect(0, 0, "");
        // Asking for a republish while the site is off starts it instead. If that start fails,
        // toggleLive has shown the error and the refresh below draws the off state.
        if (!html::liveState(interp).on) toggleLive(interp);
        else html::liveRepublish(interp);
        refresh(interp);
        return Obj();
    });
}

}  // namespace qz::ui::liveui
