#pragma once

#include <cstdint>

#include "core/Counted.h"
#include "platform/qt/Cursor.h"
#include "platform/qt/Rect.h"
#include "ui/WeakPtr.h"

namespace lh {

class Canvas;
class ImageView;

// What the mouse does on the picture of an ImageView. The view makes a tool
// active with ImageView::setTool: it sets the tool's view and calls attach,
// and later detach before it lets the tool go. While the tool is active the
// view hands it the mouse over the picture, asks it for the cursor there and
// lets it paint the picture. The tool reads the pointer from the view
// (InputElement::cursorPos: where the message being handled happened).
//
// The link to the view is not counted: a tool kept by someone else after its
// view is gone finds no view and does nothing. Counted (held through RefPtr);
// user-interface thread only. No operation throws.
class EditTool : public Counted {
public:
    enum Kind : int32_t {
        kClickTool = 0,
        kCropTool = 1,
    };

    explicit EditTool(int32_t kind) : kind_(kind) {}
    ~EditTool() override = default;
    EditTool(const EditTool&) = delete;
    EditTool& operator=(const EditTool&) = delete;

    // The view has just made the tool active.
    virtual void attach() {}
    // The view is about to let the tool go; the view is still set.
    virtual void detach() {}
    // A mouse-state code of the input element (kMouseMoved, ...), given while the
    // pointer is over the picture. True when the tool took it.
    virtual bool onMouseState(int32_t code) = 0;
    // A click code of the input element, given while the pointer is over the
    // picture or the tool is dragging. True when the tool took it and the view
    // must not raise its own click command.
    virtual bool onClick(int32_t code) = 0;
    // The cursor over the picture; null for none.
    virtual Cursor cursor() = 0;
    // True when the tool has drawn the picture itself (view coordinates).
    virtual bool paint(Canvas& canvas) = 0;
    // The view's size or shown image changed.
    virtual void onViewResized() {}

    int32_t kind() const { return kind_; }
    bool isDragging() const { return dragging_; }
    // Null when the tool is not active or its view is gone.
    ImageView* view() const { return view_.get(); }
    // Set by the view only.
    void setView(ImageView* view) { view_ = view; }

protected:
    // The view's picture rectangle and the pointer in view coordinates; false,
    // and nothing to work on, without a view or while the picture rectangle is
    // empty (no point can be placed in an empty rectangle).
    bool pointerInPicture(Rect& picture, Point& pointer) const;

    bool dragging_ = false;

private:
    int32_t kind_;
    WeakPtr<ImageView> view_;
};

}  // namespace lh
