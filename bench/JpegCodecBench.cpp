// Makes a thumbnail of at most 160 pixels (decode at reduced size, resize,
// encode at quality 90) of every photo in one folder of real-size photos, and
// turns every photo by 90 degrees losslessly; the same in one run with the
// outside tools: djpeg -scale 1/8 piped to cjpeg, vipsthumbnail and
// ImageMagick's convert -thumbnail for thumbnails, jpegtran -copy all for
// turns. Prints photos per second and our speed as a ratio to each tool.
//
// All run on one thread (VIPS_CONCURRENCY=1, MAGICK_THREAD_LIMIT=1), as our
// codec does. The photos are made at run time: two plasma pictures from
// ImageMagick (8 and 12 megapixels, with noise so they compress like photos),
// and shifted, recoloured copies of them written by our encoder.
// LH_BENCH_PHOTOS names a folder to keep them in between runs.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "imaging/BufferDib.h"
#include "imaging/JpegCodec.h"
#include "imaging/ResizeOp.h"
#include "imaging/RotateOp.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kPhotos = 24;

double seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs a program without a shell; stdin and stdout may be redirected to
// descriptors. Answers its exit status.
int run(const std::vector<std::string>& args, int in = -1, int out = -1, pid_t* started = nullptr) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (in >= 0) posix_spawn_file_actions_adddup2(&actions, in, 0);
    if (out >= 0) posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    if (started) {
        *started = pid;
        return 0;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void mustRun(const std::vector<std::string>& args) {
    if (run(args) != 0) {
        std::fprintf(stderr, "%s failed\n", args[0].c_str());
        std::exit(1);
    }
}

std::vector<std::string> photosIn(const std::string& folder) {
    std::vector<std::string> photos;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".jpg") photos.push_back(entry.path().string());
    std::sort(photos.begin(), photos.end());
    return photos;
}

// A copy of `base` moved by (dx, dy) with its colours tinted, so that no two
// photos have the same bytes.
void writeVariant(lh::Dib& base, int n, const std::string& path) {
    const lh::DibSize size = base.size();
    const int64_t stride = lh::Dib::rowStride(size.width, 3);
    lh::RefPtr<lh::Dib> copy(
        new lh::BufferDib(base.bitmapInfo(), lh::BufferDib::allocatePixels(stride * size.height)));
    const int dx = (n * 397) % size.width, dy = (n * 211) % size.height;
    for (int y = 0; y < size.height; ++y) {
        const uint8_t* from = base.bits() + ((y + dy) % size.height) * stride;
        uint8_t* to = copy->bits() + y * stride;
        for (int x = 0; x < size.width; ++x) {
            const uint8_t* p = from + ((x + dx) % size.width) * 3;
            for (int c = 0; c < 3; ++c)
                to[x * 3 + c] = uint8_t(std::min(255, p[c] * (200 + 20 * ((n + c) % 4)) / 256));
        }
    }
    lh::JpegCodec codec;
    codec.setQuality(92);
    codec.encodeFile(*copy, path);
}

void makePhotos(const std::string& folder) {
    if (photosIn(folder).size() >= size_t(kPhotos)) return;
    std::printf("making %d photos in %s ...\n", kPhotos, folder.c_str());
    const std::string sizes[2] = {"3264x2448", "4000x3000"};
    for (int b = 0; b < 2; ++b)
        mustRun({"convert", "-seed", std::to_string(7 + b), "-size", sizes[b], "plasma:fractal",
                 "-attenuate", "0.4", "+noise", "Gaussian", "-quality", "92", "-sampling-factor",
                 "2x2", folder + "/base" + std::to_string(b) + ".jpg"});
    lh::JpegCodec codec;
    for (int b = 0; b < 2; ++b) {
        lh::DibSize full;
        lh::RefPtr<lh::Dib> base =
            codec.decodeFile(folder + "/base" + std::to_string(b) + ".jpg", &full, 0, 0);
        for (int n = 0; n < kPhotos / 2 - 1; ++n) {
            char name[64];
            std::snprintf(name, sizeof name, "/photo%d-%02d.jpg", b, n);
            writeVariant(*base, n + 1 + b * kPhotos, folder + name);
        }
    }
}

struct Result {
    const char* name;
    double photosPerSecond;
};

double ours(const std::vector<std::string>& photos, const std::string& out) {
    lh::JpegCodec codec;
    codec.setQuality(90);
    lh::RefPtr<lh::ResizeOp> resize(new lh::ResizeOp(160, 160, false));
    const auto start = Clock::now();
    for (size_t i = 0; i < photos.size(); ++i) {
        lh::DibSize full;
        lh::RefPtr<lh::Dib> reduced = codec.decodeFile(photos[i], &full, 160, 160);
        lh::RefPtr<lh::Dib> thumb = resize->apply(reduced.get(), nullptr);
        codec.encodeFile(*thumb, out + "/ours" + std::to_string(i) + ".jpg");
    }
    return double(photos.size()) / seconds(start);
}

double djpegCjpeg(const std::vector<std::string>& photos, const std::string& out) {
    const auto start = Clock::now();
    for (size_t i = 0; i < photos.size(); ++i) {
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) std::exit(1);
        const int target = ::open((out + "/dc" + std::to_string(i) + ".jpg").c_str(),
                                  O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        pid_t reader = 0, writer = 0;
        run({"djpeg", "-scale", "1/8", photos[i]}, -1, pipeFds[1], &reader);
        run({"cjpeg", "-quality", "90"}, pipeFds[0], target, &writer);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        ::close(target);
        int status;
        ::waitpid(reader, &status, 0);
        ::waitpid(writer, &status, 0);
    }
    return double(photos.size()) / seconds(start);
}

double vipsThumbnail(const std::vector<std::string>& photos, const std::string& out) {
    std::vector<std::string> args = {"vipsthumbnail", "-s", "160", "-o",
                                     out + "/vips-%s.jpg[Q=90]"};
    args.insert(args.end(), photos.begin(), photos.end());
    const auto start = Clock::now();
    mustRun(args);  // one process for all photos, as it is meant to be used
    return double(photos.size()) / seconds(start);
}

double convertThumbnail(const std::vector<std::string>& photos, const std::string& out) {
    const auto start = Clock::now();
    for (size_t i = 0; i < photos.size(); ++i)
        mustRun({"convert", "-define", "jpeg:size=320x320", photos[i], "-thumbnail", "160x160",
                 "-quality", "90", out + "/im" + std::to_string(i) + ".jpg"});
    return double(photos.size()) / seconds(start);
}

double oursRotate(const std::vector<std::string>& photos) {
    lh::JpegCodec codec;
    lh::RefPtr<lh::RotateOp> rotate(new lh::RotateOp(90));
    const auto start = Clock::now();
    for (const std::string& photo : photos)
        if (!codec.transformLossless(photo, rotate.get())) {
            std::fprintf(stderr, "cannot turn %s\n", photo.c_str());
            std::exit(1);
        }
    return double(photos.size()) / seconds(start);
}

double jpegtranRotate(const std::vector<std::string>& photos, const std::string& out) {
    const auto start = Clock::now();
    for (size_t i = 0; i < photos.size(); ++i)
        mustRun({"jpegtran", "-rotate", "90", "-copy", "all", "-outfile",
                 out + "/t" + std::to_string(i) + ".jpg", photos[i]});
    return double(photos.size()) / seconds(start);
}

}  // namespace

int main() {
    ::setenv("VIPS_CONCURRENCY", "1", 1);
    ::setenv("MAGICK_THREAD_LIMIT", "1", 1);
    ::setenv("OMP_NUM_THREADS", "1", 1);
    char pattern[] = "/tmp/lh-bench-XXXXXX";
    const std::string work = ::mkdtemp(pattern);
    const char* kept = std::getenv("LH_BENCH_PHOTOS");
    const std::string folder = kept && *kept ? kept : work + "/photos";
    fs::create_directories(folder);
    makePhotos(folder);
    const std::vector<std::string> photos = photosIn(folder);
    const std::string out = work + "/out";
    fs::create_directories(out);

    std::printf("%zu photos\n\nthumbnails of at most 160 pixels:\n", photos.size());
    const double our = ours(photos, out);
    const Result peers[] = {{"djpeg -scale 1/8 | cjpeg", djpegCjpeg(photos, out)},
                            {"vipsthumbnail", vipsThumbnail(photos, out)},
                            {"convert -thumbnail", convertThumbnail(photos, out)}};
    std::printf("  %-26s %7.1f photos/s\n", "ours", our);
    for (const Result& r : peers)
        std::printf("  %-26s %7.1f photos/s   ours x%.2f\n", r.name, r.photosPerSecond,
                    our / r.photosPerSecond);

    // Turns work on copies so that a kept folder stays as it was made.
    const std::string turned = work + "/turned";
    fs::create_directories(turned);
    std::vector<std::string> copies;
    for (const std::string& photo : photos) {
        copies.push_back(turned + "/" + fs::path(photo).filename().string());
        fs::copy_file(photo, copies.back());
    }
    const double theirs = jpegtranRotate(photos, out);
    const double ourTurn = oursRotate(copies);
    std::printf("\nlossless turn by 90 degrees:\n");
    std::printf("  %-26s %7.1f photos/s\n", "ours", ourTurn);
    std::printf("  %-26s %7.1f photos/s   ours x%.2f\n", "jpegtran -copy all", theirs,
                ourTurn / theirs);

    fs::remove_all(work);
    return 0;
}
