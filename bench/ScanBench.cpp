// How the library's costs grow with its size. Part one scans folders of 250,
// 1,000 and 10,000 photos into a new library (a first scan: every photo is
// new and gets a thumbnail), then scans each again (a rescan: nothing new),
// and prints photos per second and per-photo costs beside the codec alone
// (the decode, scale and encode the first scan does for every photo) and
// beside SQLite doing the store's share of the same work (a lookup by folder
// and file name, the photo's row and its thumbnail; synchronous off, one
// transaction). Part two replaces and removes records in item stores of
// 10,000, 100,000 and 300,000 photo records and prints per-record costs
// beside the same put into a store of one record (the record codec with the
// least database work) and beside SQLite replacing and deleting the same
// bytes in a key-value table (synchronous off, one transaction).
//
// The photos are hard links of four small JPEG photos written by our encoder,
// so the fixture stays small. Costs are processor time of the whole process:
// a scan makes its thumbnails on worker threads, and the codec alone runs on
// this thread. Part one also gives the longest the user-interface thread went
// between two chances to paint the progress window during a first scan (aim:
// at most 40 ms). Give "scans" or "records" to run one part; "scans" may be
// followed by the sizes to scan instead (e.g. "scans 10000 100000": a first
// scan whose cost a photo grew with the photos already found shows here).
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "imaging/DibSection.h"
#include "imaging/DibWalker.h"
#include "imaging/JpegCodec.h"
#include "library/FolderWatcher.h"
#include "library/GlobalJpegCodec.h"
#include "library/ImageFile.h"
#include "library/ItemStore.h"
#include "library/LibraryProgress.h"
#include "library/LibraryUi.h"
#include "library/PhotoLibrary.h"
#include "library/PropertyRecordDatabase.h"
#include "library/TaskList.h"
#include "resources/ResourceLibrary.h"
#include "shared/settings/SettingsAccess.h"

namespace {

namespace fs = std::filesystem;
// Times are the process's processor time (user and system): the machines
// these run on are shared, and other work there would otherwise show up as
// our cost. Everything measured runs on this one thread.
// The process clock counts to the nanosecond; the resource usage figures
// may advance only at scheduler ticks, too coarse for the shorter runs.
struct Clock {
    using time_point = double;
    static double now() {
        timespec t{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    }
};

double seconds(Clock::time_point start) {
    return Clock::now() - start;
}

std::string loadAverage() {
    std::FILE* in = std::fopen("/proc/loadavg", "r");
    char text[64] = {};
    if (in) {
        if (!std::fgets(text, sizeof text, in)) text[0] = 0;
        std::fclose(in);
    }
    std::string load(text);
    while (!load.empty() && load.back() == '\n') load.pop_back();
    return load;
}

void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// Options in memory: nothing watched, nothing ignored.
class QuietSettings : public lh::SettingsAccess {
public:
    bool exists(const std::string& name) override { return values_.count(name) != 0; }
    std::string readString(const std::string&) override { return {}; }
    int32_t writeString(const std::string&, const std::string&) override { return 0; }
    int32_t readDword(const std::string& name) override {
        auto it = values_.find(name);
        return it == values_.end() ? -1 : it->second;
    }
    int32_t writeDword(const std::string& name, int32_t value) override {
        values_[name] = value;
        return 0;
    }

private:
    std::map<std::string, int32_t> values_;
};

// Notes the longest stretch between two moments the progress window could
// paint: every position it is given, and every wait for the workers (a
// window runs its event loop while the job waits). Wall time counts what a
// person sees; the thread's processor time leaves out the other work of a
// shared machine.
struct Stretch {
    double wall = 0, processor = 0;
};

class QuietProgress : public lh::LibraryProgress {
public:
    explicit QuietProgress(Stretch& longest) : longest_(longest) { mark(); }
    void setRange(int32_t) override {}
    void setPosition(int32_t) override { paintChance(); }
    bool isCancelled() const override { return false; }
    void showPicture(lh::Picture*) override {}
    void close() override {}
    void waitUntil(const std::function<bool()>& ready) override {
        paintChance();
        lh::LibraryProgress::waitUntil(ready);
        mark();
    }

private:
    static double threadNow() {
        timespec t{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    }
    static double wallNow() {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void mark() {
        wall_ = wallNow();
        processor_ = threadNow();
    }
    void paintChance() {
        longest_.wall = std::max(longest_.wall, wallNow() - wall_);
        longest_.processor = std::max(longest_.processor, threadNow() - processor_);
        mark();
    }
    Stretch& longest_;
    double wall_ = 0, processor_ = 0;
};

class QuietUi : public lh::LibraryUi {
public:
    void messageBox(uint32_t id) override { std::fprintf(stderr, "message %u\n", id); }
    void messageText(const std::string& text, uint32_t) override {
        std::fprintf(stderr, "message: %s\n", text.c_str());
    }
    std::unique_ptr<lh::LibraryProgress> openProgress(const std::string&, bool) override {
        return std::make_unique<QuietProgress>(longestStep);
    }
    Stretch longestStep;
    uint32_t startTimer(lh::TimerClient*, uint32_t) override { return 1; }
    void stopTimer(lh::TimerClient*, uint32_t) override {}
    SourceChoice chooseSource(const std::string&, const std::string&) override { return {}; }
    void waitCursor(bool) override {}
    void setCurrentDialog(int32_t) override {}
    TaskQueryAnswer askTaskQuery(int32_t, const std::string&) override { return {}; }
    TaskNameAnswer askPendingTaskName(const std::string&, int32_t) override { return {}; }
    void refreshHomePaneTasks() override {}
    void switchToPane(int32_t, bool) override {}
    void fileDamaged(const lh::DamagedFile&) override {}
};

class IdleWatcher : public lh::FolderWatcher {
public:
    void start() override {}
    void stop() override {}
    bool isRunning() const override { return false; }
    void pause() override {}
    void resume() override {}
    bool isPaused() const override { return false; }
};

// Four 640 x 480 photos: smooth light with grain, as a camera gives them.
std::vector<std::string> writeSources(const std::string& folder) {
    std::vector<std::string> paths;
    std::mt19937 random(42);
    lh::JpegCodec codec;
    for (int n = 0; n < 4; ++n) {
        lh::RefPtr<lh::Dib> image(new lh::DibSection(640, 480, 3));
        lh::DibWalker walker(*image);
        for (int y = 0; y < 480; ++y) {
            uint8_t* row = walker.data() + y * walker.rowStep();
            for (int x = 0; x < 640; ++x) {
                const double light = 0.5 + 0.5 * std::sin((x + 40 * n) / 90.0) * std::cos(y / 70.0);
                for (int c = 0; c < 3; ++c) {
                    const int grain = int(random() % 17) - 8;
                    row[3 * x + c] =
                        uint8_t(std::clamp(int(light * (150 + 40 * c)) + grain, 0, 255));
                }
            }
        }
        paths.push_back(folder + "/source" + std::to_string(n) + ".jpg");
        if (codec.encodeFile(*image, paths.back()) <= 0) {
            std::fprintf(stderr, "cannot write %s\n", paths.back().c_str());
            std::exit(1);
        }
    }
    return paths;
}

std::vector<std::string> linkPhotos(const std::vector<std::string>& sources,
                                    const std::string& folder, int count) {
    fs::create_directories(folder);
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/IMG_%05d.JPG", i);
        paths.push_back(folder + name);
        fs::create_hard_link(sources[size_t(i) % sources.size()], paths.back());
    }
    return paths;
}

// What the first scan asks of the codec for each photo: the 100 x 100
// thumbnail from the file, encoded into a cache record's room.
double codecAlone(const std::vector<std::string>& paths) {
    std::vector<uint8_t> room(3072 * 3);
    const auto start = Clock::now();
    for (const std::string& path : paths) {
        lh::RefPtr<lh::ImageFile> file(
            new lh::ImageFile(path, &lh::globalJpegCodec(), nullptr, nullptr));
        lh::RefPtr<lh::Picture> thumbnail = file->thumbnail(100, 100);
        if (!thumbnail || (lh::globalJpegCodec().encodeMemory(*thumbnail->getDib(), room.data(),
                                                              3032 - 16) <= 0 &&
                           lh::globalJpegCodec().encodeMemory(*thumbnail->getDib(), room.data(),
                                                              6104 - 16) <= 0)) {
            std::fprintf(stderr, "the codec failed on %s\n", path.c_str());
            std::exit(1);
        }
    }
    return seconds(start);
}

// SQLite doing the store's share of a scan: for each photo a lookup by folder
// and file name, then (first scan) the photo's row and its 3 KB thumbnail, or
// (rescan) the photo's row and thumbnail read back.
struct SqliteScan {
    double first = 0, rescan = 0;
};

SqliteScan sqliteScan(const std::string& dir, const std::vector<std::string>& paths) {
    const std::string file = dir + "/library.sqlite";
    fs::remove(file);
    sqlite3* db = nullptr;
    check(sqlite3_open(file.c_str(), &db), db);
    check(sqlite3_exec(db,
                       "PRAGMA synchronous=OFF;"
                       "CREATE TABLE photo(id BLOB PRIMARY KEY, folder TEXT, filename TEXT,"
                       " timestamp INTEGER, rating INTEGER) WITHOUT ROWID;"
                       "CREATE INDEX place ON photo(folder, filename);"
                       "CREATE TABLE thumbnail(id BLOB PRIMARY KEY, time INTEGER, jpeg BLOB)"
                       " WITHOUT ROWID;",
                       nullptr, nullptr, nullptr),
          db);
    sqlite3_stmt *find = nullptr, *addPhoto = nullptr, *addThumb = nullptr, *readThumb = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT id FROM photo WHERE folder = ? AND filename = ?", -1,
                             &find, nullptr),
          db);
    check(sqlite3_prepare_v2(db, "INSERT INTO photo VALUES(?, ?, ?, ?, 0)", -1, &addPhoto, nullptr),
          db);
    check(sqlite3_prepare_v2(db, "INSERT INTO thumbnail VALUES(?, ?, ?)", -1, &addThumb, nullptr),
          db);
    check(sqlite3_prepare_v2(db, "SELECT length(jpeg) FROM thumbnail WHERE id = ?", -1, &readThumb,
                             nullptr),
          db);
    const std::vector<uint8_t> jpeg(3016, 0x5A);
    SqliteScan result;
    for (int round = 0; round < 2; ++round) {
        const auto start = Clock::now();
        check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        for (const std::string& path : paths) {
            const std::string folder = fs::path(path).parent_path().string();
            const std::string name = fs::path(path).filename().string();
            sqlite3_bind_text(find, 1, folder.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(find, 2, name.c_str(), -1, SQLITE_STATIC);
            const int rc = sqlite3_step(find);
            check(rc, db);
            if (rc == SQLITE_ROW) {
                sqlite3_bind_blob(readThumb, 1, sqlite3_column_blob(find, 0), 16, SQLITE_TRANSIENT);
                check(sqlite3_step(readThumb), db);
                sqlite3_reset(readThumb);
            } else {
                const lh::Uuid id = lh::Uuid::create();
                sqlite3_bind_blob(addPhoto, 1, id.data(), 16, SQLITE_STATIC);
                sqlite3_bind_text(addPhoto, 2, folder.c_str(), -1, SQLITE_STATIC);
                sqlite3_bind_text(addPhoto, 3, name.c_str(), -1, SQLITE_STATIC);
                sqlite3_bind_int64(addPhoto, 4, 1700000000);
                check(sqlite3_step(addPhoto), db);
                sqlite3_reset(addPhoto);
                sqlite3_bind_blob(addThumb, 1, id.data(), 16, SQLITE_STATIC);
                sqlite3_bind_int64(addThumb, 2, 1700000000);
                sqlite3_bind_blob(addThumb, 3, jpeg.data(), int(jpeg.size()), SQLITE_STATIC);
                check(sqlite3_step(addThumb), db);
                sqlite3_reset(addThumb);
            }
            sqlite3_reset(find);
        }
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
        (round == 0 ? result.first : result.rescan) = seconds(start);
    }
    for (sqlite3_stmt* s : {find, addPhoto, addThumb, readThumb}) sqlite3_finalize(s);
    sqlite3_close(db);
    return result;
}

struct ScanResult {
    double first = 0, rescan = 0, codec = 0;
    Stretch longestStep;
    SqliteScan sqlite;
};

ScanResult scan(const std::string& dir, const std::vector<std::string>& sources, int count) {
    const std::string root = dir + "/scan" + std::to_string(count);
    const std::string photos = root + "/photos";
    const std::vector<std::string> paths = linkPhotos(sources, photos, count);
    ScanResult result;
    result.codec = codecAlone(paths);
    {
        QuietSettings settings;
        QuietUi ui;
        IdleWatcher watcher;
        lh::RefPtr<lh::TaskList> tasks(new lh::TaskList(root + "/data", nullptr));
        lh::RefPtr<lh::PhotoLibrary> library(
            new lh::PhotoLibrary(root + "/data", *tasks, ui, watcher, {&settings}));
        library->open();
        auto start = Clock::now();
        const bool added = library->scanFolders(&photos, false, 166, nullptr, false);
        result.first = seconds(start);
        result.longestStep = ui.longestStep;
        start = Clock::now();
        const bool addedAgain = library->scanFolders(&photos, false, 166, nullptr, false);
        result.rescan = seconds(start);
        if (!added || addedAgain || library->collection(166)->count() != count) {
            std::fprintf(stderr, "the scan of %d photos went wrong\n", count);
            std::exit(1);
        }
    }
    result.sqlite = sqliteScan(root, paths);
    fs::remove_all(root);
    return result;
}

// A photo's record as the library keeps it.
lh::RefPtr<lh::PropertyRecord> photoRecord(const lh::Uuid& id, int i, int rating) {
    lh::RefPtr<lh::PropertyRecord> record(new lh::PropertyRecord);
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%06d.JPG", i);
    record->set("id", lh::PropertyValue::fromUuid(id), false);
    record->set("filename", lh::PropertyValue::fromString(name), false);
    record->set("folder", lh::PropertyValue::fromString("/home/someone/Pictures/2024 Summer"),
                false);
    record->set("timestamp",
                lh::PropertyValue::fromDateTime(lh::DateTime::fromTime(1700000000 + i)), false);
    record->set("rating", lh::PropertyValue::fromInt(rating), false);
    return record;
}

struct ReplaceResult {
    double replace = 0, remove = 0, single = 0, sqliteReplace = 0, sqliteRemove = 0;
    int removals = 0;
};

// As many changes at every size, so that at 10,000 records most of them
// still meet a record not changed before, as at the larger sizes.
constexpr int kChanges = 10000;

ReplaceResult replace(const std::string& dir, int records) {
    std::mt19937 random{uint32_t(records)};
    std::vector<lh::Uuid> keys;
    keys.reserve(size_t(records));
    for (int i = 0; i < records; ++i) keys.push_back(lh::Uuid::create());
    std::vector<int> chosen(kChanges);
    for (int& c : chosen) c = int(random() % uint32_t(records));
    // Removals take distinct records: removing one twice would cost nothing.
    std::vector<int> gone(static_cast<size_t>(records));
    for (int i = 0; i < records; ++i) gone[size_t(i)] = i;
    std::shuffle(gone.begin(), gone.end(), random);
    gone.resize(size_t(std::min(records, kChanges)));
    ReplaceResult result;
    result.removals = int(gone.size());

    const std::string path = dir + "/store" + std::to_string(records) + ".vsq";
    lh::ItemStore::create(path);
    {
        lh::RefPtr<lh::PropertyRecordDatabase> db(new lh::PropertyRecordDatabase(path, 100));
        for (int i = 0; i < records; ++i) db->put(*photoRecord(keys[size_t(i)], i, 0));
        std::vector<lh::RefPtr<lh::PropertyRecord>> changed;
        for (int c : chosen) changed.push_back(photoRecord(keys[size_t(c)], c, 1 + c % 5));
        auto start = Clock::now();
        for (const auto& record : changed)
            if (!db->put(*record)) std::exit(1);
        result.replace = seconds(start);
        start = Clock::now();
        for (int c : gone) db->remove(keys[size_t(c)]);
        result.remove = seconds(start);
    }
    fs::remove(path);

    // The same puts, each into a store holding that one record only.
    const std::string single = dir + "/single.vsq";
    lh::ItemStore::create(single);
    {
        lh::RefPtr<lh::PropertyRecordDatabase> db(new lh::PropertyRecordDatabase(single, 100));
        std::vector<lh::RefPtr<lh::PropertyRecord>> changed;
        for (int c : chosen) changed.push_back(photoRecord(keys[0], c, 1 + c % 5));
        db->put(*photoRecord(keys[0], 0, 0));
        const auto start = Clock::now();
        for (const auto& record : changed)
            if (!db->put(*record)) std::exit(1);
        result.single = seconds(start);
    }
    fs::remove(single);

    // SQLite with the same bytes per record.
    const std::string file = dir + "/store.sqlite";
    fs::remove(file);
    sqlite3* sq = nullptr;
    check(sqlite3_open(file.c_str(), &sq), sq);
    check(sqlite3_exec(sq,
                       "PRAGMA synchronous=OFF; CREATE TABLE kv(k BLOB PRIMARY KEY, v BLOB)"
                       " WITHOUT ROWID; BEGIN;",
                       nullptr, nullptr, nullptr),
          sq);
    sqlite3_stmt *put = nullptr, *erase = nullptr;
    check(sqlite3_prepare_v2(sq, "INSERT OR REPLACE INTO kv VALUES(?, ?)", -1, &put, nullptr), sq);
    check(sqlite3_prepare_v2(sq, "DELETE FROM kv WHERE k = ?", -1, &erase, nullptr), sq);
    const std::string value(250, 'v'), other(250, 'w');
    auto store = [&](const lh::Uuid& key, const std::string& bytes) {
        sqlite3_bind_blob(put, 1, key.data(), 16, SQLITE_STATIC);
        sqlite3_bind_blob(put, 2, bytes.data(), int(bytes.size()), SQLITE_STATIC);
        check(sqlite3_step(put), sq);
        sqlite3_reset(put);
    };
    for (const lh::Uuid& key : keys) store(key, value);
    check(sqlite3_exec(sq, "COMMIT; BEGIN;", nullptr, nullptr, nullptr), sq);
    auto start = Clock::now();
    for (int c : chosen) store(keys[size_t(c)], other);
    check(sqlite3_exec(sq, "COMMIT; BEGIN;", nullptr, nullptr, nullptr), sq);
    result.sqliteReplace = seconds(start);
    start = Clock::now();
    for (int c : gone) {
        sqlite3_bind_blob(erase, 1, keys[size_t(c)].data(), 16, SQLITE_STATIC);
        check(sqlite3_step(erase), sq);
        sqlite3_reset(erase);
    }
    check(sqlite3_exec(sq, "COMMIT;", nullptr, nullptr, nullptr), sq);
    result.sqliteRemove = seconds(start);
    sqlite3_finalize(put);
    sqlite3_finalize(erase);
    sqlite3_close(sq);
    fs::remove(file);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    // "scans" or "records" runs one part only.
    const std::string part = argc > 1 ? argv[1] : "";
    if (!lh::ResourceLibrary::instance().loadFromProgramFolder()) {
        std::fprintf(stderr, "the resource library is needed beside the benchmark\n");
        return 1;
    }
    char pattern[] = "/tmp/lh-bench-XXXXXX";
    const std::string dir = ::mkdtemp(pattern);
    const std::vector<std::string> sources = writeSources(dir);

    if (part != "records") {
        std::printf("Scanning hard links of four 640 x 480 JPEG photos (processor time, all "
                    "threads; load %s)\n",
                    loadAverage().c_str());
        std::printf("%7s %10s %10s %6s %9s %9s %9s %9s %9s\n", "photos", "scan/s", "codec/s",
                    "ratio", "scan us", "codec us", "sqlite us", "rescan us", "sq.re us");
        std::vector<ScanResult> scans;
        std::vector<int> sizes;
        for (int i = 2; part == "scans" && i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
        if (sizes.empty() || *std::min_element(sizes.begin(), sizes.end()) <= 0)
            sizes = {250, 1000, 10000};
        for (int count : sizes) {
            const ScanResult r = scan(dir, sources, count);
            scans.push_back(r);
            std::printf("%7d %10.0f %10.0f %6.2f %9.1f %9.1f %9.1f %9.1f %9.1f\n", count,
                        count / r.first, count / r.codec, r.codec / r.first, 1e6 * r.first / count,
                        1e6 * r.codec / count, 1e6 * r.sqlite.first / count, 1e6 * r.rescan / count,
                        1e6 * r.sqlite.rescan / count);
        }
        const int firstSize = sizes.front(), lastSize = sizes.back();
        std::printf("first scan at %d: %.2f x the codec-alone processor time a photo\n", lastSize,
                    scans.back().first / scans.back().codec);
        std::printf("first scan per photo at %d: %.2f x that at %d\n", lastSize,
                    (scans.back().first / lastSize) / (scans.front().first / firstSize), firstSize);
        Stretch longest;
        for (const ScanResult& r : scans) {
            longest.wall = std::max(longest.wall, r.longestStep.wall);
            longest.processor = std::max(longest.processor, r.longestStep.processor);
        }
        std::printf("longest stretch without a chance to paint: %.1f ms wall, %.1f ms of the "
                    "thread's processor time (aim: at most 40)\n",
                    longest.wall * 1e3, longest.processor * 1e3);
        std::printf("rescan per photo at %d: %.2f x that at %d (target <= 1.20)\n\n", lastSize,
                    (scans.back().rescan / lastSize) / (scans.front().rescan / firstSize), firstSize);
    }
    if (part == "scans") {
        fs::remove_all(dir);
        return 0;
    }

    std::printf("Replacing %d photo records and removing up to as many (us per record)\n",
                kChanges);
    std::printf("%8s %9s %9s %9s %11s %10s\n", "records", "replace", "one-rec", "remove",
                "sq.replace", "sq.remove");
    std::vector<ReplaceResult> replaces;
    for (int records : {10000, 100000, 300000}) {
        const ReplaceResult r = replace(dir, records);
        replaces.push_back(r);
        std::printf("%8d %9.2f %9.2f %9.2f %11.2f %10.2f\n", records, 1e6 * r.replace / kChanges,
                    1e6 * r.single / kChanges, 1e6 * r.remove / r.removals,
                    1e6 * r.sqliteReplace / kChanges, 1e6 * r.sqliteRemove / r.removals);
    }
    std::printf("replace per record at 300,000: %.2f x that at 10,000 (target <= 1.20)\n",
                replaces.back().replace / replaces.front().replace);
    std::printf("remove per record at 300,000: %.2f x that at 10,000\n",
                (replaces.back().remove / replaces.back().removals) /
                    (replaces.front().remove / replaces.front().removals));
    fs::remove_all(dir);
    return 0;
}
