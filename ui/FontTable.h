#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "platform/qt/Font.h"

namespace lh {

// The program's text styles by number: a font and one extra value each (the
// application keeps the style's text colour there).
class FontTable {
public:
    virtual ~FontTable() = default;

    // Makes the font at once, replacing an earlier style `id`. A size of 0 or
    // more is in points (at 96 dots per inch); below 0 it is a cell height in
    // pixels. Faces longer than 31 bytes are cut.
    void add(int32_t id, const std::string& face, int32_t size, bool italic, bool bold,
             uint32_t extra);
    // The font and extra value of style `id`; a null font and 0 when there is none.
    std::pair<Font, uint32_t> get(int32_t id) const;

    // The font height that `size` gives (see add).
    static int32_t heightForSize(int32_t size);

    // The application's text styles, which elements ask for by number; the
    // application installs its table (null: none, so every style is the null font).
    static void installAppStyles(FontTable* table);
    static FontTable* appStyles();
    // The application's style `id`; a null font and 0 without a table.
    static std::pair<Font, uint32_t> appStyle(int32_t id);

private:
    std::map<int32_t, std::pair<Font, uint32_t>> styles_;
};

}  // namespace lh
