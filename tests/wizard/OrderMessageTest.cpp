/*
 * Checks the XML that order requests write and what order responses make of a reply. On the
 * request side a call is filled through its named parameter tree, serialized to a string, and the
 * string is searched for exact fragments. On the response side small hand-written bodies are
 * wrapped in an envelope, parsed, and then read back through the same kind of named tree. Nothing
 * needs a server: the one test that posts expects a refusal. The service endpoint is shared by all
 * requests, so a test that changes it must also reset it.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Base64.h"
#include "shared/crypto/StreamScrambler.h"
#include "shared/soap/SOAPFaultException.h"
#include "shared/soap/SOAPParamBinary.h"
#include "shared/soap/SOAPParamBool.h"
#include "shared/soap/SOAPParamInt.h"
#include "shared/soap/SOAPParamMoney.h"
#include "shared/soap/SOAPParamString.h"
#include "wizard/MessageArray.h"
#include "wizard/OrderRequests.h"
#include "wizard/OrderResponseSet.h"
#include "wizard/OrderService.h"

namespace lh {
namespace {

// Serializes a call in member name mode. The call is taken as const, so a test can write it,
// change its parameters and write it again to compare the two texts.
std::string written(const SOAPMethodCall& call) {
    std::string text;
    call.toXml(text, NameModeMember);
    return text;
}

// Cuts out the first stretch from one marker to the next, both markers included: for "a<b>c</b>d"
// with "<b>" and "</b>" the start is 1 and the result is "<b>c</b>". If the end marker is absent,
// the rest of the text is returned.
std::string between(const std::string& text, const std::string& from, const std::string& to) {
    const size_t start = text.find(from);
    // A missing start gives a readable placeholder instead of an empty string, so a failed
    // comparison shows which marker was not found.
    if (start == std::string::npos) return "<missing " + from + ">";
    const size_t end = text.find(to, start + from.size());
    return text.substr(start,
                       end == std::string::npos ? std::string::npos : end + to.size() - start);
}

// The trailing slash matters: the SOAPAction value is this string with the method name appended
// directly, while the xmlns attributes hold it unchanged.
const std::string kNs = "http://www.lumenhaven.com/OVRAService/";

// The whole body is compared character by character, so the double spaces around the xmlns
// attribute are part of the expected text. An unfilled parameter element must still appear as an
// opening and closing pair.
TEST(OrderRequest, AnUnfilledBeginTransactionWritesAnEmptyParamsElement) {
    BeginTransactionCall call;
    EXPECT_EQ(between(written(call), "<soap:Body>", "</soap:Body>"),
              "<soap:Body><m:BeginTransaction xsi:schemaLocation=\"urn:www.lumenhaven.com:"
              "XML-Interface/vizo/OVRA/Method/BeginTransaction/01..\\schema_library\\"
              "m_BeginTransactionParams.xsd\"  xmlns:m=\"" +
                  kNs +
                  "\"  >"
                  "<m:BeginTransactionParams ></m:BeginTransactionParams></m:BeginTransaction>"
                  "</soap:Body>");
}

TEST(OrderRequest, EveryMethodCarriesItsActionPrefixAndSchemaLocation) {
    struct Case {
        OrderMethod method;
        const char* name;
        const char* prefix;
        bool schemaLocation;
    };
    // The methods differ in two ways that have to be kept: EndTransaction alone declares the
    // prefix "vet" instead of "m", and CreateOrder, RequestKey and GetApplicationConfig carry no
    // schema location.
    const Case cases[] = {
        {OrderMethod::BeginTransaction, "BeginTransaction", "xmlns:m=", true},
        {OrderMethod::CreateOrder, "CreateOrder", "xmlns:m=", false},
        {OrderMethod::CloseOrder, "CloseOrder", "xmlns:m=", true},
        {OrderMethod::EndTransaction, "EndTransaction", "xmlns:vet=", true},
        {OrderMethod::GetAssetInfo, "GetAssetInfo", "xmlns:m=", true},
        {OrderMethod::RequestKey, "RequestKey", "xmlns:m=", false},
        {OrderMethod::GetApplicationConfig, "GetApplicationConfig", "xmlns:m=", false},
    };
    for (const Case& c : cases) {
        OrderRequest call(c.method);
        const std::string text = written(call);
        EXPECT_EQ(call.extraHeaders(),
                  "Content-Type: text/xml; charset=utf-8\r\nSOAPAction: \"" + kNs + c.name + "\"")
            << c.name;
        EXPECT_NE(text.find(std::string(c.prefix) + "\"" + kNs + "\""), std::string::npos)
            << c.name;
        // Comparing two booleans checks both directions: the schema file name must be present
        // where the table says true and absent where it says false.
        EXPECT_EQ(text.find(std::string("m_") + c.name + "Params.xsd") != std::string::npos,
                  c.schemaLocation)
            << c.name;
        EXPECT_EQ(call.url(), OrderService::kDefaultEndpoint) << c.name;
    }
}

TEST(OrderRequest, TheEndpointIsCopiedWhenARequestIsBuilt) {
    OrderService::setEndpoint("https://orders.example/svc.asmx");
    EndTransactionCall later;
    // Resetting before the checks is what proves the copy: the first request must keep the address
    // it was built with although the shared setting has changed since. It also leaves the default
    // in place for other tests that compare against it.
    OrderService::setEndpoint("");
    EndTransactionCall afterReset;
    EXPECT_EQ(later.url(), "https://orders.example/svc.asmx");
    EXPECT_EQ(afterReset.url(), OrderService::kDefaultEndpoint);
}

TEST(OrderRequest, CreateOrderWritesPhotosUnwrappedAfterTheOrderForm) {
    CreateOrderCall call;
    MessageElement& order = call.params().element("Order");
    MessageArray& assets = order.array("OrderAsset");
    for (int id : {1, 2}) {
        MessageElement& asset = assets.appendNew();
        asset.integer("ClientAssetID").setValue(id);
        asset.element("UploadFile").text("ClientFileName").setValue(std::to_string(id) + ".jpg");
    }
    const std::string text = written(call);
    // The space after "<m:Order" keeps the search from stopping at longer names such as
    // "<m:OrderForm".
    const std::string orderText = between(text, "<m:Order ", "</m:Order>");
    EXPECT_NE(orderText.find("RequestedAssetTransferProtocol=\"\""), std::string::npos)
        << orderText;
    const size_t form = orderText.find("</m:OrderForm>");
    const size_t first = orderText.find("<m:OrderAsset ClientAssetID=\"1\"");
    const size_t second = orderText.find("<m:OrderAsset ClientAssetID=\"2\"");
    // These have to be fatal checks. npos is the largest size_t, so a missing photo would
    // otherwise pass the "less than" comparisons below.
    ASSERT_NE(form, std::string::npos) << orderText;
    ASSERT_NE(first, std::string::npos) << orderText;
    ASSERT_NE(second, std::string::npos) << orderText;
    EXPECT_LT(form, first);
    EXPECT_LT(first, second);
    // The photos stand directly inside the order element; no wrapping array element may show up
    // around them.
    EXPECT_EQ(orderText.find("OrderAssetArray"), std::string::npos);
    EXPECT_NE(orderText.find("ClientFileName=\"1.jpg\""), std::string::npos) << orderText;
    EXPECT_NE(orderText.find("IsExifDataEnabled=\"0\""), std::string::npos) << orderText;
}

TEST(OrderRequest, UnfilledMoneyAndBooleansAreWrittenAndOptionalElementsAreNot) {
    CreateOrderCall call;
    MessageElement& header =
        call.params().element("Order").element("OrderForm").element("OrderHeader");
    // The entries are appended but left unfilled, so whatever is written for them comes from the
    // defaults.
    header.array("OrderDiscount").appendNew();
    header.array("Payment").appendNew();
    MessageElement& group =
        call.params().element("Order").element("OrderForm").element("OrderItemGroup");
    group.array("Recipient").appendNew();
    group.array("Item").appendNew();
    std::string text = written(call);
    EXPECT_NE(
        between(text, "<m:OrderDiscount", "</m:OrderDiscount>").find("<m:Amount>0.00</m:Amount>"),
        std::string::npos)
        << text;
    // The search is limited to the payment element because the discount above holds an identical
    // Amount, which would satisfy a search of the whole text.
    EXPECT_NE(between(text, "<m:Payment", "</m:Payment>").find("<m:Amount>0.00</m:Amount>"),
              std::string::npos)
        << text;
    const std::string recipient = between(text, "<m:Recipient", "</m:Recipient>");
    for (const char* name :
         {"AbilityToPurchaseEnabled", "AddToOnlineContacts", "IsRecipientSameAsCustomer"})
        EXPECT_NE(recipient.find(std::string("<m:") + name + ">false<"), std::string::npos)
            << name << " in " << recipient;
    EXPECT_EQ(text.find("<m:ShippingDiscount "), std::string::npos);
    EXPECT_EQ(text.find("<m:ItemExchange "), std::string::npos);

    // Marking an optional element as set is enough to have it written, even with no value filled
    // in.
    group.element("ShippingDiscount").setIsSet(true);
    group.array("Item").item(0)->element("ItemExchange").setIsSet(true);
    text = written(call);
    EXPECT_NE(text.find("<m:ShippingDiscount "), std::string::npos);
    // The attribute of this element carries the "m:" prefix, unlike ClientAssetID on the photo
    // elements.
    EXPECT_NE(text.find("<m:ItemExchange m:ExchangeAmount="), std::string::npos) << text;
}

TEST(OrderRequest, TheCardNumberTravelsScrambledInBase64) {
    CreateOrderCall call;
    MessageElement& payment = call.params()
                                  .element("Order")
                                  .element("OrderForm")
                                  .element("OrderHeader")
                                  .array("Payment")
                                  .appendNew();
    // The parameter takes the plain number; scrambling and encoding happen when the call is
    // written.
    payment.element("CreditCardInfo")
        .bytes("EncryptedCreditCardNumber")
        .setValue("4111111111111111");
    const std::string text = written(call);
    // scramble() works in place, so the expected value is built from its own string. A fresh
    // scrambler must give the same bytes as the one used in writing.
    std::string scrambled = "4111111111111111";
    StreamScrambler().scramble(scrambled);
    // Line breaks are turned off because the encoded text is searched for as one unbroken run.
    const std::string encoded = base64Encode(scrambled, Base64NoLineBreaks);
    EXPECT_NE(text.find(encoded), std::string::npos) << text;
    EXPECT_EQ(text.find("4111111111111111"), std::string::npos);
}

TEST(OrderRequest, SecretsAreSentOnlyOverHttpsOrLoopback) {
    BeginTransactionCall call;
    EXPECT_FALSE(call.holdsSecrets());
    call.params().text("AuthenticationKey").setValue("key");
    EXPECT_TRUE(call.holdsSecrets());
    call.setUrl("http://orders.example/svc.asmx");
    OrderResponse response(OrderMethod::BeginTransaction);
    HttpConnect connection;
    // Filling in the key turned the call into one that holds secrets, so posting it over plain
    // http to a remote host must throw. Returning normally is reported as a failure.
    try {
        call.post(response, connection);
        ADD_FAILURE() << "a key went out in clear";
    } catch (const SOAPFaultException& e) {
        EXPECT_EQ(e.fault().message().value(), SOAPMethodCall::SecureConnectionRequired);
    }
    for (const char* url : {"https://orders.example/x", "http://127.0.0.1:9/x", "http://[::1]:9/x"})
        EXPECT_TRUE(OrderService::isSecureEndpoint(url)) << url;
    // The second address only begins like a loopback number; its host goes on as a domain name,
    // and its scheme is ftp.
    for (const char* url : {"http://orders.example/x", "ftp://127.0.0.2.example/", ""})
        EXPECT_FALSE(OrderService::isSecureEndpoint(url)) << url;
}

// The body is inserted without escaping, so it must be well-formed XML itself. It may use the
// "soap" prefix, which the envelope declares.
std::string reply(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap="
           "\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>" +
           body + "</soap:Body></soap:Envelope>";
}

TEST(OrderResponse, AFaultIsReadWithItsDetail) {
    OrderResponseSet set;
    OrderResponse& response = set[OrderMethod::CreateOrder];
    response.parse(
        reply("<soap:Fault><faultcode>soap:Server</faultcode><faultstring>No"
              "</faultstring><detail><ExceptionInfo><ExceptionCode>MAINTENANCE"
              "</ExceptionCode><Message>Back at noon</Message></ExceptionInfo>"
              "</detail></soap:Fault>"));
    EXPECT_EQ(response.resultMode(), SOAPMethodResponse::ModeFault);
    // The values are read from a copy, which shows that copying a fault takes the nested exception
    // details along.
    SOAPFault copy(response.fault());
    EXPECT_EQ(copy.faultCode().value(), "soap:Server");
    EXPECT_EQ(copy.faultString().value(), "No");
    EXPECT_EQ(copy.exceptionInfo().exceptionCode().value(), "MAINTENANCE");
    EXPECT_EQ(copy.exceptionInfo().message().value(), "Back at noon");
}

TEST(OrderResponse, MemberNamesAreReadLikeElementNames) {
    // Runs the same reply with bare tags and with tags starting "m_". Both must be found under the
    // bare name, so <m_TransactionID> is read as "TransactionID".
    for (const char* prefix : {"", "m_"}) {
        OrderResponse response(OrderMethod::BeginTransaction);
        response.parse(reply(std::string("<BeginTransactionResponse><BeginTransactionResult><") +
                             prefix + "TransactionID>77</" + prefix + "TransactionID><" + prefix +
                             "TransactionDuration>5</" + prefix +
                             "TransactionDuration>"
                             "<TargetOrderServer><URI>https://o.example/</URI></TargetOrderServer>"
                             "</BeginTransactionResult></BeginTransactionResponse>"));
        EXPECT_EQ(response.resultMode(), SOAPMethodResponse::ModeResult) << prefix;
        EXPECT_EQ(response.result().integer("TransactionID").value(), 77) << prefix;
        EXPECT_EQ(response.result().integer("TransactionDuration").value(), 5) << prefix;
        EXPECT_EQ(response.result().element("TargetOrderServer").text("URI").value(),
                  "https://o.example/");
    }
}

TEST(OrderResponse, AssignmentsStandUnwrappedWithAttributes) {
    OrderResponse response(OrderMethod::CloseOrder);
    response.parse(
        reply("<CloseOrderResponse><CloseOrderResult><AssetsReceived>"
              "<AssetIDAssignment ClientAssetID=\"1\" GlobalAssetID=\"g1\"/>"
              "<AssetIDAssignment ClientAssetID=\"2\" GlobalAssetID=\"g2\"/>"
              "<AssetIDAssignment ClientAssetID=\"3\" GlobalAssetID=\"\"/>"
              "</AssetsReceived></CloseOrderResult></CloseOrderResponse>"));
    ASSERT_EQ(response.resultMode(), SOAPMethodResponse::ModeResult);
    // The array is asked for as "AssetIDAssignmentArray", although the reply has no such element:
    // the assignments sit directly in AssetsReceived and carry their values as attributes.
    MessageArray& items =
        response.result().element("AssetsReceived").array("AssetIDAssignmentArray");
    ASSERT_EQ(items.itemCount(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items.item(i)->integer("ClientAssetID").value(), i + 1);
        // For i = 0 and 1 the expected ids are "g1" and "g2". The third assignment has no such id
        // but still counts as an item.
        EXPECT_EQ(items.item(i)->text("GlobalAssetID").value(),
                  i < 2 ? "g" + std::to_string(i + 1) : "");
    }
}

TEST(OrderResponse, HeaderIsOptionalAndEndTransactionTakesAnyNonFault) {
    OrderResponse config(OrderMethod::GetApplicationConfig);
    config.parse(
        reply("<GetApplicationConfigResponse><GetApplicationConfigResult>"
              "<m_MajorVersion>7</m_MajorVersion></GetApplicationConfigResult>"
              "</GetApplicationConfigResponse>"));
    EXPECT_EQ(config.resultMode(), SOAPMethodResponse::ModeResult);
    EXPECT_EQ(config.configuration().text("MajorVersion"), "7");

    // One response object parses three replies in a row. An unknown element and text that is not
    // XML both count as a result, and only the final fault changes the mode, replacing the earlier
    // outcome.
    OrderResponse end(OrderMethod::EndTransaction);
    end.parse(reply("<Whatever/>"));
    EXPECT_EQ(end.resultMode(), SOAPMethodResponse::ModeResult);
    end.parse("not xml at all");
    EXPECT_EQ(end.resultMode(), SOAPMethodResponse::ModeResult);
    end.parse(reply("<soap:Fault><faultcode>x</faultcode></soap:Fault>"));
    EXPECT_EQ(end.resultMode(), SOAPMethodResponse::ModeFault);
}

// The outer response element is right but the result inside it is missing. For BeginTransaction
// that is a fault, in contrast to EndTransaction above.
TEST(OrderResponse, AMissingRequiredResultIsAFault) {
    OrderResponse begin(OrderMethod::BeginTransaction);
    begin.parse(reply("<BeginTransactionResponse><Other/></BeginTransactionResponse>"));
    EXPECT_EQ(begin.resultMode(), SOAPMethodResponse::ModeFault);
}

}  // namespace
}  // namespace lh
