#include "shared/order/CdDevice.h"

namespace lh {

CdDevice::CdDevice() : SOAPParamString("cdDevice", "cdDevice") {
    addAttribute("activeDrive", "");
    addAttribute("CDRW", "");
    setIsSet(false);
}

}  // namespace lh
