// A settings hive as another program, an older release or a damaged disk may
// leave it. It reads or is reported damaged and left alone; a change to a
// hive that reads keeps every value it held, and the rewritten file reads.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/Registry.h"

using namespace lh;

namespace {

// Keys read per input: each read parses the whole file again.
constexpr size_t kMaxKeys = 40;

using Snapshot = std::map<std::pair<std::string, std::string>, RegValue>;

// Walks the keys depth first from the root, the empty path, with `pending` as the stack. A failed
// listing ends the walk with its status and leaves `values` partly filled; reaching kMaxKeys still
// returns Ok, with the remaining keys unvisited.
RegStatus walk(const Registry& registry, Snapshot& values) {
    std::vector<std::string> pending{""};
    size_t visited = 0;
    while (!pending.empty() && visited++ < kMaxKeys) {
        const std::string key = pending.back();
        pending.pop_back();
        std::vector<std::string> names;
        RegStatus status = registry.valueNames(RegRoot::CurrentUser, key, names);
        if (status != RegStatus::Ok) return status;
        for (const auto& name : names) {
            RegValue value;
            status = registry.queryValue(RegRoot::CurrentUser, key, name, value);
            fuzz::check(status == RegStatus::Ok, "a listed value can be read");
            // emplace keeps the first entry if a key lists the same name twice.
            values.emplace(std::make_pair(key, name), value);
        }
        std::vector<std::string> subkeys;
        status = registry.subkeys(RegRoot::CurrentUser, key, subkeys);
        fuzz::check(status == RegStatus::Ok, "a key that lists values lists subkeys");
        // Children of the root get no leading backslash: "Fuzz" under the root, then "Fuzz\Probe"
        // below it.
        for (const auto& sub : subkeys) pending.push_back(key.empty() ? sub : key + "\\" + sub);
    }
    return RegStatus::Ok;
}

// Folds ASCII letters only; other bytes, such as those of UTF-8 sequences, stay as they are.
std::string folded(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

// Binary mode keeps every byte, as the comparison with the input needs. A file that cannot be
// opened gives an empty string.
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::Scratch::write("user.reg", data, size);
    Registry registry({path, 0600}, {fuzz::Scratch::file("machine.reg"), 0600});

    Snapshot before;
    // The snapshot has to be taken before the change. The change is tried even when the walk
    // failed, because a damaged hive must refuse it too.
    const RegStatus read = walk(registry, before);
    const RegStatus changed = registry.setDword(RegRoot::CurrentUser, "Fuzz\\Probe", "Value", 7);
    if (read != RegStatus::Ok) {
        fuzz::check(read == RegStatus::DamagedFile, "a hive that does not read is damaged");
        fuzz::check(changed == RegStatus::DamagedFile, "a damaged hive takes no change");
        // Compares the whole file with the input, so even a rewrite that kept the meaning but
        // altered a byte would fail.
        fuzz::check(contents(path) == std::string(fuzz::text(data, size)),
                    "a damaged hive is left as it was");
        return 0;
    }
    fuzz::check(changed == RegStatus::Ok, "a hive that reads takes a change");
    RegValue probe;
    // The number 7 is held as four bytes, lowest first: 7, 0, 0, 0.
    fuzz::check(
        registry.queryValue(RegRoot::CurrentUser, "Fuzz\\Probe", "Value", probe) == RegStatus::Ok &&
            probe.type == RegType::Dword && probe.data == std::vector<uint8_t>{7, 0, 0, 0},
        "the change reads back");
    for (const auto& [where, value] : before) {
        // The input may already hold the probe value, perhaps spelled "FUZZ\probe" and "VALUE".
        // The change may have replaced it with 7, so its old bytes are not expected back.
        if (folded(where.first) == "fuzz\\probe" && folded(where.second) == "value") continue;
        RegValue after;
        fuzz::check(registry.queryValue(RegRoot::CurrentUser, where.first, where.second, after) ==
                        RegStatus::Ok,
                    "every value stays after a change");
        // The type is compared as well as the data, since equal bytes under another type would be
        // a different value. Values of keys beyond the walk's limit are not in `before` and go
        // unchecked.
        fuzz::check(after.type == value.type && after.data == value.data,
                    "every value keeps its type and bytes after a change");
    }
    return 0;
}
