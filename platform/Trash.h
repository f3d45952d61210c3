#pragma once

#include <string>

namespace lh {

// The user's wastebasket. Deleting a photo means moving it here, where the
// user can still get it back.
class Trash {
public:
    virtual ~Trash() = default;

    // Moves a file or folder into the trash. Answers 0, or an errno value
    // when it cannot be trashed; then it stays where it was. It is never
    // deleted outright instead.
    virtual int moveToTrash(const std::string& path) = 0;

    // The desktop's trash of the current user.
    static Trash& standard();
};

}  // namespace lh
