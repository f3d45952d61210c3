#pragma once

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
    // The print dialog over `owner` (no selection, no page range), then the
    // printer chosen, opened by its name; null when the user cancelled or
    // the printer cannot be opened.
    virtual std::unique_ptr<Printer> choosePrinter(Window* owner);

    // The installed service; the system's printers when none is installed.
    static PrinterService& current();
    // Installs `service` (null: back to the system's printers).
    static void install(PrinterService* service);
};

}  // namespace lh
