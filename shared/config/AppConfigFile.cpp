#include "shared/config/AppConfigFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/Utf16.h"
#include "shared/crypto/FileEncrypt.h"
#include "shared/crypto/SecretFile.h"

namespace lh {

namespace {

void wipe(std::string& s) {
    if (!s.empty()) explicit_bzero(s.data(), s.size());
    s.clear();
}

}  // namespace

AppConfigFile::AppConfigFile(std::string path, CipherSetup setup)
    : path_(std::move(path)), setup_(std::move(setup)) {
    if (!setup_.passphrase) setup_.passphrase = &SystemFingerprint::machinePassphrase;
    if (!setup_.fileSystem) setup_.fileSystem = &FileSystem::standard();
}

AppConfigFile::~AppConfigFile() {
    if (buffer_) wipe(*buffer_);
}

std::string AppConfigFile::decodePlainText(const std::string& plain) {
    const auto* b = reinterpret_cast<const unsigned char*>(plain.data());
    const bool mark = plain.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE;
    const bool zeroSecond = plain.size() > 3 && b[1] == 0;
    if (!mark && !zeroSecond) return plain;
    const size_t skip = mark ? 2 : 0;
    return utf16leToUtf8(plain.data() + skip, plain.size() - skip);
}

const std::optional<std::string>& AppConfigFile::read() {
    if (wasRead_) return buffer_;
    wasRead_ = true;
    std::vector<uint8_t> bytes;
    if (SecretFile::read(path_, bytes, *setup_.fileSystem) != SecretFile::ReadResult::Read)
        return buffer_;
    if (bytes.empty() || bytes[0] == '<' || bytes[0] == 0xFF) return buffer_;
    if (bytes.size() < kMarkerLength || std::memcmp(bytes.data(), kMarker, kMarkerLength) != 0)
        return buffer_;
    FileEncrypt cipher(kContainer, setup_.containers, setup_.ui);
    std::string passphrase = setup_.passphrase();
    std::string plain;
    const bool ok = cipher.decryptBuffer(bytes.data() + kMarkerLength, bytes.size() - kMarkerLength,
                                         plain, passphrase);
    wipe(passphrase);
    if (ok) buffer_ = decodePlainText(plain);
    wipe(plain);
    return buffer_;
}

bool AppConfigFile::write(const std::string& text) {
    FileEncrypt cipher(kContainer, setup_.containers, setup_.ui);
    std::string passphrase = setup_.passphrase();
    std::vector<uint8_t> cipherBytes;
    const bool ok = cipher.encryptBuffer(text, cipherBytes, passphrase);
    wipe(passphrase);
    if (!ok) return false;
    // Sized first and filled in place: inserting behind the marker makes g++
    // warn about reading past it.
    std::vector<uint8_t> bytes(kMarkerLength + cipherBytes.size());
    std::memcpy(bytes.data(), kMarker, kMarkerLength);
    std::copy(cipherBytes.begin(), cipherBytes.end(), bytes.begin() + kMarkerLength);
    return SecretFile::write(path_, bytes, *setup_.fileSystem);
}

}  // namespace lh
