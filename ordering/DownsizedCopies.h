#pragma once

#include <cstdint>
#include <string>

namespace lh {

class JpegCodec;

// Copies of photos scaled down to what a product accepts, made while an
// order is built. The order wizard, another program, uploads them, possibly
// days later for a scheduled order, so they live in one private folder (0700)
// of the user's data folder that survives restarts; the order job deletes
// each copy when its order has completed. Nothing removes them at exit.
class DownsizedCopies {
public:
    static constexpr const char* kFolderName = "Downsized";

    // `folder` holds the copies; `codec` (not owned; null: one of our own)
    // decodes the photo and encodes the copy at its quality.
    explicit DownsizedCopies(std::string folder, JpegCodec* codec = nullptr);
    ~DownsizedCopies();

    // The user's data folder's copy folder; empty without a data folder.
    static std::string standardFolder();

    const std::string& folder() const { return folder_; }

    // Creates, exclusively, an empty file for a copy of `fileName`: the name
    // itself when free, else title, N from 1, "." and the extension in lower
    // case. Answers its path, or empty when the folder cannot be made private
    // or no name could be had.
    std::string claimPath(const std::string& fileName);

    // Writes a copy of the photo fitted into dimension x dimension (never
    // enlarged) and answers its path and size. False, leaving no file, when
    // the photo cannot be read or the copy cannot be written.
    bool makeCopy(const std::string& photoPath, int32_t dimension, std::string& copyPath,
                  int32_t& width, int32_t& height);

private:
    bool makePrivateFolder();

    std::string folder_;
    JpegCodec* codec_;
    JpegCodec* ownCodec_ = nullptr;
};

}  // namespace lh
