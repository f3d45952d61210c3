#pragma once

#include <cstdint>
#include <string>

namespace lh {

class Window;

// Buttons, icon and manner of a message box; the values are the ones the
// program has always passed.
enum MessageBoxFlags : uint32_t {
    kMbOk = 0x0,
    kMbOkCancel = 0x1,
    kMbYesNoCancel = 0x3,
    kMbYesNo = 0x4,
    kMbIconError = 0x10,
    kMbIconQuestion = 0x20,
    kMbIconWarning = 0x30,
    kMbIconInformation = 0x40,
    kMbDefButton2 = 0x100,
    kMbSystemModal = 0x1000,
    kMbTaskModal = 0x2000,
    kMbSetForeground = 0x10000,
    kMbTopmost = 0x40000,
};

// The button that closed a message box.
enum MessageBoxAnswer : int32_t {
    kIdOk = 1,
    kIdCancel = 2,
    kIdYes = 6,
    kIdNo = 7,
};

// Every message box of the program goes through the one installed service, so
// tests put a recorder in its place that notes each box and answers it.
class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    // Shows `text` under `caption`, owned by `owner` (may be null), and returns
    // the MessageBoxAnswer of the button chosen.
    virtual int32_t show(Window* owner, const std::string& text, const std::string& caption,
                         uint32_t flags) = 0;

    // The installed service; the desktop's dialogs when none is installed.
    static MessageBoxService& current();
    // Installs `service` (null: back to the desktop's dialogs).
    static void install(MessageBoxService* service);
};

inline int32_t showMessageBox(Window* owner, const std::string& text, const std::string& caption,
                              uint32_t flags) {
    return MessageBoxService::current().show(owner, text, caption, flags);
}

}  // namespace lh
