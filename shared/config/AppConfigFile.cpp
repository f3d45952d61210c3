/*
 * Stores a configuration text enciphered behind a fixed marker and reads it back. read() checks
 * the marker, deciphers the rest and lets the caller's accept decide whether the text is usable.
 * write() builds marker and cipher bytes in memory before handing them to SecretFile in one call.
 */
#include "shared/config/AppConfigFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/Utf16.h"
#include "shared/crypto/FileEncrypt.h"
#include "shared/crypto/SecretFile.h"

namespace lh {

AppConfigFile::AppConfigFile(std::string path, CipherSetup setup)
    : path_(std::move(path)), setup_(std::move(setup)) {
    // A setup without a passphrase source or file system gets the machine's own.
    if (!setup_.passphrase) setup_.passphrase = &SystemFingerprint::machinePassphrase;
    if (!setup_.fileSystem) setup_.fileSystem = &FileSystem::standard();
}

std::string AppConfigFile::decodePlainText(const std::string& plain) {
    const auto* b = reinterpret_cast<const unsigned char*>(plain.data());
    const bool mark = plain.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE;
    // ASCII text in UTF-16LE has a zero as its second byte, so text without a byte order mark is
    // recognised too: 3C 00 3F 00 becomes "<?".
    const bool zeroSecond = plain.size() > 3 && b[1] == 0;
    if (!mark && !zeroSecond) return plain;
    const size_t skip = mark ? 2 : 0;
    return utf16leToUtf8(plain.data() + skip, plain.size() - skip);
}

OpenedWith AppConfigFile::read(const std::function<bool(const std::string&)>& accept) {
    std::vector<uint8_t> bytes;
    if (SecretFile::read(path_, bytes, *setup_.fileSystem) != SecretFile::ReadResult::Read)
        return OpenedWith::Nothing;
    if (bytes.empty() || bytes[0] == '<' || bytes[0] == 0xFF) return OpenedWith::Nothing;
    if (bytes.size() < kMarkerLength || std::memcmp(bytes.data(), kMarker, kMarkerLength) != 0)
        return OpenedWith::Nothing;
    FileEncrypt cipher(kContainer, setup_.containers, setup_.ui);
    return decipherEither(setup_, cipher, bytes.data() + kMarkerLength,
                          bytes.size() - kMarkerLength, [&accept](const std::string& plain) {
                              std::string text = decodePlainText(plain);
                              const bool taken = accept(text);
                              // The text is wiped as soon as accept returns, so accept has to copy
                              // what it wants to keep.
                              wipeSecret(text);
                              return taken;
                          });
}

bool AppConfigFile::write(const std::string& text) {
    FileEncrypt cipher(kContainer, setup_.containers, setup_.ui);
    std::string passphrase = setup_.passphrase();
    std::vector<uint8_t> cipherBytes;
    const bool ok = cipher.encryptBuffer(text, cipherBytes, passphrase);
    // Wiped before the result is tested, so the failure path leaves no passphrase behind either.
    wipeSecret(passphrase);
    if (!ok) return false;
    // Sized first and filled in place: inserting behind the marker makes g++
    // warn about reading past it.
    std::vector<uint8_t> bytes(kMarkerLength + cipherBytes.size());
    std::memcpy(bytes.data(), kMarker, kMarkerLength);
    std::copy(cipherBytes.begin(), cipherBytes.end(), bytes.begin() + kMarkerLength);
    return SecretFile::write(path_, bytes, *setup_.fileSystem);
}

}  // namespace lh
