#include "shared/cdwrite/IsoImageBuilder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/FileSystem.h"
#include "shared/cdwrite/BurnApi.h"
#include "shared/cdwrite/DiscDrive.h"
#include "shared/cdwrite/EngineRef.h"
#include "shared/cdwrite/ProgressRelay.h"

namespace lh {

namespace {

constexpr size_t kFirstBlocksSize = 64 * 1024;
constexpr int kBlock = 2048;
// Large pieces keep the hand-over from the image stream's thread and the
// system calls few; the image of a full disc passes through in a second.
constexpr int64_t kChunk = 128 * kBlock;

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

// A photo's bytes as the image writer reads them. The writer asks for one
// 2 KiB block at a time; the file is read in large pieces instead, as a
// system call per block made reading the photos the slowest part of
// writing a disc. Behaves as the library's own local-file stream: opening
// reports a file that changed size since it was added (2 larger, 3
// smaller) and exactly the size given when it was added is delivered.
struct PhotoStream {
    static constexpr size_t kBufferSize = 256 * 1024;

    std::string path;
    off_t size = 0;
    dev_t device = 0;
    ino_t inode = 0;
    int fd = -1;
    off_t delivered = 0;
    std::vector<unsigned char> buffer;
    size_t start = 0;
    size_t end = 0;
};

// The layout of libisofs's stream object, whose member named "class" C++
// cannot declare.
struct StreamObject {
    burn::IsoStreamIface* iface;
    int refcount;
    void* data;
};

PhotoStream& photoOf(burn::IsoStream* stream) {
    return *static_cast<PhotoStream*>(reinterpret_cast<StreamObject*>(stream)->data);
}

int photoOpen(burn::IsoStream* stream) {
    PhotoStream& photo = photoOf(stream);
    if (photo.fd >= 0) return int(ISO_FILE_ALREADY_OPENED);
    const int error = FileSystem::standard().openFile(photo.path, O_RDONLY, 0, &photo.fd);
    if (error != 0) {
        photo.fd = -1;
        if (error == ENOENT) return int(ISO_FILE_DOESNT_EXIST);
        if (error == EACCES || error == EPERM) return int(ISO_FILE_ACCESS_DENIED);
        return int(ISO_FILE_ERROR);
    }
    photo.delivered = 0;
    photo.start = photo.end = 0;
    struct stat st;
    if (::fstat(photo.fd, &st) != 0) return 1;
    return st.st_size > photo.size ? 2 : st.st_size < photo.size ? 3 : 1;
}

int photoClose(burn::IsoStream* stream) {
    PhotoStream& photo = photoOf(stream);
    if (photo.fd < 0) return int(ISO_FILE_NOT_OPENED);
    ::close(photo.fd);
    photo.fd = -1;
    photo.buffer.clear();
    photo.buffer.shrink_to_fit();
    return 1;
}

off_t photoSize(burn::IsoStream* stream) {
    return photoOf(stream).size;
}

int photoRead(burn::IsoStream* stream, void* out, size_t count) {
    PhotoStream& photo = photoOf(stream);
    if (photo.fd < 0) return int(ISO_FILE_NOT_OPENED);
    if (count > size_t(INT32_MAX)) count = size_t(INT32_MAX);
    auto* target = static_cast<unsigned char*>(out);
    size_t got = 0;
    while (got < count && photo.delivered < photo.size) {
        if (photo.start == photo.end) {
            if (photo.buffer.empty()) photo.buffer.resize(PhotoStream::kBufferSize);
            const size_t want =
                size_t(std::min<off_t>(off_t(photo.buffer.size()), photo.size - photo.delivered));
            ssize_t n;
            do {
                n = ::read(photo.fd, photo.buffer.data(), want);
            } while (n < 0 && errno == EINTR);
            if (n < 0) return int(ISO_FILE_READ_ERROR);
            if (n == 0) break;  // shorter than announced: the writer pads it
            photo.start = 0;
            photo.end = size_t(n);
        }
        const size_t n = std::min(count - got, photo.end - photo.start);
        std::memcpy(target + got, photo.buffer.data() + photo.start, n);
        photo.start += n;
        photo.delivered += off_t(n);
        got += n;
    }
    return int(got);
}

int photoIsRepeatable(burn::IsoStream*) {
    return 1;
}

// The same identity as the library gives a local file, so a photo added
// under two names is stored once, as before.
void photoId(burn::IsoStream* stream, unsigned int* fsId, dev_t* device, ino_t* inode) {
    const PhotoStream& photo = photoOf(stream);
    *fsId = 1;
    *device = photo.device;
    *inode = photo.inode;
}

void photoFree(burn::IsoStream* stream) {
    auto* object = reinterpret_cast<StreamObject*>(stream);
    auto* photo = static_cast<PhotoStream*>(object->data);
    if (photo->fd >= 0) ::close(photo->fd);
    delete photo;
    object->data = nullptr;
}

int photoUpdateSize(burn::IsoStream* stream) {
    PhotoStream& photo = photoOf(stream);
    FileInfo info;
    if (FileSystem::standard().stat(photo.path, &info) != 0) return int(ISO_FILE_ERROR);
    photo.size = off_t(info.size);
    return 1;
}

burn::IsoStreamIface photoStreamClass = {1,
                                         {'u', 's', 'e', 'r'},
                                         photoOpen,
                                         photoClose,
                                         photoSize,
                                         photoRead,
                                         photoIsRepeatable,
                                         photoId,
                                         photoFree,
                                         photoUpdateSize,
                                         nullptr,
                                         nullptr,
                                         nullptr};

// A stream over a regular file that can be read now; null (and `error` set)
// otherwise.
burn::IsoStream* newPhotoStream(const std::string& path, std::string& error) {
    int fd = -1;
    if (FileSystem::standard().openFile(path, O_RDONLY, 0, &fd) != 0) {
        error = "Cannot read " + path;
        return nullptr;
    }
    struct stat st;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (!regular) {
        error = "Cannot read " + path;
        return nullptr;
    }
    auto* photo = new PhotoStream;
    photo->path = path;
    photo->size = st.st_size;
    photo->device = st.st_dev;
    photo->inode = st.st_ino;
    // The library frees its stream objects itself, so this one comes from
    // malloc.
    auto* object = static_cast<StreamObject*>(std::malloc(sizeof(StreamObject)));
    if (!object) {
        delete photo;
        error = "Out of memory";
        return nullptr;
    }
    object->iface = &photoStreamClass;
    object->refcount = 1;
    object->data = photo;
    return reinterpret_cast<burn::IsoStream*>(object);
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

// Holds a stream until a file in the image takes it over.
struct StreamRef {
    burn::IsoStream* stream = nullptr;
    ~StreamRef() {
        if (stream) burn::iso_stream_unref(stream);
    }
};

bool addFile(burn::IsoImage* image, const std::string& source, const std::string& destination,
             std::string& error) {
    std::vector<std::string> parts;
    if (!IsoImageBuilder::splitDestination(destination, parts)) {
        error = "Invalid name on the disc: " + destination;
        return false;
    }
    StreamRef content;
    content.stream = newPhotoStream(source, error);
    if (!content.stream) return false;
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
    const int rc = burn::iso_image_add_new_file(image, dir, leaf.c_str(), content.stream, nullptr);
    if (rc < 0) {
        error = "Cannot put " + source + " on the disc: " + isoError(rc);
        return false;
    }
    content.stream = nullptr;  // the new file holds it now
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
        // The image stream ends early (answering 0) when asked for more than
        // it still holds, so it is asked for whole pieces up to its size and
        // then once more for its end.
        std::vector<unsigned char> chunk(kChunk);
        for (;;) {
            if (abort.load()) {
                result.cancelled = true;
                break;
            }
            const int64_t want = std::clamp<int64_t>(size - done, kBlock, kChunk);
            const int n = source->read_xt(source, chunk.data(), int(want));
            if (n < 0) {
                result.error = "Cannot make the disc image: " + EngineRef::takeLibraryMessage();
                break;
            }
            if (n == 0) {
                complete = true;
                break;
            }
            if (int error = FileSystem::writeAll(out.fd, chunk.data(), size_t(n))) {
                result.error =
                    "Cannot write the disc image file: " + std::string(std::strerror(error));
                break;
            }
            done += n;
            const int now = size > 0 ? int(done * 100 / size) : 100;
            if (now > percent) {
                percent = now;
                relay.send(4, percent);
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
        // The image is scratch, read back at once and deleted after the
        // write, so it is not forced to the disk (that alone took as long
        // as writing the disc); a network file system still reports a
        // failed write when the file is closed.
        const int closed = ::close(out.fd);
        out.fd = -1;
        if (closed != 0) {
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
