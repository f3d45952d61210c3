/*
 * Borrows a live Order element, places it in a wrapper tree and turns that tree into scrambled
 * Base64 text. The constructor records the element's namespaces and parents before changing them
 * and the destructor puts them back, so the Order must outlive the wrapper. In between,
 * fillEmbeddedOrder takes the account and job values from the transaction's requests, and fileText
 * writes whatever the tree holds at that moment.
 */
#include "wizard/EmbeddedOrder.h"

#include "core/Base64.h"
#include "shared/crypto/StreamScrambler.h"
#include "shared/crypto/SystemFingerprint.h"
#include "shared/crypto/UserConfig.h"
#include "wizard/MessageElement.h"
#include "wizard/OrderService.h"
#include "wizard/OrderTransaction.h"

namespace lh {
namespace {

constexpr const char* kName = "EmbeddedOrder";
constexpr const char* kSchemaInstance = "http://www.w3.org/2001/XMLSchema-instance";

}  // namespace

// Static, so the constructor can call it for its base class before the object exists.
std::string EmbeddedOrder::namespaceFor(const std::string& webHost) {
    return "urn:" + webHost + ":XML-Document/vizo/OVRA/EmbeddedOrder/01";
}

EmbeddedOrder::EmbeddedOrder(MessageElement& order)
    : SOAPParamStruct(kName, kName, namespaceFor(OrderService::webHost()), nullptr),
      order_(order),
      authenticationKey_("AuthenticationKey", "AuthenticationKey"),
      applicationCode_("ApplicationCode", "ApplicationCode"),
      applicationInstanceGuid_("ApplicationInstanceGUID", "ApplicationInstanceGUID"),
      applicationJobReference_("ApplicationJobReference", "ApplicationJobReference"),
      systemCode_("SystemCode", "SystemCode"),
      sysInfoMd5_("SysInfoMD5", "SysInfoMD5"),
      systemInformation_(std::make_unique<MessageElement>("SystemInformation")) {
    const std::string host = OrderService::webHost();
    addAttributeNs("xmlns:m", namespaceUri());
    addAttributeNs("xmlns:vizo-dt", "urn:" + host + ":XML-Library/vizo/Datatypes/01");
    addAttributeNs("xmlns:vizo", "urn:" + host + ":XML-Library/vizo/GlobalTypes/01");
    addAttributeNs("xmlns:xsi", kSchemaInstance);
    systemInformation_->setIsSet(true);

    // The Order element is the transaction's: note what this tree changes
    // in it, to give it back in the destructor.
    remember(&order_);
    // A copy, because removeChild changes the list being walked. Emptying the element first lets
    // the two codes go in front: children A, B become SystemCode, ApplicationCode, A, B.
    std::vector<SOAPParamBase*> own = order_.children();
    for (SOAPParamBase* child : own) order_.removeChild(child);
    order_.addChild(&systemCode_);
    order_.addChild(&applicationCode_);
    for (SOAPParamBase* child : own) order_.appendChild(child);

    addChild(&authenticationKey_);
    addChild(&applicationInstanceGuid_);
    addChild(&applicationJobReference_);
    addChild(&sysInfoMd5_);
    addChild(&order_);
    setNamespace(namespaceUri());
    setIsSet(true);
}

EmbeddedOrder::~EmbeddedOrder() {
    // Both codes are members of this object and die with it while the Order lives on, so they must
    // leave its child list first.
    order_.removeChild(&systemCode_);
    order_.removeChild(&applicationCode_);
    for (const Saved& saved : saved_) {
        // The qualified call bypasses any override, so each node gets back just its own recorded
        // namespace.
        saved.node->SOAPParamBase::setNamespace(saved.namespaceUri);
        saved.node->setParent(saved.parent);
    }
    // The list points at members that are destroyed before the base destructor runs.
    children_.clear();
}

// Goes depth first and must run before the tree is altered. The entries are raw pointers, so a
// recorded node must still exist when the destructor runs.
void EmbeddedOrder::remember(SOAPParamBase* node) {
    saved_.push_back({node, node->namespaceUri(), node->parent()});
    if (auto* element = dynamic_cast<SOAPParamStruct*>(node))
        for (SOAPParamBase* child : element->children()) remember(child);
}

void EmbeddedOrder::writeWithXmlDeclaration(std::string& out, int nameMode) const {
    out += kXmlDeclaration;
    writeXml(out, nameMode, false);
}

std::string EmbeddedOrder::fileText(std::string_view key) const {
    std::string text;
    writeWithXmlDeclaration(text, NameModeMember);
    // Scrambles the text in place, so the Base64 step has to follow it.
    StreamScrambler().scramble(text, key.empty() ? kBuiltInCdOrderKey : key);
    return base64Encode(text, Base64NoLineBreaks);
}

void fillEmbeddedOrder(OrderTransaction& transaction, EmbeddedOrder& embedded,
                       const std::string& credentialPath, CipherSetup cipher) {
    MessageElement& begin = transaction.request(OrderMethod::BeginTransaction).params();
    MessageElement& key = transaction.request(OrderMethod::RequestKey).params();
    UserConfig store(credentialPath, std::move(cipher));
    // Tested left to right: an empty path skips the load, and a failed load or an empty stored key
    // falls back to the BeginTransaction key.
    const bool stored = !credentialPath.empty() && store.load() && !store.authenticationKey.empty();
    embedded.authenticationKey().setValue(stored ? store.authenticationKey
                                                 : begin.text("AuthenticationKey").value());
    embedded.applicationCode().setValue(begin.text("ApplicationCode").value());
    embedded.applicationInstanceGuid().setValue(begin.text("ApplicationInstanceGUID").value());
    embedded.applicationJobReference().setValue(begin.text("ApplicationJobReference").value());
    embedded.systemCode().setValue(key.text("SystemCode").value());
    // The transaction's passphrase is this computer's unless a test set one.
    const std::string passphrase = begin.text("SysInfoMD5").value();
    embedded.sysInfoMd5().setValue(passphrase.empty() ? SystemFingerprint::machinePassphrase()
                                                      : passphrase);
    embedded.systemInformation().setIsSet(true);
}

}  // namespace lh
