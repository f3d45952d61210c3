#include "platform/qt/PrinterService.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/qt/QtConvert.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowImpl.h"

namespace lh {
namespace {

class SystemPrinters : public PrinterService {
public:
    std::unique_ptr<Printer> openDefaultPrinter() override { return Printer::openDefault(); }
    std::string defaultPrinterName() override {
        return QPrinterInfo::defaultPrinterName().toStdString();
    }
};

PrinterService* installed = nullptr;

}  // namespace

int PrinterService::printerCount() {
    return static_cast<int>(QPrinterInfo::availablePrinters().size());
}

std::unique_ptr<Printer> PrinterService::choosePrinter(Window* owner) {
    QPrinter chosen(QPrinter::HighResolution);
    QPrintDialog dialog(&chosen, owner ? owner->impl()->widget.data() : nullptr);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    if (chosen.outputFormat() == QPrinter::PdfFormat)
        return Printer::openPdf(chosen.outputFileName().toStdString(), chosen.resolution());
    return Printer::openNamed(chosen.printerName().toStdString());
}

PrinterService& PrinterService::current() {
    static SystemPrinters system;
    return installed ? *installed : system;
}

void PrinterService::install(PrinterService* service) {
    installed = service;
}

}  // namespace lh
