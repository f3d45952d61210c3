#pragma once

#include <cstdint>

namespace lh {

class Picture;

// Hears a picture's codes: Picture::kCommitting (1) before its edits are
// committed, while the edit session still holds its records.
class PictureListener {
public:
    virtual ~PictureListener() = default;
    virtual void onEvent(Picture* source, const int32_t* code) = 0;
};

}  // namespace lh
