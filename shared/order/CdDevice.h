#pragma once

#include "shared/soap/SOAPParamString.h"

namespace lh {

// The CD drive the wizard chose for a photo-CD order: a text with the
// attributes "activeDrive" and "CDRW". Written only once the wizard sets it.
class CdDevice : public SOAPParamString {
public:
    CdDevice();

    // Stores the writer's unit number as decimal text in "activeDrive".
    void setActiveDrive(int unit);
    // The unit number "activeDrive" holds; 0 when it holds no number.
    int activeUnit() const;
    // "CDRW" := "TRUE" or "FALSE".
    void setRewritable(bool rewritable);
};

}  // namespace lh
