#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/Registry.h"

namespace lh {

// A registration script: the keys and values a component writes into the
// settings registry when it is registered and takes out again when it is
// unregistered, kept as text so that a component's registration is data.
//
//   HKLM                                   a root: HKLM, HKCU or HKCR (and their
//   {                                      long names); HKCR is the machine
//       NoRemove SOFTWARE                  hive's Software\Classes
//       {
//           ForceRemove 'My Key' = s 'default text'
//           {
//               val Name = s '%PATH%,0'
//               val Count = d 3
//           }
//       }
//   }
//
// Words are separated by white space; a name may be written bare or in single
// quotes ('' stands for a quote inside). %NAME% in a name or a text is
// replaced by the value given for NAME (%% is a percent sign); a value stays
// the text it is, so whatever it holds cannot change the script's structure.
//
// Flags: a NoRemove key is never deleted at unregistration (the values the
// script names in it are); a ForceRemove key is deleted with everything in it
// before it is written and at unregistration. A key without a flag loses the
// values the script names and is deleted only when nothing is left in it, so
// what other components keep there survives.
class RegistryScript {
public:
    using Replacements = std::map<std::string, std::string>;

    struct Value {
        std::string name;  // "" for a key's default value
        RegType type = RegType::String;
        std::string text;
        uint32_t number = 0;
    };
    struct Key {
        enum Flag { kNone, kNoRemove, kForceRemove };
        std::string name;
        Flag flag = kNone;
        std::vector<Value> values;
        std::vector<Key> children;
    };
    struct Root {
        RegRoot root = RegRoot::LocalMachine;
        std::string path;  // under the root; "Software\Classes" for HKCR
        std::vector<Key> keys;
    };

    // Reads `text`. False, with error() naming the line, for anything that
    // is not the form above or a %NAME% without a replacement.
    bool parse(const std::string& text, const Replacements& replacements);
    const std::string& error() const { return error_; }
    const std::vector<Root>& roots() const { return roots_; }

    // Writes every key and value. Goes on past a failure and answers the
    // first one (Ok when all went in).
    RegStatus registerIn(Registry& registry) const;
    // Takes out what registerIn wrote, by the flags above; keys that are
    // already gone are no failure.
    RegStatus unregisterFrom(Registry& registry) const;

private:
    std::vector<Root> roots_;
    std::string error_;
};

}  // namespace lh
