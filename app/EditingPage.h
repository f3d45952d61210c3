#pragma once

#include <cstdint>

#include "app/PreferencesSheet.h"

namespace lh {

// The editing page: the default sort order of collections, the crop
// proportions, downsizing before sending and keeping originals of edits.
class EditingPage : public PreferencesPage {
public:
    static constexpr int32_t kDialogId = 293;
    static constexpr uint32_t kHelpTopic = 1051;
    // The sort order's radios by code 0..3, and the crop preference's.
    static constexpr int32_t kOrderRadios[4] = {665, 653, 654, 655};
    static constexpr int32_t kCropRadios[4] = {658, 659, 660, 661};
    static constexpr int32_t kAutoDownsize = 662;
    static constexpr int32_t kKeepOriginal = 663;
    static constexpr int32_t kDefaults = 664;

    explicit EditingPage(const PreferencesServices& services)
        : PreferencesPage(kDialogId, kHelpTopic, services) {}

protected:
    void onInitDialog() override;
    bool onCommand(int32_t control, int32_t notification) override;
    void onApplyValues() override;

private:
    void setDefaults();
    void checkCode(const int32_t (&radios)[4], int32_t code);
    int32_t checkedCode(const int32_t (&radios)[4]) const;

    // The sort order read when the page was made; -1 when none was stored.
    int32_t initialOrder_ = -1;
};

}  // namespace lh
