#include "shared/net/HttpConnect.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "testsupport/StandInService.h"

namespace lh {
namespace {

const char* const kProxyVariables[] = {"https_proxy", "HTTPS_PROXY", "http_proxy",
                                       "HTTP_PROXY",  "all_proxy",   "ALL_PROXY"};

// Loopback requests must not go through a proxy of the machine.
void clearProxyVariables() {
    for (const char* name : kProxyVariables) ::unsetenv(name);
}

// A loopback port that nothing listens on.
int closedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

class HttpConnectTest : public ::testing::Test {
protected:
    void SetUp() override {
        clearProxyVariables();
        ASSERT_GT(service.port(), 0);
    }

    StandInService service;
    HttpConnect connection;
};

TEST_F(HttpConnectTest, PostCarriesTheCallersHeadersAndBodyAndNothingElseOfItsOwn) {
    service.reply(200, "<reply/>");
    std::string response = "kept:";
    ASSERT_TRUE(connection.download(service.url("/service.asmx"), response,
                                    "Content-Type: text/xml; charset=utf-8\r\n"
                                    "SOAPAction: \"urn:test#Do\"",
                                    "<request/>"));
    EXPECT_EQ(response, "kept:<reply/>");

    const StandInService::Request request = service.nextRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/service.asmx");
    EXPECT_EQ(request.body, "<request/>");
    EXPECT_TRUE(request.hasHeader("User-Agent: Qorvanta HttpConnect")) << request.head;
    EXPECT_TRUE(request.hasHeader("Accept: text/*")) << request.head;
    EXPECT_TRUE(request.hasHeader("Content-Type: text/xml; charset=utf-8")) << request.head;
    EXPECT_TRUE(request.hasHeader("SOAPAction: \"urn:test#Do\"")) << request.head;
    EXPECT_TRUE(request.hasHeader("Content-Length: 10")) << request.head;
    EXPECT_FALSE(request.hasHeaderNamed("Expect")) << request.head;
}

TEST_F(HttpConnectTest, GetWhenThereAreNoExtraHeaders) {
    service.reply(200, "page");
    std::string response;
    ASSERT_TRUE(connection.download(service.url("/page.html"), response, "", ""));
    EXPECT_EQ(response, "page");
    const StandInService::Request request = service.nextRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.body, "");
    EXPECT_FALSE(request.hasHeaderNamed("Content-Type")) << request.head;
    EXPECT_TRUE(request.hasHeader("Accept: text/*")) << request.head;
}

TEST_F(HttpConnectTest, AcceptsStatus200And500AndAReplyWithoutStatusLine) {
    struct Case {
        int status;  // 0: the body alone, no status line
        bool accepted;
    };
    const Case cases[] = {{200, true},  {500, true},  {0, true},   {404, false},
                          {302, false}, {201, false}, {503, false}};
    for (const Case& c : cases) {
        service.reply(c.status, "<fault/>");
        std::string response = "before";
        EXPECT_EQ(connection.download(service.url("/s"), response, "SOAPAction: x", "<r/>"),
                  c.accepted)
            << "status " << c.status;
        EXPECT_EQ(response, c.accepted ? "before<fault/>" : "before") << "status " << c.status;
        service.nextRequest();
    }
}

TEST_F(HttpConnectTest, AnEmptyBodyIsAReplyWithNothingAppended) {
    service.reply(200, "");
    std::string response = "x";
    EXPECT_TRUE(connection.download(service.url("/s"), response, "SOAPAction: x", "<r/>"));
    EXPECT_EQ(response, "x");
}

TEST_F(HttpConnectTest, UnreachableOrUnsupportedAddressesAnswerFalse) {
    const std::string closed = "http://127.0.0.1:" + std::to_string(closedPort()) + "/s";
    const char* const urls[] = {"gopher://127.0.0.1/x", "file:///etc/passwd", "no url at all", ""};
    std::string response = "untouched";
    EXPECT_FALSE(connection.download(closed, response, "SOAPAction: x", "<r/>"));
    for (const char* url : urls) EXPECT_FALSE(connection.download(url, response, "", "")) << url;
    EXPECT_EQ(response, "untouched");
}

TEST_F(HttpConnectTest, RedirectsAreNotFollowed) {
    service.reply(302, "", {"Location: " + service.url("/elsewhere")});
    std::string response;
    EXPECT_FALSE(connection.download(service.url("/s"), response, "", ""));
    EXPECT_EQ(service.nextRequest().path, "/s");
    service.reply(200, "second");
    ASSERT_TRUE(connection.download(service.url("/t"), response, "", ""));
    EXPECT_EQ(service.nextRequest().path, "/t");  // no request for /elsewhere came between
}

TEST_F(HttpConnectTest, ASlowReplyIsCancelledFromAnotherThread) {
    struct Case {
        bool useFlag;  // the flag given at construction, or cancel()
    };
    for (const Case c : {Case{false}, Case{true}}) {
        std::atomic<bool> flag{false};
        HttpConnect slow({}, &flag);
        service.stall();
        std::string response = "kept";
        bool answer = true;
        std::thread worker([&] {
            answer = slow.download(service.url("/slow"), response, "SOAPAction: x", "<r/>");
        });
        EXPECT_EQ(service.nextRequest().path, "/slow");  // the request is in and held
        if (c.useFlag)
            flag.store(true);
        else
            slow.cancel();
        worker.join();
        EXPECT_FALSE(answer) << "flag " << c.useFlag;
        EXPECT_EQ(response, "kept");
    }
}

TEST_F(HttpConnectTest, CookiesOfRepliesAreGivenBackForTheirHostOnly) {
    service.reply(200, "ok", {"Set-Cookie: session=abc123; Path=/"});
    std::string response;
    ASSERT_TRUE(connection.download(service.url("/login"), response, "", ""));
    service.nextRequest();

    std::string cookie;
    EXPECT_EQ(connection.getCookie(service.url("/any/page"), cookie), 14);
    EXPECT_EQ(cookie, "session=abc123");
    EXPECT_EQ(connection.getCookie(service.url("/", "127.0.0.2"), cookie), 0);
    EXPECT_EQ(cookie, "");
}

TEST_F(HttpConnectTest, LastModifiedTimeOfAUrl) {
    service.reply(200, "", {"Last-Modified: Wed, 21 Oct 2015 07:28:00 GMT"});
    FileTime time;
    ASSERT_TRUE(connection.getLastModified(service.url("/file.xml"), time));
    EXPECT_EQ(time, FileTime::fromUnixTime(1445412480, 0));
    service.nextRequest();

    service.reply(200, "");
    FileTime none;
    EXPECT_FALSE(connection.getLastModified(service.url("/file.xml"), none));
    EXPECT_TRUE(none.isZero());
}

TEST(HttpConnectTls, CertificatesAreCheckedAndThePortOfTheUrlIsUsed) {
    clearProxyVariables();
    const std::string tls = std::string(LH_TEST_DATA) + "/shared/tls/";
    StandInService secure({"--tls", tls + "localhost.pem", tls + "localhost.key"});
    ASSERT_GT(secure.port(), 0);
    struct Case {
        const char* host;
        bool trustTestAuthority;
        bool accepted;
    };
    // Failing handshakes first: they never reach the queued reply.
    const Case cases[] = {
        {"127.0.0.1", true, false},   // the certificate names another host
        {"localhost", false, false},  // signed by no authority of the system
        {"localhost", true, true},
    };
    secure.reply(200, "secret");
    for (const Case& c : cases) {
        InternetSettings settings;
        if (c.trustTestAuthority) settings.caFile = tls + "localhost.pem";
        HttpConnect connection(settings);
        const std::string url =
            std::string("https://") + c.host + ":" + std::to_string(secure.port()) + "/s";
        std::string response;
        EXPECT_EQ(connection.download(url, response, "SOAPAction: x", "<r/>"), c.accepted)
            << url << " trusted " << c.trustTestAuthority;
        EXPECT_EQ(response, c.accepted ? "secret" : "");
    }
}

TEST(HttpConnectProxy, ProxyComesFromTheEnvironmentWithoutCredentials) {
    struct Case {
        const char* variable;
        const char* value;
        bool isProxy;
        const char* host;
        const char* port;
    };
    const Case cases[] = {
        {nullptr, nullptr, false, "", ""},
        {"http_proxy", "http://proxy.example:3128/", true, "proxy.example", "3128"},
        {"HTTPS_PROXY", "http://user:secret@proxy.example:8080", true, "proxy.example", "8080"},
        {"all_proxy", "proxy.example", true, "proxy.example", ""},
        {"https_proxy", "[::1]:3128", true, "[::1]", "3128"},
    };
    HttpConnect connection;
    for (const Case& c : cases) {
        clearProxyVariables();
        if (c.variable) ::setenv(c.variable, c.value, 1);
        bool isProxy = !c.isProxy;
        std::string host = "stale", port = "stale";
        connection.getProxySettings(isProxy, host, port);
        EXPECT_EQ(isProxy, c.isProxy) << (c.value ? c.value : "none");
        EXPECT_EQ(host, c.host) << (c.value ? c.value : "none");
        EXPECT_EQ(port, c.port) << (c.value ? c.value : "none");
    }
    clearProxyVariables();
}

TEST(HttpConnectPanel, ThereIsNoInternetControlPanel) {
    HttpConnect connection;
    EXPECT_FALSE(connection.launchInternetControlPanel(nullptr));
}

// A probe that answers as told and can hold a check until another thread waits for it.
class HeldProbe : public ConnectionProbe {
public:
    bool reach(const std::string& url, bool force) override {
        std::unique_lock<std::mutex> lock(mutex_);
        ++reaches;
        lastUrl = url;
        lastForce = force;
        entered_ = true;
        released_.notify_all();
        if (reenter) reentryAnswer = HttpConnect::checkConnection(false, url, *this);
        if (holdUntilWaiting) released_.wait(lock, [this] { return waiters > 0; });
        return answer;
    }
    void waitUntilEntered() {
        std::unique_lock<std::mutex> lock(mutex_);
        released_.wait(lock, [this] { return entered_; });
    }
    void waiting() override {
        std::lock_guard<std::mutex> lock(mutex_);
        ++waiters;
        released_.notify_all();
    }

    bool answer = true;
    bool holdUntilWaiting = false;
    bool reenter = false;
    int reentryAnswer = -1;
    int reaches = 0;
    int waiters = 0;
    std::string lastUrl;
    bool lastForce = false;

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool entered_ = false;
};

TEST(HttpConnectCheck, AnswersFromTheProbe) {
    struct Case {
        std::string url;
        bool reachable;
        bool force;
        int answer;
    };
    const Case cases[] = {{"http://site.example/", true, false, HttpConnect::Online},
                          {"http://site.example/", false, true, HttpConnect::NotOnline},
                          {"", true, false, HttpConnect::NotOnline}};
    for (const Case& c : cases) {
        HeldProbe probe;
        probe.answer = c.reachable;
        EXPECT_EQ(HttpConnect::checkConnection(c.force, c.url, probe), c.answer) << c.url;
        if (!c.url.empty()) {
            EXPECT_EQ(probe.lastUrl, c.url);
            EXPECT_EQ(probe.lastForce, c.force);
        }
    }
}

TEST(HttpConnectCheck, ASecondThreadWaitsForTheRunningCheckAndSharesItsAnswer) {
    HeldProbe probe;
    probe.holdUntilWaiting = true;
    int first = -1, second = -1;
    std::thread a(
        [&] { first = HttpConnect::checkConnection(true, "http://site.example/", probe); });
    probe.waitUntilEntered();  // the first check now runs and is held
    std::thread b(
        [&] { second = HttpConnect::checkConnection(true, "http://site.example/", probe); });
    a.join();
    b.join();
    EXPECT_EQ(first, HttpConnect::Online);
    EXPECT_EQ(second, HttpConnect::Online);
    EXPECT_EQ(probe.reaches, 1);
    EXPECT_EQ(probe.waiters, 1);
}

TEST(HttpConnectCheck, ACheckStartedAgainOnTheCheckingThreadAnswersNotOnline) {
    HeldProbe probe;
    probe.reenter = true;
    EXPECT_EQ(HttpConnect::checkConnection(false, "http://site.example/", probe),
              HttpConnect::Online);
    EXPECT_EQ(probe.reentryAnswer, HttpConnect::NotOnline);
    EXPECT_EQ(probe.reaches, 1);
}

TEST(HttpConnectCheck, RealConnectionsToTheServiceHost) {
    clearProxyVariables();
    StandInService service;
    ASSERT_GT(service.port(), 0);
    const std::string closed = "http://127.0.0.1:" + std::to_string(closedPort()) + "/";
    EXPECT_EQ(HttpConnect::checkConnection(true, service.url()), HttpConnect::Online);
    EXPECT_EQ(HttpConnect::checkConnection(true, closed), HttpConnect::NotOnline);

    InternetSettings settings;
    settings.webSiteUrl = closed;
    settings.serviceHostUrl = service.url();
    HttpConnect connection(settings);
    EXPECT_TRUE(connection.checkServiceHost());
    EXPECT_EQ(connection.checkInternetConnection(), HttpConnect::NotOnline);
    EXPECT_FALSE(HttpConnect().checkServiceHost());
}

}  // namespace
}  // namespace lh
