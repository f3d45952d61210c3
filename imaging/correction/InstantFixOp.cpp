#include "imaging/correction/InstantFixOp.h"

#include <memory>

#include "imaging/DibSection.h"
#include "imaging/DibWalker.h"
#include "imaging/UndoOp.h"
#include "imaging/correction/CorrectionEngine.h"
#include "platform/Logger.h"

namespace lh {

namespace {

struct HandleCloser {
    void operator()(CorrectionHandle* h) const {
        correctionEndSession(h);
        correctionDestroy(h);
    }
};

}  // namespace

RefPtr<Dib> InstantFixOp::apply(Dib* source, RefPtr<UndoOp>* undo) {
    DibWalker from(*source);
    const DibSize size = source->size();
    RefPtr<Dib> result(new DibSection(size.width, size.height, 3));
    DibWalker to(*result);
    runInstantFix(from, to);
    if (undo) *undo = new UndoOp(this, source, false);
    return result;
}

void runInstantFix(DibWalker& source, DibWalker& destination) {
    if (destination.bytesPerPixel() != 3) {
        const int32_t halfWidth = destination.width() / 2;
        const int32_t halfHeight = destination.height() / 2;
        destination.fill(0x000000);
        DibWalker(destination, 0, 0, halfWidth, halfHeight).fill(0xFFFFFF);
        DibWalker(destination, halfWidth, halfHeight, destination.width() - halfWidth,
                  destination.height() - halfHeight)
            .fill(0xFFFFFF);
        return;
    }

    // The engine corrects the copy in place: a refused or failed run then
    // leaves the source's pixels, never a black picture.
    destination.copyRegion(source);
    // Only a plain top-down view can be handed to the engine as rows.
    if (destination.pixelStep() != 3 || destination.rowStep() < destination.width() * 3) return;

    try {
        std::unique_ptr<CorrectionHandle, HandleCloser> handle(correctionCreate());
        if (!handle) return;
        AnalysisBlock block;
        block.kind = 1;
        block.wide = 0;
        block.imageCount = 0;
        EngineImage image;
        image.kind = 1;
        image.layout = 0;
        image.wide = 0;
        image.maxValue = 255;
        image.width = destination.width();
        image.height = destination.height();
        image.stride = static_cast<int32_t>(destination.rowStep());
        image.pixels = destination.data();
        float statistics[30];
        // The result is not needed: whatever the engine did not write still
        // holds the copied source.
        correctionRun(handle.get(), &block, &image, &image, statistics);
    } catch (...) {
        Logger::log("imaging", "Instant Fix failed: the photo keeps its colours");
    }
}

}  // namespace lh
