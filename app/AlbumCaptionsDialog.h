#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Counted.h"
#include "platform/qt/Dialog.h"

namespace lh {

class DialogElementHost;
class ImageView;
class ItemCollection;
class PhotoItem;
class Window;

// Lets the user write a caption for each photo of the web-album tray, one
// photo at a time with previous and next buttons. The captions are kept in
// the photos' "albumCaption" properties, which the album order reads; OK
// writes them all, Cancel none. User-interface thread only.
class AlbumCaptionsDialog : private DialogHandler {
public:
    static constexpr int32_t kDialog = 405;
    static constexpr int32_t kPictureFrame = 668;
    static constexpr int32_t kFileName = 446;
    static constexpr int32_t kCaptionEdit = 669;
    static constexpr int32_t kNextButton = 418;
    static constexpr int32_t kPreviousButton = 419;
    static constexpr const char* kCaptionProperty = "albumCaption";

    // `tray` must outlive the dialog; captions are cut to `captionLimit`
    // characters (0 or less: no limit).
    AlbumCaptionsDialog(ItemCollection& tray, int32_t captionLimit);
    ~AlbumCaptionsDialog() override;

    // Runs modally over `owner`; true when the captions were written.
    bool run(Window* owner);

    // While the dialog runs.
    int32_t shownIndex() const { return index_; }
    ImageView* imageView() const { return view_.get(); }
    const std::vector<std::string>& captions() const { return captions_; }

private:
    bool dialogProc(Dialog& dialog, const DialogMessage& message) override;
    void show(Dialog& dialog, int32_t index);
    void keepTyped(Dialog& dialog);

    ItemCollection& tray_;
    int32_t limit_;
    std::vector<RefPtr<PhotoItem>> photos_;
    std::vector<std::string> captions_;
    int32_t index_ = 0;
    RefPtr<ImageView> view_;
    std::unique_ptr<DialogElementHost> host_;
};

}  // namespace lh
