// What the round operations need from a display: questions to the user and the refresh of the
// tree colours. The rules (when to ask, what a No leaves unchanged) stay with the operations;
// without a display the questions are answered by a hook (tests) or with yes (qzcli).
#pragma once

#include <tcl.h>

#include <functional>
#include <string>

namespace qz::engine {

// Receives (type, title, text) of a question box and gives the answer; type is "okcancel" or
// "yesno". True stands for OK or Yes.
using QuestionHook = std::function<bool(const std::string& type, const std::string& title,
                                        const std::string& text)>;

// Installs a hook for this interpreter (an empty hook removes it); returns the previous one.
QuestionHook setQuestionHook(Tcl_Interp* interp, QuestionHook hook);

// Asks the question whose text is msg(textKey), titled msg(dlg:question): through the hook
// when one is installed, else through the interpreter's display (model/display.hpp: the
// window's message box, yes without a window).
bool askQuestion(Tcl_Interp* interp, const std::string& type, const std::string& textKey);

// Tells the display that the competition's rounds changed (the window colours its tree).
void adjustTreeColor(Tcl_Interp* interp, const std::string& folder);

}  // namespace qz::engine
