#include "shared/crypto/UserConfig.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/XdgFolders.h"
#include "resources/ResourceLibrary.h"
#include "shared/crypto/FileEncrypt.h"
#include "shared/crypto/SecretFile.h"

namespace lh {

namespace {

// The keys in the order the record holds them.
struct Entry {
    const char* key;
    std::string UserConfig::*field;
};
constexpr Entry kEntries[] = {
    {"AUTHENTICATIONKEY", &UserConfig::authenticationKey},
    {"LOGONNAME", &UserConfig::logonName},
    {"LOGONPASSWORD", &UserConfig::logonPassword},
    {"CREDITCARDTYPE", &UserConfig::cardType},
    {"CREDITCARDNO", &UserConfig::cardNumber},
    {"CREDITCARDEXP", &UserConfig::cardExpiry},
};
constexpr std::size_t kEntryCount = sizeof kEntries / sizeof kEntries[0];

}  // namespace

std::string UserConfig::pathIn(const std::string& appDataFolder, const std::string& productFolder) {
    std::string path = appDataFolder;
    if (path.empty() || path.back() != '/') path += '/';
    path += productFolder;
    if (path.back() != '/') path += '/';
    return path + kFileName;
}

std::string UserConfig::standardPath(const ResourceLibrary& resources) {
    // The application-data folder is the user's XDG data folder.
    const std::string folder = XdgFolders::dataHome();
    const std::string product = resources.string(kProductFolderString);
    if (folder.empty() || product.empty()) return {};
    return pathIn(folder, product);
}

std::string UserConfig::standardPath() {
    return standardPath(ResourceLibrary::instance());
}

UserConfig::UserConfig(std::string storePath, CipherSetup setup)
    : storePath_(std::move(storePath)), setup_(std::move(setup)) {
    if (!setup_.passphrase) setup_.passphrase = &SystemFingerprint::machinePassphrase;
    if (!setup_.fileSystem) setup_.fileSystem = &FileSystem::standard();
}

UserConfig::~UserConfig() {
    for (const auto& e : kEntries) wipeSecret(this->*e.field);
}

std::string UserConfig::record() const {
    std::string text;
    for (const auto& e : kEntries) {
        text += e.key;
        text += '=';
        text += this->*e.field;
    }
    text += '\0';
    return text;
}

namespace {

// Where `key` next stands as a whole key at or after `from`: followed by its
// "=", or by nothing at the very end of the text. npos when it does not.
size_t findKey(std::string_view text, std::string_view key, size_t from) {
    for (size_t at = text.find(key, from); at != std::string_view::npos;
         at = text.find(key, at + 1)) {
        const size_t after = at + key.size();
        if (after == text.size() || text[after] == '=') return at;
    }
    return std::string_view::npos;
}

}  // namespace

bool UserConfig::parse(std::string_view text) {
    // The record is a zero-terminated text; anything after the zero is not part of it.
    text = text.substr(0, text.find('\0'));

    // The keys are looked for in their order, each from where the value before
    // it starts, so a key's name inside an earlier value never moves a later
    // field. Only the key that follows a value can cut it short: the format
    // has no way to tell that one apart.
    std::string values[kEntryCount];
    bool found[kEntryCount] = {};
    size_t from = 0;
    for (std::size_t i = 0; i < kEntryCount; ++i) {
        const std::string_view key = kEntries[i].key;
        const auto at = findKey(text, key, from);
        if (at == std::string_view::npos) continue;
        // The value starts one character past the key, the "=".
        const auto start = std::min(text.size(), at + key.size() + 1);
        std::size_t end = text.size();
        if (i + 1 < kEntryCount) {
            end = findKey(text, kEntries[i + 1].key, start);
            if (end == std::string_view::npos) {
                for (auto& v : values) wipeSecret(v);
                return false;
            }
        }
        values[i].assign(text.substr(start, end - start));
        found[i] = true;
        from = start;
    }
    // Garbage from a wrong passphrase holds none of the keys; taking it for a
    // record with every entry skipped would report an empty store as read.
    if (std::none_of(std::begin(found), std::end(found), [](bool f) { return f; })) return false;
    for (std::size_t i = 0; i < kEntryCount; ++i) {
        if (!found[i]) continue;
        wipeSecret(this->*kEntries[i].field);
        (this->*kEntries[i].field).swap(values[i]);
    }
    return true;
}

bool UserConfig::load(LoadStatus* status) {
    LoadStatus dummy;
    LoadStatus& result = status ? *status : dummy;
    if (storePath_.empty()) {
        result = LoadStatus::ReadFailed;
        return false;
    }

    std::vector<uint8_t> bytes;
    switch (SecretFile::read(storePath_, bytes, *setup_.fileSystem)) {
        case SecretFile::ReadResult::Missing:
            result = LoadStatus::Missing;
            return false;
        case SecretFile::ReadResult::Failed:
            result = LoadStatus::ReadFailed;
            return false;
        case SecretFile::ReadResult::Read:
            break;
    }
    if (bytes.empty()) {
        result = LoadStatus::Missing;
        return false;
    }

    // A file saved under the fallback container must open again, so a
    // container that cannot be used is never taken for a damaged file.
    FileEncrypt cipher(kContainer, setup_.containers, setup_.ui);
    if (!cipher.acquireContext()) {
        cipher.setContainer(kFallbackContainer);
        if (!cipher.acquireContext()) {
            result = LoadStatus::NoKey;
            return false;
        }
    }

    const OpenedWith opened = decipherEither(setup_, cipher, bytes.data(), bytes.size(),
                                             [this](const std::string& plain) { return parse(plain); });
    if (opened != OpenedWith::Nothing) {
        // A store of the former passphrase opens once: it is written again
        // with the current one.
        if (opened == OpenedWith::Former) save();
        result = LoadStatus::Loaded;
        return true;
    }
    result = moveAside() ? LoadStatus::MovedAside : LoadStatus::UnreadableKept;
    return false;
}

bool UserConfig::save() {
    if (storePath_.empty()) return false;
    std::string plain = record();
    std::string passphrase = setup_.passphrase();
    std::vector<uint8_t> bytes;

    FileEncrypt cipher(kContainer, setup_.containers, setup_.ui);
    bool ok = cipher.encryptBuffer(plain, bytes, passphrase);
    if (!ok) {
        cipher.createContainer(kFallbackContainer);
        ok = cipher.encryptBuffer(plain, bytes, passphrase);
    }
    wipeSecret(plain);
    wipeSecret(passphrase);
    return ok && SecretFile::write(storePath_, bytes, *setup_.fileSystem);
}

bool UserConfig::moveAside() {
    // The latest unreadable store is the one worth keeping: it takes the
    // place of an earlier one.
    FileSystem& fileSystem = *setup_.fileSystem;
    const std::string aside = storePath_ + kUnreadableSuffix;
    int error = fileSystem.moveFile(storePath_, aside);
    if (error == EEXIST && fileSystem.removeFile(aside) == 0)
        error = fileSystem.moveFile(storePath_, aside);
    return error == 0;
}

}  // namespace lh
