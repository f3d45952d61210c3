#pragma once

#include <string>

#include "platform/Registry.h"
#include "wizard/MessageElement.h"

namespace lh {

class MessageArray;

// The installed program's identity towards the ordering service: the codes
// and default key of the built-in properties document, the per-user instance
// GUID and a few facts about the program file. Filled on the user-interface
// thread before any transaction runs and only read afterwards.
class ApplicationProperties {
public:
    // The product key (lower case), under HKEY_CURRENT_USER.
    static constexpr const char* kProductKey = "software\\lumenhaven\\lumenhaven image companion";
    static constexpr const char* kInstanceValue = "instance";
    static constexpr const char* kKeyValue = "DefaultAuthenticationKey";
    static constexpr uint32_t kResourceId = 872;

    explicit ApplicationProperties(Registry& registry = Registry::shared());
    ~ApplicationProperties();

    // Reads the "XML" resource of that number from the resource library and
    // fills the instance values in every case; loaded() says whether the
    // document was read.
    void loadFromResource(uint32_t resourceId = kResourceId);
    // The same from a document text.
    void loadFromText(const std::string& xml);

    bool loaded() const { return loaded_; }
    const MessageElement& document() const { return document_; }
    const std::string& code(const char* name) const;  // ApplicationCode, PartnerCode, ...
    // The key the service expects before the user has logged in: the setting
    // "DefaultAuthenticationKey" when it holds one, else the built-in value.
    std::string defaultAuthenticationKey() const;
    MessageArray& supplementalData() const;

    // The GUID of this user's installation in the registry form with braces
    // (38 characters), created and stored on first use and never changed.
    // Empty when the registry cannot be written.
    std::string instanceGuid() const;

    const std::string& build() const { return build_; }
    double installedDate() const { return installedDate_; }
    double modifiedDate() const { return modifiedDate_; }
    const std::string& version() const { return version_; }
    const std::string& applicationPath() const { return applicationPath_; }
    const std::string& locale() const { return locale_; }
    const std::string& currency() const { return currency_; }

    // A new random GUID in the registry form.
    static std::string newGuid();

private:
    void fillInstanceValues();

    Registry& registry_;
    MessageElement document_;
    std::string build_;
    double installedDate_ = 0;
    double modifiedDate_ = 0;
    std::string version_;
    std::string applicationPath_;
    std::string locale_;
    std::string currency_;
    bool loaded_ = false;
};

}  // namespace lh
