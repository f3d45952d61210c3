/*
 * Drives a Printer through a document: beginDocument, then startPage, drawing and endPage for each
 * page, then endDocument or abortDocument. Pictures are drawn through canvas_, a wrapper around
 * the printer's own canvas that is made by a successful startPage and dropped when the page or
 * document ends. State saving and frames go to the printer's canvas directly.
 */
#include "ui/PrinterDevice.h"

#include "platform/qt/Canvas.h"
#include "platform/qt/Color.h"
#include "platform/qt/Printer.h"
#include "ui/PictureCanvas.h"

namespace lh {
namespace {

Printer::Orientation orientationOf(PageSetup setup) {
    switch (setup) {
        case PageSetup::kPortrait:
            return Printer::Orientation::kPortrait;
        case PageSetup::kLandscape:
            return Printer::Orientation::kLandscape;
        default:
            return Printer::Orientation::kDefault;
    }
}

}  // namespace

PrinterDevice::PrinterDevice(Printer& printer) : printer_(printer) {}

PrinterDevice::~PrinterDevice() = default;

bool PrinterDevice::pageMetrics(PageSetup setup, PageMetrics* metrics) {
    Printer::Page page;
    // On failure metrics is left untouched.
    if (!printer_.page(orientationOf(setup), &page)) return false;
    metrics->width = page.width;
    metrics->height = page.height;
    metrics->paper = {page.paper.left, page.paper.top, page.paper.right, page.paper.bottom};
    metrics->dpiX = page.dpiX;
    metrics->dpiY = page.dpiY;
    return true;
}

bool PrinterDevice::beginDocument(const std::string& name) {
    return printer_.beginDocument(name);
}

bool PrinterDevice::startPage(PageSetup setup) {
    // Dropped first, so that a failed start leaves no wrapper from an earlier page.
    canvas_.reset();
    if (!printer_.startPage(orientationOf(setup)) || !printer_.canvas()) return false;
    canvas_ = std::make_unique<PictureCanvas>(*printer_.canvas());
    return true;
}

bool PrinterDevice::endPage() {
    // The wrapper holds a reference to the printer's canvas, so it goes before the page is ended.
    canvas_.reset();
    return printer_.endPage();
}

bool PrinterDevice::endDocument() {
    canvas_.reset();
    return printer_.endDocument();
}

void PrinterDevice::abortDocument() {
    canvas_.reset();
    printer_.abortDocument();
}

// Acts on the same canvas that canvas() draws on, so it covers pictures too; does nothing when the
// printer has no canvas.
void PrinterDevice::saveState() {
    if (Canvas* canvas = printer_.canvas()) canvas->save();
}

void PrinterDevice::restoreState() {
    if (Canvas* canvas = printer_.canvas()) canvas->restore();
}

// Call only between a successful startPage and the end of that page; canvas_ is null otherwise.
ImageCanvas& PrinterDevice::canvas() {
    return *canvas_;
}

void PrinterDevice::frameRect(const DibRect& rect, int32_t width) {
    if (Canvas* canvas = printer_.canvas())
        canvas->frameRect({rect.left, rect.top, rect.right, rect.bottom}, rgb(0, 0, 0), width);
}

}  // namespace lh
