#pragma once

#include "shared/crypto/EncryptUi.h"

namespace lh {

class Dispatcher;

// Shows the ciphers' failures in a message box. The ciphers may run on any
// thread, so the box is posted to the user-interface thread; the caller does
// not wait for it. `dispatcher` must outlive the object.
class ProgramEncryptUi : public EncryptUi {
public:
    explicit ProgramEncryptUi(Dispatcher& dispatcher) : dispatcher_(dispatcher) {}
    void messageBox(const char* caption, const char* text) override;

private:
    Dispatcher& dispatcher_;
};

}  // namespace lh
