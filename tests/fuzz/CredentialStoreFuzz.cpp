// The credential store: the input is the deciphered record (and, as it is,
// a store file). A record is read or refused without touching any field; the
// fields read are written and read back unchanged, through the file as well.

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "shared/crypto/FileEncrypt.h"
#include "shared/crypto/UserConfig.h"

using namespace lh;

namespace {

constexpr const char* kPassphrase = "fuzz passphrase";

CipherSetup setup() {
    CipherSetup s;
    s.passphrase = [] { return std::string(kPassphrase); };
    return s;
}

std::vector<std::string> fields(const UserConfig& c) {
    return {c.authenticationKey, c.logonName,  c.logonPassword,
            c.cardType,          c.cardNumber, c.cardExpiry};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::Scratch::file("UserConfig.dat");

    // The input as a store file of its own.
    fuzz::Scratch::write("UserConfig.dat", data, size);
    {
        UserConfig raw(path, setup());
        raw.load();
    }
    fuzz::Scratch::clear();

    UserConfig parsed(path, setup());
    if (!parsed.parse(fuzz::text(data, size))) {
        fuzz::check(fields(parsed) == std::vector<std::string>(6),
                    "a refused record changes nothing");
        return 0;
    }
    UserConfig again(path, setup());
    fuzz::check(again.parse(parsed.record()), "a written record reads");
    fuzz::check(fields(again) == fields(parsed), "a written record reads back unchanged");

    fuzz::check(parsed.save(), "the read fields can be stored");
    UserConfig loaded(path, setup());
    fuzz::check(loaded.load(), "a stored record loads");
    fuzz::check(fields(loaded) == fields(parsed), "a stored record loads unchanged");
    fuzz::Scratch::clear();
    return 0;
}
