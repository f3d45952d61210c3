/*
 * Turns a call into SOAP text and exchanges it for a reply. Envelope, header and body are
 * parameters of their own, but toXml writes their tags by hand around the method element and its
 * listed parameters. call checks the URL, serializes, posts and hands the reply to the response's
 * parse; a failed check or transfer ends in a SOAPFaultException before the response is touched.
 */
#include "shared/soap/SOAPMethodCall.h"

#include "shared/net/CrackedUrl.h"
#include "shared/soap/SOAPFaultException.h"
#include "shared/soap/SOAPMethodResponse.h"

namespace lh {
namespace {

// Only a starting reservation that saves early reallocations; a longer request still grows the
// string.
constexpr size_t kRequestRoom = 4096;

// A URL that cannot be split counts as not secure, so a call with secrets is refused rather than
// tried.
bool secureEnough(const std::string& url) {
    CrackedUrl parts;
    if (!CrackedUrl::crack(url, parts)) return false;
    return parts.scheme == "https" || parts.isLoopback();
}

}  // namespace

SOAPMethodCall::SOAPMethodCall(const std::string& methodName)
    : SOAPParamStruct(methodName, methodName, "", nullptr, KindMethod),
      envelope_("Envelope", "Envelope", EnvelopeNamespace, this),
      body_("Body", "Body", EnvelopeNamespace, &envelope_),
      // Under the envelope, so that the header finds the envelope's prefix.
      header_("Header", "Header", EnvelopeNamespace, &envelope_) {
    envelope_.addAttributeNs("xmlns:soap", EnvelopeNamespace);
    envelope_.addAttributeNs("xmlns:SOAP-ENC", EncodingNamespace);
    envelope_.addAttributeNs("xmlns:xsi", SchemaInstanceNamespace);
    envelope_.addAttributeNs("xmlns:xsd", SchemaNamespace);
    // An element parameter starts out set, so the flag is cleared here; otherwise each request
    // would carry an empty Header.
    header_.addOptions(OptionOptional);
    header_.setIsSet(false);
}

SOAPMethodCall::~SOAPMethodCall() = default;

void SOAPMethodCall::setNamespace(const std::string& namespaceUri) {
    SOAPParamBase::setNamespace(namespaceUri);
    // Reaches just the parameters listed so far, so a constructor has to fill parameters() before
    // it sets the namespace.
    for (SOAPParamBase* parameter : parameters_)
        if (!parameter->hasOption(OptionKeepNamespace)) parameter->setNamespace(namespaceUri);
}

void SOAPMethodCall::toXml(std::string& out, int nameMode) const {
    if (!isSet()) return;
    out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

    const std::string envelopeName = envelope_.qualifiedName(nameMode);
    out += '<';
    out += envelopeName;
    if (envelope_.hasAttributes()) out += ' ';
    envelope_.writeAttributesAndNamespaces(out);
    out += '>';

    if (header_.isSet()) {
        const std::string headerName = header_.qualifiedName(nameMode);
        out += '<';
        out += headerName;
        if (header_.hasAttributes()) {
            out += ' ';
            header_.writeAttributesAndNamespaces(out);
        }
        out += '>';
        for (const SOAPParamBase* entry : header_.children())
            if (entry->isSet()) entry->writeXml(out, nameMode, false);
        out += "</";
        out += headerName;
        out += '>';
    }

    const std::string bodyName = body_.qualifiedName(nameMode);
    out += '<';
    out += bodyName;
    if (body_.hasAttributes()) out += ' ';
    body_.writeAttributes(out);
    out += '>';

    const std::string methodName = qualifiedName(nameMode);
    out += '<';
    out += methodName;
    if (hasAttributes()) out += ' ';
    writeAttributesAndNamespaces(out);
    out += '>';
    for (const SOAPParamBase* parameter : parameters_)
        if (parameter->isSet()) parameter->writeXml(out, nameMode, false);
    out += "</";
    out += methodName;
    out += "></";
    out += bodyName;
    out += "></";
    out += envelopeName;
    out += '>';
}

void SOAPMethodCall::call(SOAPMethodResponse& response) {
    HttpConnect connection;
    call(response, connection);
}

void SOAPMethodCall::call(SOAPMethodResponse& response, HttpConnect& connection) {
    // Checked before anything is serialized or posted. An empty URL passes here and ends in the
    // no-response fault below.
    if (carriesSecrets_ && !url_.empty() && !secureEnough(url_))
        throw SOAPFaultException(SecureConnectionRequired);
    std::string request;
    request.reserve(kRequestRoom);
    toXml(request, NameModeMember);
    std::string reply;
    // The order matters: an empty URL never reaches download, and a transfer that succeeds with an
    // empty reply still counts as no response.
    if (url_.empty() || !connection.download(url_, reply, extraHeaders_, request) || reply.empty())
        throw SOAPFaultException();
    response.parse(reply);
}

}  // namespace lh
