#pragma once

#include <cstdint>
#include <string>

namespace lh {

class CustomerInfo;
class OrderTransaction;
class WizardUi;
struct WizardServices;

// The account values a login works with; the login fills in the key.
struct LogonRecord {
    std::string logonName;
    std::string logonPassword;
    std::string authenticationKey;         // the key obtained
    std::string defaultAuthenticationKey;  // the key a request is sent with
    bool useAccount = true;                // log in with the account, else ask for a new user
};

// One login with the ordering service: the stored key when the account's
// values match the credential store, else a key request (RequestKey) with the
// account's logon values or, without an account, with a new user made from
// the billing address. Runs on the user-interface thread; the connection check
// and the request run on a worker while it waits with user input excluded.
class AccountLogin {
public:
    static constexpr int32_t kLoggedIn = 1;
    static constexpr int32_t kFailed = 0;
    static constexpr int32_t kOffline = -1;

    // `billing`, `ui` and `services` must outlive the login.
    AccountLogin(const CustomerInfo& billing, WizardUi& ui, const WizardServices& services);

    // kLoggedIn with the key in `logon`, kFailed, or kOffline (message kTextOffline
    // shown, or kTextServiceUnreachable when the connection check was made at
    // the service itself).
    int32_t run(OrderTransaction& transaction, LogonRecord& logon);
    // With the account's name and password both given and equal to the stored
    // ones, and a stored key that is not the default key: that key, true.
    bool reuseStoredKey(LogonRecord& logon);
    void fillCredentials(OrderTransaction& transaction, const LogonRecord& logon);
    void fillNewUser(OrderTransaction& transaction, const std::string& email);
    // The RequestKey call. A "MAINTENANCE" fault shows the service's notice.
    bool requestKey(OrderTransaction& transaction, LogonRecord& logon);

    // False once the login has told the user why it failed.
    bool failureMessagePending() const { return failureMessage_; }

private:
    // Message kTextServiceUnreachable: the service at `url`'s host could not be reached.
    void tellUnreachable(const std::string& url);

    const CustomerInfo& billing_;
    WizardUi& ui_;
    const WizardServices& services_;
    bool failureMessage_ = true;
};

}  // namespace lh
