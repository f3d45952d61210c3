/*
 * Writes secrets by making the private folder chain first and then replacing the whole file in one
 * call, and reads them back with a size limit. FileSystem returns error numbers; the writing side
 * copies them to errno, while read folds them into its three results.
 */
#include "shared/crypto/SecretFile.h"

#include <cerrno>
#include <string_view>

#include "platform/PathHelpers.h"

namespace lh {

namespace {

bool isFolder(const FileSystem& fileSystem, const std::string& path) {
    FileInfo info;
    return fileSystem.stat(path, &info) == 0 && info.isFolder();
}

}  // namespace

bool SecretFile::makeFolders(const std::string& folder, FileSystem& fileSystem) {
    // An empty path answers false, an existing folder true; neither touches the disk further.
    if (folder.empty() || isFolder(fileSystem, folder)) return !folder.empty();
    // A bare name's folder (empty) is the current one, which is there.
    const std::string parent = pathFolder(folder);
    // Recursion climbs until a folder exists or the path has no parent other than itself.
    if (!parent.empty() && parent != folder && !makeFolders(parent, fileSystem)) return false;
    const int error = fileSystem.makeFolder(folder, 0700);
    // EEXIST is accepted because another process may have made the folder since the check above.
    // The last check then refuses a plain file of that name.
    if (error != 0 && error != EEXIST) {
        errno = error;
        return false;
    }
    return isFolder(fileSystem, folder);
}

bool SecretFile::write(const std::string& path, const std::vector<uint8_t>& data,
                       FileSystem& fileSystem) {
    const std::string folder = pathFolder(path);
    if (!folder.empty() && !makeFolders(folder, fileSystem)) return false;
    FileSystem::ReplaceOptions options;
    options.mode = 0600;
    options.forceMode = true;
    const int error = fileSystem.replaceFile(
        path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), options);
    if (error == 0) return true;
    errno = error;
    return false;
}

SecretFile::ReadResult SecretFile::read(const std::string& path, std::vector<uint8_t>& data,
                                        const FileSystem& fileSystem) {
    const int error = fileSystem.readFile(path, &data, kMaxBytes);
    if (error == 0) return ReadResult::Read;
    return error == ENOENT ? ReadResult::Missing : ReadResult::Failed;
}

}  // namespace lh
