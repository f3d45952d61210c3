#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/qt/Rect.h"

class QPrinter;

namespace lh {

class Canvas;

// A printer and the one document printed on it at a time: the system's
// default printer, a printer named by the system, or a PDF file. Pages are
// started one after another, each in an orientation of its own; a page's
// drawing goes to the canvas. One thread at a time: printing may run on a
// worker thread while the user-interface thread leaves the printer alone.
class Printer {
public:
    enum class Orientation { kDefault, kPortrait, kLandscape };

    // A page in device pixels: the printable area, the whole sheet relative
    // to its top left, the resolution.
    struct Page {
        int32_t width = 0;
        int32_t height = 0;
        Rect paper;
        int32_t dpiX = 0;
        int32_t dpiY = 0;
    };

    // The system's default printer; null when there is none.
    static std::unique_ptr<Printer> openDefault();
    // The system's printer of that name; null when there is none.
    static std::unique_ptr<Printer> openNamed(const std::string& name);
    // A printer that writes a PDF file at `path` with `dpi` device pixels to
    // the inch, on A4 paper by default. The file is written when the
    // document ends.
    static std::unique_ptr<Printer> openPdf(const std::string& path, int32_t dpi = 300);
    // The printer `printer` (a QPrinter set up elsewhere, for example by a
    // print dialog), taken over whole.
    static std::unique_ptr<Printer> adopt(std::unique_ptr<QPrinter> printer);
    // The QPrinter `printer`, which stays its owner's and must outlive the answer.
    static std::unique_ptr<Printer> borrow(QPrinter* printer);

    virtual ~Printer() = default;

    virtual std::string name() const = 0;
    // The page in `orientation`; false when the printer gives no page size.
    virtual bool page(Orientation orientation, Page* page) const = 0;

    // Names the document; false when the printer cannot print.
    virtual bool beginDocument(const std::string& name) = 0;
    // Turns the page to `orientation` and starts it (the first page starts
    // the print); false when the printer refused.
    virtual bool startPage(Orientation orientation) = 0;
    // The started page's canvas, origin at the top left of the printable
    // area; null between pages. Valid until the page ends.
    virtual Canvas* canvas() = 0;
    virtual bool endPage() = 0;
    // Ends the print; false when it could not be finished.
    virtual bool endDocument() = 0;
    // Drops the print begun: nothing more of it comes out.
    virtual void abortDocument() = 0;
};

}  // namespace lh
