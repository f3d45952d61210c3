/*
 * Tests SOAP calls from the written envelope to the reply that is read back. StartCall and
 * StartResponse model one service method: the call writes its parameters into an envelope, and the
 * response sorts a reply into a result or a fault and records which in its result mode. The first
 * tests use toXml() and parse() on plain strings; those on SoapCallTest send the call over HTTP to
 * a local service, which is given its reply before the call starts. Calls that end without a
 * usable reply are expected to throw SOAPFaultException.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "shared/soap/SOAPExceptionInfo.h"
#include "shared/soap/SOAPFaultException.h"
#include "shared/soap/SOAPMethodCall.h"
#include "shared/soap/SOAPMethodResponse.h"
#include "shared/soap/SOAPParamInt.h"
#include "shared/soap/SOAPParamString.h"
#include "shared/soap/SOAPParamStruct.h"
#include "testsupport/StandInService.h"

namespace lh {
namespace {

// Serves both as the XML namespace of the method and as the start of the SOAPAction value, so its
// closing slash matters: with Start appended it gives the action that the header test expects.
const char* const kService = "http://svc.example/OrderService/";

// A request built the way the order messages are: a params element as the one
// parameter, the service prefix declared on the method element.
struct StartParams : SOAPParamStruct {
    SOAPParamInt transactionId{"TransactionID", "TransactionID"};
    SOAPParamString authenticationKey{"AuthenticationKey", "AuthenticationKey"};
    explicit StartParams(SOAPParamBase* parent)
        : SOAPParamStruct("StartParams", "StartParams", "", parent) {
        appendChild(&transactionId);
        appendChild(&authenticationKey);
    }
};

struct StartCall : SOAPMethodCall {
    // Passing this is possible because the SOAPMethodCall base is already constructed when the
    // members are initialised.
    StartParams params{this};
    explicit StartCall(const std::string& url) : SOAPMethodCall("Start") {
        // The list holds a pointer to the member params. It is filled before setNamespace() below,
        // and the expected envelopes have the prefix m on the parameters and their fields too.
        parameters().push_back(&params);
        setUrl(url);
        // The headers form one string with CRLF between the lines and none after the last. The
        // quotes around the action are part of the header value.
        setExtraHeaders(std::string("Content-Type: text/xml; charset=utf-8\r\nSOAPAction: \"") +
                        kService + "Start\"");
        addAttributeNs("xmlns:m", kService);
        setNamespace(kService);
    }
};

struct Detail : SOAPParamStruct {
    SOAPExceptionInfo info;
    Detail() : SOAPParamStruct("detail", "detail", "", nullptr) { addChild(&info); }
};

// Follows the nesting of kFault: code and string first, then detail with the exception info
// inside. The soap prefix is simply part of the name and the namespace stays empty, so the fault
// can be written without a declaration for the prefix.
struct Fault : SOAPParamStruct {
    SOAPParamString faultCode{"faultcode", "faultcode"};
    SOAPParamString faultString{"faultstring", "faultstring"};
    Detail detail;
    Fault() : SOAPParamStruct("soap:Fault", "soap:Fault", "", nullptr) {
        addChild(&faultCode);
        addChild(&faultString);
        addChild(&detail);
    }
};

// Each field has an element name and a member name. A reply may use either, TransactionID or
// m_TransactionID; writing with NameModeElement uses the first.
struct StartResult : SOAPParamStruct {
    SOAPParamInt transactionId{"TransactionID", "m_TransactionID"};
    SOAPParamInt duration{"TransactionDuration", "m_TransactionDuration"};
    StartResult() : SOAPParamStruct("StartResult", "StartResult", "", nullptr) {
        addChild(&transactionId);
        addChild(&duration);
    }
};

struct StartResponse : SOAPMethodResponse {
    SOAPParamStruct header{"soap:Header", "soap:Header", "", nullptr};
    StartResult result;
    Fault fault;
    // The base class is constructed before the member fault, so its constructor may keep the
    // reference but must not use the object yet.
    StartResponse() : SOAPMethodResponse("StartResponse", fault) {
        // A missing optional part does not turn a reply into a failure. The order of the pushes
        // matters as well: the header is logged before the result, and the last part in the list
        // decides the mode, so the result goes last.
        header.addOptions(OptionOptional);
        results().push_back(&header);
        results().push_back(&result);
    }
};

std::string envelope(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
           "<soap:Body>" +
           body + "</soap:Body></soap:Envelope>";
}

// The service namespace is the default one of the reply, so its elements carry no prefix and are
// matched by their plain names.
std::string resultReply(const std::string& members) {
    return envelope("<StartResponse xmlns=\"" + std::string(kService) + "\"><StartResult>" +
                    members + "</StartResult></StartResponse>");
}

// A std::string rather than a character array, so that the tests can append further elements with
// the plus operator.
const std::string kFault =
    "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>Server was unable to process "
    "request.</faultstring><detail><ExceptionInfo><ExceptionCode>TRANSACTION</ExceptionCode>"
    "<Message>Transaction 42 is closed</Message><CallStack>at Orders.Close()</CallStack>"
    "</ExceptionInfo></detail></soap:Fault>";

// Common start of the expected envelopes. The two blanks before the closing bracket are what the
// writer leaves after a group of declarations.
const std::string kEnvelopeStart =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\""
    " xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\""
    " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
    " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"  >";

TEST(SoapEnvelope, WritesDeclarationEnvelopeBodyMethodAndSetParameters) {
    StartCall call("http://127.0.0.1/");
    call.params.transactionId.setValue(42);
    call.params.authenticationKey.setValue("K&1");
    std::string text;
    call.toXml(text, NameModeMember);
    EXPECT_EQ(text, kEnvelopeStart +
                        "<soap:Body><m:Start xmlns:m=\"http://svc.example/OrderService/\"  >"
                        "<m:StartParams ><m:TransactionID>42</m:TransactionID>\n"
                        "<m:AuthenticationKey>K&amp;1</m:AuthenticationKey>\n</m:StartParams>"
                        "</m:Start></soap:Body></soap:Envelope>");
}

// The method element is written even when it has no content. The header is unset in a new call, so
// it is missing here without further steps.
TEST(SoapEnvelope, UnsetParametersAndAnUnsetHeaderAreLeftOut) {
    StartCall call("http://127.0.0.1/");
    call.params.setIsSet(false);
    std::string text;
    call.toXml(text, NameModeMember);
    EXPECT_EQ(text, kEnvelopeStart +
                        "<soap:Body><m:Start xmlns:m=\"http://svc.example/OrderService/\"  >"
                        "</m:Start></soap:Body></soap:Envelope>");
}

// The header has to be marked as set to appear. Token joins after the StartCall constructor has
// run setNamespace(), and it is written without the prefix m.
TEST(SoapEnvelope, ASetHeaderIsWrittenBeforeTheBody) {
    StartCall call("http://127.0.0.1/");
    call.params.setIsSet(false);
    SOAPParamString token("Token", "Token");
    token.setValue("t1");
    call.header().addChild(&token);
    call.header().setIsSet(true);
    std::string text;
    call.toXml(text, NameModeMember);
    const std::string expectedHeader = "<soap:Header><Token>t1</Token>\n</soap:Header><soap:Body>";
    EXPECT_NE(text.find(expectedHeader), std::string::npos) << text;
}

// The text starts with x to show that toXml() leaves the existing content alone instead of
// clearing it.
TEST(SoapEnvelope, AnUnsetCallWritesNothing) {
    StartCall call("http://127.0.0.1/");
    call.setIsSet(false);
    std::string text = "x";
    call.toXml(text, NameModeMember);
    EXPECT_EQ(text, "x");
}

TEST(SoapParse, ResultsFaultsAndTheirModes) {
    struct Case {
        const char* what;
        std::string reply;
        // 2 means that the result was found. 0 covers both a fault and a reply with nothing usable
        // in it, so only faultCode tells these two apart.
        int32_t mode;
        int32_t transactionId;  // after the parse, starting from 7
        const char* faultCode;
    };
    // A fault wins over a result in the same body: the 44 is not taken. The extra Wrapper level
    // puts the result out of reach, so 45 is not taken either. For replies that break off,
    // whatever was read up to that point counts, even the 4 of a longer number.
    const Case cases[] = {
        {"result", resultReply("<TransactionID>42</TransactionID>"), 2, 42, ""},
        {"member names", resultReply("<m_TransactionID>43</m_TransactionID>"), 2, 43, ""},
        {"fault only", envelope(kFault), 0, 7, "soap:Server"},
        {"fault beside a result",
         envelope(kFault + "<StartResponse><StartResult><TransactionID>44</TransactionID>"
                           "</StartResult></StartResponse>"),
         0, 7, "soap:Server"},
        {"result too deep",
         envelope("<StartResponse><Wrapper><StartResult><TransactionID>45</TransactionID>"
                  "</StartResult></Wrapper></StartResponse>"),
         0, 7, ""},
        {"plain text", "Service Unavailable", 0, 7, ""},
        {"cut off after the result",
         "<soap:Envelope><soap:Body><StartResponse><StartResult><TransactionID>46"
         "</TransactionID></StartResult><Trailing attr=",
         2, 46, ""},
        {"cut off inside a value: the part read is taken",
         "<soap:Envelope><soap:Body><StartResponse><StartResult><TransactionID>4", 2, 4, ""},
    };
    for (const Case& c : cases) {
        StartResponse response;
        // The start values differ from what the replies carry, so an untouched member can be told
        // from one that was read. The mode -1 shows that parse() sets the mode in each case.
        response.result.transactionId.setValue(7);
        response.setResultMode(-1);
        response.parse(c.reply);
        EXPECT_EQ(response.resultMode(), c.mode) << c.what;
        EXPECT_EQ(response.result.transactionId.value(), c.transactionId) << c.what;
        EXPECT_EQ(response.fault.faultCode.value(), c.faultCode) << c.what;
    }
}

// The same text gives mode 0 in the table above, where the result is not optional. With optional
// parts, ModeResult therefore does not prove that any value was read.
TEST(SoapParse, AReplyWithoutAnyExpectedNonOptionalPartIsAResult) {
    StartResponse response;
    response.result.addOptions(OptionOptional);
    response.parse("Service Unavailable");
    EXPECT_EQ(response.resultMode(), SOAPMethodResponse::ModeResult);
}

TEST(SoapParse, TheModeIsThatOfTheLastExpectedPart) {
    // The first expected part is missing, the last one is there.
    StartResponse response;
    // Clearing the list removes the pointers only; the result member itself remains and is added
    // again below, behind the missing part.
    response.results().clear();
    SOAPParamStruct missing("Missing", "Missing", "", nullptr);
    response.results().push_back(&missing);
    response.results().push_back(&response.result);
    response.parse(resultReply("<TransactionID>5</TransactionID>"));
    EXPECT_EQ(response.resultMode(), SOAPMethodResponse::ModeResult);
    EXPECT_EQ(response.result.transactionId.value(), 5);
}

// parse() does not reset the members first: the second reply has no duration, so the 300 of the
// first one stays. A response used for several calls can thus mix values from different replies.
TEST(SoapParse, ValuesAReplyDoesNotCarryKeepTheirEarlierValues) {
    StartResponse response;
    response.parse(
        resultReply("<TransactionID>42</TransactionID>"
                    "<TransactionDuration>300</TransactionDuration>"));
    response.parse(resultReply("<TransactionID>43</TransactionID>"));
    EXPECT_EQ(response.resultMode(), SOAPMethodResponse::ModeResult);
    EXPECT_EQ(response.result.transactionId.value(), 43);
    EXPECT_EQ(response.result.duration.value(), 300);
}

// The result mode selects what is written. The header appears although the reply had none, because
// a struct counts as set from the start, while the unread duration is left out.
TEST(SoapResponse, WritesTheResultOrTheFaultForTheLog) {
    StartResponse response;
    response.parse(resultReply("<TransactionID>42</TransactionID>"));
    std::string log;
    response.toXml(log, NameModeElement);
    EXPECT_EQ(log,
              "<StartResponse><soap:Header ></soap:Header>"
              "<StartResult ><TransactionID>42</TransactionID>\n"
              "</StartResult></StartResponse>");

    response.parse(envelope(kFault));
    // Needed because toXml() appends; otherwise the log would still begin with the text of the
    // result.
    log.clear();
    response.toXml(log, NameModeElement);
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix of the log.
    EXPECT_EQ(log.rfind("<StartResponse><soap:Fault ><faultcode>soap:Server</faultcode>", 0), 0u)
        << log;
    EXPECT_NE(log.find("<Message>Transaction 42 is closed</Message>"), std::string::npos) << log;
}

// The child list holds pointers to members, so a copy must point to its own members and not to
// those of the source. Changing and then deleting the original would reveal shared ones. The
// blanks around the code are trimmed as well.
TEST(SoapExceptionInfo, ACopyHasItsOwnMembers) {
    auto original = std::make_unique<SOAPExceptionInfo>();
    original->exceptionCode().setValue("  TRANSACTION ");
    original->message().setValue("closed");
    const SOAPExceptionInfo copy(*original);
    original->message().setValue("changed");
    original.reset();  // nothing of the copy may refer to it

    ASSERT_EQ(copy.children().size(), 3u);
    EXPECT_EQ(copy.children()[0], &copy.exceptionCode());
    EXPECT_EQ(copy.children()[1], &copy.message());
    EXPECT_EQ(copy.children()[2], &copy.callStack());
    EXPECT_EQ(copy.exceptionCode().value(), "TRANSACTION");
    EXPECT_EQ(copy.message().value(), "closed");
    EXPECT_FALSE(copy.callStack().isSet());
    std::string text;
    copy.toXml(text, NameModeElement);
    EXPECT_EQ(text,
              "<ExceptionInfo ><ExceptionCode>TRANSACTION</ExceptionCode>\n"
              "<Message>closed</Message>\n</ExceptionInfo>");
}

class SoapCallTest : public ::testing::Test {
protected:
    // Proxy settings in the environment could lead the requests away from the local service.
    // Removing them affects the whole test process and is not undone. If the service has no port,
    // the failed assertion keeps the test body from running.
    void SetUp() override {
        for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
            ::unsetenv(name);
        ASSERT_GT(service.port(), 0);
    }

    // Calls and answers the exception's code and message, or "no exception".
    static std::pair<std::string, std::string> failureOf(StartCall& call, StartResponse& response) {
        try {
            call.call(response);
        } catch (const SOAPFaultException& e) {
            // Checks what each of these exceptions has in common: no call stack, and what() giving
            // the same text as the message. The EXPECT macros are required here, since the ASSERT
            // ones work only in functions returning void.
            const SOAPExceptionInfo& info = e.fault();
            EXPECT_FALSE(info.callStack().isSet());
            EXPECT_STREQ(e.what(), info.message().value().c_str());
            return {info.exceptionCode().value(), info.message().value()};
        }
        return {"", "no exception"};
    }

    StandInService service;
};

TEST_F(SoapCallTest, TheServiceReceivesTheEnvelopeAndHeadersAndTheResultIsRead) {
    StartCall call(service.url("/service.asmx"));
    call.params.transactionId.setValue(42);
    StartResponse response;
    // The reply is set up first because call() returns only after the exchange is over.
    service.reply(200, resultReply("<TransactionID>43</TransactionID>"));
    call.call(response);

    const StandInService::Request request = service.nextRequest();
    // Writing the unchanged call a second time gives the expected body, which must agree with the
    // sent one byte for byte.
    std::string expected;
    call.toXml(expected, NameModeMember);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/service.asmx");
    EXPECT_EQ(request.body, expected);
    EXPECT_TRUE(request.hasHeader("Content-Type: text/xml; charset=utf-8")) << request.head;
    EXPECT_TRUE(request.hasHeader("SOAPAction: \"http://svc.example/OrderService/Start\""))
        << request.head;
    EXPECT_EQ(response.resultMode(), SOAPMethodResponse::ModeResult);
    EXPECT_EQ(response.result.transactionId.value(), 43);
}

// Status 500 does not prevent the body from being read: the fault arrives in the response and
// nothing is thrown. The next test sends the same body with status 404, and there it is ignored.
TEST_F(SoapCallTest, AFaultWithStatus500IsReadIntoTheResponse) {
    StartCall call(service.url());
    StartResponse response;
    service.reply(500, envelope(kFault));
    call.call(response);
    EXPECT_EQ(response.resultMode(), SOAPMethodResponse::ModeFault);
    EXPECT_EQ(response.fault.faultCode.value(), "soap:Server");
    EXPECT_EQ(response.fault.faultString.value(), "Server was unable to process request.");
    const SOAPExceptionInfo& info = response.fault.detail.info;
    EXPECT_EQ(info.exceptionCode().value(), "TRANSACTION");
    EXPECT_EQ(info.message().value(), "Transaction 42 is closed");
    EXPECT_EQ(info.callStack().value(), "at Orders.Close()");
}

TEST_F(SoapCallTest, NoUsableReplyThrowsAndLeavesTheResponseAlone) {
    struct Case {
        const char* what;
        int status;
        bool reachable;
    };
    const Case cases[] = {
        {"empty body", 200, true}, {"status 404", 404, true}, {"nobody listening", 0, false}};
    for (const Case& c : cases) {
        StartCall call(c.reachable ? service.url() : "http://127.0.0.1:1/");
        StartResponse response;
        // These values must survive the failed call, which shows that the response is not touched
        // before a usable reply has arrived.
        response.result.transactionId.setValue(9);
        response.setResultMode(SOAPMethodResponse::ModeResult);
        if (c.reachable) service.reply(c.status, c.status == 404 ? envelope(kFault) : "");
        EXPECT_EQ(failureOf(call, response),
                  std::make_pair(std::string("\x01"), std::string("No response from server")))
            << c.what;
        EXPECT_EQ(response.resultMode(), SOAPMethodResponse::ModeResult) << c.what;
        EXPECT_EQ(response.result.transactionId.value(), 9) << c.what;
        EXPECT_FALSE(response.fault.faultCode.isSet()) << c.what;
        // Collects the request of this case before the next one starts. Without a reachable
        // service there is none to wait for.
        if (c.reachable) service.nextRequest();
    }
    StartCall noUrl("");
    StartResponse response;
    EXPECT_EQ(failureOf(noUrl, response).second, "No response from server");
}

// The call runs in a worker thread so that this thread can cancel it. Taking the request first
// places the cancel after the request has reached the stalled service. The join comes before
// message is read, so the string needs no lock, and it also keeps cancel and connection alive
// until the worker is done.
TEST_F(SoapCallTest, ACancelledCallThrowsNoResponse) {
    std::atomic<bool> cancel{false};
    HttpConnect connection({}, &cancel);
    StartCall call(service.url("/slow"));
    StartResponse response;
    service.stall();
    std::string message;
    std::thread worker([&] {
        try {
            call.call(response, connection);
        } catch (const SOAPFaultException& e) {
            message = e.fault().message().value();
        }
    });
    service.nextRequest();
    cancel.store(true);
    worker.join();
    EXPECT_EQ(message, "No response from server");
}

// With setCarriesSecrets(true), plain HTTP to another host is refused, while the loopback address
// and localhost are accepted and the key arrives in the body. The refusal has the same code as a
// missing reply, so only the message tells them apart.
TEST_F(SoapCallTest, SecretsGoOnlyOverHttpsOrToLoopback) {
    struct Case {
        std::string url;
        bool sent;
    };
    const Case cases[] = {
        {"http://192.0.2.1/service.asmx", false},
        {"http://orders.example/service.asmx", false},
        {service.url(), true},
        {service.url("/", "localhost"), true},
    };
    for (const Case& c : cases) {
        StartCall call(c.url);
        call.setCarriesSecrets(true);
        call.params.authenticationKey.setValue("secret-key");
        StartResponse response;
        if (c.sent) {
            service.reply(200, resultReply("<TransactionID>1</TransactionID>"));
            EXPECT_EQ(failureOf(call, response).second, "no exception") << c.url;
            EXPECT_NE(service.nextRequest().body.find("secret-key"), std::string::npos);
        } else {
            EXPECT_EQ(
                failureOf(call, response),
                std::make_pair(std::string("\x01"), std::string("Secure connection required")))
                << c.url;
        }
    }
}

}  // namespace
}  // namespace lh
