// Language files and the language operations of the options dialog.
//
// A language file is a settings file (the key/value format read by skating::parseFile) that
// assigns catalogue keys: qz.lang beside the executable, read at start in the system character
// set, and data/<language>.lang, UTF-8, read at start when pref:language names it and when the
// user switches language. The program writes a language file as every key of the catalogue,
// one line each (languageFileText), through a temporary file renamed over the target.
//
// A language name is a plain file name inside data: a name holding a path separator, a drive
// colon or "..", or an empty name, is treated like a missing file.
#pragma once

#include "i18n/catalogue.hpp"

#include <tcl.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qz::i18n {

// The current language: pref:language when set and not empty, otherwise "english".
// Reads: gui(pref:language)
std::string currentLanguageName(Tcl_Interp* interp);

// True when `name` can name a file data/<name>.lang without leaving the folder data.
bool isPlainLanguageName(const std::string& name);

// The folder data beside the executable (global pathExecutable) and the file of a language.
std::string dataFolder(Tcl_Interp* interp);
std::string languageFilePath(Tcl_Interp* interp, const std::string& name);

// The languages offered: the names of the files data/*.lang without extension, sorted.
std::vector<std::string> availableLanguages(Tcl_Interp* interp);

// Reads a language file into a table without touching the catalogue; nothing when the file
// exists but cannot be read or parsed (the dlg:langFailed box has then been shown). A missing
// file reads as an empty table.
std::optional<Texts> readLanguageFile(Tcl_Interp* interp, const std::string& path, bool utf8);

// The English reference texts of the editor, read from data/english.lang; nothing (after the
// dlg:langFailed box) when that file cannot be read.
std::optional<Texts> readReferenceTexts(Tcl_Interp* interp);

// options:language:change. Reads data/<name>.lang into a scratch table; when that fails (or
// the name is not a plain name, or the file is missing) the current texts stay and false is
// returned. Otherwise pref:language becomes `name`, every key of the file is copied into the
// catalogue (keys the file lacks keep their text) and the texts are applied.
// Writes: gui(pref:language), msg(<keys of the file>)
bool languageChange(Tcl_Interp* interp, const std::string& name);

// Reads the catalogue again as the start does: the built-in English texts, qz.lang beside the
// executable (system character set), then data/<pref:language>.lang. Unsaved edits are lost;
// the windows are not rebuilt (languageApply).
// Writes: msg(*)
void reloadCatalogue(Tcl_Interp* interp);

// options:language:apply: rebuilds every window in the current texts. The window layer installs
// what that means (the main window, the tree and the open tabs, the options dialog on its
// language page); without a window layer nothing is shown, so nothing is done.
void languageApply(Tcl_Interp* interp);
using LanguageApplyHook = std::function<void(Tcl_Interp*)>;
LanguageApplyHook setLanguageApplyHook(LanguageApplyHook hook);

enum class SaveResult {
    Saved,        // the file was written
    NotWritable,  // the folder data is not writable: the dlg:cannotWrite box was shown
    Failed,       // writing failed half-way: the previous file is untouched, a box was shown
    Refused,      // a new language file outside the folder data, or the English reference
                  // file (the dialog asks again)
    NeedsName,    // no language is chosen: the English reference is never overwritten, a new
                  // language name must be asked for first; nothing was written
};

// True for the name of the shipped English reference (data/english.lang), which the editor
// never writes: on a system whose file names ignore case "English" names the same file.
bool isReferenceLanguage(const std::string& name);

// Writes the whole catalogue to `path` through a temporary file in the same folder renamed over
// the target. Throws std::runtime_error with the system's reason; the target is then unchanged.
void writeLanguageFile(const Texts& texts, const std::string& path);

// options:language:save: writes the catalogue to data/<current language>.lang, clears the
// modified mark and applies. With no language chosen (the current language is the English
// reference) nothing is written and NeedsName is returned: the command then asks for a new
// language name as options:language:new does.
// Reads: msg(*), gui(pref:language). Writes: gui(t:language:modified)
SaveResult languageSave(Tcl_Interp* interp);

// options:language:new with the file the save dialog returned: refused when the file is not in
// the folder data or is the English reference; otherwise the file's name without extension becomes the current language
// and the catalogue is saved into data/<name>.lang.
// Writes: gui(pref:language), gui(t:language:modified)
SaveResult languageNew(Tcl_Interp* interp, const std::string& file);

// The editor's key release: stores `text` as typed, only the one line break that a text widget
// always adds at the end removed (trailing blanks are part of texts the program appends to),
// and marks the language modified.
// Writes: msg(<key>), gui(t:language:modified)
void storeEditedText(Tcl_Interp* interp, const std::string& key, const std::string& text);

// True while edited texts have not been saved (the question when leaving the program).
// Reads: gui(t:language:modified)
bool languageModified(Tcl_Interp* interp);

// The save dialog of a new language file: returns the chosen file, "" when cancelled. The
// window layer installs its own (with the program's test hook); without one, tk_getSaveFile
// starting in the folder data with the file type msg(fileLanguage).
using NewLanguageDialog = std::function<std::string(Tcl_Interp*)>;
NewLanguageDialog setNewLanguageDialog(NewLanguageDialog dialog);

// options:language:new as the user runs it: the save dialog, shown again with a beep while the
// chosen file is refused. Returns Saved, or Refused when the dialog was cancelled, or the
// failure of the save.
SaveResult languageNewInteractive(Tcl_Interp* interp);

// options:language:save as the user runs it: with no language chosen, a new language name is
// asked for first (languageNewInteractive).
SaveResult languageSaveInteractive(Tcl_Interp* interp);

// Every key of the catalogue in dictionary order (the order of the editor's list).
std::vector<std::string> editorKeys(Tcl_Interp* interp);

// Receives the title and text of the language operations' error boxes instead of showing them
// (tests, and callers without a display). Returns the previous hook.
using ErrorBoxHook = std::function<void(const std::string& title, const std::string& text)>;
ErrorBoxHook setErrorBoxHook(ErrorBoxHook hook);

// Creates skating::options:language:change, :apply, :save and :new.
void registerLanguageCommands(Tcl_Interp* interp);

}  // namespace qz::i18n
