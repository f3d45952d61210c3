#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace lh {

class CDWriteIface;
class QueuedOrder;
class SettingsAccess;
class WizardUi;
struct WizardServices;

// Writes a due photo-CD order onto a disc: the writer the checkout chose,
// a blank disc (or, at the user's word, the rewritable disc in the drive as
// it is), the check of its room and of the temporary folder's, the order's
// photos and the order document for the lab behind the progress dialog, then
// the mailing label. One order per object, on the user-interface thread.
class PhotoCdBurner {
public:
    struct Context {
        WizardUi* ui = nullptr;  // message boxes; required
        // Free bytes of the temporary folder; null: the file system's answer.
        std::function<int64_t(const std::string& folder)> tempFreeSpace;
        // The tray window's exit-when-idle flag.
        std::function<void(bool)> setExitWhenIdle;
        // Told the CD-writing object before the burn (tests add faults).
        std::function<void(CDWriteIface&)> writerReady;
    };

    // `services` (the configuration's image folder, label link and lab
    // address, the credential store, the order folder where the order's
    // shortcuts lie, the writers, files and settings) must outlive the object.
    PhotoCdBurner(Context context, const WizardServices& services);

    // True when the disc was written. Sets the order's status (COMPLETE;
    // cancelled after a cancel the user asked for; else ERROR); the file is
    // the caller's to write.
    bool burnOrderToCd(QueuedOrder& order);

    // A file named by string kTextOrderFile lies at the root of `mountFolder`; a unit
    // without a mount folder ("") has none.
    bool hasOrderDocumentOnDisc(const std::string& mountFolder);
    // Deletes the files named by strings kTextShortcut and
    // kTextFormShortcut in the order folder.
    void deleteOrderShortcuts();
    // A new empty file (0600) in the temporary folder; "" on failure.
    static std::string tempFileName();
    // Bytes the user may still write in the temporary folder; 0 when unknown.
    int64_t tempDriveFreeSpace();
    // The CD order key: the setting, else the built-in one.
    static std::string cdOrderKey(SettingsAccess& settings);

private:
    bool end(QueuedOrder& order, bool result);

    Context context_;
    const WizardServices& services_;
};

}  // namespace lh
