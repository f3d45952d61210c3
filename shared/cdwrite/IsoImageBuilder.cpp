#include "shared/cdwrite/IsoImageBuilder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/FileSystem.h"
#include "shared/cdwrite/BurnApi.h"
#include "shared/cdwrite/DiscDrive.h"
#include "shared/cdwrite/EngineRef.h"
#include "shared/cdwrite/ProgressRelay.h"

namespace lh {

namespace {

constexpr size_t kFirstBlocksSize = 64 * 1024;
constexpr int kBlock = 2048;
constexpr int kChunk = 16 * kBlock;

struct ImageRef {
    burn::IsoImage* image = nullptr;
    ~ImageRef() {
        if (image) burn::iso_image_unref(image);
    }
};

struct ReadOpts {
    burn::isoburn_read_opts* opts = nullptr;
    ~ReadOpts() {
        if (opts) burn::isoburn_ropt_destroy(&opts, 0);
    }
};

struct WriteOpts {
    burn::IsoWriteOpts* opts = nullptr;
    ~WriteOpts() {
        if (opts) burn::iso_write_opts_free(opts);
    }
};

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

std::string isoError(int code) {
    const char* text = burn::iso_error_to_msg(code);
    return text ? text : "unknown error";
}

bool readableFile(const std::string& path) {
    int fd = -1;
    if (FileSystem::standard().openFile(path, O_RDONLY, 0, &fd) != 0) return false;
    struct stat st;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular;
}

// Reads the disc's last session; a disc without a readable tree, or a blank
// one, gives an empty image. `appended` tells which one it was.
burn::IsoImage* loadTree(burn::burn_drive* drive, bool appendable, bool& appended) {
    for (int attempt = appendable ? 0 : 1; attempt < 2; ++attempt) {
        ReadOpts ro;
        if (burn::isoburn_ropt_new(&ro.opts, 0) != 1) return nullptr;
        int ext =
            isoburn_ropt_noiso1999 | isoburn_ropt_noaaip | isoburn_ropt_noacl | isoburn_ropt_noea;
        if (attempt == 1) ext |= isoburn_ropt_pretend_blank;
        burn::isoburn_ropt_set_extensions(ro.opts, ext);
        burn::IsoImage* image = nullptr;
        if (burn::isoburn_read_image(drive, ro.opts, &image) == 1 && image) {
            appended = attempt == 0;
            return image;
        }
    }
    return nullptr;
}

// Finds or makes the folder `name` in `parent`.
burn::IsoDir* folderIn(burn::IsoDir* parent, const std::string& name, std::string& error) {
    burn::IsoNode* node = nullptr;
    if (burn::iso_dir_get_node(parent, name.c_str(), &node) == 1) {
        if (burn::iso_node_get_type(node) == burn::LIBISO_DIR)
            return reinterpret_cast<burn::IsoDir*>(node);
        error = "A file on the disc has the name of a folder: " + name;
        return nullptr;
    }
    burn::IsoDir* dir = nullptr;
    const int rc = burn::iso_tree_add_new_dir(parent, name.c_str(), &dir);
    if (rc < 0) {
        error = "Cannot make the folder " + name + " on the disc: " + isoError(rc);
        return nullptr;
    }
    return dir;
}

bool addFile(burn::IsoImage* image, const std::string& source, const std::string& destination,
             std::string& error) {
    std::vector<std::string> parts;
    if (!IsoImageBuilder::splitDestination(destination, parts)) {
        error = "Invalid name on the disc: " + destination;
        return false;
    }
    if (!readableFile(source)) {
        error = "Cannot read " + source;
        return false;
    }
    burn::IsoDir* dir = burn::iso_image_get_root(image);
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        dir = folderIn(dir, parts[i], error);
        if (!dir) return false;
    }
    const std::string& leaf = parts.back();
    burn::IsoNode* existing = nullptr;
    if (burn::iso_dir_get_node(dir, leaf.c_str(), &existing) == 1) {
        // A file of an earlier session under the same name gives way to the
        // new one; a folder never does.
        if (burn::iso_node_get_type(existing) == burn::LIBISO_DIR) {
            error = "A folder on the disc has the name of a file: " + destination;
            return false;
        }
        burn::iso_node_remove(existing);
    }
    const int rc = burn::iso_tree_add_new_node(image, dir, leaf.c_str(), source.c_str(), nullptr);
    if (rc < 0) {
        error = "Cannot put " + source + " on the disc: " + isoError(rc);
        return false;
    }
    return true;
}

}  // namespace

bool IsoImageBuilder::splitDestination(const std::string& destination,
                                       std::vector<std::string>& parts) {
    parts.clear();
    std::string part;
    auto flush = [&] {
        if (part == "..") return false;
        if (!part.empty() && part != ".") parts.push_back(part);
        part.clear();
        return true;
    };
    for (char c : destination) {
        if (c == '\\' || c == '/') {
            if (!flush()) return false;
        } else if (c == '\0') {
            return false;
        } else {
            part += c;
        }
    }
    if (!flush()) return false;
    const char last = destination.empty() ? '\0' : destination.back();
    return !parts.empty() && last != '\\' && last != '/';
}

IsoImageBuilder::IsoImageBuilder(DiscDrive& drive, const std::string& volumeLabel)
    : drive_(drive), volumeLabel_(volumeLabel) {}

IsoImageBuilder::Result IsoImageBuilder::build(const std::map<std::string, std::string>& files,
                                               const std::string& imagePath, ProgressRelay& relay,
                                               const std::atomic<bool>& abort) {
    Result result;
    relay.send(2, 0);
    EngineRef::takeLibraryMessage();

    const DiscDrive::Media media = drive_.media();
    if (media != DiscDrive::Media::Blank && media != DiscDrive::Media::Appendable) {
        result.error = "The disc cannot take more data";
        return result;
    }
    result.startBlock = drive_.nextWritableBlock();
    if (result.startBlock < 0) {
        result.error = "Cannot find where the next session on the disc starts";
        return result;
    }

    bool appended = false;
    ImageRef image;
    image.image = loadTree(drive_.handle(), media == DiscDrive::Media::Appendable, appended);
    if (!image.image) {
        result.error = "Cannot prepare the disc image: " + EngineRef::takeLibraryMessage();
        return result;
    }
    for (const auto& [source, destination] : files) {
        if (!addFile(image.image, source, destination, result.error)) return result;
    }
    burn::iso_image_set_volume_id(image.image, volumeLabel_.c_str());

    // The distribution profile: Rock Ridge and Joliet names, neutral
    // owners and permissions.
    WriteOpts wo;
    if (burn::iso_write_opts_new(&wo.opts, 2) < 0) {
        result.error = "Cannot prepare the disc image";
        return result;
    }
    burn::iso_write_opts_set_appendable(wo.opts, appended ? 1 : 0);
    burn::iso_write_opts_set_ms_block(wo.opts, uint32_t(result.startBlock));
    if (drive_.randomAccess()) {
        result.firstBlocks.assign(kFirstBlocksSize, 0);
        burn::iso_write_opts_set_overwrite_buf(wo.opts, result.firstBlocks.data());
    }

    burn::burn_source* source = nullptr;
    const int rc = burn::iso_image_create_burn_source(image.image, wo.opts, &source);
    if (rc < 0 || !source) {
        result.error = "Cannot prepare the disc image: " + isoError(rc);
        return result;
    }
    const int64_t size = source->get_size(source);
    relay.send(3, size);

    Fd out;
    if (FileSystem::standard().openFile(imagePath, O_WRONLY | O_CREAT | O_EXCL, 0600, &out.fd) != 0)
        out.fd = -1;
    bool complete = false;
    int64_t done = 0;
    int percent = 0;
    if (out.fd < 0) {
        result.error = "Cannot create the disc image file " + imagePath;
    } else {
        relay.send(4, 0);
        // The image stream hands out whole blocks only, so it is read block
        // by block and written in larger pieces.
        std::vector<unsigned char> chunk(kChunk);
        size_t filled = 0;
        for (;;) {
            if (abort.load()) {
                result.cancelled = true;
                break;
            }
            const int n = source->read_xt(source, chunk.data() + filled, kBlock);
            if (n < 0) {
                result.error = "Cannot make the disc image: " + EngineRef::takeLibraryMessage();
                break;
            }
            filled += size_t(n);
            const bool end = n == 0;
            if (filled == chunk.size() || (end && filled > 0)) {
                if (int error = FileSystem::writeAll(out.fd, chunk.data(), filled)) {
                    result.error =
                        "Cannot write the disc image file: " + std::string(std::strerror(error));
                    break;
                }
                done += int64_t(filled);
                filled = 0;
                const int now = size > 0 ? int(done * 100 / size) : 100;
                if (now > percent) {
                    percent = now;
                    relay.send(4, percent);
                }
            }
            if (end) {
                complete = true;
                break;
            }
        }
    }
    if (!complete && source->cancel) source->cancel(source);
    burn::burn_source_free(source);

    if (complete) {
        // A source file that could not be read while the image was made
        // would leave a hole in the image: that image is no good.
        const std::string failure = EngineRef::takeLibraryMessage("FAILURE");
        if (done != size || !failure.empty()) {
            result.error = "Cannot make the disc image" + (failure.empty() ? "" : ": " + failure);
            return result;
        }
        if (::fsync(out.fd) != 0) {
            result.error = "Cannot write the disc image file";
            return result;
        }
        relay.send(5, percent);
        result.imageSize = done;
        result.built = true;
    }
    return result;
}

}  // namespace lh
