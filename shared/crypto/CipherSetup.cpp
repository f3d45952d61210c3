/*
 * Tries an enciphered buffer under the current passphrase and then, if need be, the former one,
 * reporting which was accepted. Passphrases and deciphered text are held in local strings and
 * wiped after use.
 */
#include "shared/crypto/CipherSetup.h"

#include <string.h>

#include "shared/crypto/FileEncrypt.h"

namespace lh {

void wipeSecret(std::string& text) {
    // Unlike a plain memset, explicit_bzero is not optimised away. It must precede clear(), which
    // sets the size to zero.
    if (!text.empty()) explicit_bzero(text.data(), text.size());
    text.clear();
}

namespace {

bool opens(FileEncrypt& cipher, const uint8_t* input, std::size_t inputLength,
           const std::string& passphrase, const std::function<bool(const std::string&)>& accept) {
    std::string plain;
    // The caller's check runs only if decryption succeeded; the wipe below follows in either case,
    // as a failed attempt may leave partial text.
    const bool ok =
        cipher.decryptBuffer(input, inputLength, plain, passphrase) && accept(plain);
    wipeSecret(plain);
    return ok;
}

}  // namespace

OpenedWith decipherEither(const CipherSetup& setup, FileEncrypt& cipher, const uint8_t* input,
                          std::size_t inputLength,
                          const std::function<bool(const std::string&)>& accept) {
    std::string current = setup.passphrase ? setup.passphrase() : std::string();
    OpenedWith result = OpenedWith::Nothing;
    if (opens(cipher, input, inputLength, current, accept)) {
        result = OpenedWith::Current;
    } else if (setup.formerPassphrase) {
        // A store written before the passphrase came from the installation's
        // id opens with the one the machine's hardware gave.
        std::string former = setup.formerPassphrase();
        // An empty former passphrase, or one equal to the current, is skipped, since repeating the
        // same attempt gains nothing.
        if (!former.empty() && former != current &&
            opens(cipher, input, inputLength, former, accept))
            result = OpenedWith::Former;
        wipeSecret(former);
    }
    wipeSecret(current);
    return result;
}

}  // namespace lh
