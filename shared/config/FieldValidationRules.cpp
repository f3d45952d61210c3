/*
 * Holds the validation patterns as one flat table, each rule name directly followed by its
 * pattern, and hands it out as a pointer and a length.
 */
#include "shared/config/FieldValidationRules.h"

namespace lh {
namespace {

// Add or remove entries in pairs, or every later name and pattern trade places. Raw literals pass
// the backslashes on to the pattern compiler untouched.
const char* const kEntries[] = {
    "EmailAddressData",
    R"(^(([^ <>\(\)\[\]\\\.,;:\s@']+(\.[^ <>\(\)\[\]\\\.,;:\s@']+)*)|('.+'))@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\])|(([a-zA-Z\-0-9]+\.)+[a-zA-Z]{2,}))$)",
    "LogonPasswordData",
    R"([A-Z0-9a-z\._,$#]{0,})",
    "LogonNameData",
    R"(^.{1,256}$)",
    "NamePartData",
    R"(^.{1,64}$)",
    "FullNameData",
    R"(^.{1,128}$)",
    "PostalCanadianCodeData",
    R"(^[A-Za-z][0-9][A-Za-z] [0-9][A-Za-z][0-9]$)",
    "PostalUSCodeData",
    R"((^[0-9]{5}(-[0-9]{4})?$))",
    "PropertyNameData",
    R"([0-9A-Za-z|.]+)",
    "PropertyValueData",
    R"(^.{1,4096}$)",
    "PostalLineData",
    R"(^.{1,64}$)",
    "NotEmptyData",
    R"(^.{0,9999}$)",
    "TelephoneNumberData",
    R"(^.{0,36}$)",
    "CreditCardNumberData",
    R"(^.{10,128}$)",
};

}  // namespace

const char* const* FieldValidationRules::entries() {
    return kEntries;
}

size_t FieldValidationRules::entryCount() {
    // Counts texts, not rules: 13 pairs give 26.
    return sizeof kEntries / sizeof kEntries[0];
}

}  // namespace lh
