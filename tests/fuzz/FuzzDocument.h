/*
 * Defines the element tree that fuzz code fills with values and writes as XML. Document and
 * Address hold their parts as plain members and pass the addresses to the base class in their
 * constructors, so the parts live exactly as long as the object around them. Address serves both
 * as an embedded member and as the item type that AddressArray creates on the heap.
 */
#pragma once

#include <memory>

#include "shared/soap/SOAPParamArray.h"
#include "shared/soap/SOAPParamBool.h"
#include "shared/soap/SOAPParamCData.h"
#include "shared/soap/SOAPParamDateTime.h"
#include "shared/soap/SOAPParamFloat.h"
#include "shared/soap/SOAPParamInt.h"
#include "shared/soap/SOAPParamMoney.h"
#include "shared/soap/SOAPParamString.h"
#include "shared/soap/SOAPParamStringArray.h"
#include "shared/soap/SOAPParamStruct.h"
#include "shared/soap/SOAPParamTrimmedString.h"

// A document of every element kind the order documents and the service's
// replies are made of, built as they are: members embedded, in XML order.
namespace lh::fuzz {

struct Address : SOAPParamStruct {
    SOAPParamString street{"Street", "Street"};
    SOAPParamInt number{"Number", "Number"};
    // The base is constructed before street and number, so the children can be linked only here in
    // the body, once they exist.
    Address() : SOAPParamStruct("Address", "Address", "", nullptr) {
        appendChild(&street);
        appendChild(&number);
        adoptChildren();
    }
};

class AddressArray : public SOAPParamArray {
public:
    AddressArray() : SOAPParamArray("Addresses", "Addresses", "", nullptr) {}
    // The caller owns the new item. Its parent is set to the parent of the array and not to the
    // array itself.
    std::unique_ptr<SOAPParamBase> newItem() override {
        auto item = std::make_unique<Address>();
        item->setNamespace(namespaceUri());
        item->setParent(parent());
        return item;
    }
};

// One element of every kind the documents and replies are made of.
struct Document : SOAPParamStruct {
    SOAPParamString id{"Id", "Id"};
    SOAPParamTrimmedString title{"Title", "Title"};
    SOAPParamBool express{"Express", "Express"};
    SOAPParamDateTime created{"Created", "Created"};
    SOAPParamMoney total{"Total", "Total"};
    SOAPParamFloat ratio{"Ratio", "Ratio"};
    SOAPParamInt count{"Count", "Count"};
    SOAPParamCData note{"Note", "Note"};
    Address shipTo;
    AddressArray previous;
    SOAPParamStringArray codes{"Codes", "Codes", "Code", "Code"};
    Document() : SOAPParamStruct("Document", "Document", "", nullptr) {
        id.setAttributeForm(true);
        for (SOAPParamBase* child :
             std::initializer_list<SOAPParamBase*>{&id, &title, &express, &created, &total, &ratio,
                                                   &count, &note, &shipTo, &previous, &codes})
            addChild(child);
        // Both calls name the same URI. If one changes the other has to follow, or the prefix d
        // would stand for a namespace other than the document's.
        addAttributeNs("xmlns:d", "urn:lumenhaven:fuzz");
        setNamespace("urn:lumenhaven:fuzz");
    }
};

}  // namespace lh::fuzz
