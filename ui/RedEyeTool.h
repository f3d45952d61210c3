#pragma once

#include <cstdint>

#include "ui/EditTool.h"

namespace lh {

// The click tool of red-eye removal: a left press on the picture applies the
// red-eye operation at that point, looking `radius` image pixels around it,
// through the picture's edit session (one undo record when something
// changed). It does nothing on a picture that is not open for editing, and
// takes every left press over the picture, so the view raises no click
// command for it.
class RedEyeTool : public EditTool {
public:
    static constexpr int32_t kDefaultRadius = 50;
    static constexpr int32_t kDefaultCursor = 508;

    // `cursorId`: a cursor of the resource library.
    explicit RedEyeTool(int32_t radius = kDefaultRadius, int32_t cursorId = kDefaultCursor)
        : EditTool(kClickTool), radius_(radius), cursorId_(cursorId) {}

    bool onMouseState(int32_t) override { return false; }
    // True when the press reached an editable picture, whether or not a red
    // pupil was found there; a failing operation leaves the picture as it was.
    bool onClick(int32_t code) override;
    Cursor cursor() override;
    bool paint(Canvas&) override { return false; }

    int32_t radius() const { return radius_; }
    int32_t cursorId() const { return cursorId_; }

private:
    int32_t radius_;
    int32_t cursorId_;
};

}  // namespace lh
