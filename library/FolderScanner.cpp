#include "library/FolderScanner.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "core/TextHelpers.h"
#include "library/FolderCollector.h"
#include "platform/FileSystem.h"
#include "platform/OpenFolder.h"
#include "platform/PathHelpers.h"

namespace lh {

namespace {

// How many folders read and not yet walked the readers may hold: enough to
// keep them busy, few enough that a large tree is not held twice over.
constexpr size_t kMaxReadAhead = 64;

}  // namespace

// Reads the folders the walk will want next on worker threads. The walk names
// them as it enters their parent, and the readers take the latest named first,
// which is the order a depth-first walk wants them in. A folder the walk wants
// before a reader took it is read by the walk itself.
class FolderScanner::ReadAhead {
public:
    ReadAhead(const FolderScanner& scanner, int threads) : scanner_(scanner), threads_(threads) {}
    ~ReadAhead() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        for (std::thread& thread : readers_) thread.join();
    }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The folders, in the order the walk will want them.
    void want(const std::vector<std::string>& folders) {
        if (folders.empty()) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
                if (jobs_.emplace(*folder, Job{}).second) named_.push_back(*folder);
        }
        if (readers_.empty()) start();
        changed_.notify_all();
    }

    Listing take(const std::string& folder) {
        std::unique_lock<std::mutex> lock(mutex_);
        auto job = jobs_.find(folder);
        if (job != jobs_.end() && job->second.state == Job::kNamed) {
            // Not taken by a reader yet: read here rather than wait.
            jobs_.erase(job);
            job = jobs_.end();
        }
        if (job == jobs_.end()) {
            lock.unlock();
            return scanner_.read(folder);
        }
        Job& done = job->second;
        changed_.wait(lock, [&] { return done.state == Job::kRead; });
        Listing listing = std::move(done.listing);
        const std::exception_ptr failure = done.failure;
        jobs_.erase(folder);
        --held_;
        lock.unlock();
        changed_.notify_all();
        if (failure) std::rethrow_exception(failure);
        return listing;
    }

private:
    struct Job {
        enum State { kNamed, kReading, kRead } state = kNamed;
        Listing listing;
        // What reading threw (no memory), for the walk to meet.
        std::exception_ptr failure;
    };

    void start() {
        for (int i = 0; i < threads_; ++i) {
            try {
                readers_.emplace_back([this] { readNamed(); });
            } catch (const std::system_error&) {
                break;  // the walk reads what no reader takes
            }
        }
    }

    void readNamed() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] {
                return stopping_ || (!named_.empty() && held_ + reading_ < kMaxReadAhead);
            });
            if (stopping_) return;
            const std::string folder = std::move(named_.back());
            named_.pop_back();
            const auto found = jobs_.find(folder);
            // Gone when the walk read it itself.
            if (found == jobs_.end() || found->second.state != Job::kNamed) continue;
            // The element stays where it is while the walk names more folders.
            Job& job = found->second;
            job.state = Job::kReading;
            ++reading_;
            lock.unlock();
            Listing listing;
            std::exception_ptr failure;
            try {
                listing = scanner_.read(folder);
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            --reading_;
            ++held_;
            job.listing = std::move(listing);
            job.failure = failure;
            job.state = Job::kRead;
            changed_.notify_all();
        }
    }

    const FolderScanner& scanner_;
    const int threads_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::unordered_map<std::string, Job> jobs_;
    // Folders named and not yet taken by a reader; the last is wanted first.
    std::vector<std::string> named_;
    size_t reading_ = 0;
    size_t held_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> readers_;
};

FolderScanner::FolderScanner(FolderCollector* collector, std::string root, int32_t flags)
    : flags_(flags), root_(std::move(root)), collector_(collector) {}

FolderScanner::~FolderScanner() = default;

void FolderScanner::addExtension(const std::string& extension) {
    extensions_.insert(toLowerAscii(extension));
}

void FolderScanner::run() {
    stop_ = false;
    std::string root = root_;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    if (threads_ > 1 && !(flags_ & kNoSubfolders))
        ahead_ = std::make_unique<ReadAhead>(*this, threads_);
    if (!root.empty()) walk(root);
    // Readers still at work end with the folder in hand.
    ahead_.reset();
}

FolderScanner::Listing FolderScanner::read(const std::string& folder) const {
    const std::string prefix = folder == "/" ? folder : folder + "/";
    // The folder is read whole and closed before its subfolders are walked,
    // so a deep tree holds one folder open at a time.
    Listing listing;
    OpenFolder open;
    FileInfo info;
    if (open.open(folder) != 0 || open.status(&info) != 0) return listing;
    listing.opened = true;
    listing.device = info.device;
    listing.inode = info.inode;

    std::vector<FileSystem::FolderEntry> entries;
    open.list(&entries);
    entries.erase(
        std::remove_if(entries.begin(), entries.end(),
                       [](const FileSystem::FolderEntry& entry) { return entry.name[0] == '.'; }),
        entries.end());
    std::sort(entries.begin(), entries.end(),
              [](const FileSystem::FolderEntry& a, const FileSystem::FolderEntry& b) {
                  return a.name < b.name;
              });
    for (FileSystem::FolderEntry& entry : entries) {
        if (prefix.size() + entry.name.size() > kMaxPathBytes) continue;
        // The folder tells most entries' kind; a link, or an entry whose
        // kind it does not tell, is looked at (through the link).
        FileInfo::Kind kind = entry.kind;
        FileInfo details;
        bool looked = false;
        if (kind == FileInfo::Kind::Link || kind == FileInfo::Kind::Other) {
            if (open.stat(entry.name, &details) != 0) continue;
            kind = details.kind;
            looked = true;
        }
        if (kind == FileInfo::Kind::Folder) {
            if (!(flags_ & kNoSubfolders))
                listing.entries.push_back({std::move(entry.name), true, {}});
            continue;
        }
        if (kind != FileInfo::Kind::File || !acceptsName(entry.name)) continue;
        // Only an accepted file costs a look at its details, and only
        // when the collector wants them.
        if (!looked && !(flags_ & kPathsOnly) &&
            (open.stat(entry.name, &details) != 0 || !details.isFile()))
            continue;
        listing.entries.push_back({std::move(entry.name), false, details});
    }
    return listing;
}

void FolderScanner::walk(const std::string& folder) {
    if (stop_) return;
    const Listing listing = ahead_ ? ahead_->take(folder) : read(folder);
    if (!listing.opened || !visited_.insert({listing.device, listing.inode}).second) return;
    const std::string prefix = folder == "/" ? folder : folder + "/";
    if (ahead_) {
        std::vector<std::string> subfolders;
        for (const Listing::Entry& entry : listing.entries)
            if (entry.isFolder) subfolders.push_back(prefix + entry.name);
        ahead_->want(subfolders);
    }

    for (const Listing::Entry& entry : listing.entries) {
        if (stop_) return;
        if (entry.isFolder) {
            walk(prefix + entry.name);
            continue;
        }
        FoundFile file;
        file.path = prefix + entry.name;
        if (!(flags_ & kPathsOnly)) {
            file.writeTime = FileTime::fromTimespec(entry.details.modified);
            file.creationTime = FileTime::fromTimespec(entry.details.created);
            file.size = entry.details.size;
            file.readOnly = entry.details.readOnly();
        }
        if (!collector_->onFileFound(file)) stop_ = true;
    }
}

bool FolderScanner::acceptsName(const std::string& name) const {
    // The extension is what follows the last dot, none when the name begins
    // with it.
    const size_t dot = name.rfind('.');
    const std::string extension =
        dot == std::string::npos || dot == 0 ? std::string() : toLowerAscii(name.substr(dot + 1));
    if (extension == "lnk") return false;
    return extensions_.empty() || extensions_.count(extension) != 0;
}

}  // namespace lh
