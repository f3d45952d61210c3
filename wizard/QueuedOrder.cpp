/*
 * Keeps one order file in step with the order document and the transaction's prepared request.
 * load() takes the bytes as plain text or deciphers them, and readText() then fills the document
 * and, when the file carries one, the prepared order. save() goes the other way and picks the
 * file's form from the status and the credentials. The asset methods join the two sides by number:
 * the request asset whose ClientAssetID is n belongs to document asset n, counted from 1.
 */
#include "wizard/QueuedOrder.h"

#include <tinyxml.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/TextHelpers.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "shared/crypto/FileEncrypt.h"
#include "shared/crypto/SecretFile.h"
#include "shared/soap/SOAPParamInt.h"
#include "shared/soap/SOAPParamString.h"
#include "shared/soap/XmlSearch.h"
#include "wizard/MessageArray.h"
#include "wizard/WizardSettings.h"

namespace lh {
namespace {

struct StatusRow {
    int32_t code;
    const char* text;
};
// A code without a row here, such as kCancelled, is written into the document as UNKNOWN by
// setStatus().
constexpr StatusRow kStatusTexts[] = {
    {QueuedOrder::kNew, "NEW"},
    {QueuedOrder::kScheduled, "SCHEDULED"},
    {QueuedOrder::kComplete, "COMPLETE"},
    {QueuedOrder::kError, "ERROR"},
};

// The asset answered for numbers outside the document; nothing writes to it.
OrderAsset& emptyAsset() {
    // One object for the whole process, so that applyAssetResult() can recognize it by its
    // address.
    static OrderAsset asset;
    return asset;
}

}  // namespace

// The transaction is built from setup_, not from the moved-from argument; this relies on setup_
// being declared before transaction_.
QueuedOrder::QueuedOrder(Setup setup)
    : setup_(std::move(setup)),
      transaction_(std::make_unique<OrderTransaction>(setup_.transaction)) {}

QueuedOrder::~QueuedOrder() = default;

int32_t QueuedOrder::statusFromText(const std::string& text) {
    // ERROR is written but never read back as such: a failed order is not run again.
    for (const StatusRow& row : kStatusTexts)
        if (row.code != kError && equalsIgnoringCase(text, row.text)) return row.code;
    return kUnknown;
}

void QueuedOrder::setStatus(int32_t code) {
    status_ = code;
    const char* text = "UNKNOWN";
    for (const StatusRow& row : kStatusTexts)
        if (row.code == code) text = row.text;
    document_.setAttributeNs("status", text, true);
}

std::string QueuedOrder::orderType() const {
    return document_.header().orderType();
}

int16_t QueuedOrder::typeCode() const {
    const std::string type = orderType();
    if (type == "CDBURN") return 1;
    if (type == "UPLOAD") return 2;
    if (type == "ALBUM") return 3;
    if (type == "EMAIL") return 4;
    return -1;
}

// The member and the document's schedule change together; the file follows only with the next
// save().
void QueuedOrder::setProcessTime(double oleDate) {
    scheduledTime_ = oleDate;
    document_.header().schedule().process().setValue(oleDate);
}

bool QueuedOrder::load(const std::string& path) {
    std::vector<uint8_t> raw;
    if (path.empty() || SecretFile::read(path, raw, fileSystem()) != SecretFile::ReadResult::Read ||
        raw.empty())
        return false;
    std::string bytes(raw.begin(), raw.end());
    std::fill(raw.begin(), raw.end(), 0);
    bool loaded = false;
    if (bytes.find("orderDefinition") != std::string::npos) {
        loaded = readText(bytes, path);
    } else {
        FileEncrypt cipher(kContainer, setup_.cipher.containers, setup_.cipher.ui);
        // The text is parsed inside the callback, so the path, status and document are already
        // filled in when decipherEither returns.
        loaded = decipherEither(setup_.cipher, cipher,
                                reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                [&](const std::string& text) { return readText(text, path); }) !=
                 OpenedWith::Nothing;
    }
    wipeSecret(bytes);
    // Without a path save() returns false, so a document that failed to load cannot replace the
    // file.
    if (!loaded) path_.clear();
    return loaded;
}

bool QueuedOrder::readText(std::string_view text, const std::string& path) {
    // Deciphered text may end with the zero byte its writer counted in.
    while (!text.empty() && text.back() == '\0') text.remove_suffix(1);
    try {
        TiXmlDocument xml;
        // A damaged file is not read in part: its photos would pass for the whole order.
        const TiXmlElement* first = parseXmlText(xml, text) ? xml.FirstChildElement() : nullptr;
        const TiXmlElement* root = first ? findElementDeep(document_, first, true, 1) : nullptr;
        if (!root || !document_.fromXml(root)) return false;
        path_ = path;
        status_ = statusFromText(document_.status());
        const SOAPParamTimestamp& process = document_.header().schedule().process();
        // A document with no process time counts as due now, so scheduledTime_ does not keep the
        // value of an earlier load.
        scheduledTime_ = process.isSet()
                             ? process.value()
                             : nowAsOleDate(setup_.clock ? *setup_.clock : Clock::system());
        MessageElement& order = transaction_->order();
        // Searches the same tree for the prepared order that save() appends for a scheduled file.
        // A file without one still loads.
        const TiXmlElement* saved = findElementDeep(order, first, true, 1);
        if (saved && order.fromXml(saved)) {
            // Must follow both fromXml calls, because it matches the assets of the restored order
            // with those of the document.
            refreshUploadPaths();
            order.setNamespace(order.namespaceUri());
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string QueuedOrder::documentText() const {
    std::string out;
    // Room for 800 bytes per asset and 800 for the rest, so 9 assets reserve 8000. A longer text
    // merely makes the string grow.
    out.reserve(800 * (document_.assetCount() + 1));
    document_.toXml(out, NameModeMember);
    return out;
}

// `bytes` is assigned whether or not the encryption worked, so the caller has to go by the
// returned flag.
bool QueuedOrder::encipher(const std::string& text, std::string& bytes) {
    FileEncrypt cipher(kContainer, setup_.cipher.containers, setup_.cipher.ui);
    std::string passphrase = setup_.cipher.passphrase ? setup_.cipher.passphrase() : "";
    std::vector<uint8_t> out;
    const bool ok = cipher.encryptBuffer(text, out, passphrase);
    wipeSecret(passphrase);
    bytes.assign(out.begin(), out.end());
    return ok;
}

bool QueuedOrder::save() {
    if (path_.empty()) return false;
    std::string text;
    std::string bytes;
    bool ok = true;
    if (status_ == kScheduled) {
        // The prepared request travels with the file, as the last children of
        // the root, only for this write.
        MessageElement& order = transaction_->order();
        OrderRequest& keyRequest = transaction_->request(OrderMethod::RequestKey);
        // Evaluated once, so that the append and the removal of the key request below cannot
        // disagree.
        const bool withKeyRequest =
            document_.header().authentication().authenticationKey().value().empty();
        // The transaction owns both elements. The document borrows them while its text is produced
        // and gives them up right after, so later output does not contain them.
        document_.appendChild(&order);
        document_.addAttributeNs("xmlns:m", order.namespaceUri());
        if (withKeyRequest) document_.appendChild(&keyRequest);
        text = documentText();
        document_.removeChild(&order);
        if (withKeyRequest) document_.removeChild(&keyRequest);
        ok = encipher(text, bytes);
    } else {
        text = documentText();
        if (document_.header().authentication().carriesCredentials()) {
            ok = encipher(text, bytes);
        } else {
            bytes = text;
            bytes += '\n';
        }
    }
    // Wiped before the failure check, so the clear text is erased on both ways out.
    wipeSecret(text);
    if (!ok) return false;
    // The write takes a byte vector, which makes a second copy; each is cleared, the vector even
    // when the write fails.
    std::vector<uint8_t> data(bytes.begin(), bytes.end());
    wipeSecret(bytes);
    const bool written = SecretFile::write(path_, data, fileSystem());
    std::fill(data.begin(), data.end(), 0);
    return written;
}

OrderAsset& QueuedOrder::assetAt(size_t n) {
    // With 3 assets, n = 1 reads index 0 and n = 3 index 2, while 0 and 4 get the shared empty
    // asset.
    if (n >= 1 && n <= document_.assetCount())
        if (OrderAsset* asset = document_.assetAt(n - 1)) return *asset;
    return emptyAsset();
}

MessageElement* QueuedOrder::findCreateOrderAsset(int32_t n) {
    MessageArray& assets = transaction_->order().array("OrderAsset");
    // A linear scan: refreshing the paths of 100 photos numbered in order takes 5050 comparisons.
    for (size_t i = 0; i < assets.itemCount(); ++i)
        if (assets.item(i)->integer("ClientAssetID").value() == n) return assets.item(i);
    return nullptr;
}

void QueuedOrder::applyAssetResult(MessageElement& createAsset, const std::string& statusText) {
    const int32_t n = createAsset.integer("ClientAssetID").value();
    // Rejected before the cast, which would turn -1 into a huge size_t.
    if (n < 1) return;
    OrderAsset& asset = assetAt(static_cast<size_t>(n));
    // A number outside the document is dropped here, since a write to the shared asset would show
    // up in every order.
    if (&asset == &emptyAsset()) return;
    // An identifier already present stays, so a repeated result changes only the status.
    if (asset.globalAssetId().value().empty())
        asset.globalAssetId().setValue(createAsset.text("GlobalAssetID").value());
    asset.assetStatus().setValue(statusText);
}

void QueuedOrder::markAssetsSent() {
    MessageArray& assets = transaction_->order().array("OrderAsset");
    for (size_t i = 0; i < assets.itemCount(); ++i)
        applyAssetResult(*assets.item(i), OrderAsset::kSent);
}

void QueuedOrder::refreshUploadPaths() {
    const size_t count = document_.assetCount();
    // A document asset with no counterpart in the request is passed over.
    for (size_t n = 1; n <= count; ++n)
        if (MessageElement* asset = findCreateOrderAsset(static_cast<int32_t>(n)))
            asset->element("UploadFile").setLocalPath(assetAt(n).imageFile());
}

uint64_t QueuedOrder::uploadSizeEstimate() {
    MessageElement& order = transaction_->order();
    MessageArray& items = order.element("OrderForm").element("OrderItemGroup").array("Item");
    const uint64_t groups = items.itemCount();
    uint64_t perItem = 1;
    if (groups > 0) {
        // The first content of the first item stands for all of them: 3 items with 2 assets each
        // give 3 * 2 * 512 + 3096 = 6168 bytes before the photos.
        MessageArray& contents = items.item(0)->array("ItemContent");
        perItem = contents.itemCount() > 0 ? contents.item(0)->array("ItemAsset").itemCount() : 0;
    }
    // 64 bits: an order of a few large photos passes 4 GiB.
    uint64_t bytes = groups * perItem * 512 + 3096;
    MessageArray& assets = order.array("OrderAsset");
    // The unsigned cast keeps sizes above 2 GiB positive: a field holding -1294967296 adds
    // 3000000000 bytes instead of lowering the sum.
    for (size_t i = 0; i < assets.itemCount(); ++i)
        bytes += static_cast<uint32_t>(
            assets.item(i)->element("UploadFile").integer("ClientFileSize").value());
    return bytes;
}

}  // namespace lh
