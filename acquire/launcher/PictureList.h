#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "core/Uuid.h"

namespace lh {

// The pictures a full count of a medium found, in the order found: each with
// an identifier of its own, its file and its date.
class PictureList {
public:
    struct Picture {
        Uuid id;
        std::string path;
        DateTime imageDate;
    };

    void add(const std::string& path, const DateTime& imageDate);
    void clear() { pictures_.clear(); }
    int32_t count() const { return static_cast<int32_t>(pictures_.size()); }
    const std::vector<Picture>& pictures() const { return pictures_; }

private:
    std::vector<Picture> pictures_;
};

}  // namespace lh
