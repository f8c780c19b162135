#include "host/fatal.hpp"

#include "host/dialogs.hpp"
#include "model/file_ui.hpp"
#include "model/file_writer.hpp"
#include "model/record.hpp"
#include "model/tcl.hpp"
#include "platform/platform.hpp"

#ifndef _WIN32
#include <sys/wait.h>
#endif
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

#ifndef _WIN32
extern char** environ;
#endif

namespace qz::host {

namespace {

// Shows an error box from a fresh interpreter of its own (the program's interpreter is gone or
// cannot be trusted). Returns false when no display can be reached. Windows has a box of its
// own that needs no interpreter and no display setting.
bool showBoxInFreshInterpreter(const char* title, const char* text, bool beep) {
    if (platform::systemErrorBox(title, text, beep)) return true;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return false;
    Tcl_Interp* interp = Tcl_CreateInterp();
    if (!interp) return false;
    try {
        if (Tcl_Init(interp) != TCL_OK) return false;
        // The argument vector is empty so that Tk takes no option from it.
        tcl::setVar(interp, "argv", tcl::Obj(""));
        tcl::setVar(interp, "argc", tcl::Obj(0));
        tcl::eval(interp, {"package", "require", "Tk"});
        tcl::eval(interp, {"wm", "withdraw", "."});
        if (beep) tcl::eval(interp, {"bell"});
        tcl::eval(interp, {"::tk_messageBox", "-icon", "error", "-type", "ok", "-title", title,
                           "-message", text});
        Tcl_DeleteInterp(interp);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The fatal path runs when the interpreter's memory is gone (its allocator panics when the
// process runs out) or its state is broken, so it allocates nothing: the text goes into a
// buffer reserved here, to the error stream with write(2), and the message box is shown by a
// fresh copy of the program started with vfork and execve, whose own memory starts empty.
char panicText[1025];
bool panicWithBox = true;

void writeAll(const char* text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
        auto n = ::write(STDERR_FILENO, text, static_cast<unsigned>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        left -= static_cast<std::size_t>(n);
    }
}

#ifdef _WIN32
// The system's own box needs no second process: MessageBoxW runs on what the system holds.
void showBoxInNewProcess() { platform::systemErrorBox(kFatalTitle, panicText, true); }
#else
constexpr const char* kSelf = "/proc/self/exe";

// Shows the box from a new process image of this program and waits until it is closed.
void showBoxInNewProcess() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return;
    char* const argv[] = {const_cast<char*>(kFatalBoxProgramName), panicText, nullptr};
    pid_t child = vfork();
    if (child == 0) {
        execve(kSelf, argv, environ);
        _exit(127);
    }
    if (child < 0) return;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}
#endif

void panicHandler(const char* format, ...) {
    // A failure while the first one is reported ends the process at once.
    static volatile sig_atomic_t inPanic = 0;
    if (inPanic) _exit(1);
    inPanic = 1;
    va_list args;
    va_start(args, format);
    std::vsnprintf(panicText, sizeof panicText, format, args);
    va_end(args);
    writeAll(kFatalTitle);
    writeAll("\n");
    writeAll(panicText);
    writeAll("\n");
    if (panicWithBox) showBoxInNewProcess();
    _exit(1);
}

Tcl_Interp* crashInterp = nullptr;

void crashHandler(int signal) {
    // The handler was reset by the first signal: a second failure here ends the process, and
    // the alarm ends a save that hangs on a lock the failed code held.
    static volatile sig_atomic_t inCrash = 0;
    if (inCrash) _exit(128 + signal);
    inCrash = 1;
#ifndef _WIN32
    ::alarm(20);
#endif
    try {
        Record gui = guiRecord(crashInterp);
        if (gui.get("v:modified") == "1") {
            file::HeadlessFileUi ui;
            std::string written = file::ioSaveDirty(crashInterp, gui.get("v:filename"), ui);
            if (!written.empty()) {
                std::snprintf(panicText, sizeof panicText, "The program failed (signal %d). The unsaved event was written to %s\n",
                              signal, tcl::toUtf8(written).c_str());
                writeAll(panicText);
            }
        }
    } catch (...) {
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

void installCrashSave(Tcl_Interp* interp) {
    crashInterp = interp;
#ifdef _WIN32
    // The C library's handlers are reset to the default by the first signal, as below.
    for (int signal : {SIGSEGV, SIGFPE, SIGILL, SIGABRT}) std::signal(signal, crashHandler);
#else
    // Its own stack, so that a stack overflow can still be handled.
    static std::vector<char> stack(1 << 18);
    stack_t alternate{};
    alternate.ss_sp = stack.data();
    alternate.ss_size = stack.size();
    ::sigaltstack(&alternate, nullptr);
    struct sigaction action{};
    action.sa_handler = crashHandler;
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::sigaction(signal, &action, nullptr);
#endif
}

void installPanicHandler(bool withBox) {
    panicWithBox = withBox;
    Tcl_SetPanicProc(panicHandler);
}

int showFatalBox(const char* text) {
    // A program of its own: the box is all it shows, then it ends.
#ifdef _WIN32
    return platform::systemErrorBox(kFatalTitle, text, true) ? 0 : 1;
#else
    Tcl_FindExecutable(kSelf);
    return showBoxInFreshInterpreter(kFatalTitle, text, true) ? 0 : 1;
#endif
}

std::string errorTrace(Tcl_Interp* interp) {
    const char* info = Tcl_GetVar2(interp, "errorInfo", nullptr, TCL_GLOBAL_ONLY);
    if (info && *info) return info;
    return Tcl_GetStringResult(interp);
}

void reportStartupFailure(Tcl_Interp* interp, const std::string& title, const std::string& text) {
    if (interp && hasTk(interp)) {
        try {
            tcl::eval(interp, {"::tk_messageBox", "-icon", "error", "-type", "ok", "-title", title,
                               "-message", text});
            return;
        } catch (const tcl::Error&) {
        }
    } else if (!interp && showBoxInFreshInterpreter(title.c_str(), text.c_str(), false)) {
        return;
    }
    std::cerr << title << "\n" << text << std::endl;
}

}  // namespace qz::host
