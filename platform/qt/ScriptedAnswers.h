#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/qt/MessageBoxService.h"
#include "platform/qt/ModalHook.h"

namespace lh {

// The test switch for runs of real programs: when the environment variable
// LH_TEST_SCRIPT names a script file, every message box, modal dialog and
// sheet of the program is answered from the script instead of a person, and
// written to "<script>.record", one line each. Unset, nothing changes.
//
// The script holds one entry per box, dialog or sheet, in the order they come:
//   box <answer>           the next message box is answered with <answer> (1 OK,
//                          2 Cancel, 6 Yes, 7 No)
//   dialog <number>        the next modal dialog, expected to be <number>
//   sheet                  the next sheet
// and after a dialog or sheet line, what the user does there:
//   set <control> <text>   the control's text (an edit's, as if typed over)
//   type <control> <text>  keys typed into an edit
//   check <control> 0|1    a check box or radio button clicked into that state
//   select <control> <n>   row n of a list box clicked, or item n of a combo box chosen
//   click <control>        a button clicked
//   read <control>         the control's text written to the record
//   end <result>           the dialog ended with <result>
//   page <n>               (sheets) tab n chosen
//   button <name>          (sheets) ok, cancel, help, back, next or finish pressed
// Control actions in a sheet go to its current page. Blank lines and lines
// starting with # are skipped. A box or dialog the script does not foresee
// (none left, another kind next, another dialog number), and a dialog or sheet
// the script leaves running, gets what Escape would give and is recorded as
// unscripted. A script with a line of any other form answers nothing from it.
class ScriptedAnswers : public MessageBoxService, public ModalHook {
public:
    static constexpr const char* kEnvironmentName = "LH_TEST_SCRIPT";

    // Reads the script at `path`; the record goes to path + ".record".
    explicit ScriptedAnswers(const std::string& path);
    ~ScriptedAnswers() override;
    ScriptedAnswers(const ScriptedAnswers&) = delete;
    ScriptedAnswers& operator=(const ScriptedAnswers&) = delete;

    // Installs answers from the script the environment names, once per process;
    // nothing when the variable is unset or empty.
    static void installFromEnvironment();

    int32_t show(Window* owner, const std::string& text, const std::string& caption,
                 uint32_t flags) override;
    void dialogStarted(Dialog& dialog) override;
    void sheetStarted(Sheet& sheet) override;

    const std::string& scriptError() const { return error_; }

    struct Action {
        std::string verb;
        int32_t control = 0;
        std::string argument;
    };
    struct Entry {
        enum Kind { kBox, kDialog, kSheet } kind = kBox;
        int32_t value = 0;  // a box's answer, a dialog's number
        std::vector<Action> actions;
    };

private:
    void record(const std::string& line);
    void readControl(Dialog& dialog, int32_t control);
    bool next(Entry::Kind kind, int32_t number, Entry& out);

    std::string recordPath_;
    std::string error_;
    std::deque<Entry> entries_;
};

}  // namespace lh
