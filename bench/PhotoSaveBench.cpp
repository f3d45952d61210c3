// The save of an edited 12-megapixel photo that carries EXIF, XMP and a
// colour profile: the markers spliced onto a fresh encode at quality 90 and
// the photo replaced through the file system, against `cjpeg -quality 90`
// encoding the same pixels from a PPM file in the same run. Prints our time
// as a ratio to cjpeg's; the target is at most 1.3.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "imaging/DibSection.h"
#include "imaging/JpegCodec.h"
#include "imaging/JpegSegmentIndex.h"
#include "imaging/MarkerSplice.h"
#include "platform/FileSystem.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

bool run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A photo-like picture: smooth gradients under fine grain, which compresses
// as camera pictures do.
lh::RefPtr<lh::Dib> makePicture() {
    lh::RefPtr<lh::Dib> image(new lh::DibSection(kWidth, kHeight, 3));
    const int64_t stride = lh::Dib::rowStride(kWidth, 3);
    uint32_t seed = 12345;
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = image->bits() + y * stride;
        for (int x = 0; x < kWidth; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 28) - 8;
            row[3 * x] = uint8_t(std::clamp(60 + x * 120 / kWidth + grain, 0, 255));
            row[3 * x + 1] = uint8_t(std::clamp(80 + y * 140 / kHeight + grain, 0, 255));
            row[3 * x + 2] =
                uint8_t(std::clamp(40 + (x + y) * 100 / (kWidth + kHeight) + grain, 0, 255));
        }
    }
    return image;
}

struct Fixture {
    Fixture() {
        char pattern[] = "/tmp/lh-bench-save-XXXXXX";
        folder = ::mkdtemp(pattern);
        picture = makePicture();
        source = folder + "/camera.jpg";
        lh::JpegCodec codec;
        codec.encodeFile(*picture, source);
        if (!run({"exiftool", "-q", "-overwrite_original",
                  "-EXIF:DateTimeOriginal=2011:07:04 09:15:00", "-EXIF:Make=Fieldcam",
                  "-EXIF:Model=FC-12", "-XMP-dc:Title=Harbour", source})) {
            std::fprintf(stderr, "exiftool failed\n");
            std::exit(1);
        }
        addProfile();
        ppm = folder + "/same.ppm";
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
        const int64_t stride = lh::Dib::rowStride(kWidth, 3);
        std::vector<char> rgb(size_t(kWidth) * 3);
        for (int y = 0; y < kHeight; ++y) {
            const uint8_t* row = picture->bits() + y * stride;
            for (int x = 0; x < kWidth; ++x) {
                rgb[3 * x] = char(row[3 * x + 2]);
                rgb[3 * x + 1] = char(row[3 * x + 1]);
                rgb[3 * x + 2] = char(row[3 * x]);
            }
            out.write(rgb.data(), std::streamsize(rgb.size()));
        }
    }
    ~Fixture() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    // A 3 KB profile after the application segments, as cameras put it.
    void addProfile() {
        std::ifstream in(source, std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        lh::JpegSegmentIndex index;
        index.build(bytes.data(), bytes.size());
        size_t at = 2;
        for (int i = 0; i < index.segmentCount() && index.segmentAt(i).marker >= 0xE0 &&
                        index.segmentAt(i).marker <= 0xEF;
             ++i)
            at = index.segmentAt(i).offset + index.segmentAt(i).size;
        index.close();
        // Marker, length, "ICC_PROFILE\0", chunk 1 of 1, then the profile's bytes.
        const char signature[] = "ICC_PROFILE";
        std::vector<uint8_t> segment(4 + sizeof signature + 2 + 3144);
        segment[0] = 0xFF;
        segment[1] = 0xE2;
        std::copy(signature, signature + sizeof signature, segment.begin() + 4);
        size_t next = 4 + sizeof signature;
        segment[next++] = 1;
        segment[next++] = 1;
        for (int i = 0; i < 3144; ++i) segment[next++] = uint8_t(i * 31);
        segment[2] = uint8_t((segment.size() - 2) >> 8);
        segment[3] = uint8_t(segment.size() - 2);
        bytes.insert(bytes.begin() + ptrdiff_t(at), segment.begin(), segment.end());
        std::ofstream(source, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    std::string folder;
    std::string source;
    std::string ppm;
    lh::RefPtr<lh::Dib> picture;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void OurSave(benchmark::State& state) {
    Fixture& f = fixture();
    const std::string target = f.folder + "/saved.jpg";
    fs::copy_file(f.source, target, fs::copy_options::overwrite_existing);
    for (auto _ : state) {
        const std::vector<uint8_t> bytes = lh::encodeKeepingMarkers(*f.picture, 90, target);
        const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (lh::FileSystem::standard().replaceFile(target, content) != 0) {
            state.SkipWithError("replace failed");
            break;
        }
    }
}

// The encode alone, for where the time of a save goes.
void OurEncodeOnly(benchmark::State& state) {
    Fixture& f = fixture();
    lh::JpegCodec codec;
    for (auto _ : state) benchmark::DoNotOptimize(codec.encodeBytes(*f.picture));
}

// The splice without the file write.
void OurSpliceOnly(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(lh::encodeKeepingMarkers(*f.picture, 90, f.source));
}

void Cjpeg(benchmark::State& state) {
    Fixture& f = fixture();
    const std::string target = f.folder + "/cjpeg.jpg";
    for (auto _ : state) {
        if (!run({"cjpeg", "-quality", "90", "-outfile", target, f.ppm})) {
            state.SkipWithError("cjpeg failed");
            break;
        }
    }
}

BENCHMARK(OurSave)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(OurEncodeOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(OurSpliceOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(Cjpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// Notes each run's time and prints our ratio to cjpeg at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // With repetitions only the medians count, not the spread.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        double ours = 0, splice = 0, theirs = 0;
        for (const auto& [name, time] : times) {
            if (name.rfind("OurSave", 0) == 0) ours = time;
            if (name.rfind("OurSpliceOnly", 0) == 0) splice = time;
            if (name.rfind("Cjpeg", 0) == 0) theirs = time;
        }
        if (ours > 0 && theirs > 0)
            std::printf(
                "\nsave with markers: ours x%.2f the time of cjpeg -quality 90 (target 1.3)\n",
                ours / theirs);
        // cjpeg never forces its file to the disk; the save does before it
        // swaps the photo, so a crash cannot leave a photo half written.
        if (splice > 0 && theirs > 0)
            std::printf("encode and splice alone, without the synced replace: x%.2f\n",
                        splice / theirs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
