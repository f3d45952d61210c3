#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "resources/ResourceBitmap.h"
#include "resources/ResourceEntry.h"

namespace lh {

struct ResourceCursor {
    ResourceBitmap image;
    int hotspotX = 0;
    int hotspotY = 0;
};

// The resource library libLumenhavenRes.so: every user-visible text, dialog
// layout, menu, bitmap, cursor, icon and HTML page, and the built-in
// application configuration, each found by number. Programs load it once at
// start from their own folder (instance().loadFromProgramFolder()); when it
// cannot be loaded every lookup answers as for a missing resource, so strings
// read as empty texts.
//
// Load and unload only while no other thread looks anything up; lookups on a
// loaded library may run on any thread.
class ResourceLibrary {
public:
    static constexpr const char* kFileName = "libLumenhavenRes.so";
    static constexpr uint32_t kAppConfigId = 242;

    ResourceLibrary() = default;
    ~ResourceLibrary();
    ResourceLibrary(const ResourceLibrary&) = delete;
    ResourceLibrary& operator=(const ResourceLibrary&) = delete;

    // The one library of the process that all program code uses.
    static ResourceLibrary& instance();

    // Loads the library at `path`, dropping any loaded before. False, with
    // loadError() saying why, when it is missing or is no resource library.
    bool load(const std::string& path);
    // Loads <folder of the running program>/libLumenhavenRes.so.
    bool loadFromProgramFolder();
    // Makes a table built into the caller the resource module, dropping any
    // library loaded before: a program that carries its own copies of the
    // resources it needs uses them when the library cannot be loaded.
    void useTable(LhResourceTableFunction table);
    void unload();
    // A library or a built-in table serves lookups.
    bool isLoaded() const { return handle_ != nullptr || ownTable_; }
    bool usesOwnTable() const { return ownTable_; }
    const std::string& loadError() const { return loadError_; }

    // Strings. A text that is both a caption and a tooltip is written
    // "caption\ntooltip": captionOf gives the part before the first line
    // break (all of it when there is none), tooltipOf the part after it
    // (empty when there is none).
    bool findString(uint32_t id, std::string& out) const;
    std::string string(uint32_t id) const;  // empty when missing
    std::string caption(uint32_t id) const { return captionOf(string(id)); }
    std::string tooltip(uint32_t id) const { return tooltipOf(string(id)); }
    static std::string captionOf(const std::string& text);
    static std::string tooltipOf(const std::string& text);

    // Raw bytes of a resource of any type; {nullptr, 0} when missing.
    std::pair<const unsigned char*, size_t> data(const std::string& type, uint32_t id) const;

    // Pictures, decoded; nothing when missing. A damaged picture throws
    // Exception("Cannot read bitmap").
    std::optional<ResourceBitmap> bitmap(uint32_t id) const;
    // Bitmap `id` drawn at twice its width and height, for screens of two
    // device pixels a pixel; nothing when it has no such picture.
    std::optional<ResourceBitmap> bitmapAtTwice(uint32_t id) const;
    std::optional<ResourceBitmap> icon(uint32_t id) const;
    std::optional<ResourceCursor> cursor(uint32_t id) const;

    // Texts of the other kinds; empty when missing.
    std::string html(uint32_t id) const;    // HTML pages
    std::string dialog(uint32_t id) const;  // dialog layouts (Qt Designer .ui)
    std::string menu(uint32_t id) const;
    std::string appConfig() const;  // the built-in application configuration (XML)

private:
    const LhResourceEntry* find(const std::string& type, uint32_t id) const;
    std::string text(const std::string& type, uint32_t id) const;

    void* handle_ = nullptr;
    bool ownTable_ = false;
    std::string loadError_;
    std::map<std::pair<std::string, uint32_t>, const LhResourceEntry*> index_;
};

}  // namespace lh
