/*
 * Appends pictures with a fresh identifier each, so the same path added twice gives two entries.
 */
#include "acquire/launcher/PictureList.h"

namespace lh {

void PictureList::add(const std::string& path, const DateTime& imageDate) {
    pictures_.push_back({Uuid::create(), path, imageDate});
}

}  // namespace lh
