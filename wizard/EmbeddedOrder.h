#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shared/crypto/CipherSetup.h"
#include "shared/soap/SOAPParamStruct.h"
#include "shared/soap/SOAPParamTrimmedString.h"

namespace lh {

class MessageElement;
class OrderTransaction;

// The order document written onto a photo CD for the lab: who ordered (the
// account's key, the program's instance and job, the machine passphrase) and
// the prepared CreateOrder "Order" element, which it shares with the order's
// transaction. Every element is written with the prefix "m".
//
// While it lives, "SystemCode" and "ApplicationCode" stand first inside the
// Order element and the element belongs to this tree (its namespace and
// parent); the destructor gives the Order element back exactly as it was, so
// the transaction can still write it into the order file.
class EmbeddedOrder : public SOAPParamStruct {
public:
    static constexpr const char* kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    // The lab reads the discs with this key unless the setting names another;
    // it is never shown.
    static constexpr std::string_view kBuiltInCdOrderKey = "Vd3Hq8Rm1Kx6Pz4Wc9Ls2Nf7Bj5Tg0Ya";
    static constexpr const char* kCdOrderKeySetting = "CDOrderKey";

    explicit EmbeddedOrder(MessageElement& order);
    ~EmbeddedOrder() override;
    EmbeddedOrder(const EmbeddedOrder&) = delete;
    EmbeddedOrder& operator=(const EmbeddedOrder&) = delete;

    // "urn:" + web host + ":XML-Document/vizo/OVRA/EmbeddedOrder/01".
    static std::string namespaceFor(const std::string& webHost);

    // The XML declaration immediately followed by the element's XML.
    void writeWithXmlDeclaration(std::string& out, int nameMode) const;
    // What the disc's order file holds: the declared XML scrambled with `key`
    // (empty: the built-in CD order key), in Base64 on one line with padding.
    std::string fileText(std::string_view key) const;

    SOAPParamTrimmedString& authenticationKey() { return authenticationKey_; }
    SOAPParamTrimmedString& applicationCode() { return applicationCode_; }
    SOAPParamTrimmedString& applicationInstanceGuid() { return applicationInstanceGuid_; }
    SOAPParamTrimmedString& applicationJobReference() { return applicationJobReference_; }
    SOAPParamTrimmedString& systemCode() { return systemCode_; }
    SOAPParamTrimmedString& sysInfoMd5() { return sysInfoMd5_; }
    // Built and marked set, but no child: it is never written.
    MessageElement& systemInformation() { return *systemInformation_; }
    MessageElement& order() { return order_; }

private:
    struct Saved {
        SOAPParamBase* node;
        std::string namespaceUri;
        SOAPParamBase* parent;
    };
    void remember(SOAPParamBase* node);

    MessageElement& order_;
    SOAPParamTrimmedString authenticationKey_;
    SOAPParamTrimmedString applicationCode_;
    SOAPParamTrimmedString applicationInstanceGuid_;
    SOAPParamTrimmedString applicationJobReference_;
    SOAPParamTrimmedString systemCode_;
    SOAPParamTrimmedString sysInfoMd5_;
    std::unique_ptr<MessageElement> systemInformation_;
    std::vector<Saved> saved_;
};

// Fills the embedded order from the order's transaction: the account's key
// from the credential store at `credentialPath` (empty there: the key of the
// BeginTransaction parameters), the codes, instance and job of the key
// request and BeginTransaction parameters, and the machine passphrase.
void fillEmbeddedOrder(OrderTransaction& transaction, EmbeddedOrder& embedded,
                       const std::string& credentialPath, CipherSetup cipher);

}  // namespace lh
