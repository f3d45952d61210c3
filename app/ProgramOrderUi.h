#pragma once

#include <memory>
#include <vector>

#include "ordering/OrderUi.h"

namespace lh {

class WaitCursor;

// The order job's messages in the application's message box, and its waits
// under the wait cursor. User-interface thread only.
class ProgramOrderUi : public OrderUi {
public:
    ProgramOrderUi();
    ~ProgramOrderUi() override;

    void showMessage(uint32_t stringId) override;
    void beginWait(uint32_t stringId) override;
    void endWait() override;

private:
    std::vector<std::unique_ptr<WaitCursor>> waits_;
};

}  // namespace lh
