#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ImagingTestSupport.h"
#include "imaging/Dib.h"
#include "imaging/JpegCodec.h"

extern char** environ;

namespace lh::test {

inline std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Runs an outside tool (no shell) and answers its exit status; its standard
// output goes to `output` when given, else with its errors to /dev/null.
inline int runTool(const std::vector<std::string>& args, std::string* output = nullptr) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int pipeFds[2] = {-1, -1};
    if (output && ::pipe(pipeFds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (output) {
        ::close(pipeFds[1]);
        char buffer[4096];
        ssize_t n;
        while (rc == 0 && (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
            output->append(buffer, size_t(n));
        ::close(pipeFds[0]);
    }
    if (rc != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// v folded into 0..period and back down again.
inline uint32_t triangle(int32_t v, int32_t period) {
    const int32_t m = v % (2 * period);
    return uint32_t(m < period ? m : 2 * period - m);
}

// A picture with smooth colour ramps and no edges: what JPEG keeps well.
inline uint32_t smooth(int32_t x, int32_t y) {
    return rgb(40 + triangle(x * 2, 180), 60 + triangle(y * 2, 150), 100 + triangle(x + y, 120));
}

// Writes a JPEG of a smooth picture with our codec.
inline void writeJpeg(const std::string& path, int32_t width, int32_t height, int quality = 90) {
    RefPtr<Dib> image = makeImage(width, height, 3, smooth);
    JpegCodec codec;
    codec.setQuality(quality);
    codec.encodeFile(*image, path);
}

// The largest difference of any colour channel between two images of one size.
inline int maxChannelDifference(Dib& a, Dib& b) {
    DibWalker wa(a), wb(b);
    int worst = 0;
    for (int32_t y = 0; y < wa.height(); ++y)
        for (int32_t x = 0; x < wa.width(); ++x) {
            const uint32_t pa = wa.getPixel(x, y), pb = wb.getPixel(x, y);
            for (int shift = 0; shift < 24; shift += 8) {
                const int d = int((pa >> shift) & 0xFF) - int((pb >> shift) & 0xFF);
                worst = std::max(worst, d < 0 ? -d : d);
            }
        }
    return worst;
}

}  // namespace lh::test
