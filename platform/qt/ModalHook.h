#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace lh {

class Dialog;
class Sheet;

// Sees every modal dialog and every sheet as it starts: the dialog is
// initialised and shown, the sheet shows its start page. The hook may set
// controls, click them and end the dialog or sheet; what it leaves running
// runs as usual. Without a hook dialogs run as usual. User-interface thread only.
class ModalHook {
public:
    virtual ~ModalHook() = default;
    virtual void dialogStarted(Dialog& dialog) = 0;
    virtual void sheetStarted(Sheet& sheet) = 0;

    // Installs `hook` (null: none) and answers the one installed before.
    static ModalHook* install(ModalHook* hook);
    static ModalHook* installed();
};

// A hook for tests: notes every modal dialog and sheet in the order they start
// and hands each to the next queued action of its kind; a dialog or sheet that
// no action ends (or that comes when none is queued) is ended with Cancel, so
// a test never waits for a person. Installs itself for its lifetime.
class ModalRecorder : public ModalHook {
public:
    struct Seen {
        bool sheet = false;
        int32_t number = 0;  // the dialog's number; a sheet's first page's
        std::string title;
    };
    using DialogAction = std::function<void(Dialog&)>;
    using SheetAction = std::function<void(Sheet&)>;

    ModalRecorder();
    ~ModalRecorder() override;
    ModalRecorder(const ModalRecorder&) = delete;
    ModalRecorder& operator=(const ModalRecorder&) = delete;

    void dialogStarted(Dialog& dialog) override;
    void sheetStarted(Sheet& sheet) override;

    void onDialog(DialogAction action) { dialogActions_.push_back(std::move(action)); }
    void onSheet(SheetAction action) { sheetActions_.push_back(std::move(action)); }
    const std::vector<Seen>& seen() const { return seen_; }

private:
    ModalHook* previous_;
    std::deque<DialogAction> dialogActions_;
    std::deque<SheetAction> sheetActions_;
    std::vector<Seen> seen_;
};

}  // namespace lh
