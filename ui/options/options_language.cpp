// The Language page of the options window: choosing the language, creating one, and the editor
// of every catalogue text beside its English reference.
#include "ui/options/options.hpp"

#include "i18n/language.hpp"
#include "model/command.hpp"
#include "model/record.hpp"
#include "ui/kit/dialog.hpp"
#include "ui/shell/window.hpp"

namespace qz::ui::options {

using tcl::Obj;

namespace {

// Path of the key list box, stored in the gui record by buildLanguagePage. The helpers below
// derive the other widget paths from it, so nothing on the page can be reached until it is set.
constexpr const char* kKeys = "t:language:keysList";     // the list box of keys
constexpr const char* kReference = "::skating::languageReference";  // English texts by key

// Tk paths of the widgets that change after the page is built: the key list, the two text widgets
// and the save button.
struct Paths {
    std::string keys, english, edit, save;
};

// Derives the paths by cutting ".mid.sw.keys" off the stored list path: "X.mid.sw.keys" gives the
// base "X", hence "X.mid.texts.edit" and "X.bottom.b.save". Renaming a frame in buildLanguagePage
// therefore means changing these suffixes too. The paths may name widgets that no longer exist, so
// showKey and paintSave test for theirs before using it.
Paths paths(Tcl_Interp* interp) {
    std::string keys = guiRecord(interp).get(kKeys);
    std::string base = keys.empty() ? "" : keys.substr(0, keys.rfind(".mid.sw.keys"));
    return {keys, base + ".mid.texts.english", base + ".mid.texts.edit", base + ".bottom.b.save"};
}

// The keys in the order of the list box rows, so that a row index is also an index here. The
// vector is one static for the whole process and is replaced on each build of the page.
std::vector<std::string>& shownKeys() {
    static std::vector<std::string> keys;
    return keys;
}

// The save button is salmon (pink when active) while the texts are not saved.
void paintSave(Tcl_Interp* interp) {
    Paths p = paths(interp);
    // The page may not be on screen, in which case there is no button to paint.
    if (!tk::exists(interp, p.save)) return;
    Record gui = guiRecord(interp);
    if (i18n::languageModified(interp))
        tk::configure(interp, p.save, {"-background", "salmon", "-activebackground", "pink"});
    else
        tk::configure(interp, p.save, {"-background", gui.get("t:on:bg", "#d9d9d9"), "-activebackground",
                                       gui.get("t:on:abg", "#ececec")});
}

void setText(Tcl_Interp* interp, const std::string& text, const std::string& value, bool editable) {
    // A disabled text widget ignores insert and delete even from a script, so it is enabled for
    // the replacement and disabled again only when it is a read-only text.
    tk::configure(interp, text, {"-state", "normal"});
    tk::call(interp, {text, "delete", "1.0", "end"});
    tk::call(interp, {text, "insert", "1.0", value});
    if (!editable) tk::configure(interp, text, {"-state", "disabled"});
}

// Shows the texts of the key at `index` of the list.
void showKey(Tcl_Interp* interp, int index) {
    Paths p = paths(interp);
    const std::vector<std::string>& keys = shownKeys();
    // An index outside the list changes nothing. The Alt+Up and Alt+Down bindings rely on this at
    // both ends: from row 0, Alt+Up asks for -1 and the first key stays shown.
    if (!tk::exists(interp, p.keys) || index < 0 || index >= static_cast<int>(keys.size())) return;
    // Selecting from a script does not raise <<ListboxSelect>> in Tk, so the handler that calls
    // showKey is not entered again from here.
    tk::call(interp, {p.keys, "selection", "clear", 0, "end"});
    tk::call(interp, {p.keys, "selection", "set", index});
    tk::call(interp, {p.keys, "activate", index});
    tk::call(interp, {p.keys, "see", index});
    const std::string& key = keys[static_cast<size_t>(index)];
    std::string english;
    try {
        english = tcl::eval(interp, {"set", std::string(kReference) + "(" + key + ")"}).str();
    } catch (const tcl::Error&) {
        // The reference file lacks the key: an empty reference.
    }
    setText(interp, p.english, english, false);
    setText(interp, p.edit, msg(interp, key), true);
    // Remembered for two readers: the key release handler, which stores the typed text under this
    // key, and the next build of the page, which selects the same key again.
    guiRecord(interp).set("t:language:key", key);
}

// Row selected in the key list, or 0 when none is. It queries the widget directly, so the list
// must exist; the callers are bindings of the page itself.
int selectedIndex(Tcl_Interp* interp) {
    Paths p = paths(interp);
    std::vector<std::string> sel = tcl::splitList(tk::str(interp, {p.keys, "curselection"}));
    return sel.empty() ? 0 : tk::toInt(sel[0]);
}

}  // namespace

void buildLanguagePage(Tcl_Interp* interp, const std::string& frame) {
    Record gui = guiRecord(interp);
    // 1. The language and a new one.
    const std::string top = frame + ".top";
    tk::call(interp, {"frame", top});
    tk::call(interp, {"label", top + ".l", "-text", msg(interp, "language:language")});
    gui.set("t:language:chosen", i18n::currentLanguageName(interp));
    tk::call(interp, {"ComboBox", top + ".lang", "-width", 20, "-editable", 0, "-values",
                      tcl::list(i18n::availableLanguages(interp)), "-textvariable",
                      tk::recordVar("gui", "t:language:chosen"), "-modifycmd",
                      kit::ownedCallback(interp, owner(interp, top + ".lang"), [interp] {
                          // The combo box has already written the new name into the variable. When
                          // the change does not go through, the name of the language still in use
                          // is put back, so that the box does not show another one.
                          std::string chosen = guiRecord(interp).get("t:language:chosen");
                          if (!i18n::languageChange(interp, chosen))
                              guiRecord(interp).set("t:language:chosen", i18n::currentLanguageName(interp));
                      })});
    tk::call(interp, {"button", top + ".new", "-text", msg(interp, "language:new"), "-command",
                      kit::ownedCallback(interp, owner(interp, top + ".new"), [interp, top] {
                          i18n::languageNewInteractive(interp);
                          // The page is looked up again after the interactive call, since its
                          // widgets may be gone by then; only the list of values is refreshed.
                          if (tk::exists(interp, top + ".lang"))
                              tk::configure(interp, top + ".lang", {"-values", tcl::list(i18n::availableLanguages(interp))});
                      })});
    tk::call(interp, {"pack", top + ".l", top + ".lang", "-side", "left", "-padx", 4});
    tk::call(interp, {"pack", top + ".new", "-side", "left", "-padx", 12});
    tk::call(interp, {"pack", top, "-side", "top", "-fill", "x", "-padx", 5, "-pady", 4});

    // 2. The English reference.
    Record reference = Record::global(interp, kReference);
    // Emptied first, so that keys from an earlier build do not remain. If the reference cannot be
    // read the array stays empty, and showKey then shows an empty English text for each key.
    reference.clear();
    if (std::optional<i18n::Texts> english = i18n::readReferenceTexts(interp))
        for (const auto& [key, text] : *english) reference.set(key, text);

    // 3. The keys, the reference text and the text of the current language.
    const std::string mid = frame + ".mid";
    tk::call(interp, {"frame", mid});
    tk::call(interp, {"ScrolledWindow", mid + ".sw", "-auto", "horizontal"});
    const std::string keys = mid + ".sw.keys";
    // Filled before the list box, whose rows are inserted from this same vector and must match it
    // index for index.
    shownKeys() = i18n::editorKeys(interp);
    // With -exportselection 0 the selected row survives when text is selected in the editor.
    // Otherwise selectedIndex would fall back to 0 and Alt+Down would lose its place.
    tk::call(interp, {"listbox", keys, "-width", 28, "-height", 12, "-exportselection", 0, "-selectmode", "browse",
                      "-background", "gray95", "-selectbackground", guiColor(interp, "selection")});
    {
        // One insert command carries all the keys as separate words, instead of one call for each
        // row.
        std::vector<Obj> words = {keys, "insert", "end"};
        for (const std::string& k : shownKeys()) words.emplace_back(k);
        tk::call(interp, words);
    }
    tk::call(interp, {mid + ".sw", "setwidget", keys});
    gui.set(kKeys, keys);
    kit::ownedBind(interp, keys, keys, "<<ListboxSelect>>", [interp](const tk::Event&) {
        showKey(interp, selectedIndex(interp));
        return std::string();
    });

    const std::string texts = mid + ".texts";
    tk::call(interp, {"frame", texts});
    tk::call(interp, {"label", texts + ".lenglish", "-text", "English", "-anchor", "w"});
    tk::call(interp, {"text", texts + ".english", "-height", 5, "-width", 40, "-wrap", "word", "-font", "normal",
                      "-background", "gray90", "-state", "disabled"});
    tk::call(interp, {"label", texts + ".ledit", "-text", i18n::currentLanguageName(interp), "-anchor", "w"});
    const std::string edit = texts + ".edit";
    tk::call(interp, {"text", edit, "-height", 5, "-width", 40, "-wrap", "word", "-font", "normal", "-background", "white"});
    // Keys typed here belong to the text (Return is a line break, not OK).
    tk::call(interp, {"bindtags", edit, tcl::list({edit, "Text"})});
    // Runs on release, when the text widget already holds the typed character. Each real change is
    // stored at once under the remembered key and the save button is repainted.
    kit::ownedBind(interp, edit, edit, "<KeyRelease>", [interp, edit](const tk::Event& e) {
        // Releasing a modifier alone changes no text. The prefix test covers both sides of the
        // keyboard, such as Shift_L and Shift_R.
        if (e.K.rfind("Alt", 0) == 0 || e.K.rfind("Shift", 0) == 0 || e.K.rfind("Control", 0) == 0) return std::string();
        std::string key = guiRecord(interp).get("t:language:key");
        if (key.empty()) return std::string();
        std::string typed = tk::str(interp, {edit, "get", "1.0", "end"});
        // Tk ends the content of a text widget with a newline of its own: "Close" is read as
        // "Close\n", so the last character is dropped before comparing. Cursor keys, and the
        // release of Up after Alt+Up, stop here without storing anything.
        if (typed.size() > 0 && typed.substr(0, typed.size() - 1) == msg(interp, key)) return std::string();
        i18n::storeEditedText(interp, key, typed);
        paintSave(interp);
        return std::string();
    });
    for (auto [sequence, delta] : {std::pair{"<Alt-Up>", -1}, {"<Alt-Down>", 1}}) {
        // A structured binding cannot be captured by a lambda in C++17, hence the plain copy.
        int d = delta;
        kit::ownedBind(interp, edit, edit, sequence, [interp, d](const tk::Event&) {
            showKey(interp, selectedIndex(interp) + d);
            // The break keeps the Text class binding from also acting on the key.
            return std::string(tk::kBreak);
        });
    }
    for (const char* w : {".lenglish", ".english", ".ledit", ".edit"})
        tk::call(interp, {"pack", texts + w, "-side", "top", "-fill", std::string(w) == ".edit" || std::string(w) == ".english" ? "both" : "x",
                          "-expand", std::string(w) == ".edit" || std::string(w) == ".english" ? 1 : 0});
    tk::call(interp, {"pack", mid + ".sw", "-side", "left", "-fill", "y"});
    tk::call(interp, {"pack", texts, "-side", "left", "-fill", "both", "-expand", 1, "-padx", Obj("8 0")});
    tk::call(interp, {"pack", mid, "-side", "top", "-fill", "both", "-expand", 1, "-padx", 5});

    // 4. Help, Save and Apply.
    const std::string bottom = frame + ".bottom";
    tk::call(interp, {"frame", bottom});
    helpText(interp, bottom + ".help", "language:help", 1, 130);
    const std::string b = bottom + ".b";
    tk::call(interp, {"frame", b});
    tk::call(interp, {"button", b + ".save", "-text", msg(interp, "dlg:save"), "-command",
                      kit::ownedCallback(interp, owner(interp, b + ".save"), [interp] {
                          i18n::languageSaveInteractive(interp);
                          paintSave(interp);
                      })});
    tk::call(interp, {"button", b + ".apply", "-text", msg(interp, "apply"), "-command",
                      kit::ownedCallback(interp, owner(interp, b + ".apply"), [interp] { i18n::languageApply(interp); })});
    tk::call(interp, {"pack", b + ".save", b + ".apply", "-side", "left", "-padx", 4});
    tk::call(interp, {"pack", bottom + ".help", "-side", "left", "-fill", "x", "-expand", 1});
    tk::call(interp, {"pack", b, "-side", "right"});
    tk::call(interp, {"pack", bottom, "-side", "top", "-fill", "x", "-padx", 5, "-pady", 4});

    // 5. The key shown before a rebuild, else the first.
    std::string remembered = gui.get("t:language:key");
    // Row 0 serves when no key is remembered or when the remembered one is not in the list.
    int index = 0;
    for (size_t i = 0; i < shownKeys().size(); ++i)
        if (shownKeys()[i] == remembered) index = static_cast<int>(i);
    // Comes last because showKey needs the stored list path, the filled list and both text
    // widgets.
    showKey(interp, index);
    paintSave(interp);
}

void registerLanguageOptionCommands(Tcl_Interp* interp) {
    tcl::defineSkating(interp, "options:language:show", [](const tcl::Args& a) {
        a.expect(1, 1, "index");
        // An index out of range, or a call while the page is not built, is ignored by showKey.
        showKey(a.interp(), a.integer(0, "index"));
        return Obj();
    });
}

}  // namespace qz::ui::options
