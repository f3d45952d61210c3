/*
 * Gives access to the system's printers, the print dialog and the print preview, with a
 * replaceable service for the default printer. Both dialogs start from a QPrinter made by
 * startingPrinter and hand the caller a wrapped Printer: an adopted one from choosePrinter, a
 * borrowed one during preview.
 */
#include "platform/qt/PrinterService.h"

#include <algorithm>

#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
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

// Null stands for the system's printers. The service is not owned, so it must live until another
// one or null is installed.
PrinterService* installed = nullptr;

}  // namespace

int PrinterService::printerCount() {
    return static_cast<int>(QPrinterInfo::availablePrinters().size());
}

namespace {

QWidget* widgetOf(Window* owner) {
    return owner && owner->impl()->widget ? owner->impl()->widget->window() : nullptr;
}

// The default printer's setup, or a PDF file on A4 paper without one.
std::unique_ptr<QPrinter> startingPrinter(const std::string& pdfFile) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    auto printer = info.isNull() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                                 : std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    if (info.isNull()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setPageSize(QPageSize(QPageSize::A4));
        if (!pdfFile.empty()) printer->setOutputFileName(toQString(pdfFile));
    }
    return printer;
}

}  // namespace

std::unique_ptr<Printer> PrinterService::choosePrinter(Window* owner, int32_t* copies,
                                                       const std::string& pdfFile) {
    std::unique_ptr<QPrinter> chosen = startingPrinter(pdfFile);
    // `copies` goes in and out; a count of zero or less starts the dialog at 1.
    if (copies) chosen->setCopyCount(std::max(1, *copies));
    QPrintDialog dialog(chosen.get(), widgetOf(owner));
    // The caller gets back only a printer and a count, so choices of range, selection or collation
    // would be lost and are not offered.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, false);
    // On cancel `copies` keeps the caller's value.
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    // The count moves to the caller and the printer goes back to one. Otherwise 3 copies, repeated
    // by the caller and again by the printer, would come out as 9.
    if (copies) {
        *copies = std::max(1, chosen->copyCount());
        chosen->setCopyCount(1);
    }
    return Printer::adopt(std::move(chosen));
}

void PrinterService::preview(Window* owner, const std::function<void(Printer&)>& draw) {
    std::unique_ptr<QPrinter> printer = startingPrinter({});
    QPrintPreviewDialog dialog(printer.get(), widgetOf(owner));
    // Qt raises this signal when the preview opens and again when its settings change, so `draw`
    // may run several times and must give the whole document each time. Capturing by reference
    // holds because exec() does not return until the dialog closes. The printer is only borrowed,
    // as the dialog goes on using it.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, [&](QPrinter* target) {
        if (std::unique_ptr<Printer> wrapped = Printer::borrow(target)) draw(*wrapped);
    });
    dialog.exec();
}

PrinterService& PrinterService::current() {
    static SystemPrinters system;
    return installed ? *installed : system;
}

void PrinterService::install(PrinterService* service) {
    installed = service;
}

}  // namespace lh
