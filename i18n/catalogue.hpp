// The message catalogue `msg`: every text the user sees, looked up by key when it is shown.
//
// The catalogue is the global interpreter array `::msg`. It starts with the built-in English
// texts of catalogue_en.cpp, is overridden by qz.lang and the chosen language file at start, and
// can be switched, edited and saved from the options dialog (language.hpp).
#pragma once

#include <tcl.h>

#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace qz::i18n {

// One built-in text.
struct CatalogueText {
    std::string_view key;
    std::string_view text;
};

// One built-in text that is a list: help texts (text piece, style, text piece, style ...) and
// the month names. Joined with the interpreter's list rule when installed.
struct CatalogueList {
    std::string_view key;
    std::initializer_list<const char*> words;
};

std::span<const CatalogueText> builtinTexts();
std::span<const CatalogueList> builtinLists();

// Key to text, ordered by key; the form in which catalogues are compared, read and written.
using Texts = std::map<std::string, std::string>;

// Every built-in English text, lists already in list notation.
Texts builtinCatalogue();

// Sets every built-in English text in `::msg` (keys the array already holds are overwritten).
// Writes: msg(<every built-in key>)
void installBuiltinCatalogue(Tcl_Interp* interp);

// The whole catalogue as it stands in the interpreter.
// Reads: msg(*)
Texts currentCatalogue(Tcl_Interp* interp);

// Copies every key of `texts` into the catalogue; keys `texts` lacks keep their text.
// Writes: msg(<every key of texts>)
void mergeIntoCatalogue(Tcl_Interp* interp, const Texts& texts);

// A language file as the program writes it (in the interpreter's internal form; the writer
// converts it to UTF-8): one line per key, the key, a blank and the text, quoted as the list
// {key text} in the settings-file manner of tcl::appendFileElement, in key order.
std::string languageFileText(const Texts& texts);

// Installs the built-in catalogue and the language operations' interpreter commands.
void registerCommands(Tcl_Interp* interp);

}  // namespace qz::i18n
