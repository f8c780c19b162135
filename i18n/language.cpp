/*
 * Loads, switches and saves the texts of the program's languages, kept in `.lang` files. A file
 * goes through a scratch Tcl array into a Texts table, loses texts with oversized placeholders,
 * and is merged into the catalogue only after it parsed, so a broken file changes nothing. Saving
 * takes the opposite way: the catalogue is written to a temporary file that then replaces the
 * target. The chosen language and the modified mark live in the interpreter's gui record, while
 * the hooks for error boxes, applying and the save dialog are process-wide statics shared by all
 * interpreters. The preference and the catalogue are updated before languageApply runs, so its
 * hook sees the new state.
 */
#include "i18n/language.hpp"

#include "i18n/format.hpp"
#include "model/excerpt.hpp"
#include "model/preference.hpp"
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
#include <iostream>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace qz::i18n {

namespace {

// The scratch table a language file is read into before it may replace any text.
constexpr const char* kScratch = "::skating::languageScratch";

// Keys of gui that the language editor shares with the window layer.
constexpr const char* kModifiedKey = "t:language:modified";
constexpr const char* kSelectedKey = "t:language:key";

// Built on first use, so a hook can be installed from any point of start-up. An empty function
// tests false, which sends errorBox on to Tk or stderr.
ErrorBoxHook& errorHook() {
    static ErrorBoxHook hook;
    return hook;
}

// `info commands` matches its argument as a glob pattern, so `name` must not hold `*`, `?` or
// brackets that are meant literally.
bool commandExists(Tcl_Interp* interp, const std::string& name) {
    return !tcl::eval(interp, {"::info", "commands", name}).str().empty();
}

// The command alone is not enough: once the main window is destroyed the Tk commands can remain
// but raise errors. Such an error from `winfo` counts as having no Tk.
bool hasTk(Tcl_Interp* interp) {
    if (!commandExists(interp, "::tk_messageBox")) return false;
    try {
        return tcl::eval(interp, {"::winfo", "exists", "."}).str() == "1";
    } catch (const tcl::Error&) {
        return false;
    }
}

// Tries the installed hook, then a Tk box, then stderr, and stops at the first that applies, so a
// message still comes out when there is no display.
void errorBox(Tcl_Interp* interp, const std::string& title, const std::string& text) {
    if (errorHook()) {
        errorHook()(title, text);
        return;
    }
    if (hasTk(interp)) {
        tcl::eval(interp, {"::tk_messageBox", "-icon", "error", "-type", "ok", "-title", title,
                           "-message", text});
        return;
    }
    std::cerr << title << ": " << text << '\n';
}

void bell(Tcl_Interp* interp) {
    if (hasTk(interp)) tcl::eval(interp, {"::bell"});
}

// The folder is one where a new file can be created.
bool folderWritable(const std::string& folder) {
    std::error_code ec;
    // With the error_code overload a missing or unreachable folder gives false here instead of an
    // exception.
    if (!fs::is_directory(platform::toPath(folder), ec)) return false;
    return platform::canWriteFolder(folder);
}

// The box is titled with the message itself, unfilled; its text names the file.
void cannotWriteBox(Tcl_Interp* interp, const std::string& file) {
    std::string pattern = msg(interp, "dlg:cannotWrite");
    errorBox(interp, pattern, format(pattern, {file}));
}

}  // namespace

// The old hook is handed back so that a caller can restore it later. The moved-from function has
// an unspecified value until the assignment that follows.
ErrorBoxHook setErrorBoxHook(ErrorBoxHook hook) {
    ErrorBoxHook previous = std::move(errorHook());
    errorHook() = std::move(hook);
    return previous;
}

std::string currentLanguageName(Tcl_Interp* interp) {
    std::string name = preference(interp, "pref:language");
    return name.empty() ? "english" : name;
}

// Ignores ASCII case, so "English" and "ENGLISH" both count. The lambda takes unsigned char
// because std::tolower is undefined for negative values, which bytes of UTF-8 names would be where
// char is signed.
bool isReferenceLanguage(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == "english";
}

bool isPlainLanguageName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The colon is refused along with both separators on all systems, so "C:german" fails
    // everywhere, not just on Windows.
    if (name.find_first_of("/\\:") != std::string::npos) return false;
    // Stricter than a path needs: "a..b" is refused too, although it names no parent folder.
    if (name.find("..") != std::string::npos) return false;
    // An embedded NUL would end the name early once the path reaches a C interface, so the file
    // opened would differ from the name checked.
    return name.find('\0') == std::string::npos;
}

namespace {

std::string programDataFolder(Tcl_Interp* interp) {
    std::string base = tcl::getVar(interp, "::pathExecutable", ".");
    return (fs::path(base) / "data").generic_string();
}

}  // namespace

// Asking for the folder can create it: when the user's own folder is in use, its `data` subfolder
// is made on the way. An `own` equal to `base` means the program folder itself is used.
std::string dataFolder(Tcl_Interp* interp) {
    std::string program = programDataFolder(interp);
    if (!platform::kUserFolderFallback) return program;
    // On Windows a program folder that cannot be written (Program Files) keeps the user's
    // languages in the user's own folder.
    std::string base = tcl::toUtf8(tcl::getVar(interp, "::pathExecutable", "."));
    std::string own = platform::programWriteFolder(base);
    if (own == base) return program;
    platform::makeFolders(own + "/data");
    return tcl::fromUtf8(own + "/data");
}

// With the fallback in force, a file in the user's folder hides one of the same name in the
// program folder. If neither exists, the program folder's path is returned, so callers must still
// check that the file is there. Without the fallback both folders are the same and no check is
// made.
std::string languageFilePath(Tcl_Interp* interp, const std::string& name) {
    std::string own = (fs::path(dataFolder(interp)) / (name + ".lang")).generic_string();
    if (!platform::kUserFolderFallback || platform::exists(tcl::toUtf8(own))) return own;
    return (fs::path(programDataFolder(interp)) / (name + ".lang")).generic_string();
}

std::vector<std::string> availableLanguages(Tcl_Interp* interp) {
    std::vector<std::string> names;
    std::vector<std::string> folders{dataFolder(interp)};
    // The second folder is added only when it differs, so a single data folder is not scanned
    // twice.
    if (folders[0] != programDataFolder(interp)) folders.push_back(programDataFolder(interp));
    for (const std::string& folder : folders) {
        std::error_code ec;
        // Errors go to `ec`, so a missing folder contributes no names, and a failure in the middle
        // of a scan ends that folder's loop but keeps the names already found.
        for (fs::directory_iterator it(platform::toPath(tcl::toUtf8(folder)), ec), end; !ec && it != end;
             it.increment(ec)) {
            const fs::path& p = it->path();
            if (p.extension() != ".lang") continue;
            std::error_code fileEc;
            if (!fs::is_regular_file(p, fileEc)) continue;
            std::string name = platform::fromPath(p.stem());
            // A language present in both folders is offered once.
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        }
    }
    // Plain byte order, so "Zulu" comes before "english".
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// The line of the file where `key` begins a line (1 for the first), or 0.
int lineOfKey(const std::string& path, const std::string& key) {
    std::ifstream in(platform::toPath(path), std::ios::binary);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        size_t at = line.find_first_not_of(" \t");
        if (at == std::string::npos) continue;
        std::string_view rest = std::string_view(line).substr(at);
        // A key may be written in braces as a Tcl list element.
        if (rest.starts_with("{" + key + "}")) return n;
        // The character after the key must be a blank or the line's end; otherwise searching for
        // "dlg:error" would stop at a line for "dlg:errorText".
        if (rest.starts_with(key) && (rest.size() == key.size() || rest[key.size()] == ' ' || rest[key.size()] == '\t'))
            return n;
    }
    return 0;
}

// A text whose placeholder is wider than any text of the program would fill gigabytes at every
// use: it is left out (the catalogue keeps the text it has) and the box names its line.
void refuseOversizedTexts(Tcl_Interp* interp, const std::string& path, Texts& texts) {
    std::vector<std::string> lines;
    for (auto it = texts.begin(); it != texts.end();) {
        std::optional<std::string> placeholder = oversizedPlaceholder(it->second);
        if (!placeholder) {
            ++it;
            continue;
        }
        const int line = lineOfKey(path, it->first);
        lines.push_back((line > 0 ? "line " + std::to_string(line) + ": " : std::string()) + "the text of '" +
                        excerpt(it->first) + "' has the placeholder " + excerpt(*placeholder) + ", wider than " +
                        std::to_string(kMaxFieldWidth) + " characters; it is not used");
        // erase returns the next element, so the iterator must not be advanced again on this path.
        it = texts.erase(it);
    }
    if (lines.empty()) return;
    std::string reasons;
    for (const auto& l : lines) reasons += (reasons.empty() ? "" : "\n") + l;
    errorBox(interp, msg(interp, "dlg:error"), msg(interp, "dlg:langFailed") + " '" + path + "'\n\n(" + reasons + ")");
}

}  // namespace

// Returns nothing only when the parser does not answer "1". Oversized texts do not fail the file:
// they are removed, a box is shown, and the remaining texts are returned.
std::optional<Texts> readLanguageFile(Tcl_Interp* interp, const std::string& path, bool utf8) {
    // The host's settings reader does the reading, the error box and the refusal of a broken
    // file; reading into a scratch table keeps the catalogue whole when the file fails.
    tcl::evalScript(interp, "namespace eval ::skating {}");
    Record scratch = Record::global(interp, kScratch);
    // Cleared before reading as well as after it: if an earlier read was left by an exception, its
    // keys would otherwise turn up as texts of this file.
    scratch.clear();
    std::string ok = tcl::eval(interp, {"::skating::parseFile", path, kScratch, "dlg:langFailed",
                                        tcl::Obj(utf8 ? 1 : 0)})
                         .str();
    Texts texts;
    if (ok == "1") {
        for (const std::string& key : scratch.keys()) texts.emplace(key, scratch.get(key));
    }
    scratch.clear();
    if (ok != "1") return std::nullopt;
    refuseOversizedTexts(interp, path, texts);
    return texts;
}

// The path comes from languageFilePath, so an english.lang in the user's own folder takes
// precedence over the one beside the program.
std::optional<Texts> readReferenceTexts(Tcl_Interp* interp) {
    return readLanguageFile(interp, languageFilePath(interp, "english"), true);
}

// All the checks and the reading come before the first write, so each `return false` leaves both
// the preference and the catalogue as they were.
bool languageChange(Tcl_Interp* interp, const std::string& name) {
    if (!isPlainLanguageName(name)) return false;
    std::string path = languageFilePath(interp, name);
    std::error_code ec;
    // readLanguageFile treats a missing file as an empty table, so without this test switching to
    // a language that does not exist would succeed and store its name.
    if (!fs::is_regular_file(path, ec)) return false;
    std::optional<Texts> texts = readLanguageFile(interp, path, true);
    if (!texts) return false;
    guiRecord(interp).set("pref:language", name);
    mergeIntoCatalogue(interp, *texts);
    languageApply(interp);
    return true;
}

void reloadCatalogue(Tcl_Interp* interp) {
    installBuiltinCatalogue(interp);
    std::string base = tcl::getVar(interp, "::pathExecutable", ".");
    if (std::optional<Texts> own = readLanguageFile(interp, (fs::path(base) / "qz.lang").generic_string(), false))
        mergeIntoCatalogue(interp, *own);
    std::string name = preference(interp, "pref:language");
    // An empty preference is not a plain name, so with no language chosen the last layer is left
    // out.
    if (isPlainLanguageName(name))
        if (std::optional<Texts> texts = readLanguageFile(interp, languageFilePath(interp, name), true))
            mergeIntoCatalogue(interp, *texts);
    // The edits have just been overwritten, so nothing is left to save.
    guiRecord(interp).set(kModifiedKey, 0);
}

namespace {

LanguageApplyHook& applyHook() {
    static LanguageApplyHook hook;
    return hook;
}

}  // namespace

LanguageApplyHook setLanguageApplyHook(LanguageApplyHook hook) {
    LanguageApplyHook previous = std::move(applyHook());
    applyHook() = std::move(hook);
    return previous;
}

void languageApply(Tcl_Interp* interp) {
    // Calling an empty std::function would throw, hence the test.
    if (applyHook()) applyHook()(interp);
}

// The steps must keep their order: write, flush, set the mode, close, then replace. Flushing first
// keeps a crash from leaving the target's name on data that never reached the disk. Until the
// replacement the target is not touched, and each failure after the temporary file is created
// removes it before throwing.
void writeLanguageFile(const Texts& texts, const std::string& path) {
    std::string text = tcl::toUtf8(languageFileText(texts));
    const std::string target = tcl::toUtf8(path);
    // For data/german.lang this gives data/.german.lang.XXXXXX. Staying in the same folder lets a
    // rename replace the target without crossing file systems, and as the name does not end in
    // .lang, a leftover is not listed by availableLanguages.
    std::string name = platform::folderOf(target) + "/." + platform::fileNameOf(target) + ".XXXXXX";
    int fd = platform::makeTemporary(name);
    if (fd < 0) throw std::runtime_error(std::strerror(errno));
    // Takes the error code as an argument because close and the removal may overwrite errno. It
    // throws, so the code after a call to it does not run.
    auto fail = [&](int err) {
        ::close(fd);
        platform::removeFile(name);
        throw std::runtime_error(std::strerror(err));
    };
    if (int err = platform::writeAll(fd, text.data(), text.size())) fail(err);
    if (int err = platform::flushFile(fd)) fail(err);
    // A temporary file is created for its owner only; a language file is shared like any other.
    platform::setFileMode(fd, platform::newFileMode());
    // Some file systems report a write error only at close. This path does not use `fail`, which
    // would close the descriptor a second time.
    if (::close(fd) != 0) {
        int err = errno;
        platform::removeFile(name);
        throw std::runtime_error(std::strerror(err));
    }
    if (int err = platform::replaceFile(name, target)) {
        platform::removeFile(name);
        throw std::runtime_error(std::strerror(err));
    }
}

namespace {

// Shared by languageSave and languageNew. Exceptions from the writer end here as a box and a
// result, and only a successful write clears the modified mark and applies the texts.
SaveResult saveCatalogueAs(Tcl_Interp* interp, const std::string& path) {
    if (!folderWritable(fs::path(path).parent_path().generic_string())) {
        cannotWriteBox(interp, path);
        return SaveResult::NotWritable;
    }
    try {
        writeLanguageFile(currentCatalogue(interp), path);
    } catch (const std::exception& e) {
        std::string text = format(msg(interp, "dlg:cannotWrite"), {path});
        text += "\n\n(";
        text += e.what();
        text += ')';
        errorBox(interp, msg(interp, "dlg:error"), text);
        return SaveResult::Failed;
    }
    guiRecord(interp).set(kModifiedKey, 0);
    languageApply(interp);
    return SaveResult::Saved;
}

}  // namespace

SaveResult languageSave(Tcl_Interp* interp) {
    std::string name = currentLanguageName(interp);
    // An unset preference arrives here as "english", so this one test covers both no choice and
    // the reference itself.
    if (isReferenceLanguage(name)) return SaveResult::NeedsName;
    // Written where the user's languages are kept (beside the program unless that is not
    // writable on Windows).
    std::string path = (fs::path(dataFolder(interp)) / (name + ".lang")).generic_string();
    // The name comes from a stored preference and may be anything. With "../x" the box shows the
    // path that was built, but nothing is written.
    if (!isPlainLanguageName(name)) {
        cannotWriteBox(interp, path);
        return SaveResult::NotWritable;
    }
    return saveCatalogueAs(interp, path);
}

// The chosen file supplies only its folder and its stem; the file written is always <stem>.lang in
// the data folder. Choosing data/german.txt therefore saves data/german.lang, while
// data/old/german.lang is refused because its parent differs.
SaveResult languageNew(Tcl_Interp* interp, const std::string& file) {
    std::error_code ec;
    // Both paths are made absolute and have links and dots resolved, so that different spellings
    // of one folder compare equal. The weak form is needed because the new file usually does not
    // exist yet. If resolving fails the path is empty, and so is the stem, which is then refused.
    fs::path chosen = fs::weakly_canonical(fs::absolute(fs::path(file), ec), ec);
    fs::path data = fs::weakly_canonical(fs::absolute(fs::path(dataFolder(interp)), ec), ec);
    std::string name = chosen.stem().string();
    if (chosen.parent_path() != data || !isPlainLanguageName(name) || isReferenceLanguage(name))
        return SaveResult::Refused;
    std::string path = (fs::path(dataFolder(interp)) / (name + ".lang")).generic_string();
    if (!folderWritable(dataFolder(interp))) {
        cannotWriteBox(interp, file);
        return SaveResult::NotWritable;
    }
    Record gui = guiRecord(interp);
    // An optional keeps "not set" apart from "set to empty", so that a failed save can restore
    // exactly the earlier state.
    std::optional<std::string> previous = gui.find("pref:language");
    // Set before saving because a successful save runs the apply hook, which should already find
    // the new language.
    gui.set("pref:language", name);
    SaveResult result = saveCatalogueAs(interp, path);
    if (result != SaveResult::Saved) {
        // The language did not come into being: stay with the one that exists.
        if (previous)
            gui.set("pref:language", *previous);
        else
            gui.unset("pref:language");
    }
    return result;
}

void storeEditedText(Tcl_Interp* interp, const std::string& key, const std::string& text) {
    // A text widget always ends its content with one line break of its own; everything before
    // it is the translator's, trailing blanks included.
    std::string typed = text;
    // Only one break goes: "Total: \n\n" is stored as "Total: \n".
    if (!typed.empty() && typed.back() == '\n') typed.pop_back();
    msgRecord(interp).set(key, typed);
    Record gui = guiRecord(interp);
    // Set on each call, even when the stored text is the same as before.
    gui.set(kModifiedKey, 1);
    gui.set(kSelectedKey, key);
}

bool languageModified(Tcl_Interp* interp) { return guiRecord(interp).get(kModifiedKey) == "1"; }

std::vector<std::string> editorKeys(Tcl_Interp* interp) {
    std::vector<std::string> keys = msgRecord(interp).keys();
    // Dictionary order ignores case except to break ties and compares digits as numbers, so "tip9"
    // precedes "tip10". The keys are passed as one list value, so keys containing blanks stay
    // whole.
    return tcl::splitList(tcl::eval(interp, {"::lsort", "-dictionary", tcl::list(keys)}).str());
}

namespace {

NewLanguageDialog& newLanguageDialog() {
    static NewLanguageDialog dialog;
    return dialog;
}

// Without Tk the empty result reads as a cancelled dialog, which ends the loop in
// languageNewInteractive.
std::string defaultNewLanguageDialog(Tcl_Interp* interp) {
    if (!hasTk(interp)) return "";
    // The option expects a list of types, each a list of label and extension, hence the double
    // nesting for a single type.
    tcl::Obj types = tcl::list({tcl::list({msg(interp, "fileLanguage"), ".lang"})});
    return tcl::eval(interp, {"::tk_getSaveFile", "-filetypes", types, "-initialdir", dataFolder(interp),
                              "-defaultextension", ".lang"})
        .str();
}

}  // namespace

NewLanguageDialog setNewLanguageDialog(NewLanguageDialog dialog) {
    NewLanguageDialog previous = std::move(newLanguageDialog());
    newLanguageDialog() = std::move(dialog);
    return previous;
}

// Ends on an empty file name or on a result other than Refused. An installed dialog that keeps
// returning the same refused file would keep this loop running.
SaveResult languageNewInteractive(Tcl_Interp* interp) {
    for (;;) {
        std::string file = newLanguageDialog() ? newLanguageDialog()(interp) : defaultNewLanguageDialog(interp);
        if (file.empty()) return SaveResult::Refused;
        SaveResult r = languageNew(interp, file);
        if (r != SaveResult::Refused) return r;
        // Outside the folder data, or the English reference: beep and ask again.
        bell(interp);
    }
}

SaveResult languageSaveInteractive(Tcl_Interp* interp) {
    SaveResult r = languageSave(interp);
    // languageNew has already written the catalogue under the new name and made it current, so no
    // second save follows, and the next save goes straight to that file.
    if (r == SaveResult::NeedsName) r = languageNewInteractive(interp);
    return r;
}

// The argument counts include the command word itself, so a size of 2 means one argument. The save
// and new commands return 1 only for Saved; a cancelled dialog and a failed write both give 0.
void registerLanguageCommands(Tcl_Interp* interp) {
    // options:language:change ?name?: the name chosen in the tab (gui(t:language:chosen)
    // when not given).
    tcl::defineCommand(interp, "::skating::options:language:change",
                       [](Tcl_Interp* ip, std::span<Tcl_Obj* const> objv) -> tcl::Obj {
                           if (objv.size() > 2) tcl::wrongArgs(ip, objv, 1, "?language?");
                           std::string name = objv.size() == 2
                                                  ? std::string(Tcl_GetString(objv[1]))
                                                  : guiRecord(ip).get("t:language:chosen");
                           return tcl::Obj(languageChange(ip, name) ? 1 : 0);
                       });
    tcl::defineCommand(interp, "::skating::options:language:apply",
                       [](Tcl_Interp* ip, std::span<Tcl_Obj* const> objv) -> tcl::Obj {
                           if (objv.size() != 1) tcl::wrongArgs(ip, objv, 1, "");
                           languageApply(ip);
                           return tcl::Obj("");
                       });
    tcl::defineCommand(interp, "::skating::options:language:save",
                       [](Tcl_Interp* ip, std::span<Tcl_Obj* const> objv) -> tcl::Obj {
                           if (objv.size() != 1) tcl::wrongArgs(ip, objv, 1, "");
                           return tcl::Obj(languageSaveInteractive(ip) == SaveResult::Saved ? 1 : 0);
                       });
    // options:language:new ?file?: without a file, the save dialog asks for one.
    tcl::defineCommand(interp, "::skating::options:language:new",
                       [](Tcl_Interp* ip, std::span<Tcl_Obj* const> objv) -> tcl::Obj {
                           if (objv.size() > 2) tcl::wrongArgs(ip, objv, 1, "?file?");
                           if (objv.size() == 1)
                               return tcl::Obj(languageNewInteractive(ip) == SaveResult::Saved ? 1 : 0);
                           SaveResult r = languageNew(ip, Tcl_GetString(objv[1]));
                           // A file given by the caller is tried once: a refusal beeps and returns
                           // 0 instead of opening the dialog.
                           if (r == SaveResult::Refused) bell(ip);
                           return tcl::Obj(r == SaveResult::Saved ? 1 : 0);
                       });
}

}  // namespace qz::i18n
