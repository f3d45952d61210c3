// The mailing label: the order form page printed to PDF and read back with
// poppler's tools, and the dialog that offers it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "WizardProgramKit.h"
#include "platform/Launcher.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/Font.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/PixelImage.h"
#include "platform/qt/PrinterService.h"
#include "shared/config/ApplicationConfig.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Screenshots.h"
#include "testsupport/TempDir.h"
#include "wizard/program/MailingLabelDialog.h"
#include "wizard/program/MailingLabelJob.h"
#include "wizard/program/WizardText.h"

namespace lh {
namespace {

using namespace test;

constexpr int kDpi = 600;

std::string tool(const std::vector<std::string>& args) {
    std::string out;
    ChildProcess::run(args, &out, ChildProcess::Errors::kDiscard);
    return out;
}

CustomerInfo billing(const std::string& address2) {
    CustomerInfo info;
    info.setFirstName("Ann");
    info.setLastName("Lee");
    info.setAddress1("1 Main St");
    info.setAddress2(address2);
    info.setCity("Portland");
    info.setState("IL");
    info.setZip("62701");
    info.setCountry("USA");
    info.setPhone("555-0100");
    info.setEmail("ann@example.com");
    return info;
}

// The top of each word's box in device pixels, by its text (the first one).
std::map<std::string, double> wordTops(const std::string& pdf) {
    const std::string html = tool({"pdftotext", "-bbox", pdf, "-"});
    std::map<std::string, double> tops;
    const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re");
    for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it)
        tops.emplace((*it)[3], std::stod((*it)[2]) * kDpi / 72.0);
    return tops;
}

std::string wordsOf(const std::map<std::string, double>& tops) {
    std::string out;
    for (const auto& [word, top] : tops) out += word + "@" + std::to_string(int(top)) + " ";
    return out;
}

// The smallest rectangle holding every pixel of `area` that is not near white.
Rect inkBox(const PixelImage& page, const Rect& area) {
    Rect box{page.width(), page.height(), 0, 0};
    for (int y = area.top; y < std::min(area.bottom, page.height()); ++y)
        for (int x = area.left; x < std::min(area.right, page.width()); ++x) {
            const Color c = page.pixel(x, y);
            if (redOf(c) > 235 && greenOf(c) > 235 && blueOf(c) > 235) continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x + 1);
            box.bottom = std::max(box.bottom, y + 1);
        }
    return box;
}

// The label's font at 600 dpi: 12 points, medium weight.
Font labelFont() {
    FontSpec spec;
    spec.face = MailingLabelJob::kFontFace;
    spec.height = -100;
    spec.weight = 500;
    return Font(spec);
}

std::string printLabel(const TempDir& dir, const std::string& name, const std::string& address2) {
    const std::string pdf = dir.file(name);
    std::unique_ptr<Printer> printer = Printer::openPdf(pdf, kDpi);
    MailingLabelJob job(billing(address2));
    EXPECT_TRUE(job.print(*printer));
    return pdf;
}

TEST(MailingLabel, OnePageWithTheArtworkAndTheRuleAtItsPlace) {
    TempDir dir;
    const std::string pdf = printLabel(dir, "label.pdf", "Apt 5");
    const std::string info = tool({"pdfinfo", pdf});
    EXPECT_TRUE(std::regex_search(info, std::regex("\nPages: +1\n"))) << info;
    EXPECT_NE(info.find("Title:           Mailing Label\n"), std::string::npos) << info;

    // The whole page small, for a person to look at.
    const std::string look = screenshotPath("wizard-mailing-label-page");
    tool({"pdftoppm", "-r", "75", "-singlefile", "-png", pdf, look.substr(0, look.size() - 4)});

    // The top left of the sheet, where the artwork lies (the whole sheet at
    // 600 dpi is larger than a picture may be).
    tool({"pdftoppm", "-r", std::to_string(kDpi), "-x", "0", "-y", "0", "-W", "4300", "-H", "5400",
          "-singlefile", "-png", pdf, dir.file("page")});
    const PixelImage page = PixelImage::load(dir.file("page.png"));
    ASSERT_FALSE(page.isNull());
    // The artwork's frame: its sides below the printed text (whose rule
    // reaches past it), its top and bottom left of the text.
    const Rect lower = inkBox(page, Rect{0, 3000, page.width(), page.height()});
    const Rect left = inkBox(page, Rect{0, 0, 300, page.height()});
    const Rect art{lower.left, left.top, lower.right, left.bottom};
    EXPECT_NEAR(art.right - art.left, 3828, 3);
    EXPECT_NEAR(art.bottom - art.top, 4950, 3);
    // The band at its top in the form's ink; the middle is left light.
    const Color band = page.pixel(art.left + 200, art.top + 100);
    EXPECT_LT(redOf(band), 80);
    EXPECT_GT(blueOf(band), 80);

    // Where poppler puts the top of a word's box depends on the font: a line
    // drawn at a known height in the same font shows by how much.
    const std::string reference = dir.file("reference.pdf");
    {
        std::unique_ptr<Printer> printer = Printer::openPdf(reference, kDpi);
        ASSERT_TRUE(printer->beginDocument("reference"));
        ASSERT_TRUE(printer->startPage(Printer::Orientation::kDefault));
        printer->canvas()->setFont(labelFont());
        printer->canvas()->drawText("Reference", Rect{0, 1000, 3000, 1300},
                                    kTextLeft | kTextTop | kTextSingleLine);
        ASSERT_TRUE(printer->endPage());
        ASSERT_TRUE(printer->endDocument());
    }
    const double referenceTop = wordTops(reference).at("Reference");

    const auto tops = wordTops(pdf);
    const auto rule = tops.find(std::string(84, '-'));
    ASSERT_NE(rule, tops.end()) << wordsOf(tops);
    // Both lie on the printable area, whose top the artwork marks.
    EXPECT_NEAR(rule->second - referenceTop + 1000, 480, 3) << "0.8 inch down";
    EXPECT_NEAR(rule->second - art.top, 480, 3) << "0.8 inch below the artwork's top";
    const int32_t h = labelFont().metrics().height;
    EXPECT_NEAR(tops.at("Sent") - rule->second, 2 * h, 2);
    EXPECT_NEAR(tops.at("Ann") - rule->second, 3 * h, 2);
    for (const char* word :
         {"Ann", "Apt", "Portland,", "62701", "USA", "555-0100", "ann@example.com"})
        EXPECT_TRUE(tops.count(word)) << word << " in " << wordsOf(tops);
    EXPECT_TRUE(tops.count(wizardString(1149)));
}

TEST(MailingLabel, AnEmptySecondAddressLineMovesTheRestUp) {
    TempDir dir;
    const auto two = wordTops(printLabel(dir, "two.pdf", "Apt 5"));
    const auto one = wordTops(printLabel(dir, "one.pdf", ""));
    ASSERT_TRUE(two.count("Apt"));
    EXPECT_FALSE(one.count("Apt"));
    const double line = two.at("Portland,") - two.at("Apt");
    EXPECT_GT(line, 90) << "12 points at 600 dpi and some";
    EXPECT_NEAR(one.at("Ann"), two.at("Ann"), 1);
    EXPECT_NEAR(one.at("1"), two.at("1"), 1);
    for (const char* word : {"Portland,", "62701", "USA", "555-0100", "ann@example.com"})
        EXPECT_NEAR(two.at(word) - one.at(word), line, 2) << word;
}

class FakePrinters : public PrinterService {
public:
    FakePrinters() { PrinterService::install(this); }
    ~FakePrinters() override { PrinterService::install(nullptr); }
    std::unique_ptr<Printer> openDefaultPrinter() override { return nullptr; }
    std::string defaultPrinterName() override { return {}; }
    int printerCount() override { return count; }
    std::unique_ptr<Printer> choosePrinter(Window*, int32_t*, const std::string&) override {
        ++asked;
        return pdf.empty() ? nullptr : Printer::openPdf(pdf, 150);
    }
    int count = 1;
    int asked = 0;
    std::string pdf;  // empty: the user cancels
};

class RecordingLauncher : public Launcher {
public:
    int start(const std::string&, const std::vector<std::string>&, const std::string&,
              pid_t*) override {
        return ENOENT;
    }
    int openUrl(const std::string& url, pid_t*) override {
        opened.push_back(url);
        return 0;
    }
    std::vector<std::string> opened;
};

struct Shown {
    bool print = false;
    std::string target;
    bool live = false;
    std::string address;
};

// Runs the dialog; `act` sees it once it is up and may end it.
int32_t runLabelDialog(MailingLabelDialog& dialog, Shown& shown,
                       std::function<void(Dialog&)> act = {}) {
    ModalRecorder recorder;
    recorder.onDialog([&](Dialog& d) {
        shown.print = d.isControlShown(MailingLabelDialog::kPrint);
        shown.target = d.linkTarget(MailingLabelDialog::kLink);
        shown.live = d.isLinkLive(MailingLabelDialog::kLink);
        shown.address = d.controlText(MailingLabelDialog::kAddress);
        EXPECT_NE(d.controlText(MailingLabelDialog::kLink).find(wizardString(1094)),
                  std::string::npos);
        if (act) act(d);
    });
    return dialog.run(nullptr);
}

// Print is there without a printer too: the print dialog's PDF file keeps
// the label.
TEST(MailingLabelDialog, ShowsTheLabsAddressTheLinkAndPrintWhateverThePrinters) {
    FakePrinters printers;
    MailingLabelJob job(billing(""));
    for (const int count : {1, 0}) {
        printers.count = count;
        MailingLabelDialog dialog(job, "https://lab.example.com/label.html", "Lab\r\n1 Road");
        Shown shown;
        EXPECT_EQ(runLabelDialog(dialog, shown), Dialog::kCancel);
        EXPECT_TRUE(shown.print) << count;
        EXPECT_EQ(shown.target, "https://lab.example.com/label.html");
        EXPECT_TRUE(shown.live);
        EXPECT_NE(shown.address.find("1 Road"), std::string::npos);
    }
}

TEST(MailingLabelDialog, OnlyAWebAddressIsOpened) {
    FakePrinters printers;
    MailingLabelJob job(billing(""));
    ApplicationConfig empty;
    ASSERT_TRUE(empty.createEmpty());
    struct Case {
        std::string target;
        bool opened;
    };
    const Case cases[] = {{"https://lab.example.com/label.html", true},
                          {"file:///etc/passwd", false},
                          {empty.mailingLabelUri(), false}};
    for (const Case& c : cases) {
        RecordingLauncher launcher;
        MailingLabelDialog dialog(job, c.target, "");
        dialog.setLauncher(&launcher);
        Shown shown;
        runLabelDialog(dialog, shown, [](Dialog& d) { d.clickLink(MailingLabelDialog::kLink); });
        EXPECT_EQ(shown.target, c.target);
        EXPECT_EQ(launcher.opened.size(), c.opened ? 1u : 0u) << c.target;
    }
    EXPECT_EQ(empty.mailingLabelUri(), "") << "no entry: an empty target";
}

TEST(MailingLabelDialog, PrintEndsTheDialogWithOkPrintedOrNot) {
    TempDir dir;
    FakePrinters printers;
    printers.count = 0;  // the PDF file of the print dialog is all there is
    MailingLabelJob job(billing(""));
    for (bool chosen : {true, false}) {
        printers.pdf = chosen ? dir.file("chosen.pdf") : "";
        MailingLabelDialog dialog(job, "", "");
        Shown shown;
        const int32_t result = runLabelDialog(
            dialog, shown, [](Dialog& d) { d.clickControl(MailingLabelDialog::kPrint); });
        EXPECT_EQ(result, Dialog::kOk) << chosen;
    }
    EXPECT_EQ(printers.asked, 2);
    EXPECT_TRUE(
        std::regex_search(tool({"pdfinfo", dir.file("chosen.pdf")}), std::regex("\nPages: +1\n")));
}

}  // namespace
}  // namespace lh
