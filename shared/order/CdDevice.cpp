/*
 * Keeps the chosen drive as attribute text, so numbers and truth values are converted on the way
 * in.
 */
#include "shared/order/CdDevice.h"

#include <string>

#include "core/TextHelpers.h"

namespace lh {

CdDevice::CdDevice() : SOAPParamString("cdDevice", "cdDevice") {
    addAttribute("activeDrive", "");
    addAttribute("CDRW", "");
    setIsSet(false);
}

void CdDevice::setActiveDrive(int unit) {
    setAttribute("activeDrive", std::to_string(unit), false);
}

// Parses the text again on each call: after setActiveDrive(2) the attribute holds "2" and this
// gives 2.
int CdDevice::activeUnit() const {
    return parseInt32(getAttribute("activeDrive"));
}

void CdDevice::setRewritable(bool rewritable) {
    setAttribute("CDRW", rewritable ? "TRUE" : "FALSE", false);
}

}  // namespace lh
