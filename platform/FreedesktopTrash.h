#pragma once

#include <string>

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Trash.h"

namespace lh {

// The trash that Linux desktops share: a folder with files/ holding the
// trashed files and info/ holding one NAME.trashinfo per file (its original
// path and the deletion time), so any file manager can restore it.
//
// A file on the device of the user's data folder goes to the home trash,
// $XDG_DATA_HOME/Trash. A file on another device goes to that device's own
// trash at its top folder (.Trash/<uid> when the administrator made a sticky
// .Trash there, else .Trash-<uid>); it is never copied across devices. When
// no trash can be used the move fails.
class FreedesktopTrash : public Trash {
public:
    explicit FreedesktopTrash(FileSystem& fileSystem = FileSystem::standard(),
                              const Clock& clock = Clock::system())
        : fs_(fileSystem), clock_(clock) {}

    int moveToTrash(const std::string& path) override;

    // $XDG_DATA_HOME/Trash, or ~/.local/share/Trash; read anew on each call.
    static std::string homeTrash();

private:
    int findTrash(const std::string& parent, const FileInfo& file, std::string* trash,
                  std::string* top);
    int ensureFolder(const std::string& path, bool withParents);

    FileSystem& fs_;
    const Clock& clock_;
};

}  // namespace lh
