#include "shared/order/OrderFolder.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <vector>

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

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

OrderFolder::OrderFolder(std::string folder, std::string modelName, CipherSetup setup)
    : folder_(std::move(folder)), setup_(std::move(setup)) {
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
    while (!path.empty() && fileExists(path)) path = filePath(++n);
    if (number) *number = n;
    return path;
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

bool OrderFolder::writeTemporary(const std::string& bytes, std::string& temporary) {
    // A leading "." and no order-file extension keep the wizard's scan away.
    temporary = folder_ + "/." + title_ + "-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        temporary.clear();
        return false;
    }
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (written && closed) return true;
    ::unlink(temporary.c_str());
    temporary.clear();
    return false;
}

int OrderFolder::placeFile(const std::string& temporary, const std::string& target) {
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
    // File systems without the no-replace flag: a hard link never replaces either.
    if (::link(temporary.c_str(), target.c_str()) != 0) return errno;
    ::unlink(temporary.c_str());
    return 0;
}

int32_t OrderFolder::publish(OrderDefinition& document) {
    if (folder_.empty() || !SecretFile::makeFolders(folder_)) return 0;
    for (int attempt = 0; attempt < kPublishAttempts; ++attempt) {
        int32_t number = 0;
        const std::string target = nextFree(&number);
        if (target.empty()) return 0;
        // The number is inside the document, so a taken number means new text.
        document.fileId().setValue(number);
        std::string bytes;
        std::string temporary;
        if (!encode(document, bytes) || !writeTemporary(bytes, temporary)) return 0;
        const int error = placeFile(temporary, target);
        if (error == 0) return number;
        ::unlink(temporary.c_str());
        if (error != EEXIST) return 0;
    }
    return 0;
}

bool OrderFolder::decode(const std::string& bytes, OrderDefinition& document) {
    if (bytes.find("orderDefinition") != std::string::npos) return document.readText(bytes);
    FileEncrypt cipher(kContainer, setup_.containers, setup_.ui);
    std::string plain;
    std::string passphrase = setup_.passphrase();
    const bool ok = cipher.decryptBuffer(reinterpret_cast<const uint8_t*>(bytes.data()),
                                         bytes.size(), plain, passphrase);
    std::fill(passphrase.begin(), passphrase.end(), '\0');
    const bool read = ok && document.readText(plain);
    std::fill(plain.begin(), plain.end(), '\0');
    return read;
}

bool OrderFolder::read(int32_t number, OrderDefinition& document) {
    const std::string path = filePath(number);
    if (path.empty()) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    return decode(bytes, document);
}

bool OrderFolder::remove(int32_t number) const {
    const std::string path = filePath(number);
    return !path.empty() && ::unlink(path.c_str()) == 0;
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
