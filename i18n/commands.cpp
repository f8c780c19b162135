// The localisation layer's one register function.
#include "i18n/catalogue.hpp"
#include "i18n/language.hpp"

namespace qz::i18n {

// The built-in texts go in first: every later layer may read the catalogue while it registers.
void registerCommands(Tcl_Interp* interp) {
    installBuiltinCatalogue(interp);
    registerLanguageCommands(interp);
}

}  // namespace qz::i18n
