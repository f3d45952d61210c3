/*
 * Obtains the authentication key for an order, either from the credential store or by a RequestKey
 * call to the ordering service. A login tries the stored key, fills the request with account
 * credentials or a new user, checks the connection, and only then sends. The request lives in the
 * transaction, so the fill steps and the call work on the same parameters. The outcome is a return
 * code plus a flag that tells the caller whether the user still has to be told of a failure.
 */
#include "wizard/program/AccountLogin.h"

#include "ordering/CustomerInfo.h"
#include "platform/qt/MessageBoxService.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/crypto/UserConfig.h"
#include "shared/net/ConnectionProbe.h"
#include "shared/net/CrackedUrl.h"
#include "shared/net/HttpConnect.h"
#include "shared/soap/SOAPFaultException.h"
#include "shared/soap/SOAPParamBool.h"
#include "shared/soap/SOAPParamString.h"
#include "wizard/LHException.h"
#include "wizard/OrderTransaction.h"
#include "wizard/SOAPFault.h"
#include "wizard/program/WizardServices.h"
#include "wizard/program/WizardText.h"
#include "wizard/program/WizardUi.h"

namespace lh {
namespace {

constexpr uint32_t kTextOffline = 11540;
constexpr uint32_t kTextServiceUnreachable = 11541;

// Leaves the element untouched when there is no value, instead of setting it to an empty text.
void setIfGiven(MessageElement& element, const char* name, const std::string& value) {
    if (!value.empty()) element.text(name).setValue(value);
}

}  // namespace

AccountLogin::AccountLogin(const CustomerInfo& billing, WizardUi& ui,
                           const WizardServices& services)
    : billing_(billing), ui_(ui), services_(services) {}

int32_t AccountLogin::run(OrderTransaction& transaction, LogonRecord& logon) {
    // A stored key ends the login only when the account is to be used; for a new user the request
    // is made in any case.
    if (reuseStoredKey(logon) && logon.useAccount) return kLoggedIn;
    if (logon.useAccount)
        fillCredentials(transaction, logon);
    else
        fillNewUser(transaction, billing_.email());
    MessageElement& params = transaction.request(OrderMethod::RequestKey).params();
    // The request itself has to carry a key, and the default one serves until the service has
    // answered with the account's own.
    params.text("AuthenticationKey").setValue(logon.defaultAuthenticationKey);

    // Starts as not online, so that only a check that really reports Online lets the login go on.
    int answer = HttpConnect::NotOnline;
    const InternetSettings& internet = services_.internet;
    ConnectionProbe& probe = services_.connectionProbe();
    // The lambda writes to `answer` by reference, which works because runBlocking returns only
    // after the check is done.
    ui_.runBlocking(
        [&] { answer = HttpConnect::checkConnection(true, internet.webSiteUrl, probe); });
    if (answer != HttpConnect::Online) {
        // Checked at the ordering service itself (one the user set), the
        // check tells that this service is out of reach, not the Internet.
        const std::string url = transaction.request(OrderMethod::RequestKey).url();
        if (internet.webSiteUrl == url)
            tellUnreachable(url);
        else
            ui_.messageBox(wizardString(kTextOffline), kMbSetForeground | kMbTaskModal);
        // The user has just seen a message, so the caller must not add a general one. Nothing here
        // sets the flag back to true, so it holds for the life of this object.
        failureMessage_ = false;
        return kOffline;
    }
    return requestKey(transaction, logon) ? kLoggedIn : kFailed;
}

bool AccountLogin::reuseStoredKey(LogonRecord& logon) {
    if (logon.logonName.empty() || logon.logonPassword.empty()) return false;
    // The store is read afresh on each call. `logon` is changed only when every test has passed.
    UserConfig stored(services_.credentialPath, services_.cipherSetup());
    if (!stored.load()) return false;
    // A stored key equal to the default key is no key of this account, so it does not spare the
    // request.
    if (stored.logonName != logon.logonName || stored.logonPassword != logon.logonPassword ||
        stored.authenticationKey.empty() ||
        stored.authenticationKey == logon.defaultAuthenticationKey)
        return false;
    logon.authenticationKey = stored.authenticationKey;
    return true;
}

void AccountLogin::fillCredentials(OrderTransaction& transaction, const LogonRecord& logon) {
    MessageElement& params = transaction.request(OrderMethod::RequestKey).params();
    MessageElement& credentials = params.element("TextCredentials");
    credentials.text("LogonName").setValue(logon.logonName);
    credentials.text("LogonPassword").setValue(logon.logonPassword);
    // The request offers three ways to identify the user; one is marked as set and the other two
    // are cleared, so that an earlier fill of the same transaction does not leave a second one
    // behind.
    credentials.setIsSet(true);
    params.element("CreateNewUser").setIsSet(false);
    params.element("EncryptedCredentials").setIsSet(false);
}

void AccountLogin::fillNewUser(OrderTransaction& transaction, const std::string& email) {
    MessageElement& params = transaction.request(OrderMethod::RequestKey).params();
    MessageElement& user = params.element("CreateNewUser");
    // Name and address go along only when the billing data has a postal address; the telephone
    // number below is sent independently of that.
    if (billing_.hasPostalAddress()) {
        setIfGiven(user, "AddressLine1", billing_.address1());
        setIfGiven(user, "AddressLine2", billing_.address2());
        setIfGiven(user, "City", billing_.city());
        // Without a configuration the country name cannot be turned into a code, and the country
        // is left out.
        if (services_.config)
            setIfGiven(user, "CountryCode",
                       services_.config->countryCodeForName(billing_.country()));
        setIfGiven(user, "NameFirst", billing_.firstName());
        setIfGiven(user, "NameLast", billing_.lastName());
        setIfGiven(user, "PostalCode", billing_.zip());
        setIfGiven(user, "Subdivision", billing_.state());
    }
    if (!billing_.email().empty()) user.text("EmailAddress").setValue(email);
    setIfGiven(user, "TelephoneNumber", billing_.phone());
    user.boolean("MatchExistingAccountEnabled").setValue(true);
    // The new user's logon name is the e-mail address itself.
    user.text("RequestedLogonName").setValue(email);
    user.boolean("ReturnNewCredentialsEnabled").setValue(true);
    user.setIsSet(true);
    params.element("TextCredentials").setIsSet(false);
    params.element("EncryptedCredentials").setIsSet(false);
}

void AccountLogin::tellUnreachable(const std::string& url) {
    CrackedUrl parts;
    // When the URL cannot be taken apart, the message shows it whole.
    const std::string host = CrackedUrl::crack(url, parts) ? parts.host : url;
    ui_.messageBox(fillText(wizardString(kTextServiceUnreachable), {host}),
                   kMbSetForeground | kMbTaskModal);
}

bool AccountLogin::requestKey(OrderTransaction& transaction, LogonRecord& logon) {
    try {
        ui_.runBlocking([&] { transaction.requestKey(); });
    } catch (const LHException& failure) {
        // Only maintenance is reported here. Any other LHException leaves the flag as it is, so
        // the caller still sees a failure message pending.
        if (failure.exceptionCode() == "MAINTENANCE") {
            // The exception is caught as const, so the text is replaced in a copy; the notice
            // shown is the message from the service's fault.
            LHException notice(failure);
            notice.setText(transaction.response(OrderMethod::RequestKey)
                               .fault()
                               .exceptionInfo()
                               .message()
                               .value());
            ui_.showMaintenance(notice.text());
            failureMessage_ = false;
        }
        return false;
    } catch (const SOAPFaultException&) {
        // No reply at all: the service was never reached, so the account was
        // never looked at, and the user must not be told it was refused.
        tellUnreachable(transaction.request(OrderMethod::RequestKey).url());
        failureMessage_ = false;
        return false;
    }
    // Reached only when the call threw nothing; on failure `logon` keeps the key it had.
    logon.authenticationKey =
        transaction.response(OrderMethod::RequestKey).result().text("AuthenticationKey").value();
    return true;
}

}  // namespace lh
