#include "ordering/DownsizedCopies.h"

#include <unistd.h>

#include <cerrno>

#include "core/Exception.h"
#include "imaging/JpegCodec.h"
#include "imaging/Picture.h"
#include "imaging/ResizeOp.h"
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
    FileSystem& files = FileSystem::standard();
    if (files.stat(folder_, &info, false) != 0 || !info.isFolder() || info.owner != ::geteuid())
        return false;
    return (info.mode & 0777) == 0700 || files.setMode(folder_, 0700) == 0;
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
        // The photo is decoded at the smallest of the codec's sizes (full to
        // 1/8) that still reaches the copy's size. That decode often is the
        // copy's size already (a 4000 x 3000 photo for 2000, at 1/2) and is
        // then not resized again: decoding the whole photo and averaging it
        // down cost nearly three times the processor time of the rest.
        // Four-component photos always go through the resize, which gives the
        // copy three.
        auto fitted = [dimension](DibSize size) {
            return ResizeOp::fittedSize(size, dimension, dimension, false);
        };
        DibSize full;
        RefPtr<Dib> copy = codec_->decodeFileReaching(photoPath, &full, fitted);
        if (copy && (copy->size() != fitted(full) || copy->header()->biBitCount != 24)) {
            RefPtr<Picture> picture = makeRef<Picture>(copy.get(), false);
            RefPtr<Picture> scaled = picture->createScaled(dimension, dimension, false);
            copy = scaled ? RefPtr<Dib>(scaled->getDib()) : RefPtr<Dib>();
        }
        if (copy && codec_->encodeFile(*copy, path) > 0) {
            const DibSize size = copy->size();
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
