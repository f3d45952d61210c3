#pragma once

// Real photo stores for the thumbnail-grid tests: JPEG files in a temporary
// folder, an item store of photo items over them, a thumbnail cache, and a
// grid inside a shown frame on the offscreen platform.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "imaging/JpegCodec.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "library/PropertyValue.h"
#include "library/ThumbnailCache.h"
#include "platform/qt/UiApplication.h"
#include "resources/ResourceLibrary.h"
#include "testsupport/EventLoop.h"
#include "testsupport/PhotoWriter.h"
#include "testsupport/TempDir.h"
#include "ui/CommandHandler.h"
#include "ui/ResourceBitmaps.h"
#include "views/QuantityThumbnailGrid.h"
#include "views/ThumbnailGrid.h"

namespace lh::test {

// Notes every command a grid raises.
struct CommandLog : CommandHandler {
    bool handleCommand(UiElement*, int32_t code) override {
        codes.push_back(code);
        if (onCommand) onCommand(code);
        return true;
    }
    int count(int32_t code) const {
        return static_cast<int>(std::count(codes.begin(), codes.end(), code));
    }
    std::vector<int32_t> codes;
    std::function<void(int32_t)> onCommand;
};

// A grid that notes the cells it paints.
template <class Grid>
struct PaintCounting : Grid {
    using Grid::Grid;
    void paintCell(Canvas& canvas, const GridCell& cell) override {
        painted.push_back(cell);
        Grid::paintCell(canvas, cell);
    }
    std::vector<GridCell> painted;
};

// A codec that counts the thumbnails it decodes from memory.
struct CountingCodec : JpegCodec {
    RefPtr<Dib> decodeMemory(const uint8_t* bytes, size_t length, DibSize* fullSize,
                             int32_t heightLimit, int32_t widthLimit) override {
        ++decodes;
        return JpegCodec::decodeMemory(bytes, length, fullSize, heightLimit, widthLimit);
    }
    int decodes = 0;
};

// The photos of a test: one JPEG per size, shared by the items of that size.
struct PhotoShelf {
    PhotoShelf() {
        EXPECT_TRUE(ThumbnailCache::create(dir.file("thumbs.db"), 3072));
        cache = std::make_unique<ThumbnailCache>(dir.file("thumbs.db"), 100, 100, &codec);
        EXPECT_TRUE(ItemStore::create(dir.file("photos.db")));
        store = makeRef<ItemStore>(dir.file("photos.db"));
    }
    // Adds `count` photos of width x height; answers the store's items in
    // their positions afterwards.
    const std::vector<RefPtr<PhotoItem>>& add(int count, int32_t width = 160,
                                              int32_t height = 120) {
        const std::string path = photoFile(width, height);
        for (int i = 0; i < count; ++i) {
            RefPtr<PhotoItem> item(new PhotoItem(Uuid::create(), path));
            held.push_back(item);
            EXPECT_TRUE(store->put(item.get(), true));
        }
        return refresh();
    }
    const std::vector<RefPtr<PhotoItem>>& refresh() {
        items.clear();
        for (int32_t i = 0; i < store->count(); ++i) items.push_back(store->getAt(i));
        return items;
    }
    std::string photoFile(int32_t width, int32_t height) {
        const std::string path =
            dir.file("photo-" + std::to_string(width) + "x" + std::to_string(height) + ".jpg");
        struct stat info;
        if (::stat(path.c_str(), &info) != 0) writePhoto(path, width, height);
        return path;
    }
    static void setQuantity(PhotoItem& item, const char* key, int32_t quantity) {
        item.properties()->set(key, PropertyValue::fromInt(quantity), true);
    }

    TempDir dir;
    CountingCodec codec;
    std::unique_ptr<ThumbnailCache> cache;
    RefPtr<ItemStore> store;
    std::vector<RefPtr<PhotoItem>> held;
    std::vector<RefPtr<PhotoItem>> items;  // by position in the store
};

// Loads the program's resource library for a test suite.
struct ResourceLibraryScope {
    static void load() {
        ASSERT_TRUE(ResourceLibrary::instance().load(LH_BINARY_DIR "/bin/libLumenhavenRes.so"))
            << ResourceLibrary::instance().loadError();
    }
    static void unload() { ResourceLibrary::instance().unload(); }
};

// Bitmaps of the test first, then the resource library's.
struct LibraryBitmaps : BitmapTable {
    LibraryBitmaps() { ResourceBitmaps::install(this); }
    ~LibraryBitmaps() override { ResourceBitmaps::install(nullptr); }
    bool loadBitmap(int32_t id, ResourceBitmap& out) const override {
        if (BitmapTable::loadBitmap(id, out)) return true;
        if (id < 0) return false;
        auto bitmap = ResourceLibrary::instance().bitmap(static_cast<uint32_t>(id));
        if (!bitmap) return false;
        out = *bitmap;
        return true;
    }
};

}  // namespace lh::test
