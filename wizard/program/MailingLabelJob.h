#pragma once

#include <cstdint>
#include <string>

#include "ordering/CustomerInfo.h"
#include "platform/qt/Printer.h"

namespace lh {

class Canvas;

// The one page that goes into the envelope with a photo CD: the order form
// artwork (bitmap kArtwork) with the customer's billing address, phone and e-mail
// printed over it. Printed on the user-interface thread, in the foreground.
class MailingLabelJob {
public:
    static constexpr const char* kDocumentName = "Mailing Label";
    static constexpr int32_t kArtwork = 876;
    static constexpr const char* kFontFace = "New Times Roman";

    // `billing` holds the values printed ("Bill..." and "CustEmail").
    explicit MailingLabelJob(CustomerInfo billing);

    // Prints the page as a document of its own; false when the printer
    // refused a step (the document is then dropped).
    bool print(Printer& printer);
    // Draws the page on a started page's canvas, in the page's device pixels;
    // `width` is the whole sheet's width.
    bool printPage(Canvas& canvas, const Printer::Page& page);

    const CustomerInfo& billing() const { return billing_; }

private:
    CustomerInfo billing_;
};

}  // namespace lh
