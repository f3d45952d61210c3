/*
 * Checks how a DeviceWatcher turns mount changes and relayed messages into events for its
 * listeners. Folders in a temporary directory play the cards, a fake mount list says what is
 * mounted, and timers are advanced by hand, so no real time passes. In these tests the first tick
 * comes 1000 ms after polling starts and the following ones 3000 ms apart. Whether the mount list
 * is written before or after watch() matters: what is listed before counts as present at the
 * start. One test leaves the watcher out and counts the pictures of a FolderDevice directly.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <functional>

#include "LauncherTestSupport.h"
#include "acquire/launcher/DeviceWatcher.h"
#include "acquire/launcher/FolderDevice.h"
#include "acquire/launcher/MediaKinds.h"
#include "testsupport/ChildProcess.h"

namespace lh {
namespace {

using namespace test;

// What a listener could learn at the moment of the event. Code 100 is an arrival and 101 a
// removal; kind and count are filled in for arrivals only.
struct Event {
    int32_t code;
    std::string path;
    int32_t kind;
    int32_t count;
    bool operator==(const Event&) const = default;
};

// Found by GoogleTest through the type's namespace, so a failed comparison prints the fields
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Event& e) {
    return out << "{" << e.code << ", " << e.path << ", " << e.kind << ", " << e.count << "}";
}

class EventRecorder : public DeviceEventListener {
public:
    // The source is asked for kind and count only on an arrival. Other events store 0 for both,
    // which is why a removal is compared with {101, root, 0, 0}.
    void onEvent(DeviceWatcher* source, const int32_t* code) override {
        events.push_back({*code, source->path(),
                          *code == DeviceWatcher::kArrived ? source->kind() : 0,
                          *code == DeviceWatcher::kArrived ? source->count() : 0});
        if (during) {
            // The callback is moved out and the member cleared before it runs, so an event raised
            // from inside it is recorded but does not start it again.
            auto run = std::move(during);
            during = nullptr;
            run();
        }
    }
    std::vector<Event> events;
    std::function<void()> during;  // runs once inside the next event
};

class DeviceWatcherTest : public ::testing::Test {
protected:
    DeviceWatcherTest() : mounts_(dir_.file("mounts")) {}

    // Creates the folder and returns its path with a trailing slash, the form in which the device
    // list keeps its roots.
    std::string card(const std::string& name) {
        std::filesystem::create_directories(dir_.file(name));
        return dir_.file(name) + "/";
    }
    void jpeg(const std::string& path) { writeJpeg(path); }

    // The recorder is added after construction, so anything raised by the constructor itself would
    // not be seen. The returned watcher must not outlive the fixture, since it is given the
    // address of recorder_.
    std::unique_ptr<DeviceWatcher> watch(bool acquisitionPresent = false) {
        auto watcher = std::make_unique<DeviceWatcher>(acquisitionPresent, false);
        watcher->listeners().add(&recorder_);
        return watcher;
    }

    TempDir dir_;
    FakeMounts mounts_;
    ManualTimers timers_;
    EventRecorder recorder_;
};

TEST_F(DeviceWatcherTest, CardPutIntoAReaderListedAtStartIsReportedWhenItHoldsJpegFiles) {
    struct Case {
        std::vector<std::string> files;  // below the card
        bool reported;
    };
    // The rows show the rule for a picture: the extension matches in either case and at any depth,
    // while names starting with a dot are passed over, both for files and for whole folders.
    const Case cases[] = {
        {{"DCIM/100CANON/IMG_0001.JPG"}, true},
        {{"deep/er/still/photo.JPEG"}, true},
        {{"photo.jpeg", "notes.txt"}, true},
        {{"notes.txt", "clip.mov"}, false},
        {{".x.jpg"}, false},
        {{".hidden/inside.jpg"}, false},
        {{}, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        recorder_.events.clear();
        // Each case gets a folder of its own, card0, card1 and so on, so that files of an earlier
        // case cannot be counted.
        const std::string root = card("card" + std::to_string(n++));
        for (const auto& file : c.files) {
            if (file.ends_with(".txt") || file.ends_with(".mov"))
                writeFile(root + file, "not a picture");
            else
                jpeg(root + file);
        }
        mounts_.write({root + "\tno medium"});
        auto watcher = watch();
        EXPECT_TRUE(recorder_.events.empty());
        ASSERT_NE(watcher->list().find(root), nullptr);
        timers_.advance(1000);  // the reader is empty: back to new, no event
        EXPECT_EQ(watcher->list().find(root)->state(), MediaDevice::kNew);
        EXPECT_TRUE(recorder_.events.empty());

        mounts_.write({root + "\tremovable\tvfat"});
        // The previous tick came at 1000 ms, so the next is due at 4000. This step stops at 3999,
        // and the single millisecond after it triggers the tick.
        timers_.advance(2999);
        EXPECT_TRUE(recorder_.events.empty());
        timers_.advance(1);
        if (c.reported) {
            ASSERT_EQ(recorder_.events.size(), 1u);
            EXPECT_EQ(recorder_.events[0],
                      (Event{100, root, kMediaRemovable, static_cast<int32_t>(1)}));
        } else {
            EXPECT_TRUE(recorder_.events.empty());
        }
        // A card without pictures becomes handled as well, so later ticks leave it alone.
        EXPECT_EQ(watcher->list().find(root)->state(), MediaDevice::kHandled);
        // Reported once only.
        timers_.advance(3000);
        EXPECT_EQ(recorder_.events.size(), c.reported ? 1u : 0u);
    }
}

// Ten seconds cover several ticks, so the silence is not just a matter of having waited too
// little. The card stays listed because its reader has to be watched for the next medium.
TEST_F(DeviceWatcherTest, MediaMountedAtStartAreNeverOfferedButPolled) {
    const std::string root = card("card");
    jpeg(root + "DCIM/a.jpg");
    const std::string disc = card("disc");
    jpeg(disc + "b.jpg");
    mounts_.write({root + "\tremovable\tvfat", disc + "\tcdrom\tiso9660"});
    auto watcher = watch();
    timers_.advance(10000);
    EXPECT_TRUE(recorder_.events.empty());
    ASSERT_NE(watcher->list().find(root), nullptr);
    EXPECT_EQ(watcher->list().find(disc), nullptr);  // discs are not polled
}

TEST_F(DeviceWatcherTest, CardTakenOutGoesBackToNewAndTheNextCardIsReported) {
    const std::string root = card("reader");
    mounts_.write({root + "\tno medium"});
    auto watcher = watch();
    timers_.advance(1000);
    jpeg(root + "DCIM/first.jpg");
    mounts_.write({root + "\tremovable\tvfat"});
    timers_.advance(3000);
    ASSERT_EQ(recorder_.events.size(), 1u);

    std::filesystem::remove_all(root + "DCIM");
    mounts_.write({root + "\tno medium"});
    timers_.advance(3000);
    EXPECT_EQ(recorder_.events.size(), 1u);  // no event for taking it out
    // Going back to new is what allows the next card in the same reader to be reported; a handled
    // device would stay silent.
    EXPECT_EQ(watcher->list().find(root)->state(), MediaDevice::kNew);

    jpeg(root + "DCIM/second.jpg");
    jpeg(root + "DCIM/third.jpg");
    mounts_.write({root + "\tremovable\tvfat"});
    timers_.advance(3000);
    ASSERT_EQ(recorder_.events.size(), 2u);
    // The count of 2 belongs to the second card alone and shows that counting for an event does
    // not stop at the first picture.
    EXPECT_EQ(recorder_.events[1], (Event{100, root, kMediaRemovable, 2}));
}

// A removal can be noticed in two ways: pollMountTable reports it at once, and without that call
// the next tick finds that the root has left the mount list. The reader was there from the start
// and never offered, yet its removal is still reported.
TEST_F(DeviceWatcherTest, UnpluggedReaderIsReportedGoneOnTheMountChangeOrTheNextTick) {
    for (bool mountChangeHeard : {true, false}) {
        SCOPED_TRACE(mountChangeHeard);
        recorder_.events.clear();
        const std::string root = card(mountChangeHeard ? "r1" : "r2");
        mounts_.write({root + "\tremovable\tvfat"});
        auto watcher = watch();
        timers_.advance(1000);
        mounts_.write({});
        if (mountChangeHeard) {
            watcher->pollMountTable();
            ASSERT_EQ(recorder_.events.size(), 1u);
        } else {
            EXPECT_TRUE(recorder_.events.empty());
            timers_.advance(3000);
            ASSERT_EQ(recorder_.events.size(), 1u);
        }
        EXPECT_EQ(recorder_.events[0], (Event{101, root, 0, 0}));
        EXPECT_EQ(watcher->list().find(root), nullptr);
        // Nothing is left to poll: no timer runs.
        EXPECT_EQ(watcher->list().timerId(), 0u);
    }
}

TEST_F(DeviceWatcherTest,
       RelayedArrivalIsListedEvenWithTheAcquisitionServiceAndReportedAtTheNextTick) {
    const std::string root = card("relayed");
    jpeg(root + "DCIM/x.jpg");
    auto watcher = watch(true);
    mounts_.write({root + "\tremovable\tvfat"});
    watcher->pollMountTable();
    EXPECT_EQ(watcher->list().find(root), nullptr);  // the service reports mounts itself

    // Only the code 0x8000 announces an arrival. Both 0x8001 and 0 must be ignored, even though
    // the path names a mounted card.
    watcher->onNewDeviceMessage(0x8001, root);
    watcher->onNewDeviceMessage(0, root);
    EXPECT_EQ(watcher->list().find(root), nullptr);

    // The relay names the mount point with or without its slash.
    watcher->onNewDeviceMessage(0x8000, root.substr(0, root.size() - 1));
    // The path was sent without its last slash but is found with it, so the list brings both
    // spellings to one form and cannot hold the same mount twice.
    ASSERT_NE(watcher->list().find(root), nullptr);
    EXPECT_TRUE(recorder_.events.empty());
    timers_.advance(1000);
    ASSERT_EQ(recorder_.events.size(), 1u);
    EXPECT_EQ(recorder_.events[0], (Event{100, root, kMediaRemovable, 1}));
}

TEST_F(DeviceWatcherTest, OnlyRemovableAndDiscMountsAreListedEachOnce) {
    const std::string removable = card("stick");
    const std::string disc = card("cd");
    const std::string fixed = card("disk");
    const std::string remote = card("net");
    jpeg(fixed + "a.jpg");
    jpeg(remote + "a.jpg");
    jpeg(disc + "a.jpg");
    // Created before the mounts are written, so all four count as arrivals. That is why the disc
    // is listed here, while a disc present at the start is not.
    auto watcher = watch();
    mounts_.write({removable + "\tremovable\texfat", disc + "\tcdrom\tISO9660",
                   fixed + "\tfixed\text4", remote + "\tremote\tnfs4"});
    watcher->pollMountTable();
    // Announces the stick a second time after the poll; the size check below proves it was not
    // listed twice.
    watcher->volumeArrived(removable);
    watcher->onNewDeviceMessage(0x8000, fixed);
    watcher->onNewDeviceMessage(0x8000, remote);
    EXPECT_FALSE(watcher->list().add(fixed, false));
    EXPECT_FALSE(watcher->list().add(remote, false));
    // A path that is not in the mount list is refused as well.
    EXPECT_FALSE(watcher->list().add(dir_.path() + "/nowhere/", false));
    ASSERT_EQ(watcher->list().devices().size(), 2u);
    EXPECT_EQ(watcher->list().devices()[0]->root(), removable);
    EXPECT_EQ(watcher->list().devices()[1]->root(), disc);
    // A disc is reported with the folder kind, so a listener cannot tell it from a folder by kind
    // alone.
    EXPECT_EQ(mediaKindOfPath(disc), kMediaFolder);
    EXPECT_EQ(mediaKindOfPath(removable), kMediaRemovable);
    EXPECT_EQ(mediaKindOfPath("WIA:camera"), kMediaAcquisition);

    timers_.advance(1000);
    // Both devices are examined at this tick, but the stick holds no pictures, so only the disc
    // yields an event.
    ASSERT_EQ(recorder_.events.size(), 1u);
    EXPECT_EQ(recorder_.events[0], (Event{100, disc, kMediaFolder, 1}));
}

TEST_F(DeviceWatcherTest, MediumArrivingWhileAListenerRunsIsOfferedAfterIt) {
    const std::string first = card("first");
    const std::string second = card("second");
    jpeg(first + "a.jpg");
    jpeg(second + "b.jpg");
    auto watcher = watch();
    mounts_.write({first + "\tremovable\tvfat"});
    watcher->pollMountTable();
    // While the first is offered (a prompt is open), the second arrives: it
    // is listed, but no tick may start inside the running one.
    recorder_.during = [&] {
        mounts_.write({first + "\tremovable\tvfat", second + "\tremovable\tvfat"});
        watcher->pollMountTable();
        EXPECT_NE(watcher->list().find(second), nullptr);
        // The list's timer is stopped while listeners run, and the arrival must not start one; a
        // tick that began inside an open prompt would offer the second medium on top of the first.
        EXPECT_EQ(TimerService::runningCount(), 0u);
        EXPECT_EQ(watcher->list().timerId(), 0u);
    };
    timers_.advance(1000);
    // The second medium was listed during this tick but is not examined in it; it waits for the
    // next one, 3000 ms later.
    ASSERT_EQ(recorder_.events.size(), 1u);
    EXPECT_EQ(recorder_.events[0].path, first);
    // One timer, the list's current one.
    EXPECT_EQ(TimerService::runningCount(), 1u);
    EXPECT_TRUE(TimerService::isRunning(watcher->list().timerId()));

    timers_.advance(3000);
    ASSERT_EQ(recorder_.events.size(), 2u);
    EXPECT_EQ(recorder_.events[1].path, second);
    EXPECT_EQ(watcher->list().find(second)->state(), MediaDevice::kHandled);
}

// Expects the date stored in a picture to win over the file time, and the file time to stand in
// where no such date can be read, even for a cut-off or an empty file.
TEST_F(DeviceWatcherTest, FullCountDatesPicturesAndCountsDamagedOnes) {
    const std::string root = card("dated");
    jpeg(root + "exif.jpg");
    // Needs exiftool on the machine. The -overwrite_original option keeps it from leaving a backup
    // copy beside the picture.
    ASSERT_EQ(ChildProcess::run({"exiftool", "-q", "-overwrite_original",
                                 "-AllDates=2019:05:06 07:08:09", root + "exif.jpg"},
                                nullptr, ChildProcess::Errors::kInherit),
              0);
    jpeg(root + "plain.jpg");
    jpeg(root + "truncated.jpg");
    std::filesystem::resize_file(root + "truncated.jpg", 40);
    writeFile(root + "empty.jpg", "");
    // 2001-02-03 04:05:06 UTC as both file times' candidate.
    const time_t stamp = 981173106;
    // The times are set last because writing or resizing a file would refresh them. exif.jpg is
    // left out, so its file time differs from the date written into it.
    for (const char* name : {"plain.jpg", "truncated.jpg", "empty.jpg"}) {
        utimbuf times{stamp, stamp};
        ASSERT_EQ(::utime((root + name).c_str(), &times), 0);
    }
    mounts_.write({root + "\tremovable\tvfat"});
    FolderDevice device(root);
    // With true the search ends at the first hit and returns 1 although four files match, and it
    // collects no pictures.
    EXPECT_EQ(device.countPictures(true), 1);
    EXPECT_EQ(device.pictureCount(), 0);  // stopping at the first opens nothing
    ASSERT_EQ(device.countPictures(false), 4);
    // The expected fields come from the same stamp through fromTime rather than from written-out
    // numbers, so the check does not depend on the time zone in which the date is expressed.
    const DateTime fileDate = DateTime::fromTime(stamp);
    std::map<std::string, DateTime> dates;
    for (const auto& picture : device.pictures().pictures()) {
        // The root ends in a slash, so cutting off its length leaves just the file name, such as
        // "plain.jpg", as the key.
        dates[picture.path.substr(root.size())] = picture.imageDate;
        EXPECT_FALSE(picture.id.isNil());
    }
    const DateTime exifDate = dates["exif.jpg"];
    EXPECT_EQ(exifDate.year, 2019);
    EXPECT_EQ(exifDate.month, 5);
    EXPECT_EQ(exifDate.day, 6);
    EXPECT_EQ(exifDate.hour, 7);
    EXPECT_EQ(exifDate.minute, 8);
    EXPECT_EQ(exifDate.second, 9);
    for (const char* name : {"plain.jpg", "truncated.jpg", "empty.jpg"}) {
        EXPECT_EQ(dates[name].year, fileDate.year) << name;
        EXPECT_EQ(dates[name].day, fileDate.day) << name;
        EXPECT_EQ(dates[name].hour, fileDate.hour) << name;
        EXPECT_EQ(dates[name].second, fileDate.second) << name;
    }
}

}  // namespace
}  // namespace lh

namespace lh {
namespace {

// A medium present at the start stays silent through the ticks at 1000 and 4000 ms. The relayed
// message makes the listed device eligible after all, so the tick at 7000 reports it, and the one
// at 10000 does not repeat it.
TEST_F(DeviceWatcherTest, RelayForAMediumMountedBeforeTheStartOffersItAfterAll) {
    const std::string root = card("early");
    jpeg(root + "DCIM/a.jpg");
    mounts_.write({root + "\tremovable\tvfat"});
    auto watcher = watch();
    timers_.advance(4000);
    EXPECT_TRUE(recorder_.events.empty());  // present at the start: never offered by itself
    watcher->onNewDeviceMessage(0x8000, root);
    timers_.advance(3000);
    ASSERT_EQ(recorder_.events.size(), 1u);
    EXPECT_EQ(recorder_.events[0], (Event{100, root, kMediaRemovable, 1}));
    timers_.advance(3000);
    EXPECT_EQ(recorder_.events.size(), 1u);
}

}  // namespace
}  // namespace lh
