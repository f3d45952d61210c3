// Times Instant Fix on a 12-megapixel photo (read from PPM, corrected, written
// back as PPM) against ImageMagick's `convert -auto-level -auto-gamma` doing
// the same job on the same file, both on one thread, and prints our speed as
// a ratio to theirs.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "imaging/DibSection.h"
#include "imaging/DibWalker.h"
#include "imaging/correction/InstantFixOp.h"

// Makes a test photo once, then in each of three rounds times two jobs on that file: readPpm,
// InstantFixOp and writePpm within this process, and a convert child started through run. Both
// times cover reading and writing the files, and convert's also covers starting its process. The
// rounds alternate between the two, and only the medians are compared. The thread limits must be
// set in main before the first run, because children inherit them through environ.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs a program without a shell and waits for it.
bool run(std::vector<std::string> args) {
    // The pointers borrow the strings in args, which is taken by value so that they are writable
    // and live until the child has been waited for.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    // True only for a normal exit with status 0; a child ended by a signal counts as failed.
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

lh::RefPtr<lh::Dib> readPpm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, max = 0;
    in >> magic >> width >> height >> max;
    // Formatted reading stops right after "255", so the single whitespace byte before the pixels
    // is still waiting. Left there, it would shift every sample by one byte.
    in.get();
    if (magic != "P6" || max != 255) return {};
    lh::RefPtr<lh::Dib> image(new lh::DibSection(width, height, 3));
    lh::DibWalker walker(*image);
    std::vector<uint8_t> row(size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        in.read(reinterpret_cast<char*>(row.data()), std::streamsize(row.size()));
        uint8_t* p = walker.data() + y * walker.rowStep();
        for (int x = 0; x < width; ++x) {
            // PPM stores red, green, blue and the bitmap blue, green, red, so the outer two swap:
            // file bytes 10, 20, 30 become 30, 20, 10. writePpm swaps them back.
            p[3 * x] = row[3 * x + 2];
            p[3 * x + 1] = row[3 * x + 1];
            p[3 * x + 2] = row[3 * x];
        }
    }
    // A file that ends early puts the stream in a failed state, so the caller gets null instead of
    // a partly filled picture.
    return in ? image : lh::RefPtr<lh::Dib>();
}

void writePpm(lh::Dib& image, const std::string& path) {
    lh::DibWalker walker(image);
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << walker.width() << " " << walker.height() << "\n255\n";
    std::vector<uint8_t> row(size_t(walker.width()) * 3);
    for (int y = 0; y < walker.height(); ++y) {
        const uint8_t* p = walker.data() + y * walker.rowStep();
        for (int x = 0; x < walker.width(); ++x) {
            row[3 * x] = p[3 * x + 2];
            row[3 * x + 1] = p[3 * x + 1];
            row[3 * x + 2] = p[3 * x];
        }
        out.write(reinterpret_cast<const char*>(row.data()), std::streamsize(row.size()));
    }
}

}  // namespace

int main() {
    // Instant Fix runs on one thread; so does ImageMagick here.
    ::setenv("MAGICK_THREAD_LIMIT", "1", 1);
    ::setenv("OMP_NUM_THREADS", "1", 1);
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/lh-bench-XXXXXX";
    const std::string dir = ::mkdtemp(pattern);
    const std::string photo = dir + "/photo.ppm";
    // ImageMagick's built-in rose photograph, enlarged to 4000 x 3000.
    if (!run({"convert", "rose:", "-resize", "4000x3000!", photo})) {
        std::fprintf(stderr, "convert is needed (scripts/setup-deps --bench)\n");
        return 1;
    }
    constexpr int kRuns = 3;
    std::vector<double> ours, theirs;
    for (int i = 0; i < kRuns; ++i) {
        auto start = Clock::now();
        lh::RefPtr<lh::Dib> image = readPpm(photo);
        if (!image) return 1;
        lh::RefPtr<lh::InstantFixOp> op(new lh::InstantFixOp);
        lh::RefPtr<lh::Dib> fixed = op->apply(image.get(), nullptr);
        // The output stream closes when writePpm returns, so its flush falls within our time.
        writePpm(*fixed, dir + "/ours.ppm");
        ours.push_back(seconds(start));

        start = Clock::now();
        if (!run({"convert", photo, "-auto-level", "-auto-gamma", dir + "/theirs.ppm"})) return 1;
        theirs.push_back(seconds(start));
    }
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    // With three sorted runs, index 3 / 2 = 1 is the median, so one slow run does not move the
    // result.
    const double our = ours[kRuns / 2], their = theirs[kRuns / 2];
    std::printf(
        "Instant Fix, 12 MP PPM in and out: ours %.3f s, convert -auto-level -auto-gamma %.3f s\n",
        our, their);
    // Above 1 means ours is faster: 2.0 s for convert against 1.0 s for ours prints 2.00.
    std::printf("speed ratio (theirs / ours): %.2f\n", their / our);
    std::filesystem::remove_all(dir);
    return 0;
}
