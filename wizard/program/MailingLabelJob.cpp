/*
 * Prints a one-page form: a background picture from the resource library, then a dashed rule and
 * the sender, phone and e-mail blocks over it in black. print() takes the printer through the
 * document steps and hands the started page's canvas to printPage(), which turns inches and points
 * into device pixels with the page's own resolution. The picture is drawn first because the text
 * has to lie on top of it. When no picture can be had, the text is printed alone.
 */
#include "wizard/program/MailingLabelJob.h"

#include <cmath>
#include <optional>
#include <vector>

#include "platform/qt/Canvas.h"
#include "platform/qt/Font.h"
#include "platform/qt/PixelImage.h"
#include "resources/ResourceLibrary.h"
#include "ui/PrinterDevice.h"
#include "wizard/program/WizardText.h"

namespace lh {
namespace {

constexpr uint32_t kTextSentBy = 1148;
constexpr uint32_t kTextPhone = 1149;
constexpr uint32_t kTextEmail = 1150;
constexpr int kRuleLength = 84;
constexpr int32_t kMediumWeight = 500;

// Inches to device pixels, rounded to the nearest: at 600 dpi, 0.8 inch gives 480 and 6.38 inches
// give 3828.
int32_t scaled(double inches, int32_t dpi) {
    return static_cast<int32_t>(std::lround(inches * dpi));
}

// The bitmap's pixels as the canvas takes them; a null picture when the
// library has none.
PixelImage artwork() {
    std::optional<ResourceBitmap> bitmap;
    try {
        bitmap = ResourceLibrary::instance().bitmap(MailingLabelJob::kArtwork);
    } catch (const std::exception&) {
        return {};
    }
    if (!bitmap || bitmap->empty()) return {};
    PixelImage image(bitmap->width(), bitmap->height());
    for (int y = 0; y < bitmap->height(); ++y)
        for (int x = 0; x < bitmap->width(); ++x) {
            const uint32_t c = bitmap->colour(x, y);  // 0x00BBGGRR
            // Red sits in the low byte, so 0x00FF8000 comes out as red 0, green 128, blue 255.
            image.setPixel(x, y, rgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
        }
    return image;
}

// Text drawn with its top left at (x, y), as a single line.
void textOut(Canvas& canvas, int32_t x, int32_t y, const std::string& text, int32_t lineHeight) {
    // The box is one line height wider than the measured text, which leaves slack on the right if
    // the drawn text turns out slightly wider.
    const Size extent = canvas.textExtent(text);
    canvas.drawText(text, Rect{x, y, x + extent.width + lineHeight, y + lineHeight},
                    kTextLeft | kTextTop | kTextSingleLine | kTextNoPrefix);
}

}  // namespace

MailingLabelJob::MailingLabelJob(CustomerInfo billing) : billing_(std::move(billing)) {}

bool MailingLabelJob::print(Printer& printer) {
    Printer::Page page;
    // Asked before the document begins, so a refusal here leaves nothing to abort.
    if (!printer.page(Printer::Orientation::kDefault, &page)) return false;
    PrinterDevice device(printer);
    if (!device.beginDocument(kDocumentName)) return false;
    // The document is open from here on, so a failure before endDocument() has to abort it. The
    // canvas is tested because it is dereferenced below.
    if (!device.startPage(PageSetup::kDefault) || !printer.canvas()) {
        device.abortDocument();
        return false;
    }
    // printPage() changes the text colour and puts back only the font; the saved state covers the
    // rest.
    device.saveState();
    printPage(*printer.canvas(), page);
    device.restoreState();
    if (!device.endPage()) {
        device.abortDocument();
        return false;
    }
    return device.endDocument();
}

bool MailingLabelJob::printPage(Canvas& canvas, const Printer::Page& page) {
    const int32_t dpiX = page.dpiX;
    const int32_t dpiY = page.dpiY;
    const int32_t width = page.paper.right - page.paper.left;

    const PixelImage art = artwork();
    if (!art.isNull())
        canvas.stretchPixels(art.view(), Rect{0, 0, art.width(), art.height()},
                             Rect{0, 0, scaled(6.38, dpiX), scaled(8.25, dpiY)}, true);

    FontSpec spec;
    spec.face = kFontFace;
    // 12-point type at the vertical resolution: 12 * 600 / 72 = 100 pixels at 600 dpi, passed as a
    // negative height.
    spec.height = -static_cast<int32_t>(std::lround(12.0 * dpiY / 72.0));
    spec.weight = kMediumWeight;
    const Font font(spec);
    const Font::Metrics metrics = font.metrics();
    const int32_t h = metrics.height;
    const int32_t step = metrics.height + metrics.internalLeading;
    const Font previous = canvas.font();
    canvas.setFont(font);
    canvas.setTextColor(rgb(0, 0, 0));

    const int32_t y0 = scaled(0.8, dpiY);
    const std::string rule(kRuleLength, '-');
    // Measured after setFont(), since the width depends on the font in use; half of it centres the
    // rule on the sheet.
    const int32_t ruleHalf = canvas.textExtent(rule).width / 2;
    textOut(canvas, width / 2 - ruleHalf, y0, rule, h);

    const int32_t labelX = static_cast<int32_t>(0.2 * width);
    const int32_t valueX = width / 4;
    textOut(canvas, labelX, y0 + 2 * h, wizardString(kTextSentBy), h);

    std::vector<std::string> address = {billing_.firstName() + " " + billing_.lastName(),
                                        billing_.address1()};
    // An empty second line takes no room: the lines below move up.
    if (!billing_.address2().empty()) address.push_back(billing_.address2());
    address.push_back(billing_.city() + ", " + billing_.state());
    address.push_back(billing_.zip());
    address.push_back(billing_.country());
    int32_t y = y0 + 3 * h;
    for (size_t i = 0; i < address.size(); ++i) {
        // y ends on the last line drawn, not below it, so the phone block keeps its distance
        // whether the address has five lines or six.
        if (i > 0) y += step;
        textOut(canvas, valueX, y, address[i], h);
    }
    y += 2 * step;
    textOut(canvas, labelX, y, wizardString(kTextPhone), h);
    y += step;
    textOut(canvas, valueX, y, billing_.phone(), h);
    y += 2 * step;
    textOut(canvas, labelX, y, wizardString(kTextEmail), h);
    y += step;
    textOut(canvas, valueX, y, billing_.email(), h);

    canvas.setFont(previous);
    return true;
}

}  // namespace lh
