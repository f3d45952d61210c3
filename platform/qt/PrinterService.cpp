#include "platform/qt/PrinterService.h"

#include <QPrinterInfo>

#include "platform/qt/QtConvert.h"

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

PrinterService& PrinterService::current() {
    static SystemPrinters system;
    return installed ? *installed : system;
}

void PrinterService::install(PrinterService* service) {
    installed = service;
}

}  // namespace lh
