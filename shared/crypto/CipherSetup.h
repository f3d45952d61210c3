#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "shared/crypto/SystemFingerprint.h"

namespace lh {

class EncryptUi;
class FileEncrypt;
class FileSystem;
class KeyContainers;

// What the stores of enciphered files need besides a path: the key
// containers, where key-store failures are told, the passphrase and the file
// system their files go through. The defaults are this computer's; tests
// replace them.
struct CipherSetup {
    KeyContainers* containers = nullptr;  // null: KeyContainers::standard()
    EncryptUi* ui = nullptr;              // null: failures are only answered
    // Asked once per operation, so the passphrase lives no longer than that.
    std::function<std::string()> passphrase = &SystemFingerprint::machinePassphrase;
    FileSystem* fileSystem = nullptr;  // null: FileSystem::standard()
    // The passphrase earlier versions derived, tried once on a store that the
    // current one does not open; null: none.
    std::function<std::string()> formerPassphrase = &SystemFingerprint::formerMachinePassphrase;
};

// Overwrites a secret's text and empties it.
void wipeSecret(std::string& text);

// Which passphrase opened a store.
enum class OpenedWith { Nothing, Current, Former };

// Deciphers `input` with `cipher` under the current passphrase and, when what
// that gives is not taken by `accept` (a wrong passphrase gives garbage, not a
// failure), under the former one. `accept` sees the deciphered text, which is
// wiped afterwards either way.
OpenedWith decipherEither(const CipherSetup& setup, FileEncrypt& cipher, const uint8_t* input,
                          std::size_t inputLength,
                          const std::function<bool(const std::string&)>& accept);

}  // namespace lh
