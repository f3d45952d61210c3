/*
 * Sends an order's photos to the FTP account named in the CreateOrder reply and asks the service
 * after each transfer whether the file arrived whole. The three passes share one path: uploadFile
 * repeats tryOnce, which reads the file, transfers it and calls verify, and a budget set once per
 * pass limits the repeats over all its files. CreateOrder must have been answered before a pass,
 * since both the account and the path given to GetAssetInfo come from its reply. Stops and
 * unanswered checks leave by exception, other failures as false.
 */
#include "wizard/AssetUploader.h"

#include <tinyxml.h>

#include <map>
#include <memory>

#include "core/TextHelpers.h"
#include "platform/FileSystem.h"
#include "platform/Logger.h"
#include "platform/PathHelpers.h"
#include "shared/net/HttpConnect.h"
#include "shared/soap/SOAPParamInt.h"
#include "shared/soap/SOAPParamString.h"
#include "shared/soap/XmlSearch.h"
#include "wizard/Crc32.h"
#include "wizard/LHException.h"
#include "wizard/MessageArray.h"
#include "wizard/OrderRequestBuilder.h"
#include "wizard/OrderResponseSet.h"
#include "wizard/SOAPFault.h"
#include "wizard/UploadSession.h"
#include "wizard/UploadSettings.h"

namespace lh {
namespace {

// A status text whose pattern lost its "%s" still names the file: it is added
// after a space.
std::string statusText(const std::string& format, const std::string& argument) {
    if (format.find("%s") == std::string::npos)
        return format.empty() ? argument : format + " " + argument;
    return formatText(format, {argument});
}

std::string fileNameOf(const MessageElement& asset) {
    return pathFileName(asset.element("UploadFile").localPath());
}

}  // namespace

AssetUploader::AssetUploader(UploadRun& run, OrderRequestBuilder& requests,
                             OrderResponseSet& responses, HttpConnect& connection,
                             FileSystem& fileSystem)
    : run_(run),
      requests_(requests),
      responses_(responses),
      connection_(connection),
      fileSystem_(fileSystem) {}

bool AssetUploader::uploadSettings(UploadSettings& settings) {
    OrderResponse& reply = responses_[OrderMethod::CreateOrder];
    if (!reply.hasResult()) return false;
    const MessageElement& ftp = reply.result().element("FTPProperties");
    // A blank ServerURI keeps the server that settings already held, while logon name, password
    // and root path are overwritten even with blanks; uploadAll then refuses to start on a blank
    // name or password.
    if (!ftp.text("ServerURI").value().empty()) settings.server = ftp.text("ServerURI").value();
    settings.logonName = ftp.text("LogonName").value();
    settings.password = ftp.text("LogonPassword").value();
    settings.rootPath = ftp.text("RootAssetPath").value();
    // tryOnce puts its own slash between server and root path, so "/orders/in" becomes "orders/in"
    // here; otherwise the URL would hold two slashes in a row.
    if (!settings.rootPath.empty() && settings.rootPath[0] == '/') settings.rootPath.erase(0, 1);
    if (ftp.integer("Port").isSet()) settings.port = ftp.integer("Port").value();
    settings.ftpMode = ftp.text("FTPMode").value();
    return true;
}

bool AssetUploader::uploadAll(int firstStep) {
    UploadSettings settings;
    uploadSettings(settings);
    if (settings.server.empty() || settings.logonName.empty() || settings.password.empty())
        return false;
    uint32_t flags = InternetSession::FlagExistingConnect;
    if (settings.ftpMode == "PASSIVE") flags |= InternetSession::FlagPassive;
    UploadSession session(flags, [this] { return run_.transferShouldStop(); });
    connection_.openSession(session, settings.server, settings.logonName, settings.password);
    MessageArray& assets = requests_.order().array("OrderAsset");
    bool ok = false;
    // One budget serves all files of the pass: retries spent on the first photo are missing for
    // the last.
    int32_t budget = settings.retryBudget;
    try {
        for (size_t i = 0; i < assets.itemCount(); ++i) {
            run_.checkpoint(OrderStep::kUpload);
            MessageElement& asset = *assets.item(i);
            run_.postFileStatus(static_cast<uint32_t>(firstStep + static_cast<int>(i)),
                                statusText(run_.text(TextUploadingFile), fileNameOf(asset)));
            // The service already holds this photo, so its file is taken out of the order message
            // and counts as uploaded.
            if (!asset.text("GlobalAssetID").value().empty()) {
                asset.element("UploadFile").setIsSet(false);
                ok = true;
                continue;
            }
            ok = uploadFile(asset, session, settings, budget);
            if (!ok) break;
        }
    } catch (...) {
        // The checkpoint and the check of a file can throw, and the session has to be closed
        // before the exception goes on, as it is on the normal way out.
        connection_.closeFtpSession(session);
        throw;
    }
    connection_.closeFtpSession(session);
    return ok;
}

// With a budget of 2 and a file that keeps mismatching there are three tries: the first mismatch
// opens round 1 and leaves budget 1, the second opens round 2 and leaves 0, the third opens none.
// The inner loop then finds the budget spent, closes both rounds and returns false. A file that
// arrives on its third try also leaves 0, and the next file of the pass then has no retry.
bool AssetUploader::uploadFile(MessageElement& asset, InternetSession& session,
                               const UploadSettings& settings, int32_t& budget) {
    // Every check that finds the file not whole, while budget is left, opens
    // a round of retries. A round ends when the budget is spent or the
    // connection is gone; the round that was open before it then goes on,
    // so a lost connection is looked at once more per open round.
    int rounds = 0;
    for (;;) {
        const Try tried = tryOnce(asset, session, settings);
        if (tried == Try::kArrived) return true;
        // Only a mismatch opens a round. kNotSent on the first try fails the file at once, but
        // inside an open round it merely uses up the next retry.
        if (tried == Try::kMismatch && budget > 0) {
            const std::string name = fileNameOf(asset);
            run_.postLine(kRetryLine + name);
            Logger::log("wizard",
                        "the upload of " + name + " did not reach the service whole; sent again");
            ++rounds;
        }
        for (;;) {
            if (rounds == 0) return false;
            // The budget is lowered on each look, also when the connection turns out to be gone,
            // and online() is not asked once the budget is spent.
            if (budget-- <= 0 || !run_.online()) {
                --rounds;
                continue;
            }
            run_.throwIfStopped();
            break;
        }
    }
}

AssetUploader::Try AssetUploader::tryOnce(MessageElement& asset, InternetSession& session,
                                          const UploadSettings& settings) {
    // Read anew on each try, so a retry sends what the file holds at that moment, while verify
    // compares with the CRC and size recorded in the order.
    std::string bytes;
    const std::string& path = asset.element("UploadFile").localPath();
    // Missing, unreadable, too large or empty.
    if (path.empty() || fileSystem_.readFile(path, &bytes, Crc32::kMaxFileBytes) != 0 ||
        bytes.empty())
        return Try::kNotSent;
    const std::string url = settings.server + "/" + settings.rootPath + "/" +
                            OrderRequestBuilder::uploadFileName(asset);
    if (!connection_.upload(session, url, reinterpret_cast<const uint8_t*>(bytes.data()),
                            static_cast<uint32_t>(bytes.size()))) {
        // A transfer given up because of a stop ends here by exception, before the run is marked
        // kNotCreated.
        run_.throwIfStopped();
        run_.setResult(RunResult::kNotCreated);
        return Try::kNotSent;
    }
    return verify(asset) ? Try::kArrived : Try::kMismatch;
}

bool AssetUploader::verify(MessageElement& asset) {
    const MessageElement& ftp =
        responses_[OrderMethod::CreateOrder].result().element("FTPProperties");
    requests_.askForAsset(asset, ftp.text("ServerURI").value() + ftp.text("RootAssetPath").value());
    const bool sent = run_.postRequest(OrderMethod::GetAssetInfo);
    OrderResponse& reply = responses_[OrderMethod::GetAssetInfo];
    // An unanswered check is not treated as a mismatch: the exception ends the pass and no retry
    // is used.
    if (!sent || !reply.hasResult()) {
        run_.setResult(RunResult::kAssetNotChecked);
        throw LHException(OrderStep::kAssetCheck, TextUploadFailed, run_.text(TextUploadFailed));
    }
    const MessageElement& found = reply.result().element("Asset");
    const MessageElement& file = asset.element("UploadFile");
    return found.integer("AssetFileCRC32").value() == file.integer("ClientFileCRC").value() &&
           found.integer("AssetFileSize").value() == file.integer("ClientFileSize").value();
}

void AssetUploader::applyAssignments(MessageArray& assignments) {
    for (size_t i = 0; i < assignments.itemCount(); ++i) {
        const MessageElement& item = *assignments.item(i);
        if (MessageElement* asset = requests_.findAsset(item.integer("ClientAssetID").value()))
            asset->text("GlobalAssetID").setValue(item.text("GlobalAssetID").value());
    }
}

bool AssetUploader::uploadUnassigned() {
    MessageArray& assignments = responses_[OrderMethod::CloseOrder]
                                    .result()
                                    .element("AssetsReceived")
                                    .array("AssetIDAssignmentArray");
    std::map<int32_t, std::string> assigned;
    // emplace keeps the first entry when a ClientAssetID comes twice.
    for (size_t i = 0; i < assignments.itemCount(); ++i)
        assigned.emplace(assignments.item(i)->integer("ClientAssetID").value(),
                         assignments.item(i)->text("GlobalAssetID").value());
    MessageArray& assets = requests_.order().array("OrderAsset");
    UploadSettings settings;
    uploadSettings(settings);
    int32_t budget = settings.retryBudget;
    // Opened at the first photo that needs it, so a fully assigned order makes no FTP connection.
    std::unique_ptr<UploadSession> session;
    bool ok = true;
    for (size_t i = 0; i < assets.itemCount() && ok; ++i) {
        MessageElement& asset = *assets.item(i);
        auto it = assigned.find(asset.integer("ClientAssetID").value());
        // An assignment with a blank GlobalAssetID counts as none.
        if (it != assigned.end() && !it->second.empty()) continue;
        if (!session) {
            session = std::make_unique<UploadSession>(
                settings.ftpMode == "PASSIVE" ? InternetSession::FlagPassive : 0,
                [this] { return run_.transferShouldStop(); });
            connection_.openSession(*session, settings.server, settings.logonName,
                                    settings.password);
        }
        ok = uploadFile(asset, *session, settings, budget);
    }
    if (session) connection_.closeFtpSession(*session);
    return ok;
}

// Cuts out the text from the bracket before the first mention of the element's name to the bracket
// after the second, that is from opening to closing tag. A message lacking either leaves listed as
// it was, and uploadListed then finds no items.
void AssetUploader::readListedAssets(const std::string& message, MessageElement& listed) {
    const std::string name = listed.qualifiedElementName();
    const size_t first = message.find(name);
    if (first == std::string::npos) return;
    const size_t open = message.rfind('<', first);
    if (open == std::string::npos) return;
    // With the opening bracket at 8 and the name at 9 the search runs from 13, past the start of
    // the first name, and so finds the one in the closing tag.
    const size_t second = message.find(name, open + 5);
    if (second == std::string::npos) return;
    const size_t close = message.find('>', second);
    if (close == std::string::npos) return;
    TiXmlDocument document;
    parseXmlText(document, message.substr(open, close + 1 - open));
    if (document.RootElement()) listed.fromXml(document.RootElement());
}

bool AssetUploader::uploadListed(const SOAPFault& fault) {
    if (run_.cancelRequested()) return false;
    UploadSettings settings;
    uploadSettings(settings);
    MessageElement listed("AssetsReceived");
    readListedAssets(fault.exceptionInfo().message().value(), listed);
    MessageArray& items = listed.array("AssetIDAssignmentArray");
    const uint32_t count = static_cast<uint32_t>(items.itemCount());
    run_.postFileStep(count, TextMissingFiles);
    // Nothing listed is a success without a connection.
    if (count == 0) return true;
    UploadSession session(settings.ftpMode == "PASSIVE" ? InternetSession::FlagPassive : 0,
                          [this] { return run_.transferShouldStop(); });
    connection_.openSession(session, settings.server, settings.logonName, settings.password);
    int32_t budget = settings.retryBudget;
    bool all = true;
    std::string last;
    for (uint32_t i = 0; i < count && all; ++i) {
        MessageElement* asset =
            requests_.findAsset(items.item(i)->integer("ClientAssetID").value());
        if (!asset) continue;
        last = statusText(run_.text(TextUploadingFile), fileNameOf(*asset));
        run_.postFileStatus(i + 1, last);
        // Every listed file must arrive for the order to count as closed.
        all = uploadFile(*asset, session, settings, budget);
    }
    // Brings the progress to the full count even when the loop ended early or skipped its last
    // entries.
    run_.postFileStatus(count, last);
    connection_.closeFtpSession(session);
    return all;
}

}  // namespace lh
