/*
 * Builds the row of controls for writing a mail and gives access to its three texts. Each button
 * and edit reports to the inner handler, which offers the command to the panel; only the address
 * book button is taken, and the rest goes on to the owner's handler. The text limits are read
 * once, during construction. Picked recipients are appended to the text already in the address
 * field, so that field is the only place where they are kept.
 */
#include "app/EmailMessagePanel.h"

#include "app/AddressBookPicker.h"
#include "app/Application.h"
#include "platform/qt/Color.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/settings/SettingsAccess.h"
#include "ui/EditBox.h"
#include "ui/FontTable.h"
#include "ui/ImageButton.h"
#include "ui/ImageElement.h"
#include "ui/Side.h"

namespace lh {
namespace {

constexpr int32_t kMask = static_cast<int32_t>(kMaskKey);

// `id` is both the control's id and the resource of its tooltip, so a new edit needs a string
// under the same number.
RefPtr<EditBox> makeEdit(CommandHandler* handler, int32_t id, int32_t flags, int32_t textStyle) {
    auto edit = makeRef<EditBox>(handler, flags, 0);
    edit->setId(id);
    auto [font, colour] = FontTable::appStyle(textStyle);
    // The qualified call names the base class's setFont and bypasses any version EditBox has of
    // its own.
    edit->UiElement::setFont(font, static_cast<Color>(colour));
    edit->setTooltipFromResource(id);
    return edit;
}

RefPtr<ImageElement> makeLabel(int32_t bitmap) {
    auto label = makeRef<ImageElement>(bitmap, 1, kMask, ImageElement::kNatural);
    label->setAlignment(kAlignLeft, kAlignTop);
    label->setMargin(3, kSideBottom);
    return label;
}

}  // namespace

EmailMessagePanel::EmailMessagePanel(CommandHandler* ownerPane, const AppServices& services)
    : SidePanel(ownerPane), services_(services) {
    // Linked before the controls are made, so every control that gets &handler_ below already has
    // a way on to the owner for commands the panel declines.
    handler_.setNext(commandHandler());
    grid_ = makeRef<GridLayout>(1, 5);
    grid_->setMargin(10, kSideLeft | kSideRight);
    grid_->setMargin(5, kSideTop | kSideBottom);
    // The outer columns and the middle one hold the buttons and shrink to them; columns 1 and 3,
    // with the text fields, get no size here.
    for (int32_t column : {0, 2, 4}) grid_->setColumnSize(column, GridLayout::kFitChild);
    addChild(grid_.get());

    // The home button has a bitmap number of its own, 498 beside the id 466. The address book and
    // send buttons use one number for id, bitmap and tooltip.
    auto home = makeRef<ImageButton>(kHomeButton, kHomeBitmap, &handler_, 0, 3, kMask);
    home->setAlignment(kAlignLeft, kAlignCenter);
    home->setMargin(10, kSideRight);
    home->setMargin(8, kSideTop);
    home->setTooltipFromResource(kHomeButton);
    grid_->addChildAt(home.get(), 0, 0);

    // Zero means no limit: it stays when there is no application object, and setTextLimit is then
    // not called. A configured value of zero or less has the same effect.
    int32_t subjectLimit = 0, messageLimit = 0;
    if (Application* app = getApp()) {
        subjectLimit = app->getAppConfig().emailSubjectMaxLength();
        messageLimit = app->getAppConfig().emailMessageMaxLength();
    }

    auto fields = makeRef<GridLayout>(4, 1);
    for (int32_t row : {0, 1, 3}) fields->setRowSize(row, GridLayout::kFitChild);
    fields->addChildAt(makeLabel(kAddressesLabel).get(), 0, 0);
    addresses_ = makeEdit(&handler_, kAddressesEdit, 0, kTextStyle);
    addresses_->setRect({0, 0, 100, 18});
    addresses_->setAlignment(kAlignStretch, kAlignCenter);
    fields->addChildAt(addresses_.get(), 1, 0);
    // The subject's label sits on its edit, in the room the rows leave.
    auto subjectLabel = makeLabel(kSubjectLabel);
    subjectLabel->setAlignment(kAlignLeft, kAlignBottom);
    fields->addChildAt(subjectLabel.get(), 2, 0);
    subject_ = makeEdit(&handler_, kSubjectEdit, 0, kTextStyle);
    subject_->setRect({0, 0, 100, 18});
    subject_->setAlignment(kAlignStretch, kAlignCenter);
    if (subjectLimit > 0) subject_->setTextLimit(subjectLimit);
    fields->addChildAt(subject_.get(), 3, 0);
    grid_->addChildAt(fields.get(), 0, 1);

    addressBook_ =
        makeRef<ImageButton>(kAddressBookButton, kAddressBookButton, &handler_, 0, 3, kMask);
    addressBook_->setAlignment(kAlignKeep, kAlignTop);
    addressBook_->setMargin(10, kSideLeft | kSideRight);
    addressBook_->setMargin(12, kSideTop);
    addressBook_->setTooltipFromResource(kAddressBookButton);
    grid_->addChildAt(addressBook_.get(), 0, 2);

    auto text = makeRef<GridLayout>(2, 1);
    text->setRowSize(0, GridLayout::kFitChild);
    text->addChildAt(makeLabel(kMessageLabel).get(), 0, 0);
    message_ = makeEdit(&handler_, kMessageEdit,
                        EditBox::kMultiLine | EditBox::kWantReturn | EditBox::kVScroll, kTextStyle);
    if (messageLimit > 0) message_->setTextLimit(messageLimit);
    text->addChildAt(message_.get(), 1, 0);
    grid_->addChildAt(text.get(), 0, 3);

    send_ = makeRef<ImageButton>(kSendButton, kSendButton, &handler_, 0, 3, kMask);
    send_->setAlignment(kAlignRight, kAlignCenter);
    send_->setMargin(10, kSideLeft);
    send_->setMargin(8, kSideTop);
    send_->setTooltipFromResource(kSendButton);
    grid_->addChildAt(send_.get(), 0, 4);

    // The same order as focusNext() follows. The members are added once here, and an owner that
    // adds its own controls afterwards comes after the message.
    cycle_.add(addresses_.get());
    cycle_.add(subject_.get());
    cycle_.add(message_.get());
}

EmailMessagePanel::~EmailMessagePanel() = default;

std::string EmailMessagePanel::addresses() const {
    return addresses_->getText();
}
std::string EmailMessagePanel::subject() const {
    return subject_->getText();
}
std::string EmailMessagePanel::message() const {
    return message_->getText();
}
void EmailMessagePanel::setAddresses(const std::string& text) {
    addresses_->setText(text);
}
void EmailMessagePanel::setSubject(const std::string& text) {
    subject_->setText(text);
}
void EmailMessagePanel::setMessage(const std::string& text) {
    message_->setText(text);
}

void EmailMessagePanel::clear() {
    setAddresses({});
    setSubject({});
    setMessage({});
}

// The last branch serves two cases: the step from the message round to the addresses, and the
// start when none of the three fields has the focus.
void EmailMessagePanel::focusNext() {
    if (addresses_->hasFocus())
        subject_->focusEdit();
    else if (subject_->hasFocus())
        message_->focusEdit();
    else
        addresses_->focusEdit();
}

// The mirror of focusNext(). The last branch takes the step from the subject back to the addresses
// and also the case where no field has the focus, so both directions start at the addresses.
void EmailMessagePanel::focusPrevious() {
    if (addresses_->hasFocus())
        message_->focusEdit();
    else if (message_->hasFocus())
        subject_->focusEdit();
    else
        addresses_->focusEdit();
}

// The result decides where the command goes: false hands it on to the pane, as for the send and
// home buttons and for a command without a sender.
bool EmailMessagePanel::handleCommand(UiElement* sender, int32_t code) {
    (void)code;
    if (!sender || sender->getId() != kAddressBookButton) return false;
    pickAddresses();
    return true;
}

void EmailMessagePanel::pickAddresses() {
    SettingsAccess settings;
    const std::unique_ptr<AddressBookPicker> picker =
        AddressBookPicker::openForUser(settings, services_);
    std::string picked;
    // The tests run left to right, so the picker is used only when it could be opened. A failed
    // opening, a pick that returns false and an empty result all leave the field as it was.
    if (!picker || !picker->pick(services_.ui->mainWindow(), picked) || picked.empty()) return;
    const std::string old = addresses();
    // With "one" in the field and "two" picked the result is "one, two"; an empty field takes
    // "two" alone, without a leading comma. Recipients that are already there are not looked for.
    setAddresses(old.empty() ? picked : old + ", " + picked);
}

}  // namespace lh
