#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shared/crypto/CipherSetup.h"

namespace lh {

class ResourceLibrary;

// The credential store: what the ordering front end and the order wizard
// remember between orders (the account's logon name, password and
// authentication key, and the last payment card), kept per user and per
// computer in one small enciphered file, "UserConfig.dat". Both programs read
// and write the same file; the last save wins.
//
// A caller makes one for the length of one operation: construct, load, read
// or change the fields, save, discard.
//
// The file is the FileEncrypt form of the six entries written as KEY=value
// with no separator, in the order AUTHENTICATIONKEY, LOGONNAME,
// LOGONPASSWORD, CREDITCARDTYPE, CREDITCARDNO, CREDITCARDEXP, and a zero
// byte. A value runs to the next key with its "=", so a value holding that
// text comes back cut short at it; the names of other keys in a value do no
// harm.
class UserConfig {
public:
    static constexpr const char* kFileName = "UserConfig.dat";
    // Where a file that no longer deciphers is kept (one copy, the latest).
    static constexpr const char* kUnreadableSuffix = ".unreadable";
    static constexpr const char* kContainer = "Lumenhaven";
    static constexpr const char* kFallbackContainer = "tidewater";

    // The resource string that names the product's folder in the
    // application-data folder.
    static constexpr uint32_t kProductFolderString = 154;

    // The store's path in the application-data folder: that folder, the
    // product's folder name, kFileName.
    static std::string pathIn(const std::string& appDataFolder, const std::string& productFolder);

    // The path every program of the suite uses: the user's application-data
    // folder and the product folder named by `resources`. Empty when either
    // is unknown (no home folder, no resource library loaded).
    static std::string standardPath(const ResourceLibrary& resources);
    static std::string standardPath();  // with the process's resource library

    // All fields empty. `storePath` is the file to load and save; with an
    // empty path nothing is loaded or saved.
    explicit UserConfig(std::string storePath, CipherSetup setup = {});
    ~UserConfig();

    UserConfig(const UserConfig&) = delete;
    UserConfig& operator=(const UserConfig&) = delete;

    const std::string& storePath() const { return storePath_; }

    std::string logonName;
    std::string logonPassword;
    std::string authenticationKey;
    std::string cardNumber;
    std::string cardExpiry;
    std::string cardType;

    enum class LoadStatus {
        Loaded,          // the fields hold the record
        Missing,         // no file, or an empty one
        MovedAside,      // it did not decipher to a record (another computer, or
                         // this one changed); renamed to storePath + kUnreadableSuffix
        UnreadableKept,  // as MovedAside, but the rename failed; the file is untouched
        NoKey,           // no key container opens; the file is untouched
        ReadFailed,      // the file exists but cannot be read (or there is no
                         // store path); untouched
    };

    // Reads the file into the fields. Answers true only for Loaded; otherwise
    // the fields keep the values they had. `status`, when given, says why.
    bool load(LoadStatus* status = nullptr);

    // Replaces the file with the fields, enciphered; falls back to the second
    // key container when the first cannot be used. Answers false, and leaves
    // the file as it was, when nothing could be enciphered or written.
    bool save();

    // The plaintext record of the fields, with its terminating zero byte.
    std::string record() const;

    // Reads a record into the fields. Keys count only whole (followed by "=",
    // or bare at the very end) and in their order, each looked for from the
    // start of the value before it. Answers false, changing nothing, when a
    // key is followed by no value end (the next key of the order missing) or
    // when none of the keys occurs. A key that does not occur leaves its field
    // as it is.
    bool parse(std::string_view text);

private:
    bool moveAside();

    std::string storePath_;
    CipherSetup setup_;
};

}  // namespace lh
