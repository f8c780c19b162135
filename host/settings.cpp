#include "host/settings.hpp"

#include "i18n/language.hpp"

#include "host/dialogs.hpp"
#include "host/interp.hpp"
#include "model/file_writer.hpp"
#include "model/record.hpp"
#include "model/tcl.hpp"
#include "platform/platform.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qz::host {

namespace {

std::function<void(Tcl_Interp*)>& optionsLoadedHook() {
    static std::function<void(Tcl_Interp*)> hook;
    return hook;
}

// The text of a settings file with the comment lines dropped and every other line followed by
// a line break; nothing when the file cannot be opened or read.
std::optional<std::string> readSettingsLines(Tcl_Interp* interp, const std::string& path, bool utf8) {
    // The whole file is read and decoded at once: the interpreter's channels decode a character
    // beyond the Basic Plane differently where it meets the end of their buffer, so a file the
    // program wrote would not always read back as written.
    std::string bytes;
    {
        std::error_code ec;
        if (std::filesystem::is_directory(platform::toPath(tcl::toUtf8(path)), ec)) return std::nullopt;
        std::ifstream in(platform::toPath(tcl::toUtf8(path)), std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream s;
        s << in.rdbuf();
        if (in.bad()) return std::nullopt;
        bytes = s.str();
    }
    Tcl_Encoding encoding = Tcl_GetEncoding(interp, utf8 ? "utf-8" : nullptr);
    Tcl_ResetResult(interp);
    Tcl_DString ds;
    Tcl_ExternalToUtfDString(encoding, bytes.data(), static_cast<int>(bytes.size()), &ds);
    if (encoding) Tcl_FreeEncoding(encoding);
    const std::string decoded(Tcl_DStringValue(&ds), static_cast<size_t>(Tcl_DStringLength(&ds)));
    Tcl_DStringFree(&ds);
    std::string text;
    bool first = true;
    // Lines end with CR, LF or CR LF, as the channels' automatic translation reads them.
    for (size_t at = 0; at < decoded.size();) {
        size_t end = decoded.find_first_of("\r\n", at);
        if (end == std::string::npos) end = decoded.size();
        // Invalid UTF-8 reads as it will be written again (a lone surrogate as U+FFFD), so that
        // a file the program writes reads back to the same texts.
        std::string s = tcl::withoutLoneSurrogates(std::string_view(decoded).substr(at, end - at));
        at = end;
        if (at < decoded.size()) at += decoded.compare(at, 2, "\r\n") == 0 ? 2 : 1;
        // A byte-order mark some editors put at the start of a UTF-8 file is no part of the
        // first key.
        if (first && s.starts_with("\xEF\xBB\xBF")) s.erase(0, 3);
        first = false;
        if (!s.empty() && s[0] == '#') continue;
        text += s;
        text += '\n';
    }
    return text;
}

// The target or its folder refuses a new file.
class CannotOpen : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The array that a command argument names: fully qualified names as they stand; a plain name
// is a record of the namespace skating when that array exists, a global array otherwise
// ("gui" is skating::gui, "msg" is ::msg).
std::string resolveArray(Tcl_Interp* interp, const std::string& name) {
    if (name.find("::") != std::string::npos) return name;
    std::string inSkating = "::skating::" + name;
    if (tcl::eval(interp, {"::array", "exists", inSkating}).str() == "1") return inSkating;
    return "::" + name;
}

std::string fileTypes(Tcl_Interp* interp) {
    return tcl::joinList({tcl::joinList({msg(interp, "fileSkatingPref"), ".pref"}),
                          tcl::joinList({msg(interp, "fileAll"), "*"})});
}

// The options window when it is open, else the root window.
std::string dialogParent(Tcl_Interp* interp) {
    for (const char* w : {".options", ".setting"}) {
        try {
            if (tcl::eval(interp, {"::winfo", "exists", w}).str() == "1") return w;
        } catch (const tcl::Error&) {
        }
    }
    return ".";
}

}  // namespace

std::optional<std::vector<std::pair<std::string, std::string>>> parseSettingsText(const std::string& text) {
    std::vector<std::string> words;
    try {
        words = tcl::splitList(text);
    } catch (const tcl::Error&) {
        return std::nullopt;
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    for (std::size_t i = 0; i < words.size(); i += 2)
        pairs.emplace_back(words[i], i + 1 < words.size() ? words[i + 1] : std::string());
    return pairs;
}

bool parseFile(Tcl_Interp* interp, const std::string& path, const std::string& arrayVar,
               const std::string& messageKey, bool utf8) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    std::optional<std::string> text = readSettingsLines(interp, path, utf8);
    std::optional<std::vector<std::pair<std::string, std::string>>> pairs;
    if (text) pairs = parseSettingsText(*text);
    if (!pairs) {
        errorBox(interp, msg(interp, "dlg:error"), msg(interp, messageKey));
        return false;
    }
    for (const auto& [key, value] : *pairs) {
        tcl::Obj v(value);
        if (!Tcl_SetVar2Ex(interp, arrayVar.c_str(), key.c_str(), v.get(), TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG))
            throw tcl::Error(Tcl_GetStringResult(interp));
    }
    return true;
}

std::string preferencesText(Tcl_Interp* interp) {
    Record gui = guiRecord(interp);
    std::string out;
    for (const char* group : {"color:*", "pref:*"}) {
        std::vector<std::string> keys = gui.keys(group);
        std::sort(keys.begin(), keys.end());
        for (const std::string& key : keys) {
            // A line is the list {key value}; the reader takes lines one by one.
            tcl::appendFileElement(out, key, tcl::ListPosition::First, true);
            out += ' ';
            tcl::appendFileElement(out, gui.get(key), tcl::ListPosition::Later, true);
            out += '\n';
        }
    }
    return out;
}

void writePreferences(Tcl_Interp* interp, const std::string& file) {
    // Through a synced temporary file renamed over the settings, as the event file is written.
    try {
        file::writeFileAtomically(file, tcl::toUtf8(preferencesText(interp)));
    } catch (const file::WriteError& e) {
        if (e.opening()) throw CannotOpen(std::strerror(e.error()));
        throw std::runtime_error(std::strerror(e.error() ? e.error() : EIO));
    }
}

// Beside the program; on Windows in the user's own folder when the program's folder cannot be
// written (an installation under Program Files).
std::string preferencesPath(Tcl_Interp* interp) { return platform::programWriteFolder(programFolder(interp)) + "/qz.pref"; }

namespace {

SettingsFileDialog& settingsFileDialog() {
    static SettingsFileDialog dialog;
    return dialog;
}

// The save or open dialog of a settings file: the window layer's when installed, else the
// toolkit's own.
std::string askSettingsFile(Tcl_Interp* interp, bool save) {
    if (settingsFileDialog()) return settingsFileDialog()(interp, save);
    if (!hasTk(interp)) return "";
    std::vector<tcl::Obj> words = {save ? "::tk_getSaveFile" : "::tk_getOpenFile", "-parent", dialogParent(interp),
                                   "-filetypes", fileTypes(interp), "-initialfile", "qz.pref"};
    if (save) words.insert(words.end(), {"-defaultextension", ".pref"});
    return tcl::eval(interp, words).str();
}

}  // namespace

SettingsFileDialog setSettingsFileDialog(SettingsFileDialog dialog) {
    SettingsFileDialog previous = std::move(settingsFileDialog());
    settingsFileDialog() = std::move(dialog);
    return previous;
}

bool optionsSave(Tcl_Interp* interp, bool ask) {
    std::string target = preferencesPath(interp);
    bool chooseFile = ask;
    for (;;) {
        if (chooseFile) {
            std::string chosen = askSettingsFile(interp, true);
            if (chosen.empty()) return false;
            target = chosen;
        }
        try {
            writePreferences(interp, target);
            return true;
        } catch (const CannotOpen& e) {
            // The chosen file (or the default one) cannot be written: ask for another.
            if (!hasTk(interp) && !settingsFileDialog()) {
                errorBox(interp, msg(interp, "dlg:error"),
                         msg(interp, "dlg:saveDefaultsFailed") + "\n\n(" + e.what() + ")");
                return false;
            }
            chooseFile = true;
        } catch (const std::exception& e) {
            errorBox(interp, msg(interp, "dlg:error"),
                     msg(interp, "dlg:saveDefaultsFailed") + "\n\n(" + e.what() + ")");
            return false;
        }
    }
}

void optionsLoad(Tcl_Interp* interp) {
    std::string chosen = askSettingsFile(interp, false);
    if (chosen.empty()) return;
    std::string language = i18n::currentLanguageName(interp);
    parseFile(interp, chosen, guiRecord(interp).varName(), "dlg:prefFailed", true);
    // Settings of another language bring its texts: the catalogue is read again as at start.
    if (i18n::currentLanguageName(interp) != language) i18n::reloadCatalogue(interp);
    Record gui = guiRecord(interp);
    for (const char* key : {"v:lastselection", "v:folder", "v:dance", "v:round"}) gui.set(key, "");
    if (optionsLoadedHook()) optionsLoadedHook()(interp);
}

void setOptionsLoadedHook(std::function<void(Tcl_Interp*)> hook) { optionsLoadedHook() = std::move(hook); }

void registerSettingsCommands(Tcl_Interp* interp) {
    tcl::defineCommand(interp, "::skating::parseFile", [](Tcl_Interp* ip, std::span<Tcl_Obj* const> objv) -> tcl::Obj {
        if (objv.size() < 4 || objv.size() > 5) tcl::wrongArgs(ip, objv, 1, "filename table msgKey ?utf8?");
        int utf8 = 1;
        if (objv.size() == 5 && Tcl_GetBooleanFromObj(ip, objv[4], &utf8) != TCL_OK)
            throw tcl::Error(Tcl_GetStringResult(ip));
        bool ok = parseFile(ip, Tcl_GetString(objv[1]), resolveArray(ip, Tcl_GetString(objv[2])),
                            Tcl_GetString(objv[3]), utf8 != 0);
        return tcl::Obj(ok ? 1 : 0);
    });
    tcl::defineCommand(interp, "::skating::options:save", [](Tcl_Interp* ip, std::span<Tcl_Obj* const> objv) -> tcl::Obj {
        if (objv.size() > 2) tcl::wrongArgs(ip, objv, 1, "?ask?");
        int ask = 0;
        if (objv.size() == 2 && Tcl_GetBooleanFromObj(ip, objv[1], &ask) != TCL_OK)
            throw tcl::Error(Tcl_GetStringResult(ip));
        optionsSave(ip, ask != 0);
        return tcl::Obj("");
    });
    tcl::defineCommand(interp, "::skating::options:load", [](Tcl_Interp* ip, std::span<Tcl_Obj* const>) -> tcl::Obj {
        optionsLoad(ip);
        return tcl::Obj("");
    });
}

}  // namespace qz::host
