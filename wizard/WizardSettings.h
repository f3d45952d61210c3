#pragma once

#include <cstdint>
#include <string>

namespace lh {

class Clock;
class SettingsAccess;

// The wizard's own values under the product's settings key. Nothing is
// cached: each accessor reads or writes its one value when called.
namespace wizard_settings {

constexpr const char* kUploadPref = "UploadPref";
constexpr const char* kScheduleUploadTime = "ScheduleUploadTime";
constexpr const char* kNoUploadPrefDlg = "NoUploadPrefDlg";
constexpr const char* kBetaApplicationCode = "BetaApplicationCode";
constexpr const char* kLastUploadDate = "LastUploadDate";

}  // namespace wizard_settings

// "UploadPref" is 1: the user last chose to send later.
bool uploadLaterPreferred(SettingsAccess& settings);
void setUploadPref(SettingsAccess& settings, bool later);

// "ScheduleUploadTime": the offset in days of the last schedule choice, kept
// as the 8 bytes of a little-endian IEEE double in a binary value. 0 when the
// value is absent, of another type or of another length.
double scheduleUploadOffset(SettingsAccess& settings);
void setScheduleUploadOffset(SettingsAccess& settings, double days);

void setNoUploadPrefDlg(SettingsAccess& settings, bool flag);

// "BetaApplicationCode"; absent or negative reads 0.
int32_t betaApplicationCode(SettingsAccess& settings);
void setBetaApplicationCode(SettingsAccess& settings, int32_t value);

// "LastUploadDate": seconds since 1 January 1970 UTC.
void setLastUploadDate(SettingsAccess& settings, uint32_t secondsSince1970);

// The local time now as an OLE date, read from `clock`, with its milliseconds.
double nowAsOleDate(const Clock& clock);

// The size of the file at `path` (a name is taken as it is: "*" and "?" are
// plain characters here), cut to its low 32 bits; -1 when there is no such
// file or it is a folder.
int64_t fileSizeOf(const std::string& path);

// The CRC-32 of the whole file, as the ordering service reports it; 0 when
// the file cannot be read.
uint32_t fileCrc32(const std::string& path);

// Whether the text is an e-mail address by the rule "EmailAddressData".
bool validateEmailAddress(const std::string& text);

}  // namespace lh
