#include "ordering/DownsizedCopies.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/Exception.h"
#include "imaging/JpegCodec.h"
#include "imaging/Picture.h"
#include "platform/FileSystem.h"
#include "platform/PathHelpers.h"
#include "platform/XdgFolders.h"
#include "resources/ResourceLibrary.h"
#include "shared/crypto/SecretFile.h"
#include "shared/crypto/UserConfig.h"

namespace lh {

namespace {

constexpr int kMaxNameAttempts = 10000;

}  // namespace

DownsizedCopies::DownsizedCopies(std::string folder, JpegCodec* codec)
    : folder_(std::move(folder)), codec_(codec) {
    if (!codec_) codec_ = ownCodec_ = new JpegCodec();
}

DownsizedCopies::~DownsizedCopies() {
    delete ownCodec_;
}

std::string DownsizedCopies::standardFolder() {
    const std::string home = XdgFolders::dataHome();
    const std::string product =
        ResourceLibrary::instance().string(UserConfig::kProductFolderString);
    if (home.empty() || product.empty()) return {};
    return joinPath(joinPath(home, product), kFolderName);
}

bool DownsizedCopies::makePrivateFolder() {
    if (folder_.empty() || !SecretFile::makeFolders(folder_)) return false;
    FileInfo info;
    if (FileSystem::standard().stat(folder_, &info, false) != 0 || !info.isFolder() ||
        info.owner != ::geteuid())
        return false;
    return (info.mode & 0777) == 0700 || ::chmod(folder_.c_str(), 0700) == 0;
}

std::string DownsizedCopies::claimPath(const std::string& fileName) {
    if (!makePrivateFolder()) return {};
    const std::string title = pathTitle(fileName);
    const std::string extension = pathExtension(fileName);
    for (int n = 0; n < kMaxNameAttempts; ++n) {
        const std::string name =
            n == 0 ? fileName
                   : title + std::to_string(n) + (extension.empty() ? "" : "." + extension);
        const std::string path = joinPath(folder_, name);
        if (path.empty()) return {};
        // An empty file holds the name until the copy replaces it.
        const int error = FileSystem::standard().writeNewFile(path, {}, 0600);
        if (error == 0) return path;
        if (error != EEXIST) return {};
    }
    return {};
}

bool DownsizedCopies::makeCopy(const std::string& photoPath, int32_t dimension,
                               std::string& copyPath, int32_t& width, int32_t& height) {
    copyPath.clear();
    if (dimension <= 0) return false;
    const std::string path = claimPath(pathFileName(photoPath));
    if (path.empty()) return false;
    try {
        DibSize full;
        RefPtr<Dib> decoded = codec_->decodeFile(photoPath, &full, dimension, dimension);
        RefPtr<Picture> picture = makeRef<Picture>(decoded.get(), false);
        RefPtr<Picture> scaled = picture->createScaled(dimension, dimension, false);
        if (!scaled) scaled = picture;  // already small enough: copied at its own size
        if (scaled && scaled->getDib() && codec_->encodeFile(*scaled->getDib(), path) > 0) {
            const DibSize size = scaled->getSize();
            copyPath = path;
            width = size.width;
            height = size.height;
            return true;
        }
    } catch (const Throwable&) {
        // Told to the caller as a copy that could not be made.
    }
    FileSystem::standard().removeFile(path);
    return false;
}

}  // namespace lh
