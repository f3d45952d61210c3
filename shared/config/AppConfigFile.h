#pragma once

#include <functional>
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

    // Deciphers the file and hands its XML text, as UTF-8, to `accept`: under
    // the current passphrase, then under the former one. Answers which one
    // gave text that `accept` took; nothing when the file is missing, empty,
    // plain XML, has no marker or is taken under neither. UTF-16LE plain text
    // is converted.
    OpenedWith read(const std::function<bool(const std::string&)>& accept);
    // Writes the file (0600, through a temporary file and a rename). Answers
    // whether it was written; an earlier file stays when it was not.
    bool write(const std::string& text);

    // Turns deciphered plain text into the UTF-8 text the model reads.
    static std::string decodePlainText(const std::string& plain);

private:
    std::string path_;
    CipherSetup setup_;
};

}  // namespace lh
