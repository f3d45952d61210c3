#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/qt/Dialog.h"

namespace lh {

class Clock;
class SettingsAccess;
class Window;

// The CD writer of a photo-CD order, when the computer has several
// (kDialogId): list box kWriterList, one line per writer "<address> - <vendor> <product>"
// (the address alone when the writer names no device), the first selected.
class WriterChoiceDialog : public DialogHandler {
public:
    static constexpr int32_t kDialogId = 866;
    static constexpr int32_t kWriterList = 918;
    static constexpr int32_t kCancelled = 255;

    struct Writer {
        int unit = 0;
        std::string address;
        std::string vendor;
        std::string product;
    };
    explicit WriterChoiceDialog(std::vector<Writer> writers) : writers_(std::move(writers)) {}

    // Modal over `owner` (may be null): the chosen writer's unit, or kCancelled.
    int32_t run(Window* owner);
    bool dialogProc(Dialog& dialog, const DialogMessage& message) override;
    static std::string lineOf(const Writer& writer);

private:
    std::vector<Writer> writers_;
};

// Send now or later (kDialogId): radio buttons kSendNow and kSendLater, the last choice
// ("UploadPref") preselected; OK stores the choice and that the question was
// answered ("NoUploadPrefDlg" false). On top.
class UploadTimingDialog : public DialogHandler {
public:
    static constexpr int32_t kDialogId = 870;
    static constexpr int32_t kSendNow = 925;
    static constexpr int32_t kSendLater = 927;

    explicit UploadTimingDialog(SettingsAccess& settings) : settings_(settings) {}

    // Dialog::kOk or -1 (Cancel, the close box).
    int32_t run(Window* owner);
    bool sendNow() const { return sendNow_; }
    bool dialogProc(Dialog& dialog, const DialogMessage& message) override;

private:
    SettingsAccess& settings_;
    bool sendNow_ = true;
};

// When to send later (kDialogId): combo box kDelayCombo with the five delays
// of the strings from kFirstDelayString on, the last chosen delay ("ScheduleUploadTime")
// preselected; OK stores the delay and gives the time. On top.
class ScheduleTimeDialog : public DialogHandler {
public:
    static constexpr int32_t kDialogId = 871;
    static constexpr int32_t kDelayCombo = 930;
    static constexpr uint32_t kFirstDelayString = 1088;
    static constexpr int32_t kDelayCount = 5;

    // `clock` null: the system's.
    ScheduleTimeDialog(SettingsAccess& settings, const Clock* clock)
        : settings_(settings), clock_(clock) {}

    // Dialog::kOk or -1.
    int32_t run(Window* owner);
    // The local OLE date chosen by OK.
    double chosenTime() const { return chosenTime_; }
    bool dialogProc(Dialog& dialog, const DialogMessage& message) override;

private:
    SettingsAccess& settings_;
    const Clock* clock_;
    double chosenTime_ = 0;
};

// The delay of a choice of ScheduleTimeDialog in days: 30 minutes, an hour, three
// hours, six hours, and a day for any other index.
double scheduleOffsetDays(int32_t index);

}  // namespace lh
