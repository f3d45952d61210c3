/*
 * Plays a script in place of the user and logs what happened. The constructor parses the whole
 * script into a queue of entries, each with its actions; show(), dialogStarted() and
 * sheetStarted() then take the front entry if it fits, carry it out and append a line to the
 * record. Whatever finds no fitting entry is answered as cancelled or, for a box, as Escape would.
 * The queue only shrinks after parsing, so the order in which the program opens its boxes, dialogs
 * and sheets has to match the script.
 */
#include "platform/qt/ScriptedAnswers.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "platform/FileSystem.h"

#include "platform/qt/Dialog.h"
#include "platform/qt/Sheet.h"

namespace lh {

namespace {

// A script is a few dozen lines a test writes.
constexpr size_t kMaxScriptBytes = size_t{1} << 20;

// Accepts a text of at most ten characters that strtol reads to its end: "12" passes, while "12x"
// stops at the x and is refused. On failure `out` keeps its value.
bool parseInt(const std::string& text, int32_t& out) {
    if (text.empty() || text.size() > 10) return false;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0') return false;
    out = static_cast<int32_t>(value);
    return true;
}

// A text on one line of the record, in quotes.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else
            out += c;
    }
    return out + "\"";
}

// What Escape gives for a box of these buttons.
int32_t escapeAnswer(uint32_t flags) {
    // The low four bits of the flags select the set of buttons; the others do not affect the
    // answer.
    switch (flags & 0xF) {
        case kMbOkCancel:
        case kMbYesNoCancel:
            return kIdCancel;
        case kMbYesNo:
            return kIdNo;
        default:
            return kIdOk;
    }
}

// Names match exactly, in lower case. The parser uses this to check a script line and
// sheetStarted() to find the button; `out` is untouched when the name is unknown.
bool sheetButton(const std::string& name, SheetButton& out) {
    static const std::pair<const char*, SheetButton> names[] = {
        {"ok", SheetButton::Ok},     {"cancel", SheetButton::Cancel},
        {"help", SheetButton::Help}, {"back", SheetButton::Back},
        {"next", SheetButton::Next}, {"finish", SheetButton::Finish},
    };
    for (const auto& [text, button] : names)
        if (name == text) {
            out = button;
            return true;
        }
    return false;
}

// Does one control action on `dialog`; false for a verb that is no control action.
bool applyToDialog(Dialog& dialog, const ScriptedAnswers::Action& a) {
    if (a.verb == "set") {
        dialog.setControlText(a.control, a.argument);
    } else if (a.verb == "type") {
        dialog.typeText(a.control, a.argument);
    } else if (a.verb == "check") {
        // Clicks only when the state differs, so "check 5 1" on a control that is already checked
        // does nothing.
        if (dialog.isChecked(a.control) != (a.argument == "1")) dialog.clickControl(a.control);
    } else if (a.verb == "select") {
        int32_t n = 0;
        parseInt(a.argument, n);
        // The script does not say which kind of control it means: one with list rows is taken as a
        // list box, any other as a combo box.
        if (dialog.listCount(a.control) > 0)
            dialog.clickListRow(a.control, n);
        else
            dialog.chooseComboItem(a.control, n);
    } else if (a.verb == "click") {
        dialog.clickControl(a.control);
    } else {
        return false;
    }
    return true;
}

}  // namespace

ScriptedAnswers::ScriptedAnswers(const std::string& path) : recordPath_(path + ".record") {
    // Empties the record first, so that lines of an earlier run do not mix with this one's.
    FileSystem::standard().replaceFile(recordPath_, std::string_view());
    std::string script;
    if (FileSystem::standard().readFile(path, &script, kMaxScriptBytes) != 0) {
        error_ = "cannot read " + path;
        record("script error: " + error_);
        return;
    }
    std::istringstream in(script);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string verb;
        fields >> verb;
        std::string first;
        fields >> first;
        std::string rest;
        // The rest of the line is one argument with its inner spaces kept: "set 12 a b" gives the
        // verb "set", first "12" and rest "a b".
        std::getline(fields >> std::ws, rest);
        bool ok = true;
        if (verb == "box" || verb == "dialog" || verb == "sheet") {
            Entry entry;
            entry.kind = verb == "box"      ? Entry::kBox
                         : verb == "dialog" ? Entry::kDialog
                                            : Entry::kSheet;
            // A sheet line takes no argument, while a box or dialog line needs exactly one number.
            if (entry.kind == Entry::kSheet)
                ok = first.empty();
            else
                ok = parseInt(first, entry.value) && rest.empty();
            // Actions that follow are attached to the newest entry, so a dialog or sheet line has
            // to come before its actions. An action after a box line, or before any entry, is an
            // error.
            if (ok) entries_.push_back(std::move(entry));
        } else if (!entries_.empty() && entries_.back().kind != Entry::kBox) {
            Action action;
            action.verb = verb;
            if (verb == "end" || verb == "page") {
                // For these two verbs `control` holds the result or the tab number, not a control.
                ok = parseInt(first, action.control) && rest.empty();
            } else if (verb == "button") {
                SheetButton ignored;
                // The name is only checked here; the action keeps it as text and sheetStarted()
                // looks it up again.
                ok = sheetButton(first, ignored) && rest.empty();
                action.argument = first;
            } else if (verb == "set" || verb == "type" || verb == "check" || verb == "select" ||
                       verb == "click" || verb == "read") {
                ok = parseInt(first, action.control);
                action.argument = rest;
                if (verb == "click" || verb == "read") ok = ok && rest.empty();
                if (verb == "check") ok = ok && (rest == "0" || rest == "1");
                int32_t n = 0;
                if (verb == "select") ok = ok && parseInt(rest, n);
            } else {
                ok = false;
            }
            if (ok) entries_.back().actions.push_back(std::move(action));
        } else {
            ok = false;
        }
        if (!ok) {
            error_ = "line " + std::to_string(number) + ": " + line;
            entries_.clear();
            record("script error: " + error_);
            return;
        }
    }
}

ScriptedAnswers::~ScriptedAnswers() {
    // Each service is reset only if it is still this object, so one installed later stays in
    // place.
    if (&MessageBoxService::current() == this) MessageBoxService::install(nullptr);
    if (ModalHook::installed() == this) ModalHook::install(nullptr);
}

void ScriptedAnswers::installFromEnvironment() {
    static ScriptedAnswers* answers = nullptr;
    const char* path = std::getenv(kEnvironmentName);
    // A call that finds the variable unset leaves `answers` null, so a later call can still
    // install.
    if (answers || !path || !*path) return;
    answers = new ScriptedAnswers(path);  // answers for the rest of the process
    MessageBoxService::install(answers);
    ModalHook::install(answers);
}

void ScriptedAnswers::record(const std::string& line) {
    FileSystem::standard().appendFile(recordPath_, line + '\n', 0600);
}

void ScriptedAnswers::readControl(Dialog& dialog, int32_t control) {
    record("read " + std::to_string(control) + " " + quoted(dialog.controlText(control)));
}

// Looks at the front entry only. One that does not fit stays there, and holds back those behind
// it, until something fitting comes. The number is compared for dialogs alone. On false `out` is
// untouched, which leaves the callers an empty list of actions.
bool ScriptedAnswers::next(Entry::Kind kind, int32_t number, Entry& out) {
    if (entries_.empty() || entries_.front().kind != kind) return false;
    if (kind == Entry::kDialog && entries_.front().value != number) return false;
    out = std::move(entries_.front());
    entries_.pop_front();
    return true;
}

int32_t ScriptedAnswers::show(Window*, const std::string& text, const std::string& caption,
                              uint32_t flags) {
    Entry entry;
    const bool scripted = next(Entry::kBox, 0, entry);
    int32_t answer = scripted ? entry.value : escapeAnswer(flags);
    char hex[16];
    // Flags of 33 are recorded as 0x21; the longest form, "0x" with eight digits and the closing
    // null, takes 11 of the 16 bytes.
    std::snprintf(hex, sizeof hex, "0x%X", flags);
    record("box " + quoted(caption) + " " + quoted(text) + " flags=" + hex + " -> " +
           std::to_string(answer) + (scripted ? "" : " (unscripted)"));
    return answer;
}

void ScriptedAnswers::dialogStarted(Dialog& dialog) {
    Entry entry;
    const bool scripted = next(Entry::kDialog, dialog.number(), entry);
    for (const Action& a : entry.actions) {
        // An action such as a click can end the dialog; the actions after it are then dropped.
        if (dialog.isEnded()) break;
        if (a.verb == "end")
            dialog.end(a.control);
        else if (a.verb == "read")
            readControl(dialog, a.control);
        else
            applyToDialog(dialog, a);
    }
    // Noted before end() is called, since afterwards the dialog counts as ended either way and the
    // record could not tell the two apart.
    const bool leftRunning = !dialog.isEnded();
    if (leftRunning) dialog.end(Dialog::kCancel);
    record("dialog " + std::to_string(dialog.number()) + " -> " + std::to_string(dialog.result()) +
           (!scripted     ? " (unscripted)"
            : leftRunning ? " (left running)"
                          : ""));
}

void ScriptedAnswers::sheetStarted(Sheet& sheet) {
    Entry entry;
    const bool scripted = next(Entry::kSheet, 0, entry);
    for (const Action& a : entry.actions) {
        if (sheet.isEnded()) break;
        SheetButton button;
        if (a.verb == "page") {
            sheet.choosePage(a.control);
        } else if (a.verb == "button" && sheetButton(a.argument, button)) {
            sheet.clickButton(button);
        } else if (a.verb == "end") {
            // The page is looked up anew for each action, because the one before may have changed
            // tabs. If a page refuses to be left, the following actions still go to it.
            sheet.end(a.control);
        } else if (Dialog* page = sheet.pageDialog(sheet.currentPage())) {
            if (a.verb == "read")
                readControl(*page, a.control);
            else
                applyToDialog(*page, a);
        }
    }
    const bool leftRunning = !sheet.isEnded();
    if (leftRunning) sheet.end(Dialog::kCancel);
    record("sheet " + quoted(sheet.title()) + " pages=" + std::to_string(sheet.pageCount()) +
           " -> " + std::to_string(sheet.result()) +
           (!scripted     ? " (unscripted)"
            : leftRunning ? " (left running)"
                          : ""));
}

}  // namespace lh
