#pragma once

#include "shared/soap/SOAPParamBool.h"
#include "shared/soap/SOAPParamStruct.h"
#include "shared/soap/SOAPParamTrimmedString.h"

namespace lh {

// The account the wizard logged in with; the main program never fills it.
class OrderAuthentication : public SOAPParamStruct {
public:
    OrderAuthentication();
    OrderAuthentication(const OrderAuthentication&) = delete;
    SOAPParamTrimmedString& authenticationKey() { return authenticationKey_; }
    SOAPParamTrimmedString& login() { return login_; }
    SOAPParamTrimmedString& password() { return password_; }
    SOAPParamBool& verified() { return verified_; }
    // Whether a login, a password or a key is held: such a file is enciphered.
    bool carriesCredentials() const;

private:
    SOAPParamTrimmedString authenticationKey_{"authenticationKey", "authenticationKey"};
    SOAPParamTrimmedString login_{"login", "login"};
    SOAPParamTrimmedString password_{"password", "password"};
    SOAPParamBool verified_{"verified", "verified"};
};

}  // namespace lh
