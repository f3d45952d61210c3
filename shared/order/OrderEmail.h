/*
 * Groups the texts of an e-mail order as members that the constructor registers with the base
 * struct, so callers edit them in place through references.
 */
#pragma once

#include "shared/soap/SOAPParamStruct.h"
#include "shared/soap/SOAPParamTrimmedString.h"

namespace lh {

// The e-mail fields of an e-mail order ("Email").
class OrderEmail : public SOAPParamStruct {
public:
    OrderEmail();
    // The registered children are addresses of this object's own members, which a copy must not
    // share.
    OrderEmail(const OrderEmail&) = delete;
    SOAPParamTrimmedString& subject() { return subject_; }
    SOAPParamTrimmedString& message() { return message_; }
    SOAPParamTrimmedString& addresses() { return addresses_; }
    SOAPParamTrimmedString& senderName() { return senderName_; }
    SOAPParamTrimmedString& senderEmail() { return senderEmail_; }

private:
    // The element names carry a prefix the accessors drop: subject() reaches "EmailSubject".
    SOAPParamTrimmedString subject_{"EmailSubject", "EmailSubject"};
    SOAPParamTrimmedString message_{"EmailMessage", "EmailMessage"};
    SOAPParamTrimmedString addresses_{"EmailAddresses", "EmailAddresses"};
    SOAPParamTrimmedString senderName_{"EmailSenderName", "EmailSenderName"};
    SOAPParamTrimmedString senderEmail_{"EmailSenderEmail", "EmailSenderEmail"};
};

}  // namespace lh
