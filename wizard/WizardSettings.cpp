/*
 * Reads and writes the wizard's single values through the settings object the caller passes in,
 * and adds small helpers for the time, files and e-mail check. The functions keep no state of
 * their own, and failures come back as plain values such as 0 or -1 rather than as errors.
 */
#include "wizard/WizardSettings.h"

#include <chrono>
#include <cstring>

#include "core/OleDate.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/LocalTime.h"
#include "shared/config/FieldValidator.h"
#include "shared/settings/SettingsAccess.h"
#include "wizard/Crc32.h"

namespace lh {

using namespace wizard_settings;

bool uploadLaterPreferred(SettingsAccess& settings) {
    return settings.readDword(kUploadPref) == 1;
}

void setUploadPref(SettingsAccess& settings, bool later) {
    settings.writeDword(kUploadPref, later ? 1 : 0);
}

double scheduleUploadOffset(SettingsAccess& settings) {
    uint8_t bytes[8] = {};
    uint32_t size = sizeof bytes;
    // `size` goes in as the buffer's capacity and is compared afterwards, so a value of another
    // length is not taken for a double.
    if (!settings.readBinary(kScheduleUploadTime, bytes, size) || size != sizeof bytes) return 0;
    uint64_t bits = 0;
    // Starts with the highest byte, which makes the result independent of the machine's byte
    // order. 1.5 is stored as six zero bytes, F8, 3F; the loop takes 3F first and ends with
    // 0x3FF8000000000000.
    for (int i = 7; i >= 0; --i) bits = bits << 8 | bytes[i];
    double days = 0;
    std::memcpy(&days, &bits, sizeof days);
    return days;
}

void setScheduleUploadOffset(SettingsAccess& settings, double days) {
    uint64_t bits = 0;
    std::memcpy(&bits, &days, sizeof bits);
    uint8_t bytes[8];
    // The reverse of the loop in scheduleUploadOffset; the two must keep the same byte order.
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    settings.writeBinary(kScheduleUploadTime, bytes, sizeof bytes);
}

void setNoUploadPrefDlg(SettingsAccess& settings, bool flag) {
    settings.writeBool(kNoUploadPrefDlg, flag);
}

int32_t betaApplicationCode(SettingsAccess& settings) {
    const int32_t value = settings.readDword(kBetaApplicationCode);
    return value < 0 ? 0 : value;
}

void setBetaApplicationCode(SettingsAccess& settings, int32_t value) {
    settings.writeDword(kBetaApplicationCode, value);
}

void setLastUploadDate(SettingsAccess& settings, uint32_t secondsSince1970) {
    settings.writeInt(kLastUploadDate, static_cast<int32_t>(secondsSince1970));
}

double nowAsOleDate(const Clock& clock) {
    const auto since =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock.now().time_since_epoch())
            .count();
    int64_t seconds = since / 1000;
    int64_t millis = since % 1000;
    // Division truncates toward zero, so times before 1970 need a borrow: -250 ms gives 0 s and
    // -250 ms, which becomes -1 s and 750 ms.
    if (millis < 0) {
        millis += 1000;
        --seconds;
    }
    const CalendarTime local = LocalTime::toLocal(seconds);
    OleDateFields fields;
    fields.year = local.year;
    fields.month = local.month;
    fields.day = local.day;
    fields.hour = local.hour;
    fields.minute = local.minute;
    fields.second = local.second;
    double date = 0;
    if (!oleDateFromFields(fields, date)) return 0;
    return date + static_cast<double>(millis) / 86400000.0;
}

int64_t fileSizeOf(const std::string& path) {
    FileInfo info;
    if (path.empty() || FileSystem::standard().stat(path, &info) != 0 || info.isFolder()) return -1;
    // A file of 4294967301 bytes reports 5.
    return static_cast<int64_t>(static_cast<uint64_t>(info.size) & 0xFFFFFFFFu);
}

uint32_t fileCrc32(const std::string& path) {
    uint32_t crc = 0;
    // A readable file can also have the checksum 0, so 0 alone does not prove a failure.
    return Crc32::fileChecksum(path, crc) ? crc : 0;
}

bool validateEmailAddress(const std::string& text) {
    return FieldValidator::instance().validateField("EmailAddressData", text);
}

}  // namespace lh
