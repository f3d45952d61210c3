#pragma once

#include <cstdint>
#include <string>

namespace lh {

// Where element code takes its texts by number: the program's resource
// library, unless another table is installed (tests install a StringTable).
class ResourceStrings {
public:
    virtual ~ResourceStrings() = default;
    // The string `id`; false when there is none.
    virtual bool loadString(int32_t id, std::string& text) const = 0;

    static void install(ResourceStrings* strings);
    static ResourceStrings* installed();
    static bool load(int32_t id, std::string& text);

    // A string that serves as caption and tooltip holds the caption, a line
    // break and the tooltip sentence.
    static std::string captionPart(const std::string& text);
    // The part after the first line break; false when there is no line break.
    static bool tooltipPart(const std::string& text, std::string& tooltip);
};

}  // namespace lh
