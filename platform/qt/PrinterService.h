#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/qt/Printer.h"

namespace lh {

// Where the program gets its printers. The installed service is asked, so
// tests put one in its place that prints into PDF files, or whose printers
// fail. User-interface thread only.
class Window;

class PrinterService {
public:
    virtual ~PrinterService() = default;

    // The default printer; null when there is none.
    virtual std::unique_ptr<Printer> openDefaultPrinter() = 0;
    // The default printer's name; empty when there is none.
    virtual std::string defaultPrinterName() = 0;
    // How many printers the system offers.
    virtual int printerCount();
    // The print dialog over `owner` (printer, paper, orientation, copies;
    // no selection, no page range). It starts on the default printer, or,
    // without one, on printing into the PDF file `pdfFile` when it is given.
    // The answer is the printer set up as the user left the dialog; with
    // `copies` the dialog offers that many copies and `copies` gets the
    // number chosen, which the caller then lays out itself (the printer
    // prints everything once). Null when the user cancelled.
    virtual std::unique_ptr<Printer> choosePrinter(Window* owner, int32_t* copies = nullptr,
                                                   const std::string& pdfFile = {});
    // The print preview over `owner`, on the default printer's paper (A4
    // without one): `draw` prints the whole document on the printer given,
    // again whenever the user changes the page setup. Returns once the user
    // closed the preview; a print from it goes through `draw` as well.
    virtual void preview(Window* owner, const std::function<void(Printer&)>& draw);

    // The installed service; the system's printers when none is installed.
    static PrinterService& current();
    // Installs `service` (null: back to the system's printers).
    static void install(PrinterService* service);
};

}  // namespace lh
