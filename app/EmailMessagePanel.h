#pragma once

#include <cstdint>
#include <string>

#include "app/AppServices.h"
#include "ui/CommandHandler.h"
#include "ui/FocusCycle.h"
#include "ui/GridLayout.h"
#include "ui/SidePanel.h"

namespace lh {

class EditBox;
class ImageButton;

// The e-mail pane's panel below the grid: the recipients, the subject and the
// message of the mail the order wizard sends, the button that picks
// recipients from the address book, and the send button. Only the address
// book is handled here; every other command goes on to the pane.
// User-interface thread only.
class EmailMessagePanel : public SidePanel {
public:
    static constexpr int32_t kHomeButton = 466;
    static constexpr int32_t kHomeBitmap = 498;
    static constexpr int32_t kAddressesLabel = 383;
    static constexpr int32_t kSubjectLabel = 381;
    static constexpr int32_t kMessageLabel = 385;
    static constexpr int32_t kAddressBookButton = 425;
    static constexpr int32_t kSendButton = 423;
    static constexpr int32_t kAddressesEdit = 751;
    static constexpr int32_t kSubjectEdit = 750;
    static constexpr int32_t kMessageEdit = 752;
    static constexpr int32_t kTextStyle = 4;

    // `ownerPane` gets the commands the panel does not take; the address book
    // is opened with the services. The text limits come from the application
    // configuration when the application exists.
    EmailMessagePanel(CommandHandler* ownerPane, const AppServices& services);
    ~EmailMessagePanel() override;

    std::string addresses() const;
    std::string subject() const;
    std::string message() const;
    void setAddresses(const std::string& text);
    void setSubject(const std::string& text);
    void setMessage(const std::string& text);
    void clear();

    // Tab and Shift+Tab: addresses, subject, message and round again.
    void focusNext();
    void focusPrevious();
    FocusCycle& focusCycle() { return cycle_; }

    // The address book (425): the recipients picked are added after the
    // ones typed. Anything else is left to the pane.
    bool handleCommand(UiElement* sender, int32_t code);

    EditBox* addressesEdit() const { return addresses_.get(); }
    EditBox* subjectEdit() const { return subject_.get(); }
    EditBox* messageEdit() const { return message_.get(); }
    ImageButton* sendButton() const { return send_.get(); }
    ImageButton* addressBookButton() const { return addressBook_.get(); }
    GridLayout* grid() const { return grid_.get(); }

private:
    class Handler : public CommandHandler {
    public:
        explicit Handler(EmailMessagePanel* owner) : owner_(owner) {}
        bool handleCommand(UiElement* sender, int32_t code) override {
            return owner_->handleCommand(sender, code);
        }

    private:
        EmailMessagePanel* owner_;
    };

    void pickAddresses();

    Handler handler_{this};
    AppServices services_;
    FocusCycle cycle_;
    RefPtr<GridLayout> grid_;
    RefPtr<EditBox> addresses_;
    RefPtr<EditBox> subject_;
    RefPtr<EditBox> message_;
    RefPtr<ImageButton> send_;
    RefPtr<ImageButton> addressBook_;
};

}  // namespace lh
