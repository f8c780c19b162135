/*
 * Wraps the Tcl C interface so that the rest of the program works with counted references, C++
 * strings and exceptions. Words become Tcl objects, eval runs them as one command, and
 * resultOrThrow turns the completion code into a result or an Error. In the other direction,
 * dispatch runs a C++ body when the interpreter calls a command and turns exceptions back into Tcl
 * errors. Quoting and encoding go through Tcl's own routines, so text written here matches what
 * the interpreter itself would read or write.
 */
#include "model/tcl.hpp"

#include <cstring>
#include <memory>

namespace qz::tcl {

// A null handle reads as empty text. The bytes are copied by their counted length, so the copy
// does not depend on a terminator.
std::string Obj::str() const {
    if (!o_) return {};
    int len = 0;
    const char* s = Tcl_GetStringFromObj(o_, &len);
    return std::string(s, static_cast<size_t>(len));
}

// The list takes its own reference to each word, so temporaries passed in may die afterwards. The
// words must hold an object, since a null handle is passed on as it is.
Obj list(std::initializer_list<Obj> words) {
    Obj l(Tcl_NewListObj(0, nullptr));
    for (const Obj& w : words) Tcl_ListObjAppendElement(nullptr, l.get(), w.get());
    return l;
}

// The new string objects start without an owner and the list becomes their only one, so nothing
// has to be released here.
Obj list(const std::vector<std::string>& words) {
    std::vector<Tcl_Obj*> objs;
    objs.reserve(words.size());
    for (const auto& w : words) objs.push_back(Tcl_NewStringObj(w.data(), static_cast<int>(w.size())));
    return Obj(Tcl_NewListObj(static_cast<int>(objs.size()), objs.data()));
}

Obj list(const std::vector<Obj>& words) {
    std::vector<Tcl_Obj*> objs;
    objs.reserve(words.size());
    for (const auto& w : words) objs.push_back(w.get());
    return Obj(Tcl_NewListObj(static_cast<int>(objs.size()), objs.data()));
}

// Only the outermost level is split: "a {b c}" gives the two words "a" and "b c". An empty text
// gives no words.
std::vector<std::string> splitList(std::string_view text) {
    Obj o(text);
    int n = 0;
    Tcl_Obj** items = nullptr;
    if (Tcl_ListObjGetElements(nullptr, o.get(), &n, &items) != TCL_OK) {
        // Ask again with an interpreter-free parse to get a message.
        throw Error("malformed list: " + std::string(text.substr(0, 60)));
    }
    // The items belong to the list held by o, which is released on return, so their text is copied
    // out.
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        int len = 0;
        const char* s = Tcl_GetStringFromObj(items[i], &len);
        out.emplace_back(s, static_cast<size_t>(len));
    }
    return out;
}

std::vector<Obj> elements(const Obj& listObj) {
    // A missing value (a record key that is not there) is the empty list; the interpreter
    // itself would dereference the null object.
    if (!listObj) return {};
    int n = 0;
    Tcl_Obj** items = nullptr;
    if (Tcl_ListObjGetElements(nullptr, listObj.get(), &n, &items) != TCL_OK)
        throw Error("malformed list");
    // Each Obj takes its own reference, so the elements stay valid even if the list is released or
    // changed later.
    std::vector<Obj> out;
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) out.emplace_back(items[i]);
    return out;
}

std::string joinList(const std::vector<std::string>& words) {
    // The interpreter's own list representation (a leading '#' is quoted only in the first word).
    return list(words).str();
}

void appendQuoted(std::string& out, std::string_view word) {
    // Tcl_ScanCountedElement/Tcl_ConvertCountedElement are the interpreter's own quoting, as
    // [list $word] writes it (a leading '#' is braced).
    int flags = 0;
    // The scan gives an upper bound for the quoted length and leaves in flags what the conversion
    // must know. The string is grown to that bound, written in place, then cut to the length
    // really used.
    int need = Tcl_ScanCountedElement(word.data(), static_cast<int>(word.size()), &flags);
    size_t at = out.size();
    out.resize(at + static_cast<size_t>(need) + 1);
    int len = Tcl_ConvertCountedElement(word.data(), static_cast<int>(word.size()), out.data() + at,
                                        flags);
    out.resize(at + static_cast<size_t>(len));
}

void appendFileElement(std::string& out, std::string_view word, ListPosition position,
                       bool lineComments) {
    int flags = position == ListPosition::Later ? TCL_DONT_QUOTE_HASH : 0;
    int need = Tcl_ScanCountedElement(word.data(), static_cast<int>(word.size()), &flags);
    // The scan stores its own findings in flags and may overwrite the one set before it, so the
    // hash rule is set again for the conversion.
    if (position == ListPosition::Later) flags |= TCL_DONT_QUOTE_HASH;
    // Without braces a carriage return comes out as the two characters \r, and a line break as \n,
    // so the word stays on one physical line and no part of it can begin a line with '#'.
    if (word.find('\r') != std::string_view::npos ||
        (lineComments && word.find("\n#") != std::string_view::npos))
        flags |= TCL_DONT_USE_BRACES;
    size_t at = out.size();
    out.resize(at + static_cast<size_t>(need) + 1);
    int len = Tcl_ConvertCountedElement(word.data(), static_cast<int>(word.size()), out.data() + at,
                                        flags);
    out.resize(at + static_cast<size_t>(len));
}

std::string quoteElement(std::string_view word) {
    std::string out;
    appendQuoted(out, word);
    return out;
}

namespace {

Tcl_Encoding utf8Encoding() {
    // Looked up once; the encoding stays loaded for the life of the process.
    static Tcl_Encoding encoding = Tcl_GetEncoding(nullptr, "utf-8");
    return encoding;
}

// Takes over the content and frees the buffer, so the caller must not use or free ds afterwards.
std::string fromDString(Tcl_DString& ds) {
    std::string out(Tcl_DStringValue(&ds), static_cast<size_t>(Tcl_DStringLength(&ds)));
    Tcl_DStringFree(&ds);
    return out;
}

// A three-byte sequence of a UTF-16 surrogate (U+D800 to U+DFFF).
bool isSurrogateAt(std::string_view s, size_t i) {
    // The mask accepts a second byte from A0 to BF. ED 9F, for example, begins an ordinary
    // character below U+D800 and is left alone.
    return i + 2 < s.size() && static_cast<unsigned char>(s[i]) == 0xED &&
           (static_cast<unsigned char>(s[i + 1]) & 0xE0) == 0xA0;
}

}  // namespace

std::string toUtf8(std::string_view text) {
    // Only NUL (c0 80) and surrogates (ed a0..bf ..) differ from UTF-8: text without the bytes
    // c0 and ed is already UTF-8.
    if (text.find('\xC0') == std::string_view::npos && text.find('\xED') == std::string_view::npos)
        return std::string(text);
    Tcl_DString ds;
    Tcl_UtfToExternalDString(utf8Encoding(), text.data(), static_cast<int>(text.size()), &ds);
    std::string out = fromDString(ds);
    // Pairs have become four-byte sequences; what is left of a surrogate stood alone.
    size_t at = 0;
    // The replacement EF BF BD is three bytes long, as is any character beginning with ED, so a
    // step of three lands on the next character in both cases.
    while ((at = out.find('\xED', at)) != std::string::npos) {
        if (isSurrogateAt(out, at)) out.replace(at, 3, "\xEF\xBF\xBD");
        at += 3;
    }
    return out;
}

std::string withoutLoneSurrogates(std::string_view text) {
    // A surrogate always begins with the byte ED, so text without it needs no round trip.
    // Otherwise toUtf8 replaces the lone ones, and fromUtf8 brings valid pairs back to the
    // internal form.
    if (text.find('\xED') == std::string_view::npos) return std::string(text);
    return fromUtf8(toUtf8(text));
}

std::string fromUtf8(std::string_view bytes) {
    Tcl_DString ds;
    Tcl_ExternalToUtfDString(utf8Encoding(), bytes.data(), static_cast<int>(bytes.size()), &ds);
    return fromDString(ds);
}

// TCL_RETURN counts as success because the interpreter's result then holds the returned value.
// Break and continue codes outside a loop become an Error like a plain failure.
static Obj resultOrThrow(Tcl_Interp* interp, int code) {
    if (code != TCL_OK && code != TCL_RETURN) {
        throw Error(Tcl_GetStringResult(interp));
    }
    return Obj(Tcl_GetObjResult(interp));
}

// The handles in words keep the objects alive during the call. The first word names the command,
// and the others reach it without being substituted or parsed.
Obj eval(Tcl_Interp* interp, const std::vector<Obj>& words) {
    std::vector<Tcl_Obj*> objv;
    objv.reserve(words.size());
    for (const auto& w : words) objv.push_back(w.get());
    int code = Tcl_EvalObjv(interp, static_cast<int>(objv.size()), objv.data(), TCL_EVAL_GLOBAL);
    return resultOrThrow(interp, code);
}

Obj eval(Tcl_Interp* interp, std::initializer_list<Obj> words) {
    return eval(interp, std::vector<Obj>(words));
}

Obj evalScript(Tcl_Interp* interp, std::string_view script) {
    int code = Tcl_EvalEx(interp, script.data(), static_cast<int>(script.size()), TCL_EVAL_GLOBAL);
    return resultOrThrow(interp, code);
}

namespace {
struct CommandData {
    Command body;
};

// The interpreter is C code, so the exceptions are caught here and turned into TCL_ERROR with
// their message as the result. A body that returns a null Obj gives an empty result.
int dispatch(ClientData cd, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
    auto* data = static_cast<CommandData*>(cd);
    try {
        Obj result = data->body(interp, std::span<Tcl_Obj* const>(objv, static_cast<size_t>(objc)));
        if (result) Tcl_SetObjResult(interp, result.get());
        else Tcl_ResetResult(interp);
        return TCL_OK;
    } catch (const Error& e) {
        // An Error may already carry the interpreter's result (wrongArgs); keep the text.
        Tcl_SetObjResult(interp, Tcl_NewStringObj(e.what(), -1));
        return TCL_ERROR;
    } catch (const std::exception& e) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj(e.what(), -1));
        return TCL_ERROR;
    }
}

// The interpreter calls this when the command is deleted or replaced, which ends the life of the
// body allocated in defineCommand.
void release(ClientData cd) { delete static_cast<CommandData*>(cd); }
}  // namespace

void defineCommand(Tcl_Interp* interp, const std::string& name, Command body) {
    auto* data = new CommandData{std::move(body)};
    Tcl_CreateObjCommand(interp, name.c_str(), dispatch, data, release);
}

// The first keep words of objv are repeated in the message before the argument description. The
// text travels as an Error to dispatch, which makes it the result again.
void wrongArgs(Tcl_Interp* interp, std::span<Tcl_Obj* const> objv, int keep, const char* message) {
    Tcl_WrongNumArgs(interp, keep, objv.data(), message);
    throw Error(Tcl_GetStringResult(interp));
}

// The fallback stands in only for a variable that does not exist; one that is set to empty text
// gives empty text. A name such as "a(b)" reaches an array element.
std::string getVar(Tcl_Interp* interp, const std::string& name, const std::string& fallback) {
    Tcl_Obj* o = Tcl_GetVar2Ex(interp, name.c_str(), nullptr, TCL_GLOBAL_ONLY);
    if (!o) return fallback;
    return Obj(o).str();
}

void setVar(Tcl_Interp* interp, const std::string& name, const Obj& value) {
    Tcl_SetVar2Ex(interp, name.c_str(), nullptr, value.get(), TCL_GLOBAL_ONLY);
}

}  // namespace qz::tcl
