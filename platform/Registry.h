#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace lh {

// The two roots of the settings store.
enum class RegRoot { CurrentUser, LocalMachine };

// Value types, numbered as the stored files and their readers expect.
enum class RegType : uint32_t { None = 0, String = 1, ExpandString = 2, Binary = 3, Dword = 4 };

// Result codes. 0 is success; the others keep the numbers callers already test for.
enum class RegStatus : int32_t {
    Ok = 0,
    NotFound = 2,
    AccessDenied = 5,
    InvalidHandle = 6,
    InvalidData = 13,
    InvalidParameter = 87,
    MoreData = 234,
    DamagedFile = 1009,
    CannotRead = 1012,
    CannotWrite = 1013,
};

struct RegValue {
    RegType type = RegType::None;
    std::vector<uint8_t> data;  // strings hold their UTF-8 text and one terminating NUL
};

// A typed, hierarchical store of keys and values, kept in two text files of the
// REGEDIT4 form: the user hive (HKEY_CURRENT_USER) and the machine hive
// (HKEY_LOCAL_MACHINE). Key paths are backslash-separated ("Software\Vendor\App");
// key and value names compare without regard to ASCII case and keep the spelling
// they were first written with. The empty value name is the key's default value.
//
// Several programs share the files. Every read parses the file afresh, so it sees
// what another process wrote. Every change is a read-modify-write under an
// exclusive flock on "<hive>.lock", written to a temporary file in the same folder
// and renamed over the hive, so a reader sees either the old or the new file and
// two writers never lose each other's values. A hive that cannot be parsed gives
// DamagedFile for every operation on it and is never rewritten; lastError() then
// names the file and line. No operation throws. Safe to use from several threads.
class Registry {
public:
    // The deepest key below a root. A longer path is InvalidParameter; a hive
    // holding a deeper key is DamagedFile.
    static constexpr size_t kMaxKeyDepth = 512;

    struct Hive {
        std::string path;
        mode_t mode = 0600;  // given to the file each time it is written
    };

    // The hives are read and written through `fileSystem`, which must outlive
    // the store; a hive is replaced through FileSystem::replaceFile.
    Registry(Hive user, Hive machine, FileSystem& fileSystem = FileSystem::standard());

    // The store every program of the suite shares: the user hive at
    // $XDG_CONFIG_HOME/lumenhaven/user.reg and the machine hive from
    // defaultMachineHivePath(). Locations are fixed at the first call.
    static Registry& shared();

    // The machine hive of the installation that `programFolder` belongs to:
    // its prefix is the folder's parent when the folder ends in /bin (the
    // build tree), its grandparent when it ends in /lib/lumenhaven (an
    // install). <prefix>/etc/lumenhaven/machine.reg, readable by all (0644),
    // when that file exists (a system install); otherwise, and for a folder
    // of any other form, "machine.reg" beside the user hive (0600, a per-user
    // install). A library loaded by another program passes its own folder, so
    // it reads and writes the hive of the installation it belongs to.
    static Hive machineHiveFor(const std::string& programFolder);
    // machineHiveFor the running program's folder.
    static std::string defaultMachineHivePath();
    static std::string defaultUserHivePath();

    // Creates the key and its missing parents. Creating an existing key is Ok.
    RegStatus createKey(RegRoot root, const std::string& path);
    // Ok when the key exists, NotFound when not.
    RegStatus openKey(RegRoot root, const std::string& path) const;
    // Removes the key with all its subkeys and values.
    RegStatus deleteKey(RegRoot root, const std::string& path);

    // Stores a value, creating the key when missing.
    RegStatus setValue(RegRoot root, const std::string& path, const std::string& name, RegType type,
                       const void* data, size_t size);
    RegStatus setString(RegRoot root, const std::string& path, const std::string& name,
                        const std::string& text);
    RegStatus setDword(RegRoot root, const std::string& path, const std::string& name,
                       uint32_t value);

    // NotFound when the key or the value is missing.
    RegStatus queryValue(RegRoot root, const std::string& path, const std::string& name,
                         RegValue& out) const;
    RegStatus deleteValue(RegRoot root, const std::string& path, const std::string& name);

    // Names as stored, in file order.
    RegStatus subkeys(RegRoot root, const std::string& path, std::vector<std::string>& out) const;
    RegStatus valueNames(RegRoot root, const std::string& path,
                         std::vector<std::string>& out) const;

    const Hive& hive(RegRoot root) const { return root == RegRoot::CurrentUser ? user_ : machine_; }

    // What went wrong in this thread's last failed operation, with the file
    // and, for a damaged file, the line; empty after a success.
    static std::string lastError();

private:
    Hive user_;
    Hive machine_;
    FileSystem* fileSystem_;
};

}  // namespace lh
