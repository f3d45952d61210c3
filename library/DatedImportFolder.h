#pragma once

#include <string>

#include "core/DateTime.h"
#include "platform/FileSystem.h"

// Where an import from a camera, card or disc goes: a new folder named after
// the user's folder name and the day, under the user's import folder.

namespace lh {

class SettingsAccess;

// The first part of the name when "DefaultFolderName" is empty.
constexpr uint32_t kDefaultFolderNameString = 723;
// The date picture of the name.
constexpr uint32_t kImportDatePictureString = 389;

// `name` + "(" + `dateText` + ")", cut to 64 characters and made valid as
// one folder name (so a '/' in the date cannot make a path of it).
std::string datedFolderName(const std::string& name, const std::string& dateText);

// `root`/`folderName` when nothing exists there, else the first free one of
// that path followed by "-1", "-2", ... (a file in the way counts as taken).
// Empty when no free path turns up or the path is too long.
std::string freeImportFolderPath(const std::string& root, const std::string& folderName,
                                 const FileSystem& fileSystem = FileSystem::standard());

// The import folder for `today`: under "DefaultImportFolder" (the user's
// pictures folder when empty), named from "DefaultFolderName" (string
// kDefaultFolderNameString when empty, which is then written back) and the date
// by picture kImportDatePictureString.
std::string chooseImportFolder(SettingsAccess& settings, const DateTime& today,
                               const FileSystem& fileSystem = FileSystem::standard());

}  // namespace lh
