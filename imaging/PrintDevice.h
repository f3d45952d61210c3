#pragma once

#include <cstdint>
#include <string>

#include "imaging/DibRect.h"

namespace lh {

class ImageCanvas;

// The page setups a print job asks a printer for: its own default, or the
// default turned to portrait or landscape.
enum class PageSetup { kDefault, kPortrait, kLandscape };

// What a printer page offers, in device pixels.
struct PageMetrics {
    int32_t width = 0;  // the printable area
    int32_t height = 0;
    DibRect paper;  // the whole sheet, relative to the printable area
    int32_t dpiX = 0;
    int32_t dpiY = 0;
};

// The printer a print job draws on. A document is begun, its pages are
// started and ended one after another, and it is ended or aborted. Used by
// one thread at a time: the print worker while it runs.
class PrintDevice {
public:
    virtual ~PrintDevice() = default;

    // The page in `setup`; false when the printer gives no page size.
    virtual bool pageMetrics(PageSetup setup, PageMetrics* metrics) = 0;
    // Each answers false when the printer refused the step.
    virtual bool beginDocument(const std::string& name) = 0;
    // The orientation of `setup` is set before the page starts.
    virtual bool startPage(PageSetup setup) = 0;
    virtual bool endPage() = 0;
    virtual bool endDocument() = 0;
    // Drops the document begun; nothing of it is printed.
    virtual void abortDocument() = 0;

    // Keep and bring back the drawing state around a page's drawing.
    virtual void saveState() = 0;
    virtual void restoreState() = 0;
    // Where pictures draw while a page is started; origin at the top left
    // of the printable area.
    virtual ImageCanvas& canvas() = 0;
    // A black frame `width` pixels wide inside `rect`.
    virtual void frameRect(const DibRect& rect, int32_t width) = 0;
};

}  // namespace lh
