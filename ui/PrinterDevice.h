#pragma once

#include <memory>
#include <string>

#include "imaging/PrintDevice.h"

namespace lh {

class PictureCanvas;
class Printer;

// A print job's device over one of the platform's printers: page setups
// become page orientations, pictures draw through the page's canvas, frames
// are filled black. Whoever prints owns it for the time of the print: the
// print worker on its thread, or the user-interface thread for a print of
// its own.
class PrinterDevice : public PrintDevice {
public:
    // `printer` must outlive the device.
    explicit PrinterDevice(Printer& printer);
    ~PrinterDevice() override;

    bool pageMetrics(PageSetup setup, PageMetrics* metrics) override;
    bool beginDocument(const std::string& name) override;
    bool startPage(PageSetup setup) override;
    bool endPage() override;
    bool endDocument() override;
    void abortDocument() override;
    void saveState() override;
    void restoreState() override;
    // Between startPage and endPage only.
    ImageCanvas& canvas() override;
    void frameRect(const DibRect& rect, int32_t width) override;

private:
    Printer& printer_;
    std::unique_ptr<PictureCanvas> canvas_;
};

}  // namespace lh
