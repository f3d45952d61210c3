/*
 * Gathers facts about the machine and user once, in the constructor, and hashes a text made from
 * them into a passphrase. With a valid machine id the text rests on that and the user number
 * alone; otherwise it joins the processor, system, memory and disk facts. Sources can replace each
 * input. Any change to how a fact is parsed, rounded or joined changes the hash, and files
 * enciphered under the old one stop opening.
 */
#include "shared/crypto/SystemFingerprint.h"

#include <cstdio>

#include <nettle/md5.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include "core/HexEncode.h"
#include "platform/FileSystem.h"

namespace lh {

namespace {

constexpr std::size_t kProcessorLimit = 260;
constexpr uint64_t kMemoryStep = uint64_t{256} << 20;

// /proc/cpuinfo of a machine with hundreds of processors stays well below this.
constexpr std::size_t kMaxTextBytes = std::size_t{4} << 20;

bool readText(const std::string& path, std::string& text) {
    return FileSystem::standard().readFile(path, &text, kMaxTextBytes) == 0;
}

// The result is a view into the caller's text and lives no longer than that text.
std::string_view trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Calls `f` with each line, without its newline. A final newline adds no empty line: "a\nb\n"
// gives two calls.
template <typename F>
void forEachLine(std::string_view text, F&& f) {
    while (!text.empty()) {
        const auto end = text.find('\n');
        f(text.substr(0, end));
        // Must come before the removal: npos + 1 wraps to 0, so nothing would be removed and the
        // loop would never end.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

// An os-release value: shell-style single or double quotes, with the
// backslash escapes that double quotes allow.
std::string unquote(std::string_view v) {
    v = trim(v);
    // Single quotes allow no escapes, so the inside is taken literally.
    if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'')
        return std::string(v.substr(1, v.size() - 2));
    if (v.size() < 2 || v.front() != '"' || v.back() != '"') return std::string(v);
    v = v.substr(1, v.size() - 2);
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        // A backslash is dropped only before one of these four characters, so a\"b becomes a"b
        // while a\nb keeps its backslash.
        if (v[i] == '\\' && i + 1 < v.size() &&
            (v[i + 1] == '\\' || v[i + 1] == '"' || v[i + 1] == '$' || v[i + 1] == '`'))
            ++i;
        out += v[i];
    }
    return out;
}

std::string md5Hex(const std::string& text) {
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
    uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&ctx, sizeof digest, digest);
    return hexEncode(digest, sizeof digest);
}

uint64_t kernelMemory() {
    struct sysinfo info {};
    if (::sysinfo(&info) != 0) return 0;
    // totalram counts units of mem_unit bytes. Widening first keeps the product from overflowing
    // where the field is 32 bits; a unit of 0 is taken as single bytes.
    return uint64_t{info.totalram} * (info.mem_unit ? info.mem_unit : 1);
}

uint64_t volumeSize(const std::string& path) {
    int64_t total = 0;
    if (FileSystem::standard().freeSpace(path, nullptr, &total) != 0) return 0;
    return static_cast<uint64_t>(total);
}

}  // namespace

SystemFingerprint::SystemFingerprint() : SystemFingerprint(Sources{}) {}

SystemFingerprint::SystemFingerprint(const Sources& sources) {
    std::string text;
    if (readText(sources.cpuinfo, text)) processorId_ = processorFromCpuinfo(text);

    for (const auto& path : sources.osRelease) {
        // The first readable file ends the search even if it lacks a name or version. The
        // machine-id loop below differs: it goes on until a file yields a valid id.
        if (!readText(path, text)) continue;
        parseOsRelease(text, osName_, osDetail_);
        break;
    }

    // No browser is asked on this system; the text is what the description
    // held when no browser could be found.
    browser_ = "No information found";

    memory_ = memoryFigure(sources.physicalMemory ? sources.physicalMemory() : kernelMemory());
    diskMegabytes_ =
        diskFigure(sources.volumeSize ? sources.volumeSize() : volumeSize(sources.systemVolume));

    for (const auto& path : sources.machineId) {
        if (!readText(path, text)) continue;
        machineId_ = parseMachineId(text);
        if (!machineId_.empty()) break;
    }
    userId_ = sources.userId ? sources.userId() : static_cast<uint32_t>(::getuid());
}

std::string SystemFingerprint::description() const {
    if (machineId_.empty()) return hardwareDescription();
    return "machine-id:" + machineId_ + ":user:" + std::to_string(userId_);
}

std::string SystemFingerprint::hardwareDescription() const {
    char numbers[32];
    // The casts make large figures negative: the saturated memory figure prints as -1, so with a
    // disk of 512000 MB the text is "-1512000", with no separator. Each number takes at most 11
    // characters, so 32 bytes are enough.
    std::snprintf(numbers, sizeof numbers, "%d%d", static_cast<int32_t>(memory_),
                  static_cast<int32_t>(diskMegabytes_));
    return processorId_ + osName_ + osDetail_ + browser_ + numbers;
}

std::string SystemFingerprint::passphrase() const {
    return md5Hex(description());
}

std::string SystemFingerprint::formerPassphrase() const {
    return md5Hex(hardwareDescription());
}

std::string SystemFingerprint::machinePassphrase() {
    return SystemFingerprint().passphrase();
}

std::string SystemFingerprint::formerMachinePassphrase() {
    return SystemFingerprint().formerPassphrase();
}

std::string SystemFingerprint::parseMachineId(std::string_view text) {
    const std::string_view line = trim(text.substr(0, text.find('\n')));
    // The length is checked after trimming; a 36-character form with dashes is refused.
    if (line.size() != 32) return {};
    std::string id;
    for (char c : line) {
        // Lowering the case first makes both spellings of an id give the same passphrase.
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return {};
        id += c;
    }
    // An all-zero id is no id: images made for copying carry one.
    if (id.find_first_not_of('0') == std::string::npos) return {};
    return id;
}

std::string SystemFingerprint::processorFromCpuinfo(std::string_view text) {
    std::string found;
    bool done = false;
    forEachLine(text, [&](std::string_view line) {
        // forEachLine cannot be stopped early, so this flag makes it pass over the lines of the
        // other processors.
        if (done) return;
        const auto colon = line.find(':');
        // The key is trimmed because cpuinfo pads it with tabs before the colon.
        if (colon == std::string_view::npos || trim(line.substr(0, colon)) != "model name") return;
        found = std::string(trim(line.substr(colon + 1)).substr(0, kProcessorLimit));
        done = true;
    });
    return found;
}

void SystemFingerprint::parseOsRelease(std::string_view text, std::string& name,
                                       std::string& versionId) {
    name.clear();
    versionId.clear();
    // When a key occurs twice, the later line wins. The key itself is not trimmed, so "NAME =x" is
    // ignored.
    forEachLine(text, [&](std::string_view line) {
        line = trim(line);
        const auto eq = line.find('=');
        if (line.empty() || line.front() == '#' || eq == std::string_view::npos) return;
        const auto key = line.substr(0, eq);
        if (key == "NAME")
            name = unquote(line.substr(eq + 1));
        else if (key == "VERSION_ID")
            versionId = unquote(line.substr(eq + 1));
    });
}

uint32_t SystemFingerprint::memoryFigure(uint64_t totalBytes) {
    // Saturating first keeps the cast below from cutting off high bits.
    if (totalBytes >= 0xFFFFFFFFu) return 0xFFFFFFFFu;
    // 1000 MiB leaves a remainder of 232 and becomes 768 MiB. Less than 256 MiB, or a failed
    // query, gives 0.
    return static_cast<uint32_t>(totalBytes - totalBytes % kMemoryStep);
}

uint32_t SystemFingerprint::diskFigure(uint64_t totalBytes) {
    // 500 GiB gives 512000. The cast keeps the low 32 bits, so the figure starts again from 0 at 4
    // PiB.
    return static_cast<uint32_t>(totalBytes >> 20);
}

}  // namespace lh
