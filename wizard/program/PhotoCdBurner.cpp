/*
 * Burns one photo-CD order to disc and sets the order's status from the outcome. burnOrderToCd()
 * finds the writer, loops until a disc is accepted, checks the room on the disc and in the
 * temporary folder, lists the files, writes the order document and burns, with one retry on
 * request. Cleanup and the mailing label follow. Exit-when-idle is switched off at the start and
 * back on at each return, mostly through end(), so that the program is not free to quit in the
 * middle of a burn.
 */
#include "wizard/program/PhotoCdBurner.h"

#include <exception>
#include <memory>

#include "platform/FileSystem.h"
#include "platform/PathHelpers.h"
#include "platform/TempFiles.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/EventLoopWait.h"
#include "platform/qt/MessageBoxService.h"
#include "platform/qt/Window.h"
#include "shared/cdwrite/CDWriteIface.h"
#include "shared/cdwrite/CallerWait.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/order/OrderAsset.h"
#include "shared/settings/SettingsAccess.h"
#include "wizard/EmbeddedOrder.h"
#include "wizard/QueuedOrder.h"
#include "wizard/program/CdProgressDialog.h"
#include "wizard/program/InsertDiscDialog.h"
#include "wizard/program/MailingLabelDialog.h"
#include "wizard/program/MailingLabelJob.h"
#include "wizard/program/WizardServices.h"
#include "wizard/program/WizardText.h"
#include "wizard/program/WizardUi.h"

namespace lh {
namespace {

constexpr uint32_t kTextTooLargeForDisc = 806;
constexpr uint32_t kTextNoTempSpace = 807;
constexpr uint32_t kTextWriteAgain = 808;
constexpr uint32_t kTextVolumeLabel = 1074;
constexpr uint32_t kTextOrderFile = 1075;
constexpr uint32_t kTextShortcut = 1080;
constexpr uint32_t kTextFormShortcut = 1081;

// The burn waits in the event loop with user input let through, so the
// progress dialog's Cancel can be pressed while the disc is written.
class InteractiveWait : public CallerWait {
public:
    void wake() override { wait_.wake(); }
    void waitUntil(const std::function<bool()>& step) override { wait_.waitUntil(step, false); }

private:
    EventLoopWait wait_;
};

// Whole kilobytes, rounded down: 1536 bytes give "1".
std::string kilobytes(uint64_t bytes) {
    return std::to_string(bytes / 1024);
}

// Where a photo goes on the disc: the image folder, the asset's number and
// the photo's own extension in lower case ("Images/1.jpg").
std::string discName(const std::string& root, OrderAsset& asset) {
    const std::string name =
        std::to_string(asset.clientId().value()) + "." + pathExtension(asset.imageFile());
    // Without an image folder the photo goes to the disc's root, as plain "1.jpg".
    if (root.empty()) return name;
    return joinPath(root, name);
}

}  // namespace

PhotoCdBurner::PhotoCdBurner(Context context, const WizardServices& services)
    : context_(std::move(context)), services_(services) {}

bool PhotoCdBurner::hasOrderDocumentOnDisc(const std::string& mountFolder) {
    if (mountFolder.empty()) return false;
    FileInfo info;
    // Only a successful stat counts as found; a failure of any kind reads as no order document.
    return services_.files().stat(joinPath(mountFolder, wizardString(kTextOrderFile)), &info) == 0;
}

void PhotoCdBurner::deleteOrderShortcuts() {
    // Without an order folder there is no place to look, and an empty string names no file, so
    // both are passed over. The result of removeFile() is not looked at, so a shortcut that is
    // already gone does not matter.
    if (services_.orderFolder.empty()) return;
    for (uint32_t id : {kTextShortcut, kTextFormShortcut}) {
        const std::string name = wizardString(id);
        if (!name.empty()) services_.files().removeFile(joinPath(services_.orderFolder, name));
    }
}

std::string PhotoCdBurner::tempFileName() {
    return tempFilePath("");
}

int64_t PhotoCdBurner::tempDriveFreeSpace() {
    const std::string folder = TempFiles::folder();
    // The context's function, when set, replaces the file system's answer completely. A failed
    // query gives 0, which makes burnOrderToCd() refuse an order with a size above zero.
    if (context_.tempFreeSpace) return context_.tempFreeSpace(folder);
    int64_t available = 0;
    if (services_.files().freeSpace(folder, &available) != 0) return 0;
    return available;
}

std::string PhotoCdBurner::cdOrderKey(SettingsAccess& settings) {
    const std::string configured = settings.readString(EmbeddedOrder::kCdOrderKeySetting);
    return configured.empty() ? std::string(EmbeddedOrder::kBuiltInCdOrderKey) : configured;
}

// The common exit once a writer has been found. Success is tested first, so a disc that was
// written counts as complete even if a cancel was requested late; without success the cancel
// request decides between cancelled and error.
bool PhotoCdBurner::end(QueuedOrder& order, bool result) {
    if (context_.setExitWhenIdle) context_.setExitWhenIdle(true);
    order.setStatus(result                                    ? QueuedOrder::kComplete
                    : order.transaction().isCancelRequested() ? QueuedOrder::kCancelled
                                                              : QueuedOrder::kError);
    return result;
}

bool PhotoCdBurner::burnOrderToCd(QueuedOrder& order) {
    if (context_.setExitWhenIdle) context_.setExitWhenIdle(false);
    CDWriteIface writer(services_.cdDriveSettings());
    CdDevice& device = order.document().header().cdDevice();
    const int unit = device.activeUnit();
    writer.setUnit(unit);
    // With no writer found the order's status stays as it was, unlike the exits through end();
    // only the idle flag is restored.
    if (writer.findWriters() == 0) {
        if (context_.setExitWhenIdle) context_.setExitWhenIdle(true);
        return false;
    }
    const std::string mountFolder = writer.mountFolder(unit);

    for (;;) {
        // A disc that already holds an order document is turned down before the blank test is
        // made. After OK in the dialog the new disc goes through the same tests again.
        if (writer.mediaUsable() && !hasOrderDocumentOnDisc(mountFolder) && writer.isBlank(unit))
            break;
        InsertDiscDialog insert;
        if (insert.run(Window::activeWindow()) != Dialog::kOk) return end(order, false);
        // Using the disc as it is skips the tests above: the device is marked rewritable and the
        // writer put in copy mode instead.
        if (insert.useAsIs()) {
            device.setRewritable(true);
            writer.setCopyMode(true);
            break;
        }
    }

    // Sizes in 64 bits: a DVD holds more than 4 GiB.
    const uint64_t estimate = order.uploadSizeEstimate();
    const int64_t reported = writer.capacity(unit);
    // A negative answer counts as no room. Cast directly, -1 would become the largest 64-bit value
    // and let an order of any size through.
    const uint64_t capacity = reported < 0 ? 0 : static_cast<uint64_t>(reported);
    if (estimate > capacity) {
        context_.ui->messageBox(fillText(wizardString(kTextTooLargeForDisc), {kilobytes(estimate)}),
                                kMbTopmost | kMbSetForeground | kMbTaskModal);
        return end(order, false);
    }
    const int64_t free = tempDriveFreeSpace();
    // The temporary folder must have room for the whole estimate as well; exactly enough is
    // accepted. The negative test comes before the cast for the same reason as with the capacity.
    if (free < 0 || static_cast<uint64_t>(free) < estimate) {
        context_.ui->messageBox(fillText(wizardString(kTextNoTempSpace), {kilobytes(estimate)}),
                                kMbTopmost | kMbSetForeground | kMbTaskModal);
        return end(order, false);
    }

    writer.setWriteParams(false, true, 2);
    InteractiveWait wait;
    writer.setCallerWait(&wait);
    auto progress =
        std::make_unique<CdProgressDialog>(Window::activeWindow(), &order.transaction());
    writer.setProgress(progress.get());
    progress->show();

    const std::string embeddedPath = tempFileName();
    bool result = false;
    {
        EmbeddedOrder embedded(order.transaction().order());
        fillEmbeddedOrder(order.transaction(), embedded, services_.credentialPath,
                          services_.cipherSetup());
        writer.setVolumeLabel(wizardString(kTextVolumeLabel));
        // Only the path is listed here; the content is written further down and must be in place
        // before burn() runs.
        writer.addFile(embeddedPath, wizardString(kTextOrderFile));
        const std::string root = services_.config ? services_.config->imageStorageRootUri() : "";
        const size_t count = order.document().assetCount();
        // Assets are numbered from 1, so the loop runs from 1 up to and including count.
        for (size_t n = 1; n <= count; ++n) {
            OrderAsset& asset = order.assetAt(n);
            writer.addFile(asset.imageFile(), discName(root, asset));
        }
        const std::string text = embedded.fileText(cdOrderKey(services_.settingsAccess()));
        // The lab's copy of the order must be on the disc whole, or not at all.
        const bool written =
            !embeddedPath.empty() && services_.files().replaceFile(embeddedPath, text) == 0;
        if (written) {
            if (context_.writerReady) context_.writerReady(writer);
            // Turns a standard exception into an ordinary failure, so that the retry question is
            // still asked and the temporary file and progress dialog are still cleaned up below.
            auto burn = [&] {
                try {
                    return writer.burn();
                } catch (const std::exception&) {
                    return static_cast<int>(CDWriteIface::BurnFailed);
                }
            };
            int burned = burn();
            result = burned == CDWriteIface::BurnWritten;
            // A write the user cancelled is not offered again.
            const bool cancelled =
                burned == CDWriteIface::BurnCancelled || order.transaction().isCancelRequested();
            // Asked once at most: the result of the second burn is final.
            if (!result && !cancelled &&
                context_.ui->messageBox(wizardString(kTextWriteAgain),
                                        kMbYesNo | kMbIconQuestion | kMbTopmost | kMbSetForeground |
                                            kMbTaskModal) == kIdYes) {
                burned = burn();
                result = burned == CDWriteIface::BurnWritten;
            }
        }
    }

    // Removed after success and failure alike, since the file holds the order's data; an empty
    // path means that none was created.
    if (!embeddedPath.empty()) services_.files().removeFile(embeddedPath);
    // The writer lets go of the dialog before it is destroyed, so it is not left with a pointer to
    // a deleted object.
    writer.setProgress(nullptr);
    progress.reset();
    deleteOrderShortcuts();
    // The label is offered only for a written disc with a write status of 0. What the user does in
    // its dialog does not change the order's result.
    if (result && writer.writeStatus() == 0) {
        CustomerInfo billing;
        billing.loadBilling(nullptr, services_.credentialPath, services_.cipherSetup());
        MailingLabelJob job(std::move(billing));
        MailingLabelDialog label(
            job, services_.config ? services_.config->mailingLabelUri() : "",
            services_.config ? services_.config->organizationAddressText() : "");
        label.run(Window::activeWindow());
    }
    return end(order, result);
}

}  // namespace lh
