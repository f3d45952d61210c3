#pragma once

#include <cstdint>
#include <string>

#include "platform/qt/Dialog.h"

namespace lh {

class AppUi;
class UserCollectionList;
class Window;

// Asks for the name of a user collection, new or renamed: trimmed, not empty,
// not the name of another collection, at most kNameLimit characters. Modal;
// user-interface thread only.
class CollectionNameDialog : public DialogHandler {
public:
    static constexpr int32_t kDialog = 404;
    static constexpr int32_t kNameEdit = 666;
    static constexpr int32_t kNameLimit = 40;
    static constexpr uint32_t kEmptyString = 169;
    static constexpr uint32_t kTakenString = 120;
    static constexpr uint32_t kTooLongString = 721;

    // `list` and `ui`, which tells why a name is refused, must outlive the
    // dialog; `name` is the text it starts with.
    CollectionNameDialog(UserCollectionList& list, std::string name, AppUi& ui);

    // Dialog::kOk with name() set, or Dialog::kCancel.
    int32_t run(Window* owner);
    const std::string& name() const { return name_; }

    bool dialogProc(Dialog& dialog, const DialogMessage& message) override;

private:
    // True when the typed name may be taken; tells the user why not otherwise.
    bool accept(Dialog& dialog);

    UserCollectionList& list_;
    std::string name_;
    AppUi& ui_;
};

}  // namespace lh
