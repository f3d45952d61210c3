#pragma once

#include <string>

namespace lh {

// The user's folders the program stores and looks for photos in.
enum SpecialFolder {
    kMyDocuments = 0,      // XDG documents folder, else ~/Documents
    kApplicationData = 1,  // $XDG_DATA_HOME, else ~/.local/share
    kMyPictures = 2,       // XDG pictures folder, else ~/Pictures
};

// The folder of `kind` (a SpecialFolder) as an absolute path without a trailing
// slash; empty for any other kind or when the home folder is unknown. The
// folder need not exist.
std::string specialFolderPath(int kind);

}  // namespace lh
