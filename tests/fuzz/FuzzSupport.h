#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

// What the fuzz targets share. Each target defines LLVMFuzzerTestOneInput and
// is linked either with libFuzzer (scripts/fuzz) or with the standalone driver
// that replays saved inputs (the regression tests).
namespace lh::fuzz {

// A property every input must keep; a broken one aborts, so libFuzzer saves
// the input and the replay fails.
inline void check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// The same for two texts that must be equal; both are shown when they are not.
inline void checkEqual(std::string_view a, std::string_view b, const char* what) {
    if (a == b) return;
    std::fprintf(
        stderr,
        "fuzz check failed: %s\n--- first (%zu bytes)\n%.*s\n--- second (%zu bytes)\n%.*s\n", what,
        a.size(), int(a.size() > 4000 ? 4000 : a.size()), a.data(), b.size(),
        int(b.size() > 4000 ? 4000 : b.size()), b.data());
    std::abort();
}

inline std::string_view text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// One folder for the files a target writes, made on first use under $TMPDIR
// and removed when the process ends.
class Scratch {
public:
    static const std::string& folder() {
        static Scratch scratch;
        return scratch.path_;
    }
    static std::string file(const std::string& name) { return folder() + "/" + name; }

    // Writes `size` bytes to the scratch file `name`, replacing it.
    static std::string write(const std::string& name, const uint8_t* data, size_t size) {
        const std::string path = file(name);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        check(f != nullptr, "scratch file can be created");
        check(size == 0 || std::fwrite(data, 1, size, f) == size, "scratch file can be written");
        check(std::fclose(f) == 0, "scratch file can be closed");
        return path;
    }

    // Removes everything in the folder, leaving it empty.
    static void clear() {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder(), ignored))
            std::filesystem::remove_all(entry.path(), ignored);
    }

private:
    Scratch() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/lh-fuzz-XXXXXX";
        check(::mkdtemp(pattern.data()) != nullptr, "scratch folder can be made");
        path_ = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string path_;
};

}  // namespace lh::fuzz
