/*
 * Turns plaintext into a four-byte count followed by an RC4 stream, and back again. Both
 * directions first make sure that a key container opens, then derive the key from the passphrase,
 * run the same crypt step and wipe the key. The container only gates the work and supplies no key
 * material.
 */
#include "shared/crypto/FileEncrypt.h"

#include <cstring>
#include <limits>

#include <nettle/arcfour.h>
#include <nettle/md5.h>

#include "shared/crypto/EncryptUi.h"
#include "shared/crypto/KeyContainers.h"

namespace lh {

namespace {

// Stored files were enciphered with a 40-bit RC4 key taken from the hash and
// padded to 128 bits with zero salt bytes; the key stays so they keep opening.
constexpr std::size_t kEffectiveKeyBytes = 5;

constexpr std::size_t kHeaderSize = 4;

// explicit_bzero is used because a plain memset on a local about to go out of scope may be
// optimised away.
void wipe(void* data, std::size_t size) {
    if (size != 0) ::explicit_bzero(data, size);
}

// RC4 XORs a key stream into the data, so this one function both enciphers and deciphers. The
// context is new on each call, so the stream starts from its first byte every time.
void crypt(const FileEncrypt::Key& key, const uint8_t* in, std::size_t size, uint8_t* out) {
    arcfour_ctx ctx;
    arcfour_set_key(&ctx, key.size(), key.data());
    arcfour_crypt(&ctx, size, out, in);
    wipe(&ctx, sizeof ctx);
}

}  // namespace

// Neither pointer is owned. A null `containers` selects the process's store; a custom one must
// outlive this object.
FileEncrypt::FileEncrypt(std::string containerName, KeyContainers* containers, EncryptUi* ui)
    : containerName_(std::move(containerName)),
      containers_(containers ? containers : &KeyContainers::standard()),
      ui_(ui) {}

bool FileEncrypt::acquireContext() {
    // Creation is tried only after a plain open fails, so an existing container is used as it is.
    return containers_->open(containerName_, false) || containers_->open(containerName_, true);
}

FileEncrypt::Key FileEncrypt::deriveKey(std::string_view passphrase) {
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, passphrase.size(), reinterpret_cast<const uint8_t*>(passphrase.data()));
    uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&ctx, sizeof digest, digest);

    // The braces zero all 16 bytes; the copy then fills bytes 0 to 4, and bytes 5 to 15 stay zero
    // as the salt.
    Key key{};
    std::memcpy(key.data(), digest, kEffectiveKeyBytes);
    wipe(digest, sizeof digest);
    wipe(&ctx, sizeof ctx);
    return key;
}

bool FileEncrypt::encryptBuffer(const uint8_t* plain, std::size_t plainLength,
                                std::vector<uint8_t>& out, std::string_view passphrase) {
    out.clear();
    if (plainLength > std::numeric_limits<uint32_t>::max()) return false;
    if (!acquireContext()) return false;

    out.resize(kHeaderSize + plainLength);
    const auto n = static_cast<uint32_t>(plainLength);
    // Lowest byte first: a length of 300 (0x12C) is stored as 2C 01 00 00. An empty plaintext
    // gives just four zero bytes, which decryptBuffer refuses.
    for (std::size_t i = 0; i < kHeaderSize; ++i) out[i] = static_cast<uint8_t>(n >> (8 * i));

    Key key = deriveKey(passphrase);
    crypt(key, plain, plainLength, out.data() + kHeaderSize);
    wipe(key.data(), key.size());
    return true;
}

bool FileEncrypt::encryptBuffer(std::string_view plain, std::vector<uint8_t>& out,
                                std::string_view passphrase) {
    return encryptBuffer(reinterpret_cast<const uint8_t*>(plain.data()), plain.size(), out,
                         passphrase);
}

bool FileEncrypt::decryptBuffer(const uint8_t* input, std::size_t inputLength, std::string& out,
                                std::string_view passphrase) {
    out.clear();
    if (!acquireContext()) return false;
    if (inputLength < kHeaderSize) return false;

    uint32_t n = 0;
    for (std::size_t i = 0; i < kHeaderSize; ++i) n |= uint32_t{input[i]} << (8 * i);
    // The subtraction cannot wrap because shorter inputs were refused above. A count of 300 needs
    // exactly 304 bytes of input.
    if (n == 0 || inputLength - kHeaderSize != n) return false;

    out.resize(n);
    Key key = deriveKey(passphrase);
    crypt(key, input + kHeaderSize, n, reinterpret_cast<uint8_t*>(out.data()));
    wipe(key.data(), key.size());
    return true;
}

bool FileEncrypt::decryptBuffer(const std::vector<uint8_t>& input, std::string& out,
                                std::string_view passphrase) {
    return decryptBuffer(input.data(), input.size(), out, passphrase);
}

bool FileEncrypt::createContainer(std::string name) {
    containerName_ = std::move(name);
    if (!containers_->open(containerName_, false) && !containers_->open(containerName_, true)) {
        tell("Could not create a new key container.\n");
        return false;
    }
    // A failed first key is reported but does not change the answer, since deriveKey takes nothing
    // from the container.
    if (!containers_->initialise(containerName_))
        tell("Error occurred creating a signature key.\n");
    return true;
}

void FileEncrypt::tell(const char* text) {
    if (ui_) ui_->messageBox("FileEncrypt", text);
}

}  // namespace lh
