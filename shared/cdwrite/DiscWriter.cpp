#include "shared/cdwrite/DiscWriter.h"

#include <fcntl.h>
#include <time.h>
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

// libburn's message "A drive operation is still going on".
constexpr int kDriveBusy = 0x20102;
// libburn's message "Write thread on drive N ended": the write job's thread
// has let go of the job's options and of the library's messages.
constexpr int kWriteThreadEnded = 0x20178;
constexpr int kStartAttempts = 200;
// How long the end of a job's thread is waited for: it comes within a few
// milliseconds of the job's end.
constexpr int kEndPauses = 1000;

bool hasCode(const std::vector<int>& codes, int code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

void pause() {
    const struct timespec tenMilliseconds = {0, 10 * 1000 * 1000};
    ::nanosleep(&tenMilliseconds, nullptr);
}

// The track's data as the writing library reads it: block by block from the
// image file, reporting how far it got and stopping at once when the write
// is cancelled. The file is read in large pieces; a system call for each
// block cost more than the write to the disc.
struct TrackFeed {
    static constexpr size_t kBufferSize = size_t{1} << 20;

    int fd = -1;
    int64_t size = 0;
    int64_t done = 0;
    int percent = -1;
    ProgressRelay* relay = nullptr;
    const std::atomic<bool>* abort = nullptr;
    std::vector<unsigned char> buffer;
    size_t start = 0;  // the part of the buffer not handed out yet
    size_t end = 0;
    bool atEnd = false;

    // Fills the buffer when it is empty; false after a read error.
    bool refill() {
        if (start < end || atEnd) return true;
        if (buffer.empty()) buffer.resize(kBufferSize);
        start = end = 0;
        while (end < buffer.size()) {
            const ssize_t n = ::read(fd, buffer.data() + end, buffer.size() - end);
            if (n < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            if (n == 0) {
                atEnd = true;
                break;
            }
            end += size_t(n);
        }
        return true;
    }
};

int feedRead(burn::burn_source* source, unsigned char* buffer, int size) {
    auto* feed = static_cast<TrackFeed*>(source->data);
    const int now = feed->size > 0 ? int(feed->done * 100 / feed->size) : 100;
    if (now > feed->percent) {
        feed->percent = now;
        feed->relay->send(7, now);
    }
    if (feed->abort->load()) return -1;
    int got = 0;
    while (got < size) {
        if (!feed->refill()) return -1;
        if (feed->start == feed->end) break;
        const size_t n = std::min(size_t(size - got), feed->end - feed->start);
        std::memcpy(buffer + got, feed->buffer.data() + feed->start, n);
        feed->start += n;
        got += int(n);
    }
    feed->done += got;
    return got;
}

off_t feedSize(burn::burn_source* source) {
    return static_cast<TrackFeed*>(source->data)->size;
}

int feedSetSize(burn::burn_source*, off_t) {
    return 1;
}

void feedFree(burn::burn_source* source) {
    auto* feed = static_cast<TrackFeed*>(source->data);
    if (feed->fd >= 0) ::close(feed->fd);
    delete feed;
}

int feedCancel(burn::burn_source*) {
    return 1;
}

// The library frees its sources with free(), so this one comes from calloc.
burn::burn_source* newFeed(TrackFeed* feed) {
    auto* source = static_cast<burn::burn_source*>(std::calloc(1, sizeof(burn::burn_source)));
    if (!source) return nullptr;
    source->refcount = 1;
    source->read = nullptr;
    source->read_sub = nullptr;
    source->get_size = feedSize;
    source->set_size = feedSetSize;
    source->free_data = feedFree;
    source->next = nullptr;
    source->data = feed;
    source->version = 1;
    source->read_xt = feedRead;
    source->cancel = feedCancel;
    return source;
}

struct Disc {
    burn::burn_disc* disc = nullptr;
    burn::burn_write_opts* opts = nullptr;
    ~Disc() {
        if (opts) burn::burn_write_opts_free(opts);
        if (disc) burn::burn_disc_free(disc);
    }
};

}  // namespace

DiscWriter::DiscWriter(DiscDrive& drive, const Options& options)
    : drive_(drive), options_(options) {}

DiscWriter::Result DiscWriter::write(const Image& image, ProgressRelay& relay,
                                     const std::atomic<bool>& abort) {
    error_.clear();
    lastMessage_.clear();
    EngineRef::takeLibraryMessage();
    FileInfo st;
    if (image.path.empty() || FileSystem::standard().stat(image.path, &st) != 0 || st.size == 0) {
        error_ = "The disc image is missing";
        return Failed;
    }
    const int64_t room = drive_.freeBytes();
    if (room < 0 || st.size > room) {
        error_ = "The disc image is larger than the free space on the disc";
        return Failed;
    }
    const bool randomAccess = drive_.randomAccess();

    auto* feed = new TrackFeed;
    if (FileSystem::standard().openFile(image.path, O_RDONLY, 0, &feed->fd) != 0) feed->fd = -1;
    feed->size = st.size;
    feed->relay = &relay;
    feed->abort = &abort;
    if (feed->fd < 0) {
        delete feed;
        error_ = "Cannot read the disc image";
        return Failed;
    }
    burn::burn_source* source = newFeed(feed);
    if (!source) {
        ::close(feed->fd);
        delete feed;
        error_ = "Out of memory";
        return Failed;
    }

    Disc job;
    job.disc = burn::burn_disc_create();
    burn::burn_session* session = burn::burn_session_create();
    burn::burn_disc_add_session(job.disc, session, BURN_POS_END);
    burn::burn_track* track = burn::burn_track_create();
    // Mode 1 data track: what libburn writes for data on every medium.
    burn::burn_track_define_data(track, 0, 0, 0, BURN_MODE1);
    burn::burn_track_set_source(track, source);
    burn::burn_session_add_track(session, track, BURN_POS_END);
    burn::burn_source_free(source);
    burn::burn_track_free(track);
    burn::burn_session_free(session);

    burn::burn_drive* drive = drive_.handle();
    job.opts = burn::burn_write_opts_new(drive);
    burn::burn_write_opts_set_simulate(job.opts, options_.testWrite ? 1 : 0);
    burn::burn_write_opts_set_underrun_proof(job.opts, options_.burnProof ? 1 : 0);
    burn::burn_write_opts_set_multi(job.opts, !randomAccess && options_.multiSession ? 1 : 0);
    if (randomAccess)
        burn::burn_write_opts_set_start_byte(job.opts, off_t(image.startBlock) * 2048);
    char reasons[BURN_REASONS_LEN] = {};
    if (burn::burn_write_opts_auto_write_type(job.opts, job.disc, reasons, 0) ==
        burn::BURN_WRITE_NONE) {
        error_ = std::string("The writer cannot write this disc: ") + reasons;
        return Failed;
    }

    // libburn writes on a thread of its own. Its status turns idle before
    // that thread has finished with the job: the thread still releases the
    // job's options and posts its last message, so the job is over only when
    // that message has come. A job started while the thread of the drive's
    // last job is still winding down is refused, with a message alone; such a
    // job never read a byte and is started again.
    bool trackDone = false;
    std::vector<int> codes;
    for (int attempt = 0;; ++attempt) {
        EngineRef::takeLibraryMessage();
        codes.clear();
        burn::burn_disc_write(job.opts, job.disc);
        bool cancelSent = false;
        burn::burn_progress progress;
        for (;;) {
            const burn::burn_drive_status status = burn::burn_drive_get_status(drive, &progress);
            if (status == burn::BURN_DRIVE_IDLE) break;
            if (abort.load() && !cancelSent) {
                burn::burn_drive_cancel(drive);
                cancelSent = true;
            }
            if (status == burn::BURN_DRIVE_CLOSING_SESSION && !trackDone && !cancelSent) {
                trackDone = true;
                relay.send(0, 0);
            }
            pause();
        }
        lastMessage_ = EngineRef::takeLibraryMessage("SORRY", &codes);
        const bool refused = feed->percent < 0 && hasCode(codes, kDriveBusy);
        if (!refused || abort.load() || attempt >= kStartAttempts) break;
        pause();
    }
    // A refused job started no thread; any other ends with the thread's word.
    if (!hasCode(codes, kDriveBusy) || feed->percent >= 0) {
        for (int waited = 0; !hasCode(codes, kWriteThreadEnded) && waited < kEndPauses; ++waited) {
            pause();
            const std::string why = EngineRef::takeLibraryMessage("SORRY", &codes);
            if (!why.empty()) lastMessage_ = why;
        }
    }
    if (abort.load()) {
        error_ = "Writing the disc was cancelled";
        return Cancelled;
    }
    // The library's verdict is kept from its last job when it refused this
    // one, so the track must also have been read to its end.
    if (!burn::burn_drive_wrote_well(drive) || feed->done != feed->size) {
        std::string why = EngineRef::takeLibraryMessage();
        if (why.empty()) why = lastMessage_;
        error_ = "Writing the disc failed" + (why.empty() ? "" : ": " + why);
        return Failed;
    }
    if (!trackDone) relay.send(0, 0);
    // On random-access media the new session becomes the disc's content only
    // once the first blocks point to it; until then the old one stays valid.
    if (randomAccess && !options_.testWrite) {
        if (image.firstBlocks.empty() ||
            burn::burn_random_access_write(
                drive, 0, reinterpret_cast<char*>(const_cast<uint8_t*>(image.firstBlocks.data())),
                off_t(image.firstBlocks.size()), 1) != 1) {
            const std::string why = EngineRef::takeLibraryMessage();
            error_ = "Cannot close the session on the disc" + (why.empty() ? "" : ": " + why);
            return Failed;
        }
    }
    return Written;
}

}  // namespace lh
