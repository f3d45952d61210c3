// A thumbnail cache file as a damaged disk may leave it: it opens or is
// refused; every stored thumbnail decodes or is refused with the codec's
// error; and a thumbnail stored after opening reads back.

#include <cstdint>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "fuzz/FuzzSupport.h"
#include "imaging/MemoryDib.h"
#include "imaging/Picture.h"
#include "library/PhotoItem.h"
#include "library/ThumbnailCache.h"

using namespace lh;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::Scratch::write("thumbs.db", data, size);
    std::unique_ptr<ThumbnailCache> cache;
    try {
        cache = std::make_unique<ThumbnailCache>(path, 100, 100);
    } catch (const Throwable&) {
        return 0;
    }
    // Items whose photos are older than any thumbnail, so every record counts.
    const FileTime old(1);
    std::vector<Uuid> keys;
    for (int32_t i = 0; i < cache->database().count(); ++i)
        keys.push_back(cache->database().getAt(i)->key);
    for (const Uuid& key : keys) {
        RefPtr<PhotoItem> item(new PhotoItem(key, "/nonexistent/photo.jpg", &old, &old));
        cache->hasThumbnail(item.get());
        cache->thumbnailSize(item.get(), false);
        try {
            RefPtr<Picture> picture = cache->get(item.get(), false);
        } catch (const Throwable&) {
        }
    }

    const Uuid fresh(0x6675707a, 0x7a7a, 0x7a7a, {1, 1, 2, 3, 5, 8, 13, 21});
    RefPtr<PhotoItem> item(new PhotoItem(fresh, "/nonexistent/new.jpg", &old, &old));
    RefPtr<Dib> image(new MemoryDib(40, 30));
    RefPtr<Picture> picture(new Picture(image.get(), false));
    if (!cache->store(fresh, FileTime(2), picture.get())) return 0;
    RefPtr<Picture> back;
    try {
        back = cache->get(item.get(), false);
    } catch (const Throwable&) {
        fuzz::check(false, "a stored thumbnail decodes");
    }
    fuzz::check(back && back->getSize().width == 40 && back->getSize().height == 30,
                "a stored thumbnail reads back");
    return 0;
}
