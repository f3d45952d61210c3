// Every writer that replaces a file holding the user's data, against every
// fault that can stop a write part way: the old file stays byte for byte,
// the failure is reported, and no temporary file is left in the folder.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "acquire/JpegPictureFile.h"
#include "acquire/TiffPictureFile.h"
#include "core/Exception.h"
#include "imaging/CropOp.h"
#include "imaging/DibMask.h"
#include "imaging/JpegCodec.h"
#include "imaging/JpegCompressor.h"
#include "imaging/RotateOp.h"
#include "library/ImageFile.h"
#include "library/ItemKindQuery.h"
#include "library/PhotoFile.h"
#include "platform/PosixFileSystem.h"
#include "platform/Registry.h"
#include "shared/config/AppConfigFile.h"
#include "shared/crypto/SecretFile.h"
#include "shared/crypto/UserConfig.h"
#include "shared/order/OrderDefinition.h"
#include "shared/order/OrderFolder.h"
#include "testsupport/Files.h"
#include "testsupport/ImagingTestSupport.h"
#include "testsupport/PhotoWriter.h"
#include "testsupport/TempDir.h"
#include "testsupport/WriteFaults.h"

namespace lh {
namespace {

// Every new content below is larger than this; every old file is written first.
constexpr rlim_t kSizeLimit = 64;

// Lists the folder itself, not its subfolders. A set compares equal whatever order the directory
// is read in, so two listings can be checked with a single ==.
std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A fixed passphrase, with no containers and no user interface. The setup only points at the file
// system, which must outlive the store made from it; each writer below builds its store inside the
// call that receives `fs`.
CipherSetup setupFor(FileSystem& fs) {
    return {.containers = nullptr,
            .ui = nullptr,
            .passphrase = [] { return std::string("0123abcd"); },
            .fileSystem = &fs};
}

// A photo with a comment, so the metadata-keeping save keeps something.
void writeCommentedJpeg(const std::string& path) {
    RefPtr<Dib> image = test::makeImage(64, 48, 3, test::smoothColour);
    JpegCompressor writer;
    const std::string comment = "taken at the lake";
    // 0xFE is the JPEG comment marker (COM).
    writer.setMarkers({{0xFE, {comment.begin(), comment.end()}}});
    // A failed ASSERT leaves only this helper, before the file is written; the test then makes its
    // own check that there is an old file to compare.
    ASSERT_TRUE(
        writer.compress(image->bits(), Dib::rowStride(64, 3), 64, 48, JpegCompressor::Input::kBgr));
    writeBytes(path, writer.bytes());
}

void writeTiff(const std::string& path) {
    std::vector<uint8_t> pixels(size_t(40) * 30 * 3);
    // The values wrap at 256, for example i = 37 gives 259, stored as 3, so the 3600 bytes form a
    // varied pattern instead of a flat area.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7);
    // The view only points into `pixels`, with rows of 40 * 3 = 120 bytes, so the vector must stay
    // alive until the save is done.
    TiffPictureFile picture(PixelView{pixels.data(), 40 * 3, 3, 40, 30, false});
    picture.saveTiff(path);
}

// Says yes to every overwrite, so an edited photo is written back in place.
struct WriteBackQuery : ItemKindQuery {
    bool prepareOverwrite(ImageSource*) override { return true; }
};

// One row of the table. A writer may signal failure in two ways, by returning false from `write`
// or by throwing; run() below treats both alike.
struct Writer {
    const char* name;
    // Only a file name: the test puts it in a new temporary folder for every run.
    const char* file;
    // Makes the old file at `path`.
    std::function<void(const std::string& path)> prepare;
    // Replaces it through `fs`; true when the writer reports success.
    std::function<bool(FileSystem& fs, const std::string& path)> write;
};

// The rows share no state: each lambda builds its objects from the path and file system it is
// given, so a row can be run once per fault in any order. Where the tested method hands back no
// result, the lambda returns true after the call, and only an exception can then signal a failure.
std::vector<Writer> writers() {
    return {
        {"JpegCodec::encodeFile", "photo.jpg",
         [](const std::string& path) { test::writePhoto(path, 64, 48); },
         [](FileSystem& fs, const std::string& path) {
             // The new picture is 200 by 150 against the old 64 by 48, so a successful write
             // cannot leave the same photo behind.
             RefPtr<Dib> image = test::makeImage(200, 150, 3, test::smoothColour);
             return JpegCodec(fs).encodeFile(*image, path) > 0;
         }},
        {"ImageFile writing back an edit", "photo.jpg",
         [](const std::string& path) { test::writePhoto(path, 64, 48); },
         [](FileSystem& fs, const std::string& path) {
             JpegCodec codec(fs);
             WriteBackQuery query;
             query.install();
             // The file is handed the address of the codec, which is declared earlier and so
             // destroyed later.
             RefPtr<ImageFile> file(new ImageFile(path, &codec, nullptr, nullptr, &fs));
             RefPtr<Picture> kept = file->picture(0, 0, true);
             RefPtr<RotateOp> turn(new RotateOp(90));
             if (!kept || !kept->getDib()->apply(turn.get())) return false;
             kept->commit();  // the query is uninstalled with this scope, thrown or not
             // The write-back is seen in the file: it is now the turned photo.
             DibSize size;
             codec.readSizeFile(path, &size);
             // The old photo is 64 by 48 and a quarter turn swaps the sides. If the write-back
             // failed without throwing, the size read is still 64 by 48 and the row reports
             // failure.
             return size == DibSize{48, 64};
         }},
        {"PhotoFile saving an edit", "photo.jpg", writeCommentedJpeg,
         [](FileSystem& fs, const std::string& path) {
             JpegCodec codec(fs);
             WriteBackQuery query;
             query.install();
             PhotoFileContext context;
             context.fileSystem = &fs;
             RefPtr<PhotoFile> file(new PhotoFile(path, &codec, nullptr, nullptr, context));
             RefPtr<Picture> kept = file->picture(0, 0, true);
             if (!kept) return false;
             DibMask half(0, 0, 64, 48);
             // The edges are fractions of the 64 by 48 picture: from 0 to 0.5 keeps the top left
             // quarter, 32 by 24, which is the size looked for after the save.
             half.left = 0, half.top = 0, half.right = 0.5, half.bottom = 0.5;
             RefPtr<CropOp> crop(new CropOp(half));
             if (!kept->getDib()->apply(crop.get())) return false;
             kept->commit();
             // The save is seen in the file: it now holds the cropped photo.
             DibSize size;
             codec.readSizeFile(path, &size);
             return size == DibSize{32, 24};
         }},
        {"JpegCodec::transformLossless", "photo.jpg",
         [](const std::string& path) { test::writePhoto(path, 64, 48); },
         [](FileSystem& fs, const std::string& path) {
             RefPtr<RotateOp> turn(new RotateOp(90));
             // The photo is turned in its own file: the only path given is both what is read and
             // what is replaced.
             return JpegCodec(fs).transformLossless(path, turn.get());
         }},
        {"JpegPictureFile::saveJpegKeepingMetadata", "photo.jpg", writeCommentedJpeg,
         [](FileSystem& fs, const std::string& path) {
             JpegPictureFile picture;
             picture.setFileSystem(fs);
             picture.load(path, 0, 0);
             picture.autoLevels();
             // Source and target are the same path, the hard case: the old file is still needed
             // while its replacement is being made.
             picture.saveJpegKeepingMetadata(path, path, 75);
             return true;
         }},
        {"JpegPictureFile::encodeJpeg", "photo.jpg", writeCommentedJpeg,
         [](FileSystem& fs, const std::string& path) {
             JpegPictureFile picture;
             picture.setFileSystem(fs);
             picture.load(path, 0, 0);
             picture.encodeJpeg(path, 50);
             return true;
         }},
        {"JpegPictureFile::rotatePictureFile", "photo.jpg", writeCommentedJpeg,
         [](FileSystem& fs, const std::string& path) {
             JpegPictureFile picture;
             picture.setFileSystem(fs);
             picture.load(path, 0, 0);
             return picture.rotatePictureFile(270);
         }},
        {"JpegPictureFile::setXmpPacket", "photo.jpg", writeCommentedJpeg,
         [](FileSystem& fs, const std::string& path) {
             JpegPictureFile picture(path);
             picture.setFileSystem(fs);
             return picture.setXmpPacket("<x:xmpmeta>rated 5</x:xmpmeta>", -1);
         }},
        {"TiffPictureFile::saveTiff", "scan.tif", writeTiff,
         [](FileSystem& fs, const std::string& path) {
             TiffPictureFile picture;
             picture.setFileSystem(fs);
             picture.load(path, 0, 0);
             // A picture that did not load must not go on to the save and be counted as written.
             if (!picture.loaded()) return false;
             // Gives the saved file something the old one lacks, so the run without a fault can
             // see that the bytes changed.
             picture.setXmpPacket("<x:xmpmeta/>", -1);
             picture.save(path, std::string(), 0);
             return true;
         }},
        {"TiffPictureFile::rotatePictureFile", "scan.tif", writeTiff,
         [](FileSystem& fs, const std::string& path) {
             TiffPictureFile picture;
             picture.setFileSystem(fs);
             picture.load(path, 0, 0);
             return picture.loaded() && picture.rotatePictureFile(90);
         }},
        {"SecretFile::write", "secret.dat",
         [](const std::string& path) { writeBytes(path, std::vector<uint8_t>(300, 's')); },
         [](FileSystem& fs, const std::string& path) {
             // The old 300 bytes are mere filler, as in the two rows that follow: they are only
             // compared, so they need not be a valid file of that kind. The new content is far
             // above the size limit.
             return SecretFile::write(path, std::vector<uint8_t>(5000, 'n'), fs);
         }},
        {"AppConfigFile::write", "lhappconfig.dat",
         [](const std::string& path) { writeBytes(path, std::vector<uint8_t>(300, 'c')); },
         [](FileSystem& fs, const std::string& path) {
             return AppConfigFile(path, setupFor(fs))
                 .write("<ApplicationConfig>" + std::string(2000, 'x') + "</ApplicationConfig>");
         }},
        {"UserConfig::save", "UserConfig.dat",
         [](const std::string& path) { writeBytes(path, std::vector<uint8_t>(300, 'u')); },
         [](FileSystem& fs, const std::string& path) {
             UserConfig store(path, setupFor(fs));
             // Filled in directly, with no load asked for first, so the save does not depend on
             // what the filler bytes say.
             store.logonName = "ada@example.org";
             store.logonPassword = "s3cret=pw!";
             store.cardNumber = "4111111111111111";
             return store.save();
         }},
        {"Registry, a value set", "user.reg",
         [](const std::string& path) {
             // Made without `fs`, so the old file is written by the registry's default file
             // system, before any fault is in place. The machine part lies beside it in the same
             // folder and is covered by the listing of names.
             Registry({path, 0600}, {path + ".machine", 0600})
                 .setString(RegRoot::CurrentUser, "Software\\Lumenhaven", "Kept", "old value");
         },
         [](FileSystem& fs, const std::string& path) {
             // The new value alone is 500 characters, so the rewritten file cannot fit within the
             // size limit.
             return Registry({path, 0600}, {path + ".machine", 0600}, fs)
                        .setString(RegRoot::CurrentUser, "Software\\Lumenhaven", "Added",
                                   std::string(500, 'v')) == RegStatus::Ok;
         }},
        {"OrderFolder::publish", "Order1.xml",
         [](const std::string& path) {
             writeBytes(path, {'<', 'o', '/', '>'});
         },
         [](FileSystem& fs, const std::string& path) {
             OrderFolder folder(std::filesystem::path(path).parent_path(), "Order.xml",
                                setupFor(fs));
             OrderDefinition document;
             document.setStatus("NEW");
             // Order1.xml is already there, so success is the number 2. This writer adds an order
             // beside the old file instead of replacing it, which is why the test excuses it from
             // the check that the old file changed.
             return folder.publish(document) == 2;
         }},
        {"FileSystem::copyFile over a file", "copy.jpg",
         [](const std::string& path) {
             writeBytes(path, std::vector<uint8_t>(300, 'o'));
             // The source is made here and not in the write step, so it already belongs to the
             // names listed before the fault.
             writeBytes(path + ".source", std::vector<uint8_t>(9000, 'n'));
         },
         [](FileSystem& fs, const std::string& path) {
             return fs.copyFile(path + ".source", path, true) == 0;
         }},
    };
}

// None is the control run: it shows that the writer does work in this setting, without which the
// failures under the other three would prove nothing.
enum class Fault { None, FileSizeLimit, ReadOnlyFolder, TemporaryNameTaken };

const char* nameOf(Fault fault) {
    // There is no default case, so compilers that warn about unhandled enumerators point here when
    // a fault is added. The return after the switch serves values outside the list.
    switch (fault) {
        case Fault::None:
            return "no fault";
        case Fault::FileSizeLimit:
            return "file size limit";
        case Fault::ReadOnlyFolder:
            return "read-only folder";
        case Fault::TemporaryNameTaken:
            return "folder in place of the temporary file";
    }
    return "";
}

struct Outcome {
    // Starts as false and stays so when the writer throws, so an exception counts as a reported
    // failure.
    bool reported = false;  // the writer said it succeeded
    std::string thrown;
};

Outcome run(const Writer& writer, FileSystem& fs, const std::string& path) {
    Outcome outcome;
    try {
        // Only a Throwable is turned into an outcome. An exception of another type passes through
        // and fails the test.
        outcome.reported = writer.write(fs, path);
    } catch (const Throwable& e) {
        outcome.thrown = e.message();
    }
    return outcome;
}

// Runs each of the 16 writers under each of the 4 settings, 64 runs in all. Each run prepares the
// old file, records its bytes and the folder's names, sets the fault, writes, lifts the fault and
// only then compares.
TEST(FailedWrite, KeepsTheOldFileByteForByteForEveryWriter) {
    const Fault faults[] = {Fault::None, Fault::FileSizeLimit, Fault::ReadOnlyFolder,
                            Fault::TemporaryNameTaken};
    for (const Writer& writer : writers()) {
        for (Fault fault : faults) {
            SCOPED_TRACE(std::string(writer.name) + ", " + nameOf(fault));
            // A new folder for every pair, because the run without a fault replaces the old file
            // and would spoil the next one.
            TempDir dir;
            ASSERT_FALSE(dir.path().empty());
            const std::string path = dir.file(writer.file);
            writer.prepare(path);
            const std::vector<uint8_t> before = readBytes(path);
            ASSERT_FALSE(before.empty());
            // Taken before the fault is set up, since one of the faults puts a folder of its own
            // in here.
            const std::set<std::string> namesBefore = namesIn(dir.path());

            Outcome outcome;
            // Tells whether the fault took hold; only the read-only folder can set it to false.
            bool binds = true;
            switch (fault) {
                case Fault::None: {
                    PosixFileSystem fs;
                    outcome = run(writer, fs, path);
                    break;
                }
                case Fault::FileSizeLimit: {
                    PosixFileSystem fs;
                    test::FileSizeLimit limit(kSizeLimit);
                    // If the limit were not in force the write would simply succeed, so the run
                    // stops here instead of blaming the writer. The limit's scope is this block,
                    // so it does not reach the checks below.
                    ASSERT_TRUE(limit.active());
                    outcome = run(writer, fs, path);
                    break;
                }
                case Fault::ReadOnlyFolder: {
                    PosixFileSystem fs;
                    test::ReadOnlyFolder readOnly(dir.path());
                    // File permissions do not stop a privileged user such as root. The writer is
                    // then not run at all, as it would rightly succeed.
                    binds = readOnly.binds();
                    if (binds) outcome = run(writer, fs, path);
                    break;
                }
                case Fault::TemporaryNameTaken: {
                    ASSERT_TRUE(test::TemporaryNameTaken::block(path));
                    test::TemporaryNameTaken fs;
                    outcome = run(writer, fs, path);
                    // The blocking folder has to go before the names are compared, or it would
                    // show up as a leftover. rmdir removes only an empty folder that exists, so
                    // this also shows that the writer neither deleted it nor put anything in it.
                    ASSERT_EQ(::rmdir(test::TemporaryNameTaken::blockedPath(path).c_str()), 0);
                    break;
                }
            }
            if (!binds) {
                // Not a skip of the whole table: the other faults still ran.
                std::cout << "[ NOTE     ] " << writer.name
                          << ": this thread cannot lose the power to ignore file permissions,"
                             " so a read-only folder does not stop it\n";
                // Needed because no write took place: the checks below would pass on an untouched
                // file and seem to prove something.
                continue;
            }

            if (fault == Fault::None) {
                // The writer really writes through the file system it was given.
                EXPECT_TRUE(outcome.reported) << outcome.thrown;
                // `name` is a C string, so one side is made a std::string to compare the text and
                // not the pointers.
                if (writer.name != std::string("OrderFolder::publish")) {
                    EXPECT_FALSE(readBytes(path) == before) << "nothing was written";
                }
                continue;
            }
            EXPECT_FALSE(outcome.reported);
            // Compared inside EXPECT_TRUE, so a mismatch prints the short message and not two
            // whole files.
            EXPECT_TRUE(readBytes(path) == before) << "the old file changed";
            // Equality works both ways: it catches a temporary file left behind, a half-made new
            // order, and an old file that has vanished.
            EXPECT_EQ(namesIn(dir.path()), namesBefore);
        }
    }
}

}  // namespace
}  // namespace lh
