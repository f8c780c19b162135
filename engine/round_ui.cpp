/*
 * Routes the questions and tree refreshes of the round operations: an installed hook answers a
 * question first, otherwise the interpreter's display does. The hook is kept as associated data of
 * the interpreter, so each interpreter has its own.
 */
#include "engine/round_ui.hpp"

#include "model/display.hpp"
#include "model/record.hpp"
#include "model/tcl.hpp"

namespace qz::engine {

namespace {

const char* kAssocKey = "qz::engine::questionHook";

void deleteHook(ClientData data, Tcl_Interp*) { delete static_cast<QuestionHook*>(data); }

QuestionHook* hookOf(Tcl_Interp* interp) {
    return static_cast<QuestionHook*>(Tcl_GetAssocData(interp, kAssocKey, nullptr));
}

}  // namespace

QuestionHook setQuestionHook(Tcl_Interp* interp, QuestionHook hook) {
    QuestionHook previous;
    if (QuestionHook* current = hookOf(interp)) previous = *current;
    // Deleting the association runs deleteHook and frees the current hook, so previous must be
    // copied before it; the new hook then belongs to the interpreter.
    Tcl_DeleteAssocData(interp, kAssocKey);
    if (hook) Tcl_SetAssocData(interp, kAssocKey, deleteHook, new QuestionHook(std::move(hook)));
    return previous;
}

bool askQuestion(Tcl_Interp* interp, const std::string& type, const std::string& textKey) {
    std::string title = msg(interp, "dlg:question");
    std::string text = msg(interp, textKey);
    if (QuestionHook* hook = hookOf(interp)) return (*hook)(type, title, text);
    return display(interp).question(type, title, text);
}

void adjustTreeColor(Tcl_Interp* interp, const std::string& folder) { display(interp).competitionChanged(folder); }

}  // namespace qz::engine
