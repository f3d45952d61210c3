// Order files the main program leaves for the order wizard, plain or
// enciphered. A file is read whole or refused; a document read writes text
// that reads again, and its file, in either form, reads as that text does.

#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "shared/order/OrderDefinition.h"
#include "shared/order/OrderFolder.h"

using namespace lh;

namespace {

OrderFolder folder() {
    CipherSetup setup;
    setup.passphrase = [] { return std::string("fuzz passphrase"); };
    return OrderFolder(fuzz::Scratch::folder(), "order.xml", setup);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    OrderFolder orders = folder();
    OrderDefinition document;
    if (!orders.decode(std::string(fuzz::text(data, size)), document)) return 0;
    for (size_t i = 0; i < document.assetCount(); ++i) document.assetAt(i);

    // What the wizard writes back after reading is an order document again.
    // (Not always the same text: fields may be read from attributes or
    // elements and are written in one form.)
    const std::string once = document.text();
    OrderDefinition again;
    if (!again.readText(once)) fuzz::checkEqual(once, "", "a written order document reads");

    // Stored as a file, plain or enciphered, it reads as its text does.
    const std::string text = again.text();
    std::string bytes;
    fuzz::check(orders.encode(again, bytes), "a read document can be stored");
    OrderDefinition stored;
    fuzz::check(orders.decode(bytes, stored), "a stored document reads");
    OrderDefinition plain;
    fuzz::check(plain.readText(text), "a document's text reads");
    fuzz::checkEqual(stored.text(), plain.text(), "a stored document reads as its text");
    return 0;
}
