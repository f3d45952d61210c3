#pragma once

#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace lh {

// Creates `folder` and its missing parents, outermost first, and appends each
// folder it made to `made` (not those that were there). True when the folder
// exists afterwards.
bool makeFolders(const std::string& folder, std::vector<std::string>& made,
                 FileSystem& fileSystem = FileSystem::standard());

// Removes the listed folders that are empty, deepest first; a folder that
// still holds something stays.
void removeEmptyFolders(std::vector<std::string> folders,
                        FileSystem& fileSystem = FileSystem::standard());

// The list as one text, a folder a line, and back.
std::string joinFolders(const std::vector<std::string>& folders);
std::vector<std::string> splitFolders(const std::string& text);

}  // namespace lh
