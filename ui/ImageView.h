#pragma once

#include <cstdint>
#include <string>

#include "core/Counted.h"
#include "core/Listener.h"
#include "core/ListenerSet.h"
#include "imaging/Picture.h"
#include "platform/qt/Cursor.h"
#include "platform/qt/PixelImage.h"
#include "ui/CommandHandler.h"
#include "ui/ContainerElement.h"
#include "ui/EditTool.h"

namespace lh {

class StackPanel;

// Shows one Picture fitted into the element, optionally inside a frame drawn
// from a bitmap cut into 3 x 3 tiles, with an overlay of small images (badges)
// over the picture's bottom-right corner, and with at most one active
// EditTool that takes over the mouse, the cursor and the painting of the
// picture.
//
// Painting never rescales: the view keeps a copy of the picture scaled to the
// picture rectangle (the display copy), made again on every size change and
// every change of the shown image, and draws it at scale 1. The view follows
// the edits of the picture's image (an operation or an undo in its edit
// session): it rescales, repaints and tells its own listeners kImageChanged.
//
// Clicks that no tool takes become commands of the view: kCmdClicked for a left
// press, kCmdDoubleClicked for a double click. Commands of the overlay's images
// reach the view's command listeners unchanged (code and image).
//
// Counted; user-interface thread only. No handler lets an exception out: a
// picture that cannot be scaled is not shown.
class ImageView : public ContainerElement {
public:
    // What the view tells its listeners when the shown image changed.
    static constexpr int32_t kImageChanged = 1;

    explicit ImageView(bool transparent = false);
    // Lets go of the tool without telling it detach, of the display copy and
    // of the picture, and leaves the picture's image.
    ~ImageView() override;

    // An id above 0 loads that bitmap (ResourceBitmaps) and turns the frame on;
    // 0 or less, or a bitmap that cannot be loaded, turns it off. The display
    // copy is fitted to the new picture rectangle.
    virtual void setFrameBitmap(int32_t bitmapId);
    // Where the picture is drawn, inside the frame: the fitted picture placed
    // in the inner rectangle by the view's alignment and margins (centred on
    // an axis that is stretched or centred). The inner rectangle without a
    // picture; empty when the view has no size.
    virtual Rect pictureRect() const;
    // The nine-part frame around the picture rectangle; nothing without a frame.
    virtual void paintFrame(Canvas& canvas);

    // How the view sizes a picture's rectangle as it stands now, as a value
    // any thread may use: the size of the display copy of a picture yet to
    // come is known before it comes.
    struct DisplayFit {
        int32_t clientWidth = 0;
        int32_t clientHeight = 0;
        int32_t frameWidth = 0;
        int32_t frameHeight = 0;

        // The picture rectangle's size for an image of `size`, fitted into
        // the room inside the frame unless `fitted` says it is already.
        DibSize rectSize(DibSize size, bool fitted) const;
        bool operator==(const DisplayFit& other) const = default;
    };
    DisplayFit displayFit() const;
    virtual void setOverlayVisible(bool visible);
    // The display copy made again for the picture rectangle (none without a
    // picture, with an empty rectangle, or when the picture cannot be scaled).
    virtual void rebuildDisplay();

    // Shows `picture` (null: none). Setting the shown picture again changes
    // nothing; a new picture clears the overlay.
    void setPicture(Picture* picture);
    Picture* getPicture() const { return picture_.get(); }
    // The picture as it is drawn; null before the first layout and without a picture.
    Picture* displayPicture() const { return display_.get(); }
    // Draws the display copy at the picture rectangle's top-left corner.
    void drawDisplay(Canvas& canvas) const;

    // Makes `tool` active (null: none): the old tool is told detach and loses
    // its view, the new one gets this view and is told attach. The overlay
    // hides for a crop tool and shows otherwise.
    void setTool(EditTool* tool);
    EditTool* getTool() const { return tool_.get(); }

    // The view's own listeners (the source is the view).
    ListenerSet<CodeListener>& listeners() { return listeners_; }
    void notify(int32_t code);

    // Adds an image of one frame of `bitmapId` with `maskColour` (kMaskKey for
    // the program's artwork) and id `id` to the overlay and shows the overlay.
    // False, and nothing added, when the bitmap cannot be loaded.
    bool addImage(int32_t id, int32_t bitmapId, int32_t maskColour);
    // The cursor given to the images added from now on (null: none).
    void setImageCursor(const Cursor& cursor) { imageCursor_ = cursor; }
    // The overlay image with that id gets the tooltip; nothing when there is none.
    void setImageTooltip(int32_t id, const std::string& text);
    // Removes every overlay image and hides the overlay.
    void clearOverlay();
    void setOverlayMargin(int32_t value, int32_t sides);
    void setOverlayAlignment(int32_t h, int32_t v);
    ContainerElement* overlay() const;

    // The overlay is laid out over the picture.
    Rect getLayoutArea() const override { return pictureRect(); }
    // The picture, named by the program after the photo it shows; its Open
    // does what a double click does.
    AccessRole accessRole() const override { return AccessRole::kImage; }
    uint32_t accessActions() const override { return kAccessOpen; }
    bool accessDo(uint32_t action) override;
    void paintContent(Canvas& canvas) override;
    Cursor currentCursor() override;
    void onSizeChanged() override;
    void onMouseState(int32_t code) override;
    void onClick(int32_t code) override;

protected:
    // For views that make their display copy their own way (rebuildDisplay).
    void setDisplayPicture(Picture* display) { display_ = display; }

private:
    class ImageListener : public CodeListener {
    public:
        explicit ImageListener(ImageView* owner) : owner_(owner) {}
        void onEvent(Counted* source, const int32_t* code) override;

    private:
        ImageView* owner_;
    };
    class OverlayCommands : public CommandHandler {
    public:
        explicit OverlayCommands(ImageView* owner) : owner_(owner) {}
        bool handleCommand(UiElement* sender, int32_t code) override;

    private:
        ImageView* owner_;
    };

    void onImageChanged(Counted* source);
    // The display copy and the tool's own copies follow the shown image.
    void displayChanged();
    void listenToImage(bool on);
    bool pointerOverPicture() const;

    RefPtr<Picture> picture_;
    RefPtr<Picture> display_;
    RefPtr<EditTool> tool_;
    RefPtr<StackPanel> overlay_;
    PixelImage frame_;
    bool frameLoaded_ = false;
    Cursor imageCursor_;
    ImageListener imageListener_{this};
    OverlayCommands overlayCommands_{this};
    ListenerSet<CodeListener> listeners_;
};

}  // namespace lh
