/*
 * Puts a QPrinter, owned or borrowed, behind the Printer interface, with one QPainter for the
 * whole document and a new Canvas for each page. The order is beginDocument, then startPage,
 * drawing and endPage for each page, then endDocument or abortDocument. The painter begins with
 * the first page, so an active painter means a print is under way, while pageOpen_ tells whether a
 * page is.
 */
#include "platform/qt/Printer.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/qt/Canvas.h"
#include "platform/qt/CanvasImpl.h"
#include "platform/qt/QtConvert.h"

namespace lh {
namespace {

class QtPrinter : public Printer {
public:
    // Prints on `printer`, which the caller keeps.
    explicit QtPrinter(QPrinter* printer)
        : printer_(printer), defaultOrientation_(printer_->pageLayout().orientation()) {}
    // Takes the printer set up for its output.
    explicit QtPrinter(std::unique_ptr<QPrinter> printer)
        : owned_(std::move(printer)),
          printer_(owned_.get()),
          defaultOrientation_(printer_->pageLayout().orientation()) {}

    // A print still under way is dropped, not finished. The canvas goes first because it draws
    // through the painter, and abort comes before end, since ending the painter alone would
    // complete the job.
    ~QtPrinter() override {
        canvas_.reset();
        if (painter_.isActive()) {
            printer_->abort();
            painter_.end();
        }
    }

    std::string name() const override {
        // For PDF output the name is the path of the file, not that of a printer.
        if (printer_->outputFormat() == QPrinter::PdfFormat)
            return printer_->outputFileName().toStdString();
        return printer_->printerName().toStdString();
    }

    bool page(Orientation orientation, Page* page) const override {
        // Works on a copy of the layout, so asking about an orientation does not turn the printer
        // itself.
        QPageLayout layout = printer_->pageLayout();
        if (!layout.isValid()) return false;
        layout.setOrientation(qtOrientation(orientation));
        const int dpi = printer_->resolution();
        const QRect paint = layout.paintRectPixels(dpi);
        const QRect full = layout.fullRectPixels(dpi);
        if (dpi <= 0 || paint.isEmpty()) return false;
        page->width = paint.width();
        page->height = paint.height();
        // Shifts the sheet so that the printable area starts at 0, 0. A sheet of 2480 by 3508 with
        // margins of 100 all round gives a page of 2280 by 3308 and paper {-100, -100, 2380,
        // 3408}.
        page->paper = {full.left() - paint.left(), full.top() - paint.top(),
                       full.left() - paint.left() + full.width(),
                       full.top() - paint.top() + full.height()};
        page->dpiX = dpi;
        page->dpiY = dpi;
        return true;
    }

    bool beginDocument(const std::string& name) override {
        // Refused while an earlier print is active. Nothing is sent yet: the painter begins in
        // startPage.
        if (painter_.isActive() || !printer_->isValid()) return false;
        printer_->setDocName(toQString(name));
        pageOpen_ = false;
        return true;
    }

    bool startPage(Orientation orientation) override {
        // The page before must be closed with endPage first.
        if (pageOpen_) return false;
        // The orientation must be set before the page begins: the first
        // page begins with the painter, later ones with newPage.
        if (!printer_->setPageOrientation(qtOrientation(orientation))) return false;
        if (!painter_.isActive()) {
            if (!painter_.begin(printer_)) return false;
        } else if (!printer_->newPage()) {
            return false;
        }
        // Read after the turn, so width and height belong to the new orientation.
        const QRect area = printer_->pageLayout().paintRectPixels(printer_->resolution());
        canvas_ = std::make_unique<Canvas>(
            std::make_unique<Canvas::Impl>(&painter_, Rect{0, 0, area.width(), area.height()}));
        pageOpen_ = true;
        return true;
    }

    Canvas* canvas() override { return canvas_.get(); }

    // Only gives up the canvas. The next sheet is asked for by the following startPage, so no
    // blank page trails the last one.
    bool endPage() override {
        if (!pageOpen_) return false;
        canvas_.reset();
        pageOpen_ = false;
        return true;
    }

    bool endDocument() override {
        canvas_.reset();
        pageOpen_ = false;
        // A document in which no page was started never activated the painter, and so ends with
        // false.
        if (!painter_.isActive()) return false;
        return painter_.end();
    }

    void abortDocument() override {
        canvas_.reset();
        pageOpen_ = false;
        if (!painter_.isActive()) return;
        // Must come before end, as in the destructor, or the pages drawn so far would be printed.
        printer_->abort();
        painter_.end();
    }

private:
    QPageLayout::Orientation qtOrientation(Orientation orientation) const {
        switch (orientation) {
            case Orientation::kPortrait:
                return QPageLayout::Portrait;
            case Orientation::kLandscape:
                return QPageLayout::Landscape;
            default:
                // The orientation the printer had when it was wrapped, not that of the last page:
                // kDefault after a landscape page turns back to it.
                return defaultOrientation_;
        }
    }

    // The order of these members matters: printer_ is initialised from owned_, and painter_,
    // declared later, is destroyed before the QPrinter it paints on.
    std::unique_ptr<QPrinter> owned_;
    QPrinter* printer_;
    QPageLayout::Orientation defaultOrientation_;
    QPainter painter_;
    std::unique_ptr<Canvas> canvas_;
    bool pageOpen_ = false;
};

std::unique_ptr<Printer> openInfo(const QPrinterInfo& info) {
    if (info.isNull()) return nullptr;
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    if (!printer->isValid()) return nullptr;
    return std::make_unique<QtPrinter>(std::move(printer));
}

}  // namespace

std::unique_ptr<Printer> Printer::openDefault() {
    return openInfo(QPrinterInfo::defaultPrinter());
}

std::unique_ptr<Printer> Printer::openNamed(const std::string& name) {
    return openInfo(QPrinterInfo::printerInfo(toQString(name)));
}

std::unique_ptr<Printer> Printer::adopt(std::unique_ptr<QPrinter> printer) {
    if (!printer) return nullptr;
    return std::make_unique<QtPrinter>(std::move(printer));
}

std::unique_ptr<Printer> Printer::borrow(QPrinter* printer) {
    if (!printer) return nullptr;
    return std::make_unique<QtPrinter>(printer);
}

// Nothing is opened here, so a path that cannot be written goes unnoticed by this call.
std::unique_ptr<Printer> Printer::openPdf(const std::string& path, int32_t dpi) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(toQString(path));
    printer->setResolution(dpi);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageOrientation(QPageLayout::Portrait);
    return std::make_unique<QtPrinter>(std::move(printer));
}

}  // namespace lh
