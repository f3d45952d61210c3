#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lh {

class EncryptUi;
class KeyContainers;

// Enciphers and deciphers the local files that hold personal or commercial
// data (credentials, the application configuration, order documents) with
// RC4 under a key made from a passphrase, normally the machine-bound one of
// SystemFingerprint.
//
// The enciphered form is a 32-bit little-endian count N followed by the N
// cipher bytes, one continuous RC4 stream over the whole plaintext. Files
// written this way by earlier releases must keep opening, so the key is made
// exactly as those releases made it: the MD5 hash of the passphrase's bytes
// cut to a 40-bit RC4 key, followed by 11 zero salt bytes, as a 128-bit RC4
// key. The key depends on the passphrase alone; the key container only has to
// open, so data enciphered under one container deciphers under another.
//
// Each operation opens and releases its own container. One object is used by
// one thread at a time; several objects may work in parallel.
class FileEncrypt {
public:
    static constexpr std::size_t kKeySize = 16;
    using Key = std::array<uint8_t, kKeySize>;

    // `containerName` may be empty (the user's default container). `ui`, when
    // given, hears of key-store failures; it must outlive the object.
    explicit FileEncrypt(std::string containerName, KeyContainers* containers = nullptr,
                         EncryptUi* ui = nullptr);

    const std::string& containerName() const { return containerName_; }
    void setContainer(std::string name) { containerName_ = std::move(name); }

    // Opens the container, creating it when it cannot be opened as it is.
    // Answers whether it is usable; operations call it themselves.
    bool acquireContext();

    // The RC4 key for `passphrase`.
    static Key deriveKey(std::string_view passphrase);

    // Answers true and `out` in the enciphered form. False, with `out` empty,
    // when no container opens or the plaintext is too long for a 32-bit count.
    bool encryptBuffer(const uint8_t* plain, std::size_t plainLength, std::vector<uint8_t>& out,
                       std::string_view passphrase);
    bool encryptBuffer(std::string_view plain, std::vector<uint8_t>& out,
                       std::string_view passphrase);

    // Answers true and the N plaintext bytes in `out` (whose c_str() adds the
    // terminating zero the readers of these files expect). False, with `out`
    // empty, when no container opens, when N is 0, or when the input is not
    // exactly 4 + N bytes long: a cut-off file is refused, never half read.
    // A wrong passphrase is not detected here; it gives garbage of the right
    // length that the caller's parser rejects.
    bool decryptBuffer(const uint8_t* input, std::size_t inputLength, std::string& out,
                       std::string_view passphrase);
    bool decryptBuffer(const std::vector<uint8_t>& input, std::string& out,
                       std::string_view passphrase);

    // Makes `name` the container, creates it when needed and gives it its
    // first key. Answers whether the container could be opened or created;
    // failures are also told through the ui.
    bool createContainer(std::string name);

private:
    void tell(const char* text);

    std::string containerName_;
    KeyContainers* containers_;
    EncryptUi* ui_;
};

}  // namespace lh
