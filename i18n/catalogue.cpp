#include "i18n/catalogue.hpp"

#include "model/record.hpp"
#include "model/tcl.hpp"

#include <vector>

namespace qz::i18n {

Texts builtinCatalogue() {
    Texts texts;
    // emplace keeps the first text stored under a key, so a plain text wins over a list with the
    // same key.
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
    // set replaces the text a key already has, so of several catalogues merged in turn the last
    // one wins.
    for (const auto& [key, text] : texts) msg.set(key, text);
}

std::string languageFileText(const Texts& texts) {
    std::string out;
    // Readers drop a byte-order mark at the start of a file: a first key that begins with one
    // (U+FEFF) would lose it, so a comment line comes first then.
    if (!texts.empty() && texts.begin()->first.starts_with("\xEF\xBB\xBF")) out += "# language file\n";
    for (const auto& [key, text] : texts) {
        // A line is the list {key text}, read back line by line like every settings file.
        tcl::appendFileElement(out, key, tcl::ListPosition::First, true);
        out += ' ';
        tcl::appendFileElement(out, text, tcl::ListPosition::Later, true);
        out += '\n';
    }
    return out;
}

}  // namespace qz::i18n
