// The account login against the stand-in ordering service, through the
// wizard's own windows (offscreen): what it sends, what it shows.
#include "wizard/program/AccountLogin.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPushButton>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "../OrderFileKit.h"
#include "WizardProgramKit.h"
#include "ordering/CustomerInfo.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/Window.h"
#include "shared/crypto/UserConfig.h"
#include "shared/net/ConnectionProbe.h"
#include "testsupport/StandInService.h"
#include "wizard/ApplicationProperties.h"
#include "wizard/OrderService.h"
#include "wizard/OrderTransaction.h"
#include "wizard/program/DesktopWizardUi.h"
#include "wizard/program/MaintenanceDialog.h"
#include "wizard/program/WizardServices.h"
#include "wizard/program/WizardText.h"
#include "wizard/program/WizardTransactionHost.h"

namespace lh {
namespace {

using namespace test;

class Login : public ::testing::Test {
protected:
    void SetUp() override {
        // The endpoint is a process-wide override. It is set just while the transaction is
        // constructed and cleared right after, so the transaction has to take its address in the
        // constructor. The offline test builds a second transaction for another address in the
        // same way.
        OrderService::setEndpoint(service.url("/ovra02/vraservice.asmx"));
        properties.loadFromResource();
        OrderTransaction::Environment env;
        env.host = &host;
        env.internet.webSiteUrl = service.url("/");
        env.machinePassphrase = kTestPassphrase;
        transaction = std::make_unique<OrderTransaction>(env);
        OrderService::setEndpoint("");
        transaction->prepareOrder(properties, nullptr);
        config.parse(ResourceLibrary::instance().appConfig());
        // The new-user request is filled from this record. There is no second address line, which
        // lets a test see that an empty line is left out, and the country is a full name that has
        // to arrive as a code.
        billing.setFirstName("Ann");
        billing.setLastName("Lind");
        billing.setAddress1("1 Quay Road");
        billing.setCity("Harbourtown");
        billing.setState("CA");
        billing.setZip("90210");
        billing.setCountry("United States");
        billing.setEmail("ann@example.com");
        services.config = &config;
        services.internet.webSiteUrl = service.url("/");
        services.credentialPath = folder.file("UserConfig.dat");
        // store() writes with this same cipher and path, so the login under test can read what a
        // test has stored.
        services.cipher.passphrase = [] { return std::string(kTestPassphrase); };
    }
    void store(const std::string& name, const std::string& password, const std::string& key) {
        UserConfig stored(services.credentialPath, services.cipher);
        stored.logonName = name;
        stored.logonPassword = password;
        stored.authenticationKey = key;
        // A failed ASSERT in a helper leaves the helper but not the test, which would then run on
        // without stored credentials.
        ASSERT_TRUE(stored.save());
    }
    // The authentication key stays empty here, so a key found in the record after a run was put
    // there by the login.
    LogonRecord account(const std::string& name, const std::string& password) {
        LogonRecord logon;
        logon.logonName = name;
        logon.logonPassword = password;
        logon.defaultAuthenticationKey = properties.defaultAuthenticationKey();
        logon.useAccount = true;
        return logon;
    }
    // The command line ends with the length of the text, which follows as separate data: a fault
    // with the text "no" is sent as "inject RequestKey fault:OTHER 2" and then "no".
    void inject(const std::string& method, const std::string& kind, const std::string& text) {
        service.command("inject " + method + " " + kind + " " + std::to_string(text.size()), text);
    }
    // Drops the first three characters of the reply. A reply of three characters or fewer gives an
    // empty string, which the tests take as nothing requested.
    std::string requests() {
        const std::string line = service.command("requests");
        return line.size() > 3 ? line.substr(3) : std::string();
    }

    TempFolder folder;
    StandInService service{
        {"--ordering", std::string(LH_SOURCE_DIR) + "/resources/appconfig/builtin.xml"}};
    QtDispatcher dispatcher;
    WizardTransactionHost host{dispatcher, nullptr};
    std::vector<uint32_t> pauses;
    // The callback notes the length of a pause and does not sleep, so a login costs no real
    // waiting time.
    DesktopWizardUi ui{nullptr, host, [this](uint32_t ms) { pauses.push_back(ms); }};
    ApplicationProperties properties;
    ApplicationConfig config;
    std::unique_ptr<OrderTransaction> transaction;
    CustomerInfo billing;
    WizardServices services;
    BoxWitness boxes;
    ModalRecorder modals;
};

TEST_F(Login, AStoredKeyIsReusedWithoutARequest) {
    store("ann", "pw", "K-stored");
    AccountLogin login(billing, ui, services);
    LogonRecord logon = account("ann", "pw");
    EXPECT_EQ(login.run(*transaction, logon), AccountLogin::kLoggedIn);
    EXPECT_EQ(logon.authenticationKey, "K-stored");
    EXPECT_EQ(requests(), "");
    EXPECT_TRUE(boxes.boxes.empty());

    // Other values than the stored ones are no match.
    struct Case {
        const char* name;
        const char* password;
    };
    // Each pair differs from the stored one in a single field, so both name and password must
    // match, upper and lower case included.
    for (const Case& c : {Case{"Ann", "pw"}, Case{"ann", "PW"}, Case{"", "pw"}}) {
        LogonRecord other = account(c.name, c.password);
        // Asked directly and not through run(), which would go on to the service after a miss. A
        // miss must also leave the key in the record untouched.
        EXPECT_FALSE(login.reuseStoredKey(other)) << c.name << "/" << c.password;
        EXPECT_EQ(other.authenticationKey, "");
    }
}

// The default key is the same for a user who never got one of their own, so finding it in the
// store must not end the search. The login then sends the name and password and takes the key from
// the reply.
TEST_F(Login, AStoredDefaultKeyIsNoKeyAndTheAccountAsksForOne) {
    store("ann", "pw", properties.defaultAuthenticationKey());
    AccountLogin login(billing, ui, services);
    LogonRecord logon = account("ann", "pw");
    EXPECT_EQ(login.run(*transaction, logon), AccountLogin::kLoggedIn);
    EXPECT_EQ(logon.authenticationKey, "K-ann");
    const StandInService::Request sent = service.nextRequest();
    EXPECT_NE(sent.body.find("<m:TextCredentials LogonName=\"ann\" LogonPassword=\"pw\""),
              std::string::npos)
        << sent.body;
    // Credentials and a new-user request exclude each other: this path sends the first, the test
    // without an account sends the second. The default key goes along as the key of the request
    // itself.
    EXPECT_EQ(sent.body.find("CreateNewUser"), std::string::npos);
    EXPECT_NE(sent.body.find("<m:AuthenticationKey>" + properties.defaultAuthenticationKey()),
              std::string::npos);
}

TEST_F(Login, WithoutAnAccountANewUserIsRequestedFromTheBillingRecord) {
    AccountLogin login(billing, ui, services);
    LogonRecord logon;
    logon.defaultAuthenticationKey = properties.defaultAuthenticationKey();
    // With this off the record needs no name or password. The e-mail address of the billing record
    // becomes the requested logon name.
    logon.useAccount = false;
    EXPECT_EQ(login.run(*transaction, logon), AccountLogin::kLoggedIn);
    EXPECT_EQ(logon.authenticationKey, "K-guest");
    const StandInService::Request sent = service.nextRequest();
    for (const char* part :
         {"MatchExistingAccountEnabled=\"true\"", "ReturnNewCredentialsEnabled=\"true\"",
          "RequestedLogonName=\"ann@example.com\"", "EmailAddress=\"ann@example.com\"",
          "NameFirst=\"Ann\"", "NameLast=\"Lind\"", "AddressLine1=\"1 Quay Road\"",
          "City=\"Harbourtown\"", "Subdivision=\"CA\"", "PostalCode=\"90210\"",
          "CountryCode=\"US\""})
        EXPECT_NE(sent.body.find(part), std::string::npos) << part << "\n" << sent.body;
    EXPECT_EQ(sent.body.find("AddressLine2"), std::string::npos) << "an empty line is left out";
    EXPECT_EQ(sent.body.find("TextCredentials"), std::string::npos);
    EXPECT_EQ(sent.body.find("EncryptedCredentials"), std::string::npos);
}

// The connection check fails: checked at the company's web site, the user
// is told to connect; checked at the service itself (one the user set), that
// this service could not be reached. Nothing is sent either way.
TEST_F(Login, OfflineShowsItsMessageAndSendsNothing) {
    // The test counts on nothing listening on port 1 of this machine, so a connection attempt
    // fails without outside help.
    const std::string deadService = "http://127.0.0.1:1/ovra02/vraservice.asmx";
    OrderService::setEndpoint(deadService);
    OrderTransaction::Environment env;
    env.host = &host;
    env.machinePassphrase = kTestPassphrase;
    OrderTransaction toDeadService(env);
    OrderService::setEndpoint("");
    toDeadService.prepareOrder(properties, nullptr);
    struct Case {
        std::string checked;
        OrderTransaction* transaction;
        std::string shown;
    };
    const Case cases[] = {
        {"http://127.0.0.1:1/", transaction.get(), text(11540)},
        {deadService, &toDeadService, fillText(text(11541), {"127.0.0.1"})},
    };
    for (const Case& c : cases) {
        boxes.boxes.clear();
        services.internet.webSiteUrl = c.checked;
        AccountLogin login(billing, ui, services);
        LogonRecord logon = account("ann", "pw");
        EXPECT_EQ(login.run(*c.transaction, logon), AccountLogin::kOffline) << c.checked;
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{c.shown}) << c.checked;
        ASSERT_FALSE(boxes.boxes.empty());
        EXPECT_EQ(boxes.boxes[0].caption, text(1121));
        // The login has already told the user, so the caller must not add a second message.
        EXPECT_FALSE(login.failureMessagePending());
    }
    EXPECT_EQ(requests(), "");
}

// A service that never answers has not looked at the account: the user is
// told it could not be reached, and the caller adds no word about a logon
// name or password. A service that refuses leaves that word to the caller.
TEST_F(Login, AnUnreachableServiceIsToldApartFromARefusal) {
    struct Case {
        const char* injected;
        std::vector<std::string> shown;
        bool callerTells;
    };
    // The two broken connections produce a message here and leave nothing pending. The fault is an
    // answer, so no box is shown and the pending flag is set.
    const Case cases[] = {
        {"drop", {fillText(text(11541), {"127.0.0.1"})}, false},
        {"reset", {fillText(text(11541), {"127.0.0.1"})}, false},
        {"fault:REQUEST", {}, true},
    };
    for (const Case& c : cases) {
        boxes.boxes.clear();
        inject("RequestKey", c.injected, "");
        AccountLogin login(billing, ui, services);
        LogonRecord logon = account("ann", "pw");
        // The result is the same for all three cases; the caller can tell them apart just by
        // failureMessagePending().
        EXPECT_EQ(login.run(*transaction, logon), AccountLogin::kFailed) << c.injected;
        EXPECT_EQ(boxes.texts(), c.shown) << c.injected;
        EXPECT_EQ(login.failureMessagePending(), c.callerTells) << c.injected;
    }
}

TEST_F(Login, MaintenanceShowsTheServicesTextAndNothingElse) {
    struct Case {
        std::string message;
        std::string shown;
    };
    // The second text shows the limit: of 600 characters, 511 reach the dialog.
    const Case cases[] = {
        {"Closed until noon for maintenance.", "Closed until noon for maintenance."},
        {std::string(600, 'x'), std::string(511, 'x')},
    };
    for (const Case& c : cases) {
        inject("RequestKey", "fault:MAINTENANCE", c.message);
        std::string heading, message, spare, title;
        bool topmost = false;
        // Registered before run(), because run() does not return while the modal dialog is open.
        // The handler copies out what it needs and ends the dialog; the checks follow once the
        // dialog is gone.
        modals.onDialog([&](Dialog& d) {
            heading = d.controlText(MaintenanceDialog::kHeadingControl);
            message = d.controlText(MaintenanceDialog::kMessageControl);
            spare = d.controlText(MaintenanceDialog::kSpareControl);
            topmost = d.window()->isTopmost();
            d.end(Dialog::kOk);
        });
        AccountLogin login(billing, ui, services);
        LogonRecord logon = account("ann", "pw");
        EXPECT_EQ(login.run(*transaction, logon), AccountLogin::kFailed);
        ASSERT_FALSE(modals.seen().empty());
        EXPECT_EQ(modals.seen().back().number, MaintenanceDialog::kDialogId);
        EXPECT_EQ(modals.seen().back().title, text(1121));
        EXPECT_EQ(heading, text(57666));
        EXPECT_EQ(message, c.shown);
        EXPECT_EQ(spare, "");
        EXPECT_TRUE(topmost);
        EXPECT_TRUE(boxes.boxes.empty());
        EXPECT_FALSE(login.failureMessagePending());
    }

    // Any other refusal shows nothing here: the caller tells the user.
    inject("RequestKey", "fault:OTHER", "no");
    // The recorder still holds the maintenance dialogs from the loop, so the test compares the
    // count before and after.
    const size_t dialogs = modals.seen().size();
    AccountLogin login(billing, ui, services);
    LogonRecord logon = account("ann", "pw");
    EXPECT_EQ(login.run(*transaction, logon), AccountLogin::kFailed);
    EXPECT_EQ(modals.seen().size(), dialogs);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(login.failureMessagePending());
}

// Counts the paints of one window.
class PaintCounter : public QObject {
public:
    // Returns false so that the window still gets the event and really paints. The count changes
    // under the lock because the worker thread waits on it.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            std::lock_guard guard(lock);
            ++paints;
            changed.notify_all();
        }
        return false;
    }
    std::mutex lock;
    std::condition_variable changed;
    int paints = 0;
};

// A connection check that, from the worker it runs on, asks the wait window
// to repaint and clicks a button, and waits until the window has repainted.
class BusyCheck : public ConnectionProbe {
public:
    BusyCheck(QWidget* waitWindow, PaintCounter& paints, QPushButton& button, int& clicks)
        : waitWindow_(waitWindow), paints_(paints), button_(button), clicks_(clicks) {
        // Made here on the user-interface thread; the worker only posts them.
        const QPointF inside(5, 5);
        press_ = new QMouseEvent(QEvent::MouseButtonPress, inside, button.mapToGlobal(inside),
                                 Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        release_ = new QMouseEvent(QEvent::MouseButtonRelease, inside, button.mapToGlobal(inside),
                                   Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    }
    // Shows that the user interface stays alive but takes no input during a check. The order is:
    // note the paint count, post the click, ask for a repaint, wait for it, then read the click
    // count.
    bool reach(const std::string&, bool) override {
        int before = 0;
        {
            // The count is read before the repaint is requested. Read afterwards, it could already
            // include that paint, and the wait would run out for nothing.
            std::lock_guard guard(paints_.lock);
            before = paints_.paints;
        }
        // postEvent hands the event over to Qt, which deletes it after delivery. That is why the
        // destructor frees the two events just when they were not posted, and why reach() can run
        // once per object.
        QCoreApplication::postEvent(&button_, press_);
        QCoreApplication::postEvent(&button_, release_);
        posted_ = true;
        QWidget* window = waitWindow_;
        // A widget may be touched just on the user-interface thread, so the update is queued to
        // run there.
        QMetaObject::invokeMethod(
            window, [window] { window->update(); }, Qt::QueuedConnection);
        std::unique_lock lock(paints_.lock);
        // Waiting releases the lock, which the event filter needs to count a paint. The time limit
        // turns a frozen window into a false result and not a hanging test.
        repainted = paints_.changed.wait_for(lock, std::chrono::seconds(30),
                                             [&] { return paints_.paints > before; });
        // The click was posted before the repaint was asked for, so a 0 here means that the paint
        // went through while the click was held back.
        clicksWhileBusy = clicks_;
        return true;
    }
    ~BusyCheck() override {
        if (posted_) return;
        delete press_;
        delete release_;
    }
    bool repainted = false;
    // Stays at -1 if the check never ran, which the test then sees as different from 0 clicks.
    int clicksWhileBusy = -1;

private:
    QWidget* waitWindow_;
    QMouseEvent* press_;
    QMouseEvent* release_;
    bool posted_ = false;
    PaintCounter& paints_;
    QPushButton& button_;
    int& clicks_;
};

TEST_F(Login, TheWaitWindowPaintsWhileAClickWaitsForTheLoginToEnd) {
    QPushButton button("Other window");
    button.resize(120, 40);
    button.show();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    ui.showWaitDialog(text(1123));
    QWidget* waitWindow = nullptr;
    // The interface gives no pointer to its wait window, so it is found as the visible top-level
    // window with a child of that name.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->findChild<QWidget*>("WaitDialog")) waitWindow = w;
    ASSERT_NE(waitWindow, nullptr);
    PaintCounter paints;
    waitWindow->installEventFilter(&paints);
    BusyCheck check(waitWindow, paints, button, clicks);
    // Replaces the connection check, which gives the test code of its own on the worker in the
    // middle of a login.
    services.probe = &check;

    AccountLogin login(billing, ui, services);
    LogonRecord logon = account("ann", "pw");
    EXPECT_EQ(login.run(*transaction, logon), AccountLogin::kLoggedIn);
    EXPECT_TRUE(check.repainted);
    EXPECT_EQ(check.clicksWhileBusy, 0);
    EXPECT_EQ(clicks, 0) << "the click waits for the whole login";
    waitWindow->removeEventFilter(&paints);
    ui.closeWaitDialog();
    // The event loop has to run again before the click arrives. Exactly one click shows that it
    // was put off and not lost or doubled.
    EXPECT_TRUE(runUntil([&] { return clicks == 1; }));
}

}  // namespace
}  // namespace lh
