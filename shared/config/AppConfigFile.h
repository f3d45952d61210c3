#pragma once

#include <optional>
#include <string>

#include "shared/crypto/CipherSetup.h"

namespace lh {

// The enciphered configuration file: the marker "eenncc", then the file
// cipher's output (a 4-byte length and the cipher bytes) for the XML text.
class AppConfigFile {
public:
    static constexpr const char* kMarker = "eenncc";
    static constexpr size_t kMarkerLength = 6;
    static constexpr const char* kContainer = "Lumenhaven";

    explicit AppConfigFile(std::string path, CipherSetup setup = {});
    ~AppConfigFile();

    // The deciphered XML text as UTF-8, read at most once; none when the file
    // is missing, empty, plain XML, has no marker or does not decipher.
    // UTF-16LE plain text is converted.
    const std::optional<std::string>& read();
    // Writes the file (0600, through a temporary file and a rename). Answers
    // whether it was written; an earlier file stays when it was not.
    bool write(const std::string& text);

    // Turns deciphered plain text into the UTF-8 text the model reads.
    static std::string decodePlainText(const std::string& plain);

private:
    std::string path_;
    CipherSetup setup_;
    std::optional<std::string> buffer_;
    bool wasRead_ = false;
};

}  // namespace lh
