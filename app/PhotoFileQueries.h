#pragma once

#include <string>

namespace lh {

// What the photo panes ask the system about a photo's file before they edit
// or delete it. One default lives for the whole run; tests install their own
// (the tests may run as root, for whom every file is writable), and
// destroying the installed one brings the default back.
class PhotoFileQueries {
public:
    // ISO 9660, as statfs reports the file system of a CD or DVD.
    static constexpr long kIso9660Magic = 0x9660;

    PhotoFileQueries() = default;
    PhotoFileQueries(const PhotoFileQueries&) = delete;
    PhotoFileQueries& operator=(const PhotoFileQueries&) = delete;
    virtual ~PhotoFileQueries();

    // Whether the file system holding `path` is a CD's (ISO 9660). False when
    // it cannot be asked.
    virtual bool isOnCd(const std::string& path);
    // Whether the file cannot be written: its mode bits or a read-only file
    // system (access with W_OK refused). A file that is not there is not.
    virtual bool isReadOnly(const std::string& path);

    void install();
    static PhotoFileQueries& installed();
};

}  // namespace lh
