#include "i18n/catalogue.hpp"

#include "model/record.hpp"
#include "model/tcl.hpp"

#include <vector>

namespace qz::i18n {

Texts builtinCatalogue() {
    Texts texts;
    for (const CatalogueText& t : builtinTexts()) texts.emplace(t.key, t.text);
    for (const CatalogueList& l : builtinLists()) {
        std::vector<std::string> words(l.words.begin(), l.words.end());
        texts.emplace(l.key, tcl::joinList(words));
    }
    return texts;
}

void installBuiltinCatalogue(Tcl_Interp* interp) {
    mergeIntoCatalogue(interp, builtinCatalogue());
}

Texts currentCatalogue(Tcl_Interp* interp) {
    Record msg = msgRecord(interp);
    Texts texts;
    for (const std::string& key : msg.keys()) texts.emplace(key, msg.get(key));
    return texts;
}

void mergeIntoCatalogue(Tcl_Interp* interp, const Texts& texts) {
    Record msg = msgRecord(interp);
    for (const auto& [key, text] : texts) msg.set(key, text);
}

namespace {

// Appends a word of a language file. The reader drops every line that begins with '#' and reads
// lines with any line ending, so a text holding a line break followed by '#', or a carriage
// return, is written on one line with backslash sequences instead of braces.
void appendFileWord(std::string& out, std::string_view word) {
    if (word.find("\n#") == std::string_view::npos && word.find('\r') == std::string_view::npos) {
        tcl::appendQuoted(out, word);
        return;
    }
    int flags = 0;
    int need = Tcl_ScanCountedElement(word.data(), static_cast<int>(word.size()), &flags);
    size_t at = out.size();
    out.resize(at + static_cast<size_t>(need) + 1);
    int len = Tcl_ConvertCountedElement(word.data(), static_cast<int>(word.size()), out.data() + at,
                                        flags | TCL_DONT_USE_BRACES);
    out.resize(at + static_cast<size_t>(len));
}

}  // namespace

std::string languageFileText(const Texts& texts) {
    std::string out;
    for (const auto& [key, text] : texts) {
        // The key is quoted too: a key is a list element of the file like its text.
        appendFileWord(out, key);
        out += ' ';
        appendFileWord(out, text);
        out += '\n';
    }
    return out;
}

}  // namespace qz::i18n
