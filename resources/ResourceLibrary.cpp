/*
 * Finds resources by type name and number in a table that comes from a shared library or from a
 * function in the program. Loading fills index_ with pointers to the table's entries, and every
 * lookup goes through find(). The entries and their bytes are not copied into the index, so
 * pointers obtained from a loaded library end with unload(), which each new load also runs first.
 * Text lookups return copies, and picture lookups decode the PNG anew on each call.
 */
#include "resources/ResourceLibrary.h"

#include <dlfcn.h>

#include "platform/ProgramLocation.h"
#include "resources/ResourceEntry.h"

namespace lh {

ResourceLibrary::~ResourceLibrary() {
    unload();
}

ResourceLibrary& ResourceLibrary::instance() {
    static ResourceLibrary library;
    return library;
}

bool ResourceLibrary::load(const std::string& path) {
    // The old library goes first, so a failed load leaves the index empty rather than keeping the
    // previous resources.
    unload();
    // A name without a slash would make dlopen search the system's folders.
    std::string name = path.find('/') == std::string::npos ? "./" + path : path;
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call; RTLD_LOCAL keeps the
    // library's symbols from serving others loaded later.
    void* handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = ::dlerror();
        loadError_ = why ? why : "Cannot load " + path;
        return false;
    }
    auto table =
        reinterpret_cast<LhResourceTableFunction>(::dlsym(handle, LH_RESOURCE_TABLE_SYMBOL));
    if (table == nullptr) {
        ::dlclose(handle);
        loadError_ = path + " is not a resource library";
        return false;
    }
    uint32_t count = 0;
    const LhResourceEntry* entries = table(&count);
    // emplace keeps the first entry when a type and number occur twice. The key copies the type
    // name, but the value points into the library, which therefore stays open.
    for (uint32_t i = 0; entries != nullptr && i < count; ++i)
        index_.emplace(std::make_pair(std::string(entries[i].type), entries[i].id), &entries[i]);
    handle_ = handle;
    loadError_.clear();
    return true;
}

bool ResourceLibrary::loadFromProgramFolder() {
    std::string folder = ProgramLocation::folder();
    if (folder.empty()) {
        // Unloads first, so this failure leaves the same empty state as a failed load().
        unload();
        loadError_ = "Cannot find the program's folder";
        return false;
    }
    // The two parts are joined as they are, without adding a slash.
    return load(folder + kFileName);
}

// No handle is kept for such a table, so unload() has nothing to close; its entries must outlive
// their use here. A null function just empties the index.
void ResourceLibrary::useTable(LhResourceTableFunction table) {
    unload();
    uint32_t count = 0;
    const LhResourceEntry* entries = table ? table(&count) : nullptr;
    for (uint32_t i = 0; entries != nullptr && i < count; ++i)
        index_.emplace(std::make_pair(std::string(entries[i].type), entries[i].id), &entries[i]);
    ownTable_ = table != nullptr;
}

void ResourceLibrary::unload() {
    // The index is emptied before the library is closed because its pointers lead into it. Calling
    // this again does no harm, and loadError_ keeps its text.
    index_.clear();
    ownTable_ = false;
    if (handle_ != nullptr) ::dlclose(handle_);
    handle_ = nullptr;
}

const LhResourceEntry* ResourceLibrary::find(const std::string& type, uint32_t id) const {
    auto it = index_.find(std::make_pair(type, id));
    return it == index_.end() ? nullptr : it->second;
}

std::pair<const unsigned char*, size_t> ResourceLibrary::data(const std::string& type,
                                                              uint32_t id) const {
    const LhResourceEntry* entry = find(type, id);
    if (entry == nullptr) return {nullptr, 0};
    return {entry->data, entry->size};
}

// A missing resource and an empty one can both give an empty string; use findString to tell them
// apart for strings. The size is passed on because the bytes have no terminating NUL.
std::string ResourceLibrary::text(const std::string& type, uint32_t id) const {
    auto [bytes, size] = data(type, id);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes), size) : std::string();
}

// Leaves out untouched when there is no such string.
bool ResourceLibrary::findString(uint32_t id, std::string& out) const {
    const LhResourceEntry* entry = find("STRING", id);
    if (entry == nullptr) return false;
    out.assign(reinterpret_cast<const char*>(entry->data), entry->size);
    return true;
}

std::string ResourceLibrary::string(uint32_t id) const {
    return text("STRING", id);
}

// The text "Open\nOpens a file" has the caption "Open" and the tooltip "Opens a file". Without a
// line break, the whole text is the caption and the tooltip is empty.
std::string ResourceLibrary::captionOf(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

std::string ResourceLibrary::tooltipOf(const std::string& text) {
    size_t lineBreak = text.find('\n');
    return lineBreak == std::string::npos ? std::string() : text.substr(lineBreak + 1);
}

// An unknown number gives nullopt, while an entry that cannot be decoded throws from fromPng; the
// other picture lookups do the same.
std::optional<ResourceBitmap> ResourceLibrary::bitmap(uint32_t id) const {
    const LhResourceEntry* entry = find("BITMAP", id);
    if (entry == nullptr) return std::nullopt;
    return ResourceBitmap::fromPng(entry->data, entry->size);
}

// Does not fall back to the normal size: nullopt tells the caller that there is no double-size
// picture.
std::optional<ResourceBitmap> ResourceLibrary::bitmapAtTwice(uint32_t id) const {
    const LhResourceEntry* entry = find("BITMAP2X", id);
    if (entry == nullptr) return std::nullopt;
    return ResourceBitmap::fromPng(entry->data, entry->size);
}

std::optional<ResourceBitmap> ResourceLibrary::icon(uint32_t id) const {
    const LhResourceEntry* entry = find("ICON", id);
    if (entry == nullptr) return std::nullopt;
    return ResourceBitmap::fromPng(entry->data, entry->size);
}

std::optional<ResourceCursor> ResourceLibrary::cursor(uint32_t id) const {
    const LhResourceEntry* entry = find("CURSOR", id);
    if (entry == nullptr) return std::nullopt;
    return ResourceCursor{ResourceBitmap::fromPng(entry->data, entry->size), entry->hotspotX,
                          entry->hotspotY};
}

std::string ResourceLibrary::html(uint32_t id) const {
    return text("HTML", id);
}
std::string ResourceLibrary::dialog(uint32_t id) const {
    return text("DIALOG", id);
}
std::string ResourceLibrary::menu(uint32_t id) const {
    return text("MENU", id);
}
std::string ResourceLibrary::appConfig() const {
    return text("APPCONFIGXML", kAppConfigId);
}

}  // namespace lh
