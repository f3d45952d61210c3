/*
 * Turns a tray of photos into a saved e-mail or web-album order and starts the order wizard on it.
 * Both paths run the same way: an empty tray is refused, UploadPhotoCheck looks at the count and
 * then at the photos, and an OrderJob is filled, saved and launched. The e-mail path also checks
 * addresses, subject and message between the two photo steps. The first failed check ends the
 * call, so the user hears of one problem at a time.
 */
#include "ordering/TrayOrderSender.h"

#include "core/TextHelpers.h"
#include "library/ItemCollection.h"
#include "ordering/EmailAddresses.h"
#include "ordering/OrderJob.h"
#include "ordering/OrderUi.h"
#include "ordering/UploadPhotoCheck.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"

namespace lh {
namespace {

void tellWithNumber(OrderUi& ui, uint32_t stringId, int32_t number) {
    ui.showText(formatText(ResourceLibrary::instance().string(stringId), {std::to_string(number)}));
}

}  // namespace

TrayOrderSender::TrayOrderSender(OrderContext& context, const ApplicationConfig& config,
                                 SettingsAccess& settings)
    : context_(context), config_(config), settings_(settings) {}

TrayOrderSender::Outcome TrayOrderSender::sendEmail(ItemCollection* tray,
                                                    const std::string& addresses,
                                                    const std::string& subject,
                                                    const std::string& message) {
    if (!tray || tray->count() < 1) {
        context_.ui.showMessage(kNoPhotosToSend);
        return Outcome::kRefused;
    }
    UploadPhotoCheck check(config_, settings_, context_.ui);
    if (!check.checkPhotoCount(tray->count())) return Outcome::kRefused;
    // Every result other than kFine gets the same message, whatever is wrong with the addresses.
    if (checkEmailAddresses(addresses) != AddressCheck::kFine) {
        context_.ui.showMessage(kBadAddresses);
        return Outcome::kRefused;
    }
    // The minimums count bytes, as the service that sends the mail does.
    if (static_cast<int64_t>(subject.size()) < config_.emailSubjectMinLength()) {
        tellWithNumber(context_.ui, kSubjectTooShort, config_.emailSubjectMinLength());
        return Outcome::kRefused;
    }
    // A text exactly as long as the minimum passes: with a minimum of 5, "Hello" goes through and
    // "Hi" is refused.
    if (static_cast<int64_t>(message.size()) < config_.emailMessageMinLength()) {
        tellWithNumber(context_.ui, kMessageTooShort, config_.emailMessageMinLength());
        return Outcome::kRefused;
    }
    // Last of the checks because it can question the user and take photos out of the tray; a
    // mistyped address or a short text should not cost that.
    if (!check.checkPhotos(*tray, "Email")) return Outcome::kPhotosRefused;
    OrderJob job(context_, RefPtr<ItemCollection>(tray), OrderJob::kEmailTray);
    job.emailSubject = subject;
    job.emailAddresses = addresses;
    job.emailMessage = message;
    // The wizard works from the saved order, so it is started only once the save has succeeded.
    if (!job.save()) return Outcome::kRefused;
    job.launchWizard();
    return Outcome::kSent;
}

TrayOrderSender::Outcome TrayOrderSender::publishAlbum(ItemCollection* tray,
                                                       const std::string& title) {
    if (!tray || tray->count() < 1) {
        context_.ui.showMessage(kNoPhotosToPublish);
        return Outcome::kRefused;
    }
    UploadPhotoCheck check(config_, settings_, context_.ui);
    if (!check.checkPhotoCount(tray->count())) return Outcome::kRefused;
    if (!check.checkPhotos(*tray, "WebAlbum")) return Outcome::kPhotosRefused;
    OrderJob job(context_, RefPtr<ItemCollection>(tray), OrderJob::kAlbumTray);
    job.collectionTitle = title;
    if (!job.save()) return Outcome::kRefused;
    job.launchWizard();
    return Outcome::kSent;
}

}  // namespace lh
