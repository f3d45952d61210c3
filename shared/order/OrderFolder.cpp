#include "shared/order/OrderFolder.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/PathHelpers.h"
#include "platform/XdgFolders.h"
#include "resources/ResourceLibrary.h"
#include "shared/crypto/FileEncrypt.h"
#include "shared/crypto/SecretFile.h"
#include "shared/crypto/UserConfig.h"
#include "shared/order/OrderDefinition.h"

namespace lh {

namespace {

// Attempts at a number that another writer keeps taking before we give up.
constexpr int kPublishAttempts = 100;
// No order document comes near this; a larger file is not read.
constexpr size_t kMaxOrderFileBytes = size_t{64} << 20;

}  // namespace

OrderFolder::OrderFolder(std::string folder, std::string modelName, CipherSetup setup)
    : folder_(std::move(folder)), setup_(std::move(setup)) {
    if (!setup_.fileSystem) setup_.fileSystem = &FileSystem::standard();
    title_ = pathTitle(modelName);
    extension_ = pathExtension(modelName);
}

OrderFolder::~OrderFolder() = default;

OrderFolder OrderFolder::standard() {
    const ResourceLibrary& resources = ResourceLibrary::instance();
    const std::string home = XdgFolders::dataHome();
    const std::string product = resources.string(UserConfig::kProductFolderString);
    std::string folder = home.empty() || product.empty() ? std::string() : joinPath(home, product);
    return OrderFolder(folder, resources.string(kModelNameString));
}

std::string OrderFolder::fileName(int32_t number) const {
    return title_ + std::to_string(number) + "." + extension_;
}

std::string OrderFolder::filePath(int32_t number) const {
    if (folder_.empty()) return {};
    return joinPath(folder_, fileName(number));
}

std::string OrderFolder::nextFree(int32_t* number) const {
    int32_t n = 1;
    std::string path = filePath(n);
    while (!path.empty() && taken(path)) path = filePath(++n);
    if (number) *number = n;
    return path;
}

bool OrderFolder::taken(const std::string& path) const {
    // Whatever holds the name takes it: a folder or a link that points
    // nowhere can no more become an order file than another order can.
    FileInfo info;
    return setup_.fileSystem->stat(path, &info, false) != ENOENT;
}

bool OrderFolder::encode(const OrderDefinition& document, std::string& bytes) {
    bytes = document.text();
    if (!document.header().authentication().carriesCredentials()) return true;
    FileEncrypt cipher(kContainer, setup_.containers, setup_.ui);
    std::vector<uint8_t> out;
    std::string passphrase = setup_.passphrase();
    const bool ok = cipher.encryptBuffer(bytes, out, passphrase);
    std::fill(passphrase.begin(), passphrase.end(), '\0');
    std::fill(bytes.begin(), bytes.end(), '\0');
    bytes.assign(out.begin(), out.end());
    return ok;
}

int32_t OrderFolder::publish(OrderDefinition& document) {
    if (folder_.empty() || !SecretFile::makeFolders(folder_, *setup_.fileSystem)) return 0;
    // The whole text goes to a temporary name the wizard's scan never takes
    // and appears under its number only whole, replacing nothing.
    FileSystem::ReplaceOptions options;
    options.mode = 0600;
    options.forceMode = true;
    options.replaceExisting = false;
    int32_t number = 0;
    std::string target = nextFree(&number);
    for (int attempt = 0; attempt < kPublishAttempts && !target.empty(); ++attempt) {
        // The number is inside the document, so a taken number means new text.
        document.fileId().setValue(number);
        std::string bytes;
        if (!encode(document, bytes)) return 0;
        const int error = setup_.fileSystem->replaceFile(target, bytes, options);
        std::fill(bytes.begin(), bytes.end(), '\0');
        if (error == 0) return number;
        // EEXIST also comes from a temporary name that stays taken: only a
        // number that is really taken now is worth moving past.
        if (error != EEXIST || !taken(target)) return 0;
        // Taken meanwhile: the next number, never the same one again.
        do {
            target = filePath(++number);
        } while (!target.empty() && taken(target));
    }
    return 0;
}

bool OrderFolder::decode(const std::string& bytes, OrderDefinition& document) {
    if (bytes.find("orderDefinition") != std::string::npos) return document.readText(bytes);
    FileEncrypt cipher(kContainer, setup_.containers, setup_.ui);
    return decipherEither(setup_, cipher, reinterpret_cast<const uint8_t*>(bytes.data()),
                          bytes.size(), [&document](const std::string& plain) {
                              return document.readText(plain);
                          }) != OpenedWith::Nothing;
}

bool OrderFolder::read(int32_t number, OrderDefinition& document) {
    const std::string path = filePath(number);
    if (path.empty()) return false;
    std::string bytes;
    if (setup_.fileSystem->readFile(path, &bytes, kMaxOrderFileBytes) != 0) return false;
    return decode(bytes, document);
}

bool OrderFolder::remove(int32_t number) const {
    const std::string path = filePath(number);
    return !path.empty() && setup_.fileSystem->removeFile(path) == 0;
}

std::vector<int32_t> OrderFolder::numbers() const {
    std::vector<int32_t> found;
    std::vector<FileSystem::FolderEntry> entries;
    if (folder_.empty() || setup_.fileSystem->listFolder(folder_, &entries) != 0) return found;
    const std::string suffix = "." + extension_;
    for (const FileSystem::FolderEntry& entry : entries) {
        const std::string& name = entry.name;
        if (name.size() <= title_.size() + suffix.size() || name.rfind(title_, 0) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string digits =
            name.substr(title_.size(), name.size() - title_.size() - suffix.size());
        // Nine digits at most: every number fits, and "1" and "01" are not one file twice.
        if (digits.size() > 9 || digits[0] == '0' ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        found.push_back(std::stoi(digits));
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::string orderFileName(int32_t number) {
    return OrderFolder::standard().fileName(number);
}

std::string orderFilePath(int32_t number) {
    return OrderFolder::standard().filePath(number);
}

std::string nextFreeOrderFile(int32_t* number) {
    return OrderFolder::standard().nextFree(number);
}

}  // namespace lh
