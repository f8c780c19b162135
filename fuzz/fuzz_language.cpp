// Fuzz target: language files (qz.lang in the system character set, data/<language>.lang in
// UTF-8). Each input is read both ways into a table as the start-up and the language switch
// read it. An accepted UTF-8 file is then
//  - written as the language editor saves it and read again: the same table must come back;
//  - merged into the catalogue, and every text is used as the program uses translations:
//    filled with arguments (a translation is data typed by a user, so no placeholder may make
//    the formatting fail) and, for the date format and the month names, by the date of the
//    quick-new dialog.
// The catalogue is restored after each input.
#include "fuzz/fuzz_support.hpp"

#include "i18n/catalogue.hpp"
#include "i18n/date.hpp"
#include "i18n/format.hpp"
#include "i18n/language.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

Tcl_Interp* interp = nullptr;
qz::tcl::Obj catalogue;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    interp = qz::fuzz::newInterpreter();
    catalogue = qz::fuzz::saveArray(interp, "::msg");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = qz::fuzz::writeInput("input.lang", data, size);
    qz::i18n::readLanguageFile(interp, input, false);
    std::optional<qz::i18n::Texts> texts = qz::i18n::readLanguageFile(interp, input, true);
    if (!texts) return 0;

    const std::string written = qz::fuzz::scratchFolder() + "/written.lang";
    qz::i18n::writeLanguageFile(*texts, written);
    std::optional<qz::i18n::Texts> again = qz::i18n::readLanguageFile(interp, written, true);
    if (!again) qz::fuzz::fail("a language file written by the program cannot be read back");
    if (*again != *texts) qz::fuzz::fail("a language file read back differs from the texts written");

    const std::vector<std::string> args = {"12", "Waltz", "3.5", "-1"};
    for (const auto& [key, text] : *texts) qz::i18n::format(text, args);
    qz::i18n::mergeIntoCatalogue(interp, *texts);
    qz::i18n::formatDate(interp, 1784000000LL);  // a day in July: the month names are used
    qz::fuzz::restoreArray(interp, "::msg", catalogue);
    return 0;
}
