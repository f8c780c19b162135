#include "host/startup.hpp"

#include "host/bugreport.hpp"
#include "host/dialogs.hpp"
#include "host/interp.hpp"
#include "host/preferences.hpp"
#include "host/settings.hpp"
#include "i18n/catalogue.hpp"
#include "i18n/language.hpp"
#include "model/command.hpp"
#include "model/file_recovery.hpp"
#include "model/preference.hpp"
#include "model/record.hpp"
#include "model/tcl.hpp"
#include "platform/platform.hpp"

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

namespace qz::host {

namespace {

StartupStep& imageCreator() {
    static StartupStep step;
    return step;
}

StartupStep& mainWindowBuilder() {
    static StartupStep step;
    return step;
}

// Evaluates a command and ignores its failure (optional toolkit features).
void tryEval(Tcl_Interp* interp, std::initializer_list<tcl::Obj> words) {
    try {
        tcl::eval(interp, words);
    } catch (const tcl::Error&) {
        Tcl_ResetResult(interp);
    }
}

std::chrono::milliseconds& pluginTimeLimit() {
    static std::chrono::milliseconds limit = kPluginTimeLimit;
    return limit;
}

// Loads one plug-in within the time limit, through the interpreter's own resource limit: a
// plug-in that never returns (a loop, a wait for an event that never comes) is stopped with
// "time limit exceeded" instead of blocking the start. The limit is lifted afterwards, so the
// interpreter is usable again whatever the plug-in did. A limit reached while the plug-in waits
// for events is also reported as a background error; those of the plug-in's own time are
// dropped here (its failure is reported once, by the caller's box), not left for the handler
// of unexpected errors that comes later.
void loadPluginWithinLimit(Tcl_Interp* interp, const std::string& path) {
    const tcl::Obj handler = tcl::eval(interp, {"::interp", "bgerror", ""});
    tcl::eval(interp, {"::interp", "bgerror", "", "::list"});
    Tcl_Time deadline;
    Tcl_GetTime(&deadline);
    const long long ms = pluginTimeLimit().count();
    deadline.sec += static_cast<long>(ms / 1000);
    deadline.usec += static_cast<long>((ms % 1000) * 1000);
    if (deadline.usec >= 1000000) {
        deadline.sec += 1;
        deadline.usec -= 1000000;
    }
    Tcl_LimitSetTime(interp, &deadline);
    Tcl_LimitSetGranularity(interp, TCL_LIMIT_TIME, 1);
    Tcl_LimitTypeSet(interp, TCL_LIMIT_TIME);
    struct Lift {
        Tcl_Interp* interp;
        tcl::Obj handler;
        ~Lift() {
            Tcl_LimitTypeReset(interp, TCL_LIMIT_TIME);
            Tcl_InterpState state = Tcl_SaveInterpState(interp, TCL_OK);
            try {
                tcl::eval(interp, {"::update", "idletasks"});
                tcl::eval(interp, {"::interp", "bgerror", "", handler});
            } catch (const tcl::Error&) {
            }
            Tcl_RestoreInterpState(interp, state);
        }
    } lift{interp, handler};
    tcl::eval(interp, {"::load_plugin", tcl::fromUtf8(path)});
}

void loadPlugins(Tcl_Interp* interp, const std::string& folder) {
    std::error_code ec;
    std::filesystem::directory_iterator it(platform::toPath(tcl::toUtf8(folder) + "/data"), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& path = it->path();
        std::string name = platform::fromPath(path.filename());
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".qzp") != 0) continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError) && !it->is_symlink(typeError)) continue;
        // Names on disk are UTF-8; the interpreter takes its own text.
        try {
            loadPluginWithinLimit(interp, platform::fromPath(path));
        } catch (const std::exception&) {
            Tcl_ResetResult(interp);
            errorBox(interp, msg(interp, "dlg:error"),
                     "ERROR while loading plugin '" + tcl::fromUtf8(name) + "'");
        }
    }
}

}  // namespace

void setImageCreator(StartupStep step) { imageCreator() = std::move(step); }
void setPluginTimeLimit(std::chrono::milliseconds limit) { pluginTimeLimit() = limit; }
void setMainWindowBuilder(StartupStep step) { mainWindowBuilder() = std::move(step); }

void startApplication(Tcl_Interp* interp) {
    const bool tk = hasTk(interp);
    const std::string folder = programFolder(interp);
    if (tk) tcl::eval(interp, {"::wm", "withdraw", "."});
    if (tcl::hasCommand(interp, "::send")) tcl::eval(interp, {"::rename", "::send", ""});
    tcl::setVar(interp, "pathExecutable", tcl::Obj(folder));
    if (tk) {
        // The table widget: the library beside the executable, else the installed package.
#ifdef _WIN32
        // The editors cannot work without it: a missing library ends the start.
        if (platform::exists(tcl::toUtf8(folder) + "/Tktable.dll"))
            tcl::eval(interp, {"::load", folder + "/Tktable.dll"});
        else
            tcl::eval(interp, {"::package", "require", "Tktable"});
#else
        std::error_code ec;
        std::string beside = folder + "/Tktable.so";
        bool loaded = false;
        if (std::filesystem::exists(beside, ec)) {
            try {
                tcl::eval(interp, {"::load", beside});
                loaded = true;
            } catch (const tcl::Error&) {
            }
        }
        if (!loaded) tryEval(interp, {"::package", "require", "Tktable"});
#endif
        tcl::eval(interp, {"::tk", "scaling", "1.0414104141042"});
#ifndef _WIN32
        tryEval(interp, {"::tk", "useinputmethods", "1"});
#endif
        tcl::eval(interp, {"::package", "require", "BWidget"});
    }
    runStartupSequence(interp);
}

void runStartupSequence(Tcl_Interp* interp) {
    const bool tk = hasTk(interp);
    const std::string folder = programFolder(interp);
    Record gui = guiRecord(interp);

    // 1. An empty event, the view state, the button colours and the images.
    eventRecord(interp).set("folders", "");
    setViewDefaults(interp);
    if (imageCreator()) imageCreator()(interp);

    // 2, 3. Built-in defaults (the page layout defaults are copied aside before qz.pref can
    // change them), the built-in English texts; pref:db beside the program.
    setPreferenceDefaults(interp);
    setToolkitColours(interp);
    i18n::installBuiltinCatalogue(interp);
    // Files the program writes again live beside it; on Windows in the user's own folder when
    // the program's folder cannot be written (an installation under Program Files).
    const std::string own = tcl::toUtf8(folder);
    gui.set("pref:db", tcl::fromUtf8(platform::programDataFile(own, "qz.db")));

    // 4-6. The user's settings and the language texts.
    parseFile(interp, tcl::fromUtf8(platform::programReadFile(own, "qz.pref")), gui.varName(), "dlg:prefFailed", true);
    const std::string catalogue = msgRecord(interp).varName();
    parseFile(interp, tcl::fromUtf8(platform::programReadFile(own, "qz.lang")), catalogue, "dlg:langFailed", false);
    if (auto language = gui.find("pref:language"); language && i18n::isPlainLanguageName(*language))
        parseFile(interp, i18n::languageFilePath(interp, *language), catalogue, "dlg:langFailed", true);

    // 7. Plug-ins, after the settings and texts and before templates, fonts and the window.
    loadPlugins(interp, folder);

    // 8. Competition templates.
    if (tcl::hasCommand(interp, "::skating::folder:template:load")) {
        std::string file = preference(interp, "pref:templates:file");
        if (!file.empty() && !platform::isAbsolute(file)) file = folder + "/data/" + file;
        // A file that cannot be read, or lines that are not templates, are reported once here;
        // the good lines stay usable.
        std::string refusal;
        try {
            refusal = tcl::eval(interp, {"::skating::folder:template:load", file}).str();
        } catch (const tcl::Error&) {
            Tcl_ResetResult(interp);
        }
        if (!refusal.empty()) errorBox(interp, msg(interp, "dlg:error"), refusal);
    }

    // 9, 10. Named fonts and tooltips.
    if (tk) {
        createNamedFonts(interp);
        tryEval(interp, {"::DynamicHelp::configure", "-font", "tips", "-delay", "500"});
    }

    // 11. The handler of unexpected errors.
    registerBgerror(interp);

    // 12, 13. The main window, 800x600 at the top left corner of the screen.
    if (mainWindowBuilder()) {
        mainWindowBuilder()(interp);
    } else if (tcl::hasCommand(interp, "::skating::gui:main")) {
        tcl::eval(interp, {"::skating::gui:main", "0"});
    }
    if (tk) {
        bool hasMain = false;
        try {
            hasMain = tcl::eval(interp, {"::winfo", "exists", ".top"}).str() == "1";
        } catch (const tcl::Error&) {
        }
        if (hasMain) tcl::eval(interp, {"::wm", "geometry", ".top", "800x600+0+0"});
    }

    // 14. The automatic save.
    if (tcl::hasCommand(interp, "::skating::gui:save:initAutosave"))
        tcl::eval(interp, {"::skating::gui:save:initAutosave"});
}

void performCommandLineAction(Tcl_Interp* interp) {
    // The program started by its users keeps the event opened last beside it (qz.last).
    guiRecord(interp).set(file::kRememberLastEventKey, "1");
    int argc = 0;
    tcl::Obj argcObj(Tcl_GetVar2Ex(interp, "argc", nullptr, TCL_GLOBAL_ONLY));
    if (!argcObj || Tcl_GetIntFromObj(nullptr, argcObj.get(), &argc) != TCL_OK) argc = 0;
    try {
        if (argc != 0) {
            std::vector<std::string> argv = tcl::splitList(tcl::getVar(interp, "argv"));
            if (!argv.empty() && tcl::hasCommand(interp, "::skating::gui:load"))
                tcl::eval(interp, {"::skating::gui:load", argv[0]});
        } else if (tcl::hasCommand(interp, "::skating::gui:load:recover") &&
                   tcl::eval(interp, {"::skating::gui:load:recover"}).str() == "1") {
            // The newer copy of the last event was opened: no quick-new dialog over it.
        } else if (preference(interp, "pref:showNewDlgAtStartup") == "1") {
            tcl::eval(interp, {"::update"});
            // The dialog opens from a timer; an error in it is ignored like every error here.
            tcl::eval(interp, {"::after", "100",
                               tcl::list({"::catch", tcl::list({"::skating::gui:newQuick:dialog"})})});
        }
    } catch (const std::exception&) {
        Tcl_ResetResult(interp);
    }
}

}  // namespace qz::host
