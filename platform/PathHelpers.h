#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/DateTime.h"
#include "platform/FileSystem.h"
#include "platform/Launcher.h"
#include "platform/Trash.h"

// Helpers for file paths, file tests, temporary files, the trash and starting
// programs. Paths are POSIX paths in UTF-8; a path is split into its folder
// (with the trailing '/'), its title and its extension (from the last dot of
// the file name; a leading dot starts a hidden name, not an extension).
// None of these helpers throws: failure is an empty string or false.
namespace lh {

// The longest path the system accepts (PATH_MAX with its terminating NUL).
constexpr size_t kMaxPathBytes = 4095;
// The longest single file or folder name (NAME_MAX).
constexpr size_t kMaxNameBytes = 255;

// "/Photos/Trip/img_01.JPG" -> "img_01.JPG"
std::string pathFileName(const std::string& path);
// "/Photos/Trip/img_01.JPG" -> "img_01"
std::string pathTitle(const std::string& path);
// "/Photos/Trip/img_01.JPG" -> "/Photos/Trip"; a file in the root gives "/",
// a bare name gives "".
std::string pathFolder(const std::string& path);
// "/Photos/Trip/img_01.JPG" -> "jpg": lower case, without the dot; empty
// when the name has none.
std::string pathExtension(const std::string& path);

// One file or folder name made safe to put into a path: each of
// \ / : * ? " < > | (and NUL) becomes '_', and a name of dots alone ("." or
// "..") becomes underscores, so a name can never lead to another folder.
// Files travel to memory cards, discs and the ordering service, which is why
// the set is wider than POSIX needs.
std::string makeValidName(const std::string& name);

// The path `folder`/`name` with `name` made valid first (makeValidName), then
// passed through makeValidPath. Empty when folder + '/' + name is longer than
// kMaxPathBytes.
std::string joinPath(const std::string& folder, const std::string& name, bool uniquify = false,
                     const FileSystem& fileSystem = FileSystem::standard());

// Makes the file name at the end of `path` valid; the folders before it are
// left as they are.
//  - Empty when `path` is empty or longer than kMaxPathBytes.
//  - `defaultExtension` (with or without its dot) is added when the name has
//    no extension or ends in a bare dot.
//  - The characters makeValidName replaces become '_' in the name.
//  - With `uniquify`, the first free name of title.ext, title-2.ext,
//    title-3.ext, ... is taken; only files count as taken, not folders.
//  - Empty when the name grows beyond kMaxNameBytes or the path beyond
//    kMaxPathBytes, or when no free name turns up.
std::string makeValidPath(const std::string& path, bool uniquify,
                          const char* defaultExtension = nullptr,
                          const FileSystem& fileSystem = FileSystem::standard());

// `path` with its file name replaced by `newName`; a new name without an
// extension keeps the old one. Used to rename photos.
std::string replaceFileName(const std::string& path, const std::string& newName, bool uniquify,
                            const FileSystem& fileSystem = FileSystem::standard());

// Creates a new empty file (mode 0600) in the temporary folder, named after
// the first three characters of `prefix` ("###" without one), and returns its
// path; empty on failure. The caller deletes it.
std::string tempFilePath(const char* prefix = nullptr);

// Whether something exists at `path`. A missing file or folder on the way
// (ENOENT, ENOTDIR), an over-long path (ENAMETOOLONG) and a drive without a
// medium (ENOMEDIUM) answer false; any other failure, such as a folder we may
// not look into (EACCES), answers true, since something may well be there.
// A folder counts only when `allowFolders` is true.
bool fileExists(const std::string& path, bool allowFolders = false,
                const FileSystem& fileSystem = FileSystem::standard());

// Creates every missing folder up to the last '/' of `path`, outermost
// first: "/a/b/img.jpg" creates /a and /a/b; "/a/b/" creates /a/b itself.
// True when the innermost folder exists as a folder afterwards; failures on
// outer levels do not count by themselves. A bare name creates nothing and
// answers true.
bool createParentFolders(const std::string& path, FileSystem& fileSystem = FileSystem::standard());

// Creates `folder` for the user alone (0700) when it is missing, with its
// parents as createParentFolders makes them. An existing folder keeps its
// mode. True when the folder exists afterwards.
bool createPrivateFolder(const std::string& folder,
                         FileSystem& fileSystem = FileSystem::standard());

// Removes the folder of `path`, then each folder above it, while they are
// empty and lie strictly inside `root` (root + '/' begins the folder); the
// root itself, and anything outside it, always stays. Stops at the first
// folder that stays (one that is not empty cannot be removed). An empty root
// removes nothing.
void removeEmptyFolderChain(const std::string& root, const std::string& path,
                            FileSystem& fileSystem = FileSystem::standard());

// Moves a file or folder to the user's trash. False, with the file left in
// place, when it cannot be trashed or the path is longer than kMaxPathBytes.
bool deleteToRecycleBin(const std::string& path, Trash& trash = Trash::standard());

// The folder of the running program file, with a trailing '/'.
std::string programFolder();

// Starts a program or opens a web page, without waiting for it.
//  - An http:// or https:// address opens in the user's browser; any other
//    address (a text with a scheme such as file: or mailto:) is refused.
//  - Otherwise `file` is a program, taken from programFolder() when
//    `inProgramFolder` is true and the name is relative. It runs with
//    `parameters` as its one argument (none when empty), in the program
//    folder when `inProgramFolder` is true, else in the current folder.
// Answers whether something was started.
bool shellOpen(const std::string& file, bool inProgramFolder, const std::string& parameters,
               Launcher& launcher = Launcher::standard());

// The date by a date picture ("dd.MM.yyyy", "MMMM d", ...) with the user
// locale's day and month names.
std::string formatDate(const DateTime& date, std::string_view picture);

}  // namespace lh
