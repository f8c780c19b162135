// The list of every layer's interpreter commands. Each layer offers one register function;
// this is the only place that knows them all (the graphical layer registers its own in qz).
#include "host/interp.hpp"
#include "model/attributes.hpp"
#include "model/model_commands.hpp"
#include "plugins/plugin.hpp"
#include "i18n/catalogue.hpp"
#include "model/file_commands.hpp"
#include "engine/register.hpp"
#include "server/event_server.hpp"

namespace qz::host {

void installCore(Tcl_Interp* interp) {
    // The defaults of the interface record come first: the other layers may read preferences
    // while they install their commands.
    qz::host::installHostDefaults(interp);
    qz::i18n::registerCommands(interp);  // the texts, before any layer reads one
    qz::host::registerCommands(interp);
    qz::plugins::registerCommands(interp);
    qz::file::registerFileCommands(interp);
    qz::model::registerCommands(interp);
    qz::model::registerAttributes(interp);
    qz::engine::registerCommands(interp);
    qz::server::registerServerCommands(interp);
}

}  // namespace qz::host
