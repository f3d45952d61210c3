/*
 * Checks what a commit of an edited picture does to the photo on disk. A test adds a photo to the
 * library, takes its picture, edits it with crop, turn or another operation, commits, and then
 * looks at the file, the stored angle, the photo's properties and the messages in ui.texts. By
 * default the earlier photo stays beside the new one as a numbered copy; the ImageOverwriteOnEdit
 * setting turns that off. Faults, settings and the state to compare with have to be in place
 * before the commit. Two tests use the real file system instead of the one that can be made to
 * fail.
 */
#include "library/PhotoFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "PhotoFileTestKit.h"
#include "imaging/CropOp.h"
#include "imaging/DibMask.h"
#include "imaging/RotateOp.h"
#include "imaging/TintOp.h"
#include "imaging/correction/InstantFixOp.h"
#include "library/FolderCollector.h"
#include "library/FolderScanner.h"
#include "library/GlobalJpegCodec.h"
#include "shared/config/ApplicationConfig.h"

namespace lh {
namespace {

using namespace lh::test;
namespace fs = std::filesystem;

// Keeps the part of the picture between the fractions given.
void crop(Picture& picture, double left, double top, double right, double bottom) {
    // The fractions refer to the picture as it is now, so after a turn they are measured on the
    // turned picture. A failed ASSERT in this helper ends only the helper; the calling test runs
    // on.
    const DibSize size = picture.getSize();
    DibMask mask(0, 0, size.width, size.height);
    mask.left = left, mask.top = top, mask.right = right, mask.bottom = bottom;
    RefPtr<CropOp> op(new CropOp(mask));
    ASSERT_TRUE(picture.getDib()->apply(op.get()));
}

// The angle is in degrees and adds to the one the photo is already shown at: a photo stored at 90
// and turned by 90 is saved as 180.
void turn(Picture& picture, int32_t angle) {
    RefPtr<RotateOp> op(new RotateOp(angle));
    ASSERT_TRUE(picture.getDib()->apply(op.get()));
}

// The size in the file itself, without the stored angle; for a photo turned by 90 it has width and
// height the other way round from pixelSize.
DibSize decodedSize(const std::string& path) {
    JpegCodec codec;
    DibSize size;
    codec.readSizeFile(path, &size);
    return size;
}

// Like decodedSize, this uses a codec of its own and not the shared one, and gives the pixels as
// they lie in the file.
RefPtr<Dib> decoded(const std::string& path) {
    JpegCodec codec;
    DibSize size;
    return codec.decodeFile(path, &size, 0, 0);
}

// Lists folders as well as files, so anything left behind by a save shows up in the comparison.
std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The quantisation tables of a JPEG file: what its quality made.
std::vector<std::vector<uint8_t>> tablesOf(const std::string& path) {
    // 0xDB marks the segments of a JPEG file that define quantisation tables.
    return segmentsOf(path, 0xDB);
}

// Gives the tables to expect for a quality by encoding a small image with it. They can be compared
// with those of any photo because they follow from the quality, not from the picture. The scratch
// file is written over on each call.
std::vector<std::vector<uint8_t>> tablesAt(int quality, const std::string& scratch) {
    RefPtr<Dib> image = quadrantImage(32, 32);
    writeImageJpeg(scratch, *image, quality);
    return tablesOf(scratch);
}

// The crop is made on the turned view but has to be carried back to the file's own direction: 1000
// x 2000 as shown, cut to 500 x 2000, becomes 2000 x 500 in the file.
TEST_F(PhotoFileTest, ACropOfATurnedPhotoIsSavedUnturnedAndKeepsItsAngle) {
    RefPtr<PhotoItem> item = addPhoto("long.jpg", 2000, 1000, 90);
    const std::string path = photoPath("long.jpg");
    // Taken before the edit, as the commit replaces the file at this path.
    const FileState original(path);
    RefPtr<Picture> picture = fileOf(item.get())->picture(0, 0, true);
    ASSERT_EQ(picture->getSize(), (DibSize{1000, 2000}));
    // The left half as shown is the bottom half of the file.
    crop(*picture, 0, 0, 0.5, 1);
    picture->commit();

    EXPECT_TRUE(ui.texts.empty());
    EXPECT_EQ(storedAngle(item->id()), 90);
    ASSERT_EQ(decodedSize(path), (DibSize{2000, 500}));
    RefPtr<Dib> saved = decoded(path);
    // Both points lie in the upper part of the saved image, yet show the bottom colours: the rows
    // kept are the lower 500 of the original 1000.
    EXPECT_TRUE(near(pixelAt(*saved, 20, 250), kBottomLeft));
    EXPECT_TRUE(near(pixelAt(*saved, 1980, 250), kBottomRight));
    EXPECT_EQ(fileOf(item.get())->pixelSize(), (DibSize{500, 2000}));
    // The edit is the picture's base now; it still shows the crop.
    EXPECT_EQ(picture->getDib()->undoCount(), 0);
    EXPECT_EQ(picture->getSize(), (DibSize{500, 2000}));
    // Copy mode: the photo as it was lies beside it.
    EXPECT_EQ(FileState(path + ".copy1"), original);
}

// Turned by 90, the 400 x 200 photo is shown as 200 x 400, and its top half is 200 x 200.
TEST_F(PhotoFileTest, ATurnWithAnEditIsSavedIntoTheAngleNotThePixels) {
    RefPtr<PhotoItem> item = addPhoto("a.jpg", 400, 200);
    RefPtr<Picture> picture = fileOf(item.get())->picture(0, 0, true);
    turn(*picture, 90);
    crop(*picture, 0, 0, 1, 0.5);  // the top half as shown: the file's left half
    picture->commit();
    EXPECT_EQ(storedAngle(item->id()), 90);
    const std::string path = photoPath("a.jpg");
    ASSERT_EQ(decodedSize(path), (DibSize{200, 200}));
    RefPtr<Dib> saved = decoded(path);
    // The saved image is square, so its size says nothing about direction. The corner colours do:
    // the left side of the file is still its left side.
    EXPECT_TRUE(near(pixelAt(*saved, 10, 10), kTopLeft));
    EXPECT_TRUE(near(pixelAt(*saved, 10, 190), kBottomLeft));
}

TEST_F(PhotoFileTest, ASavedPhotoIsANewFileWithTheTimesOfTheSave) {
    RefPtr<PhotoItem> item = addPhoto("a.jpg", 120, 90);
    const std::string path = photoPath("a.jpg");
    // The two entries are the access time and the modification time.
    const timespec old[2] = {{978307200, 0}, {978307200, 0}};  // 2001
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
    // Makes the photo take up the changed file time, so that the later check sees the save replace
    // an old value.
    fileOf(item.get())->refresh();
    ASSERT_EQ(item->properties()->get("timestamp").toDateTime().year, 2001);
    RefPtr<Picture> picture = fileOf(item.get())->picture(0, 0, true);
    crop(*picture, 0.25, 0.25, 0.75, 0.75);
    picture->commit();
    // Only a lower bound: the time comes from the clock at the moment of the save.
    EXPECT_GE(item->properties()->get("timestamp").toDateTime().year, 2023);
    // The middle half of 120 x 90 in each direction, so the properties follow the new file and not
    // the old one.
    EXPECT_EQ(fileOf(item.get())->pixelSize(), (DibSize{60, 45}));
}

// Saves the same photo twice with the fix. The first save sets the flag as the number 1; the
// second finds it set and must leave it alone.
TEST_F(PhotoFileTest, InstantFixIsNotedOnceWhenSaved) {
    RefPtr<PhotoItem> item = addPhoto("a.jpg", 120, 90);
    PhotoFile* file = fileOf(item.get());
    RefPtr<Picture> picture = file->picture(0, 0, true);
    RefPtr<InstantFixOp> fix(new InstantFixOp);
    ASSERT_TRUE(picture->getDib()->apply(fix.get()));
    picture->commit();
    EXPECT_TRUE(file->instantFixed());
    EXPECT_EQ(item->properties()->get("instantFixed").toInt(), 1);
    // Noted in a form of its own, it stays as it is: the flag is not
    // written a second time.
    item->properties()->set("instantFixed", PropertyValue::fromString("1"), true);
    // The text form also counts as fixed, which is why the second save has nothing to note.
    ASSERT_TRUE(file->instantFixed());
    picture = file->picture(0, 0, true);
    ASSERT_TRUE(picture->getDib()->apply(fix.get()));
    picture->commit();
    // Had the flag been written again, it would be a number as after the first save.
    EXPECT_TRUE(item->properties()->get("instantFixed").isString());
    EXPECT_TRUE(ui.texts.empty());
    // Both commits did replace the file, so the untouched flag does not come from a save that was
    // skipped.
    EXPECT_EQ(files.replaced.size(), 2u);
}

TEST_F(PhotoFileTest, CopyModeCopiesThePhotoToTheFirstFreeNumberedName) {
    RefPtr<PhotoItem> item = addPhoto("a.jpg", 120, 90);
    const std::string path = photoPath("a.jpg");
    // Takes the first number, with contents that can be told from a photo, so that a copy written
    // over it would be noticed.
    writeBytes(path + ".copy1", {7, 7, 7});
    ::chmod(path.c_str(), 0604);
    // Taken after the change of mode, so it describes the file as the save will find it.
    const FileState first(path);
    RefPtr<Picture> picture = fileOf(item.get())->picture(0, 0, true);
    crop(*picture, 0, 0, 0.5, 0.5);
    picture->commit();
    // The copy holds the photo as it was before this save, under the next number.
    EXPECT_EQ(FileState(path + ".copy2"), first);
    EXPECT_EQ(readBytes(path + ".copy1"), (std::vector<uint8_t>{7, 7, 7}));
    EXPECT_EQ(decodedSize(path), (DibSize{60, 45}));

    // A folder of the next name is passed over.
    fs::create_directory(path + ".copy3");
    // The photo is now the result of the first save; the second copy has to match this and not the
    // very first photo.
    const FileState second(path);
    picture = fileOf(item.get())->picture(0, 0, true);
    crop(*picture, 0, 0, 0.5, 0.5);
    picture->commit();
    EXPECT_TRUE(fs::is_directory(path + ".copy3"));
    EXPECT_EQ(FileState(path + ".copy4"), second);
    // Half of 60 x 45 would be 30 x 22.5; the saved height is 22.
    EXPECT_EQ(decodedSize(path), (DibSize{30, 22}));
    // The earlier photo is copied, not moved aside, so no step leaves its path without a file.
    EXPECT_TRUE(files.moved.empty());
    EXPECT_TRUE(files.removed.empty());
    EXPECT_TRUE(ui.texts.empty());
}

// With the setting on, the folder holds the photo alone after the save: no numbered copy and no
// leftover of the writing.
TEST_F(PhotoFileTest, OverwriteModeLeavesNoCopy) {
    settings.dwords["ImageOverwriteOnEdit"] = 1;
    RefPtr<PhotoItem> item = addPhoto("a.jpg", 120, 90);
    RefPtr<Picture> picture = fileOf(item.get())->picture(0, 0, true);
    crop(*picture, 0, 0, 0.5, 0.5);
    picture->commit();
    EXPECT_EQ(namesIn(dir.file("photos")), (std::set<std::string>{"a.jpg"}));
    EXPECT_EQ(decodedSize(photoPath("a.jpg")), (DibSize{60, 45}));
    EXPECT_TRUE(files.removed.empty());
    EXPECT_TRUE(ui.texts.empty());
}

// Runs the same edit against one fault at a time. The cases show the order of the steps: the space
// check and the copy come before the replacement, so only a failed replacement leaves a copy
// behind among the failures.
TEST_F(PhotoFileTest, AFailedSaveLeavesThePhotoAsItWasAndSaysSo) {
    struct Case {
        const char* name;
        std::function<void(FaultFileSystem&, const std::string& path)> fault;
        // The disk-full text appears only for the free space check; a copy or replacement that
        // fails with ENOSPC gives the general text.
        const char* message;  // null: saved
        bool copyLeft;
    };
    // Free space that cannot be found out does not stop the save, unlike free space known to be
    // too small.
    const Case cases[] = {
        {"no free space", [](FaultFileSystem& f, const std::string&) { f.freeBytes = 100; },
         PhotoFile::kDiskFullText, false},
        {"free space unknown",
         [](FaultFileSystem& f, const std::string&) { f.freeSpaceError = EIO; }, nullptr, true},
        {"photo cannot be read",
         [](FaultFileSystem& f, const std::string& path) { f.statErrors[path] = EACCES; },
         PhotoFile::kSaveFailedText, false},
        {"copy fails", [](FaultFileSystem& f, const std::string&) { f.copyError = ENOSPC; },
         PhotoFile::kSaveFailedText, false},
        {"replace fails", [](FaultFileSystem& f, const std::string&) { f.replaceError = ENOSPC; },
         PhotoFile::kSaveFailedText, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A name of its own for each case, so that no case works on a photo that another has
        // changed.
        const std::string name = numberedPhoto("p", n++);
        RefPtr<PhotoItem> item = addPhoto(name, 120, 90, 90);
        const std::string path = photoPath(name);
        const FileState original(path);
        // Clears the faults and records of the case before. The new fault is set only after the
        // photo was added, so it strikes nothing but the edit and its save.
        files = FaultFileSystem();
        ui.texts.clear();
        c.fault(files, path);

        RefPtr<Picture> picture = fileOf(item.get())->picture(0, 0, true);
        // The turn makes the stored angle a witness: 90 + 90 = 180 is right only together with the
        // new pixels.
        turn(*picture, 90);
        crop(*picture, 0, 0, 0.5, 0.5);
        picture->commit();

        if (c.message) {
            EXPECT_EQ(FileState(path), original) << c.name;
            EXPECT_EQ(ui.texts, (std::vector<std::string>{c.message})) << c.name;
            // The photo keeps its pixels, so it keeps its angle.
            EXPECT_EQ(storedAngle(item->id()), 90) << c.name;
        } else {
            EXPECT_FALSE(FileState(path) == original) << c.name;
            EXPECT_TRUE(ui.texts.empty()) << c.name;
            EXPECT_EQ(storedAngle(item->id()), 180) << c.name;
        }
        // A copy made before a later step failed stays beside the photo.
        EXPECT_EQ(fs::exists(path + ".copy1"), c.copyLeft) << c.name;
        if (c.copyLeft) {
            EXPECT_EQ(FileState(path + ".copy1"), original) << c.name;
        }
        // The picture shows the edit either way.
        EXPECT_EQ(picture->getDib()->undoCount(), 0) << c.name;
        // Removed so that the listing at the end shows only photos and whatever a save should not
        // have left.
        fs::remove(path + ".copy1");
    }
    // Nothing else was left in the folder.
    std::set<std::string> expected;
    for (int i = 0; i < n; ++i) expected.insert(numberedPhoto("p", i));
    EXPECT_EQ(namesIn(dir.file("photos")), expected);
}

// The new photo is encoded before the old one is copied, so an encoding that fails leaves nothing
// to tidy up.
TEST_F(PhotoFileTest, AnEncodingThatFailsMakesNoNumberedCopy) {
    RefPtr<PhotoItem> item = addPhoto("a.jpg", 120, 90);
    const std::string path = photoPath("a.jpg");
    RefPtr<Picture> picture = fileOf(item.get())->picture(0, 0, true);
    crop(*picture, 0, 0, 0.5, 0.5);
    // The file changed under the program: its markers end before any scan.
    std::vector<uint8_t> bytes = readBytes(path);
    // Cut short after the picture was taken and edited, so the trouble is met first during the
    // commit.
    bytes.resize(200);
    writeBytes(path, bytes);
    picture->commit();
    EXPECT_EQ(ui.texts, (std::vector<std::string>{PhotoFile::kSaveFailedText}));
    // The damaged file is left exactly as the save found it.
    EXPECT_EQ(readBytes(path), bytes);
    EXPECT_TRUE(files.copied.empty());
    EXPECT_FALSE(fs::exists(path + ".copy1"));
}

// The save encodes the pixels anew, so whatever else the file carried has to be brought over from
// the old file.
TEST_F(PhotoFileTest, CameraMetadataAndTheColourProfileSurviveASave) {
    const std::string path = photoPath("camera.jpg");
    writeCameraPhoto(path, 160, 120);
    // 0xE2 marks the APP2 segments, where a JPEG file carries its colour profile. They are read
    // before the save to be compared byte for byte.
    const auto profile = segmentsOf(path, 0xE2);
    ASSERT_EQ(profile.size(), 1u);
    RefPtr<PhotoItem> item = addFile(path);
    RefPtr<Picture> picture = fileOf(item.get())->picture(0, 0, true);
    crop(*picture, 0.25, 0.25, 0.75, 0.75);
    picture->commit();
    ASSERT_TRUE(ui.texts.empty());
    ASSERT_EQ(decodedSize(path), (DibSize{80, 60}));
    EXPECT_EQ(exiftoolValue(path, "EXIF:DateTimeOriginal"), "2011:07:04 09:15:00");
    EXPECT_EQ(exiftoolValue(path, "EXIF:Make"), "Fieldcam");
    EXPECT_EQ(exiftoolValue(path, "EXIF:Model"), "FC-12");
    EXPECT_EQ(exiftoolValue(path, "XMP-dc:Title"), "Harbour at dawn");
    EXPECT_EQ(segmentsOf(path, 0xE2), profile);

    // A photo without metadata is saved plainly.
    RefPtr<PhotoItem> bare = addPhoto("bare.jpg", 120, 90);
    picture = fileOf(bare.get())->picture(0, 0, true);
    crop(*picture, 0, 0, 0.5, 0.5);
    picture->commit();
    // 0xE1 is the APP1 segment used for EXIF and XMP: none is made up for a photo that had none.
    // The APP0 segment, 0xE0, is there once.
    EXPECT_TRUE(segmentsOf(photoPath("bare.jpg"), 0xE1).empty());
    EXPECT_TRUE(segmentsOf(photoPath("bare.jpg"), 0xE2).empty());
    EXPECT_EQ(segmentsOf(photoPath("bare.jpg"), 0xE0).size(), 1u);
}

// Compares quantisation tables, since a JPEG file does not state the quality it was saved with.
TEST_F(PhotoFileTest, TheConfiguredQualityIsUsedAndTheSharedCodecKeepsItsOwn) {
    struct Case {
        int configured;
        int used;
    };
    // Values from 1 to 100 are used as given; 0 and 150 lie outside and fall back to 90.
    const Case cases[] = {{75, 75}, {0, 90}, {150, 90}, {100, 100}, {1, 1}};
    int n = 0;
    for (const Case& c : cases) {
        ApplicationConfig config;
        ASSERT_TRUE(config.parse(
            "<GetApplicationConfigResult><Application><AssetExportRequirements><ImageUpload>"
            "<SupportedFormat><FormatName>JPEG</FormatName><FileExtensions>jpg</FileExtensions>"
            "<CompressionQualityFactor>" +
            std::to_string(c.configured) +
            "</CompressionQualityFactor></SupportedFormat>"
            "</ImageUpload></AssetExportRequirements></Application></GetApplicationConfigResult>"));
        useConfig(&config);
        const std::string name = numberedPhoto("q", n++);
        RefPtr<PhotoItem> item = addPhoto(name, 120, 90);
        RefPtr<Picture> picture = fileOf(item.get())->picture(0, 0, true);
        crop(*picture, 0, 0, 0.5, 0.5);
        picture->commit();
        EXPECT_EQ(tablesOf(photoPath(name)), tablesAt(c.used, dir.file("reference.jpg")))
            << c.configured;
        // The configured quality applies to this save alone and must not stay behind in the codec
        // that other code shares.
        EXPECT_EQ(globalJpegCodec().quality(), 90) << c.configured;
        // The configuration lives only for this turn of the loop, so it is taken out of use before
        // it is destroyed.
        useConfig(nullptr);
    }
    // Without a configuration: 90.
    RefPtr<PhotoItem> item = addPhoto("plain.jpg", 120, 90);
    RefPtr<Picture> picture = fileOf(item.get())->picture(0, 0, true);
    crop(*picture, 0, 0, 0.5, 0.5);
    picture->commit();
    EXPECT_EQ(tablesOf(photoPath("plain.jpg")), tablesAt(90, dir.file("reference.jpg")));
}

TEST_F(PhotoFileTest, AFourChannelPhotoKeepsTheColoursItShowedAfterASave) {
    // Four components with the fourth channel at half: shown at half
    // brightness, and saved so.
    const std::string path = photoPath("four.jpg");
    RefPtr<Dib> image(new DibSection(120, 90, 4));
    for (int32_t y = 0; y < 90; ++y) {
        // Rows are reached by their stride, which may be larger than the pixels of a row need.
        uint8_t* row = image->bits() + y * Dib::rowStride(120, 4);
        for (int32_t x = 0; x < 120; ++x) {
            // The bytes are blue, green, red and the fourth channel. With 128 of 255 in the
            // fourth, 200, 160 and 120 show as about 100, 80 and 60.
            row[4 * x] = 200, row[4 * x + 1] = 160, row[4 * x + 2] = 120, row[4 * x + 3] = 128;
        }
    }
    writeImageJpeg(path, *image);
    RefPtr<PhotoItem> item = addFile(path);
    RefPtr<Picture> picture = fileOf(item.get())->picture(0, 0, true);
    ASSERT_EQ(picture->getDib()->header()->biBitCount, 32);
    const uint32_t shown = pixelAt(*picture->getDib(), 30, 30);
    // The tolerance leaves room for what JPEG encoding changes.
    ASSERT_TRUE(near(shown, rgb(60, 80, 100), 8));
    // A tint keeps the image's four channels.
    RefPtr<TintOp> tint(new TintOp(1.0, 0.9, 0.8));
    ASSERT_TRUE(picture->getDib()->apply(tint.get()));
    ASSERT_EQ(picture->getDib()->header()->biBitCount, 32);
    const uint32_t edited = pixelAt(*picture->getDib(), 30, 30);
    // Rules out a tint that did nothing.
    ASSERT_FALSE(near(edited, shown, 2));
    picture->commit();
    ASSERT_TRUE(ui.texts.empty());
    RefPtr<Dib> saved = decoded(path);
    // The saved file has three channels, so the fourth must be worked into the colours. Simply
    // dropping it would make the photo about twice as bright as shown.
    EXPECT_EQ(saved->header()->biBitCount, 24);
    EXPECT_TRUE(near(pixelAt(*saved, 30, 30), edited, 4))
        << std::hex << pixelAt(*saved, 30, 30) << " for " << edited;
}

// Hands each found file to a count.
struct Counter : FolderCollector {
    bool onFileFound(const FoundFile&) override {
        ++count;
        return true;
    }
    int count = 0;
};

// Whether a folder scan of the library would take a file of this name.
bool scanTakes(const std::string& name, const std::set<std::string>& extensions) {
    // A fresh folder holding one file of this name, so that nothing else can add to the count.
    TempDir scratch;
    // The stream is a temporary and closes the file at the end of this statement, before the scan
    // starts.
    std::ofstream(scratch.file(name)) << "x";
    Counter counter;
    FolderScanner scanner(&counter, scratch.path(), 0);
    for (const std::string& e : extensions) scanner.addExtension(e);
    scanner.run();
    return counter.count > 0;
}

// Watches the photo's folder during a save to learn the name of the file written on the way, which
// is gone by the time the commit returns.
TEST_F(PhotoFileTest, TheRealFileSystemKeepsTheModeAndLeavesNothingAScanWouldTake) {
    settings.dwords["ImageOverwriteOnEdit"] = 1;
    context.fileSystem = &FileSystem::standard();
    useConfig(nullptr);
    RefPtr<PhotoItem> item = addPhoto("a.jpg", 120, 90);
    const std::string path = photoPath("a.jpg");
    // A mode that the new file has to take over from the old one.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    // Every name that appears in the folder while the photo is saved.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, dir.file("photos").c_str(),
                                  IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE),
              0);
    RefPtr<Picture> picture = fileOf(item.get())->picture(0, 0, true);
    crop(*picture, 0, 0, 0.5, 0.5);
    picture->commit();
    std::set<std::string> seen;
    // Aligned for the event structures, which are read in place.
    alignas(inotify_event) char buffer[8192];
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (char* p = buffer; p < buffer + n;) {
            auto* event = reinterpret_cast<inotify_event*>(p);
            if (event->len) seen.insert(event->name);
            // Events differ in length: each is followed by len bytes of name, padding included,
            // and the next one starts after them.
            p += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);

    ASSERT_TRUE(ui.texts.empty());
    EXPECT_EQ(decodedSize(path), (DibSize{60, 45}));
    struct ::stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the bits for the file's type and keeps the permissions.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(namesIn(dir.file("photos")), (std::set<std::string>{"a.jpg"}));
    // The save wrote through a file of another name; no scan or watcher
    // count would take it for a photo.
    ASSERT_GE(seen.size(), 2u);
    const std::set<std::string> extensions = library->supportedExtensions();
    for (const std::string& name : seen) {
        if (name != "a.jpg") {
            EXPECT_FALSE(scanTakes(name, extensions)) << name;
        }
    }
}

// Makes a real write stop partway, which must end like any other failed save: one message, the old
// photo and a folder without remains.
TEST_F(PhotoFileTest, AWriteCutShortOnTheRealFileSystemLeavesThePhotoAndNoTemporaryFile) {
    settings.dwords["ImageOverwriteOnEdit"] = 1;
    context.fileSystem = &FileSystem::standard();
    useConfig(nullptr);
    RefPtr<PhotoItem> item = addPhoto("a.jpg", 400, 300);
    const std::string path = photoPath("a.jpg");
    const FileState original(path);
    RefPtr<Picture> picture = fileOf(item.get())->picture(0, 0, true);
    crop(*picture, 0, 0, 0.9, 0.9);
    // No file of this process may grow past 1000 bytes while the photo is
    // written: the new photo cannot be written whole.
    struct ::rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going past the limit raises SIGXFSZ, which would end the process. When it is ignored, the
    // write fails with an error that the save can handle.
    void (*oldHandler)(int) = ::signal(SIGXFSZ, SIG_IGN);
    struct ::rlimit small = old;
    // Only the soft limit is lowered; the hard limit stays, so the old value can be set again.
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Nothing but the commit runs under the limit, because it holds for every file the process
    // writes.
    picture->commit();
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(ui.texts, (std::vector<std::string>{PhotoFile::kSaveFailedText}));
    EXPECT_EQ(FileState(path), original);
    // The part already written under another name has been removed again.
    EXPECT_EQ(namesIn(dir.file("photos")), (std::set<std::string>{"a.jpg"}));
}

}  // namespace
}  // namespace lh
