/*
 * Edits the album captions of the tray's photos on copies and writes them back only on OK. run
 * fills photos_ and captions_, two lists that share one index, and then opens the dialog. show
 * puts the photo at index_ on screen, and keepTyped copies the edit box into captions_[index_].
 * keepTyped must therefore run before show moves index_ on, or the typed text is lost.
 */
#include "app/AlbumCaptionsDialog.h"

#include "app/Application.h"
#include "app/MainFrame.h"
#include "core/Utf8.h"
#include "imaging/Picture.h"
#include "library/ImageFile.h"
#include "library/ItemCollection.h"
#include "library/PhotoItem.h"
#include "library/PropertyRecord.h"
#include "library/PropertyValue.h"
#include "platform/qt/Color.h"
#include "ui/DialogElementHost.h"
#include "ui/ImageView.h"

namespace lh {
namespace {

// The frame registers the dialog as its current one while it is open.
MainFrame* programFrame() {
    // Null when there is no main frame or it isn't a MainFrame; run then skips the registration.
    return dynamic_cast<MainFrame*>(Application::getMainFrame());
}

}  // namespace

AlbumCaptionsDialog::AlbumCaptionsDialog(ItemCollection& tray, int32_t captionLimit)
    : tray_(tray), limit_(captionLimit) {}

AlbumCaptionsDialog::~AlbumCaptionsDialog() = default;

bool AlbumCaptionsDialog::run(Window* owner) {
    photos_.clear();
    captions_.clear();
    for (int32_t i = 0; i < tray_.count(); ++i) {
        RefPtr<PhotoItem> photo = tray_.getAt(i);
        // Empty tray entries are left out, so an index in photos_ can be lower than the photo's
        // place in the tray.
        if (!photo) continue;
        PropertyRecord* record = photo->properties();
        std::string caption;
        if (record && record->contains(kCaptionProperty))
            caption = record->get(kCaptionProperty).toString();
        photos_.push_back(photo);
        // Added even when the photo has no caption yet, which keeps both lists the same length.
        captions_.push_back(caption);
    }
    // The dialog shows photo 0 as soon as it opens, so an empty list has to stop here.
    if (photos_.empty()) return false;
    index_ = 0;
    if (MainFrame* frame = programFrame()) frame->setCurrentDialog(kDialog);
    bool written = false;
    {
        Dialog dialog(this, kDialog, owner);
        written = dialog.runModal() == Dialog::kOk;
        // The host was built on this dialog and on a raw pointer to the view, so it goes first,
        // while both still exist.
        host_.reset();
        view_.reset();
    }
    if (MainFrame* frame = programFrame()) frame->setCurrentDialog(0);
    if (!written) return false;
    // Writes every photo's caption, including unchanged and empty ones; photos without a property
    // record are passed over.
    for (size_t k = 0; k < photos_.size(); ++k) {
        PropertyRecord* record = photos_[k]->properties();
        if (record) record->set(kCaptionProperty, PropertyValue::fromString(captions_[k]), true);
    }
    return true;
}

bool AlbumCaptionsDialog::dialogProc(Dialog& dialog, const DialogMessage& message) {
    switch (message.code) {
        case DialogMessage::kInit:
            dialog.centerOverOwner();
            dialog.setEditLimit(kCaptionEdit, limit_ > 0 ? limit_ : 0);
            // The view must exist before the host, which takes its pointer, and before show, which
            // sets its picture.
            view_ = makeRef<ImageView>(false);
            view_->setBackgroundColor(systemColor(kSysButtonFace));
            host_ = std::make_unique<DialogElementHost>(dialog, kPictureFrame, view_.get());
            show(dialog, 0);
            dialog.focusControl(kCaptionEdit);
            return true;
        case DialogMessage::kCommand:
            if (message.notification != DialogMessage::kClicked) return false;
            if (message.control == kNextButton || message.control == kPreviousButton) {
                // Keeps the text before show replaces it. With three photos, Next on index 0
                // stores captions_[0] and shows 1; on index 2 the text is stored, but 3 is out of
                // range and the photo stays.
                keepTyped(dialog);
                const int32_t step = message.control == kNextButton ? 1 : -1;
                const int32_t next = index_ + step;
                if (next >= 0 && next < static_cast<int32_t>(photos_.size())) show(dialog, next);
                dialog.focusControl(kCaptionEdit);
                return true;
            }
            // The last photo's text has not passed through Next or Previous, so OK has to collect
            // it. Cancel skips this, and run then writes nothing.
            if (message.control == Dialog::kOk) keepTyped(dialog);
            return false;
        default:
            return false;
    }
}

void AlbumCaptionsDialog::keepTyped(Dialog& dialog) {
    std::string typed = dialog.controlText(kCaptionEdit);
    // Cuts again whatever the edit box let through, so the stored caption keeps to the limit.
    if (limit_ > 0) typed = cutToCharacters(typed, static_cast<size_t>(limit_));
    captions_[index_] = typed;
}

void AlbumCaptionsDialog::show(Dialog& dialog, int32_t index) {
    index_ = index;
    PhotoItem& photo = *photos_[index];
    RefPtr<Picture> picture;
    std::string title;
    if (ImageSource* source = photo.source()) {
        title = source->title();
        if (auto* file = dynamic_cast<ImageFile*>(source)) {
            // The picture is requested to suit the frame's area, with the height passed before the
            // width.
            const Rect area = dialog.controlRect(kPictureFrame);
            try {
                picture = file->picture(area.height(), area.width(), false);
            } catch (const std::exception&) {
                picture = nullptr;  // shown empty: the caption can still be written
            }
        }
    }
    // Set even when null, so a photo without a picture doesn't leave the previous one on view.
    view_->setPicture(picture.get());
    dialog.setControlText(kFileName, title);
    dialog.setControlText(kCaptionEdit, captions_[index]);
    dialog.enableControl(kPreviousButton, index > 0);
    dialog.enableControl(kNextButton, index < static_cast<int32_t>(photos_.size()) - 1);
}

}  // namespace lh
