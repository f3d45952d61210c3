#pragma once

#include <cstdint>
#include <string>

namespace lh {

class ApplicationConfig;
class ItemCollection;
struct OrderContext;
class SettingsAccess;

// What the e-mail and web-album panes do when the user sends or publishes:
// the tray and the texts are checked against the application configuration,
// the order is saved for the order wizard and the wizard is started. The
// user is told of every failure (through the context's OrderUi), and nothing
// is saved then; missing photos
// and photos the user declines leave the tray. User-interface thread only.
class TrayOrderSender {
public:
    // Resource strings.
    static constexpr uint32_t kNoPhotosToSend = 410;
    static constexpr uint32_t kBadAddresses = 728;
    static constexpr uint32_t kSubjectTooShort = 761;
    static constexpr uint32_t kMessageTooShort = 762;
    static constexpr uint32_t kNoPhotosToPublish = 369;

    enum class Outcome {
        kSent,           // saved, and the wizard started
        kRefused,        // a count, text or save failure: nothing changed
        kPhotosRefused,  // the photo checks failed
    };

    // Everything must outlive the sender.
    TrayOrderSender(OrderContext& context, const ApplicationConfig& config,
                    SettingsAccess& settings);

    // An e-mail order (OrderJob::kEmailTray) with the addresses as typed.
    Outcome sendEmail(ItemCollection* tray, const std::string& addresses,
                      const std::string& subject, const std::string& message);
    // A web-album order (OrderJob::kAlbumTray); an empty title is accepted.
    Outcome publishAlbum(ItemCollection* tray, const std::string& title);

private:
    OrderContext& context_;
    const ApplicationConfig& config_;
    SettingsAccess& settings_;
};

}  // namespace lh
